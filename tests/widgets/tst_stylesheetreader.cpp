/*
 * Checks text parsing in StyleSheetReader and the choice of end points in GradientLine by calling
 * them directly, without a widget. The colour functions give two answers, whether the text has the
 * right form and whether the colour is valid, and the rows keep these apart. The lookups return
 * the caller's default when no usable number is found.
 */
#include "GradientLine.h"
#include "StyleSheetReader.h"
#include "TestRegistry.h"

#include <QTest>

class TestStyleSheetReader : public QObject
{
    Q_OBJECT

private slots:
    void colourForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rgba");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("rgb") << "rgb( 1 , 2,3 )" << false << true << QColor(1, 2, 3);
        // The form is right, so it counts as matched, but 256 is above 255 and leaves the colour
        // invalid.
        QTest::newRow("rgb out of range") << "rgb(256, 0, 0)" << false << true << QColor();
        QTest::newRow("rgb digits overflow") << "rgb(99999999999, 0, 0)" << false << true << QColor();
        QTest::newRow("rgb is not rgba") << "rgba(1, 2, 3, 0.5)" << false << false << QColor();
        // 0.5 * 255 is 127.5, which rounds up to 128. An alpha above 1, as in the next row, is
        // limited to 1 and gives 255.
        QTest::newRow("rgba half") << "rgba(10, 20, 30, 0.5)" << true << true << QColor(10, 20, 30, 128);
        QTest::newRow("rgba alpha above one") << "rgba(10, 20, 30, 128)" << true << true << QColor(10, 20, 30, 255);
        QTest::newRow("rgba empty alpha") << "rgba(10, 20, 30, )" << true << true << QColor(10, 20, 30, 0);
        QTest::newRow("rgba three numbers") << "rgba(10, 20, 30)" << true << false << QColor();
    }

    void colourForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, rgba);
        QFETCH(bool, matched);
        QFETCH(QColor, expected);
        // Starts as the opposite of the expected answer, so a function that forgets to write the
        // flag fails.
        bool wasMatched = !matched;
        const QColor color = rgba ? StyleSheetReader::rgbaFunction(text, &wasMatched)
                                  : StyleSheetReader::rgbFunction(text, &wasMatched);
        QCOMPARE(wasMatched, matched);
        QCOMPARE(color.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(color.rgba(), expected.rgba());
    }

    void namedColoursNeverWarn()
    {
        QCOMPARE(StyleSheetReader::namedColor(QStringLiteral("red")), QColor(Qt::red));
        // In the eight-digit form alpha comes first, so 80 is the alpha and ff the red.
        QCOMPARE(StyleSheetReader::namedColor(QStringLiteral("#80ff0000")).alpha(), 0x80);
        QVERIFY(StyleSheetReader::namedColor(QStringLiteral("transparent")).isValid());
        QVERIFY(!StyleSheetReader::namedColor(QStringLiteral("notacolour")).isValid());
        QVERIFY(!StyleSheetReader::namedColor(QStringLiteral("#12")).isValid());
    }

    void lookupsTakeTheFirstMatchAnywhere()
    {
        const QRegularExpression radius(QStringLiteral(R"(border-radius\s*:\s*(\d+))"));
        QCOMPARE(StyleSheetReader(QString()).integer(radius, -1), -1);
        QCOMPARE(
            StyleSheetReader(QStringLiteral("/* border-radius: 3 */ A { border-radius: 9px }")).integer(radius, -1), 3);
        // The pattern matches, but the number does not fit in an int, so the default is returned.
        QCOMPARE(StyleSheetReader(QStringLiteral("border-radius: 99999999999")).integer(radius, -1), -1);
        // An empty sheet contains nothing, even though this pattern would match an empty string.
        QVERIFY(!StyleSheetReader(QString()).contains(QRegularExpression(QStringLiteral(".*"))));
    }

    void gradientLineFollowsTheTable()
    {
        // The rows are indexed by direction and hold the start and end of the line. The two
        // numbers passed to make are the wanted row and the row to use when that one does not
        // exist.
        const GradientLine::Table table = { {
            { GradientLine::TopLeft, GradientLine::BottomRight },
            { GradientLine::TopRight, GradientLine::BottomLeft },
            { GradientLine::TopCentre, GradientLine::BottomCentre },
            { GradientLine::RightCentre, GradientLine::LeftCentre },
        } };
        // Spans x from 10 to 110 and y from 20 to 60, so the vertical centre used by row 3 is 40.
        const QRectF rect(10, 20, 100, 40);
        const QLinearGradient diagonal = GradientLine::make(rect, table, 0, 1, Qt::red, Qt::blue);
        QCOMPARE(diagonal.start(), QPointF(10, 20));
        QCOMPARE(diagonal.finalStop(), QPointF(110, 60));
        QCOMPARE(diagonal.stops().first().second, QColor(Qt::red));
        QCOMPARE(diagonal.stops().last().second, QColor(Qt::blue));
        const QLinearGradient reversed = GradientLine::make(rect, table, 3, 1, Qt::red, Qt::blue);
        QCOMPARE(reversed.start(), QPointF(110, 40));
        QCOMPARE(reversed.finalStop(), QPointF(10, 40));
        // Row 7 is outside the table, so row 1 applies: from top right (110, 20) to bottom left
        // (10, 60).
        const QLinearGradient unknown = GradientLine::make(rect, table, 7, 1, Qt::red, Qt::blue);
        QCOMPARE(unknown.start(), QPointF(110, 20));
        QCOMPARE(unknown.finalStop(), QPointF(10, 60));
    }
};

HALVORIS_TEST_CLASS(TestStyleSheetReader)
#include "tst_stylesheetreader.moc"
