#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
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

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;

// The device monitor's scan at the kit's pace.
constexpr int ScanMs = 35;
// A serial run waits 4 s for the reset's reply: a reset held shorter is answered within the run's wait.
constexpr int SerialHoldMs = 3000;
constexpr int LoaderHoldMs = 20000;

// A run held at its device's last command (the loader's restart, the bootloader's reset) until the test lets it go:
// the run is under way, and the window free, meanwhile. Declared before the demo, it outlives the devices that hold.
class HeldRun
{
public:
    explicit HeldRun(int boundMs)
        : m_boundMs(boundMs)
    {
    }
    // No device is left holding.
    ~HeldRun() { m_go.release(); }
    HeldRun(const HeldRun &) = delete;
    HeldRun &operator=(const HeldRun &) = delete;

    // On the device's thread, as it takes its last command.
    void hold()
    {
        m_reached.release();
        if (!m_go.tryAcquire(1, m_boundMs))
            m_lapsed = true;
    }
    bool reached() const
    {
        return waitUntil([this] { return m_reached.available() > 0; }, 15000);
    }
    // False when the device went on by itself before.
    bool letGo()
    {
        m_go.release();
        return !m_lapsed;
    }

private:
    const int m_boundMs;
    mutable QSemaphore m_reached;
    QSemaphore m_go;
    std::atomic<bool> m_lapsed { false };
};

// The waiting device holds its run at its last command.
void holdAtLastCommand(FirmwareDemo &f, bool overTheAir, HeldRun &held)
{
    if (overTheAir) {
        f.loader->setRebootHook([&held] { held.hold(); });
        return;
    }
    f.bootloader.setResetHook([&held] { held.hold(); });
    // The reset's reply is awaited as long as the program awaits it.
    awaitBootloaderReplies();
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
// socket of its own; the run ends with "设备未进入升级状态" and GRELO is named. The monitor scans only when told from
// the press on: the dongle, held as restarting during its run, is not reported gone yet.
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
    QVERIFY(waitUntil([&] { return !f.outcome.isEmpty(); }, 10000));
    QCOMPARE(f.outcome, NoLoader);
    QVERIFY2(settles(f.page(), waitingNamed(Grelo)), qPrintable(describeNow(f)));
    QVERIFY(listed(f, Product::DspDongle));
    QCOMPARE(f.demo.pages().currentDeviceId(), ShownProductChecks::productId(Product::DspDongle));
}

} // namespace

// While a run for a device waiting in its loader or bootloader is under way on the firmware page on screen, or the
// press that starts it asks the user, the product shown leaving (pulled, or gone since its own failed run and reported
// only now) does not take the window off the page: the product shown next is not the user's choice, so the run's device
// stays named, its end is said under it and stays until the user moves on, the window under the next product's bar with
// its firmware entry chosen. The look-alikes: the same product leaving with the device named and no run, or once the
// run's end was said, takes the window home; a product the user chooses during the run, also after such a leaving, is
// named without the run's words.
class TestRunsKeepTheirPage : public QObject
{
    Q_OBJECT

    enum Leaving {
        PulledAtThePrompt, // while the press for the waiting device asks the user
        PulledDuringTheRun,
        GoneSinceItsOwnRun, // WENDMOOR II, away since its own run failed, reported gone during GRELO's run
        PulledWithNoRun,
        PulledAfterTheRun,
    };

private slots:
    void theRunsPageStaysAsTheProductLeaves_data()
    {
        QTest::addColumn<bool>("overTheAir"); // GRELO in its loader beside WENDMOOR II, else TELRUNE beside GERVA
        QTest::addColumn<int>("leaving");
        QTest::newRow("GRELO's press at its prompt, WENDMOOR II pulled") << true << int(PulledAtThePrompt);
        QTest::newRow("TELRUNE's press at its prompt, GERVA pulled") << false << int(PulledAtThePrompt);
        QTest::newRow("GRELO's run, WENDMOOR II pulled") << true << int(PulledDuringTheRun);
        QTest::newRow("TELRUNE's run, GERVA pulled") << false << int(PulledDuringTheRun);
        QTest::newRow("GRELO's run, WENDMOOR II gone since its own run") << true << int(GoneSinceItsOwnRun);
        QTest::newRow("GRELO named, no run, WENDMOOR II pulled") << true << int(PulledWithNoRun);
        QTest::newRow("GRELO's run over, WENDMOOR II pulled") << true << int(PulledAfterTheRun);
        QTest::newRow("TELRUNE's run over, GERVA pulled") << false << int(PulledAfterTheRun);
    }

    void theRunsPageStaysAsTheProductLeaves()
    {
        QFETCH(bool, overTheAir);
        QFETCH(int, leaving);
        const Waiting &waiting = overTheAir ? Grelo : Telrune;
        const int current = overTheAir ? Product::DspDongle : Product::RegisterDongle;
        HeldRun held(overTheAir ? LoaderHoldMs : SerialHoldMs);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        MainWindow &window = f.demo.window();
        FirmwareUpgradePage &page = f.page();
        if (leaving == GoneSinceItsOwnRun)
            failOwnRunBesideGrelo(f);
        else
            waitBeside(f, current, waiting);
        if (QTest::currentTestFailed())
            return;

        if (leaving == PulledWithNoRun) {
            f.rig().unplug(Product(current));
            QVERIFY2(placeSettles(window, homeAfter(current)), qPrintable(placeOf(window).describe()));
            return;
        }
        const bool atThePrompt = leaving == PulledAtThePrompt;
        if (atThePrompt) {
            // The window runs while the prompt is open: the product leaves meanwhile.
            f.demo.notices().whileAsking = [&f, current] {
                f.rig().unplug(Product(current));
                QVERIFY2(waitUntil([&] { return !listed(f, current); }, 10000), "still listed at the prompt");
            };
        } else {
            holdAtLastCommand(f, overTheAir, held);
        }
        const PlaceSamples places(window);
        const FirmwarePageSamples samples(page);
        f.press();
        if (!atThePrompt)
            QVERIFY(held.reached());
        if (leaving == PulledDuringTheRun)
            f.rig().unplug(Product(current));
        else if (leaving == GoneSinceItsOwnRun)
            monitorOf(f).setUsbScanInterval(ScanMs);
        if (leaving != PulledAfterTheRun)
            QVERIFY2(waitUntil([&] { return !listed(f, current); }, 10000), "still listed during the run");
        if (!atThePrompt)
            QVERIFY2(held.letGo(), "the run went on before the product left");
        QVERIFY(waitUntil([&] { return !f.outcome.isEmpty(); }, 15000));
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(overTheAir ? imageIn(*f.loader) : imageIn(f.bootloader), waiting.model.at(0));
        leaveAsWritten(f, overTheAir);

        const auto said = [&](const View &view) {
            return view.shown && view.name == named(waiting.model) && view.line == Succeeded
                && view.icon == FirmwareUpgradePage::Success && view.button && !view.bar;
        };
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        if (leaving == PulledAfterTheRun) {
            f.rig().unplug(Product(current));
            QVERIFY2(placeSettles(window, homeAfter(current)), qPrintable(placeOf(window).describe()));
            return;
        }
        const QString lost = breakWithin(page, said, 1500);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
        QVERIFY2(placeSettles(window, firmwarePageAfter(current)), qPrintable(placeOf(window).describe()));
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
        HeldRun held(overTheAir ? LoaderHoldMs : SerialHoldMs);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        waitBeside(f, current, waiting);
        if (QTest::currentTestFailed())
            return;

        holdAtLastCommand(f, overTheAir, held);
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
        QVERIFY(waitUntil([&] { return !f.outcome.isEmpty(); }, 15000));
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

// The loader's HID node on the bus.
QString nodeOf(const std::shared_ptr<SimOtaLoader> &loader)
{
    for (const SimHidBus::Entry &entry : SimHidBus::instance().entries()) {
        if (entry.device == loader)
            return QString::fromStdString(entry.path);
    }
    return QString();
}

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
HALVORIS_TEST_CLASS(TestSilentLoadersAskedOnce)
#include "tst_firmwarerunpage.moc"
