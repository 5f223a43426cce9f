/*
 * Looks values up in style-sheet text with regular expressions and turns them into strings,
 * integers or colours. capture searches the stored sheet and integer converts its result, while
 * the static colour functions work on the text they are given. Callers can try the colour forms in
 * turn, since *matched separates a wrong form from a right form with a bad component.
 */
#include "StyleSheetReader.h"

namespace {

// Components come from unbounded digit runs; anything that does not fit a byte invalidates the colour.
bool readComponent(const QString &digits, int *out)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    // A number too long for int fails through ok, and 256 through the range test; *out stays
    // untouched in both cases.
    if (!ok || value < 0 || value > 255)
        return false;
    *out = value;
    return true;
}

QColor rgbFromMatch(const QRegularExpressionMatch &match)
{
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (!readComponent(match.captured(i + 1), &rgb[i]))
            return QColor();
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

QString StyleSheetReader::capture(const QRegularExpression &pattern) const
{
    if (m_sheet.isEmpty())
        return QString();
    const QRegularExpressionMatch match = pattern.match(m_sheet);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool StyleSheetReader::contains(const QRegularExpression &pattern) const
{
    return !m_sheet.isEmpty() && pattern.match(m_sheet).hasMatch();
}

int StyleSheetReader::integer(const QRegularExpression &pattern, int fallback) const
{
    const QString text = capture(pattern);
    // A null text means no capture; an empty or non-numeric one fails in toInt and gives the
    // fallback as well.
    if (text.isNull())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

QColor StyleSheetReader::rgbFunction(const QString &text, bool *matched)
{
    static const QRegularExpression pattern(QStringLiteral(R"(rgb\s*\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\))"));
    const QRegularExpressionMatch match = pattern.match(text);
    *matched = match.hasMatch();
    // "rgb(300, 0, 0)" has the form, so *matched is true while the colour is invalid.
    return *matched ? rgbFromMatch(match) : QColor();
}

QColor StyleSheetReader::rgbaFunction(const QString &text, bool *matched)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(rgba\s*\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d*\.?\d*)\s*\))"));
    const QRegularExpressionMatch match = pattern.match(text);
    *matched = match.hasMatch();
    if (!*matched)
        return QColor();
    QColor color = rgbFromMatch(match);
    if (!color.isValid())
        return color;
    const double alpha = match.captured(4).toDouble(); // "" and "." read as 0
    color.setAlphaF(qBound(0.0, alpha, 1.0));
    return color;
}

QColor StyleSheetReader::namedColor(const QString &text)
{
    return QColor::isValidColor(text) ? QColor(text) : QColor();
}
