/*
 * Converts the page's radio ids, slider positions and product ids into the values each device
 * family expects, using pure functions that hold no state.
 */
#include "DacPageRules.h"

#include "DeviceFamily.h"

#include <QtGlobal>

// Slider 5 gives dacLeft 5, dspLeft -2 and the text "2.5": integer division drops the half dB for
// the dongle. At 255 the dongle value is -127, which still fits qint8.
DacPageRules::Balance DacPageRules::balance(int value)
{
    Balance result;
    if (value > 0) {
        result.dacLeft = value;
        result.dspLeft = qint8(-(value * 5 / 10));
        result.text = QString::number(value * 0.5, 'f', 1);
    } else if (value < 0) {
        result.dacRight = -value;
        result.dspRight = qint8(-(-value * 5 / 10));
        result.text = QString::number(-value * 0.5, 'f', 1);
    } else {
        result.text = QStringLiteral("0");
    }
    return result;
}

int DacPageRules::lightValue(int family, int id)
{
    if (family == DeviceFamily::DacAmp)
        return id == 0 ? 0 : 2;
    return id == 0 ? 1 : 0;
}

int DacPageRules::filterValue(int family, int id)
{
    return family == DeviceFamily::DspDongle ? id + 1 : id;
}

int DacPageRules::dreMinimumFirmware(quint16 productId)
{
    switch (productId) {
    case 0xF070:
        return 9;
    case 0xF072:
    case 0xF0F0:
        return 7;
    default:
        return 0;
    }
}

int DacPageRules::presetListHeight(int itemPlusHeight, int rows)
{
    // With itemPlusHeight 10, three rows give 60 * 3 + 32 = 212; twelve rows count as eight and
    // give 512.
    return (itemPlusHeight + 50) * qMin(rows, 8) + 32;
}

bool DacPageRules::micGainRange(int family, MicGainRange &range)
{
    switch (family) {
    case DeviceFamily::RegisterDongle:
        range = { -60, 12, 10, 2, false };
        return true;
    case DeviceFamily::DspDongle:
    case DeviceFamily::DacAmp:
        range = { -15, 15, 5, 1, true };
        return true;
    // The caller's range is left untouched.
    default:
        return false;
    }
}

QString DacPageRules::gainLimitText(int db)
{
    return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db) + QStringLiteral("dB");
}
