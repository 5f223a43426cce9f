/*
 * Drives the home page through a whole shell window and checks what it shows and which page its
 * cards open. The current device lives in globals, which setDevice() fills and cleanup() resets,
 * while a scripted area supplies device counts and the device key and records the calls it
 * receives. The DAC test goes further and follows a menu choice down to a simulated amplifier. The
 * picture tests load the listed images and check how the product picture is chosen, scaled and
 * reused.
 */
#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "CustomPlot.h"
#include "DatabaseManager.h"
#include "DeviceListItem.h"
#include "DeviceListWidget.h"
#include "Globals.h"
#include "HomePage.h"
#include "MarqueeLabel.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RoundedWidget.h"
#include "ShellTestKit.h"
#include "SimDacAmp.h"
#include "SimUsbBus.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "USBDevice/DACAMPDevice.h"
#include "WindowTheme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

void setDevice(int family, quint16 vendor, quint16 product, const QString &model = QString())
{
    // Family and device info are separate globals; both are set here so that a test does not mix
    // one device's family with another's info.
    GLOB_CurrDeviceFamily = family;
    auto info = QSharedPointer<UsbDeviceInfo>::create(vendor, product, 0, 0);
    info->modelName = model;
    GLOB_CurrConnDeviceInfo = info;
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }

    void cleanup()
    {
        // These globals outlive each test, so a device left here would make
        // withoutDeviceNothingOpens() start with one.
        GLOB_CurrDeviceFamily = -1;
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        // The DAC test registers a raw pointer to a device it owns, so the entry is emptied before
        // the next test looks it up.
        GLOB_map_ruz_libusb.setNull(QStringLiteral("USB_2FC6_F0A1_0_0"));
        SimUsbBus::instance().reset();
    }

    void carouselLinksAreSecure()
    {
        const QVector<AdItem> entries = HomePage::carouselEntries();
        QCOMPARE(entries.size(), 11);
        for (const AdItem &entry : entries)
            QVERIFY2(entry.link.startsWith(QLatin1String("https://")), qPrintable(entry.link));
        QCOMPARE(entries.at(0).subtitle, QStringLiteral("同轴圈铁 | 双单元协同\n入耳式HiFi耳机"));
        // Entry 0 has a two-line subtitle, entry 8 a single line; both forms must survive in the
        // table.
        QVERIFY(entries.at(8).subtitle.indexOf('\n') < 0);
    }

    void captions_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("margin");
        // The left margin depends on the icon alone: 24 without one, 12 with one. The caption
        // depends on the family alone: family 2 names a filter, family 1 a sound effect.
        QTest::newRow("no icon") << 1 << QString() << "当前音效" << 24;
        QTest::newRow("icon") << 1 << ":/icons/halvoris_res_icon/ic_game_white.png"
                              << "当前音效" << 12;
        QTest::newRow("DAC filter") << 2 << QString() << "当前滤波器" << 24;
    }

    void captions()
    {
        QFETCH(int, family);
        QFETCH(QString, icon);
        QFETCH(QString, caption);
        QFETCH(int, margin);
        ShellFixture shell;
        // Set before the display update, which picks the caption by family.
        GLOB_CurrDeviceFamily = family;
        shell.window->updateCurrentEffectDisplay(QStringLiteral("流行"), icon);
        HomePage *home = shell.window->homePage();
        QCOMPARE(home->caption()->text(), caption);
        QCOMPARE(home->effectName()->text(), QStringLiteral("流行"));
        QCOMPARE(home->tips()->contentsMargins().left(), margin);
        if (icon.isEmpty())
            QCOMPARE(home->tips()->text(), QStringLiteral("当前使用 : "));
        else
            QCOMPARE(home->tips()->pixmap(Qt::ReturnByValue).height(), 26);
        // One display update reaches the area exactly once.
        QCOMPARE(shell.area->effects.size(), 1);
    }

    void deviceCountsFollowTheDevicePages()
    {
        // Counts are indexed by list row, so { 0, 1, 2, 1 } must give row 2 a count of 2.
        ShellFixture shell([](ScriptedArea &area) { area.counts = { 0, 1, 2, 1 }; });
        shell.window->refreshDeviceTypeCounts();
        const QList<DeviceListItem *> rows = shell.window->homePage()->deviceList()->findChildren<DeviceListItem *>();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1)->deviceCount(), 1);
        QCOMPARE(rows.at(2)->deviceCount(), 2);
        QCOMPARE(rows.at(3)->deviceCount(), 1);
    }

    void withoutDeviceNothingOpens()
    {
        ShellFixture shell;
        HomePage *home = shell.window->homePage();
        home->productPicture()->clicked();
        QTest::mousePress(home->thumbnail(), Qt::LeftButton);
        home->effectNameCard()->clicked();
        // All three entry points are tried first; the stack must still be on its first page, and
        // no notice may have appeared.
        QCOMPARE(shell.window->pageStack()->currentIndex(), 0);
        QVERIFY(shell.notices->toasts.isEmpty());
    }

    void effectCardShowsThumbnailOrPicture()
    {
        ShellFixture shell;
        HomePage *home = shell.window->homePage();
        shell.window->showHomeEqThumbnail(false);
        // The window is not shown here, so isVisible() would be false for both widgets; isHidden()
        // tells which one was hidden explicitly.
        QVERIFY(home->thumbnail()->isHidden());
        QVERIFY(!home->effectPicture()->isHidden());
        shell.window->showHomeEqThumbnail(true);
        QVERIFY(!home->thumbnail()->isHidden());
        QVERIFY(home->effectPicture()->isHidden());
    }

    void soundCardPictureAndThumbnail()
    {
        ShellFixture shell([](ScriptedArea &area) { area.deviceKey = QStringLiteral("USB_152A_8750_3_0"); });
        setDevice(7, 0x152A, 0x8750);
        HomePage *home = shell.window->homePage();
        home->productPicture()->clicked();
        // The stack index is one above the page code: code 8 gives index 9 and code 10 gives index
        // 11.
        QCOMPARE(shell.window->pageStack()->currentIndex(), 9); // code 8
        QTest::mousePress(home->thumbnail(), Qt::LeftButton);
        QCOMPARE(shell.window->pageStack()->currentIndex(), 11); // code 10
    }

    void dacFilterFromTheNameCard()
    {
        // The key spells out the vendor and product ids used below, and the area, the device map
        // and the opened device must all agree on it.
        const QString key = QStringLiteral("USB_2FC6_F0A1_0_0");
        auto amp = std::make_shared<SimDacAmp>(0xF0A1);
        // The simulated amplifier has to be on the bus before openDacAmpDevice() looks for it.
        SimUsbBus::instance().plug(amp);
        ShellFixture shell([&](ScriptedArea &area) { area.deviceKey = key; });
        auto dac = std::make_unique<DACAMPDevice>();
        QCOMPARE(dac->openDacAmpDevice(0x2FC6, 0xF0A1, 0), 0);
        GLOB_map_ruz_libusb.assign(key, dac.get());
        setDevice(2, 0x2FC6, 0xF0A1);

        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        HomePage *home = window.homePage();
        // The menu runs its own loop: look at it while it is open, then choose NOS.
        bool above = false;
        int menuWidth = 0;
        // Queued before the click because clicked() does not return until the menu has closed; the
        // timer then fires inside the menu's loop. Results are stored in locals and compared
        // afterwards.
        QTimer::singleShot(0, home, [&] {
            QTRY_VERIFY(home->filterMenu()->isVisible());
            menuWidth = home->filterMenu()->width();
            // The menu's geometry is in screen coordinates, so the card's top edge is mapped to
            // the screen before the two are compared.
            above = home->filterMenu()->geometry().bottom() < home->effectNameCard()->mapToGlobal(QPoint(0, 0)).y();
            home->filterMenu()->setCurrentIndex(4); // a row choice: reports the row and closes the menu
            home->filterMenu()->hide();
        });
        home->effectNameCard()->clicked();
        QCOMPARE(menuWidth, home->effectNameCard()->width());
        QVERIFY(above);
        // The row index is the value that reaches the amplifier: row 4 writes 4 under 0x01, and
        // the name card then reads "filter 4".
        QCOMPARE(amp->value(0x01), quint8(4));
        QCOMPARE(home->caption()->text(), QStringLiteral("当前滤波器"));
        QCOMPARE(home->effectName()->text(), QStringLiteral("filter 4"));
        QCOMPARE(shell.notices->toasts.last(), QStringLiteral("设置滤波器类型成功"));
    }

    void everyPictureIsThere()
    {
        ShellFixture shell;
        const ShellTables::ProductPictureMap &map = shell.window->productPictureMap();
        // A missing resource gives a null pixmap without any error, so each path is loaded and
        // named in the failure text.
        for (auto row = map.cbegin(); row != map.cend(); ++row) {
            for (const QString &path : row.value())
                QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        }
        for (const AdItem &entry : HomePage::carouselEntries())
            QVERIFY2(!QPixmap(entry.imagePath).isNull(), qPrintable(entry.imagePath));
    }

    void productPictureFollowsTheCurrentModel()
    {
        ShellFixture shell([](ScriptedArea &area) { area.counts = { 0, 1, 0, 0 }; });
        MainWindow &window = *shell.window;
        // The picture is scaled to its label, so the window gets a fixed size and is exposed
        // before anything is measured.
        window.resize(1707, 960);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        ClickableLabel *picture = window.homePage()->productPicture();

        setDevice(1, 0x3302, 0xC222, QStringLiteral("UNKNOWN MODEL"));
        window.reSizePixmap();
        QVERIFY(picture->pixmap(Qt::ReturnByValue).isNull()); // a model without a picture changes nothing
        QVERIFY(shell.area->picturePath.isEmpty());

        setDevice(1, 0x3302, 0xC222, QStringLiteral("KYRAL"));
        window.reSizePixmap();
        QCOMPARE(shell.area->picturePath,
                 QStringLiteral(":/icons/halvoris_product_picture/kyral/kyral_theme_white.png"));
        // Kept so that its cache key can be compared after the second call.
        const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        // Covering 0.9 of the label, aspect kept.
        QVERIFY(shown.width() >= qRound(picture->width() * 0.9) || shown.height() >= qRound(picture->height() * 0.9));

        // Unchanged label and picture: nothing is scaled again.
        window.reSizePixmap();
        // The cache key identifies the pixmap's data, so a rescaled picture would differ here even
        // if it looked the same.
        QCOMPARE(picture->pixmap(Qt::ReturnByValue).cacheKey(), shown.cacheKey());

        // Through the settings page's theme switch, so the product picture follows the theme as a user sees it.
        // The scripted device area does not answer the switch; the real one refits the picture as below.
        const auto switchTheme = [&window](int theme) {
            // QVERIFY leaves the enclosing function with a plain return, so this lambda must
            // return nothing; a failed switch also skips the refit.
            QVERIFY(WindowTheme::switchTo(window, theme));
            window.reSizePixmap();
        };
        QVERIFY(ThemeSheets::saveInBothThemes(&window, QStringLiteral("shell_home"), switchTheme));
    }

private:
    // Constructed with the test object, so it is in place before initTestCase() opens the
    // database.
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestHomePage)
#include "tst_homepage.moc"
