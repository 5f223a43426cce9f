/*
 * Tests a rounded panel and a gradient panel by sending them events, rendering them and reading
 * single pixels. Most border and picture tests first make the fill invisible with clearFill, so
 * that alpha 0 means nothing was drawn at that point. Hover is simulated with Enter and Leave
 * events sent straight to the panel, and presses with QTest mouse calls. Several checks record
 * side effects between setters or caused by painting, so the order of calls within a slot matters.
 */
#include "GradientWidget.h"
#include "Looks.h"
#include "RoundedWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A panel whose fill is invisible, so only the border and the image show in its pixels.
void clearFill(RoundedWidget &panel)
{
    // Transparent colours alone are not enough, because painting writes the opacity into their
    // alpha, as fillProperties shows. The opacity has to be 0 as well.
    panel.setSolidColors(Qt::transparent, Qt::transparent);
    panel.setOpacity(0.0);
}

void sendEnterLeave(QWidget &widget, QEvent::Type type)
{
    // sendEvent delivers before it returns, so the event can live on the stack and its effect can
    // be checked on the next line.
    QEvent event(type);
    QCoreApplication::sendEvent(&widget, &event);
}

QString writeImage(const QTemporaryDir &dir, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    // The name is fixed, so a second call with the same directory overwrites the first picture.
    // The directory must outlive the use of the returned path, since it deletes its files when
    // destroyed.
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    image.save(path);
    return path;
}

} // namespace

class TestRoundedWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<RoundedWidget::DrawDirection>(); }

    void pressAndRelease_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("pressedCount");
        QTest::addColumn<int>("clickedCount");
        QTest::addColumn<int>("releasedCount");
        QTest::newRow("left inside") << int(Qt::LeftButton) << true << QPoint(50, 30) << 1 << 1 << 1;
        // The panel is 100 wide, so x = 150 lies outside it. The press is still ended by a
        // released signal, but it does not count as a click.
        QTest::newRow("left, released outside") << int(Qt::LeftButton) << true << QPoint(150, 30) << 1 << 0 << 1;
        QTest::newRow("right button") << int(Qt::RightButton) << true << QPoint(50, 30) << 0 << 0 << 0;
        QTest::newRow("disabled panel") << int(Qt::LeftButton) << false << QPoint(50, 30) << 0 << 0 << 0;
    }

    void pressAndRelease()
    {
        QFETCH(int, button);
        QFETCH(bool, enabled);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, pressedCount);
        QFETCH(int, clickedCount);
        QFETCH(int, releasedCount);
        RoundedWidget panel;
        panel.resize(100, 60);
        panel.setEnabled(enabled);
        // One list collects the three signals, so their order can be checked as well as their
        // number.
        QStringList order;
        connect(&panel, &RoundedWidget::pressed, this, [&] { order << QStringLiteral("pressed"); });
        connect(&panel, &RoundedWidget::clicked, this, [&] { order << QStringLiteral("clicked"); });
        connect(&panel, &RoundedWidget::released, this, [&] { order << QStringLiteral("released"); });
        QTest::mousePress(&panel, Qt::MouseButton(button), Qt::NoModifier, QPoint(50, 30));
        QTest::mouseRelease(&panel, Qt::MouseButton(button), Qt::NoModifier, releaseAt);
        QCOMPARE(order.count(QStringLiteral("pressed")), pressedCount);
        QCOMPARE(order.count(QStringLiteral("clicked")), clickedCount);
        QCOMPARE(order.count(QStringLiteral("released")), releasedCount);
        // clicked comes before released here. QAbstractButton emits them the other way round, so
        // code moved from a push button must not rely on its order.
        if (clickedCount)
            QCOMPARE(order, QStringList({ "pressed", "clicked", "released" }));
    }

    void hoverAndPressBorders()
    {
        RoundedWidget panel;
        panel.resize(100, 60);
        clearFill(panel);
        QCOMPARE(Looks::pixel(&panel, 50, 0).alpha(), 0); // no border until the pointer enters

        QSignalSpy entered(&panel, &RoundedWidget::hoverEntered);
        sendEnterLeave(panel, QEvent::Enter);
        QCOMPARE(entered.count(), 1);
        // Row 0 is the outermost row of the top edge, and x = 50 is its middle, away from the
        // rounded corners.
        QVERIFY(Looks::near(Looks::pixel(&panel, 50, 0), QColor(100, 150, 230, 150)));
        QCOMPARE(Looks::pixel(&panel, 50, 2).alpha(), 0); // 2 px wide

        QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
        QVERIFY(Looks::near(Looks::pixel(&panel, 50, 0), QColor(80, 120, 200, 180)));
        // A width of 2.4 covers rows 0 and 1 fully and 0.4 of row 2, so that row is partly opaque;
        // the exact alpha is left open.
        QVERIFY(Looks::pixel(&panel, 50, 2).alpha() > 0); // 2.4 px wide while held

        QSignalSpy left(&panel, &RoundedWidget::hoverLeft);
        QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
        // The release alone does not end the hover. The Leave event does, and the border then
        // disappears completely.
        sendEnterLeave(panel, QEvent::Leave);
        QCOMPARE(left.count(), 1);
        QCOMPARE(Looks::pixel(&panel, 50, 0).alpha(), 0);
    }

    void hoverEffectOffKeepsNormalBorder()
    {
        RoundedWidget panel;
        panel.resize(100, 60);
        clearFill(panel);
        // Opaque green is far from the blue hover and press colours, so the pixel tells which
        // border colour was used.
        panel.setBorderGradientColor0(QColor(0, 200, 0, 255));
        panel.setHoverEffectEnabled(false);
        QSignalSpy entered(&panel, &RoundedWidget::hoverEntered);
        sendEnterLeave(panel, QEvent::Enter);
        QCOMPARE(entered.count(), 0);
        QCOMPARE(Looks::pixel(&panel, 50, 0).alpha(), 0);
        // A press still widens the border, in the normal border colour.
        QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
        QVERIFY(Looks::near(Looks::pixel(&panel, 50, 0), QColor(0, 200, 0, 255)));
    }

    void disabledPanelStillShowsHover()
    {
        RoundedWidget panel;
        panel.resize(100, 60);
        // Presses are ignored while the panel is disabled, as pressAndRelease shows, but hover
        // tracking is independent of that state.
        panel.setEnabled(false);
        QSignalSpy entered(&panel, &RoundedWidget::hoverEntered);
        sendEnterLeave(panel, QEvent::Enter);
        QCOMPARE(entered.count(), 1);
    }

    void fillProperties()
    {
        RoundedWidget panel;
        panel.setGradientEnabled(false);
        // Setting a gradient colour turns the gradient back on, so a caller who wants a solid fill
        // has to switch it off afterwards.
        panel.setGradientColor0(Qt::red);
        QVERIFY(panel.gradientEnabled());

        QSignalSpy direction(&panel, &RoundedWidget::drawDirectionChanged);
        // Direction and opacity are left to their defaults here, which are RightTopToLeftBottom
        // and 0.2. The opacity goes into the colours as alpha: 0.2 x 255 = 51.
        panel.setGradientColors(Qt::red, Qt::blue);
        QCOMPARE(panel.drawDirection(), RoundedWidget::RightTopToLeftBottom);
        QCOMPARE(panel.opacity(), 0.2);
        QCOMPARE(panel.gradientColor0().alpha(), 51);
        QCOMPARE(direction.count(), 1); // emitted although the direction did not change

        // The paint writes the opacity into the solid pair for good.
        RoundedWidget solid;
        solid.resize(50, 50);
        solid.setGradientEnabled(false);
        QCOMPARE(solid.solidColor1().alpha(), 0);
        // Rendering changes the panel's state: solidColor1 has alpha 0 before the first paint and
        // 255 after it, so a getter's answer depends on whether the panel has been painted.
        TestHelpers::render(&solid);
        QCOMPARE(solid.solidColor1(), QColor(255, 255, 255, 255));
    }

    // A panel names one colour for an area only where it paints all of the area in that colour, also while
    // held, when its border is widest.
    void insideFill_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("borderSize");
        QTest::addColumn<bool>("named");
        // In the 200 x 120 panel this leaves 16 px on each side: 200 - 16 - 168 = 16 and 120 - 16
        // - 88 = 16. That clears the corners and even the 6 px border.
        const QRect inside(16, 16, 168, 88);
        QTest::newRow("inside") << inside << false << 1.0 << 0.0 << true;
        QTest::newRow("inside a thick border") << inside << false << 1.0 << 6.0 << true;
        QTest::newRow("into a rounded corner") << QRect(4, 4, 100, 50) << false << 1.0 << 0.0 << false;
        // The border size is 0, but the area starts at row 2, which the border of a held panel can
        // reach.
        QTest::newRow("under the border held") << QRect(40, 2, 100, 50) << false << 1.0 << 0.0 << false;
        // A 6 px border covers columns 0 to 5, and the area starts at column 5.
        QTest::newRow("under a thick border") << QRect(5, 30, 100, 50) << false << 1.0 << 6.0 << false;
        QTest::newRow("two-colour gradient") << inside << true << 1.0 << 0.0 << false;
        // A translucent fill mixes with whatever lies behind the panel, so no single colour can be
        // promised.
        QTest::newRow("translucent") << inside << false << 0.5 << 0.0 << false;
    }

    void insideFill()
    {
        QFETCH(QRect, area);
        QFETCH(bool, gradient);
        QFETCH(double, opacity);
        QFETCH(double, borderSize);
        QFETCH(bool, named);
        const QColor colour(30, 120, 200);
        RoundedWidget panel;
        panel.resize(200, 120);
        if (gradient)
            panel.setGradientColors(colour, Qt::red, RoundedWidget::LeftToRight, opacity);
        else
            panel.setSolidColors(colour, colour);
        panel.setOpacity(opacity);
        panel.setBorderSize(borderSize);
        panel.setBorderSolidColor(Qt::black);
        // An invalid QColor is the answer for "no single colour"; callers have to test for it
        // before using the result.
        QCOMPARE(panel.insideFill(area), named ? colour : QColor());
        if (!named)
            return;
        // The second round presses the panel and leaves it held. Each pixel must match exactly,
        // without tolerance, because the named colour stands for the whole area.
        for (bool held : { false, true }) {
            if (held)
                QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
            const QImage image = TestHelpers::render(&panel).copy(area);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    QCOMPARE(image.pixelColor(x, y), colour);
            }
        }
    }

    void borderColorSwitchesGradientBorderOff()
    {
        RoundedWidget panel;
        panel.setGradientBorderEnabled(true);
        QSignalSpy spy(&panel, &RoundedWidget::borderColorChanged);
        // Writing the current colour must be a complete no-op: it neither emits nor touches the
        // gradient border. Only the real change below replaces the gradient with a plain colour.
        panel.setBorderColor(panel.borderColor());
        QCOMPARE(spy.count(), 0);
        QVERIFY(panel.gradientBorderEnabled());
        panel.setBorderColor(Qt::green);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!panel.gradientBorderEnabled());
    }

    void fillDirection_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("colour0At");
        QTest::addColumn<QPoint>("colour1At");
        // The enumerator's name suggests the opposite, but colour 0 is painted at the right edge
        // and colour 1 at the left.
        QTest::newRow("LeftToRight puts colour 0 right") << 3 << QPoint(98, 30) << QPoint(1, 30);
        QTest::newRow("TopToBottom") << 2 << QPoint(50, 1) << QPoint(50, 58);
        // The cast lets a value through that has no enumerator. The paint falls back to the
        // diagonal, with colour 0 at the top right and colour 1 at the bottom left.
        QTest::newRow("unknown value paints as RightTopToLeftBottom") << 9 << QPoint(90, 4) << QPoint(9, 55);
    }

    void fillDirection()
    {
        QFETCH(int, direction);
        QFETCH(QPoint, colour0At);
        QFETCH(QPoint, colour1At);
        RoundedWidget panel;
        panel.resize(100, 60);
        // With square corners, sample points close to the edges still lie in the fill.
        panel.setRadius(0);
        panel.setGradientColors(Qt::red, Qt::blue, RoundedWidget::DrawDirection(direction), 1.0);
        const QImage image = TestHelpers::render(&panel);
        // The points lie near the ends of the gradient and not exactly on them, so a strong
        // channel is asked for instead of the pure colour.
        QVERIFY(image.pixelColor(colour0At).red() > 200);
        QVERIFY(image.pixelColor(colour1At).blue() > 200);
    }

    void backgroundImageIsReadOnce()
    {
        QTemporaryDir dir;
        RoundedWidget panel;
        panel.resize(100, 60);
        clearFill(panel);
        panel.setBackgroundImage(writeImage(dir, QSize(20, 20), Qt::red));
        // This paint has to come before the file is removed, so that the picture has been read
        // whether the setter or the paint loads it.
        QVERIFY(Looks::near(Looks::pixel(&panel, 50, 30), Qt::red));
        // Later paints, also at another size, use the picture already read.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("picture.png"))));
        panel.resize(120, 70);
        QVERIFY(Looks::near(Looks::pixel(&panel, 60, 35), Qt::red));
        // A path that cannot be read draws nothing.
        panel.setBackgroundImage(dir.filePath(QStringLiteral("missing.png")));
        // The old picture must go too, although it was still in memory: a failed path does not
        // fall back to the previous one.
        QCOMPARE(Looks::pixel(&panel, 60, 35).alpha(), 0);
    }

    void backgroundMarginTarget()
    {
        QTemporaryDir dir;
        RoundedWidget panel;
        panel.resize(200, 100);
        panel.setRadius(0);
        clearFill(panel);
        QSignalSpy spy(&panel, &RoundedWidget::keepAspectRatioByExpandingChanged);
        // The 14 x 9 picture has the proportions of the 140 x 90 target, so it fills it without
        // gaps or cropping. The same call changes keepAspectRatioByExpanding, hence the one
        // signal.
        panel.setBackgroundImage(writeImage(dir, QSize(14, 9), Qt::red), false, true);
        QCOMPARE(spy.count(), 1);
        const QImage image = TestHelpers::render(&panel);
        // The target is (30, 5, 140 x 90).
        QCOMPARE(image.pixelColor(29, 50).alpha(), 0);
        QVERIFY(Looks::near(image.pixelColor(30, 50), Qt::red));
        // The last column inside is 30 + 140 - 1 = 169, so 170 must be clear again. The same holds
        // at the top, where row 4 is clear and row 5 is the first one painted.
        QVERIFY(Looks::near(image.pixelColor(169, 50), Qt::red));
        QCOMPARE(image.pixelColor(170, 50).alpha(), 0);
        QCOMPARE(image.pixelColor(100, 4).alpha(), 0);
        QVERIFY(Looks::near(image.pixelColor(100, 5), Qt::red));
    }

    void gradientPanelAlwaysEmits()
    {
        GradientWidget panel;
        QSignalSpy spy(&panel, &GradientWidget::gradientColor2Changed);
        panel.setGradientColor2(Qt::red);
        // The second write repeats the colour and still emits, unlike the properties tested for
        // real changes only. A slot that writes the same colour back would therefore trigger
        // itself again.
        panel.setGradientColor2(Qt::red);
        QCOMPARE(spy.count(), 2);
    }

    void gradientPanelFadesToThePicture()
    {
        GradientWidget panel;
        panel.resize(300, 200);
        const QColor tone(34, 34, 34);
        QColor c0 = tone, c1 = tone, c2 = tone, c3 = tone;
        // The four colours share one grey and differ in alpha alone, falling from 0.9 to 0, so the
        // panel covers its picture less and less towards the bottom.
        c0.setAlphaF(0.9);
        c1.setAlphaF(0.7);
        c2.setAlphaF(0.6);
        c3.setAlphaF(0.0);
        panel.setGradientColor0(c0);
        panel.setGradientColor1(c1);
        panel.setGradientColor2(c2);
        panel.setGradientColor3(c3);
        const QImage image = TestHelpers::render(&panel);
        // The picture's background is a blue-grey; at the top the dark tone nearly hides it.
        const QColor top = image.pixelColor(150, 2);
        const QColor bottom = image.pixelColor(150, 197);
        // The grey tone has equal red and blue, so any difference comes from the picture. At alpha
        // 0.9 about a tenth gets through, say 3 of 30, while at alpha 0 all of it remains.
        QVERIFY(qAbs(top.blue() - top.red()) < qAbs(bottom.blue() - bottom.red()));
        QVERIFY(bottom.blue() > top.blue());
        ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("GradientWidget"));
    }

    void looks()
    {
        RoundedWidget panel;
        panel.resize(240, 120);
        panel.setGradientColors(QColor(209, 221, 233), QColor(235, 219, 196), RoundedWidget::LeftTopToRightBottom, 1.0);
        panel.setBorderSize(1.0);
        // The layout takes the panel as parent, and the label added to it becomes the panel's
        // child, so both are deleted with the panel on the stack.
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(new QLabel(QStringLiteral("rwidget_demo")));
        ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("RoundedWidget"));
        // No Leave event follows, so the panel is still hovered while the second set of pictures
        // is saved.
        sendEnterLeave(panel, QEvent::Enter);
        ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("RoundedWidget_hovered"));
    }
};

HALVORIS_TEST_CLASS(TestRoundedWidget)
#include "tst_roundedwidget.moc"
