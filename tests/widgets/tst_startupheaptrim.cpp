/*
 * Checks the life of the StartupHeapTrim object that afterFirstPaint places under a window: it
 * stays until the window has been shown and painted, and then disappears.
 */
#include "StartupHeapTrim.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QTest>
#include <QWidget>

class TestStartupHeapTrim : public QObject
{
    Q_OBJECT

private slots:
    // The start-up trim waits for the window's first paint and then leaves nothing behind.
    void heapTrimGoesAfterTheFirstPaint()
    {
        QWidget window;
        StartupHeapTrim::afterFirstPaint(&window);
        QVERIFY(window.findChild<StartupHeapTrim *>());
        // Running the event loop alone must not remove it while nothing has been painted.
        QCoreApplication::processEvents();
        QVERIFY(window.findChild<StartupHeapTrim *>());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(TestHelpers::waitUntil([&window] { return !window.findChild<StartupHeapTrim *>(); }));
    }
};

HALVORIS_TEST_CLASS(TestStartupHeapTrim)
#include "tst_startupheaptrim.moc"
