/*
 * Converts between the device page's colours and slider positions and the values the card uses.
 */
#include "DeviceSettingsMath.h"

const std::array<QColor, DeviceSettingsMath::PresetCount> &DeviceSettingsMath::presetColors()
{
    static const std::array<QColor, PresetCount> colors
        = { QColor(1, 199, 252), QColor(58, 135, 253),  QColor(190, 56, 243),
            QColor(254, 98, 80), QColor(255, 247, 107), QColor(150, 211, 95) };
    return colors;
}

std::array<int, 3> DeviceSettingsMath::ledColor(const QColor &color)
{
    return { color.red(), int(color.green() * 0.7), int(color.blue() * 0.3) };
}

int DeviceSettingsMath::presetForLedColor(int red, int green, int blue)
{
    const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
    const int green7 = qRound(green * 0.7);
    const int blue3 = qRound(blue * 0.3);
    for (int i = 0; i < PresetCount; ++i) {
        const QColor &preset = presetColors()[size_t(i)];
        const int presetGreen7 = qRound(preset.green() * 0.7);
        const int presetBlue3 = qRound(preset.blue() * 0.3);
        // The first alternative takes the report as unscaled, the second as already scaled. The
        // sent form of preset 1, (58, 94, 75), fails the first with green 66 against about 94 and
        // passes the second. The tolerance absorbs truncation when sending against rounding here.
        if (near(red, preset.red())
            && ((near(green7, presetGreen7) && near(blue3, presetBlue3))
                || (near(green, presetGreen7) && near(blue, presetBlue3))))
            return i;
    }
    return -1;
}

int DeviceSettingsMath::lcdLevel(int sliderValue)
{
    static const int levels[] = { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16 };
    // The range test guards the table index: position 5 reads index 4 and gives 6.
    return sliderValue >= 1 && sliderValue <= 10 ? levels[sliderValue - 1] : 0;
}
