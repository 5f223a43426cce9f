#pragma once

#include "FirmwareTimings.h"
#include "ShownProductChecks.h"
#include "SimHidBus.h"
#include "SimSerialBootloader.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class DemoRig;
class DeviceMonitorThread;
class FirmwarePages;
class FirmwareUpgradeFlow;
class FirmwareUpgradePage;
class MainWindow;
class SimOtaLoader;

// What a firmware offer or run did to the demo's products and to the firmware folder, and the demo window with its
// firmware area quick.
namespace EndToEnd {

class FirmwareDemo;

// A device waits for its image in the dongles' loader, or in the serial bootloader, as the window knows it.
bool waitsForImage(bool overTheAir);

// What a firmware offer may set off, as the products and the firmware folder tell it: the chip tool started (it
// leaves its mark), the DSP dongle sent to its loader, the register dongle sent to its serial bootloader.
QStringList firmwareRunsStarted(const DemoRig &rig, const QString &toolMark);
// A chip tool in its place that leaves a mark when it is started.
bool placeMarkingTool(const QString &toolPath, const QString &mark);
// What the firmware folder holds besides the chip tool and its mark: a finished image, or a staging file left
// behind.
QStringList firmwareFiles(const FirmwareUpgradeFlow &flow);

// The firmware area without pauses, but for the dongle's restart into its loader (a test plugs the loader in
// meanwhile), and with the cloud's answers as long as a loaded machine takes.
FirmwareTimings quickFirmwareTimings();
// The serial bootloader's replies awaited as long as the program awaits them, for a test whose bootloaders answer
// every command: at a tenth of that (keepProgramsPace), an answer passed through the pseudo-terminal on a loaded
// machine can come after the run has given up on it. With atLeastMs, each reply is awaited at least that long.
void awaitBootloaderReplies(int atLeastMs = 0);
// The earphones' bootloader answers at once, and an earphone becomes it as it takes the switch (a test's switch
// hook puts the bootloader's port in place before the switch's write returns).
void quickBootloaderRuns();
// The firmware area's waits, the serial bootloader run's and the device monitor's, each a tenth of the program's own,
// so that they end in the program's order (a restart's bound before its grace, a loader's reply within both); the
// cloud's answers still wait as long as a loaded machine takes. Returns the firmware area's.
FirmwareTimings keepProgramsPace(FirmwareDemo &f);
// At the program's pace, but for a restart's grace as long as the program's, which no wait in a test outlasts: at a
// tenth, a loaded machine can hold back the window's renewal of it until the restarting product is taken for pulled.
FirmwareTimings keepPaceHoldingRestarts(FirmwareDemo &f);
// What the cloud was asked for its firmware since its requests were cleared: the models whose version was asked
// for, and the files fetched.
QStringList firmwareRequests(DemoRig &rig);
// Every version query the window has sent has its answer (or has given up): the cloud has seen each of them. A page
// may settle on what it showed before while its query is still on its way.
bool versionQueriesAnswered(DemoRig &rig);
// The model's newest firmware, its file firmware/<model>.bin in the demo's cloud; returns the file's path there.
QString publishNewest(DemoRig &rig, const QString &model, const QByteArray &image,
                      const QString &version = QStringLiteral("999"));
// The demo's DSP dongle's product id, and GRELO's, a dongle that comes to wait in its loader.
constexpr quint16 DemoDspProductId = 0x43D4;
constexpr quint16 GreloProductId = 0xC222;
// A USB socket that none of the demo's products is in, another on every call.
QString otherSocket();
// An earphone of the model whose upgrade failed in the socket: a pending upgrade record made there, under its product
// key, as the program keeps it (TELRUNE's product id by default).
void recordFailedUpgrade(const QString &model, const QString &place, quint16 productId = 0x1119);
// The ports were looked at a few times since: what they were meanwhile is what the program saw.
bool portsLookedAt(const SimBootloaderPortList &ports);
// The port becomes TELRUNE's bootloader, in a socket of its own where an upgrade of TELRUNE failed before.
void placeTelrune(SimSerialBootloader &port);
// The dongles' loader, its flash record holding the vendor id 0x3302 and the product id of the dongle that waits:
// at the demo's DSP dongle's place for its product id, else in a socket of its own.
std::shared_ptr<SimOtaLoader> plugLoaderOf(quint16 productId);
// The same loader at the place.
std::shared_ptr<SimOtaLoader> plugLoaderAt(quint16 productId, const QString &place,
                                           SimHidBus::Place listed = SimHidBus::Place::Last);

// The demo window with its firmware area quick, a chip tool in place that marks its start, and the earphones'
// bootloader on its pseudo-terminal where the program looks for it, not present yet.
class FirmwareDemo
{
public:
    FirmwareDemo();
    ~FirmwareDemo();
    FirmwareDemo(const FirmwareDemo &) = delete;
    FirmwareDemo &operator=(const FirmwareDemo &) = delete;

    // beforeWindow as DemoWindow::open takes it.
    bool open(const std::function<void()> &beforeWindow = {});
    // The program started again (DemoWindow::restart) with its firmware area quick again.
    bool restart(const QList<DemoRig::Product> &leftOut = {});

    DemoRig &rig() { return demo.rig(); }
    FirmwarePages &firmware() const;
    const FirmwareUpgradeFlow &flow() const;
    FirmwareUpgradePage &page() const;
    QStringList runsStarted() { return firmwareRunsStarted(rig(), toolMark); }

    // Presses the upgrade button; the cloud's requests (once the window's earlier version queries are in) and what
    // the products are sent count from here, and the run's last words under its device, shown or not, come into
    // outcome at its end.
    void press();
    // Presses the upgrade button and waits for the press's end: a run's, or the flow's own.
    bool pressToItsEnd();
    // Waits for the run's outcome as long as a run may take on a loaded machine under the address sanitizer, each of
    // its commands bounded by the run's own waits; false when none came.
    bool runEnded();
    // A device starts waiting for its image: GRELO in the dongles' loader (then in `loader`), else TELRUNE in the
    // serial bootloader, its failed upgrade on record there, which the window's probe asks for often; each in a socket
    // of its own. False when the window did not notice it.
    bool startWaiting(bool overTheAir);
    // The earphones' bootloader becomes TELRUNE's, in a socket of its own where an upgrade of TELRUNE failed before:
    // its record tells the earphone there. Not present yet.
    void makeBootloaderTelrunes();
    // Written, the waiting device restarts: GRELO leaves the dongles' loader, the earphone the serial bootloader.
    void leaveWhenWritten(bool overTheAir);
    // Runs the step once the next run's thread has ended, before the window hears of its end: what the written
    // device does as it restarts.
    void atRunsEnd(std::function<void()> step);

    SimSerialBootloader bootloader; // outlives the window that looks for it
    DemoWindow demo;
    QString toolMark;
    QString outcome;
    std::shared_ptr<SimOtaLoader> loader;

private:
    // The window's firmware area quick, and its run's end heard.
    bool takeWindow();

    std::function<void()> m_atRunsEnd;
};

// What the dongle sent to its loader, or into the serial bootloader, finds there.
enum Loader {
    Mute, // a loader that never answers the handshake
    Absent, // no loader ever shows up
    Late, // one that shows up late, inside the restart's bound
    AtOnce, // one that is there as the dongle restarts
};
constexpr int LateLoaderMs = 500;

// The step runs a while later by the window's clock, wherever the device takes its command.
void later(FirmwareDemo &f, std::function<void()> step);
// Written, the dongle restarts with the newest version: where it waited is gone, and it is back.
void comeBackWithNewest(FirmwareDemo &f, int product, const QString &newest);
// The dongle takes its upgrade's command and restarts into what the row gives it. A loader that answers leaves as
// the run ends (watched again from then on, one still there would be taken for a new arrival) and the dongle comes
// back; the register dongle comes back once the run's end is shown (its late bootloader shows up by the window's
// clock, which stands still while a run's end is awaited).
// `meanwhile` runs as the dongle leaves: what else happens during its run.
void restartDongleInto(FirmwareDemo &f, int product, Loader kind, const QString &newest,
                       std::function<void()> meanwhile = nullptr);
// The product is on the window's list of products.
bool listed(FirmwareDemo &f, int product);
DeviceMonitorThread &monitorOf(FirmwareDemo &f);
// The product made current through the home page's menu; true when the window shows it as it should.
bool chooseShown(FirmwareDemo &f, int product);
// The product made current through the home page's menu and its firmware page shown; true once it is current.
bool showFirmwareOf(FirmwareDemo &f, int product);
// The user goes to the home page and back to the firmware page; true once the page has named what it names then.
bool showPageAgain(FirmwareDemo &f);

// What the firmware page shows at one moment: the device named, its versions, the state line and its icon (0 when
// hidden, else FirmwareUpgradePage::StateIcon), whether the progress bar shows, whether the button can be pressed,
// and whether the page is on screen at all.
struct FirmwarePageView
{
    QString name;
    QString current;
    QString newest;
    QString line;
    int icon = 0;
    bool bar = false;
    bool button = false;
    bool shown = false;

    bool operator==(const FirmwarePageView &other) const;
    bool operator!=(const FirmwarePageView &other) const { return !(*this == other); }
    QString describe() const;
};

FirmwarePageView viewOf(const FirmwareUpgradePage &page);
// The icon beside the state line: 0 when hidden.
int stateIcon(const FirmwareUpgradePage &page);

// What the firmware page shows at every pass of the event loop, each change in order.
class FirmwarePageSamples
{
public:
    using Sample = FirmwarePageView;

    explicit FirmwarePageSamples(const FirmwareUpgradePage &page);

    const QVector<Sample> &samples() const { return m_samples; }
    // The samples from the first whose line is the text on.
    QVector<Sample> from(const QString &line) const;
    // The lines that offer the version, from the first whose line is `since` on.
    QStringList offersOf(const QString &version, const QString &since) const;
    // The first sample since `since` (an index into samples()) that breaks the rule, described; empty when none does.
    QString firstBreaking(const std::function<bool(const Sample &)> &rule, int since = 0) const;

private:
    void take();

    const FirmwareUpgradePage &m_page;
    QVector<Sample> m_samples;
    QTimer m_timer;
};

// Waits until the page shows what the rule accepts and has gone on showing the same for stableMs: the user has
// seen it settle, not passed through it. False when that did not come within timeoutMs.
bool settles(const FirmwareUpgradePage &page, const std::function<bool(const FirmwarePageView &)> &rule,
             int stableMs = 300, int timeoutMs = 10000);
// Where the window stands: the page on screen (its index in the page stack), the family side bar shown, the entry
// chosen on each of the four family bars, and the current product.
struct WindowPlace
{
    int page = -1;
    int bar = -1;
    QVector<int> entries;
    QString product;

    bool operator==(const WindowPlace &other) const;
    bool operator!=(const WindowPlace &other) const { return !(*this == other); }
    QString describe() const;
};

WindowPlace placeOf(MainWindow &window);
// The firmware entry of a family side bar.
int firmwareEntryOf(int bar);
// As settles, for where the window stands.
bool placeSettles(MainWindow &window, const std::function<bool(const WindowPlace &)> &rule, int stableMs = 300,
                  int timeoutMs = 10000);

// Watches the page at every pass of the event loop for watchMs: the first view the rule does not accept, described;
// empty when there was none. What stays said until the user moves on can only be watched for a while.
QString breakWithin(const FirmwareUpgradePage &page, const std::function<bool(const FirmwarePageView &)> &rule,
                    int watchMs);

} // namespace EndToEnd
