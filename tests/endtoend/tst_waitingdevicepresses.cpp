#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;

// How long a loader or bootloader that does not answer is waited for.
constexpr int QuietMs = 400;

// Where the waiting device's loader or bootloader does not answer.
enum class Silence {
    None,
    AtPress, // the dongles' loader at the press's read of its ids; the bootloader at the run's handshake
    AtRunsHandshake, // the loader answers the press but not the run's handshake; the bootloader refuses it
};

// What happens to the waiting device after its first press.
enum Situation { Answers, SilentAtPress, HandshakeFails, SilentThenAnswers, SilentThenUnplugged };

// The demo window with the answers of a loader or bootloader that does not answer waited for briefly.
bool openQuiet(FirmwareDemo &f, int rebootGraceMs)
{
    if (!f.open())
        return false;
    FirmwareTimings timings = quickFirmwareTimings();
    timings.loaderPauseMs = 50;
    timings.loaderWaitMs = 1000;
    timings.otaReplyTimeoutMs = QuietMs;
    timings.rebootGraceMs = rebootGraceMs;
    f.firmware().setTimings(timings);
    FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
    serial.replyTimeoutCapMs = QuietMs;
    serial.bootloaderWaitMs = 1000;
    FirmwareUpdater::instance().setTimings(serial);
    return true;
}

} // namespace

// A press while the firmware page names a device waiting in its loader beside another current product, in the whole
// window over the simulated dongles, loader and bootloader: GRELO in the dongles' loader beside the register dongle,
// an earphone in the serial bootloader beside the DSP dongle. When the waiting device does not answer, the page says
// so with the failure icon and the button back, keeps naming it (also when shown again), and the next press tries it
// again, but for a loader silent at the window's question, which is not asked again while it stays (its silence costs
// the window one wait): plugged in again, it is; nothing is asked, downloaded, switched or written for the current
// product. Once it answers it is written; once it leaves the page is the current product's again, and so is the next
// press.
class TestWaitingDevicePresses : public QObject
{
    Q_OBJECT

private slots:
    void aPressIsForTheWaitingDeviceAlone_data()
    {
        QTest::addColumn<bool>("overTheAir");
        QTest::addColumn<int>("situation");
        const struct
        {
            Situation situation;
            const char *row;
        } rows[] = {
            { Answers, "it answers" },
            { SilentAtPress, "silent at the press" },
            { HandshakeFails, "the run's handshake fails" },
            { SilentThenAnswers, "silent, then answering, plugged in again" },
            { SilentThenUnplugged, "silent, then unplugged" },
        };
        for (const bool overTheAir : { true, false }) {
            for (const auto &row : rows) {
                QTest::addRow("%s, %s", overTheAir ? "GRELO in its loader" : "an earphone in the bootloader", row.row)
                    << overTheAir << int(row.situation);
            }
        }
    }

    void aPressIsForTheWaitingDeviceAlone()
    {
        QFETCH(bool, overTheAir);
        QFETCH(int, situation);
        FirmwareDemo f;
        QVERIFY(openQuiet(f, 60000));
        DemoRig &rig = f.rig();
        FirmwareUpgradePage &page = f.page();
        RecordingNotices &notices = f.demo.notices();

        // The current product is offered newer firmware, which no press for the waiting device may take.
        const int current = overTheAir ? Product::RegisterDongle : Product::DspDongle;
        const QString currentModel = QLatin1String(overTheAir ? "GERVA" : "WENDMOOR II");
        const QString currentNewest = QLatin1String(overTheAir ? "1.2.0" : "109");
        QVERIFY2(chooseShown(f, current), "the product shown as it was chosen");
        publishNewest(rig, currentModel,
                      overTheAir ? SimSerialBootloader::sampleImage(16 * 1024) : SimOtaLoader::sampleImage(16 * 1024),
                      currentNewest);
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil([&] { return page.stateLabel()->text().startsWith(QStringLiteral("有新固件版本")); }, 10000));
        const QString productName = page.deviceNameLabel()->text();
        const QString productVersion = page.currentVersionLabel()->text();

        const QString model = QLatin1String(overTheAir ? "GRELO" : "TELRUNE");
        const QString waitingName = QStringLiteral("HALVORIS-") + model;
        const QByteArray image
            = overTheAir ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024);
        const QString file = publishNewest(rig, model, image, QStringLiteral("1.3.0"));
        QVERIFY(f.startWaiting(overTheAir));
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil(
            [&] {
                return page.deviceNameLabel()->text() == waitingName
                    && page.newestVersionLabel()->text() == QLatin1String("1.3.0");
            },
            10000));

        const auto silence = [&](Silence where) {
            if (overTheAir) {
                const int asked = f.loader->commands().count(0x110);
                f.loader->setFault(0x110,
                                   where == Silence::None ? SimOtaLoader::Fault::None : SimOtaLoader::Fault::Silent,
                                   where == Silence::AtRunsHandshake ? asked + 1 : asked);
                return;
            }
            f.bootloader.setFault(SimSerialBootloader::Step::Handshake,
                                  where == Silence::None          ? SimSerialBootloader::Fault::None
                                      : where == Silence::AtPress ? SimSerialBootloader::Fault::Silent
                                                                  : SimSerialBootloader::Fault::Refuse);
        };
        // How often the waiting device has been asked: the loader's handshakes, the bootloader's.
        const auto asked = [&] {
            return overTheAir ? f.loader->commands().count(0x110)
                              : f.bootloader.count(SimSerialBootloader::Step::Handshake);
        };
        // Nothing of the press went to the current product: no question, version, file, switch or write.
        const auto verifyNothingForTheCurrentProduct = [&] {
            const QString currentFile = QString(currentModel).remove(QLatin1Char(' '));
            for (const QString &request : firmwareRequests(rig))
                QVERIFY2(!request.contains(currentModel) && !request.contains(currentFile), qPrintable(request));
            for (const QString &question : notices.questions)
                QVERIFY2(!question.contains(QStringLiteral("(V") + currentNewest + QLatin1Char(')')),
                         qPrintable(question));
            QCOMPARE(f.runsStarted(), QStringList());
            QCOMPARE(rig.settingWrites(Product(current)), QList<QByteArray>());
        };
        // The press ended with the waiting device's silence said, and it stays named to be pressed for again.
        const auto verifySilenceSaid = [&] {
            QCOMPARE(page.deviceNameLabel()->text(), waitingName);
            QCOMPARE(page.stateLabel()->text(), HandshakeFailed);
            QCOMPARE(stateIcon(page), int(FirmwareUpgradePage::Failure));
            QVERIFY(page.upgradeButton()->isEnabled());
            QVERIFY(waitsForImage(overTheAir));
            verifyNothingForTheCurrentProduct();
        };

        if (situation == HandshakeFails)
            silence(Silence::AtRunsHandshake);
        else if (situation != Answers)
            silence(Silence::AtPress);
        if (situation == Answers)
            f.leaveWhenWritten(overTheAir);
        notices.questions.clear();
        QVERIFY(f.pressToItsEnd());
        if (situation != Answers) {
            verifySilenceSaid();
            // Shown again, it is still named with its failure.
            QSignalSpy checked(&f.firmware(), &FirmwarePages::versionCheckEnded);
            QVERIFY(showPageAgain(f));
            QVERIFY(waitUntil([&] { return !checked.isEmpty(); }));
            verifySilenceSaid();
        }

        switch (situation) {
        case SilentAtPress:
            if (overTheAir)
                TestHelpers::saveLook(&f.demo.window(), QStringLiteral("firmware_page_waiting_device_unanswered"));
            [[fallthrough]];
        case HandshakeFails: {
            // The next press tries it again, and again goes to nothing else; a loader silent at the window's question
            // (the press's, or the page's as it was shown again) is not asked again while it stays.
            const int before = asked();
            notices.questions.clear();
            QVERIFY(f.pressToItsEnd());
            if (overTheAir)
                QCOMPARE(asked(), before);
            else
                QVERIFY(asked() > before);
            verifySilenceSaid();
            return;
        }
        case SilentThenAnswers:
            silence(Silence::None);
            if (overTheAir) {
                // Plugged in again, it is a new visit, asked anew.
                SimHidBus::instance().unplug(f.loader);
                QVERIFY(waitUntil([] { return !waitsForImage(true); }, 10000));
                SimHidBus::instance().plug(f.loader);
                QVERIFY(settles(page, [&](const FirmwarePageView &view) {
                    return view.name == waitingName && view.line == WaitingLine && view.button;
                }));
            }
            f.leaveWhenWritten(overTheAir);
            QVERIFY(f.pressToItsEnd());
            break;
        case SilentThenUnplugged:
            if (overTheAir)
                SimHidBus::instance().unplug(f.loader);
            else
                f.bootloader.setPresent(false);
            // Let go: the current product is named and read again, and the next press is its own.
            QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == productVersion; }, 10000));
            QCOMPARE(page.deviceNameLabel()->text(), productName);
            QVERIFY(page.stateLabel()->text() != HandshakeFailed);
            QVERIFY(page.upgradeButton()->isEnabled());
            QVERIFY(!waitsForImage(overTheAir));
            notices.confirmAnswer = false;
            notices.questions.clear();
            QVERIFY(f.pressToItsEnd());
            QCOMPARE(firmwareRequests(rig), QStringList { QStringLiteral("version of ") + currentModel });
            QCOMPARE(notices.questions.size(), 1);
            QVERIFY(notices.questions.constFirst().contains(QStringLiteral("(V") + currentNewest + QLatin1Char(')')));
            QCOMPARE(f.runsStarted(), QStringList());
            return;
        default:
            break;
        }
        // Written where it waited, and nothing else.
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(firmwareRequests(rig), (QStringList { QStringLiteral("version of ") + model, file }));
        if (overTheAir)
            QCOMPARE(f.loader->flash(0x10000000 + 4096, image.size() - 4096), image.mid(4096));
        else
            QCOMPARE(f.bootloader.image(), image);
        QCOMPARE(page.deviceNameLabel()->text(), waitingName);
        QCOMPARE(page.stateLabel()->text(), Succeeded);
        verifyNothingForTheCurrentProduct();
    }
};

// A product's own upgrade whose loader or bootloader does not answer at first, in the whole window: the DSP dongle
// restarted into its loader, the register dongle into the serial bootloader. The device stays named as the product with
// the failure, also once the product's restart is over and another product is current; pressed again once it answers
// (the loader, silent when it came, plugged in again), it is written, and the success stays while the device restarts,
// with no offer of what was written. The same runs succeeding at once are the look-alikes.
class TestSilentRestartedProducts : public QObject
{
    Q_OBJECT

private slots:
    void aRestartedProductIsRetriedWhereItWaits_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("afterItsRestart"); // retried once the product's restart is over
        for (const int product : { Product::DspDongle, Product::RegisterDongle }) {
            const QByteArray name = ShownProductChecks::productName(product).toUtf8();
            QTest::addRow("%s, answering at once", name.constData()) << product << false << false;
            QTest::addRow("%s, silent, retried at once", name.constData()) << product << true << false;
            QTest::addRow("%s, silent, retried after its restart", name.constData()) << product << true << true;
        }
    }

    void aRestartedProductIsRetriedWhereItWaits()
    {
        QFETCH(int, product);
        QFETCH(bool, silent);
        QFETCH(bool, afterItsRestart);
        FirmwareDemo f;
        // After its restart: the product is taken for unplugged as soon as its grace is over.
        QVERIFY(openQuiet(f, afterItsRestart ? 200 : 60000));
        f.demo.window().deviceMonitor()->setRebootGracePeriod(afterItsRestart ? 0 : 60000);
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        FirmwareUpgradePage &page = f.page();
        const bool dsp = product == Product::DspDongle;
        const QString model = QLatin1String(dsp ? "WENDMOOR II" : "GERVA");
        const QString written = QLatin1String(dsp ? "120" : "1.2.0");
        const QByteArray image
            = dsp ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024);
        QVERIFY2(chooseShown(f, product), "the product shown as it was chosen");
        publishNewest(rig, model, image, written);
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil([&] { return page.stateLabel()->text().startsWith(QStringLiteral("有新固件版本")); }, 10000));
        const QString productName = page.deviceNameLabel()->text();
        FirmwarePageSamples samples(page);

        restartDongleInto(f, product, silent ? Mute : AtOnce, written);
        if (!silent)
            f.atRunsEnd([&f, product, written] { comeBackWithNewest(f, product, written); });
        f.press();
        QVERIFY(f.runEnded());
        if (silent) {
            QCOMPARE(f.outcome, HandshakeFailed);
            QCOMPARE(page.deviceNameLabel()->text(), productName);
            QCOMPARE(stateIcon(page), int(FirmwareUpgradePage::Failure));
            QVERIFY(page.upgradeButton()->isEnabled());
            QVERIFY(waitsForImage(dsp));
            if (afterItsRestart) {
                const QString id = ShownProductChecks::productId(product);
                QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) < 0; }, 10000));
                QVERIFY(pages.currentDeviceId() != id);
                QVERIFY(showPageAgain(f));
                QCOMPARE(page.deviceNameLabel()->text(), productName);
                QCOMPARE(page.stateLabel()->text(), HandshakeFailed);
                QVERIFY(waitsForImage(dsp));
            }
            // It answers now; written, it restarts into its new firmware. A loader silent when it came is not asked
            // again while it stays: it is plugged in again.
            if (dsp) {
                f.loader->setFault(0x110, SimOtaLoader::Fault::None);
                const int asked = f.loader->commands().count(0x110);
                QVERIFY(f.pressToItsEnd());
                QCOMPARE(f.loader->commands().count(0x110), asked);
                QCOMPARE(page.stateLabel()->text(), HandshakeFailed);
                SimHidBus::instance().unplug(f.loader);
                QVERIFY(waitUntil([] { return !waitsForImage(true); }, 10000));
                SimHidBus::instance().plug(f.loader);
                QVERIFY(settles(page, [&](const FirmwarePageView &view) {
                    return view.name == productName && view.line == WaitingLine && view.button;
                }));
            } else {
                f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
            }
            f.atRunsEnd([&f, product, written] { comeBackWithNewest(f, product, written); });
            f.press();
            QVERIFY(f.runEnded());
        }
        QCOMPARE(f.outcome, Succeeded);
        if (dsp)
            QCOMPARE(f.loader->flash(0x10000000 + 4096, image.size() - 4096), image.mid(4096));
        else
            QCOMPARE(f.bootloader.image(), image);
        // Back with what was written: the success stays, and nothing offers what it holds.
        const QString id = ShownProductChecks::productId(product);
        QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, 10000));
        if (!afterItsRestart)
            QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == written; }, 10000));
        QCOMPARE(page.deviceNameLabel()->text(), productName);
        QCOMPARE(page.stateLabel()->text(), Succeeded);
        QCOMPARE(samples.offersOf(written, Succeeded), QStringList());
    }
};

// A run of the register dongle that fails with the dongle still on the bus, its switch ignored ("打开串口失败"): its
// version is read again at once and the failure stays said on its page, also when the page is shown again, and when
// the run ended while another product was current, until the dongle is chosen again. A success elsewhere, and a failure
// followed by the dongle's going and coming back, leave no failure said.
class TestFailedRunsStaySaid : public QObject
{
    Q_OBJECT

private slots:
    void aFailedRunIsSaidOnItsProductsPage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("elsewhere"); // the run ends while the DSP dongle is current
        QTest::addColumn<bool>("replugged"); // after the run, the dongle leaves and comes back
        QTest::newRow("failed, its page shown") << true << false << false;
        QTest::newRow("failed while another product is current") << true << true << false;
        QTest::newRow("succeeded while another product is current") << false << true << false;
        QTest::newRow("failed, then unplugged and plugged again") << true << true << true;
    }

    void aFailedRunIsSaidOnItsProductsPage()
    {
        QFETCH(bool, fails);
        QFETCH(bool, elsewhere);
        QFETCH(bool, replugged);
        FirmwareDemo f;
        QVERIFY(openQuiet(f, 300));
        // The late bootloader shows up by the window's clock, which the product chosen during the run holds up, on a
        // loaded machine for seconds: the run waits for it as long as the program does, and so does a failing run,
        // to which none comes, before it gives up.
        FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
        serial.bootloaderWaitMs = FirmwareUpdater::Timings().bootloaderWaitMs;
        FirmwareUpdater::instance().setTimings(serial);
        f.demo.window().deviceMonitor()->setRebootGracePeriod(0);
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        FirmwareUpgradePage &page = f.page();
        const QString failed = QStringLiteral("打开串口失败");
        const QString id = ShownProductChecks::productId(Product::RegisterDongle);
        publishNewest(rig, QStringLiteral("GERVA"), SimSerialBootloader::sampleImage(16 * 1024),
                      QStringLiteral("1.2.0"));
        QVERIFY2(chooseShown(f, Product::RegisterDongle), "the product shown as it was chosen");
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == QLatin1String("1.1.8"); }, 10000));

        if (fails) {
            // It takes the switch but stays as it is: no bootloader comes.
            rig.registerDongle().setSwitchHook([] {});
        } else {
            restartDongleInto(f, Product::RegisterDongle, Late, QStringLiteral("1.2.0"));
        }
        f.press();
        if (elsewhere) {
            QVERIFY(waitUntil([&] { return rig.registerDongle().switchCount() > 0; }, 10000));
            QVERIFY2(chooseShown(f, Product::DspDongle), "the DSP dongle shown as it was chosen");
        }
        QVERIFY(waitUntil([&] { return !f.outcome.isEmpty(); }, serial.bootloaderWaitMs + 10000));
        QCOMPARE(f.outcome, fails ? failed : Succeeded);
        if (!fails)
            comeBackWithNewest(f, Product::RegisterDongle, QStringLiteral("1.2.0"));
        if (replugged) {
            rig.unplug(Product::RegisterDongle);
            QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) < 0; }, 10000));
            rig.plug(Product::RegisterDongle);
            QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, 10000));
        }
        if (elsewhere) {
            QVERIFY(page.stateLabel()->text() != failed);
            QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, 10000));
            ShownProductChecks(f.demo).choose(Product::RegisterDongle, true);
            QVERIFY(waitUntil([&] { return pages.currentDeviceId() == id; }, 10000));
            f.demo.window().navigateTo(7);
        }
        const QString version = QLatin1String(fails ? "1.1.8" : "1.2.0");
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == version; }, 10000));
        QVERIFY(showPageAgain(f));
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == version; }, 10000));
        QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-GERVA"));
        QVERIFY(page.upgradeButton()->isEnabled());
        if (fails && !replugged) {
            QCOMPARE(page.stateLabel()->text(), failed);
            QCOMPARE(stateIcon(page), int(FirmwareUpgradePage::Failure));
        } else {
            QVERIFY(waitUntil([&] { return !page.stateLabel()->text().isEmpty(); }));
            QVERIFY(page.stateLabel()->text() != failed);
        }
    }
};

HALVORIS_TEST_CLASS(TestWaitingDevicePresses)
HALVORIS_TEST_CLASS(TestSilentRestartedProducts)
HALVORIS_TEST_CLASS(TestFailedRunsStaySaid)
#include "tst_waitingdevicepresses.moc"
