#include "DevicePages.h"
#include "FakeAppShell.h"
#include "Monitor/DeviceInfo.h"
#include "ScriptedPortSource.h"
#include "SimTavi.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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
