// The link switches: opening and closing the current product's device object.
#include "DevicePages.h"
#include "DevicePass.h"

#include "AppShell.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProductSelector.h"
#include "SoundEffectPort.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>

namespace {

// Links and unlinks the product named by m_current_deviceid. A switch change enters at
// handleDeviceLinkStatusChanged, which finds the product's list entry and passes it to the USB or
// Bluetooth path for its connection type. The USB path picks a device object by vendor id from a
// global map keyed by device id, opens or releases it, then brings the list, the current family
// and the current record into line. Whatever the result, the switches are restored from the
// current product before the display is switched.
QString dspModelOverride(quint16 productId, const QString &modelName)
{
    // A listed product id replaces the name it came with: 0xC20C gives "AZE II" whatever modelName
    // holds. An id not listed here keeps its modelName, so a new product needs a case only if its
    // own name will not do.
    switch (productId) {
    case 0x129D:
        return QStringLiteral("TNML M");
    case 0xC20C:
        return QStringLiteral("AZE II");
    case 0xC222:
        return QStringLiteral("GRELO");
    case 0xC226:
        return QStringLiteral("GERVA FOR GAMING");
    case 0xC22A:
        return QStringLiteral("OLVA DSP");
    case 0xC235:
        return QStringLiteral("OLVA ZY DSP");
    default:
        return modelName;
    }
}

// The family object under the id, closed for reuse, or a new one stored under the id.
template<typename T, typename Create, typename Close>
T *reusableObject(GuardedDeviceMap<T> &map, const QString &id, Create create, Close close)
{
    // Releasing an object leaves a null entry under its id, so a lookup after an unlink falls
    // through to creation. A live object is closed first because the caller opens whatever it gets
    // back, and keeping the same object leaves other holders of the pointer valid.
    if (T *object = map.value(id)) {
        close(object);
        return object;
    }
    T *object = create();
    // Stored before the caller opens it, so a failed open must take it out again, as
    // linkUsbProduct does through releaseDeviceObject.
    map.assign(id, object);
    return object;
}

} // namespace

// Runs for a change of the link switch in either direction. With no current product there is
// nothing to act on, and an unlink for a product no longer in the list ends early too.
void DevicePages::handleDeviceLinkStatusChanged(bool linked)
{
    qDebug() << "m_current_deviceid " << m_current_deviceid << " linked " << linked;
    if (m_current_deviceid.isEmpty())
        return;
    const DevicePass pass(*this);
    const int found = m_product_display_list.indexOfId(m_current_deviceid);
    const int index = found >= 0 ? found : m_product_display_list.size();
    if (found < 0 && !linked)
        return;
    ProductDisplayInfo entry;
    if (found >= 0) {
        m_product_display_list[found].productLinkStatus = linked;
        // A copy, not a reference: the link and unlink steps update the list while they still read
        // this entry.
        entry = m_product_display_list.at(found);
    }
    // Stays true unless a link step returns false, which then leaves the display as it is. An
    // unlink always goes on to the display switch.
    bool goOn = true;
    if (linked) {
        qDebug() << "Reconnecting device:" << m_current_deviceid;
        const bool usb = entry.connectionType == QLatin1String("USB");
        const bool bluetooth = entry.connectionType == QLatin1String("BLUETOOTH");
        if (found >= 0 && usb)
            goOn = linkUsbProduct(entry, found);
        else if (found >= 0 && bluetooth)
            goOn = linkBluetoothProduct(entry, found);
    } else {
        qDebug() << "Disconnecting device:" << m_current_deviceid;
        if (entry.connectionType == QLatin1String("USB"))
            unlinkUsbProduct(entry, found);
        else if (entry.connectionType == QLatin1String("BLUETOOTH"))
            unlinkBluetoothProduct(entry);
    }
    // All four switches show how the link ended, for an earphone as for a USB product.
    restoreSwitchesToCurrentProduct();
    if (goOn)
        switchDeviceDisplay(index);
}

// Undoes the linked state the caller set before the open was tried. The index is checked against
// the list, while the switches go off in any case, silently so that turning them off does not
// start an unlink.
void DevicePages::markLinkFailed(int index)
{
    // A product whose object did not open is not shown as connected.
    if (index >= 0 && index < m_product_display_list.size())
        m_product_display_list[index].productLinkStatus = false;
    for (ProductSelector *each : m_selectors)
        each->setLinkSilently(false);
}

// Returns whether the caller should go on to switch the display, not whether the open worked: a
// failed open also returns true, after markLinkFailed has cleared the status. The index must be a
// valid row, as it is used unchecked after a successful open.
bool DevicePages::linkUsbProduct(const ProductDisplayInfo &entry, int index)
{
    const QString &id = entry.deviceId;
    int result = -1;
    int family = DeviceFamily::None;
    switch (entry.vid) {
    case 0x31B2: {
        GervaHid *dongle = reusableObject(
            GLOB_map_gerva_hid, id, [this] { return newDevice<GervaHid>(); }, [](GervaHid *d) { d->closeHidDevice(); });
        // Cleared before the open, so a failed one leaves no family current. The family is set
        // again only once the result has been accepted further down.
        GLOB_CurrDeviceFamily = DeviceFamily::None;
        result = dongle->openHidUnit(unitNode(id), entry.vid, entry.pid, entry.interfaceNumber);
        family = DeviceFamily::RegisterDongle;
        break;
    }
    case 0x3302: {
        Wendmoor2Hid *dongle = reusableObject(
            GLOB_map_zove_hid, id, [this] { return newDevice<Wendmoor2Hid>(); },
            [](Wendmoor2Hid *d) { d->closeHidDevice(); });
        GLOB_CurrDeviceFamily = DeviceFamily::None;
        result = dongle->openHidUnit(unitNode(id), entry.vid, entry.pid, entry.interfaceNumber);
        family = DeviceFamily::DspDongle;
        break;
    }
    case 0x2FC6: {
        DACAMPDevice *dac = reusableObject(
            GLOB_map_ruz_libusb, id, [this] { return newDevice<DACAMPDevice>(); },
            [](DACAMPDevice *d) { d->closeDacAmpDevice(); });
        GLOB_CurrDeviceFamily = DeviceFamily::None;
        result = dac->openDacAmpDevice(entry.vid, entry.pid, entry.interfaceNumber);
        qDebug() << "reconnect " << id << " openDacAmpDevice " << result;
        // The balance is only read and written on a device that has just opened.
        if (result == 0)
            fixDacBalance(dac);
        family = DeviceFamily::DacAmp;
        break;
    }
    case 0x152A:
        // The sound card has its own link path and decides itself whether the display switch
        // follows; none of the shared steps below run for it.
        return linkSoundCard(entry, index);
    default:
        return true;
    }
    // A dongle away for a restart is linked all the same: its object waits for the unit that left, never a twin.
    if (result != 0 && !isUnitRestarting(id)) {
        // Takes the object made or reused above out of its map, so that the next link attempt
        // starts with a new one.
        releaseDeviceObject(id, entry.vid);
        markLinkFailed(index);
        return true;
    }
    GLOB_CurrDeviceFamily = family;
    m_product_display_list[index].productLinkStatus = true;
    if (result == 0 && family == DeviceFamily::RegisterDongle)
        qDebug() << "GLOB_map_gerva_hid openHidDevice SUCCESS";
    const QSharedPointer<UsbDeviceInfo> record = makeRecord(entry, true);
    // The override goes in before the record becomes the current one and before the list is
    // updated from it, so both see the same name.
    if (family == DeviceFamily::DspDongle)
        record->modelName = dspModelOverride(entry.pid, entry.modelName);
    GLOB_CurrConnDeviceInfo = record;
    qDebug() << "reconnect " << record->modelName << " isOnline " << record->isOnline;
    updateUsbDeviceInfo2ProductDisplayList(DeviceInfo::fromUsb(id, *record), true);
    emit signalDeviceConnSucc(record, 1);
    return true;
}

QByteArray DevicePages::unitNode(const QString &deviceId) const
{
    const DeviceMonitorThread *monitor = m_shell.deviceMonitor();
    // Without a monitor the path is empty; the open call still gets the vendor, product and
    // interface numbers.
    return monitor ? monitor->devicePath(deviceId) : QByteArray();
}

bool DevicePages::isUnitRestarting(const QString &deviceId) const
{
    const DeviceMonitorThread *monitor = m_shell.deviceMonitor();
    // With no monitor nothing counts as restarting, so a failed open is then treated as a real
    // failure.
    return monitor && monitor->isInGracePeriod(deviceId);
}

void DevicePages::fixDacBalance(DACAMPDevice *dac)
{
    // All three start at 0xFF, so a read that fills in nothing does not look like a balance of 0
    // and 0, and the writes below are skipped.
    quint8 volume = 0xFF, left = 0xFF, right = 0xFF;
    dac->getVolumeAndBalance(volume, left, right);
    if (left != 0 || right != 0)
        return;
    // Reached only when both sides read 0. The balance goes to 0xFF and, after a pause, back to 0,
    // so the order matters: it must end on 0.
    dac->setChannelBalance(0, 0xFF);
    dac->devicePause(50);
    dac->setChannelBalance(0, 0);
}

void DevicePages::unlinkUsbProduct(const ProductDisplayInfo &entry, int index)
{
    const QString &id = entry.deviceId;
    // Tells whether an object is still held for this product. A second unlink finds a null entry,
    // skips the whole closing block and only clears the current record.
    bool live = false;
    switch (entry.vid) {
    case 0x31B2:
        live = !GLOB_map_gerva_hid.value(id).isNull();
        break;
    case 0x3302:
        live = !GLOB_map_zove_hid.value(id).isNull();
        break;
    case 0x2FC6:
        live = !GLOB_map_ruz_libusb.value(id).isNull();
        break;
    case 0x152A:
        live = !GLOB_map_soundcard_libusb.value(id).isNull();
        break;
    default:
        break;
    }
    if (live) {
        // A preset applied to it is stored before its object goes.
        if (id == m_current_deviceid)
            m_shell.soundEffect().storePendingFlashSave();
        // Either call must come before the release below, while the object is still in its map.
        if (entry.vid == 0x152A)
            closeSoundCardSession();
        else
            cancelAllCheckedStatus();
        releaseDeviceObject(id, entry.vid);
        GLOB_CurrDeviceFamily = DeviceFamily::None;
        m_product_display_list[index].productLinkStatus = false;
        const QSharedPointer<UsbDeviceInfo> record = makeRecord(entry, true);
        qDebug() << "disconnect " << record->modelName << " isOnline " << record->isOnline;
        updateUsbDeviceInfo2ProductDisplayList(DeviceInfo::fromUsb(id, *record), false);
        qDebug() << id << "closed";
    }
    // Outside the check above, so the current record is dropped even when no object was open.
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
}
