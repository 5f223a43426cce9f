#pragma once

#include <QString>

// The firmware version that the current device reports, read through the object of its family in
// that family's device map.
struct FirmwareDeviceVersion
{
    bool live = false; // the family has a live device object under the key
    bool read = false; // the device answered
    QString text; // dotted text (families 0, 1) or the version byte in decimal (family 2)

    // Families 0, 1 and 2; any other family is never live.
    static FirmwareDeviceVersion readCurrent(int family, const QString &deviceKey);
    // The text the version rules compare: what was read, else "0" (a DAC/amplifier has no fallback).
    QString comparable() const { return read ? text : QStringLiteral("0"); }
};
