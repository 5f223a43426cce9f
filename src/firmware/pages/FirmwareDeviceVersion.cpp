/*
 * Turns a family and a device key into the version text the device reports. The family picks one
 * of three global maps, the key picks the object in it, and text is filled only when that object's
 * call returns 0.
 */
#include "FirmwareDeviceVersion.h"

#include "DeviceFamily.h"
#include "Globals.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QtDebug>

FirmwareDeviceVersion FirmwareDeviceVersion::readCurrent(int family, const QString &deviceKey)
{
    FirmwareDeviceVersion result;
    // Room for the longest reply and its terminator.
    char buffer[16] = {};
    int ret = -1;
    switch (family) {
    case DeviceFamily::RegisterDongle:
        if (GervaHid *device = GLOB_map_gerva_hid.value(deviceKey)) {
            result.live = true;
            ret = device->getFirmwareVer(buffer);
        }
        break;
    case DeviceFamily::DspDongle:
        if (Wendmoor2Hid *device = GLOB_map_zove_hid.value(deviceKey)) {
            result.live = true;
            ret = device->getChipVersion(buffer);
        }
        break;
    case DeviceFamily::DacAmp:
        if (DACAMPDevice *device = GLOB_map_ruz_libusb.value(deviceKey)) {
            result.live = true;
            quint8 version = 255;
            ret = device->getFirmwareVer(version);
            // Formatted even when the call failed: ret is then not 0, so the preset 255 never
            // reaches text. A version byte of 27 gives "27".
            qsnprintf(buffer, sizeof buffer, "%u", unsigned(version));
        }
        break;
    default:
        break;
    }
    // An object found whose call fails leaves live true, read false and text empty, so
    // comparable() gives "0".
    result.read = result.live && ret == 0;
    if (result.read)
        result.text = QString::fromLatin1(buffer).trimmed();
    if (result.live)
        qInfo() << "device firmware version family" << family << "ret" << ret << "version" << result.text;
    return result;
}
