/*
 * Measures the main window's product picture refresh, once with nothing changed and once through a
 * sweep of window sizes. Both benchmarks share one window, built on first use with a stub area and
 * a made-up connected device in the globals.
 */
#include "AreaRegistry.h"
#include "DatabaseManager.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Monitor/UsbDeviceInfo.h"
#include "NullPorts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers the device pages' part the picture refresh reads: one listed product.
class ListedProduct : public NullPortsArea
{
public:
    QVector<int> deviceTypeCounts() const override { return { 0, 1, 0, 0 }; }
    void setCurrentProductPicture(const QString &) override {}
};

// Built on the first call, which must come after the QApplication exists, and then kept for the
// rest of the process.
MainWindow &window()
{
    static MainWindow *shown = [] {
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.trayAvailable = 0;
        options.areas = [](AreaRegistry &registry, AppShell &, QWidget *) {
            registry.add(std::make_unique<ListedProduct>());
        };
        auto *created = new MainWindow(options);
        created->resize(1707, 960);
        created->show();
        QApplication::processEvents();
        auto device = QSharedPointer<UsbDeviceInfo>::create(0x3302, 0xC222, 2, 8);
        device->modelName = QStringLiteral("KYRAL");
        // Set after the first events are processed, so the initial show runs before this device is
        // current.
        GLOB_CurrDeviceFamily = 1;
        GLOB_CurrConnDeviceInfo = device;
        return created;
    }();
    return *shown;
}

// Unchanged label sizes: nothing is decoded or scaled again.
void BM_ReSizePixmapUnchanged(benchmark::State &state)
{
    MainWindow &shown = window();
    // An untimed call first, so the loop measures repeats only.
    shown.reSizePixmap();
    for (auto _ : state)
        shown.reSizePixmap();
}
BENCHMARK(BM_ReSizePixmapUnchanged);

// 60 window sizes one after another, each delivering the resize (and with it the picture refresh).
void BM_ResizeSweep(benchmark::State &state)
{
    MainWindow &shown = window();
    for (auto _ : state) {
        for (int step = 0; step < 60; ++step) {
            // Ends at 1884 x 1078; the next iteration jumps back to 1707 x 960, so its first step
            // is a resize too.
            shown.resize(1707 + step * 3, 960 + step * 2);
            QApplication::processEvents();
        }
    }
}
BENCHMARK(BM_ResizeSweep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir workDir;
    // Relative paths now resolve in the temporary directory, so this must precede the database
    // setup.
    QDir::setCurrent(workDir.path());
    DatabaseManager::instance()->initDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
