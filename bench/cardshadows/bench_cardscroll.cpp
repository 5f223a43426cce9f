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

// Notches over the area, each followed by pauseMs of the event loop on its own (none: a quick scroll), or only the
// pauses without notches. CPU time is the GUI thread's: the handling of the wheel and all the work that follows it on
// that thread; sleeping in the event loop is not counted.
void notches(benchmark::State &state, QAbstractScrollArea *area, int pauseMs, bool wheel)
{
    if (!area) {
        state.SkipWithError("no area to scroll");
        return;
    }
    int direction = -1;
    wheelStep(*area, direction);
    pause(1000);
    for (auto _ : state) {
        if (wheel)
            wheelStep(*area, direction);
        if (pauseMs > 0)
            pause(pauseMs);
    }
    state.counters["scroll_range_px"] = area->verticalScrollBar()->maximum();
}

// The earphone page's settings column; without the notches, what the page with its linked earphone does anyway.
void BM_EarphoneSettings(benchmark::State &state, int pauseMs, bool wheel)
{
    EarphoneWindow &earphone = shownEarphone();
    notches(state, earphone.opened && earphone.linked ? earphone.settings : nullptr, pauseMs, wheel);
}
BENCHMARK_CAPTURE(BM_EarphoneSettings, quick_notches, 0, true)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_EarphoneSettings, notch_then_second, 1000, true)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK_CAPTURE(BM_EarphoneSettings, second_alone, 1000, false)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_LibraryList(benchmark::State &state, int pauseMs)
{
    LibraryList library;
    notches(state, library.list, pauseMs, true);
}
BENCHMARK_CAPTURE(BM_LibraryList, quick_notches, 0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_LibraryList, notch_then_second, 1000)->Unit(benchmark::kMillisecond)->Iterations(12);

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
