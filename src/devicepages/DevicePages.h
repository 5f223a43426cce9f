#pragma once

#include "DevicePagesPort.h"
#include "FeatureArea.h"
#include "FilterDriverCheck.h"
#include "ProductList.h"
#include "SoundCardDriverSession.h"

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QQueue>
#include <QSharedPointer>
#include <functional>
#include <memory>

#include "Monitor/UsbDeviceInfo.h"

#include <QMetaType>

// The record the connection signal carries.
Q_DECLARE_METATYPE(QSharedPointer<UsbDeviceInfo>)

class AppShell;
class BTSerialPortComm;
class BluetoothPortSource;
class BrinHeadphones;
class OlvaHeadphones;
class TaviHeadphones;
class ZundHeadphones;
class DeviceCheckerControl;
class ProductSelector;
class SideBar;
struct DeviceInfo;

// The device pages area: the current product and its family, the product list with its four
// selectors, hot-plug and monitor reports, linking, and the status checker's life cycle.
class DevicePages : public QObject, public FeatureArea, public DevicePagesPort
{
    Q_OBJECT

public:
    // The four selectors, in the order the pages were made.
    enum Selector { SelectorHome = 0, SelectorDacAmp = 1, SelectorBluetooth = 2, SelectorSoundCard = 3 };

    struct Options
    {
        QString driverFolder; // empty: "Driver/" beside the program
        FilterDriverCheck::Installer filterInstaller; // empty: the device operator's
        int checkerIntervalMs = 1500;
        int dacOpenRetryPauseMs = 50;
        int maxDevicePauseMs = -1; // caps the pauses of the dongles and DAC/amplifiers the pages open; -1: none
        // Where the earphones' serial ports are looked up; empty: the system's.
        std::shared_ptr<const BluetoothPortSource> bluetoothPorts;
        int earphoneFirstByteWaitMs = 0; // each of a read's waits for an earphone's first byte; 0: the link's own
    };

    explicit DevicePages(AppShell &shell, QObject *parent = nullptr);
    DevicePages(AppShell &shell, const Options &options, QObject *parent = nullptr);
    ~DevicePages() override;

    // FeatureArea
    QVector<PageBuilder> pageBuilders() override;
    void pageShown(int code) override;
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override;
    void applyProductLook(const ProductLookState &state) override;
    void applyLook(int theme) override;
    QVector<PopupMenu> popupMenus() override;
    void start() override;
    void shutdown() override;

    // DevicePagesPort
    QString getCurrDeviceName() const override;
    int getCurrEarDeviceEQPointCount() const override;
    bool isWendmoor2ORDravom() const override;
    QString markDacFilter(int index) override;
    void setMicGainRangeByDeviceFamily(int family) override;
    int getCurrFamilySideBar() const override;
    int devicePageForCurrentProduct() override;
    QWidget *productButton(int which) override;
    QWidget *linkSwitch(int which) override;
    QVector<int> deviceTypeCounts() const override;
    void setCurrentProductPicture(const QString &path) override;
    void cancelAllCheckedStatus() override;
    void resetCheckedStatus(int index) override;
    void createDevicePresetSoundEffectDisplay(const QString &deviceName,
                                              const QVector<SoundEffectItem> &items) override;
    void checkDevicePresetByEqId(const QString &eqId) override;
    QString checkQuickPresetByEqId(const QString &eqId) override;
    int selectDevicePresetRow(int row) override;
    // Applies the row's preset: the apply's result, -1 when nothing was applied.
    int onDevicePresetRowChanged(int row);

    QStringList connectedProductIds() const override;
    bool currentEarphoneLinked() const override;
    QString getCurrEarDeviceName() const override;
    QString chosenEarModel() const override;
    void setChosenEarModel(const QString &model) override;
    TaviHeadphones *taviDevice(const QString &deviceKey) const override;
    OlvaHeadphones *olvaDevice(const QString &deviceKey) const override;

    static bool isWendmoor2ORDravom(const QSharedPointer<UsbDeviceInfo> &info);

    const ProductList &productList() const { return m_product_display_list; }
    ProductSelector *selector(int which) const;
    DeviceCheckerControl &checker() const { return *m_checker; }
    QString currentDeviceId() const { return m_current_deviceid; }
    // The USB device page (stack page 1), its handlers and preset list, once built.
    QWidget *createTypecDevicePage();
    class DacDevicePage *dacPage() const { return m_dacPage; }
    class DacPageControls *dacControls() const { return m_dacControls; }
    class DacStatusDisplay *statusDisplay() const { return m_statusDisplay; }
    class DevicePresetList &devicePresetList() const { return *m_presetList; }
    // The Bluetooth earphone page (stack page 2) and its handlers, once built.
    QWidget *createTWSDevicePage();
    class TwsDevicePage *twsPage() const { return m_twsPage; }
    class TwsPageControls *twsControls() const { return m_twsControls; }

    // Monitor reports; queued while a device pass runs and handled after it, in order.
    void onUsbDeviceOnline(const DeviceInfo &insertDeviceInfo);
    void onUsbDeviceOffline(const DeviceInfo &removedDeviceInfo);
    // A product the monitor's pause took off the list was not found again after it: it left meanwhile.
    void onUsbDeviceLeftDuringPause(const QString &deviceId);
    void onBluetoothDeviceOnline(const DeviceInfo &insertDeviceInfo);
    void onBluetoothDeviceOffline(const DeviceInfo &removedDeviceInfo);
    void onDeviceRebootReconnected(const QString &deviceId, const DeviceInfo &deviceInfo);

    // The linked earphone's model object under its device id, or null.
    BTSerialPortComm *bluetoothModel(const QString &deviceId) const;

    void slotDeviceHotPlugged(const DeviceInfo &deviceInfo);
    void updateUsbDeviceInfo2ProductDisplayList(const DeviceInfo &deviceInfo, bool isConn);
    void updateBluetoothDeviceInfo2ProductDisplayList(const DeviceInfo &deviceInfo);
    void switchDeviceDisplay(int index);
    void switchToSoleProduct(const QString &deviceId, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    void resetDeviceSelectionUi();
    void applyPendingSideBarSelection(SideBar *bar);
    void showCurrentEffectPage();
    void handleDeviceLinkStatusChanged(bool linked);
    // The device page's curve follows the EQ being edited (frequencies, gains in dB).
    void showEqCurve(const QVector<double> &xs, const QVector<double> &ys);
    // Adapts the window to the announced product (connected to signalDeviceConnSucc when the area starts).
    void slotUiShowOrHide(QSharedPointer<UsbDeviceInfo> info, int devStatus);

    // A product menu's choice; `which` is the selector it came from.
    void onProductMenuItemClicked(int which, int index, const QString &text, const QVariant &userData);

signals:
    void signalDeviceConnSucc(QSharedPointer<UsbDeviceInfo> info, int devStatus);
    // The home page's product picture (null: cleared) and the tray's tool tip.
    void homeProductPictureChanged(const QPixmap &picture);
    void trayToolTipChanged(const QString &toolTip);
    // The home page's filter menu follows the filter the device has: set on the device page, or read from it.
    void homeFilterRowChanged(int row);
    // The list changed: the home page's device counts follow deviceTypeCounts().
    void deviceTypeCountsChanged();

private:
    class DevicePass;

    // A device object of the pages, its pauses capped as the options say.
    template<typename Device> Device *newDevice()
    {
        auto *device = new Device(this);
        device->setMaxPause(m_options.maxDevicePauseMs);
        return device;
    }

    void makeSelectors();
    void connectMonitor();
    bool inDevicePass() const { return m_passDepth > 0; }
    void runOrQueue(std::function<void()> report);
    void flushQueuedReports();
    void makeDeferredChoice();
    void refreshDeviceTypeCounts();
    void hideCustomMenu();
    void restoreSwitchesToCurrentProduct();
    // A new current product (or none): what belonged to the one before is let go.
    void forgetPreviousProduct();
    SideBar *familySideBar(int key) const;
    QPixmap pictureOf(const ProductDisplayInfo &entry) const;
    void showProductPictures(const ProductDisplayInfo &entry);
    void removeMenuRow(int row);
    void returnEveryBarHome();

    // Arrival branches; false when the arrival ends without the signal.
    bool arriveRegisterDongle(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record);
    bool arriveDacAmp(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record);
    bool arriveDspDongle(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record);
    bool arriveSoundCard(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record);
    void checkDspFlashRecord(class Wendmoor2Hid *dongle, const UsbDeviceInfo &usb);
    void markSoleEntryLinked(const DeviceInfo &info);
    void announceArrival(const QString &name, const char *separator);
    void offerFirmwareUpgrade(int sideBarKey, int firmwareRow);
    void onLoaderArrived(const DeviceInfo &info);
    // Closes the family object under the id, nulls its entry under the checker's lock, deletes it later.
    void releaseDeviceObject(const QString &deviceId, quint16 vendorId);
    void closeAllDevices();
    // A product has left, USB or Bluetooth: its rows, entry and object go, and the window follows it when it was shown.
    void removeLeavingProduct(const DeviceInfo &deviceInfo);
    // Drops the record of a product that has gone and a family code that named it.
    void forgetGoneProduct(const ProductDisplayInfo &gone, bool wasShown);
    // After a removal: the current product stays; when it went, the first product is shown (a linked earphone
    // becoming the current device), or none.
    void showRemainingProducts();
    void releaseRemovedDevice(const DeviceInfo &deviceInfo, bool shownGone);
    // The shown product has left: the window returns home, unless the firmware area keeps its page for a run.
    void followLeavingProduct(const DeviceInfo &deviceInfo, bool shownGone);

    // Link steps per family; false when the link stops without the switch.
    bool linkUsbProduct(const ProductDisplayInfo &entry, int index);
    void unlinkUsbProduct(const ProductDisplayInfo &entry, int index);
    void markLinkFailed(int index);
    void fixDacBalance(class DACAMPDevice *dac);
    QSharedPointer<UsbDeviceInfo> makeRecord(const ProductDisplayInfo &entry, bool online = false) const;
    // The node of the unit the monitor follows under the id; empty when it knows none.
    QByteArray unitNode(const QString &deviceId) const;
    // The unit under the id is restarting at the program's word: it is opened when the monitor reports it back.
    bool isUnitRestarting(const QString &deviceId) const;

    // The sound card's sequence, shared by its arrival and its link.
    enum CardStep { CardHidFailed, CardDriverFailed, CardStarted };
    bool linkSoundCard(const ProductDisplayInfo &entry, int index);
    CardStep startSoundCard(class AudioHidCtrl *card, const DeviceInfo &listed,
                            const QSharedPointer<UsbDeviceInfo> &record, int index);
    void closeSoundCardSession();
    // The status checker polls the current card with its own driver handle and ASIO instance.
    void serveSoundCardChecker();

    bool linkBluetoothProduct(const ProductDisplayInfo &entry, int index);
    // The family code of a listed earphone whose serial link is open; -1 otherwise.
    int linkedEarphoneFamily(const QString &deviceId) const;
    // Makes a linked earphone the current device, as its link does; false when the product went meanwhile.
    bool showLinkedEarphone(const ProductDisplayInfo &entry);
    // The EQ editor's rows, the library tabs and the look of the earphone.
    void showEarphoneViews(const ProductDisplayInfo &entry);
    // The home page's effect card for a new current device: its EQ preview or effect picture, and no effect
    // named until the device's own pass finds one.
    void showHomeCards(bool eqThumbnail);
    static QString bluetoothNameOf(const QString &deviceId);
    void unlinkBluetoothProduct(const ProductDisplayInfo &entry);
    BTSerialPortComm *makeBluetoothModel(const QString &deviceId, const QString &name, int &family);
    void releaseBluetoothModel(const QString &deviceId);
    void reconnectAfterReboot(const QString &deviceId, const DeviceInfo &deviceInfo);
    TaviHeadphones *currentTavi() const;
    void placeFamilyBar(int key);
    // The firmware entry of a family's side bar; -1 for none.
    static int firmwareRowOfBar(int bar);
    // Keeps the row of the bar on display for the bar the pass places, unless a menu chose one.
    void armSideBarSelectionFromShownBar();
    void clickFirstSettingsRow();
    // The product-curve menus list the current product's curves anew, and the stored curves of the models are
    // in the cache before its EQ is drawn.
    void askForProductCurves();
    bool matchDeviceEq(const QSharedPointer<UsbDeviceInfo> &info);
    bool liveObjectOf(const UsbDeviceInfo &info) const;
    bool quickPresetsShown() const;
    void refreshEarphonePage();

    AppShell &m_shell;
    Options m_options;
    FilterDriverCheck m_filterDriver;
    ProductList m_product_display_list;
    QString m_current_deviceid;
    ProductSelector *m_selectors[4] = {};
    DeviceCheckerControl *m_checker = nullptr;
    SoundCardDriverSession m_cardSession;

    bool m_sidebar_select_pending = false;
    bool m_sidebar_select_first = false;
    int m_sidebar_select_index = -1;
    // The product about to be shown is nobody's choice and the firmware page stays on screen for a run: its bar opens
    // its firmware entry. Set and ended by the leaving or arrival that shows it.
    bool m_keepFirmwarePage = false;

    QMap<QString, QPointer<BTSerialPortComm>> m_btserial_comm;
    QMap<QString, QPointer<TaviHeadphones>> m_bttavi_comm;
    QMap<QString, QPointer<OlvaHeadphones>> m_btolva_comm;
    QMap<QString, QPointer<ZundHeadphones>> m_btzund_comm;
    QMap<QString, QPointer<BrinHeadphones>> m_btbrin_comm;

    class DacDevicePage *m_dacPage = nullptr;
    class DacPageControls *m_dacControls = nullptr;
    class DacStatusDisplay *m_statusDisplay = nullptr;
    std::unique_ptr<class DevicePresetList> m_presetList;
    class TwsDevicePage *m_twsPage = nullptr;
    class TwsPageControls *m_twsControls = nullptr;
    std::unique_ptr<class EarphoneRefresh> m_earphoneRefresh;
    bool m_earphoneRefreshRunning = false;

    int m_passDepth = 0;
    QQueue<std::function<void()>> m_queuedReports;
    // The product last chosen in a menu while a device pass waited, made current once the pass is over.
    struct DeferredChoice
    {
        int menu = 0;
        QString deviceId;
    };
    DeferredChoice m_deferredChoice;
    bool m_monitorConnected = false;
    // Set while an arrival lists its product: the arrival opens the product itself.
    bool m_arrivalListing = false;
};
