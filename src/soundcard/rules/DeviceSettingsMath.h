#pragma once

#include <QColor>
#include <QVector>
#include <array>

// The device page's value conversions and its six preset colours, apart from the widgets.
class DeviceSettingsMath
{
public:
    static constexpr int PresetCount = 6;

    // The swatch colours of the presets, as the style sheets paint them.
    static const std::array<QColor, PresetCount> &presetColors();
    // What the card receives for a colour: red as is, green × 0.7 and blue × 0.3, truncated.
    static std::array<int, 3> ledColor(const QColor &color);
    // The first preset (0..5) that a colour the card reports matches, or -1. The card may hold the colour
    // as sent (green × 0.7, blue × 0.3) or as shown; components match within 2.
    static int presetForLedColor(int red, int green, int blue);

    // The card's LCD level (1..16) of a slider position 1..10; 0 outside.
    static int lcdLevel(int sliderValue);
    // The card's RGB brightness (10..100) of a slider position 1..10.
    static int rgbBrightness(int sliderValue) { return sliderValue * 10; }
};
