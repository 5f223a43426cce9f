/*
 * Checks where CustomScale puts its ticks and labels, which values its setters accept, what size
 * it asks for and how it copes with ranges that cannot be drawn. The tick tests give major and
 * minor ticks separate colours and lengths, render the scale, and compare the coloured pixels
 * along one line with positions computed here from the same mapping. Table-driven tests come in
 * pairs: the slot ending in _data fills the rows and Qt Test runs its partner once per row. A
 * fresh scale is made for each row, so defaults count unless a test sets them.
 */
#include "CustomScale.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

using Values = QVector<float>;

} // namespace

// Qt needs this to carry QMargins in a test table column. It specialises a global template, so it
// has to stand outside the unnamed namespace, which is why that is closed and opened again.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Positions (x on a horizontal scale, y on a vertical one) of pixels of the colour in one row or column.
QVector<int> tickPositions(const QImage &image, bool horizontal, int across, QRgb color)
{
    // Walks the full length of the image at one fixed row or column and keeps ascending order, so
    // the expected lists have to be sorted too.
    QVector<int> found;
    const int length = horizontal ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = horizontal ? image.pixel(i, across) : image.pixel(across, i);
        if (pixel == color)
            found.append(i);
    }
    return found;
}

} // namespace

class TestCustomScale : public QObject
{
    Q_OBJECT

private slots:
    void tickPlacement_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("majorStep");
        QTest::addColumn<float>("minorStep");
        QTest::addColumn<Values>("majors");
        QTest::addColumn<Values>("minors");
        const int vertical = CustomScale::Vertical, horizontal = CustomScale::Horizontal;
        // Vertical majors sit on multiples of the step whatever the minimum is: from -12 with step
        // 5 the first is -10. Horizontal ones start at the minimum itself: -12, -7, -2 and so on.
        QTest::newRow("vertical aligns to multiples")
            << vertical << -12.f << 12.f << 5.f << 1.f << Values { -10, -5, 0, 5, 10 }
            << Values { -12, -11, -9, -8, -7, -6, -4, -3, -2, -1, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12 };
        // The minors leave out multiples of the major step in both directions. Horizontally this
        // means a minor is also expected at -12 or -7, where a major stands, and it must be
        // painted over the major's end.
        QTest::newRow("horizontal counts from the minimum")
            << horizontal << -12.f << 12.f << 5.f << 1.f << Values { -12, -7, -2, 3, 8 }
            << Values { -12, -11, -9, -8, -7, -6, -4, -3, -2, -1, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12 };
        // With equal steps each minor value is also a multiple of the major step, so no minor tick
        // remains.
        QTest::newRow("microphone gain") << horizontal << -15.f << 15.f << 5.f << 5.f
                                         << Values { -15, -10, -5, 0, 5, 10, 15 } << Values {};
        // A minor step of 100 is larger than the whole span of 72, and the start at -60 is a
        // multiple of 10, so again no minor tick is drawn.
        QTest::newRow("adc level") << horizontal << -60.f << 12.f << 10.f << 100.f
                                   << Values { -60, -50, -40, -30, -20, -10, 0, 10 } << Values {};
    }

    void tickPlacement()
    {
        QFETCH(int, direction);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, majorStep);
        QFETCH(float, minorStep);
        QFETCH(Values, majors);
        QFETCH(Values, minors);
        const bool horizontal = direction == CustomScale::Horizontal;
        CustomScale scale;
        scale.setDirection(CustomScale::Direction(direction));
        // Label text would add pixels of its own, so it is switched off.
        scale.setValueLabelsVisible(false);
        scale.setRange(minimum, maximum);
        scale.setMajorTickStep(majorStep);
        scale.setMinorTickStep(minorStep);
        // One-pixel ticks in colours of their own; the major ones reach further than the minor ones.
        scale.setMajorTickColor(Qt::red);
        scale.setMinorTickColor(Qt::blue);
        // Width is the extent in x and length the extent in y, whichever way the scale runs. So
        // the one-pixel thickness is the width on a horizontal scale and the length on a vertical
        // one.
        scale.setMajorTickWidth(horizontal ? 1 : 10);
        scale.setMinorTickWidth(horizontal ? 1 : 8);
        scale.setMajorTickLength(horizontal ? 3 : 1);
        scale.setMinorTickLength(1);
        scale.setFixedSize(horizontal ? QSize(250, 40) : QSize(60, 250));
        const QImage image = TestHelpers::render(&scale);

        const float span = maximum - minimum;
        // The default margins of 5 leave 240 of the 250 pixels. Horizontally -7 in the range -12
        // to 12 gives 240 * 5 / 24 + 5 = 55. Vertically the axis is turned round so that high
        // values are on top; 0 gives 0.5 * 240 + 5 = 125. The cast to int cuts off the fraction.
        auto position = [&](float v) {
            return horizontal ? int(240.0f * (v - minimum) / span + 5.0f)
                              : int((1.0f - (v - minimum) / span) * 240.0f + 5.0f);
        };
        QVector<int> expectedMajors;
        for (float v : majors)
            expectedMajors.append(position(v));
        // On a vertical scale rising values give falling positions, while the scan of the image
        // returns them in rising order.
        std::sort(expectedMajors.begin(), expectedMajors.end());
        QVector<int> expectedMinors;
        for (float v : minors)
            expectedMinors.append(position(v));
        std::sort(expectedMinors.begin(), expectedMinors.end());
        // Horizontal ticks stand on the bottom edge, so y = 37 meets only the majors of length 3.
        // Vertical ticks end at x = 54, inside the right margin: the majors cover 45 to 54 and the
        // minors 47 to 54, so x = 46 meets only majors.
        const int majorOnly = horizontal ? 40 - 3 : 60 - 5 - 9;
        // The last pixel of the ticks, y = 39 or x = 54, is common to both kinds. Searching it for
        // blue finds the minors alone.
        const int both = horizontal ? 40 - 1 : 60 - 5 - 1;
        QCOMPARE(tickPositions(image, horizontal, majorOnly, qRgb(255, 0, 0)), expectedMajors);
        QCOMPARE(tickPositions(image, horizontal, both, qRgb(0, 0, 255)), expectedMinors);
    }

    void labelTexts_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("vertical positive") << int(CustomScale::Vertical) << 12.f << "+12dB";
        QTest::newRow("vertical negative") << int(CustomScale::Vertical) << -12.f << "-12dB";
        QTest::newRow("vertical zero") << int(CustomScale::Vertical) << 0.f << "0dB";
        // Values this close to zero, such as rounding leftovers from adding up steps, must read as
        // plain zero without a sign or decimals.
        QTest::newRow("near zero") << int(CustomScale::Horizontal) << 5e-6f << "0dB";
        // Only the vertical scale writes a plus sign; the same positive value has none on a
        // horizontal one.
        QTest::newRow("horizontal positive") << int(CustomScale::Horizontal) << 15.f << "15dB";
        QTest::newRow("horizontal negative") << int(CustomScale::Horizontal) << -60.f << "-60dB";
    }

    void labelTexts()
    {
        QFETCH(int, direction);
        QFETCH(float, value);
        QFETCH(QString, text);
        CustomScale scale;
        scale.setDirection(CustomScale::Direction(direction));
        QCOMPARE(scale.labelText(value), text);
        scale.setUnitText(QStringLiteral(" x"));
        // Changing the unit must leave number and sign untouched: "+12dB" becomes "+12 x".
        QCOMPARE(scale.labelText(value), QString(text).replace(QLatin1String("dB"), QLatin1String(" x")));
    }

    // End labels keep 5 pixels from the widget's edges instead of centring on their ticks.
    void endLabelsStayInside()
    {
        CustomScale scale;
        scale.setDirection(CustomScale::Horizontal);
        scale.setRange(-60, 12);
        // Without margins the ends of the range lie on the widget's edges, so labels centred there
        // would be cut off.
        scale.setLeftMargin(0);
        scale.setRightMargin(0);
        // Ticks of length 0 disappear, which leaves the label text as the only dark pixels.
        scale.setMajorTickLength(0);
        scale.setMinorTickLength(0);
        scale.setValueColor(Qt::black);
        scale.setFixedSize(300, 43);
        const QImage image = TestHelpers::render(&scale);
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // Finds the first and last column with a dark pixel. One is enough for a column,
                // hence the break. If no text is drawn at all, first stays -1 and the check below
                // fails.
                if (qRed(image.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        // The few pixels of play allow for the blank space that fonts leave at the sides of a
        // character.
        QVERIFY2(first >= 5 && first <= 7, qPrintable(QString::number(first)));
        QVERIFY2(last <= 300 - 5 && last >= 300 - 8, qPrintable(QString::number(last)));
    }

    // A bad value is dropped and the old one stays; it is not moved to the nearest legal value.
    void settersIgnoreBadValues()
    {
        CustomScale scale;
        for (float step : { 0.0f, -1.0f, 5.000001f })
            scale.setMajorTickStep(step);
        QCOMPARE(scale.majorTickStep(), 5.0f);
        scale.setMinorTickStep(-2.0f);
        QCOMPARE(scale.minorTickStep(), 1.0f);
        scale.setLeftMargin(-1);
        scale.setMajorTickWidth(-3);
        // One negative side is enough to reject the whole set of insets, including the sides that
        // were valid.
        scale.setLabelInsets(QMargins(0, -1, 0, 0));
        QCOMPARE(scale.leftMargin(), 5);
        QCOMPARE(scale.majorTickWidth(), 10);
        QCOMPARE(scale.labelInsets(), QMargins(5, 5, 5, 5));
    }

    void colourSignals()
    {
        CustomScale scale;
        QSignalSpy value(&scale, &CustomScale::valueColorChanged);
        QSignalSpy major(&scale, &CustomScale::majorTickColorChanged);
        scale.setValueColor(scale.valueColor());
        scale.setMajorTickColor(scale.majorTickColor());
        // Setting the value colour reports even when nothing changed, but the major tick colour
        // reports real changes only. Both behaviours are fixed here.
        QCOMPARE(value.count(), 1);
        QCOMPARE(major.count(), 0);
        scale.setMajorTickColor(Qt::white);
        QCOMPARE(major.count(), 1);
    }

    void directionFromStyleSheet()
    {
        CustomScale scale;
        QSignalSpy spy(&scale, &CustomScale::directionChanged);
        scale.setObjectName(QStringLiteral("customscale_mic_gain"));
        // The style sheet passes the direction as a number, so the numeric value of the enum is
        // part of what style sheets depend on; 1 has to remain Horizontal.
        scale.setStyleSheet(QStringLiteral("#customscale_mic_gain { qproperty-direction: 1; "
                                           "qproperty-valueColor: rgba(255, 255, 255, 0.8); }"));
        // Style sheet properties are applied when the widget is polished. This forces it without
        // showing the widget.
        scale.ensurePolished();
        QCOMPARE(scale.direction(), CustomScale::Horizontal);
        QCOMPARE(spy.count(), 1);
        // An alpha of 0.8 becomes 0.8 * 255 = 204.
        QCOMPARE(scale.valueColor().alpha(), 204);
        // The same direction again leaves hand-set size constraints alone.
        scale.setMinimumSize(1, 1);
        scale.setDirection(CustomScale::Horizontal);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(scale.minimumSize(), QSize(1, 1));
    }

    void sizeConstraints_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("labels");
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<int>("horizontalPolicy");
        const int vertical = CustomScale::Vertical, horizontal = CustomScale::Horizontal;
        const QMargins five(5, 5, 5, 5);
        // A vertical ruler keeps 35 px for its labels, or more where "+12dB" is wider in the label font.
        QFont labelFont = QApplication::font();
        labelFont.setWeight(QFont::Bold);
        const QFontMetrics metrics(labelFont);
        // The extra width depends on the font of the machine. If "+12dB" measures 41 pixels, 6 are
        // added to the expected widths; up to 35 pixels nothing is.
        const int wider = qMax(0, qMax(metrics.horizontalAdvance(QStringLiteral("+12dB")),
                                       metrics.horizontalAdvance(QStringLiteral("-12dB"))) - 35);
        // The minimum width of 58 is made of 13 without labels, 35 for the label text and 5 + 5
        // for the insets. The rows below take away one part each: 13 without labels, 48 without
        // insets. The hint is 7 wider in each vertical case.
        QTest::newRow("vertical") << vertical << true << five << QSize(58 + wider, 50) << QSize(65 + wider, 500)
                                  << int(QSizePolicy::Fixed);
        QTest::newRow("horizontal") << horizontal << true << five << QSize(50, 43) << QSize(500, 43)
                                    << int(QSizePolicy::Expanding);
        QTest::newRow("vertical, no labels")
            << vertical << false << five << QSize(13, 50) << QSize(20, 500) << int(QSizePolicy::Fixed);
        QTest::newRow("vertical, no insets") << vertical << true << QMargins() << QSize(48 + wider, 50)
                                             << QSize(55 + wider, 500) << int(QSizePolicy::Fixed);
        QTest::newRow("horizontal, no insets")
            << horizontal << true << QMargins() << QSize(50, 33) << QSize(500, 33) << int(QSizePolicy::Expanding);
    }

    void sizeConstraints()
    {
        QFETCH(int, direction);
        QFETCH(bool, labels);
        QFETCH(QMargins, insets);
        QFETCH(QSize, minimum);
        QFETCH(QSize, hint);
        QFETCH(int, horizontalPolicy);
        CustomScale scale;
        scale.setDirection(CustomScale::Direction(direction));
        scale.setValueLabelsVisible(labels);
        scale.setLabelInsets(insets);
        // Called after the last setter so that the constraints take the labels and insets set
        // above into account.
        scale.updateSizeConstraints();
        QCOMPARE(scale.minimumSize(), minimum);
        QCOMPARE(scale.sizeHint(), hint);
        QCOMPARE(int(scale.sizePolicy().horizontalPolicy()), horizontalPolicy);
    }

    // Nothing but the background where no value has a place, and no endless loop for dense ticks.
    void degenerateRanges_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("step");
        QTest::addColumn<bool>("onlyBackground");
        QTest::newRow("empty") << 3.f << 3.f << 1.f << true;
        QTest::newRow("inverted") << 12.f << -12.f << 1.f << true;
        QTest::newRow("infinite") << -std::numeric_limits<float>::infinity() << 0.f << 1.f << true;
        // Two billion ticks would have to fit in 190 pixels. None are drawn, so the background
        // stays untouched.
        QTest::newRow("more ticks than pixels") << -1e6f << 1e6f << 0.001f << false;
        // Near 1e8 neighbouring floats are 8 apart, so adding 1 gives the same number again. A
        // loop that only adds the step would never end, yet ticks still have to appear.
        QTest::newRow("step below float resolution") << 1e8f << 1e8f + 64.f << 1.f << false;
    }

    void degenerateRanges()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, step);
        QFETCH(bool, onlyBackground);
        CustomScale scale;
        scale.setDirection(CustomScale::Horizontal);
        // Labels are on where nothing may be drawn, so the check covers them too. In the other
        // rows they are off, so a foreign pixel can only come from a tick.
        scale.setValueLabelsVisible(onlyBackground);
        scale.setRange(minimum, maximum);
        scale.setMajorTickStep(step);
        scale.setMinorTickStep(step);
        scale.setBackgroundColor(Qt::green);
        scale.setFixedSize(200, 40);
        const QImage image = TestHelpers::render(&scale);
        int other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                other += image.pixel(x, y) != qRgb(0, 255, 0);
        // A step below 1 marks the row with too many ticks, which also has to leave plain
        // background. Only the 1e8 row must show something else.
        QCOMPARE(other == 0, onlyBackground || step < 1.0f);
    }

    void looks()
    {
        QWidget panel;
        auto *column = new QVBoxLayout(&panel);
        auto *row = new QHBoxLayout;
        column->addLayout(row);
        // The scales are made without a parent; adding them to the panel's layouts makes the panel
        // own them.
        auto *vertical = new CustomScale;
        vertical->setRange(-8, 4);
        vertical->setMajorTickStep(2);
        vertical->setTopMargin(11);
        vertical->setBottomMargin(11);
        row->addWidget(vertical);
        row->addStretch();
        for (const auto &range : { qMakePair(-60.f, 12.f), qMakePair(-15.f, 15.f) }) {
            auto *horizontal = new CustomScale;
            horizontal->setDirection(CustomScale::Horizontal);
            horizontal->setRange(range.first, range.second);
            // The wide range from -60 gets steps of 10 and 2, the one from -15 gets 5 and 1.
            horizontal->setMajorTickStep(range.first < -20 ? 10 : 5);
            horizontal->setMinorTickStep(range.first < -20 ? 2 : 1);
            horizontal->setMajorTickWidth(2);
            horizontal->setMinorTickWidth(1);
            horizontal->setMajorTickLength(10);
            horizontal->setMinorTickLength(9);
            horizontal->setLeftMargin(16);
            horizontal->setRightMargin(16);
            horizontal->setTopMargin(0);
            horizontal->setBottomMargin(0);
            // Comes last so that the size is worked out from the final tick lengths and margins.
            horizontal->updateSizeConstraints();
            column->addWidget(horizontal);
        }
        panel.resize(420, 320);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("widgets3_customscale")));
    }
};

HALVORIS_TEST_CLASS(TestCustomScale)
#include "tst_customscale.moc"
