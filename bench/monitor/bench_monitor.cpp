#include "Monitor/DeviceMonitorThread.h"
#include "SimHidBus.h"
#include "SimHidDevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Interfaces of listed products, spread over the table so matching walks it.
std::vector<std::shared_ptr<SimHidDevice>> plugDevices(int count)
{
    const SimHidDevice::Identity listed[] = {
        { 0x31B2, 0x0111, 2 }, { 0x31B2, 0x0111, 3 }, { 0x3302, 0x43D4, 2 }, { 0x3302, 0xC222, 3 },
        { 0x2FC6, 0xF0F0, 0 }, { 0x152A, 0x8979, 4 }, { 0x0666, 0x0888, 0 }, { 0x3302, 0x4381, 1 },
        { 0x31B2, 0x1123, 2 }, { 0x3302, 0xC235, 2 },
    };
    std::vector<std::shared_ptr<SimHidDevice>> devices;
    for (int i = 0; i < count; ++i) {
        // Beyond the listed ones, unlisted products that a scan has to skip.
        SimHidDevice::Identity identity = i < 10 ? listed[i] : SimHidDevice::Identity(0x1000 + i, 0x0001, 0);
        identity.product = QStringLiteral("Bench device");
        devices.push_back(std::make_shared<SimHidDevice>(identity));
        SimHidBus::instance().plug(devices.back());
    }
    return devices;
}

void BM_UsbScan(benchmark::State &state)
{
    SimHidBus::instance().reset();
    const auto devices = plugDevices(int(state.range(0)));
    DeviceMonitorThread monitor;
    monitor.setUsbScanInterval(24 * 3600 * 1000);
    monitor.startMonitoring();
    monitor.scanUsbDevices(); // first scan reports the arrivals; the steady state is measured
    for (auto _ : state)
        monitor.scanUsbDevices();
    monitor.stopMonitoring();
    SimHidBus::instance().reset();
}
BENCHMARK(BM_UsbScan)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
