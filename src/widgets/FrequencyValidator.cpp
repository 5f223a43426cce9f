/*
 * Refuses typing that passes the upper limit as it happens, and leaves the lower limit to fixup,
 * which clamps the finished text.
 */
#include "FrequencyValidator.h"

#include <QRegularExpression>

FrequencyValidator::FrequencyValidator(int min, int max, QObject *parent)
    : QIntValidator(min, max, parent)
    , m_min(min)
    , m_max(max)
{
}

QValidator::State FrequencyValidator::validate(QString &text, int &) const
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (text.isEmpty())
        return Intermediate;
    if (!digits.match(text).hasMatch())
        return Invalid;
    if (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        return Invalid;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || text.size() > QString::number(m_max).size() || value > m_max)
        return Invalid;
    // A value below m_min stays Intermediate, since more digits may follow: with 20..20000, "2"
    // passes while "20001" is refused above.
    return Intermediate;
}

void FrequencyValidator::fixup(QString &text) const
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Empty text and numbers too large for int fail toInt, so they become m_min.
    if (!ok || value < m_min)
        text = QString::number(m_min);
    else if (value > m_max)
        text = QString::number(m_max);
}
