#include "DemoRig.h"
#include "EndToEndKit.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "RoundedProgressBar.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;

const QString Succeeded = QStringLiteral("固件升级成功！");

constexpr int LoaderBoundMs = 1000;

} // namespace

// How a dongle's own firmware run ends when its loader (the DSP dongle's over-the-air loader, the register
// dongle's serial bootloader) never answers, never comes, or comes late, in the whole window over the simulated
// dongles, loaders and bootloader: the page says it in words and gives the button back. A loader that never answers
// waits, named as the dongle, until it leaves; then, as after the other ends, the other products' firmware pages show
// what they showed before the press, their upgrades still their own.
class TestFirmwareRunEnds : public QObject
{
    Q_OBJECT

private slots:
    void aRunEndsInWordsAndLeavesTheOtherPages_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("line");
        const struct
        {
            int product;
            Loader loader;
            const char *row;
            const char *line;
        } rows[] = {
            { Product::DspDongle, Mute, "its loader never answers", "握手失败" },
            { Product::DspDongle, Absent, "no loader comes", "设备未进入升级状态" },
            { Product::DspDongle, Late, "its loader comes late", "固件升级成功！" },
            { Product::RegisterDongle, Mute, "its bootloader never answers", "握手失败" },
            { Product::RegisterDongle, Absent, "no bootloader comes", "打开串口失败" },
            { Product::RegisterDongle, Late, "its bootloader comes late", "固件升级成功！" },
        };
        for (const auto &row : rows) {
            QTest::addRow("%s, %s", qPrintable(ShownProductChecks::productName(row.product)), row.row)
                << row.product << int(row.loader) << QString::fromUtf8(row.line);
        }
    }

    void aRunEndsInWordsAndLeavesTheOtherPages()
    {
        QFETCH(int, product);
        QFETCH(int, loader);
        QFETCH(QString, line);
        FirmwareDemo f;
        QVERIFY(f.open());
        FirmwareTimings timings = quickFirmwareTimings();
        timings.loaderPauseMs = 100;
        timings.loaderWaitMs = LoaderBoundMs;
        timings.otaReplyTimeoutMs = 600;
        f.firmware().setTimings(timings);
        FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
        serial.bootloaderWaitMs = LoaderBoundMs;
        serial.replyTimeoutCapMs = 600;
        FirmwareUpdater::instance().setTimings(serial);
        DemoRig &rig = f.rig();
        const QString dspNewest = QStringLiteral("109");
        const QString registerNewest = QStringLiteral("1.2.0");
        const QByteArray dspImage = SimOtaLoader::sampleImage(16 * 1024);
        const QByteArray registerImage = SimSerialBootloader::sampleImage(16 * 1024);
        publishNewest(rig, QStringLiteral("WENDMOOR II"), dspImage, dspNewest);
        publishNewest(rig, QStringLiteral("GERVA"), registerImage, registerNewest);
        FirmwareUpgradePage &page = f.page();

        QMap<int, FirmwarePageView> before;
        for (const int other : { Product::DspDongle, Product::RegisterDongle, Product::DacAmp, Product::SoundCard }) {
            if (other == product)
                continue;
            QSignalSpy checked(&f.firmware(), &FirmwarePages::versionCheckEnded);
            QVERIFY(showFirmwareOf(f, other));
            QVERIFY(waitUntil([&] { return !checked.isEmpty(); }, 10000));
            before.insert(other, viewOf(page));
        }
        QVERIFY(showFirmwareOf(f, product));
        QVERIFY(waitUntil([&] { return page.stateLabel()->text().startsWith(QStringLiteral("有新固件版本")); }, 10000));
        const QString productName = page.deviceNameLabel()->text();

        restartDongleInto(f, product, Loader(loader), product == Product::DspDongle ? dspNewest : registerNewest);
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, line);
        QCOMPARE(page.stateLabel()->text(), line);
        QVERIFY(page.upgradeButton()->isEnabled());
        QVERIFY(page.progressBar()->isHidden());
        if (product == Product::RegisterDongle && loader == Late)
            comeBackWithNewest(f, product, registerNewest);
        if (loader == Mute) {
            QVERIFY(showPageAgain(f));
            QCOMPARE(page.deviceNameLabel()->text(), productName);
            QCOMPARE(page.stateLabel()->text(), line);
            if (product == Product::DspDongle)
                SimHidBus::instance().unplug(f.loader);
            else
                f.bootloader.setPresent(false);
            QVERIFY(waitUntil(
                [] { return !GLOB_is_dsp_ear_on_upgrade_state.load() && !GLOB_is_wendmoor2_on_upgrade_state.load(); },
                10000));
        }

        for (auto other = before.cbegin(); other != before.cend(); ++other) {
            QVERIFY(showFirmwareOf(f, other.key()));
            waitUntil([&] { return viewOf(page) == other.value(); }, 10000);
            QVERIFY2(viewOf(page) == other.value(),
                     qPrintable(ShownProductChecks::productName(other.key()) + QStringLiteral(": ")
                                + viewOf(page).describe() + QStringLiteral(", before the press ")
                                + other.value().describe()));
        }

        // The other dongle's press is for its own upgrade, which takes its own way to its own loader.
        const int other = product == Product::DspDongle ? Product::RegisterDongle : Product::DspDongle;
        restartDongleInto(f, other, AtOnce, other == Product::DspDongle ? dspNewest : registerNewest);
        QVERIFY(showFirmwareOf(f, other));
        QVERIFY(waitUntil([&] { return page.stateLabel()->text().startsWith(QStringLiteral("有新固件版本")); }, 10000));
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        if (other == Product::DspDongle) {
            QVERIFY(f.runsStarted().contains(QStringLiteral("the DSP dongle's loader reboot")));
            // Its first page carries the checksums filled in.
            QCOMPARE(f.loader->flash(0x10000000 + 4096, dspImage.size() - 4096), dspImage.mid(4096));
        } else {
            QVERIFY(f.runsStarted().contains(QStringLiteral("the register dongle's bootloader switch")));
            QCOMPARE(f.bootloader.image(), registerImage);
        }
    }

    // A row that ends while its run is under way, as a failed check ends it, lets the window go: the run's end, which
    // the window hears as it is torn down, reaches none of the row's handlers.
    void aRowEndingDuringItsRunLetsTheWindowGo()
    {
        // The bootloader holds the run at its first packet until the row is over; its hook outlives the demo.
        QSemaphore reached;
        QSemaphore go;
        FirmwareDemo f;
        QVERIFY(f.open());
        publishNewest(f.rig(), QStringLiteral("GERVA"), SimSerialBootloader::sampleImage(16 * 1024),
                      QStringLiteral("1.2.0"));
        QVERIFY(showFirmwareOf(f, Product::RegisterDongle));
        QVERIFY(
            waitUntil([&] { return f.page().stateLabel()->text().startsWith(QStringLiteral("有新固件版本")); }, 10000));
        restartDongleInto(f, Product::RegisterDongle, AtOnce, QStringLiteral("1.2.0"));
        f.bootloader.setPacketHook([&](int index) {
            if (index == 0) {
                reached.release();
                go.tryAcquire(1, 10000);
            }
        });
        // Refused at its end, the run ends as soon as it goes on.
        f.bootloader.setFault(SimSerialBootloader::Step::Reset, SimSerialBootloader::Fault::Refuse);
        const auto rowEnds = qScopeGuard([&go] { go.release(); });
        f.press();
        QVERIFY(waitUntil([&] { return reached.available() > 0; }, 10000));
    }
};

HALVORIS_TEST_CLASS(TestFirmwareRunEnds)
#include "tst_firmwarerunends.moc"
