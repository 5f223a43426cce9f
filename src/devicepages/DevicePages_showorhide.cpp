// Adapting the window to the announced USB product: EQ and cloud match, preset list, read-backs,
// status checker and the family's side bar.
#include "DevicePages.h"
#include "DevicePass.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "CurrentDeviceRules.h"
#include "DacDevicePage.h"
#include "DeviceCheckerControl.h"
#include "DevicePresetList.h"
#include "DeviceReadBack.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "SideBar.h"
#include "SoundEffectPort.h"
#include "StyledListWidget.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>
#include <QLabel>
#include <memory>
#include <utility>

namespace {

// Takes the product id alone, so the vendor has to be settled first: slotUiShowOrHide asks inside
// its 0x3302 case.
bool isPolledDsp(quint16 productId)
{
    return productId == 0x4307 || productId == 0x4367 || productId == 0x4381;
}

// A match hides the ear model selector and the official EQ tab in slotUiShowOrHide: 0xC20C gives
// true, 0x129D false.
bool isEarDongle(quint16 productId)
{
    for (quint16 pid : { 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C }) {
        if (pid == productId)
            return true;
    }
    return false;
}

} // namespace

// The last step of each vendor's branch. The new family's bar is shown first, then the selection
// armed at the start of the pass is applied to it. Keys are 0 for vendor 0x31B2, 1 for 0x3302, 2
// for 0x2FC6 and 3 for 0x152A.
void DevicePages::placeFamilyBar(int key)
{
    m_shell.showFamilySideBar(key);
    // The exchange stands on the left of && so that the flag is used up even when no selection is
    // pending; it can steer one placement, not a later one.
    if (std::exchange(m_keepFirmwarePage, false) && m_sidebar_select_pending)
        m_sidebar_select_index = firmwareRowOfBar(key);
    applyPendingSideBarSelection(familySideBar(key));
}

void DevicePages::showHomeCards(bool eqThumbnail)
{
    m_shell.showHomeEqThumbnail(eqThumbnail);
    // The caption follows the family; the effect is named by the device's own pass, never the last device's.
    m_shell.updateCurrentEffectDisplay(QString(), QString());
}

void DevicePages::clickFirstSettingsRow()
{
    if (!m_dacPage)
        return;
    m_dacPage->settingsList->setCurrentRow(0);
    // Called directly as well, because a list already on row 0 reports no row change and the panel
    // would stay as it was.
    m_dacPage->showSubItemBlock(0);
}

// Must run before placeFamilyBar, which puts another bar on show and with it loses the user's old
// row. A selection that is already pending wins over the bar's present row.
void DevicePages::armSideBarSelectionFromShownBar()
{
    if (m_sidebar_select_pending)
        return;
    const int key = m_shell.shownFamilySideBar();
    SideBar *bar = key >= 0 ? familySideBar(key) : nullptr;
    if (!bar)
        return;
    m_sidebar_select_first = false;
    m_sidebar_select_index = bar->currentIndex();
    m_sidebar_select_pending = true;
}

// The menus are emptied before the queries; the other way round, curves already delivered could be
// wiped.
void DevicePages::askForProductCurves()
{
    m_shell.soundEffect().clearCurveMenus();
    m_shell.cloud().queryEarCurves();
    m_shell.cloud().loadMissingDeviceCurves();
}

// Prepares the EQ strings, lets the cloud match them and shows the result. False means the product
// was replaced or its object went away during the wait, and the caller must stop its pass.
bool DevicePages::matchDeviceEq(const QSharedPointer<UsbDeviceInfo> &info)
{
    SoundEffectPort &effects = m_shell.soundEffect();
    askForProductCurves();
    effects.setSourceCurveButtonEnabled(isWendmoor2ORDravom(info));
    const QString model = info->modelName;
    // Another model drops the previous model's match id, while the same model announced again
    // keeps it for the preset list below.
    if (model != GLOB_CurrDeviceName) {
        GLOB_CurrMatchEqID.clear();
        GLOB_CurrDeviceName = model;
    }
    effects.readDefultEqData();
    const QString iir = effects.currentIirStr();
    const QString eq = effects.currentEqStr();
    // For the DSP dongle family the preamp gain follows the EQ string after a space, with up to
    // six significant digits: a gain of -4.5 appends " -4.5".
    GLOB_EQData4Device = GLOB_CurrDeviceFamily == DeviceFamily::DspDongle
        ? eq + QLatin1Char(' ') + QString::number(effects.preampGain(), 'g', 6)
        : eq;
    DeviceInfo device;
    device.connectionType = DeviceInfo::ConnectionUsb;
    device.deviceName = info->deviceName;
    device.shortName = model;
    device.usbInfo = *info;
    // Set on the copy made above, so the shared record keeps its own point count.
    device.usbInfo.eqPointCount = getCurrEarDeviceEQPointCount();
    const int tab = m_shell.cloud().queryEQDataAndMatchDisplay(model, iir, eq, device);
    // The match waits in a nested loop: go on only with the same product and a live object.
    if (GLOB_CurrConnDeviceInfo.get() != info || !liveObjectOf(*info))
        return false;
    effects.setCurrentEqListTab(tab);
    effects.readDefultEqData4Device();
    if (m_presetList) {
        // Vendor, product and interface must all fit: product 0x0101 on interface 1 gets the
        // ordinary list.
        const bool steadfast = info->vendorId == 0x31B2 && info->productId == 0x0101
            && (info->interfaceNumber == 2 || info->interfaceNumber == 3);
        // A low-pass fifth band is a game preset's, which no device preset is.
        const bool peakingFifthBand = effects.eqBandType(4) == 0;
        // The last argument counts only for the ordinary list; the single Steadfast row is matched
        // by id alone.
        m_presetList->showForProduct(steadfast, tr("Steadfast特调预设"), GLOB_CurrMatchEqID, peakingFifthBand);
    }
    return true;
}

// Looks the device id up in its vendor's map. A missing entry and an entry whose object is gone
// both read as null, and a vendor without a map counts as not live.
bool DevicePages::liveObjectOf(const UsbDeviceInfo &info) const
{
    switch (info.vendorId) {
    case 0x31B2:
        return !GLOB_map_gerva_hid.value(info.deviceId).isNull();
    case 0x3302:
        return !GLOB_map_zove_hid.value(info.deviceId).isNull();
    case 0x2FC6:
        return !GLOB_map_ruz_libusb.value(info.deviceId).isNull();
    case 0x152A:
        return !GLOB_map_soundcard_libusb.value(info.deviceId).isNull();
    default:
        return false;
    }
}

// Runs one pass for an announced product: home cards, EQ match where the vendor has one, then the
// vendor's own branch. A return inside the switch comes before placeFamilyBar, so the armed side
// bar selection stays pending.
void DevicePages::slotUiShowOrHide(QSharedPointer<UsbDeviceInfo> info, int devStatus)
{
    qDebug() << "slotUiShowOrHide(" << (info ? info->deviceId : QString()) << ")" << devStatus;
    if (!info)
        return;
    if (devStatus != 1) {
        qDebug() << "slotUiShowOrHide: device status" << devStatus << "shows nothing";
        return;
    }
    // Made before the EQ match, whose nested loop lets monitor reports arrive; its destructor
    // covers the early returns too.
    const DevicePass pass(*this);
    armSideBarSelectionFromShownBar();
    m_shell.cloud().resetEqListSelection();
    const quint16 vendor = info->vendorId;
    const bool hasEq = vendor == 0x31B2 || vendor == 0x3302;
    showHomeCards(vendor != 0x2FC6 && vendor != 0x152A);
    m_shell.switchStylesheet(info->modelName, devStatus);
    if (const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get())
        m_shell.firmware().checkDeviceFirmwareVersion(CurrentDeviceRules::firmwareModelName(current->modelName));
    if (hasEq && !matchDeviceEq(info))
        return;

    SoundEffectPort &effects = m_shell.soundEffect();
    // The read-backs fill the device page; without it the pass still places the bar and the checker.
    const std::unique_ptr<DeviceReadBack> readBack = m_dacPage ? std::make_unique<DeviceReadBack>(*m_dacPage) : nullptr;
    switch (vendor) {
    case 0x3302: {
        if (isPolledDsp(info->productId)) {
            m_checker->serve(info->deviceId);
            GLOB_is_dacamp_on_operate_state = false;
            clickFirstSettingsRow();
            Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(info->deviceId);
            if (!dongle)
                return;
            if (readBack)
                readBack->readDspSettings(*dongle);
        }
        m_shell.cloud().initOrQueryOfficialDefaultEQData(info->modelName);
        effects.showBandRows(getCurrEarDeviceEQPointCount());
        const bool ownModel = isEarDongle(info->productId);
        effects.setEarModelSelectorVisible(!ownModel);
        effects.setOfficialEqTabVisible(!ownModel);
        if (info->productId != 0x129D) {
            // Looked up here again because the block above runs for the polled products only.
            // Product 0x129D skips the microphone gain and goes on to its bar without needing the
            // object.
            Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(info->deviceId);
            if (!dongle)
                return;
            if (readBack)
                readBack->readDspMicGain(*dongle);
        }
        effects.setGameEqTabVisible(false);
        placeFamilyBar(1);
        break;
    }
    case 0x31B2: {
        effects.setGameEqTabVisible(true);
        // Either test is enough: product 0x1112 under whatever name, or a model name with "gerva"
        // in upper or lower case.
        const bool preamp
            = info->productId == 0x1112 || info->modelName.contains(QLatin1String("GERVA"), Qt::CaseInsensitive);
        effects.setPeqScaleRange(-12, 12);
        effects.showRegisterPreampGain(preamp);
        if (m_dacPage)
            m_dacPage->productPicture->show();
        GervaHid *dongle = GLOB_map_gerva_hid.value(info->deviceId);
        if (!dongle)
            return;
        // Product and interface count as a pair: 0x0111 on interface 3 is not a selector product.
        const bool selectorProduct = (info->productId == 0x0111 && info->interfaceNumber == 2)
            || (info->productId == 0x0119 && info->interfaceNumber == 3);
        if (readBack)
            readBack->readRegisterDongle(*dongle, false);
        m_shell.cloud().initOrQueryOfficialDefaultEQData(info->modelName);
        effects.showBandRows(5);
        // The selector products are read a second time, with the flag set, after the five band
        // rows are on show.
        if (selectorProduct && readBack)
            readBack->readRegisterDongle(*dongle, true);
        effects.setEarModelSelectorVisible(selectorProduct);
        effects.setOfficialEqTabVisible(selectorProduct);
        placeFamilyBar(0);
        break;
    }
    case 0x2FC6: {
        effects.showRegisterPreampGain(false);
        effects.setGameEqTabVisible(false);
        GLOB_is_dacamp_on_operate_state = false;
        // Row 0's handler shows the sub-item panel; a DAC/amplifier keeps it hidden.
        clickFirstSettingsRow();
        if (m_dacPage)
            m_dacPage->columns[DacDevicePage::SubItemColumn]->hide();
        DACAMPDevice *dac = GLOB_map_ruz_libusb.value(info->deviceId);
        if (!dac)
            return;
        // Served only once the object is known to exist, so a device that has gone does not get
        // the checker.
        m_checker->serve(info->deviceId);
        if (m_dacPage) {
            int filterRow = -1;
            // readBack is made whenever m_dacPage is set, so it needs no test of its own here. A
            // filterRow still at -1 afterwards leaves the home card and its filter row alone.
            readBack->readDacAmp(*dac, info->productId, filterRow);
            if (filterRow >= 0) {
                m_shell.updateCurrentEffectDisplay(m_dacPage->settingValues[1]->text(), QString());
                emit homeFilterRowChanged(filterRow);
            }
        }
        placeFamilyBar(2);
        break;
    }
    case 0x152A:
        // No settings are read here, since startSoundCard has already filled the console; this
        // only points the checker at the card again.
        serveSoundCardChecker();
        placeFamilyBar(3);
        break;
    default:
        return;
    }
    if (m_dacPage)
        m_dacPage->update();
}
