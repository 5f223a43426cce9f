/*
 * Runs the shell window with recorded notices, a scripted feature area and a counted quit, so a
 * test can set the answers beforehand and read afterwards what the shell asked for. ShellFixture
 * wires these parts into the window options, while DeviceState handles the device globals
 * separately.
 */
#include "ShellTestKit.h"

#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"

void RecordingNotices::toast(const QString &text, int durationMs, Toast::Status)
{
    toasts.append(text);
    durations.append(durationMs);
}

bool RecordingNotices::confirm(QWidget *, const QString &title, const QString &text)
{
    questions.append(title + QLatin1Char('|') + text);
    return answer;
}

bool RecordingNotices::ask(QWidget *, const QString &title, const QString &text, const QString &cancelText,
                           const QString &confirmText)
{
    // Button texts go last, cancel before confirm, so a test can check both with endsWith.
    questions.append(title + QLatin1Char('|') + text + QLatin1Char('|') + cancelText + QLatin1Char('|') + confirmText);
    return answer;
}

void RecordingNotices::alert(QWidget *, const QString &title, const QString &text)
{
    questions.append(title + QLatin1Char('|') + text);
}

void ScriptedArea::start()
{
    // Scripts may leave the callback unset; calling an empty std::function would throw.
    if (onStart)
        onStart();
}

void ScriptedArea::onUserItemClicked(QWidget *)
{
    ++userItemClicks;
    if (onUserItem)
        onUserItem();
}

ShellFixture::ShellFixture(const std::function<void(ScriptedArea &)> &script, int trayAvailable)
    : notices(std::make_shared<RecordingNotices>())
{
    MainWindow::Options options;
    options.notices = notices;
    options.trayAvailable = trayAvailable;
    // Quitting outside a running event loop would end every later nested loop of the test at once.
    options.quit = [this] { ++quits; };
    options.updateCheckDelayMs = -1;
    // The callbacks keep this, so the fixture must stay where it was built. The registry takes
    // ownership and area only borrows.
    options.areas = [this, script](AreaRegistry &registry, AppShell &, QWidget *) {
        area = registry.add(std::make_unique<ScriptedArea>());
        if (script)
            script(*area);
    };
    window = std::make_unique<MainWindow>(options);
}

DeviceState::DeviceState(int family, bool record, bool upgrading)
{
    GLOB_CurrDeviceFamily = family;
    GLOB_CurrConnDeviceInfo
        = record ? QSharedPointer<UsbDeviceInfo>::create(0x3302, 0xC222, 2, 8) : QSharedPointer<UsbDeviceInfo>();
    GLOB_is_dsp_ear_on_upgrade_state = upgrading;
}

DeviceState::~DeviceState()
{
    // Resets to fixed values, not to the earlier ones, so a nested object would clear the outer
    // one's state.
    GLOB_CurrDeviceFamily = -1;
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    GLOB_is_dsp_ear_on_upgrade_state = false;
}
