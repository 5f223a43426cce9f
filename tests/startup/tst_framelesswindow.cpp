/*
 * Asks a frameless window which part of it lies under a point, and checks the answer for edges,
 * corners, title bar and the widgets in it. Each test builds a Fixture, changes its settings,
 * shows it and then calls hit() with a point counted from the window's corner. The resize band is
 * tried first and the title bar after it, so a corner that cannot resize falls through to the
 * caption. The last two tests cover a title bar that is destroyed and window flags that change
 * while the window is visible.
 */
#include "CFramelessWindow.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Hit = CFramelessWindow::HitArea;

// A 400 x 300 window at (100, 100) with a 40 px title bar holding a text (caption) and a button.
class TestFramelessWindow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        CFramelessWindow window;
        QWidget *titleBar = nullptr;

        Fixture()
        {
            auto *central = new QWidget;
            window.setCentralWidget(central);
            titleBar = new QWidget(central);
            titleBar->setGeometry(0, 0, 400, 40);
            auto *text = new QLabel(QStringLiteral("HALVORIS"), titleBar);
            text->setGeometry(10, 5, 100, 30);
            window.addCaptionWidget(text);
            // Adding the same widget again must do no harm: the "title text" row still expects a
            // caption hit.
            window.addCaptionWidget(text);
            auto *button = new QPushButton(titleBar);
            button->setGeometry(300, 5, 40, 30);
            window.setTitleBarWidget(titleBar);
            window.setGeometry(100, 100, 400, 300);
        }

        // Kept apart from the constructor so that a test can set resizability, border and fixed
        // sizes before the window appears.
        bool show()
        {
            window.show();
            return TestHelpers::waitExposed(&window);
        }

        // hitTest() takes screen coordinates. Starting from the actual frame position keeps the
        // rows valid wherever the window ends up: at (100, 100), the point (2, 2) becomes (102,
        // 102).
        int hit(int x, int y) const { return window.hitTest(window.frameGeometry().topLeft() + QPoint(x, y)); }
    };

private slots:
    void hitAreas_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("fixedWidth");
        QTest::addColumn<bool>("fixedHeight");
        QTest::addColumn<int>("border");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("expected");
        // With a border of 5 the band covers x 0 to 4 and 395 to 399, and y 0 to 4 and 295 to 299.
        // The rows sit on and just beyond these limits.
        QTest::newRow("top-left corner") << true << false << false << 5 << QPoint(2, 2) << int(Hit::HitTopLeft);
        // A fixed width takes away the horizontal half of the corner, leaving the top edge. With
        // the height fixed too, nothing is left to resize and the title bar below the point
        // answers.
        QTest::newRow("top-left, fixed width") << true << true << false << 5 << QPoint(2, 2) << int(Hit::HitTop);
        QTest::newRow("top-left, fixed size") << true << true << true << 5 << QPoint(2, 2) << int(Hit::HitCaption);
        QTest::newRow("top-right corner") << true << false << false << 5 << QPoint(399, 0) << int(Hit::HitTopRight);
        QTest::newRow("bottom-left corner") << true << false << false << 5 << QPoint(4, 295) << int(Hit::HitBottomLeft);
        QTest::newRow("bottom-right corner")
            << true << false << false << 5 << QPoint(398, 298) << int(Hit::HitBottomRight);
        QTest::newRow("left edge") << true << false << false << 5 << QPoint(0, 150) << int(Hit::HitLeft);
        QTest::newRow("right edge") << true << false << false << 5 << QPoint(395, 150) << int(Hit::HitRight);
        QTest::newRow("bottom edge") << true << false << false << 5 << QPoint(200, 299) << int(Hit::HitBottom);
        // At y 150 there is no title bar to fall back on, so an edge that cannot resize gives
        // nothing.
        QTest::newRow("left edge, fixed width") << true << true << false << 5 << QPoint(0, 150) << int(Hit::HitNone);
        QTest::newRow("bottom edge, fixed height")
            << true << false << true << 5 << QPoint(200, 299) << int(Hit::HitNone);
        QTest::newRow("inside the band") << true << false << false << 5 << QPoint(5, 150) << int(Hit::HitNone);
        // The last column is 399, so 400 is the first pixel outside.
        QTest::newRow("outside, right") << true << false << false << 5 << QPoint(400, 150) << int(Hit::HitNone);
        QTest::newRow("empty title bar") << true << false << false << 5 << QPoint(200, 20) << int(Hit::HitCaption);
        QTest::newRow("title text") << true << false << false << 5 << QPoint(20, 20) << int(Hit::HitCaption);
        // The button was not added as a caption widget, so it must keep its clicks instead of
        // dragging the window.
        QTest::newRow("title button") << true << false << false << 5 << QPoint(310, 20) << int(Hit::HitNone);
        QTest::newRow("not resizable, corner") << false << false << false << 5 << QPoint(2, 2) << int(Hit::HitCaption);
        QTest::newRow("not resizable, edge") << false << false << false << 5 << QPoint(0, 150) << int(Hit::HitNone);
        // A border of 0 or -3 still leaves the outermost pixel for resizing; with 0, the pixel
        // next to it no longer counts.
        QTest::newRow("border 0, edge") << true << false << false << 0 << QPoint(0, 150) << int(Hit::HitLeft);
        QTest::newRow("border 0, next pixel") << true << false << false << 0 << QPoint(1, 150) << int(Hit::HitNone);
        QTest::newRow("border -3, edge") << true << false << false << -3 << QPoint(0, 150) << int(Hit::HitLeft);
        QTest::newRow("border 8") << true << false << false << 8 << QPoint(7, 150) << int(Hit::HitLeft);
    }

    void hitAreas()
    {
        QFETCH(bool, resizable);
        QFETCH(bool, fixedWidth);
        QFETCH(bool, fixedHeight);
        QFETCH(int, border);
        QFETCH(QPoint, point);
        QFETCH(int, expected);
        Fixture f;
        f.window.setResizable(resizable);
        f.window.setResizeBorderWidth(border);
        // The fixed sizes equal the current ones, so the window keeps its 400 x 300 and the points
        // stay valid.
        if (fixedWidth)
            f.window.setFixedWidth(400);
        if (fixedHeight)
            f.window.setFixedHeight(300);
        QVERIFY(f.show());
        // The frame must add nothing around the window, or the points would miss the edges they
        // are meant for.
        QCOMPARE(f.window.frameGeometry().size(), QSize(400, 300));
        QCOMPARE(f.hit(point.x(), point.y()), expected);
    }

    void destroyedTitleBarNoLongerDrags()
    {
        Fixture f;
        QVERIFY(f.show());
        QCOMPARE(f.hit(200, 20), int(Hit::HitCaption));
        // The window still knows the title bar it was given, so it has to notice the deletion: the
        // same point now hits nothing.
        delete f.titleBar;
        QCOMPARE(f.hit(200, 20), int(Hit::HitNone));
    }

    void resizabilityKeepsVisibilityAndMaximizeHint()
    {
        Fixture f;
        QVERIFY(f.show());
        QVERIFY(f.window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(f.window.windowFlags() & Qt::WindowMaximizeButtonHint);
        f.window.setResizable(false);
        // Changing window flags hides a window in Qt, so setResizable() has to leave a visible
        // window shown again.
        QVERIFY(f.window.isVisible());
        QVERIFY(!(f.window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.window.windowFlags() & Qt::FramelessWindowHint);
    }
};

HALVORIS_TEST_CLASS(TestFramelessWindow)
#include "tst_framelesswindow.moc"
