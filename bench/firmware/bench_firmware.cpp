// The protocols' own overhead: a 256 KB upgrade against simulated loaders that answer at once.
#include "FirmwareUpdater.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimSerialBootloader.h"
#include "Wendmoor2Ota.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A multiple of the 256-byte block, so the over-the-air case divides evenly: 262144 / 256 = 1024
// writes with no short last block.
constexpr int IMAGE_SIZE = 256 * 1024;

// Returns an empty string when the file cannot be opened or is written short. The QFile is closed
// on return, which flushes it, so a returned path names complete contents.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Stores the value little-endian whatever the host order: 0x10000000 at 36 becomes 00 00 00 10 in
// bytes 36 to 39. The array must already reach at + 3, as nothing here grows it.
void putWord(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void BM_SerialBootloaderUpgrade(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray image(IMAGE_SIZE, '\x3C');
    const QString path = writeFile(dir, QStringLiteral("earphone.bin"), image);
    SimSerialBootloader loader;
    if (path.isEmpty() || !loader.open()) {
        state.SkipWithError("no pseudo-terminal or file");
        return;
    }
    loader.setPresent(true);
    FirmwareUpdater &updater = FirmwareUpdater::instance();
    updater.setPortEnumerator(loader.ports());
    FirmwareUpdater::Timings timings;
    // Zero waits keep fixed pauses out of the figure, which would otherwise hide the cost of the
    // protocol.
    timings.switchSettleMs = 0;
    timings.beforeStopMs = 0;
    timings.afterResetMs = 0;
    updater.setTimings(timings);
    bool succeeded = true;
    QObject::connect(&updater, &FirmwareUpdater::upgradeFinished, [&succeeded](bool success) { succeeded = success; });

    for (auto _ : state) {
        updater.startUpgrade(path);
        if (!succeeded)
            state.SkipWithError("upgrade failed");
    }
    // Five commands, the data packets, the header, stop and reset.
    state.counters["round_trips"] = 5 + FirmwareUpdater::dataPacketCount(IMAGE_SIZE) + 3;
    state.SetBytesProcessed(state.iterations() * IMAGE_SIZE);
}
BENCHMARK(BM_SerialBootloaderUpgrade)->Unit(benchmark::kMillisecond);

void BM_OverTheAirUpgrade(benchmark::State &state)
{
    QTemporaryDir dir;
    // One region over the whole file, header included.
    QByteArray image(IMAGE_SIZE, '\x5A');
    // Both words hold 96, the index of the byte cleared below; without that step it would keep the
    // 0x5A filler.
    putWord(image, 20, 96);
    putWord(image, 24, 96);
    image[96] = '\0';
    putWord(image, 28, 1);
    putWord(image, 36, 0x10000000);
    putWord(image, 40, IMAGE_SIZE);
    const QString path = writeFile(dir, QStringLiteral("dongle.bin"), image);
    auto loader = std::make_shared<SimOtaLoader>();
    SimHidBus::instance().plug(loader);

    for (auto _ : state) {
        // A new updater for each pass, so no state carries over; its construction is part of the
        // measured time.
        Wendmoor2Ota ota;
        ota.setSettleMs(0);
        if (ota.upgrade(path.toStdWString()) != 0)
            state.SkipWithError("upgrade failed");
    }
    // The write area, one write per 256-byte block, the reboot.
    state.counters["round_trips"] = 1 + IMAGE_SIZE / Wendmoor2Ota::BLOCK_SIZE + 1;
    state.SetBytesProcessed(state.iterations() * IMAGE_SIZE);
    // The bus is shared by the whole process, so the simulated loader must not stay behind for
    // later code.
    SimHidBus::instance().reset();
}
BENCHMARK(BM_OverTheAirUpgrade)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
