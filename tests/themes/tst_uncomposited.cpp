#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "AppStartup.h"
#include "AutoGainCheckDialog.h"
#include "CloudPort.h"
#include "CustomMenu.h"
#include "DatabaseManager.h"
#include "DesktopCompositing.h"
#include "DevicePages.h"
#include "FeatureAreas.h"
#include "MainWindow.h"
#include "ProductSelector.h"
#include "RegisterAndLoginWindow.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimulatedWindow.h"
#include "SubmitDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextIconButton.h"
#include "ThemeSheets.h"
#include "Toast.h"
#include "UiHooks.h"
#include "UploadFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// What lies under the popups: a colour that is neither theme's panel nor black.
const QColor GLOB_Desk(90, 140, 110);

// The screen's pixels where the widget lies.
QImage onScreen(const QWidget *widget)
{
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 24;
}

// The popups whose corners are clear, as their owners make them.
std::vector<std::pair<QString, std::unique_ptr<QWidget>>> roundedPopups()
{
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> popups;
    auto alert = std::make_unique<AlertboxDialog>();
    alert->setTitle(QStringLiteral("提示"));
    alert->setMessage(QStringLiteral("确定要删除这个预设吗？"));
    popups.emplace_back(QStringLiteral("AlertboxDialog"), std::move(alert));
    popups.emplace_back(QStringLiteral("UploadFileDialog"), std::make_unique<UploadFileDialog>());
    popups.emplace_back(QStringLiteral("SubmitDialog"), std::make_unique<SubmitDialog>());
    auto menu = std::make_unique<CustomMenu>();
    menu->setItems({ QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz"), QStringLiteral("96 kHz") });
    popups.emplace_back(QStringLiteral("CustomMenu"), std::move(menu));
    auto toast = std::make_unique<Toast>();
    toast->setMessage(QStringLiteral("主题应用成功"));
    toast->setStatus(Toast::Success);
    popups.emplace_back(QStringLiteral("Toast"), std::move(toast));
    return popups;
}

void sheetRows()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("light") << QStringLiteral("normal-white");
    QTest::newRow("dark") << QStringLiteral("normal-black");
}

QColor screenColourAt(const QPoint &global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The first shown top-level widget of the type, if any.
template<typename T> T *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Runs open, which may wait in a dialog's own loop, and judges the window find gives once it shows, then closes
// it. The look-out runs in whichever loop is waiting. False when no window showed.
bool whileShown(const std::function<QWidget *()> &find, const std::function<void()> &open,
                const std::function<void(QWidget *)> &judge)
{
    bool found = false;
    bool judged = false;
    QTimer lookOut;
    lookOut.setInterval(10);
    QObject::connect(&lookOut, &QTimer::timeout, [&] {
        QWidget *popup = found ? nullptr : find();
        if (!popup)
            return;
        found = true;
        lookOut.stop();
        judge(popup);
        if (auto *dialog = qobject_cast<QDialog *>(popup))
            dialog->reject();
        else
            popup->hide();
        judged = true;
    });
    lookOut.start();
    open();
    return TestHelpers::waitUntil([&] { return judged; }, 20000);
}

} // namespace

// The popups on a real X server without a compositing manager (Xvfb), as the screen shows them: the screen is read
// back through the root window, where each popup lies. The class runs once with no window manager and once under one
// that frames the windows.
class TestUncomposited : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(!DesktopCompositing::isActive());
    }

    void cleanupTestCase()
    {
        delete DatabaseManager::instance();
        qApp->setStyleSheet(QString());
    }

    void popupsShowNoBlack_data() { sheetRows(); }

    // Each popup over a coloured desk: its corners show the desk, its middle what it paints, nowhere black.
    void popupsShowNoBlack()
    {
        QFETCH(QString, sheet);
        const ThemeSheets::Scoped scoped(sheet);
        QWidget desk;
        desk.setStyleSheet(QStringLiteral("background-color: %1;").arg(GLOB_Desk.name()));
        desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        desk.show();
        QVERIFY(TestHelpers::waitExposed(&desk));
        QStringList faults;
        for (const auto &made : roundedPopups()) {
            QWidget *popup = made.second.get();
            popup->move(200, 150);
            popup->show();
            QVERIFY(TestHelpers::waitExposed(popup));
            // As the window draws itself, its opaque background included.
            const QImage own = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QPoint middle = own.rect().center();
            // The X server shows the window once its first frame is flushed.
            QImage screen;
            const bool drawn = TestHelpers::waitUntil([&] {
                screen = onScreen(popup);
                return screen.size() == own.size() && near(screen.pixelColor(middle), own.pixelColor(middle));
            });
            TestHelpers::saveLook(
                screen, QStringLiteral("screen_%1_%2").arg(made.first, QLatin1String(QTest::currentDataTag())));
            if (!drawn)
                faults << made.first + QStringLiteral(": the screen shows ") + screen.pixelColor(middle).name();
            else if (!near(screen.pixelColor(0, 0), GLOB_Desk))
                faults << made.first + QStringLiteral(": its corner shows ") + screen.pixelColor(0, 0).name();
            popup->hide();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }

    void programPopupsShowTheirPainting_data() { sheetRows(); }

    // The window opens over a store it cannot read, as the program starts; each popup opens as its owner opens it.
    void programPopupsShowTheirPainting()
    {
        QFETCH(QString, sheet);
        const TestHelpers::ScopedWorkDir dir;
        QVERIFY(damageStore());
        AppStartup::Translators translators;
        AppStartup::Language language;
        QVERIFY(AppStartup::prepareApplication(translators, &language));
        QVERIFY(!DatabaseManager::instance()->isUsable());
        QCOMPARE(loadGlobalStyle(QStringLiteral(":/styles/stylesheet-%1.qss").arg(sheet)), 0);
        const auto dongle = std::make_shared<SimDspDongle>(0x43D4, 3);
        SimHidBus::instance().plug(dongle);
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.areas = featureAreasWith(SimulatedWindow::devicePages());
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        m_window = &window;
        m_faults.clear();
        m_suffix = QLatin1String(QTest::currentDataTag());
        if (const QString manager = qEnvironmentVariable("HALVORIS_TEST_WINDOW_MANAGER"); !manager.isEmpty())
            m_suffix += QLatin1Char('_') + manager;

        // The store's alert comes once the window first shows.
        QVERIFY(whileShown([] { return shownWindow<AlertboxDialog>(); }, [&] { window.show(); },
                           [this](QWidget *alert) { judge(alert, QStringLiteral("store_alert")); }));
        QVERIFY(TestHelpers::waitExposed(&window));
        framedWhereManaged();

        auto &pages = dynamic_cast<DevicePages &>(window.devicePages());
        ProductSelector *home = pages.selector(DevicePages::SelectorHome);
        QVERIFY(TestHelpers::waitUntil([home] { return home->rowCount() > 0; }, 10000));
        QVERIFY(whileShown([home]() -> QWidget * { return home->menu()->isVisible() ? home->menu() : nullptr; },
                           [home] { home->button()->click(); },
                           [this](QWidget *menu) { judge(menu, QStringLiteral("product_menu")); }));
        QVERIFY(whileShown([] { return shownWindow<RegisterAndLoginWindow>(); },
                           [&] { window.cloud().onUserItemClicked(nullptr); },
                           [this](QWidget *login) { judge(login, QStringLiteral("login_window")); }));
        QVERIFY(
            whileShown([] { return shownWindow<QFileDialog>(); },
                       [&] { window.findChild<QPushButton *>(QStringLiteral("pushbutton_add_suggest_img"))->click(); },
                       [this](QWidget *files) { judge(files, QStringLiteral("file_dialog")); }));
        QVERIFY(whileShown([] { return shownWindow<Toast>(); },
                           [] {
                               Toast::showToast(QStringLiteral("主题应用成功"), 60000, Toast::Success, Toast::Center,
                                                nullptr, true);
                           },
                           [this](QWidget *toast) { judge(toast, QStringLiteral("toast")); }));
        AutoGainCheckDialog autoGain(&window);
        QVERIFY(whileShown([] { return shownWindow<AutoGainCheckDialog>(); }, [&] { autoGain.show(); },
                           [this](QWidget *dialog) { judge(dialog, QStringLiteral("auto_gain")); }));
        AlertboxProgressDialog *progress = window.progressDialog();
        QVERIFY(whileShown([] { return shownWindow<AlertboxProgressDialog>(); }, [progress] { progress->show(); },
                           [this](QWidget *dialog) { judge(dialog, QStringLiteral("progress")); }));

        window.cleanupBeforeExit();
        SimHidBus::instance().unplug(dongle);
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1String("; "))));
    }

private:
    // A store of random bytes where the program keeps its database.
    static bool damageStore()
    {
        delete DatabaseManager::instance();
        QFile store(QStringLiteral("app_data.db"));
        QByteArray bytes(5000, Qt::Uninitialized);
        QRandomGenerator random(89);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        return store.open(QIODevice::WriteOnly) && store.write(bytes) == bytes.size();
    }

    // Under a window manager, once it has framed the window.
    void framedWhereManaged()
    {
        if (qEnvironmentVariableIsEmpty("HALVORIS_TEST_WINDOW_MANAGER"))
            return;
        QWindow *native = m_window->windowHandle();
        if (!TestHelpers::waitUntil([native] { return native->frameMargins().top() > 0; }))
            m_faults << QStringLiteral("no window manager framed the window");
    }

    // What the screen shows where the popup lies: its own painting in the middle, and where its outline leaves a
    // corner clear, the window beneath.
    void judge(QWidget *popup, const QString &name)
    {
        if (!TestHelpers::waitExposed(popup)) {
            m_faults << name + QStringLiteral(": not exposed");
            return;
        }
        const QImage own = popup->grab().toImage();
        const QPoint origin = popup->mapToGlobal(QPoint(0, 0));
        const QRect area(origin, popup->size());
        const QList<QPoint> spots { area.center() - origin, QPoint(popup->width() / 2, popup->height() / 4) };
        // The X server shows the window once its first frame is flushed.
        const bool drawn = TestHelpers::waitUntil([&] {
            for (const QPoint &spot : spots) {
                if (!near(screenColourAt(origin + spot), own.pixelColor(spot)))
                    return false;
            }
            return true;
        });
        TestHelpers::saveLook(onScreen(popup), QStringLiteral("onscreen_%1_%2").arg(name, m_suffix));
        if (!drawn) {
            m_faults << name + QStringLiteral(": the screen shows ") + screenColourAt(area.center()).name()
                    + QStringLiteral(" for ") + own.pixelColor(area.center() - origin).name();
            return;
        }
        const QRegion outline = popup->mask();
        if (outline.isEmpty() || outline.contains(QPoint(0, 0)))
            return;
        const QPoint corner = m_window->mapFromGlobal(origin);
        if (!m_window->rect().contains(corner))
            return;
        const QColor beneath = m_window->grab(QRect(corner, QSize(1, 1))).toImage().pixelColor(0, 0);
        if (!near(screenColourAt(origin), beneath))
            m_faults << name + QStringLiteral(": its corner shows ") + screenColourAt(origin).name()
                    + QStringLiteral(" over ") + beneath.name();
    }

    MainWindow *m_window = nullptr;
    QString m_suffix;
    QStringList m_faults;
};

HALVORIS_TEST_CLASS(TestUncomposited)
#include "tst_uncomposited.moc"
