#pragma once

#include <QColor>
#include <QString>
#include <array>

// What the Bluetooth earphone page shows for the codes an earphone reports, and which device page a
// product key opens. Widget-free.
class TwsPageRules
{
public:
    enum class Model { None, Tavi, Olva, Zund, Brin };

    // Texts by position or code; a code outside the list gives "未知".
    static QString functionName(int position);
    static QString earName(int controlEar);
    static QString gestureName(int gesture);
    // "右耳/双击"; with offShowsEarOnly an assignment whose ear is 0 shows "关闭功能" alone.
    static QString keyLabel(int controlEar, int gesture, bool offShowsEarOnly);

    // Ear bar index (0 left, 1 any, 2 right) for an ear code; -1 leaves the bar as it is.
    static int earBarIndex(int controlEar, Model model);
    // Ear code of an ear bar index; no current button counts as the left ear.
    static int earCodeOfBarIndex(int index);

    // The three noise rows (off, transparency, block) that a reported mode ticks for one ear.
    static std::array<bool, 3> noiseRows(int mode, bool leftEar);

    struct HoverColours
    {
        QColor color0;
        QColor color1;
        int direction; // RoundedWidget::DrawDirection
    };
    // The current-effect card's hover colours for the current USB device's display name.
    static HoverColours hoverColours(const QString &deviceName);

    // The model a product key names: the first blank-separated word of each "-" piece of the key's
    // second "_" piece is compared with TAVI, OLVA, ZUND and BRIN, in that order.
    static Model modelOfKey(const QString &deviceKey);
};
