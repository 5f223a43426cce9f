/*
 * Judges a signed decimal while it is typed, and turns finished text into a bounded number with
 * the fixed count of decimals.
 */
#include "GainValidator.h"

#include "QValueValidator.h"

#include <QLocale>
#include <QRegularExpression>

GainValidator::GainValidator(double min, double max, int decimals, QObject *parent)
    : QValidator(parent)
    , m_min(min)
    , m_max(max)
    , m_decimals(qMax(1, decimals))
{
}

QValidator::State GainValidator::validate(QString &text, int &) const
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d*\\.?\\d*$"));
    static const QStringList partial
        = { QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."), QStringLiteral("-."), QStringLiteral("+.") };
    if (text.isEmpty() || partial.contains(text))
        return Intermediate;
    if (!pattern.match(text).hasMatch())
        return Invalid;
    const int decimalsTyped = QValueValidator::decimalsOf(text);
    if (decimalsTyped > m_decimals)
        return Invalid;
    if (text.endsWith(QLatin1Char('.')))
        return Intermediate;
    bool ok = false;
    // The pattern takes only a point as decimal mark, whatever the system's locale uses.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || value < m_min || value > m_max)
        return Invalid;
    // With one decimal and a range of -12..12, "3" is Intermediate, "3.5" Acceptable and "12.5"
    // Invalid.
    return decimalsTyped == m_decimals ? Acceptable : Intermediate;
}

void GainValidator::fixup(QString &text) const
{
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    // Text that does not parse becomes 0. "3" is written back as "3.0", which has the decimals
    // validate wants for Acceptable.
    value = ok ? qBound(m_min, value, m_max) : 0.0;
    text = QString::number(value, 'f', m_decimals);
}
