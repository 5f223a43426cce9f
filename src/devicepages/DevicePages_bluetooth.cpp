// Bluetooth earphones: linking their model objects, and the dongles' reconnection after a reboot.
#include "DevicePages.h"
#include "DevicePass.h"

#include "AppShell.h"
#include "Bluetooth/BrinHeadphones.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "CloudPort.h"
#include "CurrentDeviceRules.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SoundEffectItem.h"
#include "SoundEffectPort.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>

namespace {

// Compared whole and case-sensitively with the name taken from the device id. All three spellings
// lead to the same class and family code, so a further variant needs only an entry here.
const char *const GLOB_TaviNames[] = { "HALVORIS-TAVI", "HALVORIS-TAVI i", "HALVORIS-TAVI ZY" };

// Describes a listed earphone in the form the cloud's EQ match takes. The online flag is set
// without a check, so call it only for an entry whose link has been confirmed, as
// showLinkedEarphone does.
DeviceInfo bluetoothDeviceOf(const ProductDisplayInfo &entry, const QString &name)
{
    DeviceInfo device;
    device.deviceId = entry.deviceId;
    device.connectionType = DeviceInfo::ConnectionBluetooth;
    device.deviceName = name;
    device.shortName = entry.modelName;
    device.bluetoothInfo.deviceName = name;
    device.bluetoothInfo.bluetoothAddress = entry.bluetoothAddress.toString();
    device.bluetoothInfo.eqPointCount = entry.eqPointCount;
    device.bluetoothInfo.isOnline = true;
    return device;
}

} // namespace

// Picks the class by exact name and files the new model in that family's map only; the caller adds
// it to m_btserial_comm. An unknown name returns null with no map touched and family left as the
// caller set it. An earlier model under the same id has to be released first, because insert
// replaces the map's pointer without closing the object behind it.
BTSerialPortComm *DevicePages::makeBluetoothModel(const QString &deviceId, const QString &name, int &family)
{
    for (const char *tavi : GLOB_TaviNames) {
        if (name == QLatin1String(tavi)) {
            family = DeviceFamily::Tavi;
            auto *model = new TaviHeadphones(this);
            m_bttavi_comm.insert(deviceId, model);
            return model;
        }
    }
    if (name == QLatin1String("HALVORIS-ZUND")) {
        family = DeviceFamily::Zund;
        auto *model = new ZundHeadphones(this);
        m_btzund_comm.insert(deviceId, model);
        return model;
    }
    if (name == QLatin1String("HALVORIS-OLVA")) {
        family = DeviceFamily::Olva;
        auto *model = new OlvaHeadphones(this);
        m_btolva_comm.insert(deviceId, model);
        return model;
    }
    if (name == QLatin1String("HALVORIS-BRIN")) {
        family = DeviceFamily::Brin;
        auto *model = new BrinHeadphones(this);
        m_btbrin_comm.insert(deviceId, model);
        return model;
    }
    return nullptr;
}

// Clears the id from the common map and all four family maps, so the caller need not know the
// family. An id with no model is harmless: take() then gives a null pointer and nothing is closed.
void DevicePages::releaseBluetoothModel(const QString &deviceId)
{
    const QPointer<BTSerialPortComm> previous = m_btserial_comm.take(deviceId);
    m_bttavi_comm.remove(deviceId);
    m_btzund_comm.remove(deviceId);
    m_btolva_comm.remove(deviceId);
    m_btbrin_comm.remove(deviceId);
    if (previous) {
        // A pass further up the stack (one waiting on the cloud) may still hold it: closed now, deleted once control
        // is back here.
        previous->closeBTSerialDevice();
        previous->deleteLater();
    }
}

TaviHeadphones *DevicePages::currentTavi() const
{
    TaviHeadphones *tavi = m_bttavi_comm.value(getCurrDeviceName());
    // A model whose port is closed counts as none here, whereas taviDevice returns it open or not.
    return tavi && tavi->isOpen() ? tavi : nullptr;
}

TaviHeadphones *DevicePages::taviDevice(const QString &deviceKey) const
{
    return m_bttavi_comm.value(deviceKey);
}

OlvaHeadphones *DevicePages::olvaDevice(const QString &deviceKey) const
{
    return m_btolva_comm.value(deviceKey);
}

BTSerialPortComm *DevicePages::bluetoothModel(const QString &deviceId) const
{
    return m_btserial_comm.value(deviceId);
}

// The family is read from whichever map holds the model, not from the name. The order of the
// lookups does not matter, since makeBluetoothModel files a model in one family map and
// releaseBluetoothModel empties them all.
int DevicePages::linkedEarphoneFamily(const QString &deviceId) const
{
    const int index = m_product_display_list.indexOfId(deviceId);
    if (index < 0)
        return DeviceFamily::None;
    const ProductDisplayInfo &entry = m_product_display_list.at(index);
    const BTSerialPortComm *model = bluetoothModel(deviceId);
    // Being in the maps does not prove a link: a model whose open failed, or that was unlinked,
    // stays there until the next link replaces it. Hence both the entry's link status and the open
    // port are required.
    if (entry.connectionType != QLatin1String("BLUETOOTH") || !entry.productLinkStatus || !model || !model->isOpen())
        return DeviceFamily::None;
    if (m_bttavi_comm.value(deviceId))
        return DeviceFamily::Tavi;
    if (m_btzund_comm.value(deviceId))
        return DeviceFamily::Zund;
    if (m_btolva_comm.value(deviceId))
        return DeviceFamily::Olva;
    return m_btbrin_comm.value(deviceId) ? DeviceFamily::Brin : DeviceFamily::None;
}

bool DevicePages::currentEarphoneLinked() const
{
    return linkedEarphoneFamily(m_current_deviceid) != DeviceFamily::None;
}

void DevicePages::showEarphoneViews(const ProductDisplayInfo &entry)
{
    SoundEffectPort &effects = m_shell.soundEffect();
    effects.showBandRows(entry.eqPointCount);
    effects.setEarModelSelectorVisible(false);
    effects.setOfficialEqTabVisible(true);
    m_shell.switchStylesheet(bluetoothNameOf(entry.deviceId), 1);
}

// Takes the second underscore-separated field: "A_HALVORIS-OLVA_B" gives "HALVORIS-OLVA". Empty
// fields are kept so that an empty first field does not shift the name, and an id without an
// underscore gives an empty string, which matches no model.
QString DevicePages::bluetoothNameOf(const QString &deviceId)
{
    return deviceId.split(QLatin1Char('_'), Qt::KeepEmptyParts).value(1);
}

// A failed link is reported through markLinkFailed and still returns true; false comes only from
// showLinkedEarphone, when the product went or another was chosen during the cloud match. The
// entry's link status is not set here, yet showLinkedEarphone shows nothing unless the list
// already has it set.
bool DevicePages::linkBluetoothProduct(const ProductDisplayInfo &entry, int index)
{
    qDebug() << "Bluetooth device id parts" << entry.deviceId.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    const QString name = bluetoothNameOf(entry.deviceId);

    // Linking again starts with a new object; the old one has to be closed before its pointers in
    // the maps are replaced.
    releaseBluetoothModel(entry.deviceId);
    int family = DeviceFamily::None;
    BTSerialPortComm *model = makeBluetoothModel(entry.deviceId, name, family);
    if (!model) {
        qWarning() << "No earphone model is named" << name << "; nothing to link";
        markLinkFailed(index);
        return true;
    }
    // Filed before it is opened, because linkedEarphoneFamily finds the model through this map.
    // The port source and the wait are likewise set ahead of the open, so that it runs with them.
    m_btserial_comm.insert(entry.deviceId, model);
    if (m_options.bluetoothPorts)
        model->setPortSource(m_options.bluetoothPorts);
    if (m_options.earphoneFirstByteWaitMs > 0)
        model->setFirstByteWait(m_options.earphoneFirstByteWaitMs);
    const int result = model->openBTSerialDevice(entry.bluetoothAddress);
    qDebug() << " openBTSerialDevice " << name << " ret " << result;
    // Success is 1 here, unlike the dongles' openHidUnit below, where it is 0.
    if (result != 1) {
        markLinkFailed(index);
        return true;
    }
    return showLinkedEarphone(entry);
}

bool DevicePages::showLinkedEarphone(const ProductDisplayInfo &entry)
{
    // Worked out from the list and the maps instead of being passed in, so the same steps serve a
    // fresh link and an earphone that becomes current after a removal. With no open link nothing
    // is changed, and true lets the caller carry on.
    const int family = linkedEarphoneFamily(entry.deviceId);
    if (family == DeviceFamily::None)
        return true;
    GLOB_CurrDeviceFamily = family;
    // The earphone is the current device: no USB record may speak for it.
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    showHomeCards(true);
    // Has to come before placeFamilyBar: it keeps the row of the bar still on display for the one
    // about to be placed.
    armSideBarSelectionFromShownBar();
    placeFamilyBar(getCurrFamilySideBar());
    // An earphone with a model of its own has its curves and its presets as a USB product has: the picker names
    // the curve its EQ is drawn on, and the reset puts it back on its first preset.
    const QString model = getCurrEarDeviceName();
    if (!model.isEmpty()) {
        askForProductCurves();
        m_shell.cloud().initOrQueryOfficialDefaultEQData(model);
    }
    SoundEffectPort &effects = m_shell.soundEffect();
    effects.readDefultEqData();
    showEarphoneViews(entry);

    const QString name = bluetoothNameOf(entry.deviceId);
    // The cloud is asked by the part after the first hyphen: "HALVORIS-TAVI i" gives "TAVI i". A
    // name without a hyphen would give an empty string.
    const int tab
        = m_shell.cloud().queryEQDataAndMatchDisplay(name.split(QLatin1Char('-')).value(1), effects.currentIirStr(),
                                                     effects.currentEqStr(), bluetoothDeviceOf(entry, name));
    // The match waits in a nested loop, where the product may have gone or another been chosen.
    if (m_current_deviceid != entry.deviceId || m_product_display_list.indexOfId(entry.deviceId) < 0)
        return false;
    effects.setCurrentEqListTab(tab);
    return true;
}

// Only closes the port. The model stays in the maps, where linkedEarphoneFamily no longer counts
// it because it is not open; the next link releases it. A logged -1 means there was no model under
// the id.
void DevicePages::unlinkBluetoothProduct(const ProductDisplayInfo &entry)
{
    BTSerialPortComm *model = bluetoothModel(entry.deviceId);
    const int result = model ? model->closeBTSerialDevice() : -1;
    qDebug() << "m_btserial_comm closeBTSerialDevice ret " << result;
}

// ---- reboot reconnection ----

void DevicePages::onDeviceRebootReconnected(const QString &deviceId, const DeviceInfo &deviceInfo)
{
    runOrQueue([this, deviceId, deviceInfo] {
        const DevicePass pass(*this);
        reconnectAfterReboot(deviceId, deviceInfo);
    });
}

// Replaces the dongle's object after a restart. Everything is filed under deviceId, the key the
// product already has, and not under the id in the new report. A unit without an object in its
// vendor's map is ignored.
void DevicePages::reconnectAfterReboot(const QString &deviceId, const DeviceInfo &deviceInfo)
{
    const UsbDeviceInfo &usb = deviceInfo.usbInfo;
    qDebug() << "DevicePages::onDeviceRebootReconnected deviceId" << deviceId << "USB设备重连:" << deviceInfo.deviceId
             << "deviceName" << deviceInfo.deviceName << "频点" << usb.eqPointCount;
    // Also serves as this pass's mark: the check after the match compares the pointer, so a record
    // installed meanwhile ends the pass even if it describes the same product.
    auto record = QSharedPointer<UsbDeviceInfo>::create(usb);
    UsbHidCommBase *reopened = nullptr;
    int family = DeviceFamily::None;
    if (usb.vendorId == 0x31B2 && GLOB_map_gerva_hid.value(deviceId)) {
        // The old object leaves the map under the checker's lock before the new one is assigned.
        // The new one is filed before it is opened and stays there if that fails, so a later
        // reconnection report still finds an entry to replace.
        releaseDeviceObject(deviceId, usb.vendorId);
        auto *dongle = newDevice<GervaHid>();
        GLOB_map_gerva_hid.assign(deviceId, dongle);
        reopened = dongle;
        family = DeviceFamily::RegisterDongle;
    } else if (usb.vendorId == 0x3302 && GLOB_map_zove_hid.value(deviceId)) {
        releaseDeviceObject(deviceId, usb.vendorId);
        auto *dongle = newDevice<Wendmoor2Hid>();
        GLOB_map_zove_hid.assign(deviceId, dongle);
        reopened = dongle;
        family = DeviceFamily::DspDongle;
    } else {
        return;
    }
    // The unit that came back, at its node: a twin of the same ids may be plugged beside it.
    const int result = reopened->openHidUnit(usb.devicePath, usb.vendorId, usb.productId, usb.interfaceNumber);
    if (result != 0)
        qWarning() << "DevicePages::onDeviceRebootReconnected openHidDevice fail " << result;
    else
        m_shell.firmware().productBack(deviceId);
    if (deviceId != m_current_deviceid) {
        // Another product is current: this one is only open again, for when the user chooses it.
        const int listed = m_product_display_list.indexOfId(deviceId);
        if (listed >= 0)
            m_product_display_list[listed].productLinkStatus = result == 0;
        return;
    }
    if (result != 0)
        return;
    GLOB_CurrDeviceFamily = family;
    qDebug() << "DevicePages::onDeviceRebootReconnected openHidDevice SUCCESS";
    GLOB_CurrConnDeviceInfo = record;
    // Its firmware may have changed while it was away.
    m_shell.firmware().checkDeviceFirmwareVersion(CurrentDeviceRules::firmwareModelName(record->modelName));

    SoundEffectPort &effects = m_shell.soundEffect();
    effects.readDefultEqData();
    const QString iir = effects.currentIirStr();
    const QString eq = effects.currentEqStr();
    // A DSP dongle's string ends with the preamp gain, to six significant digits: bands "a b" with
    // a gain of -3.5 give "a b -3.5". The match below gets the bands without it.
    GLOB_EQData4Device = family == DeviceFamily::DspDongle
        ? eq + QLatin1Char(' ') + QString::number(effects.preampGain(), 'g', 6)
        : eq;

    DeviceInfo device;
    device.connectionType = DeviceInfo::ConnectionUsb;
    device.deviceName = usb.deviceName;
    device.shortName = record->modelName;
    device.usbInfo = usb;
    // Overrides the count copied from the report with the one the pages use for the current
    // product, so it has to follow the usbInfo assignment.
    device.usbInfo.eqPointCount = getCurrEarDeviceEQPointCount();
    device.usbInfo.isOnline = true;
    const int tab = m_shell.cloud().queryEQDataAndMatchDisplay(record->modelName, iir, eq, device);
    // The match waits in a nested loop, where the dongle may have been unplugged.
    if (GLOB_CurrConnDeviceInfo.get() != record || !reopened->isOpen())
        return;
    effects.setCurrentEqListTab(tab);
}
