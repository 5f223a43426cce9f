#include "Bluetooth/BTSerialPortComm.h"
#include "CircleProgressBar.h"
#include "ClickableLabel.h"
#include "CloudPages.h"
#include "CustomMenu.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "DynamicButtonBar.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "EqModel.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "GradientBorderButton.h"
#include "HomePage.h"
#include "HttpDownloader.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "Monitor/BluetoothDeviceInfo.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "OfficialEqList.h"
#include "PeqBandPanel.h"
#include "ProductSelector.h"
#include "ShownProductChecks.h"
#include "SimBrin.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSoundCard.h"
#include "SimZundOlva.h"
#include "SimulatedWindow.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"
#include "USBDevice/GervaHid.h"
#include "ValidatingLineEdit.h"

#include <QApplication>
#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtMath>

using namespace EndToEnd;

namespace {

using Product = DemoRig::Product;
constexpr int ProductCount = DemoRig::ProductCount;

// A mouse event on a widget as the window system delivers it during a drag.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QPointF pixelOf(const CustomPlot *plot, const QPointF &point)
{
    return { plot->xAxis->coordToPixel(point.x()), plot->yAxis->coordToPixel(point.y()) };
}

// A register dongle holding five peaking bands, plugged in.
std::shared_ptr<SimRegisterDongle> plugRegisterDongle(quint16 productId)
{
    auto dongle = std::make_shared<SimRegisterDongle>(productId, 2);
    const quint16 freqs[] = { 60, 250, 1000, 4000, 12000 };
    for (int band = 0; band < 5; ++band) {
        dongle->setRegister(quint8(0x26 + 2 * band), quint16(qint16(10 * (band - 2))), freqs[band]);
        dongle->setRegister(quint8(0x27 + 2 * band), 1000, 0);
    }
    SimHidBus::instance().plug(dongle);
    return dongle;
}

// Makes a listed product current through the home page's product menu, as a click on its row does.
void chooseAtHome(DevicePages &pages, const QString &deviceId)
{
    pages.selector(DevicePages::SelectorHome)->menu()->setCurrentIndex(pages.productList().indexOfId(deviceId));
}

// ---- what a product reports is shown, never sent back

// One setting a product's page mirrors: changed on the device, shown on the page, and changed by the user there.
struct MirroredSetting
{
    std::function<void(DemoRig &rig)> changeOnDevice;
    std::function<bool(DemoWindow &demo)> shown;
    std::function<void(DemoWindow &demo)> changeByUser;
    // Where the command byte stands in what the product is sent, which the user's change sends, and in how many
    // writes (a DSP dongle's gain is followed by its commit).
    int commandAt;
    quint8 command;
    int writes = 1;
};

SoundCardDevicePage &cardPage(DemoWindow &demo)
{
    return *dynamic_cast<SoundCardConsole &>(demo.window().soundCard()).devicePage();
}

MirroredSetting mirroredSetting(int product)
{
    const auto micGainShown = [](const char *text) {
        return [text](DemoWindow &demo) { return demo.pages().dacPage()->adcValue->text() == QLatin1String(text); };
    };
    const auto micGainByUser = [](DemoWindow &demo) { demo.pages().dacPage()->adcSlider->setValue(-2); };
    switch (product) {
    case Product::DspDongle:
        return { [](DemoRig &rig) { rig.dspDongle().setSetting(0x02, quint8(qint8(-7))); },
                 micGainShown("-7dB"),
                 micGainByUser,
                 2,
                 0x02,
                 2 };
    case Product::RegisterDongle:
        // Half-dB steps on the device.
        return { [](DemoRig &rig) { rig.registerDongle().setRegister(0x65, quint16(quint8(qint8(-8)))); },
                 micGainShown("-4dB"), micGainByUser, 1, 0x65 };
    case Product::DacAmp:
        // The status checker follows the filter too; only the read-back shows the balance.
        return { [](DemoRig &rig) {
                    rig.dacAmp().setValue(0x01, 3);
                    rig.dacAmp().setBalance(4, 0);
                },
                 [](DemoWindow &demo) {
                     const DacDevicePage *page = demo.pages().dacPage();
                     return page->filterGroup->checkedId() == 3
                         && page->balanceLabels[0]->text() == QLatin1String("2.0");
                 },
                 [](DemoWindow &demo) { demo.pages().dacPage()->filterGroup->button(1)->click(); }, 2, 0x01 };
    default:
        // The display's sleep time; the card tells of a change in its next status report.
        return { [](DemoRig &rig) {
                    SimSoundCardModel &card = rig.soundCard()->control().model();
                    card.status[89] = char(2);
                    card.changed = true;
                },
                 [](DemoWindow &demo) {
                     const SoundCardDevicePage &page = cardPage(demo);
                     return page.m_menu_close_display_time->currentIndex() == 2
                         && page.m_cklabel_close_display_time->text() == QLatin1String("30S");
                 },
                 [](DemoWindow &demo) { cardPage(demo).m_menu_close_display_time->setCurrentIndex(3); }, 0, 0xDF };
    }
}

// A simulated earphone of the model.
std::unique_ptr<SimEarphone> simulatedEarphone(const QString &model)
{
    if (model == QLatin1String("TAVI"))
        return std::make_unique<SimTavi>();
    if (model == QLatin1String("BRIN"))
        return std::make_unique<SimBrin>();
    return std::make_unique<SimZundOlva>(model == QLatin1String("ZUND") ? SimZundOlva::Zund : SimZundOlva::Olva);
}

// The earphone's left battery becomes 60 %, the TAVI's noise mode transparency: what the page shows next.
void changeEarphone(SimEarphone &earphone)
{
    if (auto *tavi = dynamic_cast<SimTavi *>(&earphone)) {
        SimTavi::State state = tavi->state();
        state.leftBattery = 60;
        state.ancMode = 1;
        tavi->setState(state);
    } else if (auto *brin = dynamic_cast<SimBrin *>(&earphone)) {
        SimBrin::State state = brin->state();
        state.mainBattery = 60;
        brin->setState(state);
    } else {
        auto &zundOlva = static_cast<SimZundOlva &>(earphone);
        SimZundOlva::State state = zundOlva.state();
        state.battery
            = zundOlva.model() == SimZundOlva::Zund ? QByteArray::fromHex("013c014b50") : QByteArray::fromHex("003c");
        zundOlva.setState(state);
    }
}

// A DSP dongle in a window whose cloud lists two official presets of eight bands for it; the one at refusedRow has a
// +6 dB high shelf at 1 kHz as its third band, which no DSP word holds.
struct DongleWithARefusedPreset
{
    explicit DongleWithARefusedPreset(int refusedRow)
        : refusedRow(refusedRow)
    {
    }

    // The window on screen, the dongle current and its two presets listed; false when one of them did not come.
    bool open()
    {
        if (!cloud.start())
            return false;
        const char *const bands[] = { "2 100 1 1 200 1 0 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1",
                                      "1 100 1 1 200 1 6 1000 0.75 1 2000 1 1 4000 1 1 6000 1 1 8000 1 1 12000 1" };
        for (int row = 0; row < 2; ++row) {
            FakeCloudService::Preset preset;
            preset.deviceName = QStringLiteral("GRELO");
            preset.eqPointNum = 8;
            preset.eqName = QStringLiteral("官方%1").arg(row);
            preset.eqData = QLatin1String(bands[row == refusedRow ? 1 : 0]);
            preset.iirStr = QLatin1String(row == refusedRow ? "2 2 3 2 2 2 2 2" : "2 2 2 2 2 2 2 2");
            service.addOfficialPreset(preset);
        }
        line = std::make_unique<CloudLineAt>(cloud);
        shell = std::make_unique<Window>();
        if (!showOnScreen(shell->window()))
            return false;
        dongle = plugDspDongle();
        DevicePresetList &presets = shell->devicePages().devicePresetList();
        // The presets come with the cloud's answer, which the list waits for as long as this.
        if (!waitForFamily(DeviceFamily::DspDongle)
            || !TestHelpers::waitUntil([&] { return presets.count() == 2; }, OfficialEqList::kTimeoutMs))
            return false;
        shell->window().navigateTo(1);
        return true;
    }

    int refusedRow;
    CleanState state;
    FakeCloud cloud;
    FakeCloudService service { cloud };
    std::unique_ptr<CloudLineAt> line;
    std::unique_ptr<Window> shell;
    std::shared_ptr<SimDspDongle> dongle;
};

} // namespace

// Switching between the products in the whole window: after every switch, plug and removal every page shows the
// chosen product and only it, and an EQ edit reaches that product.
class TestDeviceSwitching : public QObject
{
    Q_OBJECT

    // When the product changes under a firmware offer.
    enum Moment { DownloadHeld, LastData, PromptOpen };

private slots:
    // Every ordered pair of products once per menu: the walk 0, d, 2d, ... (mod 5) of each step d, a row each.
    // With the cloud's curve lists late, the walk goes on without waiting for them and is checked at its end,
    // when the answers to each of its steps are still due.
    void everySwitchShowsTheChosenProduct_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QVector<int>>("walk");
        QTest::addColumn<int>("curveListDelayMs");
        for (const bool home : { true, false }) {
            for (int step = 1; step < ProductCount; ++step) {
                QVector<int> walk;
                for (int k = 0; k <= ProductCount; ++k)
                    walk << (k * step) % ProductCount;
                QTest::addRow("%s menu, step %d", home ? "home" : "device page", step) << home << walk << 0;
            }
        }
        QTest::addRow("home menu, DSP dongle to register dongle and back, curve lists late")
            << true << QVector<int> { Product::DspDongle, Product::RegisterDongle, Product::DspDongle } << 1500;
    }

    void everySwitchShowsTheChosenProduct()
    {
        QFETCH(bool, home);
        QFETCH(QVector<int>, walk);
        QFETCH(int, curveListDelayMs);
        DemoWindow demo;
        QVERIFY(demo.open());
        // Every read here is answered: the earphone's first byte is awaited as long as a busy machine holds it back.
        BTSerialPortComm *earphone = demo.pages().bluetoothModel(ShownProductChecks::productId(Product::Earphone));
        QVERIFY(earphone);
        earphone->setFirstByteWait(PatientFirstByteMs);
        ShownProductChecks checks(demo);
        FakeCloud::Fault late;
        late.delayMs = curveListDelayMs;
        if (curveListDelayMs > 0)
            demo.rig().cloud().server().setFault(QStringLiteral("/api/v1/eqManage/getEqFileGrouped"), late);
        for (int k = 0; k < walk.size(); ++k) {
            const int product = walk.at(k);
            const QString name
                = QStringLiteral("%1 menu to the %2")
                      .arg(QLatin1String(home ? "home" : "device page"), ShownProductChecks::productName(product));
            checks.choose(product, home);
            if (curveListDelayMs > 0 && k + 1 < walk.size())
                continue;
            checks.verifyShows(product, name);
            checks.editFirstGain(product, name);
        }
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

    // The earphone chosen at the first start, at the next start (over the store the first one filled with the
    // maker's curves), and again while its curve is not stored, as at a first start before the maker's curves
    // came: the curve its EQ is drawn on is the one the product-curve picker names.
    void theEarphonesDrawnCurveIsNamedAtEveryStart()
    {
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        DatabaseManager *store = DatabaseManager::instance();
        const QString model = QStringLiteral("TAVI");
        QVERIFY(TestHelpers::waitUntil([&] { return store->getFrequencyResponseDeviceList().contains(model); },
                                       PatientCloudMs));
        checks.choose(Product::Earphone, true);
        checks.verifyShows(Product::Earphone, QStringLiteral("the earphone at the first start"));

        QVERIFY(demo.restart());
        checks.choose(Product::Earphone, true);
        checks.verifyShows(Product::Earphone, QStringLiteral("the earphone at the next start"));

        const QVector<QPointF> stored = store->getFrequencyResponse(model);
        for (int id : store->getFrequencyResponseCurveIdList()) {
            if (store->getFrequencyResponseByCurveId(id) == stored)
                QVERIFY(store->deleteFrequencyResponseByCurveId(id));
        }
        dynamic_cast<CloudPages &>(demo.window().cloud()).deviceCurvePoints().remove(model);
        checks.choose(Product::RegisterDongle, true);
        checks.choose(Product::Earphone, true);
        checks.verifyShows(Product::Earphone, QStringLiteral("the earphone before its curve is stored"));
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

    // A product chosen, taken away and brought back: the first product left is shown meanwhile, and the product
    // once chosen again.
    void aChosenProductTakenAwayAndBack_data() { ShownProductChecks::addProductRows("%s"); }

    void aChosenProductTakenAwayAndBack()
    {
        QFETCH(int, product);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        DevicePages &pages = demo.pages();
        const QString name = QStringLiteral("the ") + ShownProductChecks::productName(product);
        checks.choose(product, true);
        checks.verifyShows(product, QStringLiteral("home menu to ") + name);
        demo.rig().unplug(Product(product));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return pages.productList().indexOfId(ShownProductChecks::productId(product)) < 0; }));
        const int first = DemoRig::productIds().indexOf(pages.productList().at(0).deviceId);
        checks.verifyShows(first, name + QStringLiteral(" removed"));
        demo.rig().plug(Product(product));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return pages.productList().indexOfId(ShownProductChecks::productId(product)) >= 0; }, 10000));
        checks.verifyShows(first, name + QStringLiteral(" plugged back"));
        checks.choose(product, true);
        checks.verifyShows(product, name + QStringLiteral(" plugged back and chosen"));
        checks.editFirstGain(product, name + QStringLiteral(" plugged back and chosen"));
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

    // Two GERVA units of the same ids plugged, the demo's one current. The one the pages talk to pulled while its twin
    // stays: the product leaves and comes back as the twin, and chosen again its pages show the twin's EQ and a band
    // edit reaches the twin. Its twin pulled instead: the product stays current and untouched, and an edit reaches it.
    void aTwinUnitTakesOver_data()
    {
        QTest::addColumn<bool>("currentPulled");
        QTest::newRow("the unit in use pulled") << true;
        QTest::newRow("its twin pulled") << false;
    }

    void aTwinUnitTakesOver()
    {
        QFETCH(bool, currentPulled);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        DevicePages &pages = demo.pages();
        const QString id = ShownProductChecks::productId(Product::RegisterDongle);
        checks.choose(Product::RegisterDongle, true);
        checks.verifyShows(Product::RegisterDongle, QStringLiteral("chosen"));
        QVERIFY2(checks.passed(), "the product shown as it was chosen");
        const std::shared_ptr<SimRegisterDongle> twin = plugRegisterDongle(0x1112);
        // A scan has seen both units.
        demo.window().deviceMonitor()->scanUsbDevices();
        QCOMPARE(pages.productList().size(), ProductCount);
        SimRegisterDongle &inUse = demo.rig().registerDongle();
        RecordingNotices &notices = demo.notices();
        notices.toasts.clear();

        if (currentPulled) {
            // The product's absence between the two reports may be too short to be seen between two looks: the
            // monitor's reports say that it left and came back.
            QStringList reports;
            QObject context;
            DeviceMonitorThread *monitor = demo.window().deviceMonitor();
            QObject::connect(monitor, &DeviceMonitorThread::usbDeviceOffline, &context,
                             [&](const DeviceInfo &info) { reports << QStringLiteral("off ") + info.deviceId; });
            QObject::connect(monitor, &DeviceMonitorThread::usbDeviceOnline, &context,
                             [&](const DeviceInfo &info) { reports << QStringLiteral("on ") + info.deviceId; });
            demo.rig().unplug(Product::RegisterDongle);
            QVERIFY(TestHelpers::waitUntil([&] { return reports.contains(QStringLiteral("on ") + id); }, 5000));
            QCOMPARE(reports, QStringList({ QStringLiteral("off ") + id, QStringLiteral("on ") + id }));
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, 5000));
            checks.choose(Product::RegisterDongle, true);
            QVERIFY(
                TestHelpers::waitUntil([&] { return pages.currentDeviceId() == id && GLOB_map_gerva_hid.value(id); }));
            // The twin's own bands: 60 Hz at -2 dB first.
            QVERIFY(TestHelpers::waitUntil([&] { return demo.effects().eq().m_vec_dynamic_freq.at(0) == 60.0; }));
            QCOMPARE(demo.effects().eq().m_vec_dynamic_gain.at(0), -2.0);
        } else {
            SimHidBus::instance().unplug(twin);
            demo.window().deviceMonitor()->scanUsbDevices();
            QCOMPARE(pages.currentDeviceId(), id);
            QCOMPARE(pages.productList().size(), ProductCount);
            QCOMPARE(demo.effects().eq().m_vec_dynamic_freq.at(0), 32.0);
        }

        SimRegisterDongle &edited = currentPulled ? *twin : inUse;
        const SimRegisterDongle::Words before = edited.registerWords(0x26);
        demo.window().navigateTo(2);
        ValidatingLineEdit *gain = demo.effects().bandPanel()->m_map_edit_gain.value(0);
        gain->selectAll();
        QTest::keyClicks(gain, QStringLiteral("4.5"));
        QTest::keyClick(gain, Qt::Key_Return);
        QVERIFY(TestHelpers::waitUntil([&] { return edited.registerWords(0x26).first == 45; }));
        QCOMPARE(edited.registerWords(0x26).second, before.second);
        for (const QString &toast : qAsConst(notices.toasts))
            QVERIFY2(!toast.startsWith(QStringLiteral("实时应用音效失败")), qPrintable(toast));
    }

    // A model without a stored curve gets its EQ response on the flat line, with points to drag, on every plot;
    // never the curve of the product shown before.
    void aModelWithoutStoredCurveIsDrawnOnTheFlatLine()
    {
        CleanState state;
        QVector<QPointF> measured;
        for (int i = 0; i < 30; ++i)
            measured.append({ 20.0 * qPow(1000.0, i / 29.0), 80.0 + 6.0 / (1.0 + i) });
        QVERIFY(DatabaseManager::instance()->insertOrUpdateFrequencyResponse(QStringLiteral("GERVA"), measured, 1));
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        DevicePages &pages = shell.devicePages();
        CustomPlot *editor = shell.soundEffects().editorColumn()->m_customplot_eq;
        const CustomPlot *const plots[] = { editor, window.homePage()->thumbnail(), pages.dacPage()->eqPlot };

        const std::shared_ptr<SimRegisterDongle> gerva = plugRegisterDongle(0x1112);
        QVERIFY(waitForFamily(DeviceFamily::RegisterDongle));
        for (const CustomPlot *plot : plots)
            QVERIFY(TestHelpers::waitUntil([&] { return plot->graph(0)->dataCount() == measured.size(); }));

        const std::shared_ptr<SimRegisterDongle> plain = plugRegisterDongle(0x0111);
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
        const QString plainId = pages.productList().at(1).deviceId;
        chooseAtHome(pages, plainId);
        QVERIFY(TestHelpers::waitUntil(
            [] { return GLOB_CurrConnDeviceInfo.get() && GLOB_CurrConnDeviceInfo.get()->productId == 0x0111; }));
        QVERIFY(TestHelpers::waitUntil([&] { return editor->graph(0)->dataCount() == 1000; }));
        for (const CustomPlot *plot : plots) {
            QCOMPARE(plot->graph(0)->dataCount(), 1000);
            QCOMPARE(plot->graph(0)->data()->constBegin()->key, 20.0);
        }
        const QVector<QPointF> points = editor->scatterPoints();
        QCOMPARE(points.size(), 5);
        for (int band = 0; band < 5; ++band)
            QCOMPARE(points.at(band).x(), shell.soundEffects().eq().m_vec_dynamic_freq.at(band));

        // Point 3 dragged to the right: its band follows and the dongle shown takes it, the other keeps its own.
        window.navigateTo(2);
        QVERIFY(TestHelpers::waitUntil([&] { return editor->isVisible(); }));
        editor->replot();
        const QPointF from = pixelOf(editor, points.at(2));
        const SimRegisterDongle::Words before = gerva->registerWords(0x2A);
        qint64 now = 0;
        shell.soundEffects().setDragClock([&now] { return now; });
        sendMouse(editor, QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step) {
            now += 50;
            sendMouse(editor, QEvent::MouseMove, from + QPointF(15.0 * step, 0));
        }
        sendMouse(editor, QEvent::MouseButtonRelease, from + QPointF(60, 0));
        const double dragged = shell.soundEffects().eq().m_vec_dynamic_freq.at(2);
        QVERIFY2(dragged > 1100, qPrintable(QString::number(dragged)));
        QVERIFY(TestHelpers::waitUntil([&] { return plain->registerWords(0x2A).second == quint16(dragged); }));
        QCOMPARE(gerva->registerWords(0x2A), before);
    }

    // A device preset the dongle cannot hold whole is not sent: the row, the captions, the match and the EQ stay
    // on the preset the dongle has.
    void aRefusedDevicePresetLeavesTheHeldPresetShown()
    {
        DongleWithARefusedPreset fixture(1);
        QVERIFY(fixture.open());
        Window &shell = *fixture.shell;
        MainWindow &window = shell.window();
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        const std::shared_ptr<SimDspDongle> &dongle = fixture.dongle;

        presets.list()->setCurrentRow(0);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        QCOMPARE(presets.checkedId(), 0);
        const QString heldMatch = GLOB_CurrMatchEqID;
        const QString heldCaption = window.homePage()->effectName()->text();
        QVERIFY(heldCaption.contains(QStringLiteral("官方0")));
        QByteArray heldBands;
        for (int band = 0; band < 8; ++band)
            heldBands += dongle->band(band);
        const EqModel heldEq = shell.soundEffects().eq();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
        presets.list()->setCurrentRow(1);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-8")), 1);
        QCOMPARE(presets.checkedId(), 0);
        QCOMPARE(presets.list()->currentRow(), 0);
        QCOMPARE(GLOB_CurrMatchEqID, heldMatch);
        QCOMPARE(window.homePage()->effectName()->text(), heldCaption);
        QCOMPARE(shell.soundEffects().editorColumn()->m_label_curr_sename->text(), heldCaption);
        QByteArray bandsNow;
        for (int band = 0; band < 8; ++band)
            bandsNow += dongle->band(band);
        QCOMPARE(bandsNow, heldBands);
        const EqModel &shown = shell.soundEffects().eq();
        QCOMPARE(shown.m_vec_dynamic_type, heldEq.m_vec_dynamic_type);
        QCOMPARE(shown.m_vec_dynamic_freq, heldEq.m_vec_dynamic_freq);
        QCOMPARE(shown.m_vec_dynamic_gain, heldEq.m_vec_dynamic_gain);
        QCOMPARE(shell.soundEffects().bandPanel()->m_vec_combobox_filter_type.at(2)->currentIndex(), 0);
        QCOMPARE(shell.soundEffects().bandPanel()->m_map_edit_freq.value(2)->text(), QStringLiteral("500"));
    }

    // A reset whose first device preset the dongle refuses stores nothing in the dongle's flash and marks nothing:
    // the preset the dongle holds stays checked and named, and the reset says it failed.
    void aResetWhoseFirstPresetIsRefusedStoresNothing()
    {
        DongleWithARefusedPreset fixture(0);
        QVERIFY(fixture.open());
        Window &shell = *fixture.shell;
        MainWindow &window = shell.window();
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        presets.list()->setCurrentRow(1);
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        const QString heldCaption = window.homePage()->effectName()->text();
        QVERIFY(heldCaption.contains(QStringLiteral("官方1")));
        fixture.dongle->clearWrites();

        shell.soundEffects().setResetReadDelay(10);
        window.navigateTo(2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no DSP coefficient words"));
        shell.soundEffects().editorColumn()->m_lgbtn_reset->click();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("重置设备音效失败 -8")) == 1; }));
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效失败-8")), 1);
        QCOMPARE(shell.toastCount(QStringLiteral("重置设备音效成功")), 0);
        QCOMPARE(fixture.dongle->settingWrites(), QList<QByteArray>());
        QCOMPARE(presets.checkedId(), 1);
        QCOMPARE(window.homePage()->effectName()->text(), heldCaption);
        QCOMPARE(shell.soundEffects().editorColumn()->m_label_curr_sename->text(), heldCaption);
    }

    // A firmware offer belongs to the product it was pressed for. Another product chosen in any menu, or the
    // product unplugged, while the offer's file is on its way, in the turn its last data comes or while its prompt is
    // open: nothing is run for any product, the offer is gone at once with nothing of its file left behind, and the
    // window shows the product now current, its firmware page included.
    void aFirmwareOfferStaysWithItsProduct_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("next"); // the product chosen next; the pressed one itself: it is unplugged
        QTest::addColumn<int>("moment");
        QTest::addColumn<bool>("home"); // the home page's menu; else the device page's
        const int moves[][2] = { { Product::DspDongle, Product::RegisterDongle },
                                 { Product::DspDongle, Product::DacAmp },
                                 { Product::DspDongle, Product::DspDongle },
                                 { Product::RegisterDongle, Product::DspDongle } };
        const char *const moments[] = { "download held", "last data", "prompt open" };
        for (const int moment : { DownloadHeld, LastData, PromptOpen }) {
            for (const bool home : { true, false }) {
                for (const auto &move : moves) {
                    const bool unplugged = move[0] == move[1];
                    // An unplug is no menu's, and the window learns of it at the monitor's next report, not in the
                    // turn it happens; the prompt is checked again once the user has answered it.
                    if ((unplugged && (!home || moment == LastData)) || (!home && moment == PromptOpen))
                        continue;
                    const QString then = unplugged ? QStringLiteral("unplugged")
                                                   : QStringLiteral("the %1 %2")
                                                         .arg(ShownProductChecks::productName(move[1]),
                                                              QLatin1String(home ? "at home" : "on the device page"));
                    QTest::addRow("%s offer, %s, %s", qPrintable(ShownProductChecks::productName(move[0])),
                                  qPrintable(then), moments[moment])
                        << move[0] << move[1] << moment << home;
                }
            }
        }
    }

    void aFirmwareOfferStaysWithItsProduct()
    {
        QFETCH(int, pressed);
        QFETCH(int, next);
        QFETCH(int, moment);
        QFETCH(bool, home);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        auto &firmware = dynamic_cast<FirmwarePages &>(demo.window().firmware());
        FirmwareTimings timings;
        timings.versionQueryTimeoutMs = PatientCloudMs;
        timings.offerPauseMs = 0;
        timings.loaderPauseMs = 0;
        timings.otaReplyTimeoutMs = 200;
        firmware.setTimings(timings);
        const FirmwareUpgradeFlow &flow = *firmware.upgradeFlow();
        const QString toolMark = flow.firmwareFolder() + QStringLiteral("/tool started");
        QVERIFY(placeMarkingTool(flow.toolPath(), toolMark));
        checks.choose(pressed, true);
        checks.verifyShows(pressed, QStringLiteral("chosen"));

        FakeCloud &cloud = demo.rig().cloud().server();
        const auto downloading = [&] {
            for (const FakeCloudRequest &request : cloud.requests()) {
                if (request.path.startsWith(QLatin1String("/files/firmware/")))
                    return true;
            }
            return false;
        };
        FakeCloud::Fault held;
        held.held = true;
        if (moment != PromptOpen)
            cloud.setFault(QStringLiteral("/files/*"), held);
        const auto move = [&] {
            if (next == pressed)
                demo.rig().unplug(Product(pressed));
            else
                checks.choose(next, home);
        };
        const auto moved = [&] { return TestHelpers::waitUntil([&] { return checks.shownProduct() != pressed; }); };
        if (moment == PromptOpen)
            demo.notices().whileAsking = [&] {
                move();
                QVERIFY(moved());
            };
        demo.rig().clearSent();
        demo.window().navigateTo(7);
        QPushButton *button = firmware.page()->upgradeButton();
        button->click();
        if (moment == DownloadHeld) {
            QVERIFY(TestHelpers::waitUntil(downloading));
            move();
            QVERIFY(moved());
            // The offer goes with the switch, whichever menu made it: the button does not wait for the file.
            QVERIFY(TestHelpers::waitUntil([&] { return button->isEnabled(); }, 2000));
            cloud.releaseHeld();
        } else if (moment == LastData) {
            QVERIFY(TestHelpers::waitUntil(downloading));
            auto *downloader = flow.findChild<HttpDownloader *>();
            QVERIFY(downloader);
            connect(downloader, &HttpDownloader::downloadProgress, &demo.listeners(),
                    [&](qlonglong received, qlonglong total) {
                        if (received > 0 && received == total)
                            move();
                    });
            cloud.releaseHeld();
            QVERIFY(moved());
        }
        QVERIFY(TestHelpers::waitUntil(
            [&] { return button->isEnabled() || !firmwareRunsStarted(demo.rig(), toolMark).isEmpty(); }, 10000));
        QCOMPARE(firmwareRunsStarted(demo.rig(), toolMark), QStringList());
        QCOMPARE(firmwareFiles(flow), QStringList());
        QVERIFY(button->isEnabled());
        const int shown
            = next == pressed ? DemoRig::productIds().indexOf(demo.pages().productList().at(0).deviceId) : next;
        checks.verifyShows(shown,
                           QStringLiteral("the offer of the ") + ShownProductChecks::productName(pressed)
                               + QStringLiteral(" left behind"));
        QVERIFY2(checks.passed(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(checks.mismatchCount())));
    }

    // ---- what a product reports is shown, never sent back

    // A product read again (the page's own reads after a switch back to it, or the card's report of a change) or
    // taken away and brought back shows the value it now holds and is sent nothing; a change the user makes there
    // then sends it exactly its own command.
    void readValuesAreShownNotSentBack_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("reconnect");
        for (const int product : { Product::DspDongle, Product::RegisterDongle, Product::DacAmp, Product::SoundCard }) {
            for (const bool reconnect : { false, true }) {
                QTest::addRow("%s %s", qPrintable(ShownProductChecks::productName(product)),
                              reconnect ? "reconnected" : "read again")
                    << product << reconnect;
            }
        }
    }

    void readValuesAreShownNotSentBack()
    {
        QFETCH(int, product);
        QFETCH(bool, reconnect);
        DemoWindow demo;
        QVERIFY(demo.open());
        ShownProductChecks checks(demo);
        DemoRig &rig = demo.rig();
        const MirroredSetting setting = mirroredSetting(product);
        checks.choose(product, true);
        checks.verifyShows(product, QStringLiteral("chosen"));
        rig.clearSent();
        if (reconnect) {
            const QString id = ShownProductChecks::productId(product);
            rig.unplug(Product(product));
            QVERIFY(TestHelpers::waitUntil([&] { return demo.pages().productList().indexOfId(id) < 0; }));
            rig.plug(Product(product));
            // Before the window finds it again.
            setting.changeOnDevice(rig);
            QVERIFY(TestHelpers::waitUntil([&] { return demo.pages().productList().indexOfId(id) >= 0; }, 10000));
            checks.choose(product, true);
        } else {
            setting.changeOnDevice(rig);
            if (product != Product::SoundCard) {
                checks.choose(product == Product::DspDongle ? Product::RegisterDongle : Product::DspDongle, true);
                checks.choose(product, true);
            }
        }
        demo.window().navigateTo(product == Product::SoundCard ? 8 : 1);
        QVERIFY(TestHelpers::waitUntil([&] { return setting.shown(demo); }, 10000));
        QCOMPARE(rig.settingWrites(Product(product)), QList<QByteArray>());

        setting.changeByUser(demo);
        const QList<QByteArray> sent = rig.settingWrites(Product(product));
        QCOMPARE(sent.size(), setting.writes);
        QCOMPARE(quint8(sent.first().at(setting.commandAt)), setting.command);
        QVERIFY2(checks.passed(), "the product shown as it was chosen");
    }

    // An earphone's page opened again, or the earphone out of reach and back, reads the earphone and shows what it
    // holds, and sends it nothing; a noise mode the user picks on a TAVI's page is sent as the one command it is.
    void earphoneReadsAreShownNotSentBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("reconnect");
        for (const char *model : { "TAVI", "BRIN", "ZUND", "OLVA" }) {
            for (const bool reconnect : { false, true })
                QTest::addRow("%s %s", model, reconnect ? "reconnected" : "page opened again") << model << reconnect;
        }
    }

    void earphoneReadsAreShownNotSentBack()
    {
        QFETCH(QString, model);
        QFETCH(bool, reconnect);
        LinkedEarphone linked(simulatedEarphone(model), QStringLiteral("HALVORIS-") + model);
        QVERIFY(linked.open());
        SimEarphone &earphone = linked.earphone();
        TwsDevicePage &page = linked.page();
        earphone.clearRequests();
        changeEarphone(earphone);
        if (reconnect) {
            QVERIFY(linked.goOutOfReach());
            QVERIFY(linked.findAndShow());
        } else {
            linked.showPageAgain();
        }
        QCOMPARE(page.batteryLeft->value(), 60);
        QVERIFY(!earphone.requests().isEmpty());
        QCOMPARE(earphone.settingWrites(), QList<QByteArray>());
        if (model != QLatin1String("TAVI"))
            return;
        QCOMPARE(page.soundModeBar->currentIndex(), 1);
        page.soundModeBar->button(2)->click();
        const QList<QByteArray> sent = earphone.settingWrites();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(quint8(sent.first().at(3)), quint8(0x98));
        QCOMPARE(sent.first().mid(9), QByteArray(1, '\2'));
    }
};

HALVORIS_TEST_CLASS(TestDeviceSwitching)
#include "tst_deviceswitching.moc"
