#include "EqFileExporter.h"

#include "EqBandType.h"
#include "EqTextForms.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QStringList EqFileExporter::lines(int family, int n, const QVector<int> &types, const QVector<double> &freqs,
                                  const QVector<double> &gains, const QVector<double> &qs)
{
    static const char *const codes[] = { "PK", "LPQ", "HPQ", "LSC", "HSC" };
    QStringList result;
    for (int j = 0; j < n; ++j) {
        result << QStringLiteral("Filter: %1 %2 Fc %3 Hz Gain %4 dB Q %5")
                      .arg(QStringLiteral("ON"))
                      .arg(QLatin1String(codes[effectiveBandType(types.value(j))]))
                      .arg(formatEqValue(freqs.value(j), 0, true, false, family))
                      .arg(formatEqValue(gains.value(j), 1, true, true, family))
                      .arg(formatEqValue(qs.value(j), 2, true, false, family));
    }
    return result;
}

QString EqFileExporter::suggestedName(const QString &modelName)
{
    QString name;
    for (const QChar c : modelName) {
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c != QLatin1Char(':') && !c.isNull()
            && c.category() != QChar::Other_Control)
            name.append(c);
    }
    return name;
}

namespace {

// Writes all of text and makes sure it left the buffers; the device's reason otherwise.
QString writeAll(QFileDevice &file, const QByteArray &text)
{
    if (file.write(text) != text.size() || !file.flush())
        return file.errorString();
    return QString();
}

} // namespace

QString EqFileExporter::write(const QString &path, const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a pipe cannot be replaced by a renamed file: it is written in place.
        QFile file(path);
        if (!file.open(mode | QIODevice::Truncate))
            return file.errorString();
        return writeAll(file, text);
    }
    // An earlier export stays whole until the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(mode))
        return file.errorString();
    QString error = writeAll(file, text);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}
