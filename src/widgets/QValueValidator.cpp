/*
 * Judges a number while it is typed and repairs it when typing ends. validate answers Intermediate
 * for text that may still grow into a valid value, and fixup turns what is left into a number
 * within the limits.
 */
#include "QValueValidator.h"

#include <QLocale>
#include <QRegularExpression>

// The number of decimals is forced into range: 0 becomes 1, and 5 becomes 2.
QValueValidator::QValueValidator(double min, double max, int decimals, QObject *parent)
    : QValidator(parent)
    , m_min(min)
    , m_max(max)
    , m_decimals(qBound(1, decimals, 2))
{
}

int QValueValidator::decimalsOf(const QString &text)
{
    const int point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? -1 : text.size() - point - 1;
}

QValidator::State QValueValidator::validate(QString &text, int &) const
{
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
    if (text.isEmpty())
        return Intermediate;
    if (!pattern.match(text).hasMatch())
        return Invalid;
    const int decimalsTyped = decimalsOf(text);
    if (decimalsTyped > m_decimals)
        return Invalid;
    if (text.endsWith(QLatin1Char('.')))
        return Intermediate;
    bool ok = false;
    // The pattern takes only a point as decimal mark, whatever the system's locale uses.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return Invalid;
    const bool hasPoint = decimalsTyped >= 0;
    if (value <= 0)
        return text == QLatin1String("0") && m_min > 0 ? Intermediate : Invalid;
    // With a minimum of 20, "2" may still become "25", but digits added to "2.5" can never reach
    // 20.
    if (value < m_min)
        return hasPoint ? Invalid : Intermediate;
    if (value > m_max)
        return Invalid;
    // Only the full number of decimals is accepted: with 2, "0.7" is Intermediate and "0.70"
    // Acceptable.
    return decimalsTyped == m_decimals ? Acceptable : Intermediate;
}

void QValueValidator::fixup(QString &text) const
{
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok || value < m_min)
        value = m_min;
    else if (value > m_max)
        value = m_max;
    // Pads as well as rounds: "7" within the limits becomes "7.00" with 2 decimals.
    text = QString::number(value, 'f', m_decimals);
}
