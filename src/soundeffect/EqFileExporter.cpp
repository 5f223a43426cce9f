#include "EqFileExporter.h"

#include "EqBandType.h"
#include "EqTextForms.h"

#include <QFile>
#include <QTextStream>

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

QString EqFileExporter::write(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return file.errorString();
    QTextStream out(&file);
    for (const QString &line : lines)
        out << line << "\n";
    out.flush();
    file.close();
    return QString();
}
