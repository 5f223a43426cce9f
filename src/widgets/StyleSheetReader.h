#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QString>

// Reads keys out of the style-sheet text set on one widget. A lookup takes the first match anywhere
// in the text, without regard to selectors, blocks or comments; each widget keeps its own patterns and
// its own order of colour forms, this class only holds the pieces they share.
class StyleSheetReader
{
public:
    explicit StyleSheetReader(const QString &sheet)
        : m_sheet(sheet)
    {
    }

    bool isEmpty() const { return m_sheet.isEmpty(); }

    // First capture group of the first match; a null string when nothing matches.
    QString capture(const QRegularExpression &pattern) const;
    bool contains(const QRegularExpression &pattern) const;
    // The first capture read as a decimal integer; fallback when nothing matches or it overflows.
    int integer(const QRegularExpression &pattern, int fallback) const;

    // "rgb(r, g, b)" as an opaque colour. *matched tells whether the text had that form; a component
    // outside 0..255 gives an invalid colour.
    static QColor rgbFunction(const QString &text, bool *matched);
    // "rgba(r, g, b, a)" with the alpha a fraction from 0 to 1 (above 1 counts as 1, empty as 0).
    static QColor rgbaFunction(const QString &text, bool *matched);
    // A colour name or #hex form as QColor reads it; invalid, without a warning, when unknown.
    static QColor namedColor(const QString &text);

private:
    QString m_sheet;
};
