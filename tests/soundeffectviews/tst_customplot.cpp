/*
 * Tests a QCustomPlot subclass with draggable points by sending it mouse events and writing its
 * style properties. The fixture fixes the axis ranges and widget size and lays the plot out once,
 * so tests can turn a plot coordinate into a pixel and aim an event at it. Presses, moves and
 * releases are delivered synchronously, so signals and indexes can be checked on the next line.
 * The style tests walk the meta-object, which brings newly declared properties under the same
 * checks. Plots are created per test, but the source curve colour is also stored in a process-wide
 * global.
 */
#include "CustomPlot.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {

// An editor-like plot: response, band points and the source curve on linear axes, laid out at a fixed size.
struct PlotFixture
{
    CustomPlot plot;

    // The number of graphs matters: graph 0 is the response, 1 the points, 2 the source curve and
    // 3 the described curve. Tests pass 1 to leave the point graph out and 5 to reach the later
    // pens.
    explicit PlotFixture(int graphs = 3)
    {
        for (int i = 0; i < graphs; ++i)
            plot.addGraph();
        plot.xAxis->setRange(0, 1000);
        plot.yAxis->setRange(-10, 10);
        plot.resize(400, 300);
        // replot runs the layout that places the axis rect. pixelOf converts through that rect, so
        // it needs this call first.
        plot.replot();
    }

    QPointF pixelOf(const QPointF &point) const
    {
        return { plot.xAxis->coordToPixel(point.x()), plot.yAxis->coordToPixel(point.y()) };
    }

    // Builds the event as Qt would: a move has no triggering button but lists the button as held,
    // and a release has none held. Hover tests use the same moves, so they too arrive with the
    // left button reported as down.
    void send(QEvent::Type type, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, plot.mapToGlobal(pos.toPoint()), type == QEvent::MouseMove ? Qt::NoButton : button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &event);
    }
};

} // namespace

class TestCustomPlot : public QObject
{
    Q_OBJECT

private slots:
    // The radius is 18 px and exclusive: 17.9 hits, exactly 18 misses. With a twin point both are
    // 10 px away, and index 0 wins.
    void hitTestUsesRadiusAndLowerIndexOnTies_data()
    {
        QTest::addColumn<int>("graphs");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("twinPoint"); // a second point at the same place
        QTest::addColumn<int>("expected");
        QTest::newRow("17.9 px hits") << 3 << QPointF(17.9, 0) << false << 0;
        QTest::newRow("18 px misses") << 3 << QPointF(0, 18) << false << -1;
        QTest::newRow("centre hits") << 3 << QPointF(0, 0) << false << 0;
        QTest::newRow("tie keeps lower index") << 3 << QPointF(10, 0) << true << 0;
        // The point markers belong to graph 1, which a one-graph plot lacks, so even the exact
        // centre gives -1.
        QTest::newRow("single graph never hits") << 1 << QPointF(0, 0) << false << -1;
    }

    void hitTestUsesRadiusAndLowerIndexOnTies()
    {
        QFETCH(int, graphs);
        QFETCH(QPointF, offset);
        QFETCH(bool, twinPoint);
        QFETCH(int, expected);
        PlotFixture f(graphs);
        // The middle of both axis ranges, so every offset stays inside the plot area.
        const QPointF centre(500, 0);
        QVector<QPointF> points { centre };
        const QPointF pixel = f.pixelOf(centre);
        if (twinPoint)
            points.append(centre);
        f.plot.setScatterPoints(points);
        QCOMPARE(f.plot.hitTestScatterPoint(pixel + offset), expected);
    }

    void pressOutsideTheRadiusGoesToThePlot()
    {
        // QSignalSpy can record a QMouseEvent pointer only if the type is registered, so this
        // comes before the spy. The event lives on the stack of send, so only the count is read
        // afterwards.
        qRegisterMetaType<QMouseEvent *>("QMouseEvent*");
        PlotFixture f;
        f.plot.setScatterPoints({ { 500, 0 } });
        QSignalSpy pressed(&f.plot, &CustomPlot::scatterPointPressed);
        QSignalSpy plotPressed(&f.plot, &QCustomPlot::mousePress);
        // Exactly 18 px away is a miss: no point is pressed, and the press comes out as
        // QCustomPlot's own mousePress signal.
        f.send(QEvent::MouseButtonPress, f.pixelOf({ 500, 0 }) + QPointF(0, 18));
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(plotPressed.count(), 1);
        QCOMPARE(f.plot.dragIndex(), -1);
    }

    // During a drag the plot reports positions limited to the axis rect but leaves its stored
    // points alone. Whoever listens has to move the point and pass the new set back.
    void dragReportsClampedPositionsAndReleaseReportsStoredPoint()
    {
        PlotFixture f;
        f.plot.setScatterPoints({ { 200, -5 }, { 500, 2 } });
        QSignalSpy pressed(&f.plot, &CustomPlot::scatterPointPressed);
        QSignalSpy dragged(&f.plot, &CustomPlot::scatterPointDragged);
        QSignalSpy finished(&f.plot, &CustomPlot::scatterPointDragFinished);

        // 3 px beside the second point is within the radius, so the drag starts with index 1.
        f.send(QEvent::MouseButtonPress, f.pixelOf({ 500, 2 }) + QPointF(3, 0));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 1);
        QCOMPARE(f.plot.dragIndex(), 1);
        QVERIFY(f.plot.hoverMarker() && f.plot.hoverMarker()->visible());

        // Far past the top-left corner of the plot area: the edge of the axis rect is reported.
        f.send(QEvent::MouseMove, QPointF(-100, -100));
        QCOMPARE(dragged.count(), 1);
        const double freq = dragged.at(0).at(1).toDouble();
        const double gain = dragged.at(0).at(2).toDouble();
        QVERIFY(qAbs(freq - 0.0) < 1e-9);
        // The 20 units of gain share fewer than 300 pixel rows, so one row is worth more than
        // 0.066. The tolerance of 0.1 is about one row.
        QVERIFY(gain <= 10.0 && gain > 9.9);
        // Past the bottom-right corner: inside the ranges.
        f.send(QEvent::MouseMove, QPointF(1000, 1000));
        // Under 400 columns for 1000 units makes a column worth more than 2.5, so the tolerance of
        // 10 allows fewer than four columns.
        QVERIFY(dragged.at(1).at(1).toDouble() <= 1000.0 && dragged.at(1).at(1).toDouble() > 990.0);
        QVERIFY(dragged.at(1).at(2).toDouble() >= -10.0 && dragged.at(1).at(2).toDouble() < -9.9);
        QCOMPARE(f.plot.scatterPoints().at(1), QPointF(500, 2)); // the plot never moves a point itself

        f.send(QEvent::MouseButtonRelease, QPointF(1000, 1000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        // The cursor is far outside, yet the release reports (500, 2), the stored point, because
        // this test never passed a moved set back.
        QCOMPARE(finished.at(0).at(1).toDouble(), 500.0);
        QCOMPARE(finished.at(0).at(2).toDouble(), 2.0);
        QCOMPARE(f.plot.dragIndex(), -1);

        // The released plot no longer drags.
        f.send(QEvent::MouseMove, QPointF(10, 10));
        // Still the two drags from before, although that move listed the left button as held. The
        // end of a drag therefore can't depend on the button state alone.
        QCOMPARE(dragged.count(), 2);
    }

    // Hover follows the position, not the index: when (500, 2) moves from index 1 to index 0, the
    // hover index becomes 0. A shift of 1e-7 counts as the same place, one of 0.001 doesn't.
    void newPointSetKeepsHoverOnlyOnUnmovedPoint_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<int>("expected");
        QTest::newRow("same positions") << QVector<QPointF> { { 200, -5 }, { 500, 2 } } << 1;
        QTest::newRow("hovered point moved to another index") << QVector<QPointF> { { 500, 2 }, { 800, 1 } } << 0;
        QTest::newRow("moved below 1e-6") << QVector<QPointF> { { 200, -5 }, { 500, 2 + 1e-7 } } << 1;
        QTest::newRow("moved by 1e-3") << QVector<QPointF> { { 200, -5 }, { 500, 2.001 } } << -1;
        QTest::newRow("point gone") << QVector<QPointF> { { 200, -5 } } << -1;
    }

    void newPointSetKeepsHoverOnlyOnUnmovedPoint()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(int, expected);
        PlotFixture f;
        f.plot.setScatterPoints({ { 200, -5 }, { 500, 2 } });
        // A move without a press before it sets the hover index and shows the marker, which the
        // new point set then has to keep or drop.
        f.send(QEvent::MouseMove, f.pixelOf({ 500, 2 }));
        QCOMPARE(f.plot.hoverIndex(), 1);
        QVERIFY(f.plot.hoverMarker()->visible());

        f.plot.setScatterPoints(points);
        QCOMPARE(f.plot.hoverIndex(), expected);
        QCOMPARE(f.plot.hoverMarker()->visible(), expected >= 0);
    }

    // The cursor is 5 px off in both directions, about 7.1 px away and inside the radius. The ring
    // must still sit around the point, not around the cursor.
    void hoverRingIsCentredOnThePoint()
    {
        PlotFixture f;
        f.plot.setScatterPoints({ { 500, 2 } });
        f.send(QEvent::MouseMove, f.pixelOf({ 500, 2 }) + QPointF(5, 5));
        QCPItemEllipse *ring = f.plot.hoverMarker();
        QVERIFY(ring);
        const QPointF centre = f.pixelOf({ 500, 2 });
        const QPointF topLeft = ring->topLeft->pixelPosition();
        const QPointF bottomRight = ring->bottomRight->pixelPosition();
        // The ring's box reaches 16 px to each side of the point, so it is 32 px wide.
        QVERIFY(qAbs(topLeft.x() - (centre.x() - 16)) < 1e-6 && qAbs(topLeft.y() - (centre.y() - 16)) < 1e-6);
        QVERIFY(qAbs(bottomRight.x() - (centre.x() + 16)) < 1e-6);
        // QCustomPlot's built-in top layer, which keeps the ring above the graphs.
        QCOMPARE(ring->layer()->name(), QStringLiteral("overlay"));

        f.send(QEvent::MouseMove, QPointF(5, 5));
        QCOMPARE(f.plot.hoverIndex(), -1);
        QVERIFY(!ring->visible());
    }

    // Every style property notifies once on a real change and never on an unchanged value.
    void stylePropertiesNotifyOnlyOnChange()
    {
        CustomPlot plot;
        const QMetaObject *meta = plot.metaObject();
        QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 27);
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY2(property.hasNotifySignal(), property.name());
            // Each property must have a signal called after it plus "Changed", as with
            // scatterDiameter and scatterDiameterChanged.
            QCOMPARE(QByteArray(property.notifySignal().name()), QByteArray(property.name()) + "Changed");
            QSignalSpy spy(&plot, QByteArray("2") + property.notifySignal().methodSignature());
            const QVariant old = plot.property(property.name());
            QVERIFY(plot.setProperty(property.name(), old));
            QVERIFY2(spy.isEmpty(), property.name());

            QVariant changed;
            // The new value has to differ from the old one but suit its type. Halving keeps an
            // alpha in range, 0.6 becoming 0.3, but would change nothing if the default were 0.
            switch (old.userType()) {
            case QMetaType::Bool:
                changed = !old.toBool();
                break;
            case QMetaType::Int:
                changed = old.toInt() + 3;
                break;
            case QMetaType::Double:
                changed = old.toDouble() / 2;
                break;
            case QMetaType::Float:
                changed = old.toFloat() + 1.0f;
                break;
            case QMetaType::QColor:
                changed = QColor(1, 2, 3, 4);
                break;
            case QMetaType::QFont:
                changed = QFont(QStringLiteral("Sans"), 13);
                break;
            // A property of a type not handled above fails here until a case is added for it.
            default:
                QFAIL(property.name());
            }
            QVERIFY(plot.setProperty(property.name(), changed));
            QCOMPARE(spy.count(), 1);
            QVERIFY(plot.setProperty(property.name(), changed));
            QVERIFY2(spy.count() == 1, property.name());
        }
    }

    void defaultsAndProcessWideColours()
    {
        // Styling a plot before its builder adds graphs logs nothing.
        static QStringList messages;
        // The list is static because the handler lambda can't capture, so it outlives the call and
        // has to be emptied first.
        messages.clear();
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { messages << m; });
        // This plot has no graphs on purpose: setters that restyle a graph must cope with its
        // absence without logging.
        CustomPlot plot;
        plot.setSourceCurveColor(QColor(9, 9, 9));
        plot.setScatterDiameter(22);
        // Restored before the check, since a failing QVERIFY2 returns at once and would leave the
        // handler installed.
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

        // Style sheets select the plot by this name, as in "#CustomPlotQss", so changing it would
        // detach their rules.
        QCOMPARE(plot.objectName(), QStringLiteral("CustomPlotQss"));
        QCOMPARE(plot.gradientColor0(), QColor(209, 221, 233, 255));
        QCOMPARE(plot.scatterHoverBorderColor(), QColor(255, 255, 255, 180));
        QCOMPARE(plot.scatterTextFont().family(), QStringLiteral("Consolas"));
        QCOMPARE(plot.scatterTextFont().pointSize(), 10);
        QVERIFY(plot.scatterTextFont().bold());
        QCOMPARE(plot.scatterBorderWidth(), 1.6f);

        plot.setSourceCurveColor(QColor(10, 20, 30, 40));
        QCOMPARE(GLOB_PlotSourceCurveColor, QColor(10, 20, 30, 40));
        // The setter also writes the global, which outlives this plot, so the test's own colour is
        // not left behind.
        plot.setSourceCurveColor(QColor(0, 0, 0, 63));
    }

    // Differences are judged relative to the value. Adding 1e-15 to 0.1 is a relative change of
    // 1e-14 and counts as equal; adding 1e-9 is 1e-8 and notifies.
    void alphaIsComparedFuzzily_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("notifications");
        QTest::newRow("alpha 0.1 + 1e-15") << QByteArray("alpha") << 0.1 + 1e-15 << 0;
        QTest::newRow("alpha 0.1 + 1e-9") << QByteArray("alpha") << 0.1 + 1e-9 << 1;
        QTest::newRow("scatterAlpha nearly equal") << QByteArray("scatterAlpha") << 0.6 + 1e-15 << 0;
        QTest::newRow("scatterTextAlpha nearly equal") << QByteArray("scatterTextAlpha") << 1.0 - 1e-15 << 0;
    }

    void alphaIsComparedFuzzily()
    {
        QFETCH(QByteArray, name);
        QFETCH(double, value);
        QFETCH(int, notifications);
        CustomPlot plot;
        const QMetaProperty property = plot.metaObject()->property(plot.metaObject()->indexOfProperty(name));
        QSignalSpy spy(&plot, QByteArray("2") + property.notifySignal().methodSignature());
        plot.setProperty(name, value);
        QCOMPARE(spy.count(), notifications);
    }

    void styleSheetSetsPropertiesOnce_data()
    {
        QTest::addColumn<int>("diameter");
        QTest::addColumn<int>("notifications");
        QTest::newRow("24 applied twice") << 24 << 1;
        QTest::newRow("the default") << 20 << 0;
    }

    void styleSheetSetsPropertiesOnce()
    {
        QFETCH(int, diameter);
        QFETCH(int, notifications);
        PlotFixture f;
        QSignalSpy spy(&f.plot, &CustomPlot::scatterDiameterChanged);
        f.plot.setStyleSheet(QStringLiteral("#CustomPlotQss { qproperty-scatterDiameter: %1; }").arg(diameter));
        // Style sheet properties are applied when a widget is polished. This plot is never shown,
        // so polishing has to be requested.
        f.plot.ensurePolished();
        // Applies the sheet a second time; writing 24 over 24 must not notify again.
        f.plot.style()->unpolish(&f.plot);
        f.plot.style()->polish(&f.plot);
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(f.plot.scatterDiameter(), diameter);
        // This also covers the default of 20, where nothing is notified but graph 1 must still
        // have the size.
        QCOMPARE(f.plot.graph(1)->scatterStyle().size(), double(diameter));
    }

    void curvePensFollowTheirColours()
    {
        PlotFixture f(5);
        f.plot.setSourceCurveColor(QColor(1, 2, 3, 200));
        f.plot.setDescCurveColor(QColor(4, 5, 6, 200));
        const QPen source = f.plot.graph(2)->pen();
        QCOMPARE(source.color(), QColor(1, 2, 3, 200));
        QCOMPARE(source.dashPattern(), (QVector<qreal> { 4, 3 }));
        QCOMPARE(f.plot.graph(3)->pen().color(), QColor(4, 5, 6, 200));
        QCOMPARE(f.plot.graph(3)->pen().style(), Qt::SolidLine);

        // The response runs from gradientColor1 at the plot area's left edge to gradientColor0 at its right.
        f.plot.updateResponseGradient();
        // The pointer leads into brush data shared with the graph's pen, so the pen must not
        // change while it is in use. It is null if the brush holds no gradient.
        const auto *gradient = static_cast<const QLinearGradient *>(f.plot.graph(0)->pen().brush().gradient());
        QVERIFY(gradient);
        // The gradient is defined from right to left, so its first stop, gradientColor0, belongs
        // to the right edge.
        QCOMPARE(gradient->start().x(), double(f.plot.axisRect()->right()));
        QCOMPARE(gradient->finalStop().x(), double(f.plot.axisRect()->left()));
        QCOMPARE(gradient->stops().first().second, f.plot.gradientColor0());
        QCOMPARE(gradient->stops().last().second, f.plot.gradientColor1());
    }

    // The response's gradient spans the plot area, which a resize changes: the resize's own replot draws the new one.
    void resizeDrawsTheResponseGradientOfTheNewSize()
    {
        PlotFixture f(1);
        f.plot.setGradientColor0(Qt::red);
        f.plot.setGradientColor1(Qt::blue);
        f.plot.graph(0)->setData({ 0, 500, 1000 }, { -8, 8, -8 });
        f.plot.updateResponseGradient();
        f.plot.show();
        // The plot has to be on screen so that the resize below reaches it as a real event with
        // its own replot.
        QVERIFY(TestHelpers::waitExposed(&f.plot));

        f.plot.resize(700, 300);
        QCoreApplication::processEvents();
        // Taken before the explicit replot. A gradient still spanning the 400 px layout would
        // colour the curve differently from the second picture, and the images would not match.
        const QImage drawn = TestHelpers::render(&f.plot);
        f.plot.replot();
        QCOMPARE(drawn, TestHelpers::render(&f.plot));
    }

    void look()
    {
        PlotFixture f(5);
        f.plot.applyScatterStyle();
        QVector<double> x, y;
        for (int i = 0; i <= 100; ++i) {
            x << i * 10.0;
            y << 6 * std::sin(i / 12.0);
        }
        f.plot.graph(0)->setData(x, y);
        // The graph draws the markers, while setScatterPoints supplies the positions for hit
        // tests. Both get the same three points, so the hover ring surrounds a drawn marker.
        f.plot.graph(1)->setData({ 200, 500, 800 }, { -5, 2, 4 });
        f.plot.setScatterPoints({ { 200, -5 }, { 500, 2 }, { 800, 4 } });
        f.plot.updateResponseGradient();
        f.plot.show();
        QVERIFY(TestHelpers::waitExposed(&f.plot));
        f.send(QEvent::MouseMove, f.pixelOf({ 500, 2 }));
        // QCustomPlot paints from a buffer that replot fills, so changed colours reach the picture
        // only after another replot.
        const auto replot = [&f](int) { f.plot.replot(); };
        QVERIFY(ThemeSheets::saveInBothThemes(&f.plot, QStringLiteral("customplot"), replot));
    }
};

HALVORIS_TEST_CLASS(TestCustomPlot)
#include "tst_customplot.moc"
