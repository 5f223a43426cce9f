/*
 * Shows a simulated dongle's EQ from two sides: the words the device itself holds, and the model
 * the program's own reader builds from the current device. The family passed in decides the cast,
 * and whatever is not RegisterDongle is treated as a SimDspDongle, so it must match the real
 * object.
 */
#include "DongleEqChecks.h"

#include "Bluetooth/TaviHeadphones.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EqDeviceReader.h"
#include "EqDeviceTarget.h"
#include "EqModel.h"
#include "Globals.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"

#include <algorithm>

namespace EndToEnd {

QByteArray deviceWords(SimHidDevice &device, int family)
{
    QByteArray words;
    if (family == DeviceFamily::RegisterDongle) {
        for (quint8 reg = 0x26; reg <= 0x2F; ++reg) {
            const SimRegisterDongle::Words held = static_cast<SimRegisterDongle &>(device).registerWords(reg);
            // The separators keep different pairs apart: 1 and 23 give "1 23;" while 12 and 3 give
            // "12 3;".
            words += QByteArray::number(held.first) + ' ' + QByteArray::number(held.second) + ';';
        }
        return words;
    }
    for (int band = 0; band < EqModel::BandCount; ++band)
        words += static_cast<SimDspDongle &>(device).band(band);
    return words;
}

int flashStores(SimHidDevice &device, int family)
{
    if (family == DeviceFamily::RegisterDongle)
        return static_cast<SimRegisterDongle &>(device).flashStores();
    const QList<QByteArray> writes = static_cast<SimDspDongle &>(device).settingWrites();
    // Among the setting writes only those whose third byte is 0x01 count as stores.
    return int(std::count_if(writes.cbegin(), writes.cend(),
                             [](const QByteArray &write) { return quint8(write.at(2)) == 0x01; }));
}

EqModel deviceEq(DevicePages &pages)
{
    EqDeviceTarget target;
    target.family = GLOB_CurrDeviceFamily;
    // Borrowed pointer: the global keeps ownership, so it must hold the device info until the read
    // below is over.
    target.info = GLOB_CurrConnDeviceInfo.get();
    target.gerva = GLOB_map_gerva_hid.value(pages.getCurrDeviceName());
    target.wendmoor = GLOB_map_zove_hid.value(pages.getCurrDeviceName());
    target.tavi = pages.taviDevice(pages.getCurrDeviceName());
    EqModel eq;
    EqDeviceReader(target).read(eq, pages.getCurrEarDeviceEQPointCount());
    return eq;
}

} // namespace EndToEnd
