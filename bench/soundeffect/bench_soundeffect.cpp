#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SoundEffectRig.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

// Band commands among a dongle's writes (a DSP band write is followed by its apply command).
int bandWrites(const SimHidDevice &device, int family)
{
    int count = 0;
    for (const QByteArray &write : device.writes())
        count += family == DeviceFamily::RegisterDongle || quint8(write.at(2)) == 0x09 ? 1 : 0;
    return count;
}

// Connects the device of a family: 0 register dongle, 1 DSP dongle (10 bands), 3 TAVI, 4 OLVA.
std::unique_ptr<SoundEffectRig> rigFor(int family, std::shared_ptr<SimHidDevice> &device)
{
    auto rig = std::make_unique<SoundEffectRig>();
    if (family == DeviceFamily::RegisterDongle)
        device = rig->connectRegisterDongle(QStringLiteral("GERVA"));
    else if (family == DeviceFamily::DspDongle)
        device = rig->connectDspDongle(0x4307, 10);
    else
        rig->connectEarphone(family);
    return rig;
}

// One mouse-move step of a drag: the gain solved, the curve recomputed, the replot queued and, when
// writeEveryStep is set, the band command at the dongle every step (otherwise the 40 ms throttle at a 1 kHz
// move rate). Reports the band writes per second of drag time at 1 kHz.
void BM_DragStep(benchmark::State &state)
{
    std::shared_ptr<SimHidDevice> device;
    auto rig = rigFor(int(state.range(0)), device);
    const bool writeEveryStep = state.range(1) != 0;
    qint64 now = 0;
    rig->pages->setDragClock([&now] { return now; });
    rig->pages->onScatterPointPressed(2, 125, 0);
    int step = 0;
    const int family = int(state.range(0));
    const int writesBefore = bandWrites(*device, family);
    for (auto _ : state) {
        now += writeEveryStep ? 50 : 1;
        rig->pages->onScatterPointDragged(2, 125 + (step % 40), (step % 60) / 10.0);
        ++step;
    }
    const double seconds = writeEveryStep ? 0.05 * step : 0.001 * step;
    state.counters["band_writes_per_s_at_1kHz"]
        = writeEveryStep ? 0 : (bandWrites(*device, family) - writesBefore) / seconds;
    rig->pages->onScatterPointDragFinished();
}
BENCHMARK(BM_DragStep)
    ->Args({ DeviceFamily::RegisterDongle, 0 })
    ->Args({ DeviceFamily::RegisterDongle, 1 })
    ->Args({ DeviceFamily::DspDongle, 0 })
    ->Args({ DeviceFamily::DspDongle, 1 })
    ->Unit(benchmark::kMicrosecond);

// Applying a preset to every band of the device, DAC gain included.
void BM_ApplyPreset(benchmark::State &state)
{
    std::shared_ptr<SimHidDevice> device;
    auto rig = rigFor(int(state.range(0)), device);
    SoundEffectItem item;
    for (int i = 0; i < 12; ++i) {
        item.freqs << 40.0 * (i + 1);
        item.gains << (i % 3) - 1.0;
        item.qs << 1.0;
    }
    item.eqPointNum = 12;
    item.preamp = -2;
    QMap<int, SoundEffectItem> items;
    items[0] = item;
    rig->pages->setSoundEffectItems(0, items);
    for (auto _ : state)
        rig->pages->onSoundEffectItemSelected(0, 0);
}
BENCHMARK(BM_ApplyPreset)
    ->Arg(DeviceFamily::RegisterDongle)
    ->Arg(DeviceFamily::DspDongle)
    ->Arg(DeviceFamily::Tavi)
    ->Arg(DeviceFamily::Olva)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The area logs every write; the figures are what matters here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type >= QtWarningMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
