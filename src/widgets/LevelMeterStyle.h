#pragma once

#include <QColor>
#include <QString>

// The keys a level meter takes from the style-sheet text set on itself: corner radius, border width,
// border colour and track fill. Each lookup takes the first match anywhere in the text.
class LevelMeterStyle
{
public:
    LevelMeterStyle() = default;

    static LevelMeterStyle read(const QString &sheet);
    // How many sheets read() has parsed in this process; lets callers check their caching.
    static int readCount();
    // A captured colour text turned into a colour; invalid when it names none.
    static QColor colorFromText(const QString &text);

    int radius() const { return m_radius; }
    int borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    QColor backgroundColor() const { return m_backgroundColor; }

private:
    int m_radius = 0;
    int m_borderWidth = 0;
    QColor m_borderColor;
    QColor m_backgroundColor;
};
