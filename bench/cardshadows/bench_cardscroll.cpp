#include "CustomDelegate.h"
#include "DatabaseManager.h"
#include "DevicePages.h"
#include "FeatureAreas.h"
#include "MainWindow.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "RoundedWidget.h"
#include "ScriptedPortSource.h"
#include "SimTavi.h"
#include "StyledListWidget.h"
#include "TwsDevicePage.h"
#include "UiHooks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>

namespace {

const QString GLOB_Address = QStringLiteral("11:22:33:44:55:66");

// The program's window at the larger screen's size, a TAVI earphone linked and its page shown.
struct EarphoneWindow
{
    EarphoneWindow()
    {
        opened = tavi.open();
        BluetoothPortInfo port;
        port.portName = tavi.portPath();
        port.address = GLOB_Address;
        ports->addPort(port);
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.trayAvailable = 0;
        DevicePages::Options devices;
        devices.maxDevicePauseMs = 0;
        devices.bluetoothPorts = ports;
        options.areas = featureAreasWith(devices);
        window = std::make_unique<MainWindow>(options);
        window->deviceMonitor()->setUsbScanInterval(20);
        window->resize(1920, 1080);
        window->show();
        QApplication::processEvents();
        window->deviceMonitor()->bluetoothWatcher()->onBluetoothDeviceDiscovered(
            QBluetoothDeviceInfo(QBluetoothAddress(GLOB_Address), QStringLiteral("HALVORIS-TAVI"), 0));
        auto &pages = dynamic_cast<DevicePages &>(window->devicePages());
        const QDeadlineTimer deadline(10000);
        while (!pages.currentEarphoneLinked() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        linked = pages.currentEarphoneLinked();
        window->navigateTo(1);
        QApplication::processEvents();
        // The settings column's scroll area: the only one on the page that scrolls.
        for (auto *area : pages.twsPage()->findChildren<QScrollArea *>()) {
            if (area->verticalScrollBar()->maximum() > 0)
                settings = area;
        }
    }
    ~EarphoneWindow() { window->cleanupBeforeExit(); }

    SimTavi tavi;
    std::shared_ptr<ScriptedPortSource> ports = std::make_shared<ScriptedPortSource>();
    std::unique_ptr<MainWindow> window;
    bool opened = false;
    bool linked = false;
    QScrollArea *settings = nullptr;
};

// A library's list of presets as the sound-effect pages show it: a list with the program's shadow in a see-through
// column with its own, 60 rows, on a page of the screen's size in the light theme.
struct LibraryList
{
    LibraryList()
    {
        page.resize(1920, 1080);
        auto *column = new RoundedWidget(&page);
        column->setSolidColors(Qt::white, Qt::white);
        column->setOpacity(0.2);
        column->setBorderSize(1);
        column->setGeometry(40, 40, 560, 1000);
        addDropShadow(column, 24, 30);
        list = new StyledListWidget(column);
        list->setObjectName(QStringLiteral("listwidget_diy_tc_item"));
        list->setItemDelegate(new CustomDelegate(list));
        list->setGeometry(10, 50, 540, 900);
        addDropShadow(list, 24, 30);
        for (int row = 0; row < 60; ++row)
            list->addItem(QStringLiteral("预设 %1").arg(row + 1));
        page.show();
        QApplication::processEvents();
    }

    QWidget page;
    StyledListWidget *list = nullptr;
};

// One notch of the wheel over the area, down until it reaches the end and then up, and the repaints it brings.
void wheelStep(QAbstractScrollArea &area, int &direction)
{
    QScrollBar *bar = area.verticalScrollBar();
    if (bar->value() == bar->maximum())
        direction = 1;
    else if (bar->value() == bar->minimum())
        direction = -1;
    QWidget *viewport = area.viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, QPointF(viewport->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, 120 * direction),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    // Repaints may ask for more repaints (a shadow shown whole again): until none is left.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

EarphoneWindow &shownEarphone()
{
    static EarphoneWindow *shown = new EarphoneWindow;
    return *shown;
}

// The event loop runs on its own for that long, as when the user stops at a place.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time is the GUI thread's: the handling of the wheel and all the work that follows it on that thread; sleeping
// in the event loop is not counted.
void wheelSteps(benchmark::State &state, int pauseMs, bool wheel = true)
{
    EarphoneWindow &earphone = shownEarphone();
    if (!earphone.opened || !earphone.linked || !earphone.settings) {
        state.SkipWithError("the earphone page did not come with a column to scroll");
        return;
    }
    int direction = -1;
    wheelStep(*earphone.settings, direction);
    pause(1000);
    for (auto _ : state) {
        if (wheel)
            wheelStep(*earphone.settings, direction);
        if (pauseMs > 0)
            pause(pauseMs);
    }
    state.counters["scroll_range_px"] = earphone.settings->verticalScrollBar()->maximum();
}

// The library list's notches, quickly one after the other or each followed by a second's pause.
void libraryListSteps(benchmark::State &state, int pauseMs)
{
    LibraryList library;
    int direction = -1;
    wheelStep(*library.list, direction);
    pause(1000);
    for (auto _ : state) {
        wheelStep(*library.list, direction);
        if (pauseMs > 0)
            pause(pauseMs);
    }
    state.counters["scroll_range_px"] = library.list->verticalScrollBar()->maximum();
}

void BM_LibraryListWheelStep(benchmark::State &state)
{
    libraryListSteps(state, 0);
}
BENCHMARK(BM_LibraryListWheelStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LibraryListWheelStepAlone(benchmark::State &state)
{
    libraryListSteps(state, 1000);
}
BENCHMARK(BM_LibraryListWheelStepAlone)->Unit(benchmark::kMillisecond)->Iterations(12);

// A quick scroll: one notch after the other.
void BM_EarphoneSettingsWheelStep(benchmark::State &state)
{
    wheelSteps(state, 0);
}
BENCHMARK(BM_EarphoneSettingsWheelStep)->Unit(benchmark::kMillisecond)->Iterations(200);

// One notch at a time, each followed by a pause of a second: all that the window does after the notch counted in.
void BM_EarphoneSettingsWheelStepAlone(benchmark::State &state)
{
    wheelSteps(state, 1000);
}
BENCHMARK(BM_EarphoneSettingsWheelStepAlone)->Unit(benchmark::kMillisecond)->Iterations(12);

// The same second without the notch: what the page with its linked earphone does anyway.
void BM_EarphonePageIdleSecond(benchmark::State &state)
{
    wheelSteps(state, 1000, false);
}
BENCHMARK(BM_EarphonePageIdleSecond)->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    DatabaseManager::instance()->initDatabase();
    loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-white.qss"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
