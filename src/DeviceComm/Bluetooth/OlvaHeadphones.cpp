/*
 * Adds the OLVA commands to those shared with ZUND: each method picks a command byte, and the base
 * class's helpers build the frame and run the exchange.
 */
#include "OlvaHeadphones.h"

#include "HeadphoneFrame.h"

namespace {

enum : quint8 {
    CmdBattery = 0x02,
    CmdDenoise = 0x04,
    CmdDualDevice = 0x10,
    CmdSetDenoise = 0x24,
    CmdSetDualDevice = 0x30,
};

} // namespace

OlvaHeadphones::OlvaHeadphones(QObject *parent)
    : ZundOlvaHeadphones(parent)
{
}

int OlvaHeadphones::getBattery(std::array<quint8, 2> *battery)
{
    // The case's level; the charging status passes as it comes.
    return getUnsignedBytes(CmdBattery, battery->data(), int(battery->size()),
                            [](const quint8 *read) { return isBatteryLevel(read[1]); });
}

int OlvaHeadphones::getDenoiseTranspareency(int *mode)
{
    return getByte(CmdDenoise, mode);
}

int OlvaHeadphones::setDenoiseTranspareency(unsigned mode)
{
    return setByte(CmdSetDenoise, quint8(mode));
}

int OlvaHeadphones::getDualDeviceMode(bool *on)
{
    int value = 0;
    const int code = getByte(CmdDualDevice, &value);
    // Only 1 counts as on, and a failed exchange leaves the output alone.
    if (code == 0)
        *on = value == 1;
    return code;
}

int OlvaHeadphones::setDualDeviceMode(bool on)
{
    // Off is sent as 0xFF, not 0. The getter would read that byte as -1, which also counts as off.
    return setByte(CmdSetDualDevice, on ? 0x01 : 0xFF);
}
