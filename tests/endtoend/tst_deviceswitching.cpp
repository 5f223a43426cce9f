#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "EqModel.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "HomePage.h"
#include "MarqueeLabel.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PeqBandPanel.h"
#include "ProductSelector.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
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

} // namespace

// Switching between the products in the whole window: after every switch, plug and removal every page shows the
// chosen product and only it, and an EQ edit reaches that product.
class TestDeviceSwitching : public QObject
{
    Q_OBJECT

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
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        const char *const bands[] = { "2 100 1 1 200 1 0 500 1 -1 1000 1 2 2000 1 1 4000 1 0 8000 1 -2 12000 1",
                                      "1 100 1 1 200 1 6 1000 0.75 1 2000 1 1 4000 1 1 6000 1 1 8000 1 1 12000 1" };
        for (int i = 0; i < 2; ++i) {
            FakeCloudService::Preset preset;
            preset.deviceName = QStringLiteral("GRELO");
            preset.eqPointNum = 8;
            preset.eqName = QStringLiteral("官方%1").arg(i);
            preset.eqData = QLatin1String(bands[i]);
            // The second one's third band is a +6 dB high shelf at 1 kHz, which no DSP word holds.
            preset.iirStr = QLatin1String(i == 0 ? "2 2 2 2 2 2 2 2" : "2 2 3 2 2 2 2 2");
            service.addOfficialPreset(preset);
        }
        CloudLineAt line(cloud);
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 2; }));
        window.navigateTo(1);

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
};

HALVORIS_TEST_CLASS(TestDeviceSwitching)
#include "tst_deviceswitching.moc"
