/*
 * Brings up the demo window over the rig's simulated products and cloud, and checks that the
 * window shows the product that is current and no other. DemoWindow owns the rig and the window;
 * it has to be open before a ShownProductChecks is made on it, whose constructor reads the product
 * list. A test then picks a product with choose and calls verifyShows, which waits for the switch
 * and compares the window with the fixed table of expectations and with the EQ read back from the
 * device. Mismatches do not stop a check: they gather through note, and passed reports them at the
 * end. One product number indexes the table, the pictures and the rig's product ids alike.
 */
#include "ShownProductChecks.h"

#include "Bluetooth/TaviHeadphones.h"
#include "ClickableLabel.h"
#include "CloudAccount.h"
#include "CloudPages.h"
#include "CloudPort.h"
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DeviceCheckerControl.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EqDeviceReader.h"
#include "EqDeviceTarget.h"
#include "EqEditorColumn.h"
#include "EqModel.h"
#include "Globals.h"
#include "HomePage.h"
#include "MarqueeLabel.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PeqBandPanel.h"
#include "ProductSelector.h"
#include "RegisterAndLoginWindow.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "TUsbAudioApiDll.h"
#include "TextIconButton.h"
#include "TextIconDisplayPushButton.h"
#include "TwsDevicePage.h"
#include "ValidatingLineEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace EndToEnd {

namespace {

using Product = DemoRig::Product;
constexpr int ProductCount = DemoRig::ProductCount;

// What the window shows for each of the demo's products.
struct Expected
{
    const char *name;
    int family;
    // Index of the family side bar, as shownFamilySideBar returns it; the register dongle and the
    // earphone share 0.
    int sideBar;
    int bands; // of the EQ editor; 0 for a product without an EQ
    bool filterCaption; // the home card names a DAC filter
    const char *deviceName; // of the current record, as the product's plug-in gives it
    // The product-curve menu's rows, both pages, as the cloud lists them for it; whether its picker is enabled.
    const char *productCurves;
    bool curvePicker;
    bool polled; // by the status checker
    // The firmware page: the version read from the product, the newest one the cloud has for it, and whether
    // the page offers the newest.
    const char *currentVersion;
    const char *newestVersion;
    bool offer;
};
// The rows are picked by product number, so they have to stand in the order of DemoRig's products;
// a row moved or left out would check each later product against another's values.
const Expected kExpected[ProductCount] = {
    { "DSP dongle", DeviceFamily::DspDongle, 1, 8, false, "HALVORIS-WENDMOOR II", "WENDMOOR II,TAVI", true, false,
      "101", "1.0.9", true },
    { "register dongle", DeviceFamily::RegisterDongle, 0, 5, false, "HALVORIS-GERVA", "GERVA", false, false, "1.1.8",
      "1.2.0", true },
    { "DAC/amplifier", DeviceFamily::DacAmp, 2, 0, true, "HALVORIS-KYRAL", "", false, true, "20", "20", false },
    { "sound card", DeviceFamily::SoundCard, 3, 0, false, "HALVORIS-QUARNEL", "", false, true, "", "无", false },
    { "earphone", DeviceFamily::Tavi, 0, 10, false, "", "TAVI", false, false, "", "", false },
};

// How far a shown picture is from a product's picture brought to the same size. The products' pictures differ
// only in their names, so they are compared at the size shown.
qint64 distance(const QPixmap &shown, const QPixmap &product)
{
    const QImage a = shown.toImage().convertToFormat(QImage::Format_RGB32);
    // Stretched to exactly the shown size, whatever the aspect ratio, so that each pixel of the
    // one has its counterpart at the same x and y in the other.
    const QImage b = product.toImage()
                         .convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A pixel adds up to 3 * 255 = 765, so about 2.8 million pixels could overflow a 32-bit sum.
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

} // namespace

// Compares a value of the window with the product's; a mismatch is noted with the step and the value.
#define COMPARE_AT(step, actual, expected) note(step, QLatin1String(#actual), text(actual), text(expected))

// The suite's value is saved in the initializer, before the body unsets the variable, so that the
// destructor can put it back.
DemoWindow::DemoWindow()
    : m_line(qgetenv("HALVORIS_API_BASE_URL"))
{
    // The rig serves its cloud on a free port of its own, whatever line the suite points at.
    qunsetenv("HALVORIS_API_BASE_URL");
}

// The window is closed while the variables still stand as it knew them. Only then are the two that
// name the simulated driver removed, so that a later test in this process does not inherit them.
DemoWindow::~DemoWindow()
{
    close();
    qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
    qunsetenv("HALVORIS_TUSBAUDIO_SIM");
    qputenv("HALVORIS_API_BASE_URL", m_line);
}

// The hook runs between the rig's start and the window's creation: it can change what the cloud or
// the products hold before the window first looks. When the rig does not start, the hook is not
// run.
bool DemoWindow::open(const std::function<void()> &beforeWindow)
{
    if (!m_rig.start())
        return false;
    if (beforeWindow)
        beforeWindow();
    return openWindow();
}

// Takes things down in the reverse of their use: the listeners go first, the window cleans up
// while it still exists, and only when it is destroyed are the products disconnected and the
// driver library unloaded. It also works without a window, as when the destructor runs after open
// failed at the rig.
void DemoWindow::close()
{
    m_listeners.letGo();
    if (m_window)
        m_window->cleanupBeforeExit();
    m_window.reset();
    m_rig.disconnect();
    GLOB_TUsbAudioApiDll.unload();
}

// Only the window is made anew. The rig is not started again and the data folder is the same, so
// the new window meets the simulated cloud and products as they were left, and the files the
// earlier one stored. The products in leftOut are not connected again.
bool DemoWindow::restart(const QList<DemoRig::Product> &leftOut)
{
    close();
    // A new process knows no device yet.
    GLOB_CurrDeviceFamily = int(DeviceFamily::None);
    // The globals belong to the process and outlive the window, so a restart within one process
    // has to clear them by hand.
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    return openWindow(leftOut);
}

bool DemoWindow::openWindow(const QList<DemoRig::Product> &leftOut)
{
    MainWindow::Options options = m_rig.windowOptions(m_data.path());
    options.updateCheckDelayMs = -1;
    options.notices = m_notices;
    m_window = std::make_unique<MainWindow>(options);
    patientVersionQueries(*m_window);
    // The window looks for the driver beside the test program; the rig named its stand-in and card.
    if (GLOB_TUsbAudioApiDll.LoadByGUID(QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}"), false, 0, 0)
        != TUSBAUDIO_STATUS_SUCCESS)
        return false;
    if (!showOnScreen(*m_window))
        return false;
    m_rig.connect(*m_window, leftOut);
    // The size of leftOut is subtracted as it stands, so a product may be named there only once:
    // named twice, it would lower the expected count by two and the wait would not meet the real
    // list.
    const int listed = ProductCount - leftOut.size();
    return TestHelpers::waitUntil([this, listed] { return pages().productList().size() == listed; }, 20000);
}

// Fills in the login window only when requireLogin says no and has left such a window open;
// otherwise it goes straight to the wait. The login takes effect through the global flag, which is
// what the result reports.
bool DemoWindow::logIn()
{
    CloudPages &cloud = dynamic_cast<CloudPages &>(m_window->cloud());
    if (!cloud.requireLogin(QString(), QString()) && cloud.account().loginWindow()) {
        RegisterAndLoginWindow *login = cloud.account().loginWindow();
        login->findChild<QCheckBox *>(QStringLiteral("QCheckBox_agreen"))->setChecked(true);
        login->findChild<QLineEdit *>(QStringLiteral("login_phone_email_edit"))
            ->setText(QLatin1String(DemoCloud::Account));
        login->findChild<QLineEdit *>(QStringLiteral("login_pwd_vcode_edit"))
            ->setText(QLatin1String(DemoCloud::Password));
        login->findChild<QPushButton *>(QStringLiteral("btn_rl_loginOregister"))->click();
    }
    return TestHelpers::waitUntil([] { return GLOB_IsLogged; });
}

// Valid only while the window is open. The cast is to a reference, so a window made with other
// device pages throws std::bad_cast instead of giving a null pointer.
DevicePages &DemoWindow::pages() const
{
    return dynamic_cast<DevicePages &>(m_window->devicePages());
}

SoundEffectPages &DemoWindow::effects() const
{
    return dynamic_cast<SoundEffectPages &>(m_window->soundEffect());
}

// Keeps each listed product's picture as the yardstick for verifyPictures. The list is read once,
// here: a product that joins it later has no picture in these checks.
ShownProductChecks::ShownProductChecks(DemoWindow &demo)
    : m_demo(demo)
{
    // A product gone from the list (left during its firmware run) has no picture to tell apart.
    const ProductList &list = demo.pages().productList();
    for (int product = 0; product < ProductCount; ++product) {
        const int index = list.indexOfId(productId(product));
        if (index < 0)
            continue;
        const ProductDisplayInfo entry = list.at(index);
        // An entry with a picture file of its own is loaded from that file; one without takes the
        // window's picture for its model.
        m_pictures[product] = entry.picturePath.isEmpty() ? demo.window().productPicture(entry.pictureModel)
                                                          : QPixmap(entry.picturePath);
    }
}

// For a test's data function. The format needs one %s, which takes the product's name: "shows %s"
// gives the rows "shows DSP dongle", "shows register dongle" and so on, each holding the product's
// number.
void ShownProductChecks::addProductRows(const char *format)
{
    QTest::addColumn<int>("product");
    for (int product = 0; product < ProductCount; ++product)
        QTest::addRow(format, qPrintable(productName(product))) << product;
}

QString ShownProductChecks::productId(int product)
{
    return DemoRig::productIds().at(product);
}

QString ShownProductChecks::productName(int product)
{
    return QLatin1String(kExpected[product].name);
}

// Gives -1 when the current device is none of the demo's products, or when there is none.
int ShownProductChecks::shownProduct() const
{
    return DemoRig::productIds().indexOf(m_demo.pages().currentDeviceId());
}

// Picks the product through a menu, as a user would. With home false it is the menu on the page of
// the product shown now, not of the one wanted: leaving the sound card uses its own menu on page
// 8, leaving the earphone the Bluetooth menu on page 1, and leaving any other product the
// DAC/amplifier menu on page 1. It does not wait for the switch; verifyShows does.
void ShownProductChecks::choose(int product, bool home)
{
    int menu = DevicePages::SelectorHome;
    if (!home) {
        const int shown = shownProduct();
        menu = shown == Product::Earphone ? DevicePages::SelectorBluetooth
            : shown == Product::SoundCard ? DevicePages::SelectorSoundCard
                                          : DevicePages::SelectorDacAmp;
        m_demo.window().navigateTo(shown == Product::SoundCard ? 8 : 1);
    }
    DevicePages &pages = m_demo.pages();
    pages.selector(menu)->menu()->setCurrentIndex(pages.productList().indexOfId(productId(product)));
}

// Gathers instead of failing at once, so that one run tells everything that is off. A line reads:
// after choice: window.shownFamilySideBar() is "2", not "1".
void ShownProductChecks::note(const QString &step, const QString &what, const QString &actual, const QString &expected)
{
    if (actual != expected)
        m_mismatches << QStringLiteral("%1: %2 is \"%3\", not \"%4\"").arg(step, what, actual, expected);
}

// Prints what was gathered and leaves it in place, so a later call on the same object still fails
// for an earlier mismatch.
bool ShownProductChecks::passed() const
{
    for (const QString &mismatch : m_mismatches)
        qWarning().noquote() << mismatch;
    return m_mismatches.isEmpty();
}

// The waits' results are dropped on purpose: a wait that runs out is followed by a comparison of
// the same value, which notes what the window showed instead.
void ShownProductChecks::verifyShows(int product, const QString &step)
{
    DevicePages &pages = m_demo.pages();
    const Expected &expected = kExpected[product];
    TestHelpers::waitUntil([&] { return pages.currentDeviceId() == productId(product); });
    COMPARE_AT(step, pages.currentDeviceId(), productId(product));
    // With another product current, everything below would only repeat this one failure under many
    // names.
    if (pages.currentDeviceId() != productId(product))
        return;
    const ProductDisplayInfo entry = pages.productList().at(pages.productList().indexOfId(productId(product)));
    TestHelpers::waitUntil([&] { return GLOB_CurrDeviceFamily == expected.family; });
    COMPARE_AT(step, int(GLOB_CurrDeviceFamily), expected.family);
    // A USB product's own record; an earphone has none.
    const QSharedPointer<UsbDeviceInfo> record = GLOB_CurrConnDeviceInfo.get();
    // The ids are joined in hexadecimal, so a dongle of vendor 0x3302 and product 0x43D4 reads
    // "3302:43d4". No record gives an empty string, which is right for the earphone and a mismatch
    // for a USB product.
    const QString recordIds
        = record ? QStringLiteral("%1:%2").arg(record->vendorId, 0, 16).arg(record->productId, 0, 16) : QString();
    const QString entryIds = product == Product::Earphone
        ? QString()
        : QStringLiteral("%1:%2").arg(entry.vid, 0, 16).arg(entry.pid, 0, 16);
    COMPARE_AT(step, recordIds, entryIds);
    COMPARE_AT(step, record ? record->deviceName : QString(), QLatin1String(expected.deviceName));
    MainWindow &window = m_demo.window();
    COMPARE_AT(step, window.shownFamilySideBar(), expected.sideBar);
    COMPARE_AT(step, int(pages.checker().isRunning()), int(expected.polled));

    // Each page keeps a selector button of its own, and all of them have to follow the current
    // product, including those on pages not on screen. The loop relies on the selector values
    // running without a gap from the home page's to the sound card's.
    for (int which = DevicePages::SelectorHome; which <= DevicePages::SelectorSoundCard; ++which)
        COMPARE_AT(step, pages.selector(which)->button()->textLabel()->text(), entry.productName);
    const QString earphoneCaption = entry.displayText.isEmpty() ? entry.productName : entry.displayText;
    COMPARE_AT(step, pages.twsPage()->productName->text(), earphoneCaption);
    COMPARE_AT(step, window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_name"))->text(),
               entry.productName);
    verifyPictures(product, step);
    const QString homeCaption = expected.filterCaption ? QStringLiteral("当前滤波器") : QStringLiteral("当前音效");
    COMPARE_AT(step, window.homePage()->caption()->text(), homeCaption);
    // isHidden tells whether the widget itself was hidden, not whether it is on screen, so this
    // holds while another page covers the home page; isVisible would be false there.
    COMPARE_AT(step, int(!window.homePage()->thumbnail()->isHidden()), int(expected.bands > 0));
    // The home card's name row names what the product holds, or is not there.
    if (!window.homePage()->effectName()->parentWidget()->isHidden()
        && window.homePage()->effectName()->text().isEmpty())
        note(step, QStringLiteral("home card's name row"), QStringLiteral("shown without a name"),
             QStringLiteral("a name or no row"));
    verifyFirmwarePage(product, step);
    verifyCurveMenus(product, step);
    if (expected.bands > 0) {
        COMPARE_AT(step, pages.getCurrEarDeviceEQPointCount(), expected.bands);
        verifyEditorShowsTheDevice(product, step);
    }
}

// Decides which product a label's picture belongs to by finding the nearest of the kept pictures,
// since scaling leaves no exact match to test for.
void ShownProductChecks::verifyPictures(int product, const QString &step)
{
    MainWindow &window = m_demo.window();
    DevicePages &pages = m_demo.pages();
    const struct
    {
        const char *where;
        QLabel *label;
    } pictures[] = {
        { "home", window.homePage()->productPicture() },
        { "device page", pages.dacPage()->productPicture },
        { "earphone page", pages.twsPage()->productPicture },
        { "firmware page", window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_pic")) },
    };
    for (const auto &shown : pictures) {
        const QPixmap seen = shown.label->pixmap(Qt::ReturnByValue);
        const QString where = QLatin1String(shown.where) + QStringLiteral(" picture");
        // A missing picture is noted once: its width is 0, so the width check below then skips the
        // comparison.
        if (seen.isNull())
            note(step, where, QStringLiteral("none"), productName(product));
        // Below this width the products' names, all that tells their pictures apart, cannot be read.
        if (seen.width() < 100)
            continue;
        // The expected product starts as the closest and only a strictly smaller distance
        // displaces it, so a tie goes in its favour. With a distance of 400 to its own picture,
        // another at 400 changes nothing, while one at 390 is noted as the picture shown.
        int closest = product;
        for (int other = 0; other < ProductCount; ++other) {
            if (!m_pictures[other].isNull() && distance(seen, m_pictures[other]) < distance(seen, m_pictures[closest]))
                closest = other;
        }
        if (distance(seen, m_pictures[closest]) != distance(seen, m_pictures[product]))
            note(step, where, productName(closest), productName(product));
    }
}

// Waits until both versions and the offer are right together, as the newest version comes from the
// cloud, then compares the three one by one so that a mismatch names the one that is wrong. For
// the DAC/amplifier both versions read "20" and no offer may show; for the DSP dongle "101" stands
// beside "1.0.9" with an offer.
void ShownProductChecks::verifyFirmwarePage(int product, const QString &step)
{
    const Expected &expected = kExpected[product];
    MainWindow &window = m_demo.window();
    const QLabel *current = window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_version"));
    const QLabel *newest = nullptr;
    // The newest version's caption and value bear the same name; the value is the one without the caption.
    for (const QLabel *label : window.findChildren<QLabel *>(QStringLiteral("qlabel_upgrade_device_new_version"))) {
        if (!label->text().contains(QStringLiteral("最新版本")))
            newest = label;
    }
    const QLabel *state = window.findChild<QLabel *>(QStringLiteral("label_upgrade_state_multi"));
    const auto offered = [&] { return int(state->text().startsWith(QStringLiteral("有新固件版本"))); };
    // The newest may be the page's own "无".
    const QString newestVersion = QString::fromUtf8(expected.newestVersion);
    TestHelpers::waitUntil(
        [&] {
            return current->text() == QLatin1String(expected.currentVersion) && newest->text() == newestVersion
                && offered() == int(expected.offer);
        },
        PatientCloudMs);
    COMPARE_AT(step, current->text(), QLatin1String(expected.currentVersion));
    COMPARE_AT(step, newest->text(), newestVersion);
    COMPARE_AT(step, offered(), int(expected.offer));
}

void ShownProductChecks::verifyCurveMenus(int product, const QString &step)
{
    const EqEditorColumn *editor = m_demo.effects().editorColumn();
    const CustomCurveMenu *menu = editor->m_curvemenu_source;
    // Both pages' rows in order, first page first. Joined with commas they have to equal the
    // table's text, so a wrong order or a curve listed twice fails as a foreign curve does.
    const auto own = [menu] { return menu->curveTexts(0) + menu->curveTexts(1); };
    const QString expected = QLatin1String(kExpected[product].productCurves);
    // The product's own list comes with the cloud's answer.
    TestHelpers::waitUntil([&] { return own().join(QLatin1Char(',')) == expected; }, PatientCloudMs);
    // Read once after the wait, so that the menu's comparison and the picker's check below judge
    // the same rows.
    const QStringList listed = own();
    note(step, QStringLiteral("product curve menu"), listed.join(QLatin1Char(',')), expected);
    COMPARE_AT(step, int(editor->m_tibtn_source_curve->isEnabled()), int(kExpected[product].curvePicker));
    // Only a curve listed for the product itself, or none.
    const QString named = editor->m_tibtn_source_curve->captionLabel()->text();
    if (!named.isEmpty() && !listed.contains(named))
        note(step, QStringLiteral("product curve picker"), named, QStringLiteral("none or one listed for it"));
    if (kExpected[product].bands > 0)
        verifyDrawnCurveIsNamed(step);
    // The target menu, filled with every curve whatever the product, lists each once.
    for (int tab = 0; tab < editor->m_curvemenu_desc->navCount(); ++tab) {
        // A copy, since removeDuplicates changes the list it is called on. It returns how many
        // rows it dropped: A, B, A gives 1.
        QStringList rows = editor->m_curvemenu_desc->curveTexts(tab);
        if (rows.removeDuplicates() > 0)
            note(step, QStringLiteral("target curve menu tab %1").arg(tab), QStringLiteral("a curve listed twice"),
                 QStringLiteral("each curve once"));
    }
}

// Checks that the picker's caption and the two plots agree with the curve the cloud holds for the
// current model.
void ShownProductChecks::verifyDrawnCurveIsNamed(const QString &step)
{
    const EqEditorColumn *editor = m_demo.effects().editorColumn();
    const QString model = m_demo.pages().getCurrEarDeviceName();
    CloudPort &cloud = m_demo.window().cloud();
    const auto caption = [editor] { return editor->m_tibtn_source_curve->captionLabel()->text(); };
    // A DSP dongle without an earphone chosen has no model: its picker may name the dongle's own curve.
    if (!model.isEmpty()) {
        // The model's curve is named once the cloud has listed the product's curves.
        TestHelpers::waitUntil([&] { return (caption() == model) == !cloud.sourceCurve(model).isEmpty(); },
                               PatientCloudMs);
        note(step, QStringLiteral("the product curve picker of model \"%1\" names it").arg(model),
             QString::number(int(caption() == model)), QString::number(int(!cloud.sourceCurve(model).isEmpty())));
    }
    // The EQ is drawn on the stored curve, at its points, or alone on the plain grid.
    const QVector<QPointF> stored = cloud.sourceCurve(model);
    // A stored curve of 480 points has to give 480 points in the editor's plot and in the home
    // card's; without one, both hold the plain grid's 1000.
    const int points = stored.isEmpty() ? 1000 : stored.size();
    COMPARE_AT(step + QStringLiteral(", editor plot"), editor->m_customplot_eq->graph(0)->dataCount(), points);
    COMPARE_AT(step + QStringLiteral(", home card"), m_demo.window().homePage()->thumbnail()->graph(0)->dataCount(),
               points);
}

// Reads the EQ from the device anew with the program's own reader, instead of taking what the
// window holds. The USB record is the current one, so the product has to be current when this is
// called. The handles are looked up by the product's id, and a map without that id gives a default
// value.
EqModel ShownProductChecks::deviceEq(int product) const
{
    const QString id = productId(product);
    EqDeviceTarget target;
    target.family = kExpected[product].family;
    target.info = GLOB_CurrConnDeviceInfo.get();
    target.gerva = GLOB_map_gerva_hid.value(id);
    target.wendmoor = GLOB_map_zove_hid.value(id);
    target.tavi = m_demo.pages().taviDevice(id);
    EqModel eq;
    EqDeviceReader(target).read(eq, kExpected[product].bands);
    return eq;
}

// Compares three things band by band: the EQ read from the device, the editor's model, and what is
// drawn or written for the user.
void ShownProductChecks::verifyEditorShowsTheDevice(int product, const QString &step)
{
    SoundEffectPages &effects = m_demo.effects();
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
        // The field shows whole hertz, cut off and not rounded: 1000.7 is expected as "1000".
        COMPARE_AT(band, panel->m_map_edit_freq.value(i)->text(), QString::number(int(held.m_vec_dynamic_freq.at(i))));
        // A missing point has already been noted by the count above; this only keeps the loop
        // within the points there are.
        if (i < points.size())
            COMPARE_AT(band, points.at(i).x(), held.m_vec_dynamic_freq.at(i));
    }
}

// A snapshot of the EQ taken from the simulated device itself, to be compared for equality only.
// It goes past the window and the program's reader, so it also shows a write that neither of them
// knows of. A product without an EQ gives an empty state and so counts as unchanged.
QByteArray ShownProductChecks::eqState(int product)
{
    DemoRig &rig = m_demo.rig();
    QByteArray state;
    switch (product) {
    case Product::DspDongle:
        // Ten bands, though the editor shows eight for this dongle, so that a write beyond the
        // editor's bands is noticed too.
        for (int band = 0; band < 10; ++band)
            state += rig.dspDongle().band(band);
        break;
    case Product::RegisterDongle:
        // The counter is an int because a quint8 would wrap from 255 to 0 and the loop would not
        // end.
        for (int reg = 0; reg < 256; ++reg) {
            const SimRegisterDongle::Words words = rig.registerDongle().registerWords(quint8(reg));
            // The spaces keep different words from reading alike: 1 and 23 give "1 23 ", 12 and 3
            // give "12 3 ".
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

// Types a new gain into the first band as a user would, then checks that it reached this product
// and none of the others. The product has to be current already; one without an EQ is passed over.
void ShownProductChecks::editFirstGain(int product, const QString &step)
{
    if (kExpected[product].bands == 0)
        return;
    m_demo.window().navigateTo(2);
    SoundEffectPages &effects = m_demo.effects();
    ValidatingLineEdit *edit = effects.bandPanel()->m_map_edit_gain.value(0);
    // The new gain has to differ from the one held, or the product would rightly stay unchanged
    // and the check would fail: 3 becomes -3, anything else becomes 3.
    const double gain = effects.eq().m_vec_dynamic_gain.at(0) == 3.0 ? -3.0 : 3.0;
    QByteArray before[ProductCount];
    // Every product's state is taken before the edit, since a write that went to the wrong device
    // shows only on that device.
    for (int each = 0; each < ProductCount; ++each)
        before[each] = eqState(each);
    // Selecting the old text makes the typed number replace it instead of joining it; Return then
    // ends the entry.
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(gain));
    QTest::keyClick(edit, Qt::Key_Return);
    const QString edited = step + QStringLiteral(", gain edit");
    // There is no wait here: the states are read as soon as the Return key has been handled, so
    // the write has to have reached the device by then.
    for (int each = 0; each < ProductCount; ++each)
        COMPARE_AT(edited + QStringLiteral(", the ") + productName(each) + QStringLiteral(" changed"),
                   int(eqState(each) != before[each]), int(each == product));
    COMPARE_AT(edited, deviceEq(product).m_vec_dynamic_gain.at(0), gain);
    verifyEditorShowsTheDevice(product, edited);
}

// Notes each other product whose count of sent commands is not 0. A number that is no product's,
// such as -1, leaves none out and so demands that nothing was sent to any of them.
void ShownProductChecks::verifyNothingSentBut(int product, const QString &step)
{
    for (int other = 0; other < ProductCount; ++other) {
        if (other != product)
            note(step, QStringLiteral("what the %1 was sent").arg(productName(other)),
                 QString::number(m_demo.rig().sentCount(Product(other))), QStringLiteral("0"));
    }
}

} // namespace EndToEnd
