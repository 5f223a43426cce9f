#include "AppStartup.h"
#include "CircleProgressBar.h"
#include "ClickableLabel.h"
#include "CloudPort.h"
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DemoRig.h"
#include "DevicePages.h"
#include "FeatureAreas.h"
#include "FileDropArea.h"
#include "FirmwarePages.h"
#include "FirmwareUpdater.h"
#include "GameEqPages.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "MainWindow.h"
#include "MarqueeLabel.h"
#include "Monitor/UsbDeviceInfo.h"
#include "NavItem.h"
#include "SchemeFileOperations.h"
#include "SelectableRoundedWidget.h"
#include "SimSerialBootloader.h"
#include "SimSoundCard.h"
#include "SimulatedWindow.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"
#include "TextFit.h"
#include "TextIconDisplayPushButton.h"
#include "ThemeSheets.h"
#include "TwsDevicePage.h"
#include "UpgradeRecords.h"
#include "UploadFileDialog.h"
#include "UserInfoDialog.h"
#include "WindowTheme.h"

#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>

#ifdef HALVORIS_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace {

constexpr int ListTimeoutMs = 20000;
constexpr int HomePageCode = 0;
constexpr int DevicePageCode = 1;
constexpr int SoundEffectPageCode = 2;
constexpr int GamePageCode = 3;
constexpr int SoundCardPageCode = 8;
const char *const DspDongleId = "USB_3302_43D4_3_8";
const char *const SoundCardId = "USB_152A_8979_4_0";

QLatin1String themeName(int theme)
{
    return QLatin1String(theme == 0 ? "light" : "dark");
}

// The interface languages, one row each.
void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString &code : AppStartup::languageCodes())
        QTest::newRow(qPrintable(code)) << code;
}

// Every fault goes to the log, where a long list is not cut short; the test fails on the first.
void report(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 faults, the first: ").arg(faults.size()) + faults.value(0)));
}

// The program's own start-up steps with code stored as the interface language.
bool startIn(const QString &code, AppStartup::Translators &translators)
{
    if (!DatabaseManager::instance()->initDatabase() || !DatabaseManager::instance()->setCurrentLanguage(code))
        return false;
    AppStartup::Language language;
    return AppStartup::prepareApplication(translators, &language) && language.code == code;
}

// Closes every file and colour dialog as it opens, unanswered, and keeps its title and filters; the next one to
// open is pictured under picturedAs when that is set.
class DialogCatcher : public QObject
{
public:
    DialogCatcher() { qApp->installEventFilter(this); }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }

    QStringList texts;
    QString picturedAs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show
            || !(qobject_cast<QFileDialog *>(dialog) || qobject_cast<QColorDialog *>(dialog)))
            return false;
        QStringList shown { dialog->windowTitle() };
        if (auto *files = qobject_cast<QFileDialog *>(dialog))
            shown += files->nameFilters();
        texts << shown.join(QLatin1String(" | "));
        const QString picture = std::exchange(picturedAs, QString());
        QTimer::singleShot(0, dialog, [dialog, picture] {
            if (!picture.isEmpty())
                TestHelpers::saveLook(dialog, picture);
            dialog->reject();
        });
        return false;
    }
};

// The demo's window: every simulated product plugged and listed, the fake cloud behind it.
class DemoWindow
{
public:
    explicit DemoWindow(const QString &folder)
    {
        if (!m_rig.start())
            return;
        MainWindow::Options options = m_rig.windowOptions(folder);
        options.updateCheckDelayMs = -1;
        m_window = std::make_unique<MainWindow>(options);
        m_window->resize(1707, 960);
        m_window->show();
        AppStartup::applyTheme();
        m_rig.connect(*m_window);
    }
    ~DemoWindow()
    {
        if (m_window)
            m_window->cleanupBeforeExit();
        m_window.reset();
        m_rig.disconnect();
    }
    DemoWindow(const DemoWindow &) = delete;
    DemoWindow &operator=(const DemoWindow &) = delete;

    // True once the window shows every product of the demo.
    bool isListed() const
    {
        return m_window && TestHelpers::waitExposed(m_window.get())
            && TestHelpers::waitUntil([this] { return pages().productList().size() == DemoRig::productIds().size(); },
                                      ListTimeoutMs);
    }

    MainWindow &window() const { return *m_window; }
    DemoRig &rig() { return m_rig; }
    DevicePages &pages() const { return dynamic_cast<DevicePages &>(m_window->devicePages()); }
    SoundCardConsole &console() const { return dynamic_cast<SoundCardConsole &>(m_window->soundCard()); }

    // Chooses the product in the home page's menu and opens the page of code; true once it is current.
    bool show(const QString &id, int code)
    {
        DevicePages &list = pages();
        const int index = list.productList().indexOfId(id);
        if (index < 0)
            return false;
        list.onProductMenuItemClicked(DevicePages::SelectorHome, index, list.productList().at(index).productName, id);
        if (!TestHelpers::waitUntil([&] { return list.currentDeviceId() == id; }))
            return false;
        m_window->navigateTo(code);
        QCoreApplication::processEvents();
        return true;
    }

    // The picker of the reference curves of the sound-effect page (0 the product's, 1 the targets).
    CustomCurveMenu *curveMenu(int side) const
    {
        auto *button
            = m_window->findChild<QWidget *>(side == 0 ? QStringLiteral("pushbutton_select_add_customplot_source")
                                                       : QStringLiteral("pushbutton_select_add_customplot_desc"));
        return button ? button->findChild<CustomCurveMenu *>() : nullptr;
    }

private:
    DemoRig m_rig;
    std::unique_ptr<MainWindow> m_window;
};

// The curve picker as its button opens it, on the tab given, pictured and judged like the window.
void pictureMenu(CustomCurveMenu *menu, int tab, const QString &name, QStringList &faults)
{
    menu->setCurrentNavIndex(tab);
    menu->show();
    if (!TestHelpers::waitExposed(menu))
        faults << name + QStringLiteral(": the menu did not show");
    TestHelpers::saveLook(menu, name);
    for (const QString &fault : TextFit::faults(menu))
        faults << name + QStringLiteral(": ") + fault;
    menu->hide();
}

// The window pictured as name, and the part of it in question (the whole window unless given) judged by the
// text-fit checks.
void pictureWindow(MainWindow &window, const QString &name, QStringList &faults, QWidget *judged = nullptr)
{
    TestHelpers::saveLook(&window, name);
    judged = judged ? judged : &window;
    for (const QString &fault : TextFit::faults(judged) + TextFit::layoutFaults(judged))
        faults << name + QStringLiteral(": ") + fault;
}

// The battery figures as the rings draw them, a full one the widest: readable in size and inside the ring.
void judgeBatteryFigures(TwsDevicePage &page, QStringList &faults)
{
    for (CircleProgressBar *ring : { page.batteryLeft, page.batteryRight }) {
        const qlonglong level = ring->value();
        ring->setValue(ring->maximum());
        const QFont font = ring->textFont();
        if (font.pixelSize() < 10 || !ring->textFitsInside(font))
            faults << QStringLiteral("battery \"%1\" at %2 px in a %3 x %4 ring%5")
                          .arg(ring->text())
                          .arg(font.pixelSize())
                          .arg(ring->width())
                          .arg(ring->height())
                          .arg(ring->textFitsInside(font) ? QString() : QStringLiteral(", over its edge"));
        ring->setValue(level);
    }
}

// The earphone page's switch cards scrolled into view and pictured as name; the captions on them read.
void pictureSwitchCards(MainWindow &window, TwsDevicePage &page, const QString &name, QStringList &faults)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *up = page.memorySwitch->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    if (!scroll) {
        faults << name + QStringLiteral(": the switch cards are not in the column's scroll area");
        return;
    }
    scroll->ensureWidgetVisible(page.earDetectionSwitch);
    QCoreApplication::processEvents();
    pictureWindow(window, name, faults);
    for (SwitchButtonWidget *captioned : { page.memorySwitch, page.earDetectionSwitch }) {
        for (QLabel *label : captioned->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            const double contrast = label->text().isEmpty() ? TextContrast::kReadable : TextContrast::ofLabel(label);
            if (contrast < TextContrast::kReadable)
                faults << QStringLiteral("%1: \"%2\" reads at %3").arg(name, label->text()).arg(contrast, 0, 'f', 2);
        }
    }
    scroll->verticalScrollBar()->setValue(0);
}

// The product's picture takes the room the page gives it, not the size of a first fit into a page not laid out yet.
void judgeProductPicture(const TwsDevicePage &page, QStringList &faults)
{
    const QSize shown = page.productPicture->pixmap(Qt::ReturnByValue).size();
    if (shown.height() < 100)
        faults << QStringLiteral("product picture %1 x %2 px").arg(shown.width()).arg(shown.height());
}

// Two earphones in the serial bootloader, each in a socket of its own, that nothing tells apart; the window's
// bootloader check lists their ports while they are present. Made before the window that looks for them, gone after it.
class UntoldEarphones
{
public:
    UntoldEarphones()
        : m_beside(m_named.portList())
    {
        m_opened = m_named.open() && m_beside.open();
        m_named.setUsbPlace(QStringLiteral("2-1"));
        m_beside.setUsbPlace(QStringLiteral("2-2"));
        FirmwareUpdater::instance().setPortEnumerator(m_named.ports());
    }
    ~UntoldEarphones() { FirmwareUpdater::instance().setPortEnumerator(nullptr); }
    UntoldEarphones(const UntoldEarphones &) = delete;
    UntoldEarphones &operator=(const UntoldEarphones &) = delete;

    bool setPresent(bool named, bool beside)
    {
        m_named.setPresent(named);
        m_beside.setPresent(beside, SimBootloaderPortList::Place::First);
        return m_opened;
    }

private:
    SimSerialBootloader m_named;
    SimSerialBootloader m_beside;
    bool m_opened = false;
};

// The firmware page as the user reads it: whether it is on screen, the device named, the state line, its icon (0 when
// hidden, else FirmwareUpgradePage::StateIcon) and whether the button can be pressed.
QString firmwareLook(bool shown, const QString &name, const QString &line, int icon, bool button)
{
    return QStringLiteral("%1 | %2 | %3 | icon %4 | %5")
        .arg(QLatin1String(shown ? "shown" : "hidden"), name, line)
        .arg(icon)
        .arg(QLatin1String(button ? "button" : "no button"));
}

QString firmwareLook(const FirmwareUpgradePage &page)
{
    const QLabel *icon = page.stateIconLabel();
    return firmwareLook(page.isVisible(), page.deviceNameLabel()->text(), page.stateLabel()->text(),
                        icon->isHidden() ? 0 : icon->property("stateIcon").toInt(), page.upgradeButton()->isEnabled());
}

// True once the page has shown the look expected for a while: what the user has seen settle, not passed through.
bool firmwareSettles(const FirmwareUpgradePage &page, const QString &expected)
{
    QString seen = firmwareLook(page);
    QElapsedTimer unchanged;
    unchanged.start();
    return TestHelpers::waitUntil(
        [&] {
            const QString now = firmwareLook(page);
            if (now != seen) {
                seen = now;
                unchanged.restart();
            }
            return now == expected && unchanged.elapsed() >= 300;
        },
        10000);
}

// The firmware page naming an earphone in the serial bootloader that it cannot tell, with what to do instead of a
// press: alone with no failed upgrade on record; with one on record in another socket, beside another such earphone
// (and after a press for it, which writes nothing and says so beside the failure icon), and alone. Each is pictured in
// both themes, its texts kept in shown. The earphones are unplugged at the end.
void pictureUntoldEarphone(DemoWindow &demo, UntoldEarphones &earphones, const QString &language, QStringList &faults,
                           QStringList &shown)
{
    FirmwareUpgradePage &page = *dynamic_cast<FirmwarePages &>(demo.window().firmware()).page();
    const auto said = [](const char *text) { return QCoreApplication::translate("WaitingDeviceNames", text); };
    const QString untold = said("未识别的设备");
    const QString beside = said("无法确定该设备的型号，请断开其他待升级的设备后重试");
    const struct
    {
        const char *name;
        bool besidePresent;
        bool pressed;
        QString look;
    } steps[] = {
        { "norecord", false, false,
          firmwareLook(true, untold, said("设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。"),
                       FirmwareUpgradePage::NoIcon, true) },
        { "beside", true, false, firmwareLook(true, untold, beside, FirmwareUpgradePage::NoIcon, true) },
        { "pressed", true, true, firmwareLook(true, untold, beside, FirmwareUpgradePage::Failure, true) },
        { "elsewhere", false, false,
          firmwareLook(true, untold, said("无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试"),
                       FirmwareUpgradePage::NoIcon, true) },
    };
    // The window goes to the firmware page itself as a port comes.
    demo.window().startCheckingUpgradeDevice(0, 200);
    const UpgradeRecords::Unit elsewhere { QStringLiteral("USB_31B2_1119_2_5"), QStringLiteral("2-9") };
    for (const auto &step : steps) {
        if (step.name == QLatin1String("beside")) {
            // A failed upgrade on record in another socket, where no port waits: either earphone may belong there.
            UsbDeviceInfo earphone(0x31B2, 0x1119, 2, 5);
            earphone.modelName = QStringLiteral("TELRUNE");
            UpgradeRecords::writePending(elsewhere.productKey, earphone, QStringLiteral("1.0"), elsewhere.place);
        }
        if (!earphones.setPresent(true, step.besidePresent))
            faults << QStringLiteral("firmware page: the bootloaders' ports did not open");
        if (step.pressed)
            page.upgradeButton()->click();
        // The window has gone to the page and named the earphone before the themes are switched: a port coming
        // during a switch would apply its product's sheet in the middle of it.
        if (!firmwareSettles(page, step.look))
            faults << QStringLiteral("firmware page, %1: \"%2\" where \"%3\" was expected")
                          .arg(QLatin1String(step.name), firmwareLook(page), step.look);
        for (int theme : { 0, 1 }) {
            const QString name = QStringLiteral("language_firmware_untold_%1_%2_%3")
                                     .arg(QLatin1String(step.name), language, themeName(theme));
            if (!WindowTheme::switchTo(demo.window(), theme) || !firmwareSettles(page, step.look)) {
                faults
                    << QStringLiteral("%1: \"%2\" where \"%3\" was expected").arg(name, firmwareLook(page), step.look);
                break;
            }
            pictureWindow(demo.window(), name, faults);
        }
        shown << page.deviceNameLabel()->text() << page.stateLabel()->text();
    }
    earphones.setPresent(false, false);
    UpgradeRecords::end(elsewhere);
    if (!TestHelpers::waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }))
        faults << QStringLiteral("firmware page: the earphones' going was not seen");
}

} // namespace

// The texts of the spots a user saw in the wrong language, in each interface language as the demo shows them:
// the file and colour dialogs, the sound card's default scheme, the curve pickers' tabs, the side bar and the
// earphone's key assignments, the firmware page naming an earphone that cannot be told from another in the serial
// bootloader and refusing a press for it. Each is pictured under both themes' sheets and judged by the text-fit checks.
class TestUserLanguage : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void everySpotSpeaksTheLanguage_data() { languageRows(); }

    void everySpotSpeaksTheLanguage()
    {
        QFETCH(QString, language);
        AppStartup::Translators translators;
        QVERIFY(startIn(language, translators));
        UntoldEarphones earphones;
        // The default scheme is made in the language of the window that first meets the card.
        QTemporaryDir folder;
        DemoWindow demo(folder.path());
        QVERIFY(demo.isListed());
        QStringList faults;
        QStringList shown; // texts an English interface must not show in Chinese

        QVERIFY(demo.show(QLatin1String(SoundCardId), SoundCardPageCode));
        QVERIFY(TestHelpers::waitUntil([&] { return demo.console().state().m_config_schemes.size() == 1; }));
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            pictureWindow(demo.window(), QStringLiteral("language_soundcard_%1_%2").arg(language, themeName(theme)),
                          faults);
        }
        const QWidget *schemes = demo.window().findChild<QWidget *>(QStringLiteral("rwidget_scdev_scheme"));
        for (const QLabel *name : schemes->findChildren<QLabel *>())
            shown << name->text();

        // The file and colour dialogs, each opened by its own control.
        DialogCatcher catcher;
        SoundCardDevicePage *cardPage = demo.console().devicePage();
        emit cardPage->m_label_scdev_scheme_import->clicked(false);
        demo.console().schemeFiles().exportConfigScheme(0);
        demo.window().findChild<QPushButton *>(QStringLiteral("pbtn_browse_upgrade_file"))->click();
        emit demo.window().findChild<QPushButton *>(QStringLiteral("pbtn_scdevice_getcolor"))->pressed();
        // The sound card's look is dark in both themes: the rest under the dongle's.
        QVERIFY(demo.show(QLatin1String(DspDongleId), SoundEffectPageCode));
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            catcher.picturedAs = QStringLiteral("language_filedialog_%1_%2").arg(language, themeName(theme));
            demo.window().findChild<QPushButton *>(QStringLiteral("pushbutton_add_suggest_img"))->click();
        }
        demo.window().findChild<QPushButton *>(QStringLiteral("lgbtn_se_page_export"))->click();
        UploadFileDialog upload;
        QTest::mouseClick(upload.findChild<FileDropArea *>(), Qt::LeftButton);
        UserInfoDialog profile;
        profile.onAvatarClicked();
        // Eight dialogs, the feedback form's twice.
        QVERIFY2(catcher.texts.size() == 9, qPrintable(catcher.texts.join(QLatin1Char('\n'))));
        shown += catcher.texts;

        // The curve pickers' tabs; the Chinese interface leaves only the maker's name in Latin letters.
        for (int side : { 0, 1 }) {
            CustomCurveMenu *menu = demo.curveMenu(side);
            QVERIFY(menu);
            for (int tab = 0; tab < menu->navCount(); ++tab) {
                const QString text = menu->navText(tab);
                shown << text;
                if (language == QLatin1String("zh") && text != QLatin1String("HALVORIS")
                    && !TextFit::holdsChinese(text))
                    faults << QStringLiteral("curve menu %1, tab %2: \"%3\"").arg(side).arg(tab).arg(text);
            }
            for (int theme : { 0, 1 }) {
                QVERIFY(WindowTheme::switchTo(demo.window(), theme));
                pictureMenu(menu, menu->navCount() - 1,
                            QStringLiteral("language_curvemenu%1_%2_%3").arg(side).arg(language, themeName(theme)),
                            faults);
            }
        }
        for (const NavItem *entry : demo.window().findChildren<NavItem *>()) {
            if (entry->isVisible())
                shown << entry->text();
        }

        // The earphone's key assignments, one of them with an ear code that has no name.
        QVERIFY(demo.show(DemoRig::productIds().last(), DevicePageCode));
        TwsDevicePage *tws = demo.pages().twsPage();
        QVERIFY(TestHelpers::waitUntil([&] { return !tws->keyLabels[4]->text().isEmpty(); }, ListTimeoutMs));
        for (const QLabel *key : tws->keyLabels) {
            shown << key->text();
            if (key->text().isEmpty() || key->text().front().isDigit())
                faults << QStringLiteral("key assignment \"%1\"").arg(key->text());
        }
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            pictureWindow(demo.window(), QStringLiteral("language_earphone_%1_%2").arg(language, themeName(theme)),
                          faults);
            judgeBatteryFigures(*tws, faults);
            judgeProductPicture(*tws, faults);
            pictureSwitchCards(demo.window(), *tws,
                               QStringLiteral("language_earphone_switches_%1_%2").arg(language, themeName(theme)),
                               faults);
        }
        // The earphone's EQ drawn on its curve, which the product-curve picker names, in the editor and on the home
        // page's card.
        auto *picker = demo.window().findChild<TextIconDisplayPushButton *>(
            QStringLiteral("pushbutton_select_add_customplot_source"));
        QVERIFY(picker);
        QVERIFY(TestHelpers::waitUntil([picker] { return picker->captionLabel()->text() == QLatin1String("TAVI"); },
                                       ListTimeoutMs));
        // The dark theme is on from the pictures above.
        for (int theme : { 1, 0 }) {
            QVERIFY(theme == 1 || WindowTheme::switchTo(demo.window(), theme));
            for (const int code : { SoundEffectPageCode, HomePageCode }) {
                demo.window().navigateTo(code);
                pictureWindow(demo.window(),
                              QStringLiteral("language_earphone_%1_%2_%3")
                                  .arg(QLatin1String(code == HomePageCode ? "home" : "eq"), language, themeName(theme)),
                              faults);
            }
        }
        pictureUntoldEarphone(demo, earphones, language, faults, shown);

        if (language == QLatin1String("en")) {
            for (const QString &text : qAsConst(shown)) {
                if (TextFit::holdsChinese(text))
                    faults << QStringLiteral("left in Chinese: \"%1\"").arg(text);
            }
        }
        report(faults);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestUserLanguage)

// The sound card's default scheme is made once, in the language of the window that first meets the card.
class TestDefaultScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void aLanguageChangeMakesNoSecondDefault()
    {
        QTemporaryDir folder;
        const QDir schemes(folder.filePath(QStringLiteral("ConfigScheme")));
        QCOMPARE(listedAfterCardMeetsWindow(folder.path(), QString()), 1);
        QCOMPARE(schemes.entryList(QDir::Files), QStringList { QStringLiteral("预设1.ini") });
        // In English the same folder keeps its one default, under its Chinese name.
        QCOMPARE(listedAfterCardMeetsWindow(folder.path(), QStringLiteral("en")), 1);
        QCOMPARE(schemes.entryList(QDir::Files), QStringList { QStringLiteral("预设1.ini") });

        // A folder first met in English holds the default under English names, its slots included.
        QTemporaryDir english;
        QCOMPARE(listedAfterCardMeetsWindow(english.path(), QStringLiteral("en")), 1);
        const QStringList files = QDir(english.filePath(QStringLiteral("ConfigScheme"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QSettings made(english.filePath(QStringLiteral("ConfigScheme/") + files.first()), QSettings::IniFormat);
        for (const QString &key : { QStringLiteral("Scheme/scheme_name"), QStringLiteral("Scheme/config_a_name"),
                                    QStringLiteral("Scheme/config_b_name") }) {
            const QString name = made.value(key).toString();
            QVERIFY2(!name.isEmpty() && !TextFit::holdsChinese(name), qPrintable(key + QLatin1String(": ") + name));
        }
    }

private:
    // Opens the window over the application folder in the language (the catalogue's code; empty for the Chinese
    // sources), plugs a sound card and returns the number of schemes it lists once it has read the card.
    static int listedAfterCardMeetsWindow(const QString &folder, const QString &language)
    {
        QTranslator catalogue;
        if (!language.isEmpty() && !AppStartup::installTranslator(catalogue, language))
            return -1;
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.applicationDir = folder;
        options.areas = featureAreasWith(SimulatedWindow::devicePages());
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        auto &console = dynamic_cast<SoundCardConsole &>(window.soundCard());
        SimSoundCard card;
        card.control().useModel(true);
        int listed = -1;
        if (TestHelpers::waitUntil([&] { return console.currentCard() != nullptr; }, ListTimeoutMs)
            && TestHelpers::waitUntil([&] { return !console.state().m_config_scheme_paths.isEmpty(); }))
            listed = console.state().m_config_schemes.size();
        window.cleanupBeforeExit();
        return listed;
    }

    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestDefaultScheme)

// The demo's DSP dongle, as the demo's cloud serves it: its own official presets on its device page, and
// product curves, its earphones' among them, in the sound-effect page's picker.
class TestDemoProducts : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void dspDongleShowsItsPresetsAndProductCurves()
    {
        AppStartup::Translators translators;
        QVERIFY(startIn(QStringLiteral("zh"), translators));
        QTemporaryDir folder;
        DemoWindow demo(folder.path());
        QVERIFY(demo.isListed());
        QStringList faults;

        QVERIFY(demo.show(QLatin1String(DspDongleId), DevicePageCode));
        const QStringList served = demo.rig().cloud().officialPresetIds(QStringLiteral("WENDMOOR II"));
        QVERIFY(!served.isEmpty());
        StyledListWidget *presets = demo.pages().dacPage()->presetList;
        auto *presetPanel = demo.window().findChild<QWidget *>(QStringLiteral("rwidget_devicepage_sound_settings"));
        QVERIFY(presetPanel);
        const auto shownIds = [presets] {
            QStringList ids;
            for (const QRadioButton *row : presets->findChildren<QRadioButton *>()) {
                // Rows of a list taken down are hidden until deleted.
                if (!row->isHidden())
                    ids << row->property("eqid").toString();
            }
            return ids;
        };
        // Rows of another product may still show until the dongle's own list arrives.
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                const QStringList ids = shownIds();
                return !ids.isEmpty()
                    && std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return served.contains(id); });
            },
            ListTimeoutMs));
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            pictureWindow(demo.window(), QStringLiteral("demo_dspdongle_presets_%1").arg(themeName(theme)), faults,
                          presetPanel);
        }

        demo.window().navigateTo(SoundEffectPageCode);
        CustomCurveMenu *products = demo.curveMenu(0);
        QVERIFY(products);
        QVERIFY(TestHelpers::waitUntil([products] { return products->curveTexts(0).contains(QLatin1String("TAVI")); },
                                       ListTimeoutMs));
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            pictureMenu(products, 0, QStringLiteral("demo_dspdongle_curves_%1").arg(themeName(theme)), faults);
        }
        report(faults);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestDemoProducts)

namespace {

const char *const GameCardName = "selectable_rwidget_game_se";
const char *const PresetCardName = "srwidget_display_eq_item";

// Every card's preview shows the whole of its curve.
void judgePreviews(QWidget *place, const char *cardName, const QString &name, QStringList &faults)
{
    int cards = 0;
    for (const SelectableRoundedWidget *card : place->findChildren<SelectableRoundedWidget *>()) {
        if (!card->objectName().startsWith(QLatin1String(cardName)) || !card->isVisible())
            continue;
        ++cards;
        const CustomPlot *preview = card->findChild<CustomPlot *>();
        bool found = false;
        const QCPRange drawn = preview ? preview->graph(0)->data()->valueRange(found) : QCPRange();
        const QCPRange shown = preview ? preview->yAxis->range() : QCPRange();
        if (!found || !shown.contains(drawn.lower) || !shown.contains(drawn.upper))
            faults << QStringLiteral("%1: a card's curve runs from %2 to %3 dB, its preview shows %4 to %5 dB")
                          .arg(name)
                          .arg(drawn.lower)
                          .arg(drawn.upper)
                          .arg(shown.lower)
                          .arg(shown.upper);
    }
    if (cards == 0)
        faults << name + QStringLiteral(": no card shown");
}

} // namespace

// The PC game cards of the demo's register dongle, on the game page and in the sound-effect page's game group, in
// each interface language and both themes: pictured, and every preview holding its whole curve.
class TestGameCardLooks : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void pcGameCards_data() { languageRows(); }

    void pcGameCards()
    {
        QFETCH(QString, language);
        AppStartup::Translators translators;
        QVERIFY(startIn(language, translators));
        QTemporaryDir folder;
        DemoWindow demo(folder.path());
        QVERIFY(demo.isListed());
        QStringList faults;
        auto &effects = dynamic_cast<SoundEffectPages &>(demo.window().soundEffect());
        const int pcGames = 2002;

        QVERIFY(demo.show(DemoRig::productIds().at(DemoRig::RegisterDongle), GamePageCode));
        effects.games()->gamePageBar()->setCurrentIndex(1);
        QVERIFY(TestHelpers::waitUntil([&] { return !effects.soundEffectItems(pcGames).isEmpty(); }, ListTimeoutMs));
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            const QString name = QStringLiteral("games_page_%1_%2").arg(language, themeName(theme));
            pictureWindow(demo.window(), name, faults, effects.games()->gamePageStack());
            judgePreviews(effects.games()->gamePageStack(), GameCardName, name, faults);
        }

        demo.window().navigateTo(SoundEffectPageCode);
        LibraryColumn *library = effects.library();
        library->m_gbtn_game_eq->click();
        library->m_dynamic_btnbar_game->setCurrentIndex(1);
        QVERIFY(TestHelpers::waitUntil([&] { return library->m_map_game_platform_loaded.value(1); }, ListTimeoutMs));
        QCoreApplication::processEvents();
        for (int theme : { 0, 1 }) {
            QVERIFY(WindowTheme::switchTo(demo.window(), theme));
            const QString name = QStringLiteral("games_library_%1_%2").arg(language, themeName(theme));
            pictureWindow(demo.window(), name, faults, library->m_stacked_game_platforms);
            judgePreviews(library->m_stacked_game_platforms, GameCardName, name, faults);
        }
        report(faults);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestGameCardLooks)

namespace {

// True once the library shows preset cards and each previews its preset on the current model's stored curve.
bool previewedOnModelCurve(DemoWindow &demo, QWidget *place)
{
    const QVector<QPointF> curve = demo.window().cloud().sourceCurve(demo.pages().getCurrEarDeviceName());
    int cards = 0;
    for (const SelectableRoundedWidget *card :
         place->findChildren<SelectableRoundedWidget *>(QLatin1String(PresetCardName))) {
        const CustomPlot *preview = card->isVisible() ? card->findChild<CustomPlot *>() : nullptr;
        if (preview && preview->graph(0)->data()->size() != curve.size())
            return false;
        cards += preview ? 1 : 0;
    }
    return cards > 0 && !curve.isEmpty();
}

// The level each preset card's preview shows nearest 1 kHz.
QMap<const QWidget *, double> levelsAt1kHz(QWidget *place)
{
    QMap<const QWidget *, double> levels;
    for (const SelectableRoundedWidget *card :
         place->findChildren<SelectableRoundedWidget *>(QLatin1String(PresetCardName))) {
        const CustomPlot *preview = card->isVisible() ? card->findChild<CustomPlot *>() : nullptr;
        const auto point = preview ? preview->graph(0)->data()->findBegin(1000.0, false) : nullptr;
        if (preview && point != preview->graph(0)->data()->constEnd())
            levels.insert(card, point->value);
    }
    return levels;
}

// The demo's window in an interface language, after the program's own start-up steps.
struct DemoInLanguage
{
    explicit DemoInLanguage(const QString &language)
        : started(startIn(language, translators))
        , demo(folder.path())
    {
    }
    bool isListed() const { return started && demo.isListed(); }

    AppStartup::Translators translators;
    bool started;
    QTemporaryDir folder;
    DemoWindow demo;
};

// Shows a library group of the product on the sound-effect page; true once its cards preview on the model's curve.
bool showPresets(DemoWindow &demo, int product, int group)
{
    LibraryColumn *library = dynamic_cast<SoundEffectPages &>(demo.window().soundEffect()).library();
    if (!demo.show(DemoRig::productIds().at(product), SoundEffectPageCode))
        return false;
    library->groupButton(group)->click();
    return TestHelpers::waitUntil([&] { return previewedOnModelCurve(demo, library->m_stacked_se_groups); },
                                  ListTimeoutMs);
}

} // namespace

// The cloud's preset cards of the library after a switch of product, in each interface language and both themes:
// GERVA's excellent presets (its DAC gain far below 0 dB) and then TAVI's official ones, each pictured, previewed on
// the product's own earphone curve and holding its whole curve.
class TestPresetCardLooks : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void presetCardsAfterASwitch_data() { languageRows(); }

    void presetCardsAfterASwitch()
    {
        QFETCH(QString, language);
        DemoInLanguage shell(language);
        QVERIFY(shell.isListed());
        DemoWindow &demo = shell.demo;
        QStringList faults;
        QWidget *place = dynamic_cast<SoundEffectPages &>(demo.window().soundEffect()).library()->m_stacked_se_groups;

        QVERIFY(demo.show(DemoRig::productIds().at(DemoRig::Earphone), SoundEffectPageCode));
        const struct
        {
            int product;
            int group;
            const char *name;
        } shown[] = { { DemoRig::RegisterDongle, LibraryColumn::Excellent, "presets_gerva_excellent" },
                      { DemoRig::Earphone, LibraryColumn::Official, "presets_tavi_official" } };
        for (const auto &step : shown) {
            QVERIFY(showPresets(demo, step.product, step.group));
            for (int theme : { 0, 1 }) {
                QVERIFY(WindowTheme::switchTo(demo.window(), theme));
                const QString name
                    = QStringLiteral("%1_%2_%3").arg(QLatin1String(step.name), language, themeName(theme));
                pictureWindow(demo.window(), name, faults, place);
                judgePreviews(place, PresetCardName, name, faults);
            }
        }
        report(faults);
    }

    // The previews follow a change of the DAC gain as the editor's curve does: GERVA's excellent presets, shown
    // at its -19.5 dB, rise by as much when the user releases the pre-amplifier at 0 dB.
    void previewsFollowTheDacGain()
    {
        DemoInLanguage shell(QStringLiteral("zh"));
        QVERIFY(shell.isListed());
        auto &effects = dynamic_cast<SoundEffectPages &>(shell.demo.window().soundEffect());
        QVERIFY(showPresets(shell.demo, DemoRig::RegisterDongle, LibraryColumn::Excellent));
        QWidget *place = effects.library()->m_stacked_se_groups;
        const double before = effects.preampGain();
        QVERIFY(before < -10.0);
        const QMap<const QWidget *, double> shown = levelsAt1kHz(place);

        effects.onDacGainReleased(0.0);
        QCOMPARE(effects.preampGain(), 0.0);
        const QMap<const QWidget *, double> now = levelsAt1kHz(place);
        QCOMPARE(now.keys(), shown.keys());
        for (auto card = shown.cbegin(); card != shown.cend(); ++card)
            QVERIFY2(
                std::fabs(now.value(card.key()) - card.value() + before) < 0.1,
                qPrintable(QStringLiteral("%1 dB at 1 kHz, then %2 dB").arg(card.value()).arg(now.value(card.key()))));
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestPresetCardLooks)

#ifdef HALVORIS_HAS_XCB
namespace {

// A text property of an X window, as the window manager reads it; empty when it is not set.
QByteArray windowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QByteArray value;
    if (!xcb_connection_has_error(connection)) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, 1 << 16);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            // The length is in bytes already, whatever the property's format.
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
    }
    xcb_disconnect(connection);
    return value;
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_atom_t found = XCB_ATOM_NONE;
    if (!xcb_connection_has_error(connection)) {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
        if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            found = reply->atom;
            free(reply);
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace
#endif

// The window as the desktop knows it: its class is the desktop entry's StartupWMClass and its icon the picture
// the entry installs, so that task bars and docks show the program's icon and group its windows.
class TestDesktopIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    void cleanupTestCase() { delete DatabaseManager::instance(); }

    void windowCarriesTheEntrysClassAndIcon()
    {
        AppStartup::nameApplication();
        const QMap<QString, QString> entry = desktopEntry();
        QCOMPARE(QCoreApplication::applicationName(), entry.value(QStringLiteral("StartupWMClass")));
        QCOMPARE(QGuiApplication::desktopFileName(), entry.value(QStringLiteral("Icon")));
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop.in"),
                 QFileInfo(QStringLiteral(HALVORIS_DESKTOP_ENTRY)).fileName());

        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.areas = featureAreasWith(SimulatedWindow::devicePages());
        MainWindow window(options);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        // The installed picture, drawn at its own size.
        const QImage installed = QIcon(QStringLiteral(HALVORIS_DESKTOP_ICON)).pixmap(320).toImage();
        const QImage shown = window.windowIcon().pixmap(320).toImage();
        QVERIFY(!shown.isNull());
        QVERIFY(TestHelpers::largestChannelDifference(installed.convertToFormat(QImage::Format_ARGB32),
                                                      shown.convertToFormat(QImage::Format_ARGB32))
                <= 8);
        QLabel icon;
        icon.setPixmap(window.windowIcon().pixmap(64));
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&icon, QStringLiteral("window_icon")));

#ifdef HALVORIS_HAS_XCB
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            const QList<QByteArray> wmClass
                = windowProperty(xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
            QVERIFY(wmClass.size() >= 2);
            QCOMPARE(QString::fromLocal8Bit(wmClass.at(1)), entry.value(QStringLiteral("StartupWMClass")));
            QVERIFY(!windowProperty(xcb_window_t(window.winId()), atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL).isEmpty());
        }
#endif
        window.cleanupBeforeExit();
    }

private:
    // The keys of the desktop entry the install writes.
    static QMap<QString, QString> desktopEntry()
    {
        QMap<QString, QString> keys;
        QFile file(QStringLiteral(HALVORIS_DESKTOP_ENTRY));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return keys;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const int equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        }
        return keys;
    }

    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestDesktopIdentity)
#include "tst_whatusersees.moc"
