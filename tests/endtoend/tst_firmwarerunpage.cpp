#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FakeCloud.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
#include "SideBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;

// The device monitor's scan at the kit's pace.
constexpr int ScanMs = 35;
// How long a run is held at its write at most: the window's taking in of a product that comes or goes meanwhile can
// take many seconds on a loaded machine under the address sanitizer. A serial run held there waits for each reply
// longer than that (the program waits 4 s); the loader is held inside the write of its restart, which waits for nothing.
constexpr int HoldMs = 60000;
constexpr int SerialReplyWaitMs = HoldMs + 10000;

// A run held at its device's commands until the test lets it go: the run is under way, and the window free,
// meanwhile. Each command held is answered once let go or after HoldMs, within the run's wait for it; only past its
// last command has the run gone on without the test. Declared before the demo, it outlives the devices
// that hold.
class HeldRun
{
public:
    HeldRun() = default;
    // No device is left holding.
    ~HeldRun() { m_go.release(); }
    HeldRun(const HeldRun &) = delete;
    HeldRun &operator=(const HeldRun &) = delete;

    // On the device's thread, as it takes a command.
    void hold(bool last)
    {
        m_reached.release();
        if (m_go.tryAcquire(1, HoldMs))
            m_go.release(); // every command from now on goes on at once
        else if (last)
            m_lapsed = true;
    }
    bool reached() const
    {
        return waitUntil([this] { return m_reached.available() > 0; }, 15000);
    }
    // False when the run went past its last command before.
    bool letGo()
    {
        m_go.release();
        return !m_lapsed;
    }

private:
    mutable QSemaphore m_reached;
    QSemaphore m_go;
    std::atomic<bool> m_lapsed { false };
};

// The waiting device holds its run while it is written: the loader at its restart, its last command; the bootloader at
// each data packet and at its reset, each answered within the program's wait, so that the run stays in its write for
// as long as a loaded machine takes.
void holdDuringTheWrite(FirmwareDemo &f, bool overTheAir, HeldRun &held)
{
    if (overTheAir) {
        f.loader->setRebootHook([&held] { held.hold(true); });
        return;
    }
    f.bootloader.setPacketHook([&held](int) { held.hold(false); });
    f.bootloader.setResetHook([&held] { held.hold(true); });
    awaitBootloaderReplies(SerialReplyWaitMs);
}

// Where the window stands at every pass of the event loop from now on, each change in order.
class PlaceSamples
{
public:
    explicit PlaceSamples(MainWindow &window)
        : m_window(window)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { take(); });
        m_timer.start(0);
        take();
    }

    // The first place the rule does not accept, described; empty when there was none.
    QString firstBreaking(const std::function<bool(const WindowPlace &)> &rule) const
    {
        const auto found = std::find_if_not(m_samples.cbegin(), m_samples.cend(), rule);
        return found == m_samples.cend() ? QString() : found->describe();
    }

private:
    void take()
    {
        const WindowPlace now = placeOf(m_window);
        if (m_samples.isEmpty() || m_samples.last() != now)
            m_samples.append(now);
    }

    MainWindow &m_window;
    QVector<WindowPlace> m_samples;
    QTimer m_timer;
};

// The window at home, every bar at home, another product than the one that left current.
std::function<bool(const WindowPlace &)> homeAfter(int gone)
{
    const QString id = ShownProductChecks::productId(gone);
    return [id](const WindowPlace &place) {
        return place.page == 0 && place.entries == QVector<int>(4, 0) && !place.product.isEmpty()
            && place.product != id;
    };
}

// The firmware page on screen under the bar of another product than the one that left, its firmware entry chosen.
std::function<bool(const WindowPlace &)> firmwarePageAfter(int gone)
{
    const QString id = ShownProductChecks::productId(gone);
    return [id](const WindowPlace &place) {
        return place.page == FirmwarePages::STACK_INDEX && place.entries.value(place.bar) == firmwareEntryOf(place.bar)
            && !place.product.isEmpty() && place.product != id;
    };
}

// The device leaves as it restarts once written.
void leaveAsWritten(FirmwareDemo &f, bool overTheAir)
{
    if (overTheAir)
        SimHidBus::instance().unplug(f.loader);
    else
        f.bootloader.setPresent(false);
}

// The product's firmware page shown, and the device that comes to wait named on it.
void waitBeside(FirmwareDemo &f, int product, const Waiting &waiting)
{
    QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
    QVERIFY(f.startWaiting(waiting.overTheAir));
    f.demo.window().navigateTo(7);
    QVERIFY2(settles(f.page(), waitingNamed(waiting)), qPrintable(describeNow(f)));
}

// WENDMOOR II's own run: the dongle restarts, but its loader never comes, and GRELO's loader comes meanwhile in a
// socket of its own; the run ends with "设备未进入升级状态", said under the dongle, and GRELO is named once the user
// moves on. The monitor scans only when told from the press on: the dongle, held as restarting during its run, is not
// reported gone yet.
void failOwnRunBesideGrelo(FirmwareDemo &f)
{
    QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
    f.rig().dspDongle().setRestartHook([&f] {
        f.rig().unplug(Product::DspDongle);
        f.loader = plugLoaderOf(GreloProductId);
    });
    monitorOf(f).setUsbScanInterval(3600 * 1000);
    f.press();
    QVERIFY(waitUntil([&] { return f.loader != nullptr; }, 10000));
    monitorOf(f).scanUsbDevices();
    QVERIFY(waitUntil([] { return waitsForImage(true); }, 10000));
    QVERIFY(f.runEnded());
    QCOMPARE(f.outcome, NoLoader);
    QVERIFY2(settles(f.page(), endedWith(Product::DspDongle, NoLoader, FirmwareUpgradePage::Failure)),
             qPrintable(describeNow(f)));
    QVERIFY(showPageAgain(f));
    QVERIFY2(settles(f.page(), waitingNamed(Grelo)), qPrintable(describeNow(f)));
    QVERIFY(listed(f, Product::DspDongle));
    QCOMPARE(f.demo.pages().currentDeviceId(), ShownProductChecks::productId(Product::DspDongle));
}

// When a product comes or goes, with a run for a waiting device.
enum Moment {
    AtThePrompt, // while the press asks the user
    DuringTheDownload, // while the cloud holds its file back
    DuringTheWrite,
    JustAfterTheEnd, // once the run's end has been said
    WithNoRun, // the look-alike: the device named, nothing pressed
    AwaySinceItsOwnRun, // during the write, WENDMOOR II reported gone only now, away since its own run failed
    AfterTheShownLeft, // during the write, once GERVA, shown alone, has left
};

// Each family of the demo, the side bar it is shown under, and the device that waits beside it.
struct Family
{
    int product;
    int bar;
    bool overTheAir; // GRELO waits in the dongles' loader, else TELRUNE in the serial bootloader
};

const Family &familyOf(int product)
{
    static const Family families[] = {
        { Product::DspDongle, 1, true }, { Product::RegisterDongle, 0, false }, { Product::DacAmp, 2, false },
        { Product::SoundCard, 3, true }, { Product::Earphone, 0, false },
    };
    return families[product];
}

// The product comes (plugged in, or the earphone found) or goes (pulled, or out of reach); true once the window has
// taken it in: the product gone from the list, or the one that came current under its bar.
bool comeOrGo(FirmwareDemo &f, int product, bool arrives)
{
    if (arrives)
        f.rig().plug(Product(product));
    else
        f.rig().unplug(Product(product));
    const QString id = ShownProductChecks::productId(product);
    return waitUntil(
        [&] {
            if (!arrives)
                return !listed(f, product);
            return f.demo.pages().currentDeviceId() == id
                && f.demo.window().shownFamilySideBar() == familyOf(product).bar;
        },
        15000);
}

// Where the window stands once the product came or went with no run under way: at home, every bar at home, as the
// shown product leaves; with the product that came alone, under its bar at the entry the window was on where the bar
// has it, else at its second.
std::function<bool(const WindowPlace &)> withNoRunAfter(MainWindow &window, const WindowPlace &before, int product,
                                                        bool arrives)
{
    if (!arrives)
        return homeAfter(product);
    const QString id = ShownProductChecks::productId(product);
    const int bar = familyOf(product).bar;
    const int was = before.entries.value(before.bar);
    const int entry = was >= 0 && was < window.familySideBar(bar)->itemCount() ? was : 1;
    return [id, bar, entry](const WindowPlace &place) {
        return place.product == id && place.bar == bar && place.entries.value(bar) == entry;
    };
}

// The firmware page on screen under the bar of the product that came, current, its firmware entry chosen.
std::function<bool(const WindowPlace &)> firmwarePageUnderItsBar(int came)
{
    const QString id = ShownProductChecks::productId(came);
    const int bar = familyOf(came).bar;
    return [id, bar](const WindowPlace &place) {
        return place.product == id && place.bar == bar && place.page == FirmwarePages::STACK_INDEX
            && place.entries.value(bar) == firmwareEntryOf(bar);
    };
}

// The run's success said under the device it wrote.
std::function<bool(const View &)> runsSuccessSaid(const Waiting &waiting)
{
    const QString name = named(waiting.model);
    return [name](const View &view) {
        return view.shown && view.name == name && view.line == Succeeded && view.icon == FirmwareUpgradePage::Success
            && view.button && !view.bar;
    };
}

} // namespace

// While a run for a device waiting in its loader or bootloader (GRELO in the dongles' loader, or TELRUNE in the serial
// bootloader) is under way on the firmware page on screen, or the press that starts it asks the user or downloads its
// file, whatever product comes or goes keeps the window on that page: each family leaving as the shown product (pulled,
// out of reach, or WENDMOOR II gone since its own failed run and reported only now), the product shown next under its
// bar with its firmware entry chosen; and each family coming alone with nothing else plugged in (or the DAC/amplifier
// once GERVA, shown alone, has left), listed, opened and current under its bar with its firmware entry chosen. Nobody
// chose the product shown, so the run's device stays named, its image goes to its own flash and no other, and its end
// is said under it until the user moves on. Just after the end, and with no run (the look-alikes), the usual rule
// moves the window: the shown product leaving takes it home; the product that came alone takes its own bar, at the
// entry the window was on. A product the user chooses during the run, also after such a leaving, is named without the
// run's words.
class TestRunsKeepTheirPage : public QObject
{
    Q_OBJECT

private slots:
    void theRunsPageStaysWhateverComesOrGoes_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<int>("moment");
        const char *const moments[]
            = { "at the prompt", "during the download", "during the write", "just after the end", "with no run" };
        for (const bool arrives : { false, true }) {
            for (int product = 0; product < Product::ProductCount; ++product) {
                for (int moment = AtThePrompt; moment <= WithNoRun; ++moment)
                    QTest::addRow("%s %s %s", qPrintable(ShownProductChecks::productName(product)),
                                  arrives ? "comes" : "leaves", moments[moment])
                        << product << arrives << moment;
            }
        }
        QTest::newRow("DSP dongle leaves during the write, away since its own run")
            << int(Product::DspDongle) << false << int(AwaySinceItsOwnRun);
        QTest::newRow("DAC/amplifier comes during the write, after the register dongle shown left")
            << int(Product::DacAmp) << true << int(AfterTheShownLeft);
    }

    void theRunsPageStaysWhateverComesOrGoes()
    {
        QFETCH(int, product);
        QFETCH(bool, arrives);
        QFETCH(int, moment);
        const Family &family = familyOf(product);
        const Waiting &waiting = family.overTheAir ? Grelo : Telrune;
        const QString id = ShownProductChecks::productId(product);
        HeldRun held;
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        DemoRig &rig = f.rig();
        MainWindow &window = f.demo.window();
        FirmwareUpgradePage &page = f.page();
        const bool awaySinceItsOwnRun = moment == AwaySinceItsOwnRun;
        const bool afterTheShownLeft = moment == AfterTheShownLeft;
        const bool duringTheWrite = moment == DuringTheWrite || awaySinceItsOwnRun || afterTheShownLeft;
        if (awaySinceItsOwnRun) {
            failOwnRunBesideGrelo(f);
            if (QTest::currentTestFailed())
                return;
        } else if (arrives) {
            // Nothing else is plugged in, GERVA shown alone where it leaves first.
            for (int each = 0; each < Product::ProductCount; ++each) {
                if (!afterTheShownLeft || each != Product::RegisterDongle)
                    rig.unplug(Product(each));
            }
            QVERIFY(
                waitUntil([&] { return f.demo.pages().productList().size() == (afterTheShownLeft ? 1 : 0); }, 15000));
        } else {
            QVERIFY(showFirmwareOf(f, product));
        }
        if (!awaySinceItsOwnRun) {
            QVERIFY(f.startWaiting(waiting.overTheAir));
            window.navigateTo(7);
            QVERIFY2(settles(page, waitingNamed(waiting)), qPrintable(describeNow(f)));
        }
        // What comes or goes: the product (after GERVA's going), or WENDMOOR II's going once the monitor scans again.
        const auto cameOrWent = [&] {
            if (awaySinceItsOwnRun) {
                monitorOf(f).setUsbScanInterval(ScanMs);
                return waitUntil([&] { return !listed(f, product); }, 15000);
            }
            if (afterTheShownLeft && !comeOrGo(f, Product::RegisterDongle, false))
                return false;
            return comeOrGo(f, product, arrives);
        };

        if (moment == WithNoRun) {
            const WindowPlace before = placeOf(window);
            QVERIFY2(cameOrWent(), "not taken in");
            QVERIFY2(placeSettles(window, withNoRunAfter(window, before, product, arrives)),
                     qPrintable(placeOf(window).describe()));
            return;
        }
        FakeCloud &cloud = rig.cloud().server();
        bool asked = false;
        if (moment == AtThePrompt) {
            // The window runs while the prompt is open.
            f.demo.notices().whileAsking = [&] {
                if (!std::exchange(asked, true))
                    QVERIFY2(cameOrWent(), "not taken in at the prompt");
            };
        } else if (moment == DuringTheDownload) {
            FakeCloud::Fault hold;
            hold.held = true;
            cloud.setFault(QStringLiteral("/files/firmware/*"), hold);
        } else if (duringTheWrite) {
            holdDuringTheWrite(f, waiting.overTheAir, held);
        }
        const PlaceSamples places(window);
        const FirmwarePageSamples samples(page);
        f.press();
        if (moment == DuringTheDownload) {
            QVERIFY(waitUntil([&] { return firmwareRequests(rig).contains(askedFor(waiting.model).at(1)); }, 15000));
            QVERIFY2(cameOrWent(), "not taken in during the download");
            cloud.releaseHeld();
        } else if (duringTheWrite) {
            QVERIFY(held.reached());
            QVERIFY2(cameOrWent(), "not taken in during the write");
            QVERIFY2(held.letGo(), "the run went on before the product came or went");
        }
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        // The waiting device's own flash took its own image, and no other flash took one.
        QCOMPARE(waiting.overTheAir ? imageIn(*f.loader) : imageIn(f.bootloader), waiting.model.at(0));
        QCOMPARE(writesInto(f, !waiting.overTheAir), 0);
        QCOMPARE(f.runsStarted(), QStringList());
        leaveAsWritten(f, waiting.overTheAir);

        const auto said = runsSuccessSaid(waiting);
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        if (moment == JustAfterTheEnd) {
            const WindowPlace ended = placeOf(window);
            QVERIFY2(cameOrWent(), "not taken in after the end");
            QVERIFY2(placeSettles(window, withNoRunAfter(window, ended, product, arrives)),
                     qPrintable(placeOf(window).describe()));
            return;
        }
        const QString lost = breakWithin(page, said, 1500);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
        QVERIFY2(placeSettles(window, arrives ? firmwarePageUnderItsBar(product) : firmwarePageAfter(product)),
                 qPrintable(placeOf(window).describe()));
        QCOMPARE(listed(f, product), arrives);
        const QString away
            = places.firstBreaking([](const WindowPlace &place) { return place.page == FirmwarePages::STACK_INDEX; });
        QVERIFY2(away.isEmpty(), qPrintable(QStringLiteral("the window left the run's page: ") + away));
        const QString another
            = samples.firstBreaking([&](const View &view) { return view.name == named(waiting.model); });
        QVERIFY2(another.isEmpty(), qPrintable(QStringLiteral("named instead of the run's device: ") + another));
        // The user moves on: shown again, the page is the product's now current.
        DevicePages &pages = f.demo.pages();
        const QString shown
            = pages.productList().at(pages.productList().indexOfId(pages.currentDeviceId())).productName;
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page,
                         [&](const View &view) {
                             return view.shown && view.name == shown && view.line != Succeeded && view.button;
                         }),
                 qPrintable(describeNow(f)));
    }

    // Hidden to the tray (what closing the window does where there is one) or minimised during the run, the window is
    // still on the run's page: the shown product leaving or one coming alone meanwhile keeps it there, and the user who
    // brings the window back finds the run's end said. With no run, the shown product leaving takes it home as ever.
    void theRunsPageStaysWhileTheWindowIsAway_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("toTray"); // else minimised
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<bool>("run");
        const int dac = Product::DacAmp;
        QTest::newRow("hidden to the tray, the DAC/amplifier leaves") << dac << true << false << true;
        QTest::newRow("hidden to the tray, the DAC/amplifier comes alone") << dac << true << true << true;
        QTest::newRow("hidden to the tray, TAVI out of reach") << int(Product::Earphone) << true << false << true;
        QTest::newRow("minimised, the DAC/amplifier leaves") << dac << false << false << true;
        QTest::newRow("hidden to the tray with no run, the DAC/amplifier leaves") << dac << true << false << false;
    }

    void theRunsPageStaysWhileTheWindowIsAway()
    {
        QFETCH(int, product);
        QFETCH(bool, toTray);
        QFETCH(bool, arrives);
        QFETCH(bool, run);
        HeldRun held;
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        MainWindow &window = f.demo.window();
        FirmwareUpgradePage &page = f.page();
        if (arrives) {
            for (int each = 0; each < Product::ProductCount; ++each)
                f.rig().unplug(Product(each));
            QVERIFY(waitUntil([&] { return f.demo.pages().productList().isEmpty(); }, 15000));
        } else {
            QVERIFY(showFirmwareOf(f, product));
        }
        QVERIFY(f.startWaiting(false));
        window.navigateTo(7);
        QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
        const auto goAway = [&] {
            if (toTray)
                window.hide(); // as the tray takes the window
            else
                window.showMinimized();
        };
        if (!run) {
            goAway();
            QVERIFY(comeOrGo(f, product, arrives));
            window.showPanel();
            QVERIFY2(placeSettles(window, homeAfter(product)), qPrintable(placeOf(window).describe()));
            return;
        }
        holdDuringTheWrite(f, false, held);
        f.press();
        QVERIFY(held.reached());
        goAway();
        QVERIFY2(comeOrGo(f, product, arrives), "not taken in during the write");
        QVERIFY2(held.letGo(), "the run went on before the product came or went");
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(imageIn(f.bootloader), Telrune.model.at(0));
        QCOMPARE(writesInto(f, true), 0);
        leaveAsWritten(f, false);
        // The tray's "显示面板".
        window.showPanel();
        QVERIFY2(settles(page, runsSuccessSaid(Telrune)), qPrintable(describeNow(f)));
        QVERIFY2(placeSettles(window, arrives ? firmwarePageUnderItsBar(product) : firmwarePageAfter(product)),
                 qPrintable(placeOf(window).describe()));
    }

    void aProductChosenDuringTheRunIsNamed_data()
    {
        QTest::addColumn<bool>("overTheAir"); // GRELO in its loader beside WENDMOOR II, else TELRUNE beside GERVA
        QTest::addColumn<bool>("pulledFirst"); // WENDMOOR II pulled before the choice
        QTest::addColumn<int>("chosen");
        QTest::newRow("GRELO's run, GERVA chosen") << true << false << int(Product::RegisterDongle);
        QTest::newRow("TELRUNE's run, WENDMOOR II chosen") << false << false << int(Product::DspDongle);
        QTest::newRow("GRELO's run, WENDMOOR II pulled, then KYRAL chosen") << true << true << int(Product::DacAmp);
    }

    void aProductChosenDuringTheRunIsNamed()
    {
        QFETCH(bool, overTheAir);
        QFETCH(bool, pulledFirst);
        QFETCH(int, chosen);
        const Waiting &waiting = overTheAir ? Grelo : Telrune;
        const int current = overTheAir ? Product::DspDongle : Product::RegisterDongle;
        const QString chosenName = named(chosen == Product::DacAmp ? QStringLiteral("KYRAL") : dongle(chosen).model);
        HeldRun held;
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        waitBeside(f, current, waiting);
        if (QTest::currentTestFailed())
            return;

        holdDuringTheWrite(f, overTheAir, held);
        const FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(held.reached());
        if (pulledFirst) {
            f.rig().unplug(Product(current));
            const QString gone = ShownProductChecks::productId(current);
            QVERIFY(waitUntil(
                [&] {
                    const QString now = f.demo.pages().currentDeviceId();
                    return !listed(f, current) && !now.isEmpty() && now != gone;
                },
                10000));
        }
        QVERIFY(showFirmwareOf(f, chosen));
        QVERIFY2(waitUntil([&] { return viewOf(page).name == chosenName; }, 10000), qPrintable(describeNow(f)));
        QVERIFY2(held.letGo(), "the run went on before the product was chosen");
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(overTheAir ? imageIn(*f.loader) : imageIn(f.bootloader), waiting.model.at(0));
        leaveAsWritten(f, overTheAir);

        // Its own page once the run is over, never a word of the run under its name.
        QVERIFY2(settles(page,
                         [&](const View &view) {
                             return view.shown && view.name == chosenName && !isRunWord(view.line) && view.button
                                 && !view.bar;
                         }),
                 qPrintable(describeNow(f)));
        if (chosen != Product::DacAmp)
            QVERIFY2(settles(page, offerOf(chosen)), qPrintable(describeNow(f)));
        // Until the choice the run's device is named, the product shown next after a leaving included; from then on
        // the chosen product, with no word of the run.
        const int choice = firstWhere(samples, [&](const View &view) { return view.name == chosenName; });
        const QVector<View> &seen = samples.samples();
        const auto before = std::find_if(seen.cbegin(), seen.cbegin() + choice,
                                         [&](const View &view) { return view.name != named(waiting.model); });
        if (before != seen.cbegin() + choice)
            QFAIL(qPrintable(QStringLiteral("named before the choice: ") + before->describe()));
        const QString runWords = samples.firstBreaking(
            [&](const View &view) { return view.name == chosenName && !isRunWord(view.line) && !view.bar; }, choice);
        QVERIFY2(runWords.isEmpty(), qPrintable(QStringLiteral("after the choice: ") + runWords));
        const QString chosenId = ShownProductChecks::productId(chosen);
        QVERIFY2(placeSettles(f.demo.window(),
                              [&](const WindowPlace &place) {
                                  return place.page == FirmwarePages::STACK_INDEX && place.product == chosenId;
                              }),
                 qPrintable(placeOf(f.demo.window()).describe()));
    }
};

// A dongle's own run fails leaving its device behind while the user has gone to the home page: WENDMOOR II's loader,
// silent at the handshake, reported by the monitor (the user left during the run), or GERVA's bootloader coming only
// after the run gave up on it (the user left after its end). The window stays home. The user's return to the firmware
// page by hand ends what is held back: once they have left it again with no run, a device that comes to wait (GRELO in
// the dongles' loader, or TELRUNE in the serial bootloader, whichever the run did not leave behind) takes the window to
// the firmware page, as it does with no run at all, the look-alikes. Without that return it does too
// (TestArrivalsAfterARun).
class TestFirmwarePageOnlyByHand : public QObject
{
    Q_OBJECT

    enum Run { NoRun, LoaderLeftSilent, BootloaderLate };

private slots:
    void theWindowComesBackOnlyByHand_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("comesOverTheAir"); // the device that comes to wait at last: GRELO, else TELRUNE
        QTest::newRow("WENDMOOR II's run failing at its silent loader, left during it")
            << int(LoaderLeftSilent) << false;
        QTest::newRow("GERVA's run failing, its bootloader late, left after its end") << int(BootloaderLate) << true;
        QTest::newRow("no run, GRELO comes") << int(NoRun) << true;
        QTest::newRow("no run, TELRUNE comes") << int(NoRun) << false;
    }

    void theWindowComesBackOnlyByHand()
    {
        QFETCH(int, run);
        QFETCH(bool, comesOverTheAir);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        MainWindow &window = f.demo.window();
        const auto onPage = [](int page) { return [page](const WindowPlace &place) { return place.page == page; }; };
        if (run != NoRun) {
            const bool overTheAir = run == LoaderLeftSilent;
            const int product = overTheAir ? Product::DspDongle : Product::RegisterDongle;
            QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
            restartDongleInto(f, product, overTheAir ? Mute : Absent, dongle(product).newest);
            // Where the window stands from the moment the user goes home.
            std::optional<PlaceSamples> places;
            {
                const LogLineCount reported("USB设备插入:");
                f.press();
                if (overTheAir) {
                    window.navigateTo(0);
                    places.emplace(window);
                }
                QVERIFY(f.runEnded());
                QCOMPARE(f.outcome, overTheAir ? HandshakeFailed : NoBootloader);
                if (!overTheAir) {
                    window.navigateTo(0);
                    places.emplace(window);
                    f.bootloader.setPresent(true);
                }
                // What the run left behind is seen waiting: the loader reported, the bootloader's port found.
                QVERIFY(waitUntil([&] { return waitsForImage(overTheAir) && (!overTheAir || reported.count() > 0); },
                                  10000));
            }
            QVERIFY2(placeSettles(window, onPage(0)), qPrintable(placeOf(window).describe()));
            const QString back = places->firstBreaking(onPage(0));
            QVERIFY2(back.isEmpty(), qPrintable(QStringLiteral("the window went back to the run's page: ") + back));
            // The user comes back to the firmware page, and leaves it with no run.
            window.navigateTo(7);
            QVERIFY2(placeSettles(window, onPage(FirmwarePages::STACK_INDEX)), qPrintable(placeOf(window).describe()));
            window.navigateTo(0);
            QVERIFY2(placeSettles(window, onPage(0)), qPrintable(placeOf(window).describe()));
        }
        QVERIFY(f.startWaiting(comesOverTheAir));
        QVERIFY2(placeSettles(window, onPage(FirmwarePages::STACK_INDEX)), qPrintable(placeOf(window).describe()));
    }
};

namespace {

// Whose run the user walks away from: a dongle's own (GERVA into the serial bootloader, WENDMOOR II into its loader),
// or the one for a device waiting there (TELRUNE at its port, GRELO in the dongles' loader).
enum RunOf { GervasOwn, WendmoorsOwn, TelrunesWait, GrelosWait };
// How the run ends.
enum RunEnd {
    Success,
    Silent, // its loader or bootloader does not answer the handshake
    Refused, // TELRUNE's bootloader refuses the handshake
    NoneCame, // no loader or bootloader comes within the restart's bound
    WriteRefused, // the loader refuses its flash writes
};
// Where the user goes.
enum Away { Home, DevicePage, AnotherProduct };
// What the run's own device does once the user has gone, none of which takes the window back.
enum Leftover {
    StaysWaiting, // nothing more than that
    GoneBeforeLeaving, // unplugged before the user goes
    LookedAtAnew, // the window's bootloader check looks again and finds its port
    ReportedDuringTheRun, // its loader reported as the run looks for it
    SeenAgainAtTheEnd, // its loader, out of the monitor's table during the write, reported at the run's end
    ComesLate, // it comes where its dongle is plugged in after the run gave up on it
};
// What comes to wait at last, which does: TELRUNE's port or GRELO's loader plugged in, or the run's own device
// plugged back into its socket.
enum Last { TelruneComes, GreloComes, ItselfBack };

const QString WriteFailed = QStringLiteral("写入flash数据失败");

// The loader's HID node on the bus.
QString nodeOf(const std::shared_ptr<SimOtaLoader> &loader)
{
    for (const SimHidBus::Entry &entry : SimHidBus::instance().entries()) {
        if (entry.device == loader)
            return QString::fromStdString(entry.path);
    }
    return QString();
}

// The firmware page on screen, the current product's bar at its firmware entry (the first bar's with none current).
bool onFirmwarePageOfCurrent(const WindowPlace &place)
{
    if (place.page != FirmwarePages::STACK_INDEX)
        return false;
    int bar = 0;
    for (int product = 0; product < Product::ProductCount; ++product) {
        if (ShownProductChecks::productId(product) == place.product)
            bar = familyOf(product).bar;
    }
    return place.entries.value(bar) == firmwareEntryOf(bar);
}

} // namespace

// A device whose visit begins after the user walked away from a run takes the window to the firmware page, whatever
// runs came before, as with no run at all: TELRUNE's port or GRELO's loader plugged in, or the run's own device
// unplugged and plugged back into its socket, after each family's success or failure, the user gone home, to a device
// page or to another product, the window also hidden to the tray. What the run itself leaves behind never does: its
// device still waiting, looked at anew by the window's bootloader check, reported by the monitor during the run or
// again at its end, or coming late where its dongle is plugged in. The page names what waits.
class TestArrivalsAfterARun : public QObject
{
    Q_OBJECT

private slots:
    void aDeviceComingLaterTakesTheWindow_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("duringTheRun"); // the user goes as the run starts, else once it has ended
        QTest::addColumn<int>("away");
        QTest::addColumn<bool>("toTray"); // and the window is hidden to the tray
        QTest::addColumn<int>("leftover");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("named"); // the model the page names at last
        const QString gerva = dongle(Product::RegisterDongle).model;
        const QString wendmoor = dongle(Product::DspDongle).model;
        QTest::newRow("1: GERVA's success, home, then TELRUNE")
            << int(GervasOwn) << int(Success) << false << int(Home) << false << int(StaysWaiting) << int(TelruneComes)
            << Telrune.model;
        QTest::newRow("1: WENDMOOR II's success, home during it, its loader seen at the end, then GRELO")
            << int(WendmoorsOwn) << int(Success) << true << int(Home) << false << int(SeenAgainAtTheEnd)
            << int(GreloComes) << Grelo.model;
        QTest::newRow("1: TELRUNE's success, another product, then GRELO")
            << int(TelrunesWait) << int(Success) << false << int(AnotherProduct) << false << int(StaysWaiting)
            << int(GreloComes) << Grelo.model;
        QTest::newRow("1: GRELO's success, a device page, in the tray, then TELRUNE")
            << int(GrelosWait) << int(Success) << false << int(DevicePage) << true << int(StaysWaiting)
            << int(TelruneComes) << Telrune.model;
        QTest::newRow("1: GERVA's failure, another product, its bootloader late, then GRELO")
            << int(GervasOwn) << int(NoneCame) << false << int(AnotherProduct) << false << int(ComesLate)
            << int(GreloComes) << gerva;
        QTest::newRow("1: WENDMOOR II's failure, home, in the tray, its loader late, then TELRUNE")
            << int(WendmoorsOwn) << int(NoneCame) << false << int(Home) << true << int(ComesLate) << int(TelruneComes)
            << Telrune.model;
        QTest::newRow("1: TELRUNE's failure, home, its port looked at anew, then GRELO")
            << int(TelrunesWait) << int(Refused) << false << int(Home) << false << int(LookedAtAnew) << int(GreloComes)
            << Telrune.model;
        QTest::newRow("2: GRELO's failure, a device page, then GRELO plugged back")
            << int(GrelosWait) << int(WriteRefused) << false << int(DevicePage) << false << int(StaysWaiting)
            << int(ItselfBack) << Grelo.model;
        QTest::newRow("2: GERVA's failure, unplugged, home, then plugged back into its socket")
            << int(GervasOwn) << int(Silent) << false << int(Home) << false << int(GoneBeforeLeaving) << int(ItselfBack)
            << gerva;
        QTest::newRow("2: GERVA's failure, a device page, in the tray, its port looked at anew, then plugged back")
            << int(GervasOwn) << int(Silent) << false << int(DevicePage) << true << int(LookedAtAnew) << int(ItselfBack)
            << gerva;
        QTest::newRow("2: WENDMOOR II's failure, home during it, its loader reported, then plugged back")
            << int(WendmoorsOwn) << int(Silent) << true << int(Home) << false << int(ReportedDuringTheRun)
            << int(ItselfBack) << wendmoor;
        QTest::newRow("2: WENDMOOR II's failure, home during it, in the tray, its loader seen at the end, plugged back")
            << int(WendmoorsOwn) << int(WriteRefused) << true << int(Home) << true << int(SeenAgainAtTheEnd)
            << int(ItselfBack) << wendmoor;
    }

    void aDeviceComingLaterTakesTheWindow()
    {
        QFETCH(int, run);
        QFETCH(int, end);
        QFETCH(bool, duringTheRun);
        QFETCH(int, away);
        QFETCH(bool, toTray);
        QFETCH(int, leftover);
        QFETCH(int, last);
        QFETCH(QString, named);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        MainWindow &window = f.demo.window();
        const bool own = run == GervasOwn || run == WendmoorsOwn;
        const bool overTheAir = run == WendmoorsOwn || run == GrelosWait;
        const int product = overTheAir ? Product::DspDongle : Product::RegisterDongle;

        // The run's device, and how its run ends.
        if (own) {
            QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
            const Loader loader = end == Success || end == WriteRefused ? AtOnce : end == Silent ? Mute : Absent;
            restartDongleInto(f, product, loader, dongle(product).newest);
            if (end == WriteRefused) {
                f.rig().dspDongle().setRestartHook([&f] {
                    f.rig().unplug(Product::DspDongle);
                    f.loader = plugLoaderOf(DemoDspProductId);
                    f.loader->setFault(0x121, SimOtaLoader::Fault::WriteStatus);
                });
            }
            // Written, WENDMOOR II's loader lingers until the user has gone, as GERVA's bootloader does.
            if (overTheAir && loader == AtOnce)
                f.atRunsEnd([] {});
        } else {
            waitBeside(f, overTheAir ? Product::RegisterDongle : Product::DspDongle, overTheAir ? Grelo : Telrune);
            if (QTest::currentTestFailed())
                return;
            if (end == Refused)
                f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Refuse);
            else if (end == WriteRefused)
                f.loader->setFault(0x121, SimOtaLoader::Fault::WriteStatus);
            else
                f.leaveWhenWritten(overTheAir);
        }
        QString loaderNode;
        const auto unplugItself = [&] {
            loaderNode = overTheAir ? nodeOf(f.loader) : QString();
            if (overTheAir)
                SimHidBus::instance().unplug(f.loader);
            else
                f.bootloader.setPresent(false);
            return waitUntil([&] { return !waitsForImage(overTheAir); }, 10000);
        };

        // The user goes; where the window stands is watched from then on.
        std::optional<PlaceSamples> places;
        QString chosen;
        const auto walkAway = [&] {
            if (away == Home) {
                window.navigateTo(0);
            } else if (away == DevicePage) {
                const int bar = window.shownFamilySideBar();
                window.familySideBar(bar)->setCurrentIndex(1);
            } else {
                QVERIFY(chooseShown(f, Product::DacAmp));
                chosen = ShownProductChecks::productId(Product::DacAmp);
            }
            if (toTray)
                window.hide(); // as the tray takes the window
            places.emplace(window);
        };
        const auto whereTheUserWent = [&](const WindowPlace &place) {
            switch (away) {
            case Home:
                return place.page == 0;
            case DevicePage:
                return place.page != FirmwarePages::STACK_INDEX && place.page != 0;
            default:
                return place.page != FirmwarePages::STACK_INDEX && place.product == chosen;
            }
        };

        const LogLineCount loaderReported("USB设备插入: \"USB_0666_0888");
        // The monitor looks only once the run is over: the loader comes and is written unseen.
        if (leftover == SeenAgainAtTheEnd)
            monitorOf(f).setUsbScanInterval(3600 * 1000);
        f.press();
        if (duringTheRun)
            walkAway();
        QVERIFY(f.runEnded());
        const QString outcome = end == Success ? Succeeded
            : end == Silent || end == Refused  ? HandshakeFailed
            : end == WriteRefused              ? WriteFailed
            : overTheAir                       ? NoLoader
                                               : NoBootloader;
        QCOMPARE(f.outcome, outcome);
        if (leftover == SeenAgainAtTheEnd)
            monitorOf(f).setUsbScanInterval(ScanMs);
        // A dongle that the run left in its loader or bootloader, or that none came for, runs no more.
        if (own && end != Success)
            QVERIFY(waitUntil([&] { return !listed(f, product); }, 10000));
        if (leftover == GoneBeforeLeaving)
            QVERIFY(unplugItself());
        if (!duringTheRun)
            walkAway();
        if (QTest::currentTestFailed())
            return;

        // What the run leaves behind does not take the window back.
        switch (leftover) {
        case LookedAtAnew:
            window.startCheckingUpgradeDevice(0, 20);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            break;
        case ReportedDuringTheRun:
            QVERIFY(waitUntil([&] { return loaderReported.count() > 0; }, 10000));
            break;
        case SeenAgainAtTheEnd:
            QVERIFY(waitUntil([&] { return loaderReported.count() > 0 && waitsForImage(true); }, 10000));
            break;
        case ComesLate:
            if (overTheAir)
                f.loader = plugLoaderOf(DemoDspProductId);
            else
                f.bootloader.setPresent(true);
            QVERIFY(waitUntil([&] { return waitsForImage(overTheAir); }, 10000));
            break;
        default:
            break;
        }
        QVERIFY2(placeSettles(window, whereTheUserWent), qPrintable(placeOf(window).describe()));
        const QString back = places->firstBreaking(whereTheUserWent);
        QVERIFY2(back.isEmpty(), qPrintable(QStringLiteral("the window left where the user went: ") + back));
        // Written, a dongle restarts into its application and is back.
        if (own && end == Success) {
            comeBackWithNewest(f, product, dongle(product).newest);
            QVERIFY(waitUntil([&] { return !waitsForImage(overTheAir) && listed(f, product); }, 10000));
        }

        // A device whose visit begins now does.
        switch (last) {
        case TelruneComes:
        case GreloComes:
            QVERIFY(f.startWaiting(last == GreloComes));
            break;
        case ItselfBack:
            if (leftover != GoneBeforeLeaving)
                QVERIFY(unplugItself());
            if (overTheAir) {
                // At its own node as well: only its going tells the visits apart.
                f.loader->setFault(0x110, SimOtaLoader::Fault::None);
                QCOMPARE(SimHidBus::instance().plugAt(f.loader, loaderNode), loaderNode);
            } else {
                f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
                f.bootloader.setPresent(true);
            }
            break;
        }
        QVERIFY2(placeSettles(window, onFirmwarePageOfCurrent), qPrintable(placeOf(window).describe()));
        if (toTray)
            window.showPanel();
        QVERIFY2(settles(f.page(),
                         [&](const View &view) {
                             return view.shown && view.name == EndToEnd::named(named) && view.button && !view.bar;
                         }),
                 qPrintable(describeNow(f)));
    }
};

namespace {

// How long the window waits for a loader's reply, the program's own: well past the pauses a loaded machine makes in
// the event loop, so that a wait for a silent loader stands out.
const int ReplyBoundMs = FirmwareTimings().otaReplyTimeoutMs;

// The longest the window's event loop went without turning from now on, as a timer ticking every 50 ms sees it.
class EventLoopGaps
{
public:
    EventLoopGaps()
    {
        m_sinceTick.start();
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_tick.start(50);
    }

    qint64 longest() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace

// GRELO waits in the dongles' loader beside GERVA, known by its ids, then falls silent: at the handshake, or at the
// read of its ids. The first visit to the firmware page since asks it once and names it still; from then on, while it
// stays, nothing asks it again, neither the visits nor a press, which says its silence at once, and the window is never
// held as long as a reply is awaited. Unplugged and plugged back, at another node or at its own, it is a new visit and
// asked anew: answering, it is named and written; still silent, it is a loader never known, which waits for no image,
// and the page and the press are GERVA's.
class TestSilentLoadersAskedOnce : public QObject
{
    Q_OBJECT

    enum Then { Stays, BackAnswering, BackAtItsNodeAnswering, BackSilent };
    static constexpr int Handshake = 0x110;
    static constexpr int IdRead = 0x123;

private slots:
    void aSilentLoaderCostsOneWait_data()
    {
        QTest::addColumn<int>("silentAt");
        QTest::addColumn<int>("then");
        QTest::newRow("silent at the handshake, staying") << Handshake << int(Stays);
        QTest::newRow("silent at the id read, staying") << IdRead << int(Stays);
        QTest::newRow("silent at the handshake, plugged back answering") << Handshake << int(BackAnswering);
        QTest::newRow("silent at the handshake, plugged back at its node answering")
            << Handshake << int(BackAtItsNodeAnswering);
        QTest::newRow("silent at the id read, plugged back at its node answering")
            << IdRead << int(BackAtItsNodeAnswering);
        QTest::newRow("silent at the handshake, plugged back silent") << Handshake << int(BackSilent);
    }

    void aSilentLoaderCostsOneWait()
    {
        QFETCH(int, silentAt);
        QFETCH(int, then);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareTimings timings = keepProgramsPace(f);
        timings.otaReplyTimeoutMs = ReplyBoundMs;
        f.firmware().setTimings(timings);
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        QVERIFY(f.startWaiting(true));
        f.demo.window().navigateTo(7);
        QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        const std::shared_ptr<SimOtaLoader> loader = f.loader;
        const QString node = nodeOf(loader);
        const auto asked = [&] { return int(loader->commands().size()); };
        const auto askedAt = [&] { return int(loader->commands().count(quint16(silentAt))); };

        // The first visit since it fell silent asks it once, and waits for it once.
        loader->setFault(quint16(silentAt), SimOtaLoader::Fault::Silent);
        const int before = askedAt();
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        QCOMPARE(askedAt(), before + 1);

        // While it stays nothing asks it again: visits, a press, a visit after the press.
        const int once = asked();
        const EventLoopGaps gaps;
        for (int visit = 0; visit < 3; ++visit) {
            QVERIFY(showPageAgain(f));
            QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        }
        QVERIFY(f.pressToItsEnd());
        const QString silence = silentAt == Handshake ? HandshakeFailed : QStringLiteral("读取设备信息失败");
        const auto silenceSaid = [&](const View &view) {
            return view.shown && view.name == named(Grelo.model) && view.line == silence
                && view.icon == FirmwareUpgradePage::Failure && view.button && !view.bar;
        };
        QVERIFY2(settles(page, silenceSaid), qPrintable(describeNow(f)));
        QCOMPARE(firmwareRequests(f.rig()), QStringList());
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, silenceSaid), qPrintable(describeNow(f)));
        QCOMPARE(asked(), once);
        QVERIFY2(gaps.longest() < ReplyBoundMs,
                 qPrintable(QStringLiteral("the window held for %1 ms").arg(gaps.longest())));
        if (then == Stays)
            return;

        SimHidBus &bus = SimHidBus::instance();
        bus.unplug(loader);
        // Seen gone, the page is GERVA's again.
        QVERIFY2(settles(page, offerOf(Product::RegisterDongle)), qPrintable(describeNow(f)));
        if (then != BackSilent)
            loader->setFault(quint16(silentAt), SimOtaLoader::Fault::None);
        // Plugged back once seen gone, it is a new visit, asked anew.
        const int gone = askedAt();
        if (then == BackAtItsNodeAnswering)
            QCOMPARE(bus.plugAt(loader, node), node);
        else
            bus.plug(loader);
        QVERIFY2(waitUntil([&] { return askedAt() > gone; }, 10000), "not asked on its new visit");
        if (then != BackSilent) {
            QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
            verifyPressWritesWaiting(f, Grelo);
            QCOMPARE(imageIn(*loader), QLatin1Char('G'));
            return;
        }
        // Silent again, it is a loader never known: asked that once, it waits for no image.
        QVERIFY2(settles(page, offerOf(Product::RegisterDongle)), qPrintable(describeNow(f)));
        QCOMPARE(askedAt(), gone + 1);
        const int back = asked();
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, offerOf(Product::RegisterDongle)), qPrintable(describeNow(f)));
        verifyPressOffersProduct(f, Product::RegisterDongle);
        QCOMPARE(asked(), back);
        QVERIFY(!written(*loader));
    }
};

HALVORIS_TEST_CLASS(TestRunsKeepTheirPage)
HALVORIS_TEST_CLASS(TestFirmwarePageOnlyByHand)
HALVORIS_TEST_CLASS(TestArrivalsAfterARun)
HALVORIS_TEST_CLASS(TestSilentLoadersAskedOnce)
#include "tst_firmwarerunpage.moc"
