#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "AppStartup.h"
#include "AutoGainCheckDialog.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "FeatureAreas.h"
#include "Globals.h"
#include "HomePage.h"
#include "MainWindow.h"
#include "PlaceholderTone.h"
#include "RegisterAndLoginWindow.h"
#include "SchemeNameDialog.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimulatedWindow.h"
#include "SoundEffectItem.h"
#include "StyledListWidget.h"
#include "SubmitDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"
#include "TextFit.h"
#include "ThemeSheets.h"
#include "Toast.h"
#include "UiHooks.h"
#include "UploadFileDialog.h"
#include "UserInfoDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <memory>

namespace {

const char *const GLOB_Themes[] = { "white", "black" };

// The most a popup list shows before it scrolls: the menu's and the selector's.
constexpr int GLOB_MenuMaxListHeight = 385;
constexpr int GLOB_SelectorMaxListHeight = 445;

// A name a person can find the popup by: its own, its first named ancestor's, and its first row.
QString describe(const QWidget *popup, const QListWidget *list)
{
    // Popups carry their class's name: the widget they hang from tells them apart.
    QString name;
    for (const QObject *up = popup->parent(); up && name.isEmpty(); up = up->parent())
        name = up->objectName();
    if (name.isEmpty())
        name = popup->objectName();
    const QWidget *row = list->count() > 0 ? list->itemWidget(list->item(0)) : nullptr;
    const QLabel *label = row ? row->findChild<QLabel *>() : nullptr;
    return QStringLiteral("%1 [%2]").arg(name, label ? label->text() : QString());
}

// The texts of the rows in view: cut by their row, or too faint on the popup.
QStringList rowTextFaults(QWidget *popup, StyledListWidget *list)
{
    QStringList faults = TextFit::faults(popup);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const QWidget *rowWidget = list->itemWidget(item);
        auto *label = rowWidget ? rowWidget->findChild<QLabel *>() : nullptr;
        if (!label || item->isHidden() || label->text().isEmpty()
            || !list->viewport()->rect().contains(list->visualItemRect(item)))
            continue;
        const double contrast = TextContrast::ofLabel(label);
        if (contrast < TextContrast::kReadable)
            faults << QStringLiteral("\"%1\" reads at %2").arg(label->text()).arg(contrast, 0, 'f', 2);
    }
    return faults;
}

// Shows the popup as its owner does and tells what keeps a row from view or from being read; nothing when every
// row shows, or when the rows go past the list's maximum height and the list scrolls, and every row in view reads.
QStringList rowsFaults(QWidget *popup, StyledListWidget *list, int maxListHeight)
{
    popup->show();
    QCoreApplication::processEvents();
    int needed = 0;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            needed += list->sizeHintForRow(row);
    }
    const QRect listArea(list->mapTo(popup, QPoint()), list->size());
    QStringList faults;
    if (!popup->rect().contains(listArea))
        faults << QStringLiteral("the list %1 x %2 is cut by its popup %3 x %4")
                      .arg(list->width())
                      .arg(list->height())
                      .arg(popup->width())
                      .arg(popup->height());
    else if (needed > maxListHeight && list->height() < maxListHeight)
        faults << QStringLiteral("%1 px of rows in a list of %2 px below the maximum").arg(needed).arg(list->height());
    else if (needed > maxListHeight && list->verticalScrollBar()->maximum() <= 0)
        faults << QStringLiteral("%1 px of rows do not scroll").arg(needed);
    else if (needed <= maxListHeight && list->viewport()->height() < needed)
        faults << QStringLiteral("%1 rows of %2 px in %3 px")
                      .arg(list->count())
                      .arg(needed)
                      .arg(list->viewport()->height());
    faults << rowTextFaults(popup, list);
    popup->hide();
    return faults;
}

QStringList menuFaults(MainWindow &window)
{
    // A menu fitted to its anchor (the home page's filter menu) gets its width as it opens, as the window gives it.
    for (const FeatureArea::PopupMenu &popup : window.homePage()->popupMenus()) {
        auto *fitted = qobject_cast<CustomMenu *>(popup.menu);
        if (fitted && popup.anchor && popup.placement == FeatureArea::PopupMenu::AboveFitted)
            fitted->setMenuWidth(popup.anchor->width() - 24);
    }
    // Showing a popup runs the event loop, which may delete widgets: hold them guarded.
    QVector<QPointer<CustomMenu>> menus;
    QVector<QPointer<CustomToolButton>> selectors;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *menu = qobject_cast<CustomMenu *>(widget))
            menus << menu;
        else if (auto *selector = qobject_cast<CustomToolButton *>(widget))
            selectors << selector;
    }
    qInfo("%d menus and %d drop-down selectors", menus.size(), selectors.size());
    QStringList faults;
    for (const QPointer<CustomMenu> &menu : qAsConst(menus)) {
        if (!menu || menu->count() == 0)
            continue;
        auto *list = menu->findChild<StyledListWidget *>(QStringLiteral("CustomMenu_m_listWidget"));
        for (const QString &fault : rowsFaults(menu, list, GLOB_MenuMaxListHeight))
            faults << describe(menu, list) + QStringLiteral(": ") + fault;
    }
    for (const QPointer<CustomToolButton> &selector : qAsConst(selectors)) {
        if (!selector)
            continue;
        auto *menu = selector->findChild<QMenu *>(QStringLiteral("CustomToolButton_menu"));
        auto *list = selector->findChild<StyledListWidget *>(QStringLiteral("CustomToolButton_listWidget"));
        if (list->count() == 0)
            continue;
        for (const QString &fault : rowsFaults(menu, list, GLOB_SelectorMaxListHeight))
            faults << describe(selector, list) + QStringLiteral(": ") + fault;
    }
    return faults;
}

// Empty when the hint is the typed text's colour at less than 0.6 of its strength, else what it is.
QString dimmerFault(const QString &where, const QColor &hint, const QColor &typed)
{
    if (hint.rgb() == typed.rgb() && hint.alphaF() < 0.6 * typed.alphaF())
        return QString();
    return QStringLiteral("%1: %2 on %3").arg(where, hint.name(QColor::HexArgb), typed.name(QColor::HexArgb));
}

// The visible, enabled push buttons below root whose text reads at less than 4.5:1 on the button.
QStringList buttonContrastFaults(QWidget *root)
{
    QStringList faults;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (!button->isVisible() || !button->isEnabled() || button->text().isEmpty())
            continue;
        const double contrast = TextContrast::ofStyledText(button);
        if (contrast < TextContrast::kReadable)
            faults << QStringLiteral("%1 \"%2\" reads at %3")
                          .arg(button->objectName(), button->text())
                          .arg(contrast, 0, 'f', 2);
    }
    return faults;
}

// The program's catalogue and Qt's own for one interface language, for the life of the object.
class Language
{
public:
    explicit Language(const QString &code)
    {
        AppStartup::installTranslator(m_own, code);
        AppStartup::installQtTranslator(m_qt, code);
        GLOB_CurrLanguage = AppStartup::languageCodes().indexOf(code);
    }
    ~Language()
    {
        QCoreApplication::removeTranslator(&m_own);
        QCoreApplication::removeTranslator(&m_qt);
        GLOB_CurrLanguage = 0;
    }
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;

private:
    QTranslator m_own;
    QTranslator m_qt;
};

// Every dialog of the program as its owner opens it, named for its pictures.
std::vector<std::pair<QString, std::unique_ptr<QWidget>>> makeDialogs(const QString &folder)
{
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> dialogs;
    auto alert = std::make_unique<AlertboxDialog>();
    alert->setObjectName(QStringLiteral("myAlert"));
    alert->setTitle(QObject::tr("提示"));
    alert->setMessage(QObject::tr("确定要删除这个预设吗？"));
    dialogs.emplace_back(QStringLiteral("AlertboxDialog"), std::move(alert));
    // The longest question the sound-card console asks: a slot click over settings that no scheme holds.
    auto slotQuestion = std::make_unique<AlertboxDialog>();
    slotQuestion->setObjectName(QStringLiteral("myAlert"));
    slotQuestion->setTitle(QObject::tr("加载配置"));
    slotQuestion->setMessage(
        QObject::tr("当前设置不在任何预设中，加载“%1”会覆盖这些设置（点击“新建”可先保留）。确定要加载吗？")
            .arg(QObject::tr("预设1") + QStringLiteral(" - ") + QObject::tr("配置A")));
    dialogs.emplace_back(QStringLiteral("AlertboxDialogSlotQuestion"), std::move(slotQuestion));
    // A question that wraps short of the dialog's width: the scheme's name must show whole.
    auto deleteQuestion = std::make_unique<AlertboxDialog>();
    deleteQuestion->setObjectName(QStringLiteral("myAlert"));
    deleteQuestion->setTitle(QObject::tr("删除预设"));
    deleteQuestion->setMessage(QObject::tr("确定要删除预设“%1”吗？").arg(QObject::tr("预设1")));
    dialogs.emplace_back(QStringLiteral("AlertboxDialogDeleteQuestion"), std::move(deleteQuestion));
    auto progress = std::make_unique<AlertboxProgressDialog>();
    progress->setStatusText(QObject::tr("固件下载中..."));
    progress->setProgress(42, 100);
    dialogs.emplace_back(QStringLiteral("AlertboxProgressDialog"), std::move(progress));
    for (auto state :
         { AutoGainCheckDialog::StateIdle, AutoGainCheckDialog::StateChecking, AutoGainCheckDialog::StateFailure }) {
        auto gain = std::make_unique<AutoGainCheckDialog>();
        gain->setChannelName(QStringLiteral("Input 1"));
        gain->setCheckState(state);
        dialogs.emplace_back(QStringLiteral("AutoGainCheckDialog%1").arg(int(state)), std::move(gain));
    }
    auto toast = std::make_unique<Toast>();
    toast->setObjectName(QStringLiteral("myToast"));
    toast->setMessage(QObject::tr("主题应用成功"));
    toast->setStatus(Toast::Success);
    dialogs.emplace_back(QStringLiteral("Toast"), std::move(toast));
    auto noSlot = std::make_unique<Toast>();
    noSlot->setObjectName(QStringLiteral("myToast"));
    noSlot->setMessage(QObject::tr("声卡正在使用的设置不在任何预设中，点击“新建”可保留这些设置"));
    noSlot->setStatus(Toast::Info);
    dialogs.emplace_back(QStringLiteral("ToastNoSlot"), std::move(noSlot));
    dialogs.emplace_back(QStringLiteral("SchemeNameDialog"), std::make_unique<SchemeNameDialog>());
    dialogs.emplace_back(QStringLiteral("SubmitDialog"), std::make_unique<SubmitDialog>());
    dialogs.emplace_back(QStringLiteral("UploadFileDialog"), std::make_unique<UploadFileDialog>());
    dialogs.emplace_back(QStringLiteral("UserInfoDialog"), std::make_unique<UserInfoDialog>());
    dialogs.emplace_back(QStringLiteral("RegisterAndLoginWindow"), std::make_unique<RegisterAndLoginWindow>());
    // Qt's own file dialog, as the feedback form and the scheme import open it where the desktop has none.
    auto files = std::make_unique<QFileDialog>(nullptr, QObject::tr("选择附件"), folder);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->resize(720, 480);
    dialogs.emplace_back(QStringLiteral("QFileDialog"), std::move(files));
    return dialogs;
}

// Every fault goes to the log, where a long list is not cut short; the test fails on the first.
void report(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 faults, the first: ").arg(faults.size()) + faults.value(0)));
}

// The theme's normal sheet ("white" or "black") on the application: loaded unless it is on already, as on a
// window that has just opened in the light theme, where loading it again would only match every widget again.
bool putOnNormalSheet(const char *theme)
{
    if (qApp->styleSheet() == ThemeSheets::text(QStringLiteral("normal-") + QLatin1String(theme)))
        return true;
    return loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(QLatin1String(theme))) == 0;
}

// One row per interface language.
void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString &code : AppStartup::languageCodes())
        QTest::newRow(qPrintable(code)) << code;
}

// The database and a plugged dongle for the built windows, and the state they leave behind cleared.
namespace WindowFitFixture {

void setUp()
{
    QVERIFY(DatabaseManager::instance()->initDatabase());
    PlaceholderTone::install();
    SimHidBus::instance().reset();
    SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x43D4, 3));
}

void tearDown()
{
    SimHidBus::instance().reset();
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    qApp->setStyleSheet(QString());
    delete DatabaseManager::instance();
}

} // namespace WindowFitFixture

std::unique_ptr<MainWindow> makeWindow()
{
    MainWindow::Options options;
    options.updateCheckDelayMs = -1;
    options.upgradeProbeIntervalMs = 3600 * 1000;
    options.systemDark = [] { return false; };
    options.areas = featureAreasWith(SimulatedWindow::devicePages());
    auto window = std::make_unique<MainWindow>(options);
    SimulatedWindow::scanQuickly(*window);
    // The smaller of the two screens the pictures are taken on.
    window->resize(1707, 960);
    window->show();
    if (!TestHelpers::waitExposed(window.get()))
        qWarning("the window was not exposed");
    return window;
}

} // namespace

// The built window as a user sees it, with a dongle plugged so the product menus have rows.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowFitFixture::setUp(); }
    void cleanupTestCase() { WindowFitFixture::tearDown(); }

    // One table over every popup menu and drop-down selector of the window, in both themes: every row shows, its
    // text fits and reads.
    void everyMenuShowsEveryRow()
    {
        const std::unique_ptr<MainWindow> window = makeWindow();
        QVERIFY(TestHelpers::waitUntil([&] { return window->devicePages().deviceTypeCounts().value(2) == 1; }, 10000));
        QStringList faults;
        for (const char *theme : GLOB_Themes) {
            QVERIFY(putOnNormalSheet(theme));
            for (const QString &fault : menuFaults(*window))
                faults << QLatin1String(theme) + QStringLiteral(": ") + fault;
        }
        window->cleanupBeforeExit();
        report(faults);
    }

    void aLongPresetListLeavesItsPanelInView_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("white");
        QTest::newRow("dark") << QStringLiteral("black");
    }

    // A device with more official presets than the list shows at once: on the smaller screen the list scrolls
    // and leaves the tips and the save button below it in view.
    void aLongPresetListLeavesItsPanelInView()
    {
        QFETCH(QString, theme);
        // Built without a sheet, so that the picture is the same whichever function ran before in the process.
        qApp->setStyleSheet(QString());
        const std::unique_ptr<MainWindow> window = makeWindow();
        QVERIFY(TestHelpers::waitUntil([&] { return window->devicePages().deviceTypeCounts().value(2) == 1; }, 10000));
        QVector<SoundEffectItem> presets(12);
        for (int i = 0; i < presets.size(); ++i) {
            presets[i].effectName = QStringLiteral("预设%1").arg(i);
            presets[i].eqId = QStringLiteral("eq-%1").arg(i);
        }
        window->devicePages().createDevicePresetSoundEffectDisplay(QString(), presets);
        window->pageStack()->setCurrentIndex(1);
        QCOMPARE(loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(theme)), 0);
        QCoreApplication::processEvents();
        const QStringList faults = TextFit::layoutFaults(window.get());
        TestHelpers::saveLook(
            window.get(),
            QStringLiteral("window_page01_long_preset_list_%1").arg(QLatin1String(QTest::currentDataTag())));
        window->cleanupBeforeExit();
        report(faults);
    }

    // A field's hint never reads as an entry: dimmer than typed text, in each theme and after a switch, in the
    // login window built under a sheet already on, and where that window writes its prompt into a field as text.
    void placeholdersAreDimmerThanTypedText()
    {
        QLineEdit edit;
        edit.setPlaceholderText(QStringLiteral("请输入音效名称"));
        edit.show();
        QVERIFY(TestHelpers::waitExposed(&edit));
        QStringList faults;
        for (const char *theme : { "white", "black", "white" }) {
            QCOMPARE(loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(QLatin1String(theme))), 0);
            QCoreApplication::processEvents();
            faults << dimmerFault(QLatin1String(theme), edit.palette().color(QPalette::PlaceholderText),
                                  edit.palette().color(QPalette::Text));
            RegisterAndLoginWindow login;
            login.show();
            QVERIFY(TestHelpers::waitExposed(&login));
            for (QLineEdit *field : login.findChildren<QLineEdit *>()) {
                const QString where = QLatin1String(theme) + QLatin1Char(' ') + field->objectName();
                faults << dimmerFault(where, field->palette().color(QPalette::PlaceholderText),
                                      field->palette().color(QPalette::Text));
                // The fields that write their prompt when left empty show it as dim as a placeholder.
                field->setText(QStringLiteral("abc"));
                const QColor typed = field->palette().color(QPalette::Text);
                field->clear();
                emit field->editingFinished();
                if (!field->text().isEmpty())
                    faults << dimmerFault(where + QStringLiteral(" written"), field->palette().color(QPalette::Text),
                                          typed);
            }
        }
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void everyDialogFitsAndIsPictured_data() { languageRows(); }

    // The program's dialogs, and Qt's file dialog, under the real sheets: their texts fit in every language and
    // theme, their buttons' texts read on the buttons, and their pictures (Chinese) show them as a user sees them.
    void everyDialogFitsAndIsPictured()
    {
        QFETCH(QString, language);
        const Language catalogue(language);
        QStringList faults;
        for (const char *theme : GLOB_Themes) {
            QCOMPARE(loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(QLatin1String(theme))), 0);
            for (const auto &made : makeDialogs(m_dir.path())) {
                QWidget *dialog = made.second.get();
                dialog->show();
                QVERIFY(TestHelpers::waitExposed(dialog));
                for (const QString &fault : TextFit::faults(dialog))
                    faults << QStringLiteral("%1 %2: %3").arg(QLatin1String(theme), made.first, fault);
                if (language == QLatin1String("zh")) {
                    // The auto-gain dialog keeps its Look's white on #888888 (3.5:1) for its cancel button.
                    const bool ownLook = made.first.startsWith(QLatin1String("AutoGainCheckDialog"));
                    for (const QString &fault : ownLook ? QStringList() : buttonContrastFaults(dialog))
                        faults << QStringLiteral("%1 %2: %3").arg(QLatin1String(theme), made.first, fault);
                    TestHelpers::saveLook(
                        dialog,
                        QStringLiteral("dialog_%1_%2")
                            .arg(made.first, QLatin1String(qstrcmp(theme, "white") == 0 ? "light" : "dark")));
                }
            }
        }
        report(faults);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestWindowFit)

// Every page of the window built under each language, a class of its own so that it runs beside the others.
class TestWindowTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowFitFixture::setUp(); }
    void cleanupTestCase() { WindowFitFixture::tearDown(); }

    void everyTextFits_data() { languageRows(); }

    // Every visible label and button text of every page and of the window's dialogs fits its contents, in both
    // themes, unless it is made to elide; in English none is left in Chinese. The pages are pictured in the other
    // languages, in the dark theme (the window's look class pictures them in Chinese, in both).
    void everyTextFits()
    {
        QFETCH(QString, language);
        const Language catalogue(language);
        const auto untranslated = [&language](QWidget *root) {
            return language == QLatin1String("en") ? TextFit::chineseTexts(root) : QStringList();
        };
        const std::unique_ptr<MainWindow> window = makeWindow();
        QStackedWidget *stack = window->pageStack();
        QStringList faults;
        for (const char *theme : GLOB_Themes) {
            QVERIFY(putOnNormalSheet(theme));
            for (int page = 0; page < stack->count(); ++page) {
                stack->setCurrentIndex(page);
                // The page's layouts settle over a pass or two of the event loop.
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                if (language != QLatin1String("zh") && qstrcmp(theme, "black") == 0)
                    TestHelpers::saveLook(
                        window.get(),
                        QStringLiteral("window_%1_page%2_dark").arg(language).arg(page, 2, 10, QLatin1Char('0')));
                for (const QString &fault :
                     TextFit::faults(window.get()) + TextFit::layoutFaults(window.get()) + untranslated(window.get()))
                    faults << QStringLiteral("%1 page %2: %3").arg(QLatin1String(theme)).arg(page).arg(fault);
            }
            for (QWidget *dialog : TextFit::windowDialogs(window.get())) {
                dialog->show();
                QCoreApplication::processEvents();
                for (const QString &fault : TextFit::faults(dialog) + untranslated(dialog))
                    faults << QStringLiteral("%1 %2: %3")
                                  .arg(QLatin1String(theme), QLatin1String(dialog->metaObject()->className()), fault);
                dialog->hide();
            }
        }
        window->cleanupBeforeExit();
        report(faults);
    }

    void everyGainValueFits_data() { languageRows(); }

    // The microphone gain readouts show every value their sliders reach, in each theme: on the device page of the
    // DSP and register dongles, and in the DSP dongle's microphone setting. Only one value is on screen at a time,
    // so the page check above sees only the one a window opens with.
    void everyGainValueFits()
    {
        QFETCH(QString, language);
        const Language catalogue(language);
        struct Readout
        {
            std::function<std::shared_ptr<SimHidDevice>()> dongle;
            int settingsRow; // the row that opens the slider's block, or -1 where the page shows it
            const char *slider;
        };
        const Readout readouts[] = {
            { [] { return std::make_shared<SimDspDongle>(0x4307, 1); }, 4, "slider_mic_gain_value" },
            { [] { return std::make_shared<SimDspDongle>(0x43D4, 3); }, -1, "slider_adc_value" },
            { [] { return std::make_shared<SimRegisterDongle>(0x1112, 2); }, -1, "slider_adc_value" },
        };
        const auto restore = qScopeGuard([] {
            SimHidBus::instance().reset();
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x43D4, 3));
        });
        QStringList faults;
        for (const Readout &readout : readouts) {
            SimHidBus::instance().reset();
            const std::shared_ptr<SimHidDevice> dongle = readout.dongle();
            SimHidBus::instance().plug(dongle);
            const std::unique_ptr<MainWindow> window = makeWindow();
            auto *settings = window->findChild<QListWidget *>(QStringLiteral("listwidget_dacamp_device_item"));
            auto *slider = window->findChild<QSlider *>(QLatin1String(readout.slider));
            QVERIFY(settings && slider);
            // The product's look comes with its arrival, which may show another page; the setting's block opens as
            // a click on its row opens it.
            const auto shown = [&] {
                window->pageStack()->setCurrentIndex(1);
                QListWidgetItem *row = readout.settingsRow < 0 ? nullptr : settings->item(readout.settingsRow);
                if (row && settings->isVisible() && !row->isHidden() && !slider->isVisible()) {
                    settings->setCurrentItem(row);
                    emit settings->itemClicked(row);
                }
                return slider->isVisible();
            };
            QVERIFY2(TestHelpers::waitUntil(shown, 10000), readout.slider);
            for (const char *theme : GLOB_Themes) {
                QVERIFY(putOnNormalSheet(theme));
                QCoreApplication::processEvents();
                for (int value = slider->minimum(); value <= slider->maximum(); ++value) {
                    slider->setValue(value);
                    for (const QString &fault : TextFit::faults(slider->parentWidget()))
                        faults << QStringLiteral("%1 %2 at %3: %4")
                                      .arg(QLatin1String(theme), QLatin1String(readout.slider))
                                      .arg(value)
                                      .arg(fault);
                }
                // The widest value, pictured.
                if (language == QLatin1String("zh")) {
                    slider->setValue(slider->minimum());
                    TestHelpers::saveLook(slider->parentWidget()->parentWidget(),
                                          QStringLiteral("gain_readout_%1_%2_%3")
                                              .arg(QLatin1String(readout.slider))
                                              .arg(dongle->identity().productId, 4, 16, QLatin1Char('0'))
                                              .arg(QLatin1String(qstrcmp(theme, "white") == 0 ? "light" : "dark")));
                }
            }
            window->cleanupBeforeExit();
        }
        report(faults);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestWindowTextFit)
#include "tst_windowfit.moc"
