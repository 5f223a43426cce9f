#include "CardActions.h"
#include "CloudPages.h"
#include "CustomToolButton.h"
#include "DacDevicePage.h"
#include "DemoRig.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DongleEqChecks.h"
#include "EndToEndKit.h"
#include "EqCardBuilder.h"
#include "EqEditorColumn.h"
#include "EqModel.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PeqBandPanel.h"
#include "ProductSelector.h"
#include "SelectableRoundedWidget.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "SoundEffectPages.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UpgradeRunControl.h"
#include "ValidatingLineEdit.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace EndToEnd;

namespace {

using Product = DemoRig::Product;

// What makes the dongle restart.
enum Action { Save, CloudApply, Reset, RowSave, OwnUpgrade };
// The other unit of the same ids: none, plugged throughout, or pulled while the dongle is away.
enum Twin { NoTwin, TwinStays, TwinPulled };
// What the user does during the restart: nothing; the earphone chosen before or after the dongle's absence is seen,
// and the dongle again while it is away, or once it is back; the dongle's link turned off and on while it is away.
enum Switch { NoSwitch, SwitchThenLeave, LeaveThenSwitch, ChosenOnceBack, LinkAgain };

// The twin holds the unit's bands but for its first one, 60 Hz at -2 dB.
std::shared_ptr<SimHidDongle> plugTwin(int product, SimHidDongle &unit)
{
    std::shared_ptr<SimHidDongle> twin;
    if (product == Product::RegisterDongle) {
        auto registers = std::make_shared<SimRegisterDongle>(0x1112, 2);
        for (quint8 reg = 0x26; reg <= 0x2F; ++reg) {
            const SimRegisterDongle::Words words = static_cast<SimRegisterDongle &>(unit).registerWords(reg);
            registers->setRegister(reg, words.first, words.second);
        }
        registers->setRegister(0x26, quint16(qint16(-20)), 60);
        twin = registers;
    } else {
        const auto &dsp = static_cast<SimDspDongle &>(unit);
        auto bands = std::make_shared<SimDspDongle>(0x43D4, 3);
        for (int band = 1; band < EqModel::BandCount; ++band)
            bands->setBand(band, dsp.band(band));
        // Frequency, Q and gain (1/256 steps) follow the five coefficient words.
        const auto word = [](int value) { return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF); };
        bands->setBand(0, dsp.band(0).replace(20, 2, word(60)).replace(24, 2, word(-2 * 256)));
        twin = bands;
    }
    SimHidBus::instance().plug(twin);
    return twin;
}

void typeFirstGain(SoundEffectPages &effects, const QString &gain)
{
    ValidatingLineEdit *edit = effects.bandPanel()->m_map_edit_gain.value(0);
    edit->selectAll();
    QTest::keyClicks(edit, gain);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The pages' object for the dongle.
QObject *dongleObject(const QString &id)
{
    if (QObject *registers = GLOB_map_gerva_hid.value(id).data())
        return registers;
    return GLOB_map_zove_hid.value(id).data();
}

} // namespace

// A dongle that restarts (a store to flash, its firmware written) comes back as itself, while a twin of the same ids
// stays plugged: the pages open it again at its node and show its bands, an edit reaches it, and the twin is sent
// nothing. So too without a twin, with the twin pulled while the dongle is away, with the dongle back at a new
// node, and with the earphone chosen during the restart and the dongle again before it is back.
class TestRestartingTwins : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        FirmwareUpdater::instance().setPortEnumerator(nullptr);
        FirmwareUpdater::instance().setTimings(FirmwareUpdater::Timings());
    }

    void aRestartedDongleComesBackAsItself_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("twin");
        QTest::addColumn<bool>("ownNode"); // back at the node it left, else at a new one
        QTest::addColumn<int>("switchAway");
        for (const int product : { Product::RegisterDongle, Product::DspDongle }) {
            const char *dongle = product == Product::RegisterDongle ? "GERVA" : "the DSP dongle";
            QTest::addRow("%s saved to flash, its twin plugged", dongle)
                << product << int(Save) << int(TwinStays) << true << int(NoSwitch);
            QTest::addRow("%s, a cloud apply, its twin plugged", dongle)
                << product << int(CloudApply) << int(TwinStays) << true << int(NoSwitch);
            QTest::addRow("%s reset, its twin plugged", dongle)
                << product << int(Reset) << int(TwinStays) << true << int(NoSwitch);
            QTest::addRow("%s, a device-page preset saved, its twin plugged", dongle)
                << product << int(RowSave) << int(TwinStays) << true << int(NoSwitch);
            QTest::addRow("%s upgraded, its twin plugged", dongle)
                << product << int(OwnUpgrade) << int(TwinStays) << true << int(NoSwitch);
            QTest::addRow("%s saved to flash, no twin", dongle)
                << product << int(Save) << int(NoTwin) << true << int(NoSwitch);
            QTest::addRow("%s, a cloud apply, its twin pulled during the restart", dongle)
                << product << int(CloudApply) << int(TwinPulled) << true << int(NoSwitch);
            QTest::addRow("%s upgraded, back at a new node", dongle)
                << product << int(OwnUpgrade) << int(TwinStays) << false << int(NoSwitch);
            QTest::addRow("%s saved to flash, the earphone and it chosen while away, its twin plugged", dongle)
                << product << int(Save) << int(TwinStays) << false << int(SwitchThenLeave);
            QTest::addRow("%s saved to flash, away, the earphone and it chosen, its twin plugged", dongle)
                << product << int(Save) << int(TwinStays) << false << int(LeaveThenSwitch);
            QTest::addRow("%s saved to flash, the earphone and it chosen while away, no twin", dongle)
                << product << int(Save) << int(NoTwin) << false << int(SwitchThenLeave);
            QTest::addRow("%s saved to flash, the earphone chosen, it again once back, its twin plugged", dongle)
                << product << int(Save) << int(TwinStays) << false << int(ChosenOnceBack);
            QTest::addRow("%s saved to flash, its link turned off and on while away, its twin plugged", dongle)
                << product << int(Save) << int(TwinStays) << false << int(LinkAgain);
        }
    }

    void aRestartedDongleComesBackAsItself()
    {
        QFETCH(int, product);
        QFETCH(int, action);
        QFETCH(int, twin);
        QFETCH(bool, ownNode);
        QFETCH(int, switchAway);
        const bool registers = product == Product::RegisterDongle;
        const int family = registers ? DeviceFamily::RegisterDongle : DeviceFamily::DspDongle;
        SimSerialBootloader bootloader; // outlives the window that looks for it
        QVERIFY(bootloader.open());
        quickBootloaderRuns();
        FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
        DemoWindow demo;
        // The apply icon counts for a logged-in user only.
        if (action == CloudApply)
            storeMemberLogin(demo.rig().cloud().service(), QLatin1String(DemoCloud::Account));
        QVERIFY(demo.open());
        DeviceMonitorThread &monitor = *demo.window().deviceMonitor();
        // Every scan is the test's own, and a restart's grace outlasts a loaded machine.
        monitor.setUsbScanInterval(3600 * 1000);
        monitor.setRebootGracePeriod(60000);
        ShownProductChecks chooser(demo);
        chooser.choose(product, true);
        DevicePages &pages = demo.pages();
        const QString id = ShownProductChecks::productId(product);
        const auto chooseFromHome = [&](int chosen) {
            chooser.choose(chosen, true);
            return TestHelpers::waitUntil(
                [&] { return pages.currentDeviceId() == ShownProductChecks::productId(chosen); });
        };
        QVERIFY(TestHelpers::waitUntil(
            [&] { return pages.currentDeviceId() == id && GLOB_CurrDeviceFamily == family && dongleObject(id); }));
        const QByteArray node = monitor.devicePath(id);
        const auto unit = std::dynamic_pointer_cast<SimHidDongle>(SimHidBus::instance().find(node.toStdString()));
        QVERIFY(unit);
        std::shared_ptr<SimHidDongle> other;
        if (twin != NoTwin) {
            other = plugTwin(product, *unit);
            monitor.scanUsbDevices();
        }
        SoundEffectPages &effects = demo.effects();
        demo.window().navigateTo(2);
        const int stores = flashStores(*unit, family);
        if (action == Save || action == OwnUpgrade)
            typeFirstGain(effects, QStringLiteral("4.5"));

        std::shared_ptr<SimOtaLoader> loader;
        QString outcome;
        FirmwarePages &firmware = dynamic_cast<FirmwarePages &>(demo.window().firmware());
        switch (action) {
        case Save:
            effects.editorColumn()->m_lgbtn_save->click();
            QCOMPARE(flashStores(*unit, family), stores + 1);
            break;
        case CloudApply: {
            CloudPages &cloud = dynamic_cast<CloudPages &>(demo.window().cloud());
            cloud.cardActions().setFlashDelayMs(0);
            // The DSP dongle's library lists the presets of the earphone chosen for it.
            if (!registers) {
                CustomToolButton *earphones = effects.library()->m_customtool_btn_earname;
                QVERIFY(TestHelpers::waitUntil([&] { return !earphones->itemTexts().isEmpty(); }));
                earphones->setCurrentIndex(0);
            }
            effects.library()->m_gbtn_submit_eq->click();
            QWidget *list = cloud.libraryListView(EqCardBuilder::Excellent);
            QVERIFY(TestHelpers::waitUntil([&] { return !list->findChildren<SelectableRoundedWidget *>().isEmpty(); },
                                           10000));
            QTest::mouseClick(applyIconOf(list->findChildren<SelectableRoundedWidget *>().first()), Qt::LeftButton);
            QVERIFY(TestHelpers::waitUntil([&] { return flashStores(*unit, family) == stores + 1; }));
            break;
        }
        case Reset:
        case RowSave: {
            // Both store the product's first official preset.
            DevicePresetList &presets = pages.devicePresetList();
            QVERIFY(TestHelpers::waitUntil([&] { return presets.count() > 0; }, 10000));
            if (action == Reset) {
                effects.editorColumn()->m_lgbtn_reset->click();
            } else {
                demo.window().navigateTo(1);
                presets.radio(0)->click();
                QCOMPARE(presets.checkedId(), 0);
                pages.dacPage()->saveButton->click();
            }
            QCOMPARE(flashStores(*unit, family), stores + 1);
            break;
        }
        case OwnUpgrade: {
            FirmwareTimings timings = quickFirmwareTimings();
            timings.loaderPauseMs = 0; // the loader is there as the dongle leaves for it
            firmware.setTimings(timings);
            if (registers) {
                publishNewest(demo.rig(), QStringLiteral("GERVA"), SimSerialBootloader::sampleImage(16 * 1024));
                demo.rig().registerDongle().setSwitchHook([&bootloader] {
                    bootloader.setUsbPlace(DemoRig::place(Product::RegisterDongle));
                    bootloader.setPresent(true);
                });
            } else {
                publishNewest(demo.rig(), QStringLiteral("WENDMOOR II"), SimOtaLoader::sampleImage(16 * 1024));
                demo.rig().dspDongle().setRestartHook([&loader] { loader = plugLoaderOf(DemoDspProductId); });
            }
            demo.window().navigateTo(7);
            FirmwareUpgradePage &page = *firmware.page();
            QObject::connect(firmware.runControl(), &UpgradeRunControl::runEnded, &demo.listeners(),
                             [&] { outcome = firmware.runOutcome(); });
            page.upgradeButton()->click();
            QVERIFY(TestHelpers::waitUntil(
                [&] { return registers ? demo.rig().registerDongle().switchCount() > 0 : bool(loader); }, 10000));
            break;
        }
        default:
            break;
        }
        // What the unit holds and the editor shows, unlike its twin.
        const int bands = pages.getCurrEarDeviceEQPointCount();
        const EqModel held = effects.eq();
        if (other)
            QVERIFY(deviceWords(*other, family) != deviceWords(*unit, family));

        if (switchAway == SwitchThenLeave || switchAway == ChosenOnceBack)
            QVERIFY(chooseFromHome(Product::Earphone));
        SimHidBus::instance().unplug(unit);
        if (action == OwnUpgrade) {
            QVERIFY(TestHelpers::waitUntil([&] { return !outcome.isEmpty(); }, 10000));
            QCOMPARE(outcome, QStringLiteral("固件升级成功！"));
            // The image written, the dongle leaves its loader to restart.
            if (registers)
                bootloader.setPresent(false);
            else
                SimHidBus::instance().unplug(loader);
        }
        monitor.scanUsbDevices();
        if (switchAway == LeaveThenSwitch)
            QVERIFY(chooseFromHome(Product::Earphone));
        if (twin == TwinPulled)
            SimHidBus::instance().unplug(other);
        monitor.scanUsbDevices();
        if (switchAway == LinkAgain) {
            QWidget *link = pages.selector(DevicePages::SelectorHome)->linkSwitch()->switchButton();
            QTest::mouseClick(link, Qt::LeftButton);
            QVERIFY(TestHelpers::waitUntil([&] { return !dongleObject(id); }));
            QTest::mouseClick(link, Qt::LeftButton);
            monitor.scanUsbDevices();
        } else if (switchAway == SwitchThenLeave || switchAway == LeaveThenSwitch) {
            QVERIFY(chooseFromHome(product));
            monitor.scanUsbDevices();
        }
        const QPointer<QObject> away = dongleObject(id);
        const QByteArray back
            = (ownNode ? SimHidBus::instance().plugAt(unit, QString::fromUtf8(node)) : SimHidBus::instance().plug(unit))
                  .toUtf8();
        QCOMPARE(back == node, ownNode);
        monitor.scanUsbDevices();
        if (switchAway == ChosenOnceBack) {
            // Opened again while the earphone stays current, read once chosen.
            QVERIFY(TestHelpers::waitUntil([&] { return dongleObject(id) && dongleObject(id) != away; }));
            QCOMPARE(pages.currentDeviceId(), ShownProductChecks::productId(Product::Earphone));
            QVERIFY(chooseFromHome(product));
        }

        // Opened again at its node and read (a choice's record names no node; the edit below shows the unit).
        QVERIFY(TestHelpers::waitUntil([&] {
            const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
            return record && (switchAway == ChosenOnceBack || record->devicePath == back) && dongleObject(id)
                && dongleObject(id) != away;
        }));
        QCOMPARE(pages.currentDeviceId(), id);
        QCOMPARE(int(GLOB_CurrDeviceFamily), family);
        for (int which = DevicePages::SelectorHome; which <= DevicePages::SelectorSoundCard; ++which)
            QVERIFY(pages.selector(which)->linkSwitch()->switchButton()->isChecked());
        QCOMPARE(effects.eq().m_vec_dynamic_freq.mid(0, bands), held.m_vec_dynamic_freq.mid(0, bands));
        QCOMPARE(effects.eq().m_vec_dynamic_gain.mid(0, bands), held.m_vec_dynamic_gain.mid(0, bands));

        const QByteArray before = deviceWords(*unit, family);
        demo.window().navigateTo(2);
        typeFirstGain(effects, QStringLiteral("3.5"));
        QVERIFY(TestHelpers::waitUntil([&] { return deviceWords(*unit, family) != before; }));
        if (other)
            QCOMPARE(other->writes(), QList<QByteArray>());
    }
};

HALVORIS_TEST_CLASS(TestRestartingTwins)
#include "tst_restartingtwins.moc"
