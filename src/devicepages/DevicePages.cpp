/*
 * Keeps a list of known products and the id of the current one, and makes the DAC page, the
 * earphone page, four product menus, the pictures and the tray text follow them. Device reports
 * add or update list entries; a product that arrives alone, or a menu choice, leads to
 * switchDeviceDisplay, which stores the id, refreshes the views and, for a linked USB product,
 * publishes the global family and record and emits signalDeviceConnSucc. Menu choices made during
 * a device pass are queued and replayed after it. Pages are built later than the menus, so their
 * pointers are tested before use.
 */
#include "DevicePages.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "CurrentDeviceRules.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DacPageControls.h"
#include "DacStatusDisplay.h"
#include "DeviceCheckerControl.h"
#include "DevicePass.h"
#include "DevicePresetList.h"
#include "EarphoneRefresh.h"
#include "EqPlotBuilders.h"
#include "FirmwarePort.h"
#include "FittedPicture.h"
#include "Globals.h"
#include "MirroredValue.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProductSelector.h"
#include "SideBar.h"
#include "SoundCardPort.h"
#include "SoundEffectCardWidget.h"
#include "SoundEffectItem.h"
#include "SoundEffectPort.h"
#include "StyledListWidget.h"
#include "SwitchButtonWidget.h"
#include "TUsbAudioApiDll.h"
#include "TextIconButton.h"
#include "TwsDevicePage.h"
#include "TwsPageControls.h"
#include "TwsPageRules.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "WidgetEventWatcher.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <utility>

namespace {

DevicePages::Options defaultOptions()
{
    return DevicePages::Options();
}

// An empty driverFolder means the Driver folder beside the executable: a program in C:/App gives
// "C:/App/Driver/", with the closing slash. A folder given in the options is used unchanged, so it
// has to bring its own slash if one is wanted.
QString driverFolderOf(const DevicePages::Options &options)
{
    return options.driverFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Driver/")
                                          : options.driverFolder;
}

} // namespace

DevicePages::DevicePages(AppShell &shell, QObject *parent)
    : DevicePages(shell, defaultOptions(), parent)
{
}

DevicePages::DevicePages(AppShell &shell, const Options &options, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_options(options)
    , m_filterDriver(driverFolderOf(options), options.filterInstaller)
    , m_checker(new DeviceCheckerControl(this))
    , m_cardSession(GLOB_TUsbAudioApiDll)
{
    // The interval is only stored here and read when serve() starts the timer; a timer already
    // running would keep its old value.
    m_checker->setInterval(options.checkerIntervalMs);
    // Both page builders take a button and a link switch from the selectors, so these exist before
    // a page is asked for.
    makeSelectors();
}

// Shuts down while the members are still alive; the checker is a child object and would otherwise
// be deleted only by the QObject destructor, after them.
DevicePages::~DevicePages()
{
    shutdown();
}

// Nothing is built here: each callback makes its page when it is called. The codes 1 and 2 are the
// ones devicePageForCurrentProduct() answers with.
QVector<FeatureArea::PageBuilder> DevicePages::pageBuilders()
{
    return { { 1, QStringLiteral("createTypecDevicePage"), [this] { return createTypecDevicePage(); } },
             { 2, QStringLiteral("createTWSDevicePage"), [this] { return createTWSDevicePage(); } } };
}

QWidget *DevicePages::createTypecDevicePage()
{
    ProductSelector *chosen = m_selectors[SelectorDacAmp];
    m_dacPage = new DacDevicePage(chosen->button(), chosen->linkSwitch());
    m_presetList = std::make_unique<DevicePresetList>(m_dacPage->presetList, m_dacPage->presetDelegate,
                                                      m_dacPage->eqFilterTypeGroup, m_dacPage->settingValues[5]);
    // Filled before currentRowChanged is connected, so filling the list cannot send a preset to a
    // device.
    m_presetList->fillBuiltIn();
    connect(m_dacPage->presetList, &QListWidget::currentRowChanged, this, &DevicePages::onDevicePresetRowChanged);
    m_dacControls = new DacPageControls(*m_dacPage, m_shell, *this, this);
    connect(m_dacControls, &DacPageControls::homeFilterRowChanged, this, &DevicePages::homeFilterRowChanged);
    m_statusDisplay = new DacStatusDisplay(*m_dacPage, m_shell, this);
    connect(m_statusDisplay, &DacStatusDisplay::homeFilterRowChanged, this, &DevicePages::homeFilterRowChanged);
    // The display listens to m_checker, which lives as long as this object, and not to a checker
    // thread; threads can therefore come and go without any rewiring here.
    connect(m_checker, &DeviceCheckerControl::statusChecked, m_statusDisplay, &DacStatusDisplay::onStatusChecked);
    connect(m_checker, &DeviceCheckerControl::statusGainLevel, m_statusDisplay, &DacStatusDisplay::onStatusGainLevel);
    connect(m_checker, &DeviceCheckerControl::statusDACAMPDeviceFLLD, m_statusDisplay,
            &DacStatusDisplay::onStatusDACAMPDeviceFLLD);
    connect(m_checker, &DeviceCheckerControl::statusAsioSampleAndBufferSizeChanged, m_statusDisplay,
            &DacStatusDisplay::onStatusAsioSampleAndBufferSizeChanged);
    connect(m_checker, &DeviceCheckerControl::statusSampleRateChecked, m_statusDisplay,
            &DacStatusDisplay::onStatusSampleRateChecked);
    connect(m_dacPage->effectCard, &SoundEffectCardWidget::clicked, this, &DevicePages::showCurrentEffectPage);
    connect(m_dacPage->eqPlot, &QCustomPlot::mousePress, this, &DevicePages::showCurrentEffectPage);
    WidgetEventWatcher::watch(m_dacPage->effectNameCard, [this] { showCurrentEffectPage(); });
    WidgetEventWatcher::watch(m_dacPage->effectCardAt, [this] { showCurrentEffectPage(); });
    return m_dacPage;
}

void DevicePages::showEqCurve(const QVector<double> &xs, const QVector<double> &ys)
{
    if (m_dacPage)
        updateCurvePoints(m_dacPage->eqPlot, xs, ys);
}

// Decides whether the preset list calls in this class include the quick presets. The local shared
// pointer keeps the record alive for all the reads, and having no record counts as not shown.
bool DevicePages::quickPresetsShown() const
{
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    return current && current->vendorId == 0x3302
        && (current->productId == 0x4307 || current->productId == 0x4367 || current->productId == 0x4381);
}

// Checks a preset in the list and shows its name as the current effect. The model name goes in
// front for the devices isWendmoor2ORDravom() accepts: untranslated, model "X1" and preset "Flat"
// read "X1官方配置 - Flat", other devices just "官方配置 - Flat".
void DevicePages::resetCheckedStatus(int index)
{
    if (!m_presetList)
        return;
    const QString name = m_presetList->resetCheckedStatus(index, quickPresetsShown());
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    const QString prefix = isWendmoor2ORDravom(current) ? current->modelName : QString();
    m_shell.updateCurrentEffectDisplay(prefix + tr("官方配置 - ") + name, QString());
}

// m_presetList is created after m_dacPage in the same builder, so testing the list also covers the
// use of the page below.
void DevicePages::createDevicePresetSoundEffectDisplay(const QString &deviceName, const QVector<SoundEffectItem> &items)
{
    Q_UNUSED(deviceName)
    if (!m_presetList)
        return;
    m_presetList->rebuild(items, GLOB_CurrLanguage, GLOB_CurrMatchEqID, quickPresetsShown());
    // Nothing under an empty list can be saved.
    m_dacPage->saveButton->setEnabled(m_presetList->count() > 0);
}

void DevicePages::checkDevicePresetByEqId(const QString &eqId)
{
    if (!m_presetList)
        return;
    for (int row = 0; row < m_presetList->count(); ++row) {
        QRadioButton *radio = m_presetList->radio(row);
        // A radio without an "eqid" property yields an empty string, so an empty eqId has to be
        // ruled out or it would match such a radio.
        if (radio && !eqId.isEmpty() && radio->property("eqid").toString() == eqId)
            radio->setChecked(true);
    }
}

// Empty when the page is not built or the device has no quick presets; callers get the same answer
// for both.
QString DevicePages::checkQuickPresetByEqId(const QString &eqId)
{
    return m_presetList && quickPresetsShown() ? m_presetList->checkQuickPresetByEqId(eqId) : QString();
}

int DevicePages::selectDevicePresetRow(int row)
{
    if (!m_dacPage)
        return -1;
    // Applied even when the row already is the current one.
    {
        // With signals on, a changed row would apply the preset through currentRowChanged and then
        // a second time by the direct call below; an unchanged row would emit nothing, which is
        // why that call is needed.
        const QSignalBlocker blocker(m_dacPage->presetList);
        m_dacPage->presetList->setCurrentRow(row);
    }
    return onDevicePresetRowChanged(row);
}

// Applies the preset of a row to the device. Returns 0 on success, -1 when nothing was sent, and
// otherwise the error of onSoundEffectItemSelected(). Whenever it fails past the row check, the
// list is put back to the preset the device holds.
int DevicePages::onDevicePresetRowChanged(int row)
{
    // A list that loses its current item reports row -1, for which item() gives null.
    QListWidgetItem *item = m_dacPage ? m_dacPage->presetList->item(row) : nullptr;
    if (!item)
        return -1;
    const bool noDevice = GLOB_CurrDeviceFamily == DeviceFamily::None;
    SoundEffectItem preset;
    if (noDevice || !m_shell.soundEffect().getSoundEffectItem(1000, row, preset)) {
        // Nothing is applied (no device, or the device's presets never arrived): the list keeps showing the
        // preset the device has.
        m_presetList->restoreCurrentRowToChecked();
        if (noDevice)
            m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return -1;
    }
    // Read before the radio below changes: after a failed transfer this id is what tells which
    // preset to check again.
    const int held = m_presetList->checkedId();
    if (auto *radio = qobject_cast<QRadioButton *>(m_dacPage->presetList->itemWidget(item)))
        radio->setChecked(true);
    const int result = m_shell.soundEffect().onSoundEffectItemSelected(1000, row);
    if (result == 0)
        return result;
    // The device did not take it: the list keeps showing the preset the device has.
    m_presetList->cancelAllCheckedStatus(false);
    // The old preset is checked again before the current row moves back to it; the other way round
    // the row would have no checked preset to return to.
    m_presetList->resetCheckedStatus(held, false);
    m_presetList->restoreCurrentRowToChecked();
    return result;
}

QWidget *DevicePages::createTWSDevicePage()
{
    ProductSelector *chosen = m_selectors[SelectorBluetooth];
    m_twsPage = new TwsDevicePage(chosen->button(), chosen->linkSwitch());
    // The controls get a callback instead of a device, so each use asks for the earphone that is
    // current at that moment.
    m_twsControls = new TwsPageControls(
        *m_twsPage, m_shell, [this] { return currentTavi(); }, this);
    // Holds references to the page and its controls, so it is made after both.
    m_earphoneRefresh = std::make_unique<EarphoneRefresh>(*m_twsPage, *m_twsControls);
    return m_twsPage;
}

// Gives the page code for the current product: 2 when its key maps to an earphone model, otherwise
// 1. An empty home menu also gives 1, so the DAC page stands in while nothing is listed.
int DevicePages::devicePageForCurrentProduct()
{
    if (m_selectors[SelectorHome]->rowCount() == 0)
        return 1;
    return TwsPageRules::modelOfKey(getCurrDeviceName()) == TwsPageRules::Model::None ? 1 : 2;
}

// The code passed in differs from the page code: the earphone page is refreshed on code 1,
// provided the current product belongs on page 2.
void DevicePages::pageShown(int code)
{
    if (code == 1 && devicePageForCurrentProduct() == 2)
        refreshEarphonePage();
}

void DevicePages::updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
{
    if (m_twsPage)
        m_twsPage->showCurrentEffect(name, iconPath);
    if (m_dacPage)
        m_dacPage->showCurrentEffect(name, iconPath);
}

void DevicePages::refreshEarphonePage()
{
    // A refresh is never started from within another (events run by a toast's repaint, for one).
    if (!m_earphoneRefresh || m_earphoneRefreshRunning)
        return;
    // The key is read once so that the earphone object and the model handed to run() belong to the
    // same product.
    const QString key = getCurrDeviceName();
    m_earphoneRefreshRunning = true;
    m_earphoneRefresh->run(key, bluetoothModel(key), TwsPageRules::modelOfKey(key));
    m_earphoneRefreshRunning = false;
}

void DevicePages::makeSelectors()
{
    // A name's position is its selector's index in m_selectors, so the order here has to follow
    // the Selector constants.
    static const char *const buttonNames[]
        = { "pushbutton_product_menu_homepage", "pushbutton_product_menu_devicepage",
            "pushbutton_twsdevicepage_product_menu", "pushbutton_product_menu_scdevpage" };
    for (int which = 0; which < 4; ++which) {
        auto *selector = new ProductSelector(QLatin1String(buttonNames[which]), this);
        m_selectors[which] = selector;
        // which is captured by value because the loop variable is gone by the time a menu is
        // clicked.
        connect(selector, &ProductSelector::itemClicked, this,
                [this, which](int index, const QString &text, const QVariant &userData) {
                    onProductMenuItemClicked(which, index, text, userData);
                });
        connect(selector, &ProductSelector::linkedChanged, this, [this](bool linked) {
            if (inDevicePass()) {
                // A choice made while a device pass waits would act on a product that may be leaving.
                restoreSwitchesToCurrentProduct();
                return;
            }
            handleDeviceLinkStatusChanged(linked);
        });
    }
}

// Gives null outside 0..3, for example for -1 or 4, which productButton() and linkSwitch() pass on
// as a null widget.
ProductSelector *DevicePages::selector(int which) const
{
    return which >= 0 && which < 4 ? m_selectors[which] : nullptr;
}

void DevicePages::start()
{
    // The unique connection keeps a repeated start() from running slotUiShowOrHide twice for one
    // signal; connectMonitor() has its own flag for the same purpose.
    connect(this, &DevicePages::signalDeviceConnSucc, this, &DevicePages::slotUiShowOrHide, Qt::UniqueConnection);
    connectMonitor();
}

void DevicePages::connectMonitor()
{
    DeviceMonitorThread *monitor = m_shell.deviceMonitor();
    // Without a monitor the flag stays false, so a later call can still connect. shutdown() clears
    // it again, which lets a new start() reconnect.
    if (!monitor || m_monitorConnected)
        return;
    m_monitorConnected = true;
    connect(monitor, &DeviceMonitorThread::usbDeviceOnline, this, &DevicePages::onUsbDeviceOnline);
    connect(monitor, &DeviceMonitorThread::usbDeviceOffline, this, &DevicePages::onUsbDeviceOffline);
    connect(monitor, &DeviceMonitorThread::usbDeviceLeftDuringPause, this, &DevicePages::onUsbDeviceLeftDuringPause);
    connect(monitor, &DeviceMonitorThread::bluetoothDeviceOnline, this, &DevicePages::onBluetoothDeviceOnline);
    connect(monitor, &DeviceMonitorThread::bluetoothDeviceOffline, this, &DevicePages::onBluetoothDeviceOffline);
    connect(monitor, &DeviceMonitorThread::deviceReconnectedAfterReboot, this, &DevicePages::onDeviceRebootReconnected);
}

// The order matters: the monitor is cut off first so that no new report comes in, waiting reports
// are dropped, polling is stopped, and the devices are closed last. Closing them earlier would
// leave polls and reports aimed at closed devices.
void DevicePages::shutdown()
{
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        disconnect(monitor, nullptr, this, nullptr);
    m_monitorConnected = false;
    m_queuedReports.clear();
    m_checker->stopDeviceChecker();
    closeAllDevices();
}

// ---- current device ----

QString DevicePages::getCurrDeviceName() const
{
    // What is returned is a device id, taken from the home menu's row. switchDeviceDisplay sets
    // that row right after m_current_deviceid, so the two agree once a switch is done.
    return m_selectors[SelectorHome]->currentDeviceId();
}

namespace {

// Copies the fields the rules look at into a plain value, so CurrentDeviceRules needs no shared
// pointer. Without a device the record keeps its defaults.
CurrentDeviceRules::Record recordOf(const QSharedPointer<UsbDeviceInfo> &info)
{
    CurrentDeviceRules::Record record;
    if (info) {
        record.present = true;
        record.vendorId = info->vendorId;
        record.productId = info->productId;
        record.interfaceNumber = info->interfaceNumber;
        record.modelName = info->modelName;
    }
    return record;
}

} // namespace

int DevicePages::getCurrEarDeviceEQPointCount() const
{
    // A key missing from the map gives a null pointer, as does a dongle object deleted meanwhile;
    // both reach the rule as -1.
    const QPointer<Wendmoor2Hid> dongle = GLOB_map_zove_hid.value(getCurrDeviceName());
    return CurrentDeviceRules::eqPointCount(GLOB_CurrDeviceFamily, dongle ? dongle->getEQPointCount() : -1);
}

bool DevicePages::isWendmoor2ORDravom(const QSharedPointer<UsbDeviceInfo> &info)
{
    return CurrentDeviceRules::isWendmoor2ORDravom(recordOf(info));
}

bool DevicePages::isWendmoor2ORDravom() const
{
    return isWendmoor2ORDravom(GLOB_CurrConnDeviceInfo.get());
}

// Shows a reported or chosen filter on the page without treating it as a click, and returns its
// label. An index that has no button clears the label and returns an empty string.
QString DevicePages::markDacFilter(int index)
{
    if (!m_dacPage)
        return QString();
    MirroredValue::show(m_dacPage->filterGroup, index);
    QAbstractButton *radio = m_dacPage->filterGroup->button(index);
    const QString text = radio ? radio->text() : QString();
    m_dacPage->settingValues[1]->setText(text);
    return text;
}

void DevicePages::setMicGainRangeByDeviceFamily(int family)
{
    DacPageRules::MicGainRange range;
    // A family without a range of its own makes micGainRange() return false, and the page then
    // keeps the range it had.
    if (m_dacPage && DacPageRules::micGainRange(family, range))
        m_dacPage->setMicGainRange(range);
}

int DevicePages::getCurrFamilySideBar() const
{
    return CurrentDeviceRules::familySideBarKey(GLOB_CurrDeviceFamily);
}

SideBar *DevicePages::familySideBar(int key) const
{
    return m_shell.familySideBar(key);
}

QString DevicePages::getCurrEarDeviceName() const
{
    return CurrentDeviceRules::earDeviceName(GLOB_CurrDeviceFamily, recordOf(GLOB_CurrConnDeviceInfo.get()),
                                             m_shell.soundEffect().earModelSelectorText());
}

// The ear model is kept in the current product's list entry, so each product remembers its own
// choice across switches. With no current product this is empty, and setChosenEarModel() drops
// what it is given.
QString DevicePages::chosenEarModel() const
{
    const int index = m_product_display_list.indexOfId(m_current_deviceid);
    return index >= 0 ? m_product_display_list.at(index).earModel : QString();
}

void DevicePages::setChosenEarModel(const QString &model)
{
    const int index = m_product_display_list.indexOfId(m_current_deviceid);
    if (index >= 0)
        m_product_display_list[index].earModel = model;
}

QStringList DevicePages::connectedProductIds() const
{
    QStringList ids;
    for (const ProductDisplayInfo &entry : m_product_display_list.entries()) {
        if (entry.productLinkStatus)
            ids << entry.deviceId;
    }
    return ids;
}

QWidget *DevicePages::productButton(int which)
{
    ProductSelector *chosen = selector(which);
    return chosen ? chosen->button() : nullptr;
}

QWidget *DevicePages::linkSwitch(int which)
{
    ProductSelector *chosen = selector(which);
    return chosen ? chosen->linkSwitch() : nullptr;
}

QVector<int> DevicePages::deviceTypeCounts() const
{
    return m_product_display_list.deviceTypeCounts();
}

void DevicePages::refreshDeviceTypeCounts()
{
    emit deviceTypeCountsChanged();
}

void DevicePages::cancelAllCheckedStatus()
{
    if (m_presetList)
        m_presetList->cancelAllCheckedStatus(quickPresetsShown());
}

void DevicePages::hideCustomMenu()
{
    m_shell.hideCustomMenu();
}

QVector<FeatureArea::PopupMenu> DevicePages::popupMenus()
{
    QVector<PopupMenu> menus;
    for (ProductSelector *each : m_selectors)
        menus.append({ each->menu(), each->button(), PopupMenu::Below });
    return menus;
}

// ---- product list and switching ----

void DevicePages::updateUsbDeviceInfo2ProductDisplayList(const DeviceInfo &deviceInfo, bool isConn)
{
    // An online device is either known by vendor, product and interface, or new. A known one keeps
    // its row and changes just its link state; a new one is listed if its vendor belongs to a
    // family. In every case the type counts are announced at the end.
    const UsbDeviceInfo &usb = deviceInfo.usbInfo;
    if (usb.isOnline) {
        const int known = m_product_display_list.indexOfUsb(usb.vendorId, usb.productId, usb.interfaceNumber);
        if (known >= 0) {
            m_product_display_list[known].productLinkStatus = isConn;
            // The switches show the current product's link, whatever another product does.
            if (m_product_display_list.at(known).deviceId == m_current_deviceid) {
                for (int which : { SelectorHome, SelectorDacAmp, SelectorSoundCard })
                    m_selectors[which]->setLinkSilently(isConn);
            }
        } else if (ProductList::familyOfVendor(usb.vendorId) != DeviceFamily::None) {
            const ProductDisplayInfo entry
                = ProductList::makeUsbEntry(deviceInfo, isConn, GLOB_IsLogged ? GLOB_UserName : QString());
            m_product_display_list.append(entry);
            qDebug().noquote() << QStringLiteral("updateUsbDeviceInfo2ProductDisplayList 0x%1 : ")
                                      .arg(usb.vendorId, 4, 16, QLatin1Char('0'))
                                      .toUpper()
                               << entry.deviceId << entry.productName << entry.modelName;
            // The list and all menus grow together, so menu row n stands for list entry n;
            // switchDeviceDisplay relies on this when it hands a list index to the menus. The rows
            // must exist before the switch below selects one.
            for (ProductSelector *each : m_selectors)
                each->addRow(entry.productName, entry.deviceId);
            switchToSoleProduct(entry.deviceId);
        }
    }
    refreshDeviceTypeCounts();
}

// Appends without looking for an existing entry, unlike the USB counterpart, so it is to be called
// once per arriving earphone; a second call would list it twice.
void DevicePages::updateBluetoothDeviceInfo2ProductDisplayList(const DeviceInfo &deviceInfo)
{
    const ProductDisplayInfo entry = ProductList::makeBluetoothEntry(deviceInfo, m_shell.effectiveTheme());
    m_product_display_list.append(entry);
    qDebug() << "slotDeviceHotPlugged : " << entry.deviceId;
    for (ProductSelector *each : m_selectors)
        each->addRow(entry.productName, entry.deviceId);
    refreshDeviceTypeCounts();
    // The earphone is linked and shown within the switch: what it keeps of the firmware page ends with it.
    const auto shown = qScopeGuard([this] { m_keepFirmwarePage = false; });
    switchToSoleProduct(deviceInfo.deviceId, Qt::CaseInsensitive);
}

// Switches only if the list holds exactly one product and its id contains the given one. With case
// ignored, a listed "BT_AA01" matches "aa01"; with two products listed the current one stays as it
// is.
void DevicePages::switchToSoleProduct(const QString &deviceId, Qt::CaseSensitivity sensitivity)
{
    if (m_product_display_list.size() != 1 || !m_product_display_list.at(0).deviceId.contains(deviceId, sensitivity))
        return;
    // Nobody chose the product that came alone: a run said on the firmware page on screen keeps that page, under the
    // product's bar.
    m_keepFirmwarePage = m_shell.firmware().keepsPageForNextProduct(QString());
    switchDeviceDisplay(0);
}

// Builds a new record on each call, so changing a published record does not alter the list entry
// it came from.
QSharedPointer<UsbDeviceInfo> DevicePages::makeRecord(const ProductDisplayInfo &entry, bool online) const
{
    auto record
        = QSharedPointer<UsbDeviceInfo>::create(entry.vid, entry.pid, entry.interfaceNumber, entry.eqPointCount);
    record->modelName = entry.modelName;
    record->deviceName = entry.deviceName;
    record->isOnline = online;
    return record;
}

void DevicePages::setCurrentProductPicture(const QString &path)
{
    // The shell picks the path by the USB record's model: it belongs to the entry that record describes.
    const int index = m_product_display_list.indexOfId(m_current_deviceid);
    const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
    if (index < 0 || !record)
        return;
    // Connection type and all three ids have to match, or the path would be stored for a product
    // the record does not describe and shown with it at later switches.
    ProductDisplayInfo &entry = m_product_display_list[index];
    if (entry.connectionType == QLatin1String("USB") && entry.vid == record->vendorId && entry.pid == record->productId
        && entry.interfaceNumber == record->interfaceNumber)
        entry.picturePath = path;
}

// A stored path wins over the picture of the model; with neither, the result is a null pixmap,
// which clears the picture.
QPixmap DevicePages::pictureOf(const ProductDisplayInfo &entry) const
{
    if (!entry.picturePath.isEmpty())
        return QPixmap(entry.picturePath);
    return entry.pictureModel.isEmpty() ? QPixmap() : m_shell.productPicture(entry.pictureModel);
}

void DevicePages::showProductPictures(const ProductDisplayInfo &entry)
{
    const QPixmap picture = pictureOf(entry);
    static const QStringList keepPicture = { QStringLiteral("HALVORIS-VEXA ZY"), QStringLiteral("HALVORIS-TALVEK ZY"),
                                             QStringLiteral("HALVORIS-KYRAL PRO ZY") };
    // The listed products leave the DAC page's picture as it is, while the home, earphone,
    // firmware and sound card pictures still change.
    if (m_dacPage && !keepPicture.contains(entry.productName))
        FittedPicture::show(m_dacPage->productPicture, picture);
    if (m_twsPage) {
        FittedPicture::show(m_twsPage->productPicture, picture);
        m_twsPage->productName->setText(entry.displayText.isEmpty() ? entry.productName : entry.displayText);
    }
    emit homeProductPictureChanged(picture);
    m_shell.firmware().showDeviceProduct(picture, entry.productName);
    m_shell.soundCard().setProductPicture(picture);
}

// Makes a list entry the current product. Choosing the one already current only renews the ear
// list request, the tray text and a pending side bar row. Otherwise the views are refreshed first,
// and then the path depends on the entry: not linked, it is linked; an earphone goes to
// showLinkedEarphone(); a linked USB product is published and announced by signal.
void DevicePages::switchDeviceDisplay(int index)
{
    if (index < 0 || index >= m_product_display_list.size())
        return;
    // Held until the function returns, by whichever exit, so menu choices and link changes
    // arriving meanwhile are deferred or undone instead of starting a switch within this one.
    const DevicePass pass(*this);
    // A copy, because the calls below may change the product list, and a reference into it could
    // then dangle.
    const ProductDisplayInfo entry = m_product_display_list.at(index);
    const QSharedPointer<UsbDeviceInfo> record = makeRecord(entry);
    m_shell.cloud().requestSupportedEarList(record->modelName, entry.vid, entry.productName);
    emit trayToolTipChanged(QStringLiteral("Halvoris(") + record->modelName + QLatin1Char(')'));

    if (m_current_deviceid == entry.deviceId) {
        applyPendingSideBarSelection(familySideBar(getCurrFamilySideBar()));
        return;
    }
    // A preset applied to the product shown until now is stored into it before another one becomes current.
    m_shell.soundEffect().storePendingFlashSave();
    // Set before forgetPreviousProduct(), which passes this id to the monitor as the active
    // device.
    m_current_deviceid = entry.deviceId;
    // Every menu names the product before the other areas hear of the switch, whichever menu made it.
    for (ProductSelector *each : m_selectors)
        each->setCurrentRowSilently(index);
    forgetPreviousProduct();
    showProductPictures(entry);
    for (ProductSelector *each : m_selectors) {
        each->showProduct(entry.productName);
        // Set silently, since a linkedChanged from here would be taken for the user working the
        // switch.
        each->setLinkSilently(entry.productLinkStatus);
        each->setLinkUsable(true);
    }
    qDebug() << "DevicePages::switchDeviceDisplay deviceid " << entry.deviceId << " switch use device "
             << entry.productName << " productLinkStatus " << entry.productLinkStatus;

    // An unlinked product is shown and then linked; handleDeviceLinkStatusChanged() carries on
    // from there. While m_arrivalListing is set it is merely shown.
    if (!entry.productLinkStatus) {
        if (!m_arrivalListing)
            handleDeviceLinkStatusChanged(true);
        return;
    }
    if (entry.connectionType == QLatin1String("BLUETOOTH")) {
        showLinkedEarphone(entry);
        return;
    }
    const int family = ProductList::familyOfVendor(entry.vid);
    if (entry.connectionType != QLatin1String("USB") || family == DeviceFamily::None)
        return;
    // Family and record are both in place before the signal goes out, because getters such as
    // getCurrFamilySideBar() and isWendmoor2ORDravom() answer from them.
    GLOB_CurrDeviceFamily = family;
    GLOB_CurrConnDeviceInfo = record;
    // A linked card may have changed while another product was current.
    if (family == DeviceFamily::SoundCard)
        m_shell.soundCard().readSoundCardAgain();
    emit signalDeviceConnSucc(record, 1);
}

// The opposite of a switch: shows every view without a product and disables the link switches. It
// does not itself touch the product list or the global family and record.
void DevicePages::resetDeviceSelectionUi()
{
    for (ProductSelector *each : m_selectors) {
        each->showNoProduct();
        each->setLinkUsable(false);
    }
    emit homeProductPictureChanged(QPixmap());
    m_shell.soundCard().setProductPicture(QPixmap());
    m_shell.firmware().showDeviceProduct(QPixmap(), QString());
    if (m_dacPage)
        FittedPicture::show(m_dacPage->productPicture, QPixmap());
    if (m_twsPage) {
        FittedPicture::show(m_twsPage->productPicture, QPixmap());
        m_twsPage->productName->clear();
    }
    emit trayToolTipChanged(QStringLiteral("Halvoris"));
    // Cleared first, so that forgetPreviousProduct() gives the monitor an empty id, meaning no
    // active device.
    m_current_deviceid.clear();
    forgetPreviousProduct();
}

void DevicePages::forgetPreviousProduct()
{
    // Only the current product is polled, has its versions shown and names its product curve; a product restarting
    // meanwhile is awaited by the monitor all the same.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->setActiveDevice(m_current_deviceid);
    // May block the GUI thread for up to STOP_WAIT_MS (1000 ms) if a poll is still under way.
    m_checker->stopDeviceChecker();
    m_shell.firmware().clearDeviceVersions();
    m_shell.cloud().forgetProductCurve();
}

void DevicePages::restoreSwitchesToCurrentProduct()
{
    // With no current product the index is -1 and every switch is shown as off.
    const int index = m_product_display_list.indexOfId(m_current_deviceid);
    const bool linked = index >= 0 && m_product_display_list.at(index).productLinkStatus;
    for (ProductSelector *each : m_selectors)
        each->setLinkSilently(linked);
}

// Handles a choice in any of the four menus. userData carries the device id and identifies the
// product; text is only its label, shown as it is when no listed product matches.
void DevicePages::onProductMenuItemClicked(int which, int index, const QString &text, const QVariant &userData)
{
    qDebug() << "选中项:" << index << text << userData;
    if (inDevicePass()) {
        // A choice made while a device pass waits is made once the pass is over, if its product is still listed;
        // meanwhile the menus show the current product again, and a later choice replaces this one.
        const int current = m_product_display_list.indexOfId(m_current_deviceid);
        for (ProductSelector *each : m_selectors)
            each->setCurrentRowSilently(current);
        // Read before the choice is overwritten: an id already waiting means that
        // makeDeferredChoice is queued. Choosing B and then C during one pass thus leaves a single
        // queued call, which picks C.
        const bool queued = !m_deferredChoice.deviceId.isEmpty();
        m_deferredChoice = { which, userData.toString() };
        if (!queued)
            runOrQueue([this] { makeDeferredChoice(); });
        return;
    }
    const int found = m_product_display_list.indexContainedIn(userData.toString());
    if (found >= 0) {
        const ProductDisplayInfo &entry = m_product_display_list.at(found);
        qDebug() << "匹配项:" << found << entry.productLinkStatus << entry.picturePath << userData;
        // Recorded before the switch, which may apply it at once through
        // applyPendingSideBarSelection(). A choice on the home menu asks for row 0; the other
        // menus carry over the row of the side bar in use before the switch, so the user stays on
        // the same kind of page.
        m_sidebar_select_pending = true;
        m_sidebar_select_first = which == SelectorHome;
        if (which == SelectorHome) {
            m_sidebar_select_index = 0;
        } else {
            SideBar *bar = familySideBar(getCurrFamilySideBar());
            m_sidebar_select_index = bar && bar->currentIndex() >= 0 ? bar->currentIndex() : 0;
        }
        switchDeviceDisplay(found);
        // The pass may end with another product shown (the chosen one left meanwhile, its row and text
        // with it): the menu names the product shown.
        const int shown = m_product_display_list.indexOfId(m_current_deviceid);
        if (shown >= 0)
            m_selectors[which]->showProduct(m_product_display_list.at(shown).productName);
        return;
    }
    m_selectors[which]->showProduct(text);
}

// Selects the row remembered by a menu choice. Without a bar the request stays pending for a later
// call; with an empty bar it is dropped.
void DevicePages::applyPendingSideBarSelection(SideBar *bar)
{
    if (!m_sidebar_select_pending || !bar)
        return;
    const int count = bar->itemCount();
    if (count > 0) {
        int row = m_sidebar_select_index;
        // A row the new bar lacks falls back to the first row after a home menu choice, else to
        // the second if there is one: row 4 in a bar of 3 becomes qMin(2, 1) = 1, and in a bar of
        // 1 it becomes 0.
        if (row < 0 || row >= count)
            row = m_sidebar_select_first ? 0 : qMin(count - 1, 1);
        bar->setCurrentIndex(row);
    }
    m_sidebar_select_index = -1;
    m_sidebar_select_pending = false;
}

// Opens the sound effect page of the current product by choosing a row in its side bar. The USB
// vendor part of the key decides: a key with "USB_3302_" selects row 2 of bar 1. A key without a
// listed prefix, such as an earphone's, changes nothing.
void DevicePages::showCurrentEffectPage()
{
    const QString key = getCurrDeviceName();
    static const struct
    {
        const char *prefix;
        int bar;
        int row;
    } rows[] = { { "USB_31B2_", 0, 2 }, { "USB_3302_", 1, 2 }, { "USB_2FC6_", 2, 2 }, { "USB_152A_", 3, 3 } };
    for (const auto &rule : rows) {
        if (key.contains(QLatin1String(rule.prefix))) {
            if (SideBar *bar = familySideBar(rule.bar))
                bar->setCurrentIndex(rule.row);
            return;
        }
    }
}

// ---- report queue ----

void DevicePages::runOrQueue(std::function<void()> report)
{
    // Outside a pass the report runs at once, before this returns; inside one it waits its turn in
    // the order of arrival until flushQueuedReports() runs it.
    if (inDevicePass()) {
        m_queuedReports.enqueue(std::move(report));
        return;
    }
    report();
}

void DevicePages::makeDeferredChoice()
{
    // Emptied before the choice is made, so a new choice during the switch that follows finds no
    // id waiting and queues its own call.
    const DeferredChoice choice = std::exchange(m_deferredChoice, {});
    const int found = m_product_display_list.indexOfId(choice.deviceId);
    // The product may have left during the pass, or have become current already; either way there
    // is nothing to switch.
    if (found < 0 || choice.deviceId == m_current_deviceid)
        return;
    onProductMenuItemClicked(choice.menu, found, m_product_display_list.at(found).productName, choice.deviceId);
}

void DevicePages::flushQueuedReports()
{
    // Both conditions are tested again for each report, since a report may begin a pass or add
    // further reports; the rest then stays queued.
    while (!inDevicePass() && !m_queuedReports.isEmpty()) {
        // Taken off the queue before it runs, so a flush started from within the report cannot run
        // it a second time.
        const std::function<void()> report = m_queuedReports.dequeue();
        report();
    }
}
