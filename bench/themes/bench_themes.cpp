#include "DatabaseManager.h"
#include "MainWindow.h"
#include "UiHooks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The largest of the twelve sheets and the one of the other theme, so that every application changes
// the sheet (the application skips a sheet equal to the current one).
QStringList largestSheetPair()
{
    QString largest;
    qint64 size = -1;
    for (const QFileInfo &file : QDir(QStringLiteral(":/styles")).entryInfoList({ QStringLiteral("*.qss") })) {
        if (file.size() > size) {
            size = file.size();
            largest = file.filePath();
        }
    }
    QString other = largest;
    other.replace(QLatin1String("-white.qss"), QLatin1String("-BLACK.qss"));
    other.replace(QLatin1String("-black.qss"), QLatin1String("-white.qss"));
    other.replace(QLatin1String("-BLACK.qss"), QLatin1String("-black.qss"));
    return { largest, other };
}

void BM_LoadGlobalStyleOnTheWindow(benchmark::State &state)
{
    MainWindow window;
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    const QStringList sheets = largestSheetPair();
    int k = 0;
    for (auto _ : state) {
        loadGlobalStyle(sheets.at(k++ % 2));
        // The window repolishes on the next paint: count it in.
        window.repaint();
    }
    state.SetLabel(QFileInfo(sheets.first()).fileName().toStdString());
}
BENCHMARK(BM_LoadGlobalStyleOnTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QDir::setCurrent(home.path());
    DatabaseManager::instance()->initDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete DatabaseManager::instance();
    return 0;
}
