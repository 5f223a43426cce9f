#include "Bluetooth/TaviHeadphones.h"
#include "ClickableLabel.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DemoRig.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "EndToEndKit.h"
#include "EqDeviceReader.h"
#include "EqDeviceTarget.h"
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
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"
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

// What the window shows for each of the demo's products.
struct Expected
{
    const char *name;
    int family;
    int sideBar;
    int bands; // of the EQ editor; 0 for a product without an EQ
    bool filterCaption; // the home card names a DAC filter
};
const Expected kExpected[ProductCount] = {
    { "DSP dongle", DeviceFamily::DspDongle, 1, 8, false },
    { "register dongle", DeviceFamily::RegisterDongle, 0, 5, false },
    { "DAC/amplifier", DeviceFamily::DacAmp, 2, 0, true },
    { "sound card", DeviceFamily::SoundCard, 3, 0, false },
    { "earphone", DeviceFamily::Tavi, 0, 10, false },
};

QString productId(int product)
{
    return DemoRig::productIds().at(product);
}

// How far a shown picture is from a product's picture brought to the same size. The products' pictures differ
// only in their names, so they are compared at the size shown.
qint64 distance(const QPixmap &shown, const QPixmap &product)
{
    const QImage a = shown.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = product.toImage()
                         .convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return sum;
}

QString text(int value)
{
    return QString::number(value);
}

QString text(const QString &value)
{
    return value;
}

QString text(double value)
{
    return QString::number(value, 'f', 2);
}

// The demo as scripts/demo.sh starts it, on screen, with its five products listed.
class DemoWindow
{
public:
    DemoWindow()
        : m_line(qgetenv("HALVORIS_API_BASE_URL"))
    {
        // The rig serves its cloud on a free port of its own, whatever line the suite points at.
        qunsetenv("HALVORIS_API_BASE_URL");
    }

    ~DemoWindow()
    {
        m_window.reset();
        m_rig.disconnect();
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
        qputenv("HALVORIS_API_BASE_URL", m_line);
    }

    bool open()
    {
        if (!m_rig.start())
            return false;
        MainWindow::Options options = m_rig.windowOptions(m_data.path());
        options.updateCheckDelayMs = -1;
        options.notices = m_notices;
        m_window = std::make_unique<MainWindow>(options);
        // The window looks for the driver beside the test program; the rig named its stand-in and card.
        if (GLOB_TUsbAudioApiDll.LoadByGUID(QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}"), false, 0, 0)
            != TUSBAUDIO_STATUS_SUCCESS)
            return false;
        m_window->resize(1707, 960);
        m_window->show();
        if (!TestHelpers::waitExposed(m_window.get()))
            return false;
        m_rig.connect(*m_window);
        return TestHelpers::waitUntil([this] { return pages().productList().size() == ProductCount; }, 20000);
    }

    MainWindow &window() const { return *m_window; }
    DevicePages &pages() const { return dynamic_cast<DevicePages &>(m_window->devicePages()); }
    SoundEffectPages &effects() const { return dynamic_cast<SoundEffectPages &>(m_window->soundEffect()); }
    DemoRig &rig() { return m_rig; }

private:
    CleanState m_state;
    QByteArray m_line;
    TestHelpers::ScopedWorkDir m_data;
    std::shared_ptr<RecordingNotices> m_notices = std::make_shared<RecordingNotices>();
    DemoRig m_rig;
    std::unique_ptr<MainWindow> m_window;
};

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

// Compares a value of the window with the chosen product's; a mismatch is noted with the step and the value,
// and the walk goes on, so that one run lists every step that shows something else.
#define COMPARE_AT(step, actual, expected) note(step, QLatin1String(#actual), text(actual), text(expected))

// Switching between the products in the whole window: after every switch, plug and removal every page shows the
// chosen product and only it, and an EQ edit reaches that product.
class TestDeviceSwitching : public QObject
{
    Q_OBJECT

private slots:
    void everyStepShowsTheChosenProduct()
    {
        DemoWindow demo;
        QVERIFY(demo.open());
        m_demo = &demo;
        m_mismatches.clear();
        for (int product = 0; product < ProductCount; ++product) {
            const ProductDisplayInfo entry
                = demo.pages().productList().at(demo.pages().productList().indexOfId(productId(product)));
            m_pictures[product] = entry.picturePath.isEmpty() ? demo.window().productPicture(entry.pictureModel)
                                                              : QPixmap(entry.picturePath);
        }

        // Every ordered pair of products once per menu: the walks 0, d, 2d, ... (mod 5) of each step d.
        for (const bool home : { true, false }) {
            for (int step = 1; step < ProductCount; ++step) {
                for (int k = 0; k <= ProductCount; ++k) {
                    const int product = (k * step) % ProductCount;
                    const QString name = QStringLiteral("%1 menu to the %2")
                                             .arg(QLatin1String(home ? "home" : "device page"),
                                                  QLatin1String(kExpected[product].name));
                    choose(product, home);
                    verifyShows(product, name);
                    editFirstGain(product, name);
                }
            }
        }
        // Each product chosen, taken away and brought back: the first product left is shown meanwhile, and the
        // product once chosen again.
        for (int product = 0; product < ProductCount; ++product) {
            const QString name = QStringLiteral("the ") + QLatin1String(kExpected[product].name);
            choose(product, true);
            verifyShows(product, QStringLiteral("home menu to ") + name);
            demo.rig().unplug(Product(product));
            QVERIFY(
                TestHelpers::waitUntil([&] { return demo.pages().productList().indexOfId(productId(product)) < 0; }));
            const int first = DemoRig::productIds().indexOf(demo.pages().productList().at(0).deviceId);
            verifyShows(first, name + QStringLiteral(" removed"));
            demo.rig().plug(Product(product));
            QVERIFY(TestHelpers::waitUntil(
                [&] { return demo.pages().productList().indexOfId(productId(product)) >= 0; }, 10000));
            verifyShows(first, name + QStringLiteral(" plugged back"));
            choose(product, true);
            verifyShows(product, name + QStringLiteral(" plugged back and chosen"));
            editFirstGain(product, name + QStringLiteral(" plugged back and chosen"));
        }
        for (const QString &mismatch : qAsConst(m_mismatches))
            qWarning().noquote() << mismatch;
        QVERIFY2(m_mismatches.isEmpty(),
                 qPrintable(QStringLiteral("%1 mismatches, listed above").arg(m_mismatches.size())));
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
        window.resize(1707, 960);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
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
        window.resize(1707, 960);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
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

private:
    void note(const QString &step, const QString &what, const QString &actual, const QString &expected)
    {
        if (actual != expected)
            m_mismatches << QStringLiteral("%1: %2 is \"%3\", not \"%4\"").arg(step, what, actual, expected);
    }

    DevicePages &pages() const { return m_demo->pages(); }

    int shownProduct() const { return DemoRig::productIds().indexOf(pages().currentDeviceId()); }

    // The home page's product menu, or the menu of the page the shown product has, opened as a user opens it.
    void choose(int product, bool home)
    {
        int menu = DevicePages::SelectorHome;
        if (!home) {
            const int shown = shownProduct();
            menu = shown == Product::Earphone ? DevicePages::SelectorBluetooth
                : shown == Product::SoundCard ? DevicePages::SelectorSoundCard
                                              : DevicePages::SelectorDacAmp;
            m_demo->window().navigateTo(shown == Product::SoundCard ? 8 : 1);
        }
        pages().selector(menu)->menu()->setCurrentIndex(pages().productList().indexOfId(productId(product)));
    }

    void verifyShows(int product, const QString &step)
    {
        const Expected &expected = kExpected[product];
        TestHelpers::waitUntil([&] { return pages().currentDeviceId() == productId(product); });
        COMPARE_AT(step, pages().currentDeviceId(), productId(product));
        if (pages().currentDeviceId() != productId(product))
            return;
        const ProductDisplayInfo entry = pages().productList().at(pages().productList().indexOfId(productId(product)));
        TestHelpers::waitUntil([&] { return GLOB_CurrDeviceFamily == expected.family; });
        COMPARE_AT(step, int(GLOB_CurrDeviceFamily), expected.family);
        // A USB product's own record; an earphone has none.
        const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
        const QString recordIds
            = record ? QStringLiteral("%1:%2").arg(record->vendorId, 0, 16).arg(record->productId, 0, 16) : QString();
        const QString entryIds = product == Product::Earphone
            ? QString()
            : QStringLiteral("%1:%2").arg(entry.vid, 0, 16).arg(entry.pid, 0, 16);
        COMPARE_AT(step, recordIds, entryIds);
        MainWindow &window = m_demo->window();
        COMPARE_AT(step, window.shownFamilySideBar(), expected.sideBar);

        for (int which = DevicePages::SelectorHome; which <= DevicePages::SelectorSoundCard; ++which)
            COMPARE_AT(step, pages().selector(which)->button()->textLabel()->text(), entry.productName);
        const QString earphoneCaption = entry.displayText.isEmpty() ? entry.productName : entry.displayText;
        COMPARE_AT(step, pages().twsPage()->productName->text(), earphoneCaption);
        COMPARE_AT(step, window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_name"))->text(),
                   entry.productName);
        const struct
        {
            const char *where;
            QLabel *label;
        } pictures[] = {
            { "home", window.homePage()->productPicture() },
            { "device page", pages().dacPage()->productPicture },
            { "earphone page", pages().twsPage()->productPicture },
            { "firmware page", window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_pic")) },
        };
        for (const auto &shown : pictures) {
            const QPixmap seen = shown.label->pixmap(Qt::ReturnByValue);
            const QString where = QLatin1String(shown.where) + QStringLiteral(" picture");
            if (seen.isNull())
                note(step, where, QStringLiteral("none"), QLatin1String(expected.name));
            // Below this width the products' names, all that tells their pictures apart, cannot be read.
            if (seen.width() < 100)
                continue;
            int closest = 0;
            for (int other = 1; other < ProductCount; ++other) {
                if (distance(seen, m_pictures[other]) < distance(seen, m_pictures[closest]))
                    closest = other;
            }
            if (distance(seen, m_pictures[closest]) != distance(seen, m_pictures[product]))
                note(step, where, QLatin1String(kExpected[closest].name), QLatin1String(expected.name));
        }
        const QString homeCaption = expected.filterCaption ? QStringLiteral("当前滤波器") : QStringLiteral("当前音效");
        COMPARE_AT(step, window.homePage()->caption()->text(), homeCaption);
        COMPARE_AT(step, int(!window.homePage()->thumbnail()->isHidden()), int(expected.bands > 0));
        if (expected.bands > 0) {
            COMPARE_AT(step, pages().getCurrEarDeviceEQPointCount(), expected.bands);
            verifyEditorShowsTheDevice(product, step);
        }
    }

    // The EQ as the chosen product holds it, read anew through the window's object for it.
    EqModel deviceEq(int product) const
    {
        const QString id = productId(product);
        EqDeviceTarget target;
        target.family = kExpected[product].family;
        target.info = GLOB_CurrConnDeviceInfo.get();
        target.gerva = GLOB_map_gerva_hid.value(id);
        target.wendmoor = GLOB_map_zove_hid.value(id);
        target.tavi = pages().taviDevice(id);
        EqModel eq;
        EqDeviceReader(target).read(eq, kExpected[product].bands);
        return eq;
    }

    // The editor's arrays, its band rows and the points on its plot show what the device holds.
    void verifyEditorShowsTheDevice(int product, const QString &step)
    {
        SoundEffectPages &effects = m_demo->effects();
        const EqModel held = deviceEq(product);
        const EqModel &shown = effects.eq();
        const PeqBandPanel *panel = effects.bandPanel();
        const QVector<QPointF> points = effects.editorColumn()->m_customplot_eq->scatterPoints();
        COMPARE_AT(step, points.size(), kExpected[product].bands);
        for (int i = 0; i < kExpected[product].bands; ++i) {
            const QString band = step + QStringLiteral(", band %1").arg(i + 1);
            COMPARE_AT(band, shown.m_vec_dynamic_type.at(i), held.m_vec_dynamic_type.at(i));
            COMPARE_AT(band, shown.m_vec_dynamic_freq.at(i), held.m_vec_dynamic_freq.at(i));
            COMPARE_AT(band, shown.m_vec_dynamic_gain.at(i), held.m_vec_dynamic_gain.at(i));
            COMPARE_AT(band, shown.m_vec_dynamic_q.at(i), held.m_vec_dynamic_q.at(i));
            COMPARE_AT(band, panel->m_map_edit_freq.value(i)->text(),
                       QString::number(int(held.m_vec_dynamic_freq.at(i))));
            if (i < points.size())
                COMPARE_AT(band, points.at(i).x(), held.m_vec_dynamic_freq.at(i));
        }
    }

    // What each EQ product holds, to see which of them an edit reached.
    QByteArray eqState(int product)
    {
        DemoRig &rig = m_demo->rig();
        QByteArray state;
        switch (product) {
        case Product::DspDongle:
            for (int band = 0; band < 10; ++band)
                state += rig.dspDongle().band(band);
            break;
        case Product::RegisterDongle:
            for (int reg = 0; reg < 256; ++reg) {
                const SimRegisterDongle::Words words = rig.registerDongle().registerWords(quint8(reg));
                state += QByteArray::number(words.first) + ' ' + QByteArray::number(words.second) + ' ';
            }
            break;
        case Product::Earphone:
            state = rig.earphone().state().eq;
            break;
        default:
            break;
        }
        return state;
    }

    // A gain typed into the first band row on the sound-effect page reaches the chosen product and no other.
    void editFirstGain(int product, const QString &step)
    {
        if (kExpected[product].bands == 0)
            return;
        m_demo->window().navigateTo(2);
        SoundEffectPages &effects = m_demo->effects();
        ValidatingLineEdit *edit = effects.bandPanel()->m_map_edit_gain.value(0);
        const double gain = effects.eq().m_vec_dynamic_gain.at(0) == 3.0 ? -3.0 : 3.0;
        QByteArray before[ProductCount];
        for (int each = 0; each < ProductCount; ++each)
            before[each] = eqState(each);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(gain));
        QTest::keyClick(edit, Qt::Key_Return);
        const QString edited = step + QStringLiteral(", gain edit");
        for (int each = 0; each < ProductCount; ++each)
            COMPARE_AT(edited + QStringLiteral(", the ") + QLatin1String(kExpected[each].name)
                           + QStringLiteral(" changed"),
                       int(eqState(each) != before[each]), int(each == product));
        COMPARE_AT(edited, deviceEq(product).m_vec_dynamic_gain.at(0), gain);
        verifyEditorShowsTheDevice(product, edited);
    }

    DemoWindow *m_demo = nullptr;
    QPixmap m_pictures[ProductCount];
    QStringList m_mismatches;
};

HALVORIS_TEST_CLASS(TestDeviceSwitching)
#include "tst_deviceswitching.moc"
