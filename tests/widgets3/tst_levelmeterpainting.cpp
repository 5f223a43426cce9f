/*
 * Paints LevelMeter widgets into images or on the screen and compares chosen pixels with positions
 * worked out from the level. Most bar tests go through makeBare(), which fixes a geometry of 196
 * pixels between 2-pixel margins, and the pixel helpers rely on exactly that size. On the default
 * -60 to 0 range a level maps to ((level + 60) / 60) squared, so the expected spans are that
 * fraction of 196. Other tests cover style-sheet keys, scale ticks, size hints and how often the
 * widget repaints. Tests about falling values drive a LevelMeterTicker by hand, so time moves only
 * when they call tick().
 */
#include "LevelMeter.h"
#include "LevelMeterStyle.h"
#include "LevelMeterTicker.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScreen>

#include <QTest>
#include <cmath>

namespace {

// 196 pixels of bar along the meter and 26 across: a bare bar (no scale, no clip, black border).
void makeBare(LevelMeter &meter, int barStyle)
{
    // The size depends on the orientation already set on the meter. litSpan() and dimPixels() read
    // fixed coordinates, so changing 30 or 200 here means changing them and the pixel positions in
    // the tests too.
    const bool vertical = meter.orientation() == Qt::Vertical;
    meter.resize(vertical ? QSize(30, 200) : QSize(200, 30));
    meter.setScaleVisible(false);
    meter.setClipIndicatorEnabled(false);
    meter.setBorderColor(Qt::black);
    meter.setLevelSmoothEnabled(false);
    meter.setPeakHoldEnabled(false);
    meter.setBarStyle(LevelMeter::BarStyle(barStyle));
}

// The channel sum ignores alpha, so a fully transparent black pixel counts as dark. One saturated
// channel is enough: pure red gives 255 and passes, while a grey of 60, 60, 60 gives 180 and does
// not.
bool bright(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 200;
}

// Pixels from the bar's start to its farthest bright pixel along the centre line.
int litSpan(const QImage &image, bool vertical)
{
    // The loop does not stop at the first dark pixel, because a segmented bar has dark gaps
    // between lit segments. The last bright index wins, and a bar with no bright pixel gives 0. A
    // vertical bar is read upwards from y 197 to y 2, a horizontal one from x 2 to x 197.
    int span = 0;
    for (int i = 0; i < 196; ++i) {
        const QRgb pixel = vertical ? image.pixel(15, 197 - i) : image.pixel(2 + i, 15);
        if (bright(pixel))
            span = i + 1;
    }
    return span;
}

// Counts centre-line pixels whose channel sum lies from 61 to 200, the band between bare groove
// and lit bar. It walks the same 196 positions as litSpan(), but the result is a total, not a
// distance, so gaps do not matter.
int dimPixels(const QImage &image, bool vertical)
{
    int count = 0;
    for (int i = 0; i < 196; ++i) {
        const QRgb pixel = vertical ? image.pixel(15, 197 - i) : image.pixel(2 + i, 15);
        if (!bright(pixel) && qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60)
            ++count;
    }
    return count;
}

// Counts the paint events that reach one widget, which shows whether an update really led to a
// repaint. It has no parent, so it lives on the test's stack; Qt drops the event filter when the
// counter is destroyed.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for others. Returning false afterwards
        // lets the event go on to the widget; returning true would swallow it and the meter would
        // never paint.
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

QString keysOnly(const QString &keys)
{
    // In a comment the meter still finds the keys, and Qt's own style-sheet painting stays out.
    return QStringLiteral("/* %1 */").arg(keys);
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner with the suffix _data, that
// one runs first and the test is then called once for each row, with QFETCH reading the columns by
// name.
class TestLevelMeterPainting : public QObject
{
    Q_OBJECT

private slots:
    void barLength_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("barStyle");
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("tolerance");
        // The enums are stored as plain ints because the columns are declared as int. The values
        // streamed into a row must match the column types exactly, or the test stops with an
        // assertion.
        const int vertical = Qt::Vertical, horizontal = Qt::Horizontal;
        const int smooth = LevelMeter::SmoothBar, segmented = LevelMeter::SegmentedBar;
        // 196 x 0.81 = 158 pixels at -6 dB; a segmented bar ends within one segment step of it.
        QTest::newRow("vertical smooth -6") << vertical << smooth << -6.0 << 158 << 1;
        QTest::newRow("horizontal smooth -6") << horizontal << smooth << -6.0 << 158 << 1;
        QTest::newRow("vertical segmented -6") << vertical << segmented << -6.0 << 158 << 6;
        QTest::newRow("horizontal segmented -6") << horizontal << segmented << -6.0 << 158 << 6;
        // -0.65 is expected to fill the bar, though the curve alone gives (59.35 / 60) squared x
        // 196 = 191. The next two rows fence this in: -0.7 must stay at 191 and -0.59 at 192, so
        // only a narrow band around -0.65 is drawn as full scale.
        QTest::newRow("just below full scale") << vertical << smooth << -0.65 << 196 << 1;
        QTest::newRow("-0.7 stays") << vertical << smooth << -0.7 << int(196 * std::pow(59.3 / 60, 2)) << 1;
        QTest::newRow("-0.59 stays") << horizontal << smooth << -0.59 << int(196 * std::pow(59.41 / 60, 2)) << 1;
        // At the minimum the tolerance is 0, so not a single bright pixel may appear. NaN must
        // look the same as the minimum.
        QTest::newRow("smooth minimum") << vertical << smooth << -60.0 << 0 << 0;
        QTest::newRow("segmented minimum") << horizontal << segmented << -60.0 << 0 << 0;
        QTest::newRow("nan") << vertical << smooth << std::nan("") << 0 << 0;
    }

    void barLength()
    {
        QFETCH(int, orientation);
        QFETCH(int, barStyle);
        QFETCH(double, level);
        QFETCH(int, span);
        QFETCH(int, tolerance);
        LevelMeter meter { Qt::Orientation(orientation) };
        makeBare(meter, barStyle);
        meter.setLevel(level);
        const QImage image = TestHelpers::render(&meter);
        const bool vertical = orientation == Qt::Vertical;
        // The message prints the measured span, so a failing row shows how far off the bar ended.
        QVERIFY2(qAbs(litSpan(image, vertical) - span) <= tolerance,
                 qPrintable(QString::number(litSpan(image, vertical))));
        // Unlit segments are drawn dimmed; a smooth bar leaves the groove bare.
        if (barStyle == LevelMeter::SegmentedBar && span == 0)
            QVERIFY(dimPixels(image, vertical) > 100);
        // This holds for every smooth row, lit or empty: along the centre line the bar is either
        // bright or bare, with no half-lit pixel even at its end.
        if (barStyle == LevelMeter::SmoothBar)
            QCOMPARE(dimPixels(image, vertical), 0);
    }

    void sheetKeys_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("background");
        // A default QColor is invalid and stands for "the sheet gave no usable colour" in the rows
        // below.
        const QColor none;
        QTest::newRow("empty") << QString() << 0 << 0 << none << none;
        // An empty sheet gives border width 0, but a sheet with any other text falls back to 1,
        // even when none of its keys concern the border.
        QTest::newRow("no border keys") << "color: red;" << 0 << 1 << none << none;
        QTest::newRow("full") << "border-radius: 6px; border: 2px solid; border-color: red; "
                                 "background-color: rgba(10, 20, 30, 0.5);"
                              << 6 << 2 << QColor(Qt::red) << QColor::fromRgbF(10 / 255.0, 20 / 255.0, 30 / 255.0, 0.5);
        QTest::newRow("border-width") << "border-width: 3px; border-color: #abc" << 0 << 3 << QColor(0xaa, 0xbb, 0xcc)
                                      << none;
        QTest::newRow("first match wins") << "border-radius: 4px; border-radius: 9px" << 4 << 1 << none << none;
        QTest::newRow("case matters") << "Border-Radius: 5px" << 0 << 1 << none << none;
        QTest::newRow("gradient is no colour")
            << "background-color: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 red, stop:1 blue)" << 0 << 1 << none
            << none;
        // "transparent" is a valid colour with alpha 0, so it must not be confused with a missing
        // one.
        QTest::newRow("rgb and name") << "border-color: transparent; background-color: rgb(1, 2, 3)" << 0 << 1
                                      << QColor(Qt::transparent) << QColor(1, 2, 3);
        // 300 is above 255, and the whole colour is refused rather than clamped.
        QTest::newRow("component out of range") << "background-color: rgb(300, 2, 3)" << 0 << 1 << none << none;
    }

    void sheetKeys()
    {
        QFETCH(QString, sheet);
        QFETCH(int, radius);
        QFETCH(int, borderWidth);
        QFETCH(QColor, border);
        QFETCH(QColor, background);
        const LevelMeterStyle style = LevelMeterStyle::read(sheet);
        QCOMPARE(style.radius(), radius);
        QCOMPARE(style.borderWidth(), borderWidth);
        // Validity is compared before the value, since an invalid QColor also reports black from
        // rgba() and would pass for a real black.
        QCOMPARE(style.borderColor().isValid(), border.isValid());
        if (border.isValid())
            QCOMPARE(style.borderColor().rgba(), border.rgba());
        QCOMPARE(style.backgroundColor().isValid(), background.isValid());
        if (background.isValid())
            QCOMPARE(style.backgroundColor().rgba(), background.rgba());
    }

    void sheetDrivesTrack_data()
    {
        QTest::addColumn<QString>("radiusKey");
        QTest::addColumn<int>("borderRadius");
        QTest::addColumn<bool>("roundCorner");
        // A border radius property of 0 lets the sheet's 6 pixels through, while a property of 1
        // overrides them and leaves the corner nearly square.
        QTest::newRow("sheet radius") << "border-radius: 6px;" << 0 << true;
        QTest::newRow("property wins") << "border-radius: 6px;" << 1 << false;
        QTest::newRow("no radius") << QString() << 0 << false;
    }

    void sheetDrivesTrack()
    {
        QFETCH(QString, radiusKey);
        QFETCH(int, borderRadius);
        QFETCH(bool, roundCorner);
        LevelMeter meter;
        makeBare(meter, LevelMeter::SmoothBar);
        // At the minimum level no bar covers the centre, so the pixel read there shows the track
        // background alone.
        meter.setLevel(-60);
        meter.setBorderRadius(borderRadius);
        meter.setStyleSheet(
            keysOnly(radiusKey + " border: 2px solid; border-color: red; background-color: rgba(10, 20, 30, 0.5);"));
        // makeBare() set a black border, yet the left edge must come out red: for the border
        // colour the sheet beats the property, the reverse of the radius rule.
        const QImage image = TestHelpers::render(&meter);
        const QRgb edge = image.pixel(2, 100);
        QVERIFY(qRed(edge) > 200 && qGreen(edge) < 40);
        const QRgb inside = image.pixel(15, 100);
        // An alpha of 0.5 is 128 of 255, and the 3 steps of slack absorb rounding. This needs
        // render() to keep the transparency of the image.
        QVERIFY(qAbs(qAlpha(inside) - 128) <= 3);
        QVERIFY(qRed(inside) < 20);
        // The track is rounded only at the bottom.
        QCOMPARE(qAlpha(image.pixel(2, 197)) < 100, roundCorner);
        QVERIFY(qAlpha(image.pixel(2, 2)) > 200);
    }

    void sheetReadOncePerText()
    {
        LevelMeter meter;
        makeBare(meter, LevelMeter::SmoothBar);
        meter.setStyleSheet(keysOnly("border: 2px solid;"));
        // The counter is shared by all meters, so only differences from this point mean anything.
        // It is taken after setStyleSheet() and one more read is still expected, which means the
        // sheet is read later, when it is first needed.
        const int before = LevelMeterStyle::readCount();
        for (int i = 0; i < 3; ++i) {
            // A new level each time gives every render something different to paint, yet the
            // unchanged sheet text must not be read again.
            meter.setLevel(-10 - i);
            TestHelpers::render(&meter);
        }
        QCOMPARE(LevelMeterStyle::readCount() - before, 1);
        meter.setStyleSheet(keysOnly("border: 3px solid;"));
        TestHelpers::render(&meter);
        TestHelpers::render(&meter);
        QCOMPARE(LevelMeterStyle::readCount() - before, 2);
    }

    void clipIndicatorLightsAndGoesDark()
    {
        LevelMeterTicker ticker(15);
        // With automatic ticking off, the lamp cannot go dark between the two renders below.
        ticker.setAutoTick(false);
        LevelMeter meter;
        meter.setTicker(&ticker);
        makeBare(meter, LevelMeter::SmoothBar);
        // This must follow makeBare(), which switches the indicator off.
        meter.setClipIndicatorEnabled(true);
        // Track from y 57 down; the indicator, 52 long, sits 3 pixels above it.
        meter.setLevel(0);
        QRgb pixel = TestHelpers::render(&meter).pixel(15, 27);
        QVERIFY(qRed(pixel) > 200 && qGreen(pixel) < 120);
        QVERIFY(bright(TestHelpers::render(&meter).pixel(15, 60)));
        for (int i = 0; i < 100; ++i)
            ticker.tick();
        pixel = TestHelpers::render(&meter).pixel(15, 27);
        // The unlit lamp is still painted: dark but opaque, not left out.
        QVERIFY(qRed(pixel) < 40 && qAlpha(pixel) > 200);
    }

    void peakLine()
    {
        LevelMeter meter;
        makeBare(meter, LevelMeter::SmoothBar);
        meter.setPeakHoldEnabled(true);
        // The first level raises the peak to -10 and the second drops the bar to -40, about 21
        // pixels, so the peak line stands alone far above it.
        meter.setLevel(-10);
        meter.setLevel(-40);
        const QImage image = TestHelpers::render(&meter);
        // (50 / 60) squared x 196 is 136, so the line is looked for at y 61. Four pixels higher
        // must be dark again, which bounds its thickness.
        const int y = 197 - int(196 * std::pow(50.0 / 60.0, 2.0));
        const QRgb pixel = image.pixel(15, y);
        QVERIFY(qAbs(qRed(pixel) - 247) < 30 && qAbs(qGreen(pixel) - 117) < 30);
        QVERIFY(!bright(image.pixel(15, y - 4)));
    }

    // Major ticks at 0, -6 and -12 on a linear -12..0 meter, a minor tick at -3 only.
    void scaleTicks_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("away");
        // Base and away describe the axis across the bar: the probe at offset 5 is x 36 for a
        // right-hand scale and x 3 for a left-hand one.
        QTest::newRow("right") << int(Qt::Vertical) << int(LevelMeter::ScaleRight) << 31 << 1;
        QTest::newRow("left") << int(Qt::Vertical) << int(LevelMeter::ScaleLeft) << 8 << -1;
        QTest::newRow("bottom") << int(Qt::Horizontal) << int(LevelMeter::ScaleBottom) << 31 << 1;
        QTest::newRow("top") << int(Qt::Horizontal) << int(LevelMeter::ScaleTop) << 8 << -1;
    }

    void scaleTicks()
    {
        QFETCH(int, orientation);
        QFETCH(int, side);
        QFETCH(int, base);
        QFETCH(int, away);
        const bool vertical = orientation == Qt::Vertical;
        LevelMeter meter { Qt::Orientation(orientation) };
        meter.resize(vertical ? QSize(40, 200) : QSize(200, 40));
        meter.setClipIndicatorEnabled(false);
        meter.setTickLabelsVisible(false);
        meter.setLevelMarkerVisible(false);
        meter.setScalePosition(LevelMeter::ScalePosition(side));
        meter.setRange(-12, 0);
        // An exponent of 1 makes the scale linear, which the position formula in the lambda below
        // depends on.
        meter.setScaleExponent(1.0);
        meter.setTickValues({ 0, -6, -12 });
        const QImage image = TestHelpers::render(&meter);
        auto at = [&](double level, int offset) {
            // For example -6 lies 98 pixels along, at y 99 or x 100. Level 0 is not probed, since
            // the formula would put it one pixel past the end of the track.
            const int along = vertical ? 197 - int(196 * (level + 12) / 12) : 2 + int(196 * (level + 12) / 12);
            const int across = base + away * offset;
            return vertical ? image.pixel(across, along) : image.pixel(along, across);
        };
        for (double major : { -6.0, -12.0 }) {
            QVERIFY(bright(at(major, 1)));
            QVERIFY(bright(at(major, 5)));
        }
        // Tick length tells the kinds apart: a major tick reaches offset 5, a minor one shows at
        // offset 1 but not at 5, and -9 has no tick at all.
        QVERIFY(bright(at(-3, 1)));
        QVERIFY(!bright(at(-3, 5)));
        QVERIFY(!bright(at(-9, 1)));
    }

    // The top label of a vertical meter is moved down to stay inside the 2-pixel margin.
    void topLabelStaysInside()
    {
        LevelMeter meter;
        meter.resize(60, 200);
        meter.setClipIndicatorEnabled(false);
        meter.setLevelMarkerVisible(false);
        meter.setLabelColor(Qt::white);
        meter.setTickValues({ 0 });
        const QImage image = TestHelpers::render(&meter);
        // The label is right-aligned against the 2-pixel margin, so its left edge follows from the
        // font's own width for "0". Only these columns are searched, which keeps bar and ticks out
        // of the result.
        const int labelLeft = 60 - 2 - int(std::ceil(QFontMetricsF(meter.font()).horizontalAdvance("0")));
        auto inkInRows = [&](int from, int to) {
            for (int y = from; y <= to; ++y)
                for (int x = labelLeft; x < 58; ++x)
                    if (qAlpha(image.pixel(x, y)) > 60)
                        return true;
            return false;
        };
        QVERIFY(!inkInRows(0, 1));
        QVERIFY(inkInRows(2, 2 + int(QFontMetricsF(meter.font()).height())));
    }

    void sizeHints_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("minimum");
        // With the scale hidden these sizes do not depend on the font. The horizontal row is the
        // vertical one with width and height swapped, and fixing both bar sizes makes the hint and
        // the minimum equal.
        QTest::newRow("vertical") << int(Qt::Vertical) << 0 << 0 << true << QSize(28, 175) << QSize(24, 107);
        QTest::newRow("horizontal") << int(Qt::Horizontal) << 0 << 0 << true << QSize(175, 28) << QSize(107, 24);
        QTest::newRow("fixed bar") << int(Qt::Vertical) << 10 << 100 << true << QSize(14, 127) << QSize(14, 127);
        QTest::newRow("no clip") << int(Qt::Vertical) << 0 << 0 << false << QSize(28, 124) << QSize(24, 64);
    }

    void sizeHints()
    {
        QFETCH(int, orientation);
        QFETCH(int, barWidth);
        QFETCH(int, barHeight);
        QFETCH(bool, clip);
        QFETCH(QSize, hint);
        QFETCH(QSize, minimum);
        LevelMeter meter { Qt::Orientation(orientation) };
        meter.setScaleVisible(false);
        meter.setBarWidth(barWidth);
        meter.setBarHeight(barHeight);
        meter.setClipIndicatorEnabled(clip);
        QCOMPARE(meter.sizeHint(), hint);
        QCOMPARE(meter.minimumSizeHint(), minimum);
    }

    void sizeHintMakesRoomForScale()
    {
        LevelMeter meter;
        const QFontMetricsF metrics(meter.font());
        // The label width varies with the platform's font, so the expected width is built from the
        // widest tick label instead of a constant.
        qreal widest = 0;
        for (double v : meter.tickValues())
            widest = qMax(widest, metrics.horizontalAdvance(LevelMeter::tickLabelText(v)));
        QCOMPARE(meter.sizeHint(), QSize(24 + 4 + int(std::ceil(widest)) + 4 + 6 + 4, 175));
        // Without labels their width and one 4-pixel gap drop out, leaving 38. The minimum stays
        // at 24, so it reserves no room for the scale.
        meter.setTickLabelsVisible(false);
        QCOMPARE(meter.sizeHint(), QSize(24 + 4 + 6 + 4, 175));
        QCOMPARE(meter.minimumSizeHint(), QSize(24, 107));
    }

    // Falling values repaint only when a pixel moves, and every visible move repaints.
    void repaintsOnlyWhenPixelsMove()
    {
        LevelMeterTicker ticker(15);
        ticker.setAutoTick(false);
        LevelMeter meter;
        meter.setTicker(&ticker);
        makeBare(meter, LevelMeter::SmoothBar);
        meter.setPeakHoldEnabled(true);
        PaintCounter counter(&meter);
        meter.show();
        // A widget gets paint events only once it is on the screen, so the count means nothing
        // before this.
        QVERIFY(TestHelpers::waitExposed(&meter));
        QVERIFY(TestHelpers::waitUntil([&] { return counter.paints > 0; }));

        const int before = counter.paints;
        meter.setLevel(-31);
        QVERIFY(TestHelpers::waitUntil([&] { return counter.paints > before; }));
        // Updates are posted, not painted at once. Pending ones are flushed here so that they are
        // not counted against the next step.
        QCoreApplication::processEvents();
        const int settled = counter.paints;
        // -31 and -31.001 both end at pixel 45 of 196, so neither call may cause a paint.
        meter.setLevel(-31.001);
        meter.setLevel(-31);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, settled);

        // The peak at -31 falls below a pixel per tick at first, then moves visibly.
        meter.setLevelSmoothEnabled(false);
        // With no hold time the peak may start to fall on the next tick. The bar itself drops from
        // 45 pixels to 1, which accounts for the paint awaited below.
        meter.setPeakHoldTime(0);
        meter.setLevel(-55);
        QVERIFY(TestHelpers::waitUntil([&] { return counter.paints > settled; }));
        const int dropped = counter.paints;
        const double peakBefore = meter.peakLevel();
        int ticks = 0;
        const int pixelBefore = int(196 * meter.fraction(peakBefore));
        // From -31 the peak must fall about 0.25 dB before its pixel changes. The limit of 100
        // keeps a peak that never moves from hanging the test.
        while (int(196 * meter.fraction(meter.peakLevel())) == pixelBefore && ticks < 100) {
            ticker.tick();
            ++ticks;
        }
        // More than one tick shows that at least one fall stayed within the same pixel.
        QVERIFY(ticks > 1);
        QVERIFY(TestHelpers::waitUntil([&] { return counter.paints > dropped; }));
    }

    // After strip repaints the screen shows what a full paint shows: no trace of an old bar end, marker or
    // peak is left outside the strips.
    void stripRepaintsLeaveNoTrace_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("barStyle");
        QTest::newRow("vertical smooth") << int(Qt::Vertical) << int(LevelMeter::SmoothBar);
        QTest::newRow("vertical segmented") << int(Qt::Vertical) << int(LevelMeter::SegmentedBar);
        QTest::newRow("horizontal smooth") << int(Qt::Horizontal) << int(LevelMeter::SmoothBar);
    }

    void stripRepaintsLeaveNoTrace()
    {
        QFETCH(int, orientation);
        QFETCH(int, barStyle);
        // Declared before the panel, so it outlives the meter, which the panel owns and deletes.
        LevelMeterTicker ticker(15);
        ticker.setAutoTick(false);
        QWidget panel;
        panel.setObjectName(QStringLiteral("panel"));
        panel.setAttribute(Qt::WA_StyledBackground);
        // The #panel selector keeps this rule off the child meter, and the opaque background gives
        // both pictures the same backdrop.
        panel.setStyleSheet(QStringLiteral("#panel { background: #1b1c1f; }"));
        auto *meter = new LevelMeter(Qt::Orientation(orientation), &panel);
        meter->setTicker(&ticker);
        meter->setBarStyle(LevelMeter::BarStyle(barStyle));
        meter->setLevelSmoothEnabled(false);
        meter->setGeometry(10, 10, orientation == Qt::Vertical ? 60 : 220, orientation == Qt::Vertical ? 220 : 60);
        panel.resize(240, 240);
        PaintCounter counter(meter);
        panel.show();
        QVERIFY(TestHelpers::waitExposed(&panel));
        for (double level : { -3.0, -40.0, -12.0, 0.0, -0.65, -58.0, -20.0 }) {
            const int paints = counter.paints;
            meter->setLevel(level);
            // Waiting for a paint after each level keeps the updates from merging into one large
            // repaint that would hide a trace.
            QVERIFY(TestHelpers::waitUntil([&] { return counter.paints > paints; }));
            // Falls of the peak and the clip lamp, one tick each.
            for (int i = 0; i < 3; ++i)
                ticker.tick();
        }
        QCoreApplication::processEvents();
        // grabWindow() takes what the strip repaints left on the screen, while grab() paints the
        // whole panel afresh. A difference above 2 in some channel means a strip missed something.
        const QImage onScreen = panel.screen()->grabWindow(panel.winId()).toImage();
        const QImage painted = panel.grab().toImage();
        QVERIFY(TestHelpers::largestChannelDifference(onScreen, painted) <= 2);
    }

    void tinyTrackPaintsNothing()
    {
        LevelMeter meter;
        // With the margins taken off, 7 pixels leave too little room for a track, so even a
        // full-scale level must leave the image fully transparent.
        meter.resize(7, 7);
        meter.setLevel(0);
        const QImage image = TestHelpers::render(&meter);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }

    void looks()
    {
        QWidget panel;
        auto *row = new QHBoxLayout(&panel);
        const double levels[] = { -3.0, -20.0, -0.65, -45.0 };
        for (int i = 0; i < 4; ++i) {
            auto *meter = new LevelMeter(Qt::Vertical);
            meter->setObjectName(QStringLiteral("levelmeter_looks_value%1").arg(i));
            meter->setBarStyle(i % 2 ? LevelMeter::SegmentedBar : LevelMeter::SmoothBar);
            meter->setScaleVisible(i < 2);
            meter->setScalePosition(i == 1 ? LevelMeter::ScaleLeft : LevelMeter::ScaleRight);
            meter->setBorderRadius(3);
            // Shown without the fall-back so the picture holds each level at once.
            meter->setLevelSmoothEnabled(false);
            // A higher level comes first so that a held peak can stand above the bar. The first
            // meter goes to 3.0, past full scale, and the third to 1.35.
            meter->setLevel(i == 0 ? 3.0 : levels[i] + 2.0);
            meter->setLevel(levels[i]);
            // The layout makes the panel the meter's parent, so the panel deletes it.
            row->addWidget(meter);
        }
        auto *horizontal = new LevelMeter(Qt::Horizontal);
        horizontal->setLevel(-8);
        row->addWidget(horizontal);
        panel.resize(520, 240);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("widgets3_levelmeter")));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after its
// definition.
HALVORIS_TEST_CLASS(TestLevelMeterPainting)
#include "tst_levelmeterpainting.moc"
