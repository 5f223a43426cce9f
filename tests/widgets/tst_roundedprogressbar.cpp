/*
 * Renders a RoundedProgressBar into an image and judges it by the pixels read back: one pixel for
 * colour precedence and border width, a run of red pixels for the length of the chunk, alpha for
 * the rounded corners. Qt Test runs a slot once per row of the matching _data function. Most tests
 * build a fresh bar, give its layers distinct colours with paintLayersApart, add sheet keys
 * through keysOnly and then render. Expected positions follow from a bar rectangle that lies 2
 * pixels inside the widget. The remaining tests check size hints, change signals and values set
 * through qproperty rules.
 */
#include "RoundedProgressBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using Bar = RoundedProgressBar;

namespace {

// A bar with a solid blue groove, red chunk and green border and no text, so pixels tell the layers apart.
void paintLayersApart(Bar &bar, int width, int height)
{
    // Blue, red and green each fill a different colour channel, so a single pixel is enough for
    // near to tell which layer was drawn there.
    bar.resize(width, height);
    bar.setTextVisible(false);
    bar.setGrooveColor(Qt::blue);
    bar.setChunkColor(Qt::red);
    bar.setBorderColor(Qt::green);
}

// Compares channel by channel, alpha included, because blending and rounding shift values by a few
// steps. With the default tolerance a blue of 128 matches 122 to 134. One channel outside the
// range is enough to fail.
bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The keys sit in a comment: the bar finds them anyway, and Qt's own style-sheet painting stays out of the pixels.
QString keysOnly(const QString &keys)
{
    // An empty string stays empty, so rows without a sheet really test the bar with no style sheet
    // instead of one holding an empty comment.
    return keys.isEmpty() ? keys : QStringLiteral("/* %1 */").arg(keys);
}

// Walks the middle row, or the middle column when vertical, and counts the red pixels. first
// receives the index of the first red pixel, or -1 if there is none. The count does not check for
// gaps, so first + count is the end of the chunk only while the red pixels are contiguous.
int redRun(const QImage &image, bool vertical, int *first)
{
    const int length = vertical ? image.height() : image.width();
    int count = 0;
    *first = -1;
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = vertical ? image.pixel(image.width() / 2, i) : image.pixel(i, image.height() / 2);
        // The wider tolerance of 40 still counts slightly blended pixels but leaves out those
        // mixed half with the border or groove.
        if (near(pixel, qRgb(255, 0, 0), 40)) {
            if (*first < 0)
                *first = i;
            ++count;
        }
    }
    return count;
}

} // namespace

// Because this Q_OBJECT class is defined in a .cpp file, the .moc include at the end is needed for
// its meta-object, through which Qt Test finds the private slots.
class TestRoundedProgressBar : public QObject
{
    Q_OBJECT

private slots:
    // Each row ends with the pixel expected in the middle of the groove. Blue is the solid
    // property colour from paintLayersApart, so a blue result means that neither the sheet nor a
    // gradient replaced it.
    void layerPrecedence_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("propertyGradient");
        QTest::addColumn<QColor>("propertyGradient0");
        QTest::addColumn<QRgb>("expected");
        // Both gradient colours are the same, which makes the gradient flat: the pixel shows which
        // layer won, whatever the direction of the gradient.
        const QString sheetGradient
            = QStringLiteral("groove-gradient: %1; groove-gradient-color0: #ff00ff; groove-gradient-color1: #ff00ff;");
        QTest::newRow("solid property") << QString() << false << QColor() << qRgb(0, 0, 255);
        QTest::newRow("property gradient over solid") << QString() << true << QColor(Qt::yellow) << qRgb(255, 255, 0);
        QTest::newRow("property gradient without colour uses the base")
            << QString() << true << QColor() << qRgb(0, 0, 255);
        QTest::newRow("sheet gradient over property gradient")
            << sheetGradient.arg(QLatin1String("true")) << true << QColor(Qt::yellow) << qRgb(255, 0, 255);
        QTest::newRow("sheet gradient switch in capitals")
            << sheetGradient.arg(QLatin1String("YES")) << false << QColor() << qRgb(255, 0, 255);
        QTest::newRow("sheet gradient switched off by false")
            << sheetGradient.arg(QLatin1String("false")) << true << QColor(Qt::yellow) << qRgb(255, 255, 0);
        // A sheet gradient needs colour 0 to count. With colour 1 alone the property gradient
        // stays in charge, hence yellow and not magenta.
        QTest::newRow("sheet gradient without colour 0 is ignored")
            << QStringLiteral("groove-gradient: on; groove-gradient-color1: #ff00ff;") << true << QColor(Qt::yellow)
            << qRgb(255, 255, 0);
        QTest::newRow("sheet colour over property colour")
            << QStringLiteral("background-color: rgb(0, 128, 0);") << false << QColor() << qRgb(0, 128, 0);
        // The key is found even inside a longer one: selection-background-color comes first in the
        // text, so its cyan wins over the later red.
        QTest::newRow("first match anywhere")
            << QStringLiteral("selection-background-color: #00ffff; background-color: #ff0000;") << false << QColor()
            << qRgb(0, 255, 255);
        // The expected blue is already multiplied by alpha: 0.5 gives an alpha of about 128, and
        // 255 * 128 / 255 leaves 128 in the blue channel.
        QTest::newRow("rgba fraction is half transparent")
            << QStringLiteral("background-color: rgba(0, 0, 255, 0.5);") << false << QColor() << qRgba(0, 0, 128, 128);
        QTest::newRow("rgba above one is opaque")
            << QStringLiteral("background-color: rgba(0, 0, 255, 128);") << false << QColor() << qRgb(0, 0, 255);
        QTest::newRow("unknown colour name falls back")
            << QStringLiteral("background-color: nocolour;") << false << QColor() << qRgb(0, 0, 255);
    }

    void layerPrecedence()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, propertyGradient);
        QFETCH(QColor, propertyGradient0);
        QFETCH(QRgb, expected);
        Bar bar;
        paintLayersApart(bar, 200, 40);
        bar.setGrooveGradientColor0(propertyGradient0);
        bar.setGrooveGradientColor1(propertyGradient0);
        // Keep this after paintLayersApart, which sets a solid groove colour. For the chunk,
        // solidColourSwitchesThePropertyGradientOff shows that such a call turns the gradient off.
        bar.setGrooveGradientEnabled(propertyGradient);
        bar.setStyleSheet(keysOnly(sheet));
        // At the minimum there is no chunk, so the centre pixel (100, 20) shows the bare groove.
        bar.setValue(bar.minimum());
        const QRgb pixel = TestHelpers::render(&bar).pixel(100, 20);
        QVERIFY2(near(pixel, expected), qPrintable(QColor::fromRgba(pixel).name(QColor::HexArgb)));
    }

    // Each row names two points inside the chunk. The gradient runs from red to blue, so the point
    // nearer its start must be redder and the other one bluer.
    void gradientDirectionFromSheet_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QPoint>("redder");
        QTest::addColumn<QPoint>("bluer");
        QTest::newRow("lower case left to right") << "lefttoright" << QPoint(10, 20) << QPoint(190, 20);
        QTest::newRow("top to bottom") << "TopToBottom" << QPoint(100, 8) << QPoint(100, 32);
        QTest::newRow("left top to right bottom") << "LeftTopToRightBottom" << QPoint(10, 20) << QPoint(190, 20);
        // An unrecognised word is not an error: the line then starts at the right top, so the
        // right end of the middle row is the redder one.
        QTest::newRow("unknown word runs from the right top") << "Sideways" << QPoint(190, 20) << QPoint(10, 20);
    }

    void gradientDirectionFromSheet()
    {
        QFETCH(QString, direction);
        QFETCH(QPoint, redder);
        QFETCH(QPoint, bluer);
        Bar bar;
        paintLayersApart(bar, 200, 40);
        // A full chunk covers the whole bar, so both sample points fall on the gradient and not on
        // the groove.
        bar.setValue(bar.maximum());
        bar.setStyleSheet(keysOnly(QStringLiteral("chunk-gradient: 1; chunk-gradient-color0: #ff0000; "
                                                  "chunk-gradient-color1: #0000ff; chunk-gradient-direction: %1;")
                                       .arg(direction)));
        const QImage image = TestHelpers::render(&bar);
        QVERIFY(qRed(image.pixel(redder)) > qRed(image.pixel(bluer)));
        QVERIFY(qBlue(image.pixel(redder)) < qBlue(image.pixel(bluer)));
    }

    // The percentage is the part of the 200-pixel bar that should be red, so one percent stands
    // for 2 pixels.
    void chunkGeometry_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("expectedPercent");
        QTest::newRow("fresh bar") << 0 << 100 << -1 << false << false << 0;
        QTest::newRow("minimum equals maximum") << 5 << 5 << 5 << false << false << 0;
        QTest::newRow("busy range") << 0 << 0 << 0 << false << false << 0;
        QTest::newRow("half") << 0 << 100 << 50 << false << false << 50;
        QTest::newRow("full") << 0 << 100 << 100 << false << false << 100;
        // Inversion turns the value round: 25 of 100 is drawn as the remaining 75 percent, about
        // 150 pixels, still from the left.
        QTest::newRow("inverted grows from the left") << 0 << 100 << 25 << true << false << 75;
        QTest::newRow("vertical grows from the bottom") << 0 << 100 << 30 << false << true << 30;
        // The share is measured from the minimum: (150 - 100) / (300 - 100) is 25 percent, about
        // 50 pixels.
        QTest::newRow("offset range") << 100 << 300 << 150 << false << false << 25;
        // The span from minimum to maximum does not fit in an int, so the share has to be computed
        // in a wider type. Zero lies practically in the middle, hence 50.
        QTest::newRow("whole int range") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 0
                                         << false << false << 50;
    }

    void chunkGeometry()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(bool, inverted);
        QFETCH(bool, vertical);
        QFETCH(int, expectedPercent);
        Bar bar;
        // The bar rectangle is 200 pixels long and 16 thick: 2 pixels off every side.
        if (vertical) {
            bar.setOrientation(Qt::Vertical);
            paintLayersApart(bar, 20, 204);
        } else {
            paintLayersApart(bar, 204, 20);
        }
        bar.setRange(minimum, maximum);
        // The "fresh bar" row has -1 below its minimum of 0 and skips the call, so it renders a
        // bar whose value was not set.
        if (value >= minimum)
            bar.setValue(value);
        bar.setInvertedAppearance(inverted);
        int first = -1;
        const int run = redRun(TestHelpers::render(&bar), vertical, &first);
        // The rounded ends and the border stroke eat a few pixels of the chunk.
        QVERIFY2(qAbs(run - expectedPercent * 2) <= 10, qPrintable(QString::number(run)));
        // With nothing to draw, first may be -1 and says nothing about where the chunk starts.
        if (expectedPercent > 0) {
            // The bar ends at pixel 202 when vertical and starts at pixel 2 when horizontal. The
            // limits 195 and 8 leave room for the rounded end and the border. At 30 percent the
            // vertical chunk covers roughly rows 142 to 202.
            if (vertical)
                QVERIFY(first + run >= 195); // reaches the bottom
            else
                QVERIFY(first <= 8); // starts at the left
        }
    }

    void borderWidth_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("wide");
        QTest::newRow("no sheet draws two pixels") << QString() << false;
        QTest::newRow("zero width still draws two pixels") << "border-width: 0px;" << false;
        QTest::newRow("width key") << "border-width: 8px;" << true;
        QTest::newRow("shorthand") << "border: solid 8px green;" << true;
        // The order in the text does not matter here: border-width is preferred even though the
        // shorthand with 1px stands before it.
        QTest::newRow("width key before the shorthand") << "border: 1px solid; border-width: 8px;" << true;
    }

    void borderWidth()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, wide);
        Bar bar;
        paintLayersApart(bar, 200, 60);
        bar.setBorderRadius(1);
        bar.setStyleSheet(keysOnly(sheet));
        // The path runs along y = 2; a 2-pixel pen ends at y = 3, an 8-pixel one at y = 6.
        const QRgb pixel = TestHelpers::render(&bar).pixel(100, 5);
        // The pixel must be the green border or the blue groove, and the two checks together rule
        // out a blend of both.
        QCOMPARE(near(pixel, qRgb(0, 255, 0)), wide);
        QCOMPARE(near(pixel, qRgb(0, 0, 255)), !wide);
    }

    // The bar is 36 pixels thick, so half is 18. A radius of 0 counts as not set: the property
    // gives way to the sheet, and a sheet radius of 0 gives way to the half.
    void roundedEnds_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("cornerCut");
        QTest::newRow("default is half the thickness") << 0 << QString() << true;
        QTest::newRow("too large is limited to half") << 500 << QString() << true;
        QTest::newRow("sheet radius 0 falls back to half") << 0 << "border-radius: 0px;" << true;
        QTest::newRow("small property radius") << 2 << QString() << false;
        QTest::newRow("small sheet radius") << 0 << "border-radius: 2px;" << false;
        QTest::newRow("property over sheet") << 2 << "border-radius: 18px;" << false;
    }

    void roundedEnds()
    {
        QFETCH(int, radius);
        QFETCH(QString, sheet);
        QFETCH(bool, cornerCut);
        Bar bar;
        paintLayersApart(bar, 200, 40);
        bar.setBorderRadius(radius);
        bar.setStyleSheet(keysOnly(sheet));
        const QImage image = TestHelpers::render(&bar);
        // Bar rectangle (2, 2, 196, 36): a radius of 18 leaves its corner area empty.
        QCOMPARE(qAlpha(image.pixel(5, 5)) == 0, cornerCut);
        QCOMPARE(qAlpha(image.pixel(194, 34)) == 0, cornerCut);
        // The middle of the left end must be painted for every radius, so an empty picture cannot
        // pass as cut corners.
        QVERIFY(qAlpha(image.pixel(5, 20)) > 0);
    }

    void applicationSheetReachesOnlyThroughProperties()
    {
        qApp->setStyleSheet(QStringLiteral("RoundedProgressBar { qproperty-grooveColor: #ff00ff; } "
                                           "/* background-color: #00ff00; */"));
        Bar bar;
        bar.resize(200, 40);
        bar.setTextVisible(false);
        // Qt applies qproperty values when it polishes a widget, and this does so without showing
        // the bar.
        bar.ensurePolished();
        const QRgb pixel = TestHelpers::render(&bar).pixel(100, 20);
        // Cleared before the check, because a failing QVERIFY2 returns at once and would leave the
        // sheet active for later tests.
        qApp->setStyleSheet(QString());
        QVERIFY2(near(pixel, qRgb(255, 0, 255)), qPrintable(QColor::fromRgba(pixel).name(QColor::HexArgb)));
    }

    void tinyBarDrawsOnlyTheBackground()
    {
        Bar bar;
        paintLayersApart(bar, 5, 5); // a 1 x 1 bar rectangle
        // Even a full value must leave every pixel transparent at this size, border and groove
        // included.
        bar.setValue(bar.maximum());
        const QImage image = TestHelpers::render(&bar);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }

    // The least height is twice the radius plus the 2-pixel margin on both sides: 2 * 20 + 4 = 44
    // and 2 * 15 + 4 = 34.
    void sizeHintMakesRoomForTheRadius_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("leastHeight");
        QTest::newRow("property") << 20 << QString() << 44;
        QTest::newRow("sheet") << 0 << "border-radius: 15px" << 34;
    }

    void sizeHintMakesRoomForTheRadius()
    {
        QFETCH(int, radius);
        QFETCH(QString, sheet);
        QFETCH(int, leastHeight);
        Bar bar;
        bar.setBorderRadius(radius);
        bar.setStyleSheet(keysOnly(sheet));
        QVERIFY(bar.sizeHint().height() >= leastHeight);
        QVERIFY(bar.minimumSizeHint().height() >= leastHeight);
        // A vertical bar has its thickness across, so the room for the radius moves to the width.
        bar.setOrientation(Qt::Vertical);
        QVERIFY(bar.sizeHint().width() >= leastHeight);
    }

    void solidColourSwitchesThePropertyGradientOff()
    {
        Bar bar;
        bar.setChunkGradientEnabled(true);
        QSignalSpy enabled(&bar, &Bar::chunkGradientEnabledChanged);
        QSignalSpy color(&bar, &Bar::chunkColorChanged);
        // Setting the colour the bar already has still turns the gradient off, but reports no
        // colour change.
        bar.setChunkColor(bar.chunkColor());
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(enabled.first().first().toBool(), false);
        QCOMPARE(color.count(), 0);
        bar.setChunkColor(Qt::red);
        // The count stays at 1, because the gradient was already off when the new colour arrived.
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(color.count(), 1);
    }

    // Negative values are stored as 0. Going from 5 to -3 is a change and signals once; -1 then
    // gives 0 again and stays silent.
    void negativeRadiusIsZero()
    {
        Bar bar;
        bar.setBorderRadius(5);
        QSignalSpy spy(&bar, &Bar::borderRadiusChanged);
        bar.setBorderRadius(-3);
        QCOMPARE(bar.borderRadius(), 0);
        QCOMPARE(spy.count(), 1);
        bar.setBorderRadius(-1);
        QCOMPARE(spy.count(), 1);
    }

    void styleSheetsNameDirections()
    {
        Bar bar;
        bar.setStyleSheet(QStringLiteral("RoundedProgressBar { qproperty-chunkDrawDirection: TopToBottom; }"));
        bar.ensurePolished();
        QCOMPARE(bar.chunkDrawDirection(), Bar::TopToBottom);
        // The rule names the chunk direction alone, so the groove and border must keep their own
        // defaults.
        QCOMPARE(bar.grooveDrawDirection(), Bar::RightTopToLeftBottom);
        QCOMPARE(bar.borderDrawDirection(), Bar::TopToBottom);
    }

    void looks()
    {
        // As on the firmware pages, the bar that shows its percentage.
        Bar bar;
        bar.setObjectName(QStringLiteral("progressbar_upgrade_progress"));
        bar.resize(260, 24);
        bar.setValue(42);
        // A failing QVERIFY in here records the failure but returns from the lambda alone, so it
        // does not by itself end looks().
        const auto gradient = [&bar](int) { QVERIFY(bar.chunkGradientEnabled()); };
        QVERIFY(ThemeSheets::saveInBothThemes(&bar, QStringLiteral("RoundedProgressBar"), gradient));
    }
};

HALVORIS_TEST_CLASS(TestRoundedProgressBar)
#include "tst_roundedprogressbar.moc"
