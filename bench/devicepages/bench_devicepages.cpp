#include "DeviceCheckerControl.h"
#include "DevicePages.h"
#include "FakeAppShell.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/UsbDeviceNaming.h"
#include "ScriptedPortSource.h"
#include "SideBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimTavi.h"
#include "SoundEffectPages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>

#include <sys/resource.h>

#include <memory>

namespace {

const QString GLOB_Address = QStringLiteral("11:22:33:44:55:66");

void BM_TaviPageRefresh(benchmark::State &state)
{
    SimTavi tavi;
    tavi.open();
    auto ports = std::make_shared<ScriptedPortSource>();
    BluetoothPortInfo port;
    port.portName = tavi.portPath();
    port.address = GLOB_Address;
    ports->addPort(port);
    DevicePages::Options options;
    options.bluetoothPorts = ports;
    FakeAppShell shell;
    DevicePages pages(shell, options);
    std::unique_ptr<QWidget> page(pages.createTWSDevicePage());

    DeviceInfo report;
    report.connectionType = DeviceInfo::ConnectionBluetooth;
    report.deviceName = QStringLiteral("HALVORIS-TAVI");
    report.bluetoothInfo.deviceName = report.deviceName;
    report.bluetoothInfo.bluetoothAddress = GLOB_Address;
    report.bluetoothInfo.eqPointCount = 10;
    report.deviceId = report.makeDeviceId();
    pages.onBluetoothDeviceOnline(report);

    for (auto _ : state)
        pages.pageShown(1);
    pages.shutdown();
}
BENCHMARK(BM_TaviPageRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

DeviceInfo dspReport(bool online)
{
    UsbDeviceInfo usb(0x3302, 0x4367, 3, 10);
    UsbDeviceNaming::apply(usb, QStringLiteral("DSP"));
    usb.reportedName = usb.deviceName;
    usb.isOnline = online;
    return DeviceInfo::fromUsb(usb.deviceId, usb);
}

// The device pages with their DAC page and the family bars, over the real sound-effect area; the cloud port is
// the null one, which answers at once.
struct AdaptationRig
{
    AdaptationRig()
        : effects(shell)
        , pages(shell)
    {
        for (int key = 0; key < 4; ++key) {
            bars.push_back(std::make_unique<SideBar>());
            for (int row = 0; row < 8; ++row)
                bars.back()->addItem(QIcon(), QIcon(), QIcon(), QString::number(row));
            shell.sideBars.append(bars.back().get());
        }
        shell.soundEffectPort = &effects;
        effectPage.reset(effects.createSoundEffectPage());
        devicePage.reset(pages.createTypecDevicePage());
        pages.start();
    }
    ~AdaptationRig() { pages.shutdown(); }

    FakeAppShell shell;
    std::vector<std::unique_ptr<SideBar>> bars;
    SoundEffectPages effects;
    DevicePages pages;
    std::unique_ptr<QWidget> effectPage;
    std::unique_ptr<QWidget> devicePage;
};

// A DSP dongle with a status checker arrives: from the monitor's report to the end of the window's adaptation
// (EQ read, match, read-backs, checker, bar placed).
void BM_DspDongleArrival(benchmark::State &state)
{
    SimHidBus::instance().reset();
    auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
    SimHidBus::instance().plug(dongle);
    AdaptationRig rig;
    for (auto _ : state) {
        rig.pages.onUsbDeviceOnline(dspReport(true));
        state.PauseTiming();
        rig.pages.onUsbDeviceOffline(dspReport(false));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // Every arrival reached the end of the adaptation.
    state.counters["bars_placed"] = double(rig.shell.shownSideBars.size());
    SimHidBus::instance().reset();
}
BENCHMARK(BM_DspDongleArrival)->Unit(benchmark::kMillisecond)->UseRealTime();

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The window idles with a checked DSP dongle plugged: the checker polls it at its own interval. Each iteration
// is one second of the event loop; "cpu_percent" is the process's CPU time over the wall time, for one core.
void BM_IdleWithChecker(benchmark::State &state)
{
    SimHidBus::instance().reset();
    auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
    SimHidBus::instance().plug(dongle);
    AdaptationRig rig;
    rig.pages.onUsbDeviceOnline(dspReport(true));
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processCpuSeconds() - before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["checker_running"] = rig.pages.checker().isRunning() ? 1 : 0;
    rig.pages.onUsbDeviceOffline(dspReport(false));
    SimHidBus::instance().reset();
}
BENCHMARK(BM_IdleWithChecker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
