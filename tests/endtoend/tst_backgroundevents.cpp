#include "DevicePages.h"
#include "FakeCloud.h"
#include "FakeCloudEqMatch.h"
#include "FakeCloudFirmware.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
#include "SideBar.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace EndToEnd;

namespace {

using Product = DemoRig::Product;
constexpr int ProductCount = DemoRig::ProductCount;

} // namespace

// What the products the user is not looking at do on their own: taken away and brought back, out of reach and
// found again, restarting after a save to flash. After every step the chosen product is still shown on every
// page, its firmware page included, an EQ edit reaches it alone, and nothing was sent to any other product.
class TestBackgroundEvents : public QObject
{
    Q_OBJECT

private slots:
    void otherProductsChangeOnlyTheirOwnEntries_data() { ShownProductChecks::addProductRows("%s current"); }

    void otherProductsChangeOnlyTheirOwnEntries()
    {
        QFETCH(int, product);
        const int current = product;
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        m_demo = &demo;
        m_checks = &checks;
        m_current = current;
        // Every scan is the test's own, so that each step's reports are handled before it is checked.
        demo.window().deviceMonitor()->setUsbScanInterval(3600 * 1000);
        checks.choose(current, true);
        checks.verifyShows(current, QStringLiteral("chosen"));

        for (int other = 0; other < ProductCount; ++other) {
            if (other == current)
                continue;
            const QString name = QStringLiteral("the ") + ShownProductChecks::productName(other);
            runStep(
                name + QStringLiteral(" removed"), [&] { demo.rig().unplug(Product(other)); },
                [&] { return !listed(other); });
            runStep(
                name + QStringLiteral(" back"), [&] { demo.rig().plug(Product(other)); },
                [&] { return listed(other); });
        }
        for (const int dongle : { Product::DspDongle, Product::RegisterDongle }) {
            if (dongle != current)
                restartAfterSave(dongle);
        }
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

    // The current sound card going last takes its side bar and pages along: the window's first bar is shown on
    // the home page, and the firmware page names no version.
    void theLastProductTakesItsPagesAlong()
    {
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        m_demo = &demo;
        demo.window().deviceMonitor()->setUsbScanInterval(3600 * 1000);
        checks.choose(Product::SoundCard, true);
        QVERIFY(TestHelpers::waitUntil([&] { return demo.window().shownFamilySideBar() == 3; }));
        demo.window().familySideBar(3)->setCurrentIndex(1);
        for (int other = 0; other < ProductCount; ++other) {
            if (other != Product::SoundCard)
                demo.rig().unplug(Product(other));
        }
        QVERIFY(scanUntil([&] { return demo.pages().productList().size() == 1; }));
        QCOMPARE(demo.window().shownFamilySideBar(), 3);
        demo.rig().unplug(Product::SoundCard);
        QVERIFY(scanUntil([&] { return demo.pages().productList().isEmpty(); }));
        QCOMPARE(demo.window().shownFamilySideBar(), 0);
        QVERIFY(!demo.window().familySideBar(3)->isVisible());
        QCOMPARE(demo.window().pageStack()->currentIndex(), 0);
        QVERIFY(demo.window().findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_version"))->text().isEmpty());
    }

    // The card's own controls used while another product is current: the console drops the card's reports
    // meanwhile, and shows what the card holds once the card is current again.
    void aCardChangedMeanwhileIsShownWhenCurrentAgain_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("meanwhile");
        QTest::addRow("a key loads configuration B while the DSP dongle is current")
            << int(SlotKey) << int(Product::DspDongle);
        QTest::addRow("a knob turns Output 1+2 down while the DAC/amplifier is current")
            << int(Knob) << int(Product::DacAmp);
        QTest::addRow("Output 1+2 muted on the card while the earphone is current")
            << int(MuteKey) << int(Product::Earphone);
    }

    void aCardChangedMeanwhileIsShownWhenCurrentAgain()
    {
        QFETCH(int, change);
        QFETCH(int, meanwhile);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        auto &console = dynamic_cast<SoundCardConsole &>(demo.window().soundCard());
        SimSoundCard &card = *demo.rig().soundCard();
        SimSoundCardModel &model = card.control().model();
        // Configuration B differs from the live state in the inputs' gains, a mute and Output 3+4's volume.
        QByteArray stored = model.status;
        for (int index : { 46, 47 })
            stored[index] = char(55);
        stored[16] = stored[17] = char(1);
        stored[58] = stored[59] = char(-30);
        model.storedStatus[0x0B] = stored;

        checks.choose(Product::SoundCard, true);
        QVERIFY(TestHelpers::waitUntil([&] { return checks.shownProduct() == Product::SoundCard; }));
        QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
        // Connected after the console: a report that reaches this receiver has been handled by the console.
        QObject receiver;
        bool announced = false;
        connect(GLOB_map_soundcard_libusb.value(ShownProductChecks::productId(Product::SoundCard)),
                &AudioHidCtrl::sigDeviceStatusDataArrived, &receiver, [&](const QVector<quint8> &report) {
                    announced = announced || (report.value(0) == 1 && report.value(1) == ChangeTemperature);
                });
        checks.choose(meanwhile, true);
        QVERIFY(TestHelpers::waitUntil([&] { return checks.shownProduct() == meanwhile; }));

        model.temperature = ChangeTemperature;
        switch (change) {
        case SlotKey:
            model.loadStored(0x0B);
            break;
        case Knob:
            for (int index : { 56, 57 })
                model.setOnCard(index, quint8(-40));
            break;
        default:
            for (int index : { 38, 39 })
                model.setOnCard(index, 1);
            break;
        }
        // The report that announces the change is handled while the other product is current.
        QVERIFY(TestHelpers::waitUntil([&] { return announced; }, CardReportHandledMs));
        QVERIFY2(!consoleShowsTheCard(console, model), "the change is one the console does not show yet");

        checks.choose(Product::SoundCard, true);
        QVERIFY(TestHelpers::waitUntil([&] { return checks.shownProduct() == Product::SoundCard; }));
        QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
    }

    // A cloud answer slower than a switch: while the window still waits for the chosen product's firmware version,
    // or for the match of its EQ (a wait the switch itself holds), the product leaves, another is chosen or another
    // is plugged. Nothing crashes, nothing of the answer lands on another product, and the window, every menu
    // caption included, shows the product it should: the first one left, the one chosen next, or the one chosen.
    void aSlowAnswerOutlivesItsProduct_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("slowMatch"); // else the version answer is slow
        QTest::addColumn<int>("meanwhile");
        for (const bool slowMatch : { false, true }) {
            for (const int product : { Product::RegisterDongle, Product::DspDongle }) {
                for (const int meanwhile : { Unplugged, OtherChosen, OtherPlugged })
                    QTest::addRow("the %s, slow %s, %s", qPrintable(ShownProductChecks::productName(product)),
                                  slowMatch ? "EQ match" : "version", MeanwhileNames[meanwhile])
                        << product << slowMatch << meanwhile;
            }
        }
    }

    void aSlowAnswerOutlivesItsProduct()
    {
        QFETCH(int, product);
        QFETCH(bool, slowMatch);
        QFETCH(int, meanwhile);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        m_demo = &demo;
        checks.choose(Product::DacAmp, true);
        checks.verifyShows(Product::DacAmp, QStringLiteral("the DAC/amplifier chosen"));
        if (meanwhile == OtherPlugged) {
            demo.rig().unplug(Product::SoundCard);
            QVERIFY(TestHelpers::waitUntil([&] { return !listed(Product::SoundCard); }));
        }
        FakeCloud &cloud = demo.rig().cloud().server();
        const QString route
            = slowMatch ? demo.rig().cloud().eqMatch().matchPath() : demo.rig().cloud().firmware().versionPath();
        // The window logs each of these answers as it comes in, the late ones included.
        const LogLineCount answers(slowMatch ? "syncHttpReqWithAuth:"
                                             : "getDeviceNewestFirmwareVersion use time elapsed");
        cloud.clearRequests();
        FakeCloud::Fault slow;
        slow.delayMs = 1500;
        cloud.setFault(route, slow);
        QTimer::singleShot(300, &demo.listeners(), [&demo, &checks, product, meanwhile] {
            if (meanwhile == Unplugged)
                demo.rig().unplug(Product(product));
            else if (meanwhile == OtherChosen)
                checks.choose(Product::DacAmp, true);
            else
                demo.rig().plug(Product::SoundCard);
        });
        checks.choose(product, true);
        const std::function<bool()> happened = [&] {
            return meanwhile == Unplugged  ? !listed(product)
                : meanwhile == OtherChosen ? checks.shownProduct() == Product::DacAmp
                                           : listed(Product::SoundCard);
        };
        QVERIFY(TestHelpers::waitUntil(happened, 10000));
        const int asked = cloud.requests(route).size();
        QVERIFY(asked > 0);
        QVERIFY(TestHelpers::waitUntil([&] { return answers.count() >= asked; }));
        const QString step
            = QStringLiteral("the %1 chosen, then %2 before its answer came")
                  .arg(ShownProductChecks::productName(product), QLatin1String(MeanwhileNames[meanwhile]));
        const int expected = meanwhile == Unplugged
            ? DemoRig::productIds().indexOf(demo.pages().productList().at(0).deviceId)
            : meanwhile == OtherChosen ? int(Product::DacAmp)
                                       : product;
        checks.verifyShows(expected, step);
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

private:
    enum CardChange { SlotKey, Knob, MuteKey };
    // What happens while the window waits for the chosen product's answer.
    enum Meanwhile { Unplugged, OtherChosen, OtherPlugged };
    static constexpr const char *MeanwhileNames[]
        = { "unplugged", "the DAC/amplifier chosen", "the sound card plugged" };
    // The temperature the card reports along with its change, which tells that report apart.
    static constexpr int ChangeTemperature = 77;

    DeviceMonitorThread &monitor() const { return *m_demo->window().deviceMonitor(); }

    bool listed(int product) const
    {
        return m_demo->pages().productList().indexOfId(ShownProductChecks::productId(product)) >= 0;
    }

    // Scans until the step has come about; false when it never does.
    bool scanUntil(const std::function<bool()> &done)
    {
        return TestHelpers::waitUntil([&] {
            monitor().scanUsbDevices();
            return done();
        });
    }

    // One step taken while the current product stays chosen, then everything it shows checked.
    void runStep(const QString &step, const std::function<void()> &action, const std::function<bool()> &done)
    {
        m_demo->rig().clearSent();
        action();
        QVERIFY2(scanUntil(done), qPrintable(step + QStringLiteral(": never came about")));
        m_checks->verifyNothingSentBut(m_current, step);
        m_checks->verifyShows(m_current, step);
        m_checks->editFirstGain(m_current, step);
    }

    // The dongle's own object in its family map, whatever its family.
    QObject *dongleObject(int dongle) const
    {
        const QString id = ShownProductChecks::productId(dongle);
        if (dongle == Product::RegisterDongle)
            return GLOB_map_gerva_hid.value(id).data();
        return GLOB_map_zove_hid.value(id).data();
    }

    // The dongle saved to flash while it was current restarts inside its grace; the user has chosen the current
    // product again before it is back.
    void restartAfterSave(int dongle)
    {
        const QString step = QStringLiteral("the ") + ShownProductChecks::productName(dongle)
            + QStringLiteral(" restarted inside its grace");
        m_checks->choose(dongle, true);
        QVERIFY2(TestHelpers::waitUntil([&] { return m_checks->shownProduct() == dongle; }),
                 qPrintable(step + QStringLiteral(": the dongle was never chosen")));
        monitor().markDeviceRebooting(ShownProductChecks::productId(dongle), 60000);
        m_demo->rig().unplug(Product(dongle));
        monitor().scanUsbDevices();
        m_checks->choose(m_current, true);
        m_checks->verifyShows(m_current, step + QStringLiteral(", chosen again meanwhile"));
        const QPointer<QObject> before = dongleObject(dongle);
        runStep(
            step, [&] { m_demo->rig().plug(Product(dongle)); },
            [&] { return listed(dongle) && (!before || dongleObject(dongle) != before); });
    }

    DemoWindow *m_demo = nullptr;
    ShownProductChecks *m_checks = nullptr;
    int m_current = 0;
};

HALVORIS_TEST_CLASS(TestBackgroundEvents)
#include "tst_backgroundevents.moc"
