/*
 * Turns a click on a bar's item into a decision. The item's position becomes a navigation code
 * through the bar's table, the code is checked against the device state, and the result says
 * whether to navigate, refuse, open the user item or ignore the click. No state is kept between
 * calls, so the outcome depends on the arguments alone. Two further lookups lead from a device key
 * to its bar and from a code to its stack page.
 */
#include "NavigationRules.h"

#include <QStringList>

QVector<int> NavigationRules::itemCodes(int barKey)
{
    switch (barKey) {
    case 0:
        return { 0, 1, 2, 5, 6, 7 };
    case 1:
        return { 0, 1, 2, 3, 4, 5, 6, 7 };
    case 2:
        return { 0, 1, 6, 7 };
    case 3:
        return { 0, 8, 9, 10, 11, 6, 7 };
    case NavigatorKey: {
        QVector<int> codes(CodeCount);
        for (int code = 0; code < CodeCount; ++code)
            codes[code] = code;
        return codes;
    }
    default:
        return {};
    }
}

int NavigationRules::codeForItem(int barKey, int index)
{
    const QVector<int> codes = itemCodes(barKey);
    return index >= 0 && index < codes.size() ? codes.at(index) : -1;
}

NavigationRules::Refusal NavigationRules::refusal(int barKey, int code, const State &state)
{
    const bool navigator = barKey == NavigatorKey;
    // A linked earphone is a connected device although no USB record describes it.
    const bool connected = state.hasRecord || state.earphoneLinked;
    // A family without a connection counts as no device, and so does a connection whose family is
    // still -1.
    const bool noDevice = state.family == -1 || !connected;
    switch (code) {
    case 2:
        if (barKey != 0 && barKey != 1 && !navigator)
            return Refusal::None;
        if (noDevice)
            return Refusal::NoDevice;
        return state.family == 2 ? Refusal::NoSoundEffect : Refusal::None;
    case 3:
        return (barKey == 1 || navigator) && noDevice ? Refusal::NoDevice : Refusal::None;
    case 4:
        if (barKey != 1 && !navigator)
            return Refusal::None;
        if (noDevice)
            return Refusal::NoDevice;
        return state.family == 1 ? Refusal::None : Refusal::NoTactics;
    case 5:
        if (barKey == 0)
            return noDevice ? Refusal::NoDevice : Refusal::None;
        if (barKey != 1 && !navigator)
            return Refusal::None;
        // An upgrade excuses an unknown family but not a missing connection: family -1 with a
        // record passes while upgrading and is NoDevice otherwise.
        if (!connected || (!state.upgrading && state.family == -1))
            return Refusal::NoDevice;
        return !state.upgrading && state.family == 2 ? Refusal::NoSurround : Refusal::None;
    case 7:
        if (barKey == 3)
            return Refusal::None;
        return state.upgrading || connected ? Refusal::None : Refusal::NoDevice;
    default:
        return Refusal::None;
    }
}

NavigationRules::Decision NavigationRules::decide(int barKey, int index, int itemCount, const State &state)
{
    Decision decision;
    if (index < 0 || index >= itemCount)
        return decision;
    // Tested before the table lookup because the tables leave the user item out. Bar 2 has four
    // codes, so with five items index 3 gives code 7 and index 4 is the user item.
    if (index == itemCount - 1) {
        decision.kind = Decision::UserItem;
        return decision;
    }
    decision.code = codeForItem(barKey, index);
    if (decision.code < 0)
        return decision;
    decision.refusal = refusal(barKey, decision.code, state);
    decision.kind = decision.refusal == Refusal::None ? Decision::Navigate : Decision::Refuse;
    return decision;
}

int NavigationRules::barKeyForDeviceKey(const QString &deviceKey)
{
    static const QStringList prefixes { QStringLiteral("USB_31B2_"), QStringLiteral("USB_3302_"),
                                        QStringLiteral("USB_2FC6_"), QStringLiteral("USB_152A_") };
    for (int key = 0; key < prefixes.size(); ++key) {
        if (deviceKey.contains(prefixes.at(key), Qt::CaseInsensitive))
            return key;
    }
    return -1;
}

int NavigationRules::stackPageForCode(int code, int devicePage)
{
    if (code == 0)
        return 0;
    if (code == 1)
        return devicePage == 2 ? 2 : 1;
    // Code 1 owns pages 1 and 2, which shifts the later codes by one: code 2 is page 3 and code 11
    // is page 12.
    return code >= 2 && code < CodeCount ? code + 1 : -1;
}
