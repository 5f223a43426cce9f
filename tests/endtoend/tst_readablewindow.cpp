#include "CircleProgressBar.h"
#include "CustomMenu.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FoldableWidget.h"
#include "HomePage.h"
#include "ProductSelector.h"
#include "RoundedWidget.h"
#include "SimulatedWindow.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"
#include "TextFit.h"
#include "TextIconButton.h"
#include "TwsDevicePage.h"
#include "WindowTheme.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace EndToEnd;

namespace {

QString themeName(int theme)
{
    return theme == 0 ? QStringLiteral("light") : QStringLiteral("dark");
}

void themeRows()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << 0;
    QTest::newRow("dark") << 1;
}

// Opens a popup menu the way its owner does and runs inspect while it shows; the menu is closed afterwards, so the
// owner's wait for it ends. False when the menu did not show.
bool whileOpen(CustomMenu *menu, const std::function<void()> &open, const std::function<void()> &inspect)
{
    bool shown = false;
    QTimer::singleShot(0, menu, [&] {
        shown = TestHelpers::waitUntil([menu] { return menu->isVisible(); });
        if (shown)
            inspect();
        menu->hide();
    });
    open();
    return shown;
}

// The row texts of a shown menu that are cut or read at less than 4.5:1, by the menu's name.
QStringList menuRowFaults(CustomMenu *menu, const QString &name)
{
    QStringList faults;
    for (const QString &fault : TextFit::faults(menu))
        faults << name + QStringLiteral(": ") + fault;
    for (QLabel *label : menu->findChildren<QLabel *>(QStringLiteral("CustomMenu_label"))) {
        const double contrast = TextContrast::ofLabel(label);
        if (contrast < TextContrast::kReadable)
            faults << QStringLiteral("%1: \"%2\" reads at %3").arg(name, label->text()).arg(contrast, 0, 'f', 2);
    }
    return faults;
}

// The window at the size of the larger screen, shown.
bool showLarge(MainWindow &window)
{
    SimulatedWindow::scanQuickly(window);
    window.resize(1920, 1080);
    window.show();
    return TestHelpers::waitExposed(&window);
}

// The theme switched as a user switches it, once the device that became current has had its sheet put on: a
// device's sheet still on its way would land after the switch's.
bool switchThemeWithDevice(MainWindow &window, int theme)
{
    return TestHelpers::waitUntil([] { return !DatabaseManager::instance()->getCurrentQssPath().isEmpty(); })
        && WindowTheme::switchTo(window, theme);
}

// The window shown large, once a DAC/amplifier plugged before it became the current device, in the theme.
bool showWithDacAmpCurrent(MainWindow &window, int theme)
{
    return showLarge(window) && waitForFamily(DeviceFamily::DacAmp) && switchThemeWithDevice(window, theme);
}

} // namespace

// The pages that show a connected device, read as a user reads them in each theme: menus, rings and sections whose
// looks come from several areas and the program's sheets together.
class TestReadableWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        delete DatabaseManager::instance();
        QVERIFY(DatabaseManager::instance()->initDatabase());
    }
    void cleanupTestCase()
    {
        delete DatabaseManager::instance();
        qApp->setStyleSheet(QString());
    }

    void earphonePageReadsAndHoldsItsSections_data() { themeRows(); }

    // A linked earphone's page: its battery percentages read inside their rings, also when full, and the volume
    // calibration comes back whole after a fold and an unfold.
    void earphonePageReadsAndHoldsItsSections()
    {
        QFETCH(int, theme);
        EarphoneWindow earphone;
        QVERIFY(earphone.openLinkedPage(theme));
        MainWindow &window = earphone.window();
        TwsDevicePage *page = &earphone.page();

        QStringList faults;
        for (qlonglong level : { 100, 5 }) {
            for (CircleProgressBar *ring : { page->batteryLeft, page->batteryRight }) {
                ring->setValue(level);
                const QString format = ring->textFormat();
                const double contrast = TextContrast::lowestUnderInk(
                    ring, ring->textColor(), [ring] { ring->setTextFormat(QString()); },
                    [ring, format] { ring->setTextFormat(format); });
                if (contrast < TextContrast::kReadable)
                    faults << QStringLiteral("\"%1\" reads at %2").arg(ring->text()).arg(contrast, 0, 'f', 2);
            }
        }

        FoldableWidget *calibration = nullptr;
        for (auto *section : page->findChildren<FoldableWidget *>()) {
            auto *title = section->findChild<QPushButton *>(QStringLiteral("btn_foldable_title"));
            if (title->text() == QStringLiteral("音量校准"))
                calibration = section;
        }
        QVERIFY(calibration && calibration->isVisible());
        QWidget *content = calibration->contentWidget();
        auto *title = calibration->findChild<QPushButton *>(QStringLiteral("btn_foldable_title"));
        title->click();
        title->click();
        QVERIFY(TestHelpers::waitUntil(
            [calibration] { return calibration->foldAnimation()->state() == QAbstractAnimation::Stopped; }));
        QCoreApplication::processEvents();
        if (content->height() < content->sizeHint().height())
            faults << QStringLiteral("the volume calibration shows %1 of its %2 px")
                          .arg(content->height())
                          .arg(content->sizeHint().height());
        page->batteryLeft->setValue(100);
        TestHelpers::saveLook(&window, QStringLiteral("window_earphone_page_") + themeName(theme));
        // The section as the column scrolls it into view.
        for (QWidget *up = calibration->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(calibration);
                break;
            }
        }
        QCoreApplication::processEvents();
        TestHelpers::saveLook(&window, QStringLiteral("window_earphone_calibration_") + themeName(theme));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void homeFilterMenuReads_data() { themeRows(); }

    // With a DAC/amplifier current, the home page's effect card opens the filter menu, whose rows read on it.
    void homeFilterMenuReads()
    {
        QFETCH(int, theme);
        const CleanState state;
        const PluggedDacAmp amp(0);
        const Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showWithDacAmpCurrent(window, theme));
        window.pageStack()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        const QVector<FeatureArea::PopupMenu> popups = window.homePage()->popupMenus();
        QCOMPARE(popups.size(), 1);
        auto *menu = qobject_cast<CustomMenu *>(popups.first().menu);
        auto *card = qobject_cast<RoundedWidget *>(popups.first().anchor);
        QVERIFY(menu && card);
        QStringList faults;
        QVERIFY(whileOpen(
            menu, [card] { emit card->clicked(); },
            [&] {
                faults = menuRowFaults(menu, QStringLiteral("filter menu"));
                TestHelpers::saveLook(menu, QStringLiteral("window_home_filter_menu_") + themeName(theme));
            }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void productMenusShowWholeNames_data() { themeRows(); }

    // Every page's product menu, opened from its button, is as wide as the product menus are and shows the products'
    // whole names, readable.
    void productMenusShowWholeNames()
    {
        QFETCH(int, theme);
        const CleanState state;
        const PluggedDacAmp amp(0);
        const auto dongle = plugDspDongle(0x43D4);
        const Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showLarge(window));
        DevicePages &pages = shell.devicePages();
        QVERIFY(
            TestHelpers::waitUntil([&] { return pages.selector(DevicePages::SelectorHome)->rowCount() == 2; }, 10000));
        QVERIFY(switchThemeWithDevice(window, theme));
        // Each selector with the page that places its button.
        const struct
        {
            int selector;
            int page;
            const char *name;
        } menus[] = { { DevicePages::SelectorHome, 0, "home" },
                      { DevicePages::SelectorDacAmp, 1, "device" },
                      { DevicePages::SelectorBluetooth, 2, "earphone" },
                      { DevicePages::SelectorSoundCard, 9, "soundcard" } };
        QStringList faults;
        for (const auto &entry : menus) {
            ProductSelector *selector = pages.selector(entry.selector);
            window.pageStack()->setCurrentIndex(entry.page);
            QCoreApplication::processEvents();
            CustomMenu *menu = selector->menu();
            const QString name = QString::fromLatin1(entry.name);
            const bool shown = whileOpen(
                menu, [selector] { selector->button()->click(); },
                [&] {
                    if (menu->width() != 276 + 24)
                        faults << QStringLiteral("%1: %2 px wide").arg(name).arg(menu->width());
                    faults << menuRowFaults(menu, name);
                    TestHelpers::saveLook(menu,
                                          QStringLiteral("window_product_menu_%1_%2").arg(name, themeName(theme)));
                });
            if (!shown)
                faults << name + QStringLiteral(": no menu");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void deviceListsShowEveryRowWithoutAScrollBar_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("productString");
        for (int theme : { 0, 1 }) {
            QTest::addRow("settings %s", qPrintable(themeName(theme))) << theme << QStringLiteral("HALVORIS KYRAL");
            QTest::addRow("presets %s", qPrintable(themeName(theme))) << theme << QString();
        }
    }

    // The device page lists a DAC/amplifier's three settings rows in its own look, and the five built-in presets
    // where no look of a product applies, in full and without a scroll bar, on both screens.
    void deviceListsShowEveryRowWithoutAScrollBar()
    {
        QFETCH(int, theme);
        QFETCH(QString, productString);
        const bool settings = !productString.isEmpty();
        const CleanState state;
        const PluggedDacAmp amp(0, productString);
        const Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showWithDacAmpCurrent(window, theme));
        window.navigateTo(1);
        DacDevicePage *page = shell.devicePages().dacPage();
        StyledListWidget *list = settings ? page->settingsList : page->presetList;
        QVERIFY(TestHelpers::waitUntil([list] { return list->isVisible(); }));
        for (const QSize &screen : { QSize(1707, 960), QSize(1920, 1080) }) {
            window.resize(screen);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            TestHelpers::saveLook(&window,
                                  QStringLiteral("window_device_list_%1_%2")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))
                                      .arg(screen.width()));
            int rows = 0;
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem *item = list->item(row);
                if (item->isHidden())
                    continue;
                ++rows;
                QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(item)),
                         qPrintable(QStringLiteral("row %1 is cut at %2 px").arg(row).arg(screen.width())));
            }
            QCOMPARE(rows, settings ? 3 : 5);
            QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        }
    }
};

HALVORIS_TEST_CLASS(TestReadableWindow)
#include "tst_readablewindow.moc"
