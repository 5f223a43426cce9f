// The sound-effect area's virtual-surround share: the page, its reflection of the device EQ, and the content
// steps when one of the area's pages is shown.
#include "SoundEffectPages.h"

#include "AppShell.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "LibraryTabRule.h"
#include "Monitor/UsbDeviceInfo.h"
#include "TacticalAwarenessPage.h"
#include "VirtualSurroundPage.h"
#include "VirtualSurroundRules.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

// pageShown switches on these codes; a code outside the four falls through to its empty default
// and changes nothing.
constexpr int kSoundEffectCode = 2;
constexpr int kGameCode = 3;
constexpr int kTacticalCode = 4;
constexpr int kSurroundCode = 5;

} // namespace

void SoundEffectPages::createSurround()
{
    // The hooks capture this, and the page is parented to this, so they share one lifetime.
    // createSurround must run before applyThemeIcons or readDefultEqData4Device, which use
    // m_surround directly.
    VirtualSurroundPage::Hooks hooks;
    hooks.write = [this](int index, const VscpEqPreset &preset) { return setVirtualSurroundEQ(index, preset); };
    hooks.showCaption = [this](const QString &caption) { showCurrentEffect(caption, QString()); };
    m_surround = new VirtualSurroundPage(m_shell, m_list_vscp_presets, m_vscp_restore_eq, std::move(hooks), this);
}

void SoundEffectPages::readDefultEqData4Device()
{
    // The snapshot is stored first and its eqStr is then reflected, so the kept restore state and
    // the shown state come from the same reading of m_eq and GLOB_EQData4Device.
    m_vscp_restore_eq = VirtualSurroundRules::snapshot(m_eq, GLOB_EQData4Device);
    // The area's own clock: the shell's timing mark serves its own logs.
    QElapsedTimer matchTimer;
    matchTimer.start();
    m_surround->reflectDeviceEq(m_vscp_restore_eq.eqStr);
    qDebug().noquote() << "\n------------------------------------------";
    qDebug() << "readDefultEqData4Device use time matchDataMs (ms):" << matchTimer.elapsed();
}

void SoundEffectPages::applyThemeIcons(int theme)
{
    m_surround->applyTheme(theme);
    applyGameThemeIcons(theme);
}

void SoundEffectPages::pageShown(int code)
{
    // In the first two cases followCurrentProduct runs before the page state is used:
    // m_i_curr_game_platform is read for the signal only after that call returns.
    switch (code) {
    case kSoundEffectCode:
        followCurrentProduct();
        showSoundEffectPage();
        break;
    case kGameCode:
        followCurrentProduct();
        emit gamePlatformRequested(m_i_curr_game_platform);
        break;
    case kTacticalCode:
        m_tactical->openPage();
        break;
    case kSurroundCode:
        showVirtualSurroundPage();
        break;
    default:
        break;
    }
}

void SoundEffectPages::showSoundEffectPage()
{
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return;
    }
    if (family == DeviceFamily::DacAmp) {
        m_shell.toast(tr("当前设备不支持音效调节"), 2000, Toast::Info);
        return;
    }
    LibraryTabRule::Device device;
    device.family = family;
    // The local shared pointer keeps the record alive while its fields are copied. Without a
    // record the rule is given the family alone.
    if (const QSharedPointer<UsbDeviceInfo> info = GLOB_CurrConnDeviceInfo) {
        device.hasRecord = true;
        device.vendorId = info->vendorId;
        device.productId = info->productId;
        device.interfaceNumber = info->interfaceNumber;
    }
    emit libraryTabRequested(LibraryTabRule::tabToOpen(m_i_curr_group_index, device));
}

void SoundEffectPages::showVirtualSurroundPage()
{
    // During a firmware upgrade the device may be away; the page still shows the last EQ.
    const bool upgrading = GLOB_is_dsp_ear_on_upgrade_state || GLOB_is_wendmoor2_on_upgrade_state;
    if (!upgrading && GLOB_CurrDeviceFamily == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return;
    }
    // Both family checks are skipped while either upgrade flag is set. With family None and a flag
    // set, control reaches the EQ read below; with family None and both flags clear, it ends at
    // the first toast.
    if (!upgrading && GLOB_CurrDeviceFamily == DeviceFamily::DacAmp) {
        m_shell.toast(tr("当前设备不支持虚拟声道功能"), 3000, Toast::Info);
        return;
    }
    readDefultEqData4Device();
}
