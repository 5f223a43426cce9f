/*
 * Checks a scroll area whose overlay bar stands in for the hidden native one: the bar appears when
 * the content outgrows the viewport, and a value set on either bar reaches the other. The area has
 * to be exposed first, since visibility and geometry are read from the shown widget.
 */
#include "OverlayScrollArea.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

class TestContainers : public QObject
{
    Q_OBJECT

private slots:
    void overlayBarFollowsContent()
    {
        OverlayScrollArea area;
        area.setWidgetResizable(true);
        auto *content = new QWidget;
        content->setMinimumHeight(100);
        area.setWidget(content);
        area.resize(200, 300);
        area.show();
        QVERIFY(TestHelpers::waitExposed(&area));
        QScrollBar *overlay = area.overlayScrollBar();
        QVERIFY(!overlay->isVisible());
        QVERIFY(!area.verticalScrollBar()->isVisible());

        content->setMinimumHeight(1000);
        QVERIFY(TestHelpers::waitUntil([&] { return overlay->isVisible(); }, 2000));
        const QRect viewport = area.viewport()->rect();
        const int width = overlay->sizeHint().width();
        // QRect::right() is the last pixel column, so taking off the width and 1 more leaves two
        // free columns, matching the 2 pixels kept free above and below.
        QCOMPARE(overlay->geometry(), QRect(viewport.right() - width - 1, 2, width, viewport.height() - 4));
        QCOMPARE(overlay->maximum(), area.verticalScrollBar()->maximum());

        overlay->setValue(200); // dragging the overlay scrolls the content
        QCOMPARE(area.verticalScrollBar()->value(), 200);
        area.verticalScrollBar()->setValue(50); // the wheel moves the native bar
        QCOMPARE(overlay->value(), 50);

        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&area, QStringLiteral("OverlayScrollArea")));
    }
};

HALVORIS_TEST_CLASS(TestContainers)
#include "tst_containers.moc"
