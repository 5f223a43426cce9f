/*
 * Measures what a sound card console costs in three situations: reading the whole status, showing
 * live level reports, and applying a configuration. Each benchmark builds its own fixture, which
 * connects a simulated card, a HID controller and the console's pages, and publishes the
 * controller in a global map under the key that the shell's port returns. Commands run from the
 * console to the card; reports come back through the controller's reader thread and reach the
 * pages in the event loop. Setup and teardown order matters, because the map and the shell hold
 * plain pointers into the fixture.
 */
#include "DevicePagesPort.h"
#include "FakeAppShell.h"
#include "Globals.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardWorkspace.h"
#include "USBDevice/AudioHidCtrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStackedWidget>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

const QString GLOB_CardKey = QStringLiteral("USB_152A_8979_BENCH");

// Supplies the current device name, which must equal the key the controller is stored under in the
// global map.
class CardKey : public NullDevicePagesPort
{
public:
    QString getCurrDeviceName() const override { return GLOB_CardKey; }
};

// CPU time of all threads in the process, so the reader thread counts as well as the GUI thread.
// Only differences between two calls are meaningful.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The console's four pages in a stack, the simulated card answering at once from its model.
struct Bench
{
    Bench()
    {
        // Starts from an empty bus, since an earlier benchmark in the same process may have used
        // it.
        SimHidBus::instance().reset();
        card = std::make_unique<SimSoundCard>();
        card->control().useModel(true);
        ctrl = std::make_unique<AudioHidCtrl>();
        ctrl->OpenHidDevice(SimSoundCardControl::VENDOR_ID, SimSoundCardControl::PRODUCT_ID, 4);
        // The map gets a plain pointer while the fixture keeps ownership, so the entry has to be
        // cleared before the controller dies.
        GLOB_map_soundcard_libusb.assign(GLOB_CardKey, ctrl.get());
        shell.devicePagesPort = &key;
        console = std::make_unique<SoundCardConsole>(shell);
        console->initState();
        // The stack takes ownership of the pages, and their order here gives the indexes that
        // BM_Meters selects by.
        for (const FeatureArea::PageBuilder &builder : console->pageBuilders())
            stack.addWidget(builder.build());
        QFile sheet(QStringLiteral(":/styles/stylesheet-normal-quarnel-black.qss"));
        // If the sheet cannot be opened the run continues with unstyled pages, whose painting cost
        // is not comparable.
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        stack.resize(1500, 1000);
        stack.show();
        QApplication::processEvents();
    }

    // The console goes first, while the pages, controller and shell it works with still exist. The
    // map entry is cleared next, before the members are destroyed and the controller with them.
    ~Bench()
    {
        console.reset();
        GLOB_map_soundcard_libusb.setNull(GLOB_CardKey);
    }

    FakeAppShell shell;
    CardKey key;
    std::unique_ptr<SimSoundCard> card;
    std::unique_ptr<AudioHidCtrl> ctrl;
    std::unique_ptr<SoundCardConsole> console;
    QStackedWidget stack;
};

// One read of the whole status into the pages.
void BM_ReadIn(benchmark::State &state)
{
    Bench bench;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        bench.console->querySoundCardDeviceStatus();
        // Assigned, not summed, so the reported value is that of the last iteration.
        state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpuStart);
    }
}

// One iteration is one second of wall time with the card sending music-like reports at the given rate
// through the reader thread, the given page (1 input, 2 mixer, 3 output) on screen; the counter is the
// process CPU per wall second.
void BM_Meters(benchmark::State &state)
{
    Bench bench;
    bench.stack.setCurrentIndex(int(state.range(1)));
    // A queued signal between threads can carry this vector only if its type is registered under
    // the name used in the signature.
    qRegisterMetaType<QVector<quint8>>("QVector<quint8>");
    bench.ctrl->setReaderInterfaceNumber(5);
    bench.ctrl->start();
    bench.console->connectStatusReports(bench.ctrl.get());
    bench.card->setMusicLevels(true);
    // Reports begin only after the reader runs and the console is connected, so the pages receive
    // them from the start.
    bench.card->startReports(int(state.range(0)));
    double cpuTotal = 0.0;
    double wallTotal = 0.0;
    for (auto _ : state) {
        // Running an event loop lets queued reports, timers and repaints happen as they would in
        // the application; a plain sleep would block them.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = processCpuSeconds();
        loop.exec();
        const double seconds = wall.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        cpuTotal += processCpuSeconds() - cpuStart;
        wallTotal += seconds;
    }
    // Dividing by measured time corrects for loops that overrun the timer: 0.15 s of CPU over 3.0
    // s of wall time gives 50 ms per second.
    state.counters["cpu_ms_per_wall_s"] = wallTotal > 0 ? 1000.0 * cpuTotal / wallTotal : 0.0;
    // Stops the source, then the connection, then the thread. The wait is needed because the
    // fixture destroys the controller right afterwards.
    bench.card->stopReports();
    bench.console->dropStatusConnection();
    bench.ctrl->stop();
    bench.ctrl->wait();
}

// A configuration that differs from the shown one in every switch, gain, volume and link, applied
// alternately with the shown one; the counter is the number of commands one apply sends.
void BM_Apply(benchmark::State &state)
{
    Bench bench;
    // The pages must hold the card's state before the capture below, which is the baseline for
    // both configurations.
    bench.console->querySoundCardDeviceStatus();
    Quarnel::Config shown;
    bench.console->workspace().captureWorkspaceConfig(shown);
    Quarnel::Config changed = shown;
    for (Quarnel::InputPair &pair : changed.input.pairs) {
        pair.linkStereoEnable = !pair.linkStereoEnable;
        for (Quarnel::InputChannel *channel : { &pair.left, &pair.right, &pair.stereo }) {
            // For a gain from 0 to 78 the result stays in that range and always differs: 0 becomes
            // 20, and 70 becomes 90 % 79 = 11.
            channel->gainValue = (channel->gainValue + 20) % 79;
            channel->enable48v = channel->prEnable = channel->muteEnable = true;
        }
    }
    for (Quarnel::MixerConfig &mixer : changed.mixers) {
        for (Quarnel::MixerItem &item : mixer.items) {
            item.linkStereoEnable = !item.linkStereoEnable;
            item.volumeLeft = item.volumeRight = item.volumeStereo = -12;
            item.gainLeft = item.gainStereoLeft = 20;
            item.gainRight = item.gainStereoRight = 80;
            item.prLeft = item.prRight = item.prStereo = true;
            item.muteLeft = item.muteRight = item.muteStereo = true;
        }
    }
    for (Quarnel::OutputConfig &output : changed.outputs) {
        output.linkStereoEnable = !output.linkStereoEnable;
        output.volumeLeft = output.volumeRight = output.volumeStereo = -24;
        output.muteLeft = output.muteRight = output.muteStereo = true;
    }
    for (Quarnel::LoopbackConfig &loopback : changed.loopbacks) {
        loopback.linkStereoEnable = !loopback.linkStereoEnable;
        loopback.volumeLeft = loopback.volumeRight = loopback.volumeStereo = -24;
        loopback.muteLeft = loopback.muteRight = loopback.muteStereo = true;
    }
    // The shown configuration is already in place, so the first apply has to be the changed one.
    // Four iterations then apply each twice.
    bool toChanged = true;
    for (auto _ : state) {
        // Emptied before each apply, so the count covers that apply alone.
        bench.card->control().clearCommands();
        bench.console->workspace().applyWorkspaceConfig(toChanged ? changed : shown);
        state.counters["commands"] = double(bench.card->control().commands().size());
        toChanged = !toChanged;
    }
}

} // namespace

BENCHMARK(BM_Apply)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIn)->Iterations(20)->Unit(benchmark::kMillisecond);
// Arguments are the report rate, then the page. Manual time uses the measured seconds, and fixing
// three iterations keeps each of the four cases to about three seconds.
BENCHMARK(BM_Meters)
    ->ArgNames({ "reports_per_s", "page" })
    ->Args({ 20, 3 })
    ->Args({ 50, 3 })
    ->Args({ 20, 1 })
    ->Args({ 20, 2 })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Has to precede the QApplication, which picks its platform plugin when constructed. A value
    // already in the environment wins, so the pages can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
