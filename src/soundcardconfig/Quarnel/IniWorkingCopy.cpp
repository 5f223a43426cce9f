/*
 * Gives QSettings a private file to work on and later puts that file's bytes in the source's
 * place. The constructor reads the source, filters its text and writes the rest into a temporary
 * folder that lives as long as this object. A QSettings on the copy must sync before commit,
 * because commit reads the copy back from disk. Failures leave their text in m_error.
 */
#include "Quarnel/IniWorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Quarnel {

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Qt's reader takes a backslash as escaping the character after it: an odd run at the end escapes the line end.
bool continuesOnNextLine(const QByteArray &line)
{
    int backslashes = 0;
    for (int i = line.size() - 1; i >= 0 && line.at(i) == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 1;
}

} // namespace

IniWorkingCopy::IniWorkingCopy(const QString &path)
    : m_source(path)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    QByteArray text;
    if (QFileInfo::exists(path)) {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly)) {
            m_error = source.errorString();
            return;
        }
        text = source.readAll();
    }
    QFile copy(this->path());
    // The flush brings a write error that buffering held back into m_ready; the file then closes
    // as copy leaves scope.
    m_ready = copy.open(QIODevice::WriteOnly) && copy.write(withoutCommentLines(text)) >= 0 && copy.flush();
    if (!m_ready)
        m_error = copy.errorString();
}

QString IniWorkingCopy::path() const
{
    return m_dir.filePath(QStringLiteral("copy.ini"));
}

bool IniWorkingCopy::commit()
{
    if (!m_ready)
        return false;
    QFile copy(path());
    if (!copy.open(QIODevice::ReadOnly)) {
        m_error = copy.errorString();
        return false;
    }
    const QByteArray text = copy.readAll();
    // As QSettings itself does, a missing folder is made.
    QDir().mkpath(QFileInfo(m_source).absolutePath());
    // QSaveFile collects the bytes in a temporary file and replaces the target only in its own
    // commit, so a short write leaves the old file in place.
    QSaveFile target(m_source);
    const bool written = target.open(QIODevice::WriteOnly) && target.write(text) == text.size() && target.commit();
    if (!written)
        m_error = target.errorString();
    return written;
}

QByteArray IniWorkingCopy::withoutCommentLines(const QByteArray &text)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QByteArray kept;
    kept.reserve(text.size());
    int start = text.startsWith(bom) ? bom.size() : 0;
    bool continued = false;
    while (start < text.size()) {
        int end = start;
        while (end < text.size() && !isLineEnd(text.at(end)))
            ++end;
        const QByteArray line = text.mid(start, end - start);
        // Two different end characters count as one line end, two equal ones as two: "a\r\nb"
        // moves start from 0 to 3, "a\n\nb" only to 2.
        if (end < text.size()) // one line end: \n, \r, \r\n or \n\r, as Qt's reader takes them
            end += end + 1 < text.size() && isLineEnd(text.at(end + 1)) && text.at(end + 1) != text.at(end) ? 2 : 1;
        if (continued || !line.trimmed().startsWith('#'))
            kept += text.mid(start, end - start);
        continued = continuesOnNextLine(line);
        start = end;
    }
    return kept;
}

} // namespace Quarnel
