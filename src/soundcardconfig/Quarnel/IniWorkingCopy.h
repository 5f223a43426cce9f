#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace Quarnel {

// An INI file as Qt's reader can judge it. Editors write a UTF-8 byte-order mark and "#" comment lines; Qt reads
// every other line of such a file but reports a format error, which its status then keeps through every later
// write. QSettings works on this copy without them instead, so that its status speaks of real damage only (a cut
// line, an unreadable or unwritable file).
class IniWorkingCopy
{
public:
    // Copies the file at path, when there is one; a missing file gives an empty copy.
    explicit IniWorkingCopy(const QString &path);
    IniWorkingCopy(const IniWorkingCopy &) = delete;
    IniWorkingCopy &operator=(const IniWorkingCopy &) = delete;

    // False when the file could not be read or the copy not be made.
    bool isReady() const { return m_ready; }
    // Where QSettings reads and writes in the file's place.
    QString path() const;
    // Puts what the copy holds now in the file's place, whole or not at all.
    bool commit();
    // Why the copy could not be made or committed.
    QString errorString() const { return m_error; }

    // The INI text without a leading byte-order mark and without "#" lines; a line that an escaped line end
    // continues is kept, since it is part of a value.
    static QByteArray withoutCommentLines(const QByteArray &text);

private:
    QString m_source;
    QTemporaryDir m_dir;
    bool m_ready = false;
    QString m_error;
};

} // namespace Quarnel
