#include "CloudPort.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "FeatureAreas.h"
#include "FirmwarePort.h"
#include "FoldableWidget.h"
#include "Globals.h"
#include "InstantCard.h"
#include "LevelMeterTicker.h"
#include "MainWindow.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SheetCoverage.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SimulatedWindow.h"
#include "SoundCardConsole.h"
#include "SoundCardPort.h"
#include "SoundEffectPort.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"
#include "TextFit.h"
#include "ThemeSheets.h"
#include "WindowTheme.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QSize>
#include <QStackedWidget>
#include <QTest>

namespace {

QLatin1String themeName(int theme)
{
    return QLatin1String(theme == 0 ? "light" : "dark");
}

const char *const GLOB_SheetNames[]
    = { "normal-white",      "normal-black",      "vexa-zy-white",        "vexa-zy-black",
        "kyralpro-zy-white", "kyralpro-zy-black", "talvek-zy-white",      "talvek-zy-black",
        "olva-zy-dsp-white", "olva-zy-dsp-black", "normal-quarnel-white", "normal-quarnel-black" };

// The style-sheet sections a stack page's names belong to, by the area that built it (each area
// implements its own port). A page is checked once its sections exist, so the check stays green while
// the areas add theirs.
QStringList sectionsOfPage(const MainWindow &window, int stackIndex)
{
    FeatureArea *owner = window.pageOwner(stackIndex);
    if (!owner)
        return { stackIndex == 0 ? "home" : "settings" };
    if (dynamic_cast<DevicePagesPort *>(owner))
        return { "devicepages", "bluetooth" };
    if (dynamic_cast<SoundEffectPort *>(owner))
        return { "soundeffect", "cloud" };
    if (dynamic_cast<SoundCardPort *>(owner))
        return { "soundcard" };
    if (dynamic_cast<FirmwarePort *>(owner))
        return { "firmware" };
    return { "cloud" };
}

bool sectionExists(const QString &area)
{
    const QStringList found = QDir(QStringLiteral(HALVORIS_STYLE_SECTIONS))
                                  .entryList({ QStringLiteral("*-%1.qss").arg(area) }, QDir::Files);
    return !found.isEmpty();
}

// What the picture shows clipped or laid over a neighbour, under the picture's name.
QStringList faultsOf(QWidget *window, const QString &picture)
{
    QStringList faults;
    for (const QString &fault : TextFit::faults(window) + TextFit::layoutFaults(window))
        faults << picture + QStringLiteral(": ") + fault;
    return faults;
}

// One row per screen the program is looked at on and theme (0 light, 1 dark).
void screenThemeRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("theme");
    for (const QSize &screen : { QSize(1707, 960), QSize(1920, 1080) }) {
        for (int theme : { 0, 1 })
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(screen.width()).arg(themeName(theme))))
                << screen << theme;
    }
}

// Every fault goes to the log, where a long list is not cut short; the test fails on the first.
void report(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 faults, the first: ").arg(faults.size()) + faults.value(0)));
}

} // namespace

// The whole window under the program's sheets: every object name has a rule, and pictures of every page.
// Each test function and row opens the window afresh, so that its pictures are the same whatever ran before
// it in the process.
class TestWindowLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void cleanup()
    {
        m_window.reset();
        SimHidBus::instance().reset();
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        qApp->setStyleSheet(QString());
    }

    void everyObjectNameHasARuleInEverySheet()
    {
        QVERIFY(openWindow(0));
        QVector<QWidget *> unchecked;
        QStringList skipped;
        QStackedWidget *stack = m_window->pageStack();
        for (int page = 0; page < stack->count(); ++page) {
            // A page not built yet stands in as a placeholder named after its builder.
            if (MainWindow::pageBuilderNames().contains(stack->widget(page)->objectName())) {
                unchecked.append(stack->widget(page));
                continue;
            }
            for (const QString &area : sectionsOfPage(*m_window, page)) {
                if (!sectionExists(area)) {
                    skipped << QString::number(page);
                    unchecked.append(stack->widget(page));
                    break;
                }
            }
        }
        if (!skipped.isEmpty())
            qInfo("pages without their area's sections yet: %s", qPrintable(skipped.join(QLatin1String(", "))));
        // Hide the unchecked pages from the walk by taking them out for the check.
        QVector<QPair<int, QWidget *>> removed;
        for (QWidget *page : unchecked) {
            removed.append({ stack->indexOf(page), page });
            stack->removeWidget(page);
            page->setParent(nullptr);
        }
        QStringList failures;
        for (const char *name : GLOB_SheetNames) {
            const SheetCoverage coverage(ThemeSheets::text(QLatin1String(name)));
            const QStringList missing = coverage.uncoveredNames(m_window.get());
            if (!missing.isEmpty()) {
                // The whole list goes to the log; a test message is cut short.
                qWarning("%s has no rule for: %s", name, qPrintable(missing.join(QLatin1String(", "))));
                failures << QLatin1String(name);
            }
        }
        std::sort(removed.begin(), removed.end());
        for (const auto &entry : removed)
            stack->insertWidget(entry.first, entry.second);
        QVERIFY2(failures.isEmpty(),
                 qPrintable(QStringLiteral("names without rules in ") + failures.join(QLatin1String(", "))));
    }

    void picturesOfEveryPageInBothThemes_data() { screenThemeRows(); }

    // On the two screens the program is looked at on, with the dongle's product on the pages that show one.
    void picturesOfEveryPageInBothThemes()
    {
        QVERIFY(openWindow(0));
        QVERIFY(plugDongle());
        QStringList faults;
        picturePages(QStringLiteral("window_page"), 2, 0, m_window->pageStack()->count(), QString(), faults);
        if (QTest::currentTestFailed())
            return;
        report(faults);
    }

    void captionsReadOnEveryPage_data()
    {
        QTest::addColumn<int>("theme");
        for (int theme : { 0, 1 })
            QTest::newRow(themeName(theme).data()) << theme;
    }

    // The captions beside the switches, in both states, the device list's rows, and the headers and texts of the
    // foldable sections in view read at a contrast of at least 4.5 wherever the window shows them, in both themes.
    void captionsReadOnEveryPage()
    {
        QFETCH(int, theme);
        QVERIFY(openWindow(0));
        QVERIFY(plugDongle());
        QStringList faults;
        QStackedWidget *stack = m_window->pageStack();
        QVERIFY(WindowTheme::switchTo(*m_window, theme));
        for (int page = 0; page < stack->count(); ++page) {
            stack->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const auto checkText = [&](QWidget *widget, const QString &text) {
                const double contrast = TextContrast::ofStyledText(widget);
                if (contrast < TextContrast::kReadable)
                    faults << QStringLiteral("page %1, \"%2\": %3").arg(page).arg(text).arg(contrast, 0, 'f', 2);
            };
            const auto check = [&](QLabel *label) { checkText(label, label->text()); };
            for (auto *captioned : stack->widget(page)->findChildren<SwitchButtonWidget *>()) {
                if (!captioned->isVisible())
                    continue;
                // The card the switch stands on, with the texts beside it, as the page scrolls it into view.
                for (QWidget *up = captioned->parentWidget(); up; up = up->parentWidget()) {
                    if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                        scroll->ensureWidgetVisible(captioned);
                        QCoreApplication::processEvents();
                        break;
                    }
                }
                for (auto *beside :
                     captioned->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (beside->isVisible() && !beside->text().isEmpty())
                        check(beside);
                }
                auto *label = captioned->findChild<QLabel *>();
                if (label->text().isEmpty())
                    continue;
                // Both states, flipped without telling the device.
                for (int flip = 0; flip < 2; ++flip) {
                    check(label);
                    const QSignalBlocker quiet(captioned->switchButton());
                    captioned->switchButton()->setChecked(!captioned->switchButton()->isChecked());
                    captioned->updateStatusLabel();
                }
            }
            for (auto *label : stack->widget(page)->findChildren<QLabel *>()) {
                if (label->isVisible() && label->objectName().startsWith(QLatin1String("label_mydevicelistitem_"))
                    && !label->text().isEmpty())
                    check(label);
            }
            for (auto *section : stack->widget(page)->findChildren<FoldableWidget *>()) {
                for (auto *label : section->findChildren<QLabel *>()) {
                    if (!label->visibleRegion().isEmpty() && !label->text().isEmpty())
                        check(label);
                }
                for (auto *button : section->findChildren<QAbstractButton *>()) {
                    if (!button->visibleRegion().isEmpty() && !button->text().isEmpty())
                        checkText(button, button->text());
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void picturesOfTheSoundCardPages_data() { screenThemeRows(); }

    // The sound card's four pages with a card plugged, under the card's own two sheets.
    void picturesOfTheSoundCardPages()
    {
        QVERIFY(openWindow(0));
        const std::unique_ptr<SimSoundCard> card = plugCardAlone();
        QVERIFY(card);
        QStringList faults;
        picturePages(QStringLiteral("window_soundcard_page"), 0, 9, 13, QStringLiteral("quarnel"), faults);
        if (QTest::currentTestFailed())
            return;
        report(faults);
    }

    void devicePageInEveryProductLook_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint16>("vendor");
        QTest::addColumn<quint16>("product");
        const struct
        {
            const char *model;
            quint16 vendor;
            quint16 product;
        } products[]
            = { { "GERVA", 0x2FC6, 0x1234 },     { "VEXA ZY", 0x2FC6, 0xF070 },   { "KYRAL PRO ZY", 0x2FC6, 0xF072 },
                { "KYRAL II", 0x2FC6, 0xF0F0 },  { "TALVEK ZY", 0x2FC6, 0xF071 }, { "OLVA ZY DSP", 0x3302, 0x4307 },
                { "QUARNEL Q1", 0x152A, 0x0001 } };
        for (const auto &product : products) {
            QString name = QString::fromLatin1(product.model).toLower();
            name.replace(QLatin1Char(' '), QLatin1Char('-'));
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(product.model) << product.vendor << product.product;
        }
    }

    // The device page as the product's own look shows it, switched to from the sound card.
    void devicePageInEveryProductLook()
    {
        QFETCH(QString, model);
        QFETCH(quint16, vendor);
        QFETCH(quint16, product);
        // The card as the current product, in the dark theme. The window opens dark rather than switching to it:
        // the switch's sheet would give way to the product's at once.
        QVERIFY(openWindow(1));
        const std::unique_ptr<SimSoundCard> card = plugCardAlone();
        QVERIFY(card);
        // The page first laid out on the smaller screen and out of sight when the window grows, as the pictures
        // of every page leave it.
        m_window->resize(1707, 960);
        m_window->pageStack()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        m_window->pageStack()->setCurrentIndex(0);
        m_window->resize(1920, 1080);
        QCoreApplication::processEvents();
        m_window->pageStack()->setCurrentIndex(1);
        auto device = QSharedPointer<UsbDeviceInfo>::create(vendor, product, 0, 10);
        device->modelName = model;
        GLOB_CurrConnDeviceInfo = device;
        DatabaseManager::instance()->setCurrentQssPath(QString());
        m_window->switchStylesheet(model, 1);
        QVERIFY(TestHelpers::waitUntil([] { return !DatabaseManager::instance()->getCurrentQssPath().isEmpty(); }));
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("window_devicepage_%1").arg(QLatin1String(QTest::currentDataTag()));
        QVERIFY(QFileInfo::exists(TestHelpers::saveLook(m_window.get(), name)));
        QStringList faults = faultsOf(m_window.get(), name);
        // The current-effect card stays on the ZY panel's opaque upper part, clear of the product picture.
        const auto *zyPanel = m_window->findChild<QWidget *>(QStringLiteral("gwidget_devicepage_curr_se_at"));
        const auto *zyCard = m_window->findChild<QWidget *>(QStringLiteral("widget_curr_secard_at"));
        if (zyPanel->isVisible() && zyCard->geometry().bottom() > 0.4 * zyPanel->height())
            faults << QStringLiteral("%1: the effect card ends at %2 of a %3 px panel")
                          .arg(name)
                          .arg(zyCard->geometry().bottom())
                          .arg(zyPanel->height());
        report(faults);
    }

private:
    // The window as the program opens with the theme stored (0 light, 1 dark) and a dongle plugged, so the pages
    // that show a product show one.
    bool openWindow(int theme)
    {
        if (!DatabaseManager::instance()->setCurrentTheme(theme))
            return false;
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x43D4, 3));
        MainWindow::Options options;
        options.upgradeProbeIntervalMs = 3600 * 1000;
        options.systemDark = [] { return false; };
        options.areas = featureAreasWith(SimulatedWindow::devicePages());
        m_window = std::make_unique<MainWindow>(options);
        SimulatedWindow::scanQuickly(*m_window);
        m_window->resize(1920, 1080);
        m_window->show();
        return TestHelpers::waitExposed(m_window.get());
    }

    // The dongle alone, plugged and counted, so the pages that show a product show its product.
    bool plugDongle()
    {
        const std::vector<SimHidBus::Entry> plugged = SimHidBus::instance().entries();
        if (plugged.size() != 1 || !dynamic_cast<SimDspDongle *>(plugged.front().device.get())) {
            SimHidBus::instance().reset();
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x43D4, 3));
        }
        return TestHelpers::waitUntil(
            [this] { return m_window->devicePages().deviceTypeCounts().value(2) == 1; }, 10000);
    }

    // The card alone after the dongle, so the card becomes the current product and the window keeps the
    // dongle's pages; null should the window not take it up.
    std::unique_ptr<SimSoundCard> plugCardAlone()
    {
        auto *console = dynamic_cast<SoundCardConsole *>(&m_window->soundCard());
        if (!console || !plugDongle())
            return nullptr;
        SimHidBus::instance().reset();
        if (!TestHelpers::waitUntil([this] { return m_window->devicePages().deviceTypeCounts().value(2) == 0; }))
            return nullptr;
        auto card = std::make_unique<SimSoundCard>();
        card->control().useModel(true);
        if (!TestHelpers::waitUntil([console] { return console->currentCard() != nullptr; }, 10000))
            return nullptr;
        return card;
    }

    // Pictures of the stack pages [first, end) on the row's screen in the row's theme, named prefix, page (at
    // least pageWidth digits), theme and screen width; with a sheetMark, the theme's sheet has to be the one of
    // that mark. A product picture keeps the size it was first fitted to until a theme switch fits it again, so
    // the window takes the screen's size before the switch.
    void picturePages(const QString &prefix, int pageWidth, int first, int end, const QString &sheetMark,
                      QStringList &faults)
    {
        QFETCH(QSize, screen);
        QFETCH(int, theme);
        QStackedWidget *stack = m_window->pageStack();
        m_window->resize(screen);
        QVERIFY(WindowTheme::switchTo(*m_window, theme));
        QVERIFY(DatabaseManager::instance()->getCurrentQssPath().contains(sheetMark));
        for (int page = first; page < end; ++page) {
            stack->setCurrentIndex(page);
            QCoreApplication::processEvents();
            settleMeters();
            const QString name = QStringLiteral("%1%2_%3_%4")
                                     .arg(prefix)
                                     .arg(page, pageWidth, 10, QLatin1Char('0'))
                                     .arg(themeName(theme))
                                     .arg(screen.width());
            QVERIFY(QFileInfo::exists(TestHelpers::saveLook(m_window.get(), name)));
            faults << faultsOf(m_window.get(), name);
        }
    }

    // The level meters as they end up once their falls and clip holds are over, so that the pictures do not
    // depend on how long the steps before them took.
    static void settleMeters()
    {
        LevelMeterTicker *ticker = LevelMeterTicker::shared();
        for (int tick = 0; tick < 100000 && ticker->subscriberCount() > 0; ++tick)
            ticker->tick();
    }

    TestHelpers::ScopedWorkDir m_dir;
    const InstantCard m_instantCard;
    std::unique_ptr<MainWindow> m_window;
};

HALVORIS_TEST_CLASS(TestWindowLooks)
#include "tst_windowlooks.moc"
