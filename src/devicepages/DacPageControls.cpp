/*
 * Turns clicks and slider moves on the DAC page into device commands. Construction wires the
 * page's widgets to the handlers. A handler typically stops when no device family is connected,
 * looks up the live device object by the current device name, sends one command and then updates
 * labels or shows a toast. DAC/amplifiers, DSP dongles and register dongles sit in separate maps,
 * and DacPageRules supplies the codes that differ between them. The global operate flag is raised
 * while the user works a volume or balance control, so that status polling leaves the volume bars
 * alone.
 */
#include "DacPageControls.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "CoverPictureLabel.h"
#include "DacDevicePage.h"
#include "DacPageRules.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "Monitor/DeviceMonitorThread.h"
#include "SideBar.h"
#include "SlidableProgressBar.h"
#include "SoundEffectPort.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Rows are picked by the numeric value of Setting, so a new setting needs its row at the same
// position as in the enum.
struct SettingRow
{
    const char *logName;
    // Both toasts are null for the light row, because its text depends on whether the light goes
    // on or off; onSettingClicked builds those itself. The other texts are only marked here and
    // translated when the click is handled.
    const char *success;
    const char *failure;
};

// Log name and toasts of the radio settings, by DacPageControls::Setting.
const SettingRow GLOB_SettingRows[] = {
    { "m_buttongroup_dacamp_gain", QT_TRANSLATE_NOOP("DacPageControls", "设置增益模式成功"),
      QT_TRANSLATE_NOOP("DacPageControls", "设置增益模式失败") },
    { "m_buttongroup_dacamp_filter", QT_TRANSLATE_NOOP("DacPageControls", "设置滤波器类型成功"),
      QT_TRANSLATE_NOOP("DacPageControls", "设置滤波器类型失败") },
    { "m_buttongroup_dacamp_dac_om", QT_TRANSLATE_NOOP("DacPageControls", "设置DAC输出模式成功"),
      QT_TRANSLATE_NOOP("DacPageControls", "设置DAC输出模式失败") },
    { "m_buttongroup_dacamp_light", nullptr, nullptr },
    { "m_buttongroup_dacamp_eqfilter_type", QT_TRANSLATE_NOOP("DacPageControls", "设置滤波器类型成功"),
      QT_TRANSLATE_NOOP("DacPageControls", "设置滤波器类型失败") },
};

// Sends one radio setting to a DAC/amplifier or a DSP dongle (both take the same commands); 0 on success.
template<typename Device> int sendSetting(Device *device, DacPageControls::Setting setting, int family, int id)
{
    // The filter and the official preset share one command. Only a DAC/amplifier reaches it with
    // OfficialPreset, since onSettingClicked applies a dongle's preset through the sound effect
    // port before getting here.
    switch (setting) {
    case DacPageControls::Gain:
        return device->setGainLevel(quint8(id));
    case DacPageControls::Filter:
    case DacPageControls::OfficialPreset:
        return device->setFilterType(quint8(DacPageRules::filterValue(family, id)));
    case DacPageControls::OutputMode:
        return device->setDacOutputMode(quint8(id));
    case DacPageControls::Light:
        return device->setLedStatus(quint8(DacPageRules::lightValue(family, id)));
    }
    // Reached only by a value outside the enum; callers read anything but 0 as a failure.
    return -1;
}

// Limits the DRE command and its tips to these three DSP dongle products; both callers check the
// vendor id first.
bool isPolledDsp(quint16 productId)
{
    return productId == 0x4307 || productId == 0x4367 || productId == 0x4381;
}

} // namespace

// The page, shell and pages are kept as references and must outlive this object. The page must
// already have built its widgets, because they are connected right here.
DacPageControls::DacPageControls(DacDevicePage &page, AppShell &shell, DevicePages &pages, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_shell(shell)
    , m_pages(pages)
{
    connectPage();
}

void DacPageControls::connectPage()
{
    // Pairs each radio group with its setting, so that one handler can serve all five groups.
    const std::pair<QButtonGroup *, Setting> groups[] = { { m_page.gainGroup, Gain },
                                                          { m_page.filterGroup, Filter },
                                                          { m_page.outputModeGroup, OutputMode },
                                                          { m_page.lightGroup, Light },
                                                          { m_page.eqFilterTypeGroup, OfficialPreset } };
    for (const auto &group : groups) {
        const Setting setting = group.second;
        connect(group.first, &QButtonGroup::idClicked, this,
                [this, setting](int id) { onSettingClicked(setting, id); });
    }
    for (int i = 0; i < 2; ++i) {
        SlidableProgressBar *bar = m_page.volumeBars[i];
        // While the user moves a bar the flag holds back the status display, which would otherwise
        // pull the bar to the last polled volume. onVolumeReleased clears it after sending.
        connect(bar, &SlidableProgressBar::valueChangedByUser, [] { GLOB_is_dacamp_on_operate_state = true; });
        connect(bar, &SlidableProgressBar::valueChangedOnRelease, this, [this, i](int v) { onVolumeReleased(i, v); });
        QSlider *slider = m_page.balanceSliders[i];
        connect(slider, &QSlider::valueChanged, this, [this, i](int v) { onBalanceChanged(i, v, "valueChanged"); });
        // Letting go sends the slider's position again, whether or not a valueChanged came with
        // it.
        connect(slider, &QSlider::sliderReleased, this,
                [this, i, slider] { onBalanceChanged(i, slider->value(), "sliderReleased"); });
        // The arrows move the slider instead of calling the device, so a step takes the same path
        // as a drag. QSlider clamps to its range: at the limit the value stays the same,
        // valueChanged is not emitted and nothing is sent.
        auto step = [slider](int delta) { return [slider, delta] { slider->setValue(slider->value() + delta); }; };
        connect(m_page.leftArrows[i], &ClickableLabel::clicked, this, step(-1));
        connect(m_page.leftArrows[i], &ClickableLabel::longPressTriggered, this, step(-1));
        connect(m_page.rightArrows[i], &ClickableLabel::clicked, this, step(1));
        connect(m_page.rightArrows[i], &ClickableLabel::longPressTriggered, this, step(1));
    }
    connect(m_page.micGainSlider, &QSlider::valueChanged, this, [this](int v) { onMicGainChanged(true, v); });
    connect(m_page.adcSlider, &QSlider::valueChanged, this, [this](int v) { onMicGainChanged(false, v); });
    connect(m_page.dreSwitch, &SwitchButtonWidget::linkedChanged, this, &DacPageControls::onDreSwitched);
    connect(m_page.dreTips, &ClickableLabel::clicked, this, &DacPageControls::onDreTipsClicked);
    connect(m_page.saveButton, &QPushButton::clicked, this, &DacPageControls::onSaveAndApply);
    // The row number selects the block directly, so the settings list and the sub-item blocks must
    // keep the same order.
    connect(m_page.settingsList, &QListWidget::itemClicked, this,
            [this] { m_page.showSubItemBlock(m_page.settingsList->currentRow()); });
    connect(m_page.effectPicture, &ClickableLabel::clicked, this, &DacPageControls::onEffectNavigation);
}

// Returns true, having already told the user, when no family is connected. Handlers call it first
// and simply return on true.
bool DacPageControls::noDevice()
{
    if (GLOB_CurrDeviceFamily != DeviceFamily::None)
        return false;
    m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
    return true;
}

void DacPageControls::toast(const QString &text, bool success)
{
    m_shell.toast(text, 1500, success ? Toast::Success : Toast::Error);
}

// The radio has already moved when this runs. The value label follows only after the device has
// accepted the command, so after a failure it still shows the previous setting.
void DacPageControls::onSettingClicked(Setting setting, int id)
{
    const SettingRow &row = GLOB_SettingRows[setting];
    qDebug() << row.logName << "Clicked index : " << id;
    if (noDevice())
        return;
    const QString key = m_pages.getCurrDeviceName();
    // Same order as the Setting enum, which is used as the index.
    QButtonGroup *groups[]
        = { m_page.gainGroup, m_page.filterGroup, m_page.outputModeGroup, m_page.lightGroup, m_page.eqFilterTypeGroup };
    QAbstractButton *radio = groups[setting]->button(id);
    const QString text = radio ? radio->text() : QString();
    // Slot 4 of the value labels belongs to the microphone, which has no radio group. Light (3)
    // therefore uses slot 3, while OfficialPreset (4) has to skip to slot 5.
    QLabel *value = m_page.settingValues[setting == OfficialPreset ? 5 : int(setting)];
    // Radio id 0 switches the light on and id 1 switches it off.
    const QString success = setting == Light ? (id == 0 ? tr("开启灯光成功") : tr("关闭灯光成功")) : tr(row.success);
    const QString failure = setting == Light ? (id == 0 ? tr("开启灯光失败") : tr("关闭灯光失败")) : tr(row.failure);

    if (DACAMPDevice *dac = GLOB_map_ruz_libusb.value(key)) {
        if (sendSetting(dac, setting, DeviceFamily::DacAmp, id) != 0) {
            toast(failure, false);
            return;
        }
        value->setText(text);
        // On a DAC/amplifier the chosen filter also counts as the current effect, so the effect
        // display takes its name. Only the Filter setting moves the home page's filter row.
        if (setting == Filter || setting == OfficialPreset) {
            m_shell.updateCurrentEffectDisplay(text, QString());
            if (setting == Filter)
                emit homeFilterRowChanged(id);
        }
        toast(success, true);
        return;
    }
    if (Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(key)) {
        if (setting == OfficialPreset) {
            // Applied through the sound effect port rather than sendSetting. On success only the
            // label, effect name and toast remain to be done here.
            const int applied = m_shell.soundEffect().onSoundEffectItemSelected(1000, id);
            if (applied != 0) {
                // The device did not take it: the quick presets show the one the device has, if any.
                DevicePresetList::uncheckAll(groups[setting]);
                m_pages.checkQuickPresetByEqId(GLOB_CurrMatchEqID);
            }
            // The apply has told its failure.
            if (applied != 0)
                return;
            value->setText(text);
            const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
            // Only the device kinds accepted by this check put their model name in front of the
            // effect name; for others the prefix stays empty.
            const QString prefix = DevicePages::isWendmoor2ORDravom(current) ? current->modelName : QString();
            m_shell.updateCurrentEffectDisplay(prefix + tr("官方配置 - ") + text, QString());
            toast(tr("设置官方预设成功"), true);
            return;
        }
        if (sendSetting(dongle, setting, DeviceFamily::DspDongle, id) != 0) {
            toast(failure, false);
            return;
        }
        value->setText(text);
        toast(success, true);
    }
}

// A DAC/amplifier takes a volume byte looked up from the bar's step, while a DSP dongle takes the
// step itself. DacStatusDisplay::onStatusChecked makes the reverse conversion, so the two must
// change together.
void DacPageControls::onVolumeReleased(int bar, int value)
{
    if (noDevice())
        return;
    const QString key = m_pages.getCurrDeviceName();
    const int byte = m_volumes.volumeByteForStep(0, value);
    int result = 0;
    if (DACAMPDevice *dac = GLOB_map_ruz_libusb.value(key))
        result = dac->setVolumeValue(quint8(byte));
    else if (Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(key))
        result = dongle->setVolumeValue(quint8(value));
    qDebug().noquote() << (bar == 0 ? "m_progressbar_dacamp_sound_value" : "m_progressbar_dacamp_sound_value_at")
                       << "valueChangedOnRelease setVolumeValue value" << value << " dVolumeValue " << byte << " ret "
                       << result;
    // The command has been sent, so polled volumes may move the bars again.
    GLOB_is_dacamp_on_operate_state = false;
}

// Serves both balance sliders; the index and signal name are used only for the log. Slider moves,
// arrow steps and releases all end here.
void DacPageControls::onBalanceChanged(int slider, int value, const char *signalName)
{
    if (noDevice())
        return;
    GLOB_is_dacamp_on_operate_state = true;
    const DacPageRules::Balance balance = DacPageRules::balance(value);
    // Both variants of the page show the same text, whichever slider was moved.
    for (QLabel *label : m_page.balanceLabels)
        label->setText(balance.text);
    const QString key = m_pages.getCurrDeviceName();
    int result = 0;
    // Each device type gets its own units from the same Balance: half-dB counts for the
    // DAC/amplifier, whole negative dB for the dongle. The cast keeps the bit pattern of a
    // negative value, so -2 is passed as 254.
    if (DACAMPDevice *dac = GLOB_map_ruz_libusb.value(key))
        result = dac->setChannelBalance(quint8(balance.dacLeft), quint8(balance.dacRight));
    else if (Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(key))
        result = dongle->setChannelBalance(quint8(balance.dspLeft), quint8(balance.dspRight));
    qDebug().noquote() << (slider == 0 ? "m_slider_dacamp_sound_balance" : "m_slider_dacamp_sound_balance_at")
                       << signalName << "setChannelBalance balance_l " << balance.dacLeft << " balance_r "
                       << balance.dacRight << " ret " << result;
    GLOB_is_dacamp_on_operate_state = false;
}

// Shared by the microphone and ADC sliders, which set the same gain on the device; the flag only
// decides which labels show the value.
void DacPageControls::onMicGainChanged(bool micGainSlider, int value)
{
    if (noDevice())
        return;
    if (!GLOB_CurrConnDeviceInfo.isNull()) {
        const QString key = m_pages.getCurrDeviceName();
        if (GLOB_CurrDeviceFamily == DeviceFamily::RegisterDongle) {
            // A signed byte holds both dongle ranges from DacPageRules, -60 to 12 and -15 to 15.
            if (GervaHid *dongle = GLOB_map_gerva_hid.value(key))
                dongle->setMicGain(qint8(value));
        } else if (GLOB_CurrDeviceFamily == DeviceFamily::DspDongle) {
            if (Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(key))
                dongle->setMicGain(qint8(value));
        }
    }
    const QString text = QString::number(value) + QStringLiteral("dB");
    if (micGainSlider) {
        m_page.micGainValue->setText(text);
        m_page.settingValues[4]->setText(text);
    } else {
        m_page.adcValue->setText(text);
    }
}

bool DacPageControls::checkFirmware(quint8 &version, int attempts)
{
    bool read = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Looked up afresh on each attempt, so a device that appears or goes away between reads is
        // noticed. Without one the attempt counts as failed.
        DACAMPDevice *dac = GLOB_map_ruz_libusb.value(m_pages.getCurrDeviceName());
        if (dac)
            dac->devicePause(50);
        read = dac && dac->getFirmwareVer(version) == 0;
        if (version != 0)
            break;
    }
    // The version display is touched only after a successful read, so a failure leaves the version
    // shown before.
    if (read)
        m_shell.firmware().showDeviceVersion(QString::number(version));
    return read;
}

// Leaves the page only if the user confirms. The navigation comes first, then the entry in that
// page's side bar is selected, if the bar exists.
void DacPageControls::showDreUpgradePrompt()
{
    if (!m_shell.confirm(tr("提示"),
                         DacDevicePage::dreUpgradeNote() + QStringLiteral("\r\n") + DacDevicePage::dreDescription()))
        return;
    m_shell.navigateTo(7);
    if (SideBar *bar = m_shell.familySideBar(2))
        bar->setCurrentIndex(3);
}

// The vendor id selects the path. DAC/amplifiers have their firmware checked before the command,
// while the listed DSP dongles get the command at once and a toast with the outcome.
void DacPageControls::onDreSwitched(bool on)
{
    if (noDevice())
        return;
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    if (!current)
        return;
    if (current->vendorId == 0x2FC6) {
        quint8 version = 255;
        const int minimum = DacPageRules::dreMinimumFirmware(current->productId);
        // Only a version known to be too old blocks the switch. Product 0xF070 needs 9, so 8 is
        // turned away and 9 goes on; a minimum of 0 skips the comparison.
        if (checkFirmware(version, 5) && minimum > 0 && version < minimum) {
            // Too old for DRE optimisation: the switch goes back off without a second call.
            {
                // Setting the switch back would otherwise emit linkedChanged and enter this
                // handler again. The inner braces lift the block before the prompt opens.
                const QSignalBlocker blocker(m_page.dreSwitch);
                m_page.dreSwitch->switchButton()->setChecked(false);
                m_page.dreSwitch->updateStatusLabel();
            }
            showDreUpgradePrompt();
            return;
        }
        DACAMPDevice *dac = GLOB_map_ruz_libusb.value(m_pages.getCurrDeviceName());
        // The device's value is inverted: on sends 0 and off sends 1.
        const bool written = dac && dac->setDREMode(on ? 0 : 1) == 0;
        qDebug() << (written ? "setDREMode succ " : "setDREMode fail ");
        return;
    }
    if (current->vendorId == 0x3302 && isPolledDsp(current->productId)) {
        Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(m_pages.getCurrDeviceName());
        const bool written = dongle && dongle->setDREMode(on ? 0 : 1) == 0;
        toast(written ? tr("设置DRE成功") : tr("设置DRE失败"), written);
    }
}

void DacPageControls::onDreTipsClicked()
{
    if (noDevice())
        return;
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    if (!current)
        return;
    if (current->vendorId == 0x2FC6) {
        // Starting from 0 lets checkFirmware repeat its reads, since it stops at the first version
        // that is not 0.
        quint8 version = 0;
        const bool read = checkFirmware(version, 5);
        qDebug() << "getFirmwareVer ret " << read << " ver " << version;
        const int minimum = DacPageRules::dreMinimumFirmware(current->productId);
        // Without a version or a minimum for this product there is nothing to compare, so no
        // dialog opens.
        if (!read || minimum == 0)
            return;
        if (version >= minimum)
            m_shell.alert(tr("提示"), DacDevicePage::dreDescription());
        else
            showDreUpgradePrompt();
        return;
    }
    if (current->vendorId == 0x3302 && isPolledDsp(current->productId))
        m_shell.alert(tr("提示"), DacDevicePage::dreDescription());
}

// Applies the checked preset, then has the dongle write it to flash. Every check that can refuse
// comes before the marks are cleared and the restart is announced, so a refused save changes
// neither.
void DacPageControls::onSaveAndApply()
{
    if (noDevice())
        return;
    DevicePresetList &presets = m_pages.devicePresetList();
    const int id = presets.checkedId();
    // A negative id means that no preset is checked; the upper bound keeps the id within the list.
    if (id < 0 || id >= presets.count()) {
        m_shell.toast(tr("当前未选择任何官方音效项，请先点击选择再进行保存"), 2000, Toast::Info);
        return;
    }
    const bool register_ = GLOB_CurrDeviceFamily == DeviceFamily::RegisterDongle;
    if (!register_ && GLOB_CurrDeviceFamily != DeviceFamily::DspDongle) {
        // Only the dongles store a preset from here; nothing was saved, so no success is reported.
        m_shell.toast(tr("当前设备不支持音效调节"), 2000, Toast::Error);
        return;
    }
    const QString key = m_pages.getCurrDeviceName();
    // At most one of the two pointers is set, and the code below uses that to choose the dongle
    // type.
    GervaHid *cable = register_ ? GLOB_map_gerva_hid.value(key).data() : nullptr;
    Wendmoor2Hid *dongle = register_ ? nullptr : GLOB_map_zove_hid.value(key).data();
    if (!cable && !dongle) {
        // Nothing can be stored without a live device object.
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return;
    }
    // A preset the device did not take is not stored; the apply has told why.
    if (m_shell.soundEffect().onSoundEffectItemSelected(1000, id) != 0)
        return;
    m_pages.cancelAllCheckedStatus();
    int code = 0;
    // Either dongle restarts once its store is done.
    qDebug() << "notifyDeviceWillReboot deviceid " << m_pages.currentDeviceId();
    // Must come before the store: the dongle restarts afterwards, and the monitor has to know that
    // the coming disconnect is expected.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->markDeviceRebooting(m_pages.currentDeviceId(), 500);
    if (cable) {
        code = cable->saveRegData2Flash();
        qDebug() << "GERVA DSP saveRegData2Flash " << code;
    } else {
        code = dongle->saveRegData2Flash();
        qDebug() << "WEND MOOR II DSP saveRegData2Flash " << code;
        // The marks were cleared above; a successful store on a DSP dongle checks the saved preset
        // again.
        if (code == 0)
            m_pages.resetCheckedStatus(id);
    }
    const QString text = code != 0 ? QStringLiteral("音效保存至设备失败 %1").arg(code) : tr("音效保存至设备成功");
    m_shell.toast(text, 2000, code != 0 ? Toast::Error : Toast::Success);
}

void DacPageControls::onEffectNavigation()
{
    m_pages.showCurrentEffectPage();
}
