/*
 * Drives the demo program through firmware upgrades against simulated dongles, loaders and a fake
 * cloud, and observes what its window shows. FirmwareDemo owns the rig and the serial bootloader;
 * each new window gets quick timings and listeners that record the run's outcome and carry out a
 * step armed for the run's end. A press first clears the recorded requests, writes and outcome, so
 * later checks see only its own effects. The page and the window's place are read into plain value
 * structs, which are compared to tell when they have settled or broken a rule. Timings and port
 * enumeration live in the shared FirmwareUpdater and are put back when the demo is destroyed.
 */
#include "FirmwareRunChecks.h"

#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FakeCloud.h"
#include "FakeCloudFirmware.h"
#include "FirmwarePages.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RoundedProgressBar.h"
#include "SideBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "UpgradeRecords.h"
#include "UpgradeRunControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace EndToEnd {

namespace {

// A run's many commands, each within the run's own waits, can take minutes on a loaded machine under the address
// sanitizer.
constexpr int RunEndMs = 300000;

} // namespace

bool waitsForImage(bool overTheAir)
{
    return overTheAir ? GLOB_is_wendmoor2_on_upgrade_state.load() : GLOB_is_dsp_ear_on_upgrade_state.load();
}

QStringList firmwareRunsStarted(const DemoRig &rig, const QString &toolMark)
{
    QStringList started;
    if (QFile::exists(toolMark))
        started << QStringLiteral("the chip tool");
    for (const QByteArray &report : rig.dspDongle().writes()) {
        // The size check keeps the three reads in range. The casts matter where char is signed:
        // there a byte of 0xFF would read as -1 and never equal 0xFF. Each matching report adds
        // its own entry.
        if (report.size() > 2 && report.at(0) == 'K' && quint8(report.at(1)) == 0x01 && quint8(report.at(2)) == 0xFF)
            started << QStringLiteral("the DSP dongle's loader reboot");
    }
    if (rig.registerDongle().switchCount() > 0)
        started << QStringLiteral("the register dongle's bootloader switch");
    return started;
}

bool placeMarkingTool(const QString &toolPath, const QString &mark)
{
    QFile tool(toolPath);
    if (!QDir().mkpath(QFileInfo(toolPath).path()) || !tool.open(QIODevice::WriteOnly)
        || tool.write("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n") < 0)
        return false;
    tool.close();
    // A newly created file is not executable, so the owner's execute bit is added to the
    // permissions it already has.
    return tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
}

QStringList firmwareFiles(const FirmwareUpgradeFlow &flow)
{
    // The tool and its mark are put into this same folder by the demo, so they are taken out to
    // leave only files the upgrade itself produced.
    QStringList files = QDir(flow.firmwareFolder()).entryList(QDir::Files);
    files.removeAll(QLatin1String(FirmwareUpgradeFlow::TOOL_FILE_NAME));
    files.removeAll(QStringLiteral("tool started"));
    return files;
}

FirmwareTimings quickFirmwareTimings()
{
    FirmwareTimings timings;
    // The pauses go to zero, yet the version query keeps a full minute, so that a slow machine
    // does not turn a pending answer into a timeout.
    timings.versionQueryTimeoutMs = 60000;
    timings.offerPauseMs = 0;
    timings.waitListDelayMs = 0;
    timings.successPauseMs = 0;
    timings.probeRestartMs = 20;
    timings.otaReplyTimeoutMs = 2000;
    timings.otaSettleMs = 0;
    return timings;
}

FirmwareTimings keepProgramsPace(FirmwareDemo &f)
{
    constexpr int Tenth = 10;
    const FirmwareTimings program;
    FirmwareTimings timings = program;
    // The list holds pointers so that each wait is divided in place, by integer division. A wait
    // added to FirmwareTimings keeps its full length until it is listed here.
    for (int *wait : { &timings.loaderPauseMs, &timings.loaderWaitMs, &timings.loaderPollMs, &timings.rebootGraceMs,
                       &timings.successPauseMs, &timings.probeRestartMs, &timings.offerPauseMs,
                       &timings.waitListDelayMs, &timings.otaReplyTimeoutMs, &timings.otaSettleMs, &timings.dfuPollMs })
        *wait /= Tenth;
    // This one is not scaled: it stays at the quick timings' 60000 ms.
    timings.versionQueryTimeoutMs = quickFirmwareTimings().versionQueryTimeoutMs;
    f.firmware().setTimings(timings);
    FirmwareUpdater::Timings serial;
    for (int *wait : { &serial.switchSettleMs, &serial.bootloaderWaitMs, &serial.beforeStopMs, &serial.afterResetMs })
        *wait /= Tenth;
    // The bootloader's replies are bounded like the loader's.
    serial.replyTimeoutCapMs = timings.otaReplyTimeoutMs;
    FirmwareUpdater::instance().setTimings(serial);
    DeviceMonitorThread &monitor = *f.demo.window().deviceMonitor();
    // The scan comes down to 35 ms, in step with the other waits; scaling only some of them would
    // change which event comes first.
    monitor.setUsbScanInterval(350 / Tenth); // its scan's 350 ms
    monitor.setRebootGracePeriod(DeviceMonitorThread::REBOOT_GRACE_PERIOD_MS / Tenth);
    return timings;
}

FirmwareTimings keepPaceHoldingRestarts(FirmwareDemo &f)
{
    FirmwareTimings timings = keepProgramsPace(f);
    // Only the reboot grace returns to its unscaled default. The timings already handed over have
    // to be set again for it to count.
    timings.rebootGraceMs = FirmwareTimings().rebootGraceMs;
    f.firmware().setTimings(timings);
    return timings;
}

void awaitBootloaderReplies(int atLeastMs)
{
    // Starting from the timings in force keeps the other waits as they are; just the reply cap and
    // floor change.
    FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
    serial.replyTimeoutCapMs = 0;
    serial.replyTimeoutFloorMs = atLeastMs;
    FirmwareUpdater::instance().setTimings(serial);
}

void quickBootloaderRuns()
{
    // Unlike awaitBootloaderReplies, this starts from the defaults, so it also drops whatever an
    // earlier call had set.
    FirmwareUpdater::Timings timings;
    timings.switchSettleMs = 0;
    timings.beforeStopMs = 0;
    timings.afterResetMs = 0;
    timings.replyTimeoutCapMs = 2000;
    timings.bootloaderWaitMs = 2000;
    FirmwareUpdater::instance().setTimings(timings);
}

QStringList firmwareRequests(DemoRig &rig)
{
    QStringList asked;
    const QString versionPath = rig.cloud().firmware().versionPath();
    for (const FakeCloudRequest &request : rig.cloud().server().requests()) {
        if (request.path == versionPath)
            asked << QStringLiteral("version of ") + request.json().value(QStringLiteral("deviceName")).toString();
        else if (request.path.startsWith(QLatin1String("/files/firmware/")))
            asked << request.path;
    }
    // The first occurrence of each request stays in place, so the list reads in order of arrival.
    // A query repeated for GERVA appears once as "version of GERVA".
    asked.removeDuplicates();
    return asked;
}

bool versionQueriesAnswered(DemoRig &rig)
{
    const QString versionPath = rig.cloud().firmware().versionPath();
    // Replies are looked up among the HTTP manager's children. With no unfinished reply for the
    // version path, including no reply at all, the answer is true.
    const QList<QNetworkReply *> replies = HttpMgr::getInstance()->findChildren<QNetworkReply *>();
    return std::none_of(replies.cbegin(), replies.cend(), [&versionPath](const QNetworkReply *reply) {
        return !reply->isFinished() && reply->url().path() == versionPath;
    });
}

QString publishNewest(DemoRig &rig, const QString &model, const QByteArray &image, const QString &version)
{
    const QString file = QStringLiteral("firmware/") + QString(model).remove(QLatin1Char(' ')) + QStringLiteral(".bin");
    FakeCloudFirmware &firmware = rig.cloud().firmware();
    // The file is published first because the version entry is built from what publishFile
    // returns. For "WENDMOOR II" the file is firmware/WENDMOORII.bin, served under /files/.
    firmware.setVersion(model, firmware.publishFile(QStringLiteral("/files/"), file, image, version));
    return QStringLiteral("/files/") + file;
}

QString otherSocket()
{
    static int sockets = 0;
    // The counter runs for the whole process, giving 2-1, 2-2 and so on, so no two calls share a
    // socket.
    return QStringLiteral("2-%1").arg(++sockets);
}

void recordFailedUpgrade(const QString &model, const QString &place, quint16 productId)
{
    UsbDeviceInfo earphone(0x31B2, productId, 2, 5);
    earphone.modelName = model;
    // The product id is written as four lowercase hex digits padded with zeros, so 0x00a1 gives
    // USB_31B2_00a1_2_5. The closing 2 and 5 repeat the numbers given to the device info above.
    UpgradeRecords::writePending(QStringLiteral("USB_31B2_%1_2_5").arg(earphone.productId, 4, 16, QLatin1Char('0')),
                                 earphone, QStringLiteral("1.0"), place);
}

bool portsLookedAt(const SimBootloaderPortList &ports)
{
    const int from = ports.listings();
    // Three more listings are awaited, counted from now, so that at least some of them began after
    // whatever the caller has just changed.
    return TestHelpers::waitUntil([&] { return ports.listings() >= from + 3; }, 10000);
}

void placeTelrune(SimSerialBootloader &port)
{
    // The failed upgrade and the port must name the same socket, since the socket is what links
    // the waiting port to TELRUNE's record.
    const QString socket = otherSocket();
    recordFailedUpgrade(QStringLiteral("TELRUNE"), socket);
    port.setUsbPlace(socket);
}

std::shared_ptr<SimOtaLoader> plugLoaderOf(quint16 productId)
{
    return plugLoaderAt(productId,
                        productId == DemoDspProductId ? DemoRig::place(DemoRig::Product::DspDongle) : otherSocket());
}

std::shared_ptr<SimOtaLoader> plugLoaderAt(quint16 productId, const QString &place, SimHidBus::Place listed)
{
    auto loader = std::make_shared<SimOtaLoader>();
    // Identity and place are set before plugging, so the bus never lists a half-described loader.
    loader->setRestartedDongle(productId);
    loader->setPlace(place);
    SimHidBus::instance().plug(loader, listed);
    return loader;
}

FirmwareDemo::FirmwareDemo()
{
    quickBootloaderRuns();
}

FirmwareDemo::~FirmwareDemo()
{
    // The window and its run go while what the test's handlers and the devices' hooks touch is still here.
    demo.close();
    // The updater outlives this object, while the enumerator belongs to the bootloader member
    // about to be destroyed, so the pointer must be cleared here. Default timings keep one test's
    // pace from reaching the next.
    FirmwareUpdater::instance().setPortEnumerator(nullptr);
    FirmwareUpdater::instance().setTimings(FirmwareUpdater::Timings());
}

bool FirmwareDemo::open(const std::function<void()> &beforeWindow)
{
    // The bootloader opens first, and a failure of either stops here, before the updater is given
    // an enumerator.
    if (!bootloader.open() || !demo.open(beforeWindow))
        return false;
    // The register dongle's bootloader, until a test makes it another earphone's.
    bootloader.setUsbPlace(DemoRig::place(DemoRig::Product::RegisterDongle));
    FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
    return takeWindow();
}

bool FirmwareDemo::restart(const QList<DemoRig::Product> &leftOut)
{
    return demo.restart(leftOut) && takeWindow();
}

bool FirmwareDemo::takeWindow()
{
    // Called for every window, since a restart brings new firmware pages with neither timings nor
    // connections. Any pace set on the previous window has to be set again.
    firmware().setTimings(quickFirmwareTimings());
    // The test's step runs in the window's thread, which hears of the run's end only afterwards.
    QObject::connect(firmware().runControl(), &UpgradeRunControl::runStarted, &demo.listeners(), [this] {
        // With no step armed the window's thread is not held up. Otherwise it waits up to 30
        // seconds for the run's thread to finish.
        if (!m_atRunsEnd)
            return;
        if (QThread *thread = firmware().runControl()->runThread())
            thread->wait(30000);
        // The member is emptied before the step is called, so a step serves one run only and may
        // itself arm another for the next.
        std::exchange(m_atRunsEnd, nullptr)();
    });
    QObject::connect(firmware().runControl(), &UpgradeRunControl::runEnded, &demo.listeners(),
                     [this] { outcome = firmware().runOutcome(); });
    toolMark = flow().firmwareFolder() + QStringLiteral("/tool started");
    return placeMarkingTool(flow().toolPath(), toolMark);
}

FirmwarePages &FirmwareDemo::firmware() const
{
    // Casting to a reference throws std::bad_cast if the window's firmware object is of another
    // type, so no null can be returned.
    return dynamic_cast<FirmwarePages &>(demo.window().firmware());
}

const FirmwareUpgradeFlow &FirmwareDemo::flow() const
{
    return *firmware().upgradeFlow();
}

FirmwareUpgradePage &FirmwareDemo::page() const
{
    return *firmware().page();
}

void FirmwareDemo::press()
{
    // Version queries still pending belong to what came before. Waiting them out before clearing
    // the log keeps them apart from the press; the result is ignored, so after the timeout the
    // press goes ahead anyway.
    TestHelpers::waitUntil([this] { return versionQueriesAnswered(rig()); },
                           quickFirmwareTimings().versionQueryTimeoutMs);
    rig().cloud().server().clearRequests();
    rig().clearSent();
    // runEnded takes any non-empty outcome as the end of the run, so the previous one must be gone
    // before the click.
    outcome.clear();
    page().upgradeButton()->click();
}

bool FirmwareDemo::pressToItsEnd()
{
    // The spy exists before the press, because a flow that ends during the click would otherwise
    // go unseen. A press that starts no run ends by this signal, one that does by its outcome.
    QSignalSpy flowEnded(firmware().upgradeFlow(), &FirmwareUpgradeFlow::flowEnded);
    press();
    return TestHelpers::waitUntil([&] { return !flowEnded.isEmpty() || !outcome.isEmpty(); }, RunEndMs);
}

bool FirmwareDemo::runEnded()
{
    return TestHelpers::waitUntil([&] { return !outcome.isEmpty(); }, RunEndMs);
}

bool FirmwareDemo::startWaiting(bool overTheAir)
{
    if (overTheAir) {
        loader = plugLoaderOf(GreloProductId);
        return TestHelpers::waitUntil([] { return GLOB_is_wendmoor2_on_upgrade_state.load(); }, 10000);
    }
    // The record and the port's place are made before the port appears, so its first listing can
    // already be matched to TELRUNE. Only then is the check for waiting devices started.
    makeBootloaderTelrunes();
    bootloader.setPresent(true);
    demo.window().startCheckingUpgradeDevice(0, 20);
    return TestHelpers::waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000);
}

void FirmwareDemo::makeBootloaderTelrunes()
{
    placeTelrune(bootloader);
}

void FirmwareDemo::leaveWhenWritten(bool overTheAir)
{
    // The loader is looked up when the step runs, not when it is armed, so a loader plugged in
    // between is the one that leaves.
    atRunsEnd([this, overTheAir] {
        if (overTheAir)
            SimHidBus::instance().unplug(loader);
        else
            bootloader.setPresent(false);
    });
}

void FirmwareDemo::atRunsEnd(std::function<void()> step)
{
    // There is room for one step: arming another replaces it, and an empty function disarms.
    m_atRunsEnd = std::move(step);
}

void later(FirmwareDemo &f, std::function<void()> step)
{
    QObject *listeners = &f.demo.listeners();
    // The queued call moves the work to the listeners' thread, so a device hook running in another
    // thread can use this. The listeners are also the timer's context, so the step is dropped if
    // they are destroyed first.
    QMetaObject::invokeMethod(
        listeners, [listeners, step] { QTimer::singleShot(LateLoaderMs, listeners, step); }, Qt::QueuedConnection);
}

void comeBackWithNewest(FirmwareDemo &f, int product, const QString &newest)
{
    if (product == DemoRig::Product::DspDongle) {
        SimHidBus::instance().unplug(f.loader);
        // The version is changed while the dongle is still unplugged, so the first read after it
        // returns already gives the newest.
        f.rig().dspDongle().setChipVersion(newest.toLatin1());
    } else {
        f.bootloader.setPresent(false);
        f.rig().registerDongle().setFirmwareVersion(newest.toLatin1());
    }
    f.rig().plug(DemoRig::Product(product));
}

void restartDongleInto(FirmwareDemo &f, int product, Loader kind, const QString &newest,
                       std::function<void()> meanwhile)
{
    DemoRig &rig = f.rig();
    if (product == DemoRig::Product::DspDongle) {
        rig.dspDongle().setRestartHook([&f, kind, meanwhile] {
            // The order follows a real restart: the dongle leaves, the caller's own step happens
            // while neither is there, and then the loader comes, late, at once or not at all.
            f.rig().unplug(DemoRig::Product::DspDongle);
            if (meanwhile)
                meanwhile();
            const auto plugLoader = [&f, kind] {
                f.loader = plugLoaderOf(DemoDspProductId);
                if (kind == Mute)
                    f.loader->setFault(0x110, SimOtaLoader::Fault::Silent);
            };
            if (kind == Late)
                later(f, plugLoader);
            else if (kind != Absent)
                plugLoader();
        });
        // Only a loader that answers can finish a run, so the dongle's return is armed for these
        // two kinds alone.
        if (kind == Late || kind == AtOnce)
            f.atRunsEnd([&f, newest] { comeBackWithNewest(f, DemoRig::Product::DspDongle, newest); });
        return;
    }
    rig.registerDongle().setSwitchHook([&f, kind, meanwhile] {
        f.rig().unplug(DemoRig::Product::RegisterDongle);
        // Place and fault are set before the port turns present, so its first appearance is
        // already in the right socket and, for Mute, already silent.
        f.bootloader.setUsbPlace(DemoRig::place(DemoRig::Product::RegisterDongle));
        if (meanwhile)
            meanwhile();
        if (kind == Mute)
            f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Silent);
        if (kind == Late)
            later(f, [&f] { f.bootloader.setPresent(true); });
        else if (kind != Absent)
            f.bootloader.setPresent(true);
    });
}

bool listed(FirmwareDemo &f, int product)
{
    return f.demo.pages().productList().indexOfId(ShownProductChecks::productId(product)) >= 0;
}

DeviceMonitorThread &monitorOf(FirmwareDemo &f)
{
    return *f.demo.window().deviceMonitor();
}

bool chooseShown(FirmwareDemo &f, int product)
{
    ShownProductChecks checks(f.demo);
    checks.choose(product, true);
    checks.verifyShows(product, QStringLiteral("chosen"));
    return checks.passed();
}

bool showFirmwareOf(FirmwareDemo &f, int product)
{
    ShownProductChecks(f.demo).choose(product, true);
    const bool current = TestHelpers::waitUntil(
        [&] { return f.demo.pages().currentDeviceId() == ShownProductChecks::productId(product); }, 10000);
    // The firmware page is opened even if the product did not become current in time; the return
    // value tells which happened.
    f.demo.window().navigateTo(7);
    return current;
}

bool showPageAgain(FirmwareDemo &f)
{
    // Counting starts before the page is left, so the line logged when it is shown again cannot be
    // missed. Going by page 0 makes the second navigation a real change.
    LogLineCount named("waitUpgradeDevieList for the");
    f.demo.window().navigateTo(0);
    f.demo.window().navigateTo(7);
    return TestHelpers::waitUntil([&] { return named.count() > 0; });
}

bool FirmwarePageView::operator==(const FirmwarePageView &other) const
{
    // Samples are recorded and settling is timed by this comparison, so a field left out here
    // could change on the page without being noticed.
    return name == other.name && current == other.current && newest == other.newest && line == other.line
        && icon == other.icon && bar == other.bar && button == other.button && shown == other.shown;
}

QString FirmwarePageView::describe() const
{
    return QStringLiteral("%1 | current %2 | newest %3 | \"%4\" | icon %5 | bar %6 | button %7%8")
        .arg(name, current, newest, line)
        .arg(icon)
        .arg(QLatin1String(bar ? "shown" : "hidden"), QLatin1String(button ? "enabled" : "disabled"),
             QLatin1String(shown ? "" : " | page not shown"));
}

int stateIcon(const FirmwareUpgradePage &page)
{
    // isHidden tells whether the label itself was hidden. Unlike isVisible, it does not also turn
    // with the page being off screen, so the icon can be read then too.
    return page.stateIconLabel()->isHidden() ? 0 : page.stateIconLabel()->property("stateIcon").toInt();
}

FirmwarePageView viewOf(const FirmwareUpgradePage &page)
{
    FirmwarePageView view;
    view.name = page.deviceNameLabel()->text();
    view.current = page.currentVersionLabel()->text();
    view.newest = page.newestVersionLabel()->text();
    view.line = page.stateLabel()->text();
    view.icon = stateIcon(page);
    view.bar = !page.progressBar()->isHidden();
    view.button = page.upgradeButton()->isEnabled();
    view.shown = page.isVisible();
    return view;
}

FirmwarePageSamples::FirmwarePageSamples(const FirmwareUpgradePage &page)
    : m_page(page)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { take(); });
    // A zero interval fires whenever the event loop has nothing else to do, so changes made and
    // undone between two turns are not seen. The direct call below gives the first sample without
    // waiting for the loop.
    m_timer.start(0);
    take();
}

void FirmwarePageSamples::take()
{
    const Sample now = viewOf(m_page);
    // Only changes are stored: a page going from A to B and back to A leaves three samples,
    // however long each lasted.
    if (m_samples.isEmpty() || m_samples.last() != now)
        m_samples.append(now);
}

QVector<FirmwarePageSamples::Sample> FirmwarePageSamples::from(const QString &line) const
{
    const auto first
        = std::find_if(m_samples.cbegin(), m_samples.cend(), [&](const Sample &sample) { return sample.line == line; });
    // If the line never appeared, first is the end and the result is empty.
    return QVector<Sample>(first, m_samples.cend());
}

QStringList FirmwarePageSamples::offersOf(const QString &version, const QString &since) const
{
    QStringList offers;
    for (const Sample &sample : from(since)) {
        // The closing bracket is part of the match, so looking for 1.2.0 does not accept an offer
        // of 1.2.01.
        if (sample.line.contains(QStringLiteral("有新固件版本(V") + version + QLatin1Char(')')))
            offers << sample.line;
    }
    return offers;
}

QString FirmwarePageSamples::firstBreaking(const std::function<bool(const Sample &)> &rule, int since) const
{
    // A negative start is treated as 0, and one past the end checks nothing. An empty string
    // therefore means that no sample looked at broke the rule.
    for (int i = std::max(since, 0); i < m_samples.size(); ++i) {
        if (!rule(m_samples.at(i)))
            return m_samples.at(i).describe();
    }
    return QString();
}

namespace {

// Waits until what `look` sees is accepted by the rule and has stayed the same for stableMs.
template<typename View>
bool settlesAs(const std::function<View()> &look, const std::function<bool(const View &)> &rule, int stableMs,
               int timeoutMs)
{
    View seen = look();
    QElapsedTimer unchanged;
    unchanged.start();
    return TestHelpers::waitUntil(
        [&] {
            const View now = look();
            // Any change restarts the clock, even between two views the rule accepts. With
            // stableMs at 200, a view that changed 150 ms ago is not settled yet.
            if (now != seen) {
                seen = now;
                unchanged.restart();
            }
            return rule(now) && unchanged.elapsed() >= stableMs;
        },
        timeoutMs);
}

} // namespace

bool settles(const FirmwareUpgradePage &page, const std::function<bool(const FirmwarePageView &)> &rule, int stableMs,
             int timeoutMs)
{
    return settlesAs<FirmwarePageView>([&page] { return viewOf(page); }, rule, stableMs, timeoutMs);
}

bool WindowPlace::operator==(const WindowPlace &other) const
{
    return page == other.page && bar == other.bar && entries == other.entries && product == other.product;
}

QString WindowPlace::describe() const
{
    QStringList rows;
    for (const int entry : entries)
        rows << QString::number(entry);
    return QStringLiteral("page %1 | bar %2 shown | entries %3 | current %4")
        .arg(page)
        .arg(bar)
        .arg(rows.join(QLatin1Char(',')), product.isEmpty() ? QStringLiteral("none") : product);
}

WindowPlace placeOf(MainWindow &window)
{
    WindowPlace place;
    place.page = window.pageStack()->currentIndex();
    place.bar = window.shownFamilySideBar();
    for (int key = 0; key < 4; ++key) {
        const SideBar *bar = window.familySideBar(key);
        // A missing bar is entered as -1, so entries always has four items and each keeps its key
        // as its index.
        place.entries << (bar ? bar->currentIndex() : -1);
    }
    place.product = window.devicePages().getCurrDeviceName();
    return place;
}

int firmwareEntryOf(int bar)
{
    static const int entries[] = { 5, 7, 3, 6 };
    // Bar 1 gives entry 7; a bar outside 0 to 3 gives -1 instead of reading past the table.
    return bar >= 0 && bar < 4 ? entries[bar] : -1;
}

bool placeSettles(MainWindow &window, const std::function<bool(const WindowPlace &)> &rule, int stableMs, int timeoutMs)
{
    return settlesAs<WindowPlace>([&window] { return placeOf(window); }, rule, stableMs, timeoutMs);
}

QString breakWithin(const FirmwareUpgradePage &page, const std::function<bool(const FirmwarePageView &)> &rule,
                    int watchMs)
{
    const FirmwarePageSamples samples(page);
    QElapsedTimer watched;
    watched.start();
    // The wait ends early at the first break. Its own limit is 5 seconds longer than the watch, so
    // it is the elapsed time that normally ends it. An empty result means the rule held in every
    // sample.
    TestHelpers::waitUntil([&] { return watched.elapsed() >= watchMs || !samples.firstBreaking(rule).isEmpty(); },
                           watchMs + 5000);
    return samples.firstBreaking(rule);
}

} // namespace EndToEnd
