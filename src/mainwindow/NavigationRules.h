#pragma once

#include <QString>
#include <QVector>

// Which page a side-bar item opens and when the connected device refuses it. Widget-free.
class NavigationRules
{
public:
    // The hidden navigator's key: its item index is the navigation code.
    static constexpr int NavigatorKey = -1;
    static constexpr int CodeCount = 12;

    enum class Refusal { None, NoDevice, NoSoundEffect, NoTactics, NoSurround };

    struct State
    {
        int family = -1;         // GLOB_CurrDeviceFamily
        bool hasRecord = false;  // GLOB_CurrConnDeviceInfo is set
        bool upgrading = false;  // a DSP earphone or an over-the-air upgrade runs
        bool earphoneLinked = false; // the current product is a linked Bluetooth earphone (it has no USB record)
    };

    struct Decision
    {
        enum Kind { Navigate, UserItem, Refuse, Ignore } kind = Ignore;
        int code = -1;
        Refusal refusal = Refusal::None;
    };

    // Navigation codes of a bar's items in order, the user item left out.
    static QVector<int> itemCodes(int barKey);
    // -1 when the bar has no such item (the user item included).
    static int codeForItem(int barKey, int index);
    static Refusal refusal(int barKey, int code, const State &state);
    // itemCount counts the user item, always the last one.
    static Decision decide(int barKey, int index, int itemCount, const State &state);

    // Family bar key of a device key by its vendor prefix ("USB_31B2_" 0, "USB_3302_" 1, "USB_2FC6_" 2,
    // "USB_152A_" 3, searched in that order anywhere in the key, ignoring case); -1 when none matches.
    static int barKeyForDeviceKey(const QString &deviceKey);
    // Stack page of a code; code 1 takes the device page the current product uses (1 or 2).
    static int stackPageForCode(int code, int devicePage);
};
