/*
 * Adds battery, button and game mode commands to those shared with OLVA. Single-byte settings go
 * through the base class's getByte and setByte, while the button settings build and read their own
 * payload. That payload follows the order of ButtonAssignments in both directions, so reordering
 * the array would change which action a gesture triggers.
 */
#include "ZundHeadphones.h"

#include "HeadphoneFrame.h"

namespace {

enum : quint8 {
    CmdBattery = 0x02,
    CmdButtons = 0x05,
    CmdSetGameMode = 0x07,
    CmdSetButtons = 0x25,
    CmdGameMode = 0x27,
};

} // namespace

ZundHeadphones::ZundHeadphones(QObject *parent)
    : ZundOlvaHeadphones(parent)
{
}

int ZundHeadphones::getBattery(std::array<quint8, 5> *battery)
{
    // Both ears' and the case's levels; the two statuses pass as they come.
    return getUnsignedBytes(CmdBattery, battery->data(), int(battery->size()), [](const quint8 *read) {
        // Judged on the raw reply before anything is copied, so one bad level leaves the whole
        // array unchanged.
        return isBatteryLevel(read[1]) && isBatteryLevel(read[3]) && isBatteryLevel(read[4]);
    });
}

int ZundHeadphones::getCustomizeButtonSettings(ButtonAssignments *buttons)
{
    const int count = int(buttons->size());
    // Each button takes two bytes, ear then gesture, so six buttons need twelve payload bytes;
    // TAVI packs both into one.
    return queryCommand(HeadphoneFrame::zundOlva(CmdButtons), holding(2 * count), [&](const QByteArray &reply) {
        for (int i = 0; i < count; ++i) {
            (*buttons)[i] = { HeadphoneFrame::signedAt(reply, GLOB_PayloadStart + 2 * i),
                              HeadphoneFrame::signedAt(reply, GLOB_PayloadStart + 2 * i + 1) };
        }
        return true;
    });
}

int ZundHeadphones::setCustomizeButtonSettings(const ButtonAssignments &buttons)
{
    QByteArray payload;
    for (const ButtonAssignment &button : buttons)
        payload.append(char(button.controlEar)).append(char(button.gesture));
    return sendCommand(HeadphoneFrame::zundOlva(CmdSetButtons, payload));
}

int ZundHeadphones::setGameMode(unsigned mode)
{
    return setByte(CmdSetGameMode, quint8(mode));
}

int ZundHeadphones::getGameMode(int *mode)
{
    return getByte(CmdGameMode, mode);
}
