// Monitor reports: USB arrival and removal, the over-the-air loader and Bluetooth products.
#include "DevicePages.h"
#include "DevicePass.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "DetailLog.h"
#include "DeviceCheckerControl.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "Monitor/DeviceChecker.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProductSelector.h"
#include "SideBar.h"
#include "SoundCardPort.h"
#include "SoundEffectPort.h"
#include "USBDevice/AudioHidCtrl.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>

namespace {

constexpr quint16 LoaderVendor = 0x0666;
constexpr quint16 LoaderProduct = 0x0888;

bool isLoader(const UsbDeviceInfo &usb)
{
    return usb.vendorId == LoaderVendor && usb.productId == LoaderProduct;
}

// Each family's side bar and its firmware entry, by the device key's prefix.
const struct FirmwareEntry
{
    const char *prefix;
    int bar;
    int row;
} FirmwareEntries[] = { { "USB_31B2_", 0, 5 }, { "USB_3302_", 1, 7 }, { "USB_2FC6_", 2, 3 }, { "USB_152A_", 3, 6 } };

// Takes the object out of its map for good: no poll holds it once the entry is null under the
// checker's lock; it is closed now and deleted later, as a pass further up the stack (one waiting on the cloud) may
// still hold it.
template<typename T, typename Close> void releaseObject(GuardedDeviceMap<T> &map, const QString &id, Close close)
{
    QPointer<T> object = map.value(id);
    {
        QMutexLocker locker(&DeviceChecker::pollMutex());
        map.setNull(id);
    }
    if (object) {
        close(object.data());
        object->deleteLater();
    }
}

void closeHid(UsbHidCommBase *device)
{
    device->closeHidDevice();
}

void closeDac(DACAMPDevice *device)
{
    device->closeDacAmpDevice();
}

void closeCard(AudioHidCtrl *card)
{
    card->CloseHidDevice();
}

} // namespace

void DevicePages::closeAllDevices()
{
    for (const QString &id : GLOB_map_gerva_hid.keys())
        releaseObject(GLOB_map_gerva_hid, id, closeHid);
    for (const QString &id : GLOB_map_zove_hid.keys())
        releaseObject(GLOB_map_zove_hid, id, closeHid);
    for (const QString &id : GLOB_map_ruz_libusb.keys())
        releaseObject(GLOB_map_ruz_libusb, id, closeDac);
    for (const QString &id : GLOB_map_soundcard_libusb.keys())
        releaseDeviceObject(id, 0x152A);
    for (const QString &id : m_btserial_comm.keys())
        releaseBluetoothModel(id);
}

void DevicePages::releaseDeviceObject(const QString &deviceId, quint16 vendorId)
{
    switch (vendorId) {
    case 0x31B2:
        releaseObject(GLOB_map_gerva_hid, deviceId, closeHid);
        break;
    case 0x3302:
        releaseObject(GLOB_map_zove_hid, deviceId, closeHid);
        break;
    case 0x2FC6:
        releaseObject(GLOB_map_ruz_libusb, deviceId, closeDac);
        break;
    case 0x152A:
        // The console writes its unsaved work and lets go of the card's reports before the card goes.
        if (AudioHidCtrl *card = GLOB_map_soundcard_libusb.value(deviceId).data()) {
            m_shell.soundCard().saveWorkspaceBeforeCardGoes(card);
            m_shell.soundCard().dropStatusConnection();
        }
        releaseObject(GLOB_map_soundcard_libusb, deviceId, closeCard);
        break;
    default:
        break;
    }
}

// ---- monitor handlers ----

void DevicePages::onUsbDeviceOnline(const DeviceInfo &insertDeviceInfo)
{
    runOrQueue([this, insertDeviceInfo] {
        const DevicePass pass(*this);
        const UsbDeviceInfo &usb = insertDeviceInfo.usbInfo;
        qDebug() << "USB设备插入:" << insertDeviceInfo.deviceId << " deviceName " << insertDeviceInfo.deviceName
                 << " 频点 " << usb.eqPointCount;
        if (!isLoader(usb)) {
            slotDeviceHotPlugged(insertDeviceInfo);
            return;
        }
        onLoaderArrived(insertDeviceInfo);
    });
}

void DevicePages::onLoaderArrived(const DeviceInfo &info)
{
    const UsbDeviceInfo &usb = info.usbInfo;
    GLOB_is_wendmoor2_on_upgrade_state.store(true);
    // A device waiting for its image is named by the firmware page; the current product stays what it is.
    if (m_current_deviceid.isEmpty()) {
        auto record
            = QSharedPointer<UsbDeviceInfo>::create(usb.vendorId, usb.productId, usb.interfaceNumber, usb.eqPointCount);
        record->modelName = usb.modelName;
        record->isOnline = true;
        GLOB_CurrConnDeviceInfo = record;
    }

    // The loader's record, and so the normal look, only while no product is current: a current product keeps its look.
    m_shell.applyCurrentProductSheet();

    // What a run the user walked away from left behind waits on the page.
    if (!m_shell.firmware().mayShowPageForWaitingDevice(true, { QString::fromLocal8Bit(usb.devicePath) }))
        return;
    const QString key = getCurrDeviceName();
    int bar = 0;
    int row = 5;
    for (const auto &rule : FirmwareEntries) {
        if (key.startsWith(QLatin1String(rule.prefix), Qt::CaseInsensitive)) {
            bar = rule.bar;
            row = rule.row;
        }
    }
    if (SideBar *side = familySideBar(bar))
        side->setCurrentIndex(row);
}

void DevicePages::onUsbDeviceOffline(const DeviceInfo &removedDeviceInfo)
{
    runOrQueue([this, removedDeviceInfo] {
        const DevicePass pass(*this);
        const UsbDeviceInfo &usb = removedDeviceInfo.usbInfo;
        qDebug() << "USB设备拔出:" << removedDeviceInfo.deviceId << " deviceName " << removedDeviceInfo.deviceName
                 << " 频点 " << usb.eqPointCount;
        if (isLoader(usb)) {
            GLOB_is_wendmoor2_on_upgrade_state.store(false);
            // The loader's record stood for the device while no product was current: nothing is connected now.
            const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
            if (record && isLoader(*record))
                GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
            // Nothing waits there any more: the firmware page and an offer made for the loader follow now.
            m_shell.firmware().waitingDeviceLeft();
            return;
        }
        slotDeviceHotPlugged(removedDeviceInfo);
    });
}

void DevicePages::onUsbDeviceLeftDuringPause(const QString &deviceId)
{
    runOrQueue([this, deviceId] {
        qDebug() << "USB设备在监视暂停期间拔出:" << deviceId;
        // Its row, its object, its toast and the way home went with the pause's report: only its going is news.
        m_shell.firmware().productLeft(deviceId);
    });
}

void DevicePages::onBluetoothDeviceOnline(const DeviceInfo &insertDeviceInfo)
{
    runOrQueue([this, insertDeviceInfo] {
        const DevicePass pass(*this);
        qDebug() << "搜索到蓝牙设备:" << insertDeviceInfo.deviceId << " deviceName " << insertDeviceInfo.deviceName
                 << " 频点 " << insertDeviceInfo.bluetoothInfo.eqPointCount;
        updateBluetoothDeviceInfo2ProductDisplayList(insertDeviceInfo);
    });
}

void DevicePages::onBluetoothDeviceOffline(const DeviceInfo &removedDeviceInfo)
{
    runOrQueue([this, removedDeviceInfo] {
        const DevicePass pass(*this);
        qDebug() << "蓝牙设备断开:" << removedDeviceInfo.deviceId << " deviceName " << removedDeviceInfo.deviceName
                 << " 频点 " << removedDeviceInfo.bluetoothInfo.eqPointCount;
        // A lost earphone leaves as a removed USB product does.
        removeLeavingProduct(removedDeviceInfo);
    });
}

void DevicePages::removeMenuRow(int row)
{
    for (ProductSelector *each : m_selectors)
        each->removeRow(row);
}

// ---- USB hot-plug ----

void DevicePages::slotDeviceHotPlugged(const DeviceInfo &deviceInfo)
{
    const DevicePass pass(*this);
    const UsbDeviceInfo &usb = deviceInfo.usbInfo;
    auto record = QSharedPointer<UsbDeviceInfo>::create(usb);
    qDebug() << "slotDeviceHotPlugged DeviceInfo usbDevice isOnline " << usb.isOnline;
    qDebug().noquote() << usb.deviceName
            + QString::asprintf("[0x%02x-0x%02x %02d] ", usb.vendorId, usb.productId, usb.interfaceNumber)
            + (usb.isOnline ? tr("插入") : tr("移除"));
    if (!usb.isOnline) {
        removeLeavingProduct(deviceInfo);
        return;
    }

    // Whether the firmware page stays for a product shown alone holds for this arrival only.
    const auto arrived = qScopeGuard([this] { m_keepFirmwarePage = false; });
    // The sole product is shown at once but opened below, once.
    m_arrivalListing = true;
    updateUsbDeviceInfo2ProductDisplayList(deviceInfo, false);
    m_arrivalListing = false;
    if (m_product_display_list.size() > 1)
        return;
    // The arrival opens the product it shows.
    cancelAllCheckedStatus();
    bool announced = true;
    switch (usb.vendorId) {
    case 0x31B2:
        announced = arriveRegisterDongle(deviceInfo, record);
        break;
    case 0x2FC6:
        announced = arriveDacAmp(deviceInfo, record);
        break;
    case 0x3302:
        announced = arriveDspDongle(deviceInfo, record);
        break;
    case 0x152A:
        announced = arriveSoundCard(deviceInfo, record);
        break;
    default:
        break;
    }
    restoreSwitchesToCurrentProduct();
    if (announced)
        emit signalDeviceConnSucc(record, usb.isOnline ? 1 : 0);
}

void DevicePages::markSoleEntryLinked(const DeviceInfo &info)
{
    if (!m_product_display_list.isEmpty())
        m_product_display_list[0].productLinkStatus = true;
    updateUsbDeviceInfo2ProductDisplayList(info, true);
}

void DevicePages::announceArrival(const QString &name, const char *separator)
{
    if (!GLOB_ShowDeviceToast)
        return;
    m_shell.toast(tr("检测到设备") + QStringLiteral(" [") + name + QLatin1String(separator) + tr("插入并连接成功"),
                  2000, Toast::Success);
}

bool DevicePages::arriveRegisterDongle(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record)
{
    const UsbDeviceInfo &usb = info.usbInfo;
    releaseDeviceObject(info.deviceId, usb.vendorId);
    auto *dongle = newDevice<GervaHid>();
    GLOB_map_gerva_hid.assign(info.deviceId, dongle);
    const int result = dongle->openHidUnit(usb.devicePath, usb.vendorId, usb.productId, usb.interfaceNumber);
    if (result != 0) {
        qWarning() << "GLOB_map_gerva_hid openHidDevice fail " << result;
        return false;
    }
    GLOB_CurrDeviceFamily = DeviceFamily::RegisterDongle;
    qDebug() << "GLOB_map_gerva_hid openHidDevice SUCCESS";
    GLOB_CurrConnDeviceInfo = record;
    markSoleEntryLinked(info);

    QString name = usb.deviceName;
    if (usb.deviceName.contains(QLatin1String("TNML S"), Qt::CaseInsensitive)) {
        name = QStringLiteral("HALVORIS-DRAVOM");
        m_shell.cloud().requestSupportedEarList(usb.modelName, usb.vendorId, usb.deviceName);
    }
    announceArrival(name, "]");
    return true;
}

bool DevicePages::arriveDacAmp(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record)
{
    const UsbDeviceInfo &usb = info.usbInfo;
    const QStringList arguments = QCoreApplication::arguments();
    qDebug() << "arguments count" << arguments.size();
    for (int i = 0; i < arguments.size(); ++i)
        qDebug().noquote() << QStringLiteral("arguments[%1] ").arg(i) << arguments.at(i);
    m_filterDriver.checkAudioDeviceDriver(usb.vendorId, usb.productId);

    releaseDeviceObject(info.deviceId, usb.vendorId);
    auto *dac = newDevice<DACAMPDevice>();
    GLOB_map_ruz_libusb.assign(info.deviceId, dac);
    int result = dac->openDacAmpDevice(usb.vendorId, usb.productId, usb.interfaceNumber);
    for (int retry = 0; result != 0 && retry < 3; ++retry) {
        QThread::msleep(m_options.dacOpenRetryPauseMs);
        result = dac->openDacAmpDevice(usb.vendorId, usb.productId, usb.interfaceNumber);
    }
    if (result != 0) {
        qWarning().noquote() << QStringLiteral("GLOB_ruz_libusb openDacAmpDevice(0x%1,0x%2) ,ret %3 try_count 3")
                                    .arg(QString::number(usb.vendorId, 16).toUpper(),
                                         QString::number(usb.productId, 16).toUpper())
                                    .arg(result);
        m_filterDriver.forceReinstall(usb.vendorId, usb.productId);
        result = dac->openDacAmpDevice(usb.vendorId, usb.productId, usb.interfaceNumber);
    }
    if (result != 0) {
        qWarning() << "GLOB_ruz_libusb openDacAmpDevice fail " << result;
        HALVORIS_DETAIL_LOG(QStringLiteral("GLOB_ruz_libusb openDacAmpDevice fail %1").arg(result));
    }
    // The driver steps are over, whether the device opened or not.
    GLOB_is_filter_driver_on_install_state = false;
    if (result != 0)
        return false;
    // The object is open, so the product is linked whatever its firmware read says.
    GLOB_CurrDeviceFamily = DeviceFamily::DacAmp;
    GLOB_CurrConnDeviceInfo = record;
    markSoleEntryLinked(info);

    quint8 filter = 0, level = 0, led = 0, depop = 0;
    dac->getFilterLevelLedDepop(filter, level, led, depop);
    quint8 version = 255;
    if (dac->getFirmwareVer(version) != 0)
        return true;
    m_shell.firmware().showDeviceVersion(QString::number(version));
    qDebug() << "filter : " << filter << ", level : " << level << ", led : " << led << ", dacmode : " << depop;
    announceArrival(usb.deviceName, "] ");
    if (version == 0)
        offerFirmwareUpgrade(2, 3);
    return true;
}

void DevicePages::offerFirmwareUpgrade(int sideBarKey, int firmwareRow)
{
    if (!m_shell.confirm(tr("更新提示"), tr("当前设备固件为初始版本，为体验完整功能请前往固件升级界面升级设备固件")))
        return;
    m_shell.navigateTo(7);
    if (SideBar *bar = familySideBar(sideBarKey))
        bar->setCurrentIndex(firmwareRow);
}

bool DevicePages::arriveDspDongle(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record)
{
    const UsbDeviceInfo &usb = info.usbInfo;
    releaseDeviceObject(info.deviceId, usb.vendorId);
    auto *dongle = newDevice<Wendmoor2Hid>();
    GLOB_map_zove_hid.assign(info.deviceId, dongle);
    const int result = dongle->openHidUnit(usb.devicePath, usb.vendorId, usb.productId, usb.interfaceNumber);
    if (result != 0) {
        qWarning() << "GLOB_zove_hid openHidDevice fail " << result;
        return false;
    }
    GLOB_CurrDeviceFamily = DeviceFamily::DspDongle;
    markSoleEntryLinked(info);
    GLOB_CurrConnDeviceInfo = record;
    m_shell.cloud().requestSupportedEarList(usb.modelName, usb.vendorId, usb.deviceName);

    char version[256] = {};
    dongle->getChipVersion(version);
    qDebug() << "WENDMOOR II getChipVersion" << version;
    checkDspFlashRecord(dongle, usb);
    m_shell.firmware().showDeviceVersion(QString::fromLatin1(version));
    announceArrival(usb.deviceName, "] ");
    return true;
}

void DevicePages::checkDspFlashRecord(Wendmoor2Hid *dongle, const UsbDeviceInfo &usb)
{
    quint32 chipId = 0;
    const int chipResult = dongle->readChipId(chipId);
    qDebug() << "WENDMOOR II readChipId ret " << chipResult << Qt::hex << chipId;
    if (chipResult != 0)
        return;
    const quint32 address = Wendmoor2Hid::getAddressByChipId(chipId);
    qDebug() << "WENDMOOR II getAddressByChipId startVidPidAddress " << Qt::hex << address;
    if (address == 0)
        return;
    quint16 storedVendor = 0, storedProduct = 0;
    const int readResult = dongle->getVidPidByAddress(address, storedVendor, storedProduct);
    qDebug() << "WENDMOOR II getVidPidByAddress ret " << readResult << " flash_save_vid:" << Qt::hex << storedVendor
             << " flash_save_pid:" << storedProduct;
    if (readResult != 0 || storedVendor != 0x3302) {
        const int writeResult = dongle->setVidPidByAddress(address, usb.vendorId, usb.productId);
        qDebug() << "WENDMOOR II setVidPidByAddress ret " << writeResult << " curr_vid:" << Qt::hex << usb.vendorId
                 << " curr_pid:" << usb.productId;
    }
}

// ---- removal ----

void DevicePages::removeLeavingProduct(const DeviceInfo &deviceInfo)
{
    const bool bluetooth = deviceInfo.connectionType == DeviceInfo::ConnectionBluetooth;
    // The monitor's pause takes every product off the list for a while: none of them left yet, and one not found
    // again after it is said to have left then (onUsbDeviceLeftDuringPause).
    if (!deviceInfo.monitorPaused)
        m_shell.firmware().productLeft(deviceInfo.deviceId);
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    if (current && !bluetooth)
        GLOB_CurrDeviceName = current->modelName;
    // Whether the firmware page stays for the product shown next holds for this leaving only.
    const auto left = qScopeGuard([this] { m_keepFirmwarePage = false; });
    for (int index = m_product_display_list.indexOfId(deviceInfo.deviceId); index >= 0;
         index = m_product_display_list.indexOfId(deviceInfo.deviceId)) {
        const ProductDisplayInfo entry = m_product_display_list.at(index);
        const QString text = (bluetooth ? tr("检测到蓝牙设备") : tr("检测到设备")) + QStringLiteral(" [")
            + entry.productName + QStringLiteral(" ] ") + (bluetooth ? tr("断开") : tr("拔出"));
        qDebug().noquote() << text;
        if (GLOB_ShowDeviceToast)
            m_shell.toast(text, 2000, Toast::Info);
        hideCustomMenu();

        const bool shownGone = getCurrDeviceName() == entry.deviceId;
        if (shownGone)
            cancelAllCheckedStatus();
        // The row at the entry's index is the entry's own: rows follow the list.
        removeMenuRow(index);
        m_product_display_list.removeAt(index);
        forgetGoneProduct(entry, shownGone);
        if (bluetooth)
            releaseBluetoothModel(entry.deviceId);
        else
            releaseRemovedDevice(deviceInfo, shownGone);
        if (bluetooth || ProductList::familyOfVendor(deviceInfo.usbInfo.vendorId) != DeviceFamily::None)
            followLeavingProduct(deviceInfo, shownGone);
    }
    showRemainingProducts();
}

void DevicePages::forgetGoneProduct(const ProductDisplayInfo &gone, bool wasShown)
{
    const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
    if (record && gone.connectionType == QLatin1String("USB") && record->vendorId == gone.vid
        && record->productId == gone.pid && record->interfaceNumber == gone.interfaceNumber)
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    // A USB family goes with its record; an earphone's code with the earphone on show.
    const int family = GLOB_CurrDeviceFamily;
    const bool usbFamily = family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle
        || family == DeviceFamily::DacAmp || family == DeviceFamily::SoundCard;
    if ((usbFamily && GLOB_CurrConnDeviceInfo.isNull()) || (!usbFamily && wasShown))
        GLOB_CurrDeviceFamily = DeviceFamily::None;
}

void DevicePages::showRemainingProducts()
{
    refreshDeviceTypeCounts();
    if (m_product_display_list.isEmpty()) {
        // No link handling runs for switches that have nothing left to link.
        for (ProductSelector *each : m_selectors)
            each->setLinkSilently(false);
        resetDeviceSelectionUi();
        return;
    }
    // Another product left: the current one stays, only its row may have moved up.
    const int current = m_product_display_list.indexOfId(m_current_deviceid);
    if (current >= 0) {
        for (ProductSelector *each : m_selectors)
            each->setCurrentRowSilently(current);
        return;
    }
    // The switch links a product that is not linked yet and makes a linked one, earphones included, current.
    switchDeviceDisplay(0);
}

void DevicePages::releaseRemovedDevice(const DeviceInfo &deviceInfo, bool shownGone)
{
    const UsbDeviceInfo &usb = deviceInfo.usbInfo;
    if (usb.vendorId == 0x3302 && shownGone) {
        qDebug() << "clearTCCheckedStatus";
        m_shell.soundEffect().clearTCCheckedStatus();
    }
    releaseDeviceObject(deviceInfo.deviceId, usb.vendorId);
}

void DevicePages::followLeavingProduct(const DeviceInfo &deviceInfo, bool shownGone)
{
    if (!shownGone) {
        qDebug() << deviceInfo.deviceId << "hotplugged out, keep stay currpage";
        return;
    }
    if (!deviceInfo.monitorPaused && m_shell.firmware().keepsPageForNextProduct(deviceInfo.deviceId)) {
        qDebug().noquote() << QStringLiteral("ZOVE device[%1/%2] is upgrading...")
                                  .arg(deviceInfo.usbInfo.vendorId, 0, 16)
                                  .arg(deviceInfo.usbInfo.productId, 0, 16);
        // A run is said on the firmware page on screen, under way or left waiting by the product's own run: the
        // window stays there, and the product shown next opens its firmware entry too. A device waiting for any other
        // reason is no business of this product's.
        const int shown = m_shell.shownFamilySideBar();
        if (SideBar *bar = familySideBar(shown))
            bar->setCurrentIndex(firmwareRowOfBar(shown));
        m_keepFirmwarePage = true;
        return;
    }
    qDebug() << deviceInfo.deviceId << "hotplugged out, switch to homepage";
    returnEveryBarHome();
}

int DevicePages::firmwareRowOfBar(int bar)
{
    for (const auto &rule : FirmwareEntries) {
        if (rule.bar == bar)
            return rule.row;
    }
    return -1;
}

void DevicePages::returnEveryBarHome()
{
    m_shell.navigateTo(0);
    for (int key = 0; key < 4; ++key) {
        if (SideBar *bar = familySideBar(key))
            bar->setCurrentIndex(0);
    }
    // The gone product's bar would still open its pages; the window's first bar stands until the next product's.
    m_shell.showFamilySideBar(0);
}
