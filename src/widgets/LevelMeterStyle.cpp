/*
 * Extracts corner radius, border width and two colours from style sheet text by regular expression
 * and returns them as a plain value. Colour text passes from sheetColor to colorFromText, which
 * picks the StyleSheetReader parser by its prefix. A missing colour comes back as an invalid
 * QColor, and each read is counted.
 */
#include "LevelMeterStyle.h"

#include "StyleSheetReader.h"

#include <QRegularExpression>
#include <atomic>

namespace {

std::atomic<int> GLOB_LevelMeterStyleReads { 0 };

const QString &colorValuePattern()
{
    // The plain-word alternative stands last; placed first, it would capture only "rgb" from
    // rgb(1, 2, 3).
    static const QString pattern
        = QStringLiteral(R"(\s*:\s*(#[0-9a-fA-F]{3,8}|rgb\s*\([^\)]+\)|rgba\s*\([^\)]+\)|[a-zA-Z]+))");
    return pattern;
}

QColor sheetColor(const StyleSheetReader &sheet, const QRegularExpression &pattern)
{
    const QString text = sheet.capture(pattern);
    return text.isNull() ? QColor() : LevelMeterStyle::colorFromText(text.trimmed());
}

} // namespace

LevelMeterStyle LevelMeterStyle::read(const QString &sheet)
{
    static const QRegularExpression radiusPattern(QStringLiteral(R"(border-radius\s*:\s*(\d+))"));
    // Takes precedence over border-width: with "border: 2px solid; border-width: 5px" the width is
    // 2.
    static const QRegularExpression borderPattern(QStringLiteral(R"(border\s*:\s*(\d+)px)"));
    static const QRegularExpression borderWidthPattern(QStringLiteral(R"(border-width\s*:\s*(\d+)px)"));
    static const QRegularExpression borderColorPattern(QStringLiteral("border-color") + colorValuePattern());
    static const QRegularExpression backgroundPattern(QStringLiteral("background-color") + colorValuePattern());

    // Counted before the early return, so reading an empty sheet counts too.
    ++GLOB_LevelMeterStyleReads;
    LevelMeterStyle style;
    const StyleSheetReader reader(sheet);
    // Leaves the defaults of LevelMeterStyle; the one-pixel fallback below applies only to a sheet
    // with content.
    if (reader.isEmpty())
        return style;
    style.m_radius = reader.integer(radiusPattern, 0);
    // A sheet that says nothing about the border still gets a one-pixel line.
    style.m_borderWidth = reader.integer(borderPattern, reader.integer(borderWidthPattern, 1));
    style.m_borderColor = sheetColor(reader, borderColorPattern);
    style.m_backgroundColor = sheetColor(reader, backgroundPattern);
    return style;
}

int LevelMeterStyle::readCount()
{
    return GLOB_LevelMeterStyleReads.load();
}

QColor LevelMeterStyle::colorFromText(const QString &text)
{
    if (text.startsWith(QLatin1Char('#')))
        return StyleSheetReader::namedColor(text);
    bool matched = false;
    // Text starting with "rgba" enters here too; if rgbFunction does not match, it goes on to the
    // next branch.
    if (text.startsWith(QLatin1String("rgb"))) {
        const QColor rgb = StyleSheetReader::rgbFunction(text, &matched);
        if (matched)
            return rgb;
    }
    if (text.startsWith(QLatin1String("rgba"))) {
        const QColor rgba = StyleSheetReader::rgbaFunction(text, &matched);
        if (matched)
            return rgba;
    }
    return StyleSheetReader::namedColor(text);
}
