#pragma once

#include "MainWindow.h"
#include "ScriptedPortSource.h"
#include "ShellNotices.h"
#include "SimDeviceNodes.h"
#include "SimRegistryAccess.h"
#include "SimTavi.h"
#include "TestHelpers.h"

#include <QDateTime>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class CloudPages;
class FakeCloud;
class FakeCloudService;
class DevicePages;
class SimDacAmp;
class SimHidDevice;
class SimDspDongle;
class SimSoundCardModel;
class SoundCardConsole;
class SoundEffectPages;
class TwsDevicePage;

namespace Quarnel {
struct Config;
}

// The whole window with the program's own areas, as the flows across areas need it.
namespace EndToEnd {

// Records the window's toasts, questions and alerts and answers every question with confirmAnswer (yes unless a
// test says otherwise), after whileAsking when one is set: what happens while a modal prompt is open. With
// realQuestions the program's own question dialog asks instead, for the test to click.
class RecordingNotices : public ShellNotices
{
public:
    void toast(const QString &text, int, Toast::Status) override
    {
        toasts << text;
        if (whenToasted)
            whenToasted(text);
    }
    bool confirm(QWidget *parent, const QString &title, const QString &text) override
    {
        questions << text;
        if (realQuestions)
            return ShellNotices::confirm(parent, title, text);
        if (whileAsking)
            whileAsking();
        return confirmAnswer;
    }
    void alert(QWidget *, const QString &, const QString &text) override { alerts << text; }
    bool ask(QWidget *, const QString &, const QString &, const QString &, const QString &) override { return true; }

    QStringList toasts;
    QStringList questions;
    QStringList alerts;
    std::function<void()> whileAsking;
    std::function<void(const QString &text)> whenToasted;
    bool confirmAnswer = true;
    bool realQuestions = false;
};

// What a test listens to on a window: the context of its handlers, and the hooks of the window's notices. The window's
// owner lets go of them before the window goes, as its destructor still processes events (a run's end, a toast):
// a handler never runs on a window being torn down, nor on a test's state already gone.
class WindowListeners
{
public:
    explicit WindowListeners(std::shared_ptr<RecordingNotices> notices);

    QObject &context() const { return *m_context; }
    // Disconnects every handler of the context and clears the notices' hooks; a fresh context serves the next window.
    void letGo();

private:
    std::shared_ptr<RecordingNotices> m_notices;
    std::unique_ptr<QObject> m_context;
};

// Counts the log messages that contain one of the texts (UTF-8) while it lives, passing every message on.
class LogLineCount
{
public:
    explicit LogLineCount(const char *text)
        : LogLineCount({ text })
    {
    }
    explicit LogLineCount(std::initializer_list<const char *> texts)
    {
        s_texts.clear();
        for (const char *text : texts)
            s_texts << QString::fromUtf8(text);
        s_count = 0;
        s_previous = qInstallMessageHandler(&LogLineCount::handle);
    }
    ~LogLineCount() { qInstallMessageHandler(s_previous); }
    LogLineCount(const LogLineCount &) = delete;
    LogLineCount &operator=(const LogLineCount &) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        for (const QString &text : qAsConst(s_texts)) {
            if (message.contains(text)) {
                ++s_count;
                break;
            }
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QStringList s_texts;
    static inline std::atomic<int> s_count { 0 };
    static inline QtMessageHandler s_previous = nullptr;
};

// A fresh working folder and database for one test; the buses are empty, nobody is logged in and the
// cloud addresses of the process come back afterwards.
class CleanState
{
public:
    CleanState();
    ~CleanState();
    CleanState(const CleanState &) = delete;
    CleanState &operator=(const CleanState &) = delete;

private:
    TestHelpers::ScopedWorkDir m_dir;
    QString m_apiBase;
    QString m_fileBase;
};

// The window's first cloud line and the cards' storage point at a fake cloud for the life of the object.
class CloudLineAt
{
public:
    explicit CloudLineAt(const FakeCloud &cloud);
    ~CloudLineAt();
    CloudLineAt(const CloudLineAt &) = delete;
    CloudLineAt &operator=(const CloudLineAt &) = delete;

private:
    QByteArray m_api;
    QByteArray m_files;
};

// The sound card's driver session goes through the driver API stand-in with its one simulated card, for the life of
// the object.
class DriverStandIn
{
public:
    DriverStandIn();
    ~DriverStandIn();
    DriverStandIn(const DriverStandIn &) = delete;
    DriverStandIn &operator=(const DriverStandIn &) = delete;

    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// Unplugs every simulated HID and USB device.
void emptyBuses();

// The program's window (no update check, quick scans, devices without pauses) with recorded notices, and its
// areas; its application folder (scheme files, firmware) is applicationDir when one is given.
class Window
{
public:
    explicit Window(const QString &applicationDir = QString());
    ~Window();

    MainWindow &window() const { return *m_window; }
    DevicePages &devicePages() const;
    SoundEffectPages &soundEffects() const;
    SoundCardConsole &soundCard() const;
    CloudPages &cloud() const;
    int toastCount(const QString &text) const { return int(m_notices->toasts.count(text)); }
    int alertCount() const { return int(m_notices->alerts.size()); }
    QString lastAlert() const { return m_notices->alerts.value(m_notices->alerts.size() - 1); }
    RecordingNotices &notices() const { return *m_notices; }
    // The context for a test's handlers on the window: they go before it does.
    QObject &listeners() const { return m_listeners.context(); }

private:
    std::shared_ptr<RecordingNotices> m_notices;
    WindowListeners m_listeners { m_notices };
    std::unique_ptr<MainWindow> m_window;
};

// A DAC/amplifier as the monitor and the device object see it: its HID interface 0 on the HID bus, its
// vendor requests on the USB bus, and the filter driver in place.
class PluggedDacAmp
{
public:
    // With a product string the monitor names the product by it, as the DAC/amplifiers do (KYRAL for
    // "HALVORIS KYRAL"), and the window takes that product's look.
    explicit PluggedDacAmp(quint8 filter, const QString &productString = QString());
    ~PluggedDacAmp();

    SimDacAmp &amp() const { return *m_amp; }

private:
    SimRegistryAccess m_registry;
    std::shared_ptr<SimDacAmp> m_amp;
    std::shared_ptr<SimHidDevice> m_interface;
};

// A TAVI earphone on a pseudo-terminal, listed as the system's Bluetooth serial port of its address.
struct PortedTavi
{
    static const QString Address;
    static const QString DeviceId;

    PortedTavi();

    SimTavi sim;
    std::shared_ptr<ScriptedPortSource> ports = std::make_shared<ScriptedPortSource>();
    bool opened = false;
};

// Each of a read's three waits for an earphone's first byte where the earphone answers every read: a busy machine
// can hold a reply back longer than the link's own wait.
constexpr int PatientFirstByteMs = 1000;

// The program's own areas, the device pages finding the earphones' ports in `ports` and waiting for their first
// bytes patiently (a test of a silent earphone sets the link's wait itself).
MainWindow::Options windowWithPorts(std::shared_ptr<const BluetoothPortSource> ports,
                                    std::shared_ptr<ShellNotices> notices);

// The monitor's Bluetooth watch finds the TAVI earphone, as a discovery run reports it.
void discoverTavi(MainWindow &window);

// In a clean state, a TAVI earphone on its port and the window of the program's own areas that looks for it.
class EarphoneWindow
{
public:
    EarphoneWindow();
    ~EarphoneWindow();
    EarphoneWindow(const EarphoneWindow &) = delete;
    EarphoneWindow &operator=(const EarphoneWindow &) = delete;

    // The window shown at the larger screen's size in the theme, the earphone found and linked and its page
    // current; false when one of them did not come.
    bool openLinkedPage(int theme);
    MainWindow &window() { return m_window; }
    TwsDevicePage &page();

private:
    CleanState m_state;
    SimDeviceNodes m_nodes; // the adapter check finds no Bluetooth entry to drop
    PortedTavi m_tavi;
    MainWindow m_window;
};

// In a clean state, an earphone of any model on its port and the window of the program's own areas that finds it.
class LinkedEarphone
{
public:
    // name: the Bluetooth name the watch reports, such as "HALVORIS-BRIN".
    LinkedEarphone(std::unique_ptr<SimEarphone> earphone, const QString &name);
    ~LinkedEarphone();
    LinkedEarphone(const LinkedEarphone &) = delete;
    LinkedEarphone &operator=(const LinkedEarphone &) = delete;

    SimEarphone &earphone() { return *m_earphone; }
    MainWindow &window() { return m_window; }
    DevicePages &pages();
    TwsDevicePage &page();
    int toastCount(const QString &text) const { return int(m_notices->toasts.count(text)); }
    int alertCount() const { return int(m_notices->alerts.size()); }

    // The window on screen, the earphone found and linked and its page shown (and so read); false when one of them
    // did not come.
    bool open();
    // Found by the watch and linked, its page shown; false when one of them did not come.
    bool findAndShow();
    // The user comes back to the page, which reads the earphone again.
    void showPageAgain();
    // Out of reach, as the watch reports it; true once the window has let it go.
    bool goOutOfReach();

private:
    CleanState m_state;
    SimDeviceNodes m_nodes; // the adapter check finds no Bluetooth entry to drop
    std::unique_ptr<SimEarphone> m_earphone;
    bool m_opened;
    QString m_name;
    std::shared_ptr<RecordingNotices> m_notices = std::make_shared<RecordingNotices>();
    MainWindow m_window;
};

// A DSP dongle on interface 3 holding a microphone gain of -5 dB, plugged in. 0xC222 is drawn from its bands
// alone; 0x43D4 only over a stored curve of its model.
std::shared_ptr<SimDspDongle> plugDspDongle(quint16 productId = 0xC222);

// The window on screen at the larger screen's size, so that clicks arrive as the window system delivers them.
bool showOnScreen(QWidget &window);

// How long the patient requests below wait for the local cloud's answer, and a test for what that answer shows. A
// product switch can keep the window's thread busy (its restyle, a card's read-in) long after the answer is in, and a
// time-out due meanwhile is taken before the answer: under the address sanitizer on a loaded machine that has
// outlasted a minute.
constexpr int PatientCloudMs = 180000;

// The firmware page's version queries wait for the local cloud's answer, not for the program's bound: a loaded
// machine can take longer than that to serve it.
void patientVersionQueries(MainWindow &window);
// While it lives, every cloud request waits for the local cloud's answer at least PatientCloudMs: under the address
// sanitizer on a loaded machine a product's restyle of the window alone (which holds an answer back until it is over)
// can outlast a request's own bound, and a list, a curve or a press's count is taken as lost.
class PatientCloud
{
public:
    PatientCloud();
    ~PatientCloud();
    PatientCloud(const PatientCloud &) = delete;
    PatientCloud &operator=(const PatientCloud &) = delete;
};

// Waits until the device pages made a device of the family current.
bool waitForFamily(int family);
// Waits until the window wears the look of the product a switch made current. The window restyles a moment after
// the switch, and under the address sanitizer on a loaded machine that restyle alone outlasts a test's wait for what
// the user does next.
bool lookApplied();
// Makes a listed product current through the home page's product menu, as a click on its row does.
void chooseProduct(DevicePages &pages, const QString &deviceId);

// The configuration a sound card's status bytes make, as the console reads it.
Quarnel::Config configOfStatus(const QByteArray &status);
// The console's inputs, monitoring, outputs and loopbacks show what the simulated card plays.
bool consoleShowsTheCard(SoundCardConsole &console, const SimSoundCardModel &model);
// How long a report the simulated card has sent may take to be handled: read on the card's own thread, it is handled
// on the window's, which a product's restyle or a card's read-in can keep busy; under the address sanitizer on a loaded
// machine that has outlasted 5 s.
constexpr int CardReportHandledMs = 60000;

// A token shaped as the cloud issues them, expiring at the time given.
QString tokenExpiringAt(const QDateTime &expiry);
// Stores a login as the cloud account leaves it, as the current user.
void storeLogin(const QString &userId, const QString &account, const QString &name, const QString &token,
                const QDateTime &expiry, const QByteArray &avatar);

// The member's login stored as a finished login leaves it, its token accepted by the cloud.
void storeMemberLogin(FakeCloudService &service, const QString &account);
// A member's preset "Warm" of eight bands for the model, by the author's account; its id.
QString addWarmPreset(FakeCloudService &service, const QString &model, const QString &author);

// The apply icon in a cloud card's counter row: the icon just before the apply count.
QWidget *applyIconOf(QWidget *card);

// A picture of one colour in PNG bytes.
QByteArray solidPicture(const QColor &colour);
// The colour at the middle of a picture.
QColor middleColour(const QPixmap &picture);

} // namespace EndToEnd
