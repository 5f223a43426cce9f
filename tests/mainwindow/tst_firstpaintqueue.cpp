/*
 * Takes a queue through both of its states: work added before the window is shown is held even
 * while events are processed, and work added after the held items have run is executed inside
 * add() itself. One string list records what ran and in which order.
 */
#include "FirstPaintQueue.h"
#include "TestRegistry.h"

#include <QTest>
#include <QWidget>

// Work held for a window's first frame runs after it, in order, and only while its context lives.
class TestFirstPaintQueue : public QObject
{
    Q_OBJECT

private slots:
    void heldWorkRunsAfterTheFirstFrame()
    {
        QWidget window;
        auto *queue = new FirstPaintQueue(&window);
        QObject context;
        auto *gone = new QObject;
        QStringList ran;
        queue->add(&context, [&] {
            ran << QStringLiteral("first");
            // Work added during the run goes behind what is already held, so "second" still comes
            // before it.
            queue->add(&context, [&] { ran << QStringLiteral("added while running"); });
        });
        queue->add(gone, [&] { ran << QStringLiteral("gone"); });
        queue->add(&context, [&] { ran << QStringLiteral("second"); });
        delete gone;
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());

        window.show();
        QTRY_COMPARE(ran, QStringList({ "first", "second", "added while running" }));
        queue->add(&context, [&] { ran << QStringLiteral("later"); });
        // No events are processed in between, so add() must have run the work directly.
        QCOMPARE(ran.last(), QStringLiteral("later"));
    }
};

HALVORIS_TEST_CLASS(TestFirstPaintQueue)
#include "tst_firstpaintqueue.moc"
