// The cloud card pages: building nine cards, and the GUI thread while nine avatars of about 1 MB arrive
// late and in pieces. Run by hand, not by CI:  QT_QPA_PLATFORM=offscreen bench_cloudcards
#include "CloudListContext.h"
#include "CloudPages.h"
#include "DatabaseManager.h"
#include "EqCardBuilder.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "ImageViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A PNG of noise: it does not compress, so about side * side * 3 bytes.
QByteArray noisePicture(int side)
{
    // RGB32 takes one 32-bit word per pixel, so a random quint32 fills a pixel in one write; the
    // format ignores the top byte.
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = QRandomGenerator::global()->generate();
    }
    // The buffer writes into bytes, so the PNG is encoded in memory and no file is needed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Nine presets that differ only in id, texts and avatar address. avatarBase decides whether the
// pictures can be fetched, and it must end in a slash because the file name is appended as it is.
// The five-element lists have to agree with eqPointNum.
QVector<SoundEffectItem> nineItems(const QString &avatarBase)
{
    QVector<SoundEffectItem> items(9);
    for (int i = 0; i < items.size(); ++i) {
        SoundEffectItem &item = items[i];
        // Ids run from 1 to 9, while the names and avatar files count from 0 to 8.
        item.eqId = QString::number(i + 1);
        item.effectName = QStringLiteral("预设 %1").arg(i);
        item.effectDescription = QStringLiteral("描述文字，两行以内。");
        item.userName = QStringLiteral("用户%1").arg(i);
        item.userIconPath = avatarBase + QStringLiteral("avatar%1.png").arg(i);
        item.freqs = { 60, 250, 1000, 4000, 12000 };
        item.gains = { 3, -2, 1, 2, -1 };
        item.qs = { 0.7, 1, 1, 1, 0.7 };
        item.filterTypes = { 3, 0, 0, 0, 4 };
        item.eqPointNum = 5;
    }
    return items;
}

// What the two card benchmarks share. Member order matters: service is built on cloud and pages on
// shell, and destruction runs in reverse, so pages goes first.
struct Rig
{
    QTemporaryDir dir;
    FakeCloud cloud;
    FakeCloudService service { cloud };
    FakeAppShell shell;
    std::unique_ptr<CloudPages> pages;

    Rig()
    {
        // Changed before the database is opened, so that a file with a relative name lands in the
        // temporary directory.
        QDir::setCurrent(dir.path());
        DatabaseManager::instance()->initDatabase();
        // The base addresses below are read from the cloud once it has started, and they are set
        // before CloudPages is built.
        cloud.start();
        GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = cloud.url(QStringLiteral("/files/")).toString();
        CloudListContext::setStorageBase(GLOB_FileBaseUrl);
        GLOB_DevicePixelRatio = 1.0;
        // 580 * 580 * 3 is 1,009,200 bytes, the 1 MB aimed at. The same bytes are stored under
        // nine names, so each card has an address of its own to fetch.
        const QByteArray picture = noisePicture(580);
        for (int i = 0; i < 9; ++i)
            service.storeFile(QStringLiteral("avatar%1.png").arg(i), picture);
        // The 200 ms delay leaves time for the cards to paint before a picture arrives, and the 2
        // ms gaps spread each body over many turns of the event loop.
        FakeCloud::Fault slow;
        slow.delayMs = 200;
        slow.bodyGapMs = 2;
        cloud.setFault(QStringLiteral("/files/*"), slow);
        pages = std::make_unique<CloudPages>(shell);
    }
};

// Built at the first call, which happens inside a benchmark and so after main() has made the
// QApplication that widgets need.
Rig &rig()
{
    static Rig instance;
    return instance;
}

void BM_BuildNineCards(benchmark::State &state)
{
    // Fetched before the loop, so the set-up of the rig is not timed.
    Rig &r = rig();
    // Avatars off the fetchable lines are refused at once: only the build is measured.
    const QVector<SoundEffectItem> items = nineItems(QStringLiteral("ftp://nowhere/"));
    for (auto _ : state) {
        // A new copy each round: whatever the builder does to its argument cannot reach the next
        // round. The copy is cheap, as QVector shares its data until one side writes.
        QVector<SoundEffectItem> page = items;
        // The widget dies at the end of the iteration, so the figure covers tearing down the cards
        // as well as building them.
        std::unique_ptr<QWidget> widget(
            r.pages->cards().createEQDisplayWidget(1, EqCardBuilder::Excellent, page, EqCardContext()));
        benchmark::DoNotOptimize(widget.get());
    }
}
BENCHMARK(BM_BuildNineCards)->Unit(benchmark::kMillisecond);

// Longest gap between ticks of a 5 ms GUI timer while the nine avatars load.
void BM_NineAvatarsGuiGap(benchmark::State &state)
{
    Rig &r = rig();
    for (auto _ : state) {
        QVector<SoundEffectItem> page = nineItems(GLOB_FileBaseUrl);
        std::unique_ptr<QWidget> widget(
            r.pages->cards().createEQDisplayWidget(1, EqCardBuilder::Excellent, page, EqCardContext()));
        widget->resize(960, 640);
        widget->show();
        QElapsedTimer clock;
        clock.start();
        // The page's first paint comes before the pictures (they are 200 ms late): it is not measured.
        while (clock.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Zero means that no tick has come yet; the first tick only sets the starting point.
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        // A tick can run only when the GUI thread is back in its event loop, so a late one shows
        // how long the thread was busy. Ticks at 105, 110 and 152 ms give gaps of 5 and 42 ms, and
        // 42 is kept.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last)
                longest = qMax(longest, now - last);
            last = now;
        });
        ticker.start();
        // Counts the viewers whose label already holds a picture. It runs on the GUI thread on
        // each turn of the waiting loop, so its own small cost is part of the gaps.
        const auto shown = [&] {
            int count = 0;
            for (ImageViewer *viewer : widget->findChildren<ImageViewer *>()) {
                const QLabel *label = viewer->imageLabel();
                if (label && !label->pixmap(Qt::ReturnByValue).isNull())
                    ++count;
            }
            return count;
        };
        // The 20 s limit, counted from the start of the clock, ends the wait if a picture never
        // comes; the "shown" counter is then below 9.
        while (shown() < 9 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        // Nanoseconds to milliseconds. The counters are assigned, not summed, so after three
        // iterations they hold the last one's values.
        state.counters["longest_gap_ms"] = double(longest) / 1e6;
        // Includes the 100 ms of first painting and the cloud's 200 ms delay.
        state.counters["all_shown_ms"] = double(clock.elapsed());
        state.counters["shown"] = shown();
    }
}
BENCHMARK(BM_NineAvatarsGuiGap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same timer with nothing to do, for the machine's own scheduling noise.
void BM_IdleGuiGap(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last)
                longest = qMax(longest, now - last);
            last = now;
        });
        ticker.start();
        // A fixed 900 ms window takes the place of the wait for pictures. The resulting
        // longest_gap_ms is the floor against which the avatar figure should be read.
        while (clock.elapsed() < 900)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["longest_gap_ms"] = double(longest) / 1e6;
    }
}
BENCHMARK(BM_IdleGuiGap)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin while it is constructed. A
    // platform set by the caller is kept; unset or empty gives offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
