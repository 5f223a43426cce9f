/*
 * Checks text labels and composite buttons by comparing their text, geometry, timers and rendered
 * pixels. The multi-line label is tested for wrapping, cutting and the height it takes from its
 * font. The marquee label is moved by hand through updateOffset, 2 px a call, so that pictures can
 * be compared at known positions, and its timer is watched separately. The button and mode entry
 * tests activate layouts or set sizes explicitly, since those widgets are not shown first.
 */
#include "ConstantTables.h"
#include "Looks.h"
#include "MarqueeLabel.h"
#include "ModeEntryWidget.h"
#include "MultiLineLabel.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextIconButton.h"
#include "TextIconDisplayPushButton.h"
#include "ThemeSheets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QTimer>

namespace {

const QString GLOB_LongSentence = QStringLiteral(
    "The quick brown fox jumps over the lazy dog and keeps running through the field until the evening comes");
// Without spaces there is no word boundary to wrap at, so a label has to break or cut inside the
// name.
const QString GLOB_LongChineseName = QStringLiteral("超长的中文预设名称没有任何空格也要显示开头和省略号才行");

// The label is shown because its timer runs on screen only, and its background is transparent so
// that hasInk can find the text by its alpha. The width of 100 is what the wrap-around positions
// are worked out from.
std::unique_ptr<MarqueeLabel> makeMarquee(const QString &text)
{
    auto label = std::make_unique<MarqueeLabel>();
    label->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
    label->resize(100, 24);
    label->setText(text);
    label->show();
    return label;
}

// The rendered columns from..from+count of a and b, b shifted left by shift, are the same.
bool shiftedLeft(const QImage &before, const QImage &after, int shift)
{
    // For images 100 wide and a shift of 20, x runs from 0 to 79. The last 20 columns hold text
    // that has just scrolled in and have no counterpart in the earlier picture.
    for (int x = 0; x + shift < before.width(); ++x) {
        for (int y = 0; y < before.height(); ++y) {
            if (after.pixel(x, y) != before.pixel(x + shift, y))
                return false;
        }
    }
    return true;
}

bool hasInk(const QImage &image, int fromX)
{
    for (int x = fromX; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Antialiasing may spill a trace into the pixel before the text.
            if (qAlpha(image.pixel(x, y)) > 40)
                return true;
        }
    }
    return false;
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void multiLineFitsOrCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("short text, two lines") << QStringLiteral("Rock EQ") << 2 << true;
        QTest::newRow("short text, one line") << QStringLiteral("Bea") << 1 << true;
        QTest::newRow("short Chinese text, one line") << QStringLiteral("自定义音效收藏") << 1 << true;
        QTest::newRow("long sentence, two lines") << GLOB_LongSentence << 2 << false;
        QTest::newRow("long name, one line") << GLOB_LongChineseName << 1 << false;
        QTest::newRow("long name, three lines") << GLOB_LongChineseName.repeated(3) << 3 << false;
        QTest::newRow("long name after a short word, three lines")
            << QStringLiteral("EQ ") + GLOB_LongChineseName.repeated(3) << 3 << false;
    }

    void multiLineFitsOrCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(bool, unchanged);
        MultiLineLabel label;
        // The height of 20 is a throwaway value: the label replaces it with one worked out from
        // its font and line limit.
        label.resize(160, 20);
        label.setMaxLines(maxLines);
        label.setText(text);
        const QFontMetrics metrics(label.font());
        // The height follows the line limit and not the text, so "Rock EQ" with a limit of two
        // still takes two line spacings.
        QCOMPARE(label.height(), metrics.leading() + maxLines * metrics.lineSpacing());
        QVERIFY(label.toolTip().startsWith(QStringLiteral("<div style='width:300px;white-space:pre-wrap;'>")));
        if (unchanged) {
            QCOMPARE(label.text(), text);
            return;
        }
        // A cut text carries its own line breaks, so the lines can be counted and measured from
        // text() alone.
        const QStringList lines = label.text().split(QLatin1Char('\n'));
        QVERIFY(lines.size() <= maxLines);
        QVERIFY2(!lines.first().isEmpty(), qPrintable(label.text())); // no empty leading line
        // Comparing two characters is enough to show that the start is kept. The whole line cannot
        // be compared, because with a limit of one line the first line is also the one ending in
        // dots.
        QVERIFY(text.startsWith(lines.first().left(2)));
        QVERIFY2(lines.last().endsWith(QStringLiteral("...")), qPrintable(label.text()));
        // The dots count towards the width, so the text must be cut early enough to leave room for
        // them.
        QVERIFY(metrics.horizontalAdvance(lines.last()) <= label.width());
    }

    // A sheet's font, polished in after the text was set, gives the label the height of its lines.
    void multiLineFollowsAFontSetLater()
    {
        QWidget page;
        page.setStyleSheet(QStringLiteral("MultiLineLabel { font-size: 30px; }"));
        auto *label = new MultiLineLabel(&page);
        label->resize(400, 20);
        label->setMaxLines(1);
        label->setText(QStringLiteral("自定义音效"));
        // The label has not been polished yet, so this height still comes from the font it had
        // before the sheet was applied.
        const int before = label->height();
        // Polishing applies the 30 px font. No setter is called after it, so the label has to
        // react to the font change itself to reach the new height.
        label->ensurePolished();
        const QFontMetrics metrics(label->font());
        QCOMPARE(metrics.height() > before, true);
        QCOMPARE(label->height(), metrics.leading() + metrics.lineSpacing());
    }

    void multiLineSettersIgnoreBadValues()
    {
        MultiLineLabel label;
        // A width alone creates no tooltip; it is kept and used once there is a text.
        label.setTooltipWidth(200);
        QVERIFY(label.toolTip().isEmpty());
        // Zero and negative limits are dropped and the default of 3 stays. The zero tooltip width
        // below is dropped too, which is why 200px still appears in the tooltip.
        label.setMaxLines(0);
        label.setMaxLines(-2);
        label.setTooltipWidth(0);
        QCOMPARE(label.maxLines(), 3);
        // The tooltip is rich text, so the markup must be escaped there to be read literally. The
        // label shows the same string unescaped as plain text.
        label.setText(QStringLiteral("<b>Bass</b> & more"));
        QCOMPARE(label.toolTip(),
                 QStringLiteral("<div style='width:200px;white-space:pre-wrap;'>&lt;b&gt;Bass&lt;/b&gt; "
                                "&amp; more</div>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    void marqueeScrollsOnlyWhenTheTextIsWider()
    {
        auto fits = makeMarquee(QStringLiteral("Short"));
        QVERIFY(!fits->isScrolling());
        const QImage still = TestHelpers::render(fits.get());
        // A tick by hand must not move a text that fits, even though its timer is not running
        // either.
        fits->updateOffset();
        QCOMPARE(TestHelpers::render(fits.get()), still);

        auto wide = makeMarquee(GLOB_LongSentence);
        QVERIFY(wide->isScrolling());
        const QImage start = TestHelpers::render(wide.get());
        // Ten ticks of 2 px each move the text by the 20 px that shiftedLeft is given.
        for (int i = 0; i < 10; ++i)
            wide->updateOffset();
        QVERIFY(shiftedLeft(start, TestHelpers::render(wide.get()), 20));

        // setText restarts at x = 0; shrinking the text below the width stops at once.
        wide->setText(GLOB_LongSentence);
        QCOMPARE(TestHelpers::render(wide.get()), start);
        wide->resize(2000, 24);
        QVERIFY(!wide->isScrolling());
    }

    void marqueeWrapsAround()
    {
        auto label = makeMarquee(GLOB_LongSentence);
        const int textWidth = label->fontMetrics().horizontalAdvance(GLOB_LongSentence);
        // Rounding up makes sure the last pixel has left: a text 601 px wide needs 301 ticks,
        // which cover 602 px. Rounding down would stop at 600 with one column still visible.
        for (int i = 0; i < (textWidth + 1) / 2; ++i)
            label->updateOffset();
        // The tick that took the text out through the left edge paints it at the right edge.
        const QImage gone = TestHelpers::render(label.get());
        QVERIFY(!hasInk(gone, 0));
        // Five more ticks bring the text 10 px in from the right edge, so in a label 100 px wide
        // it starts at x = 90.
        for (int i = 0; i < 5; ++i)
            label->updateOffset();
        const QImage image = TestHelpers::render(label.get());
        QVERIFY(hasInk(image, 90));
        // The copy holds columns 0 to 88. Column 89 is left out because antialiasing may spill
        // into it from the text at 90.
        QVERIFY(!hasInk(image.copy(0, 0, 89, image.height()), 0));
    }

    // Idle labels do not tick: only a scrolling label on screen runs its timer.
    void marqueeTicksOnlyWhileScrollingOnScreen()
    {
        auto label = makeMarquee(GLOB_LongSentence);
        // The timer is found as a child object, so it has to keep the label as its parent for this
        // test to see it.
        auto *ticker = label->findChild<QTimer *>();
        QVERIFY(ticker);
        QVERIFY(ticker->isActive());
        label->hide();
        QVERIFY(!ticker->isActive());
        label->show();
        QVERIFY(ticker->isActive());
        // Text and width both decide whether the label scrolls, so a change of either has to start
        // or stop the timer without another show or hide.
        label->setText(QStringLiteral("Short"));
        QVERIFY(!ticker->isActive());
        label->setText(GLOB_LongSentence);
        QVERIFY(ticker->isActive());
        label->resize(2000, 24);
        QVERIFY(!ticker->isActive());
    }

    void marqueeIntervalIsInjectable()
    {
        auto label = makeMarquee(GLOB_LongSentence);
        const QImage start = TestHelpers::render(label.get());
        // No updateOffset call is made here: the picture can change only through the label's own
        // timer, now set to 1 ms.
        label->setScrollInterval(1);
        QVERIFY(TestHelpers::waitUntil([&] { return TestHelpers::render(label.get()) != start; }, 2000));
    }

    void textIconButtonLayout()
    {
        TextIconButton button(QStringLiteral("请选择设备"));
        button.resize(300, 48);
        // The button is not shown, so the layout is run by hand; the child geometries read below
        // would otherwise not be settled.
        button.layout()->activate();
        // The caption lives in the child label. The button's own text stays empty, or the caption
        // would be painted twice.
        QCOMPARE(button.text(), QString());
        QCOMPARE(button.textLabel()->text(), QStringLiteral("请选择设备"));
        QCOMPARE(button.textLabel()->objectName(), QStringLiteral("label_TextIconButton_text"));
        // The 18 px arrow ends at 262 + 18 = 280, 20 px short of the right edge, and is centred
        // vertically: (48 - 18) / 2 = 15.
        QCOMPARE(button.arrowLabel()->geometry(), QRect(262, 15, 18, 18));
        const QRect caption = button.textLabel()->geometry();
        // Centred between the left edge and the arrow.
        const int spacing = button.layout()->spacing();
        // QRect::right() is the last column inside the rectangle, hence the extra - 1 for the free
        // space after the caption. One pixel of difference is allowed for an odd remainder.
        QVERIFY(qAbs(caption.left() - (262 - spacing - caption.right() - 1)) <= 1);
    }

    void displayButtonCaptionScrollsAndSharesAName()
    {
        TextIconDisplayPushButton button(QStringLiteral("产品曲线|"), QStringLiteral("HALVORIS"));
        button.resize(300, 40);
        // The rule matches by object name and so has no effect until setLabelObjectName gives that
        // name to both the flag and the caption.
        button.setStyleSheet(QStringLiteral("#label_source_curve_color_flag { color: #ff0000; }"));
        button.layout()->activate();
        const QRect title = button.titleLabel()->geometry();
        const QRect arrow = button.arrowLabel()->geometry();
        QVERIFY(!button.captionLabel()->isScrolling());

        button.setFlagText(QStringLiteral("---"));
        button.setLabelObjectName(QStringLiteral("label_source_curve_color_flag"));
        QCOMPARE(button.flagLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(button.captionLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(button.titleLabel()->palette().color(QPalette::WindowText) != QColor(Qt::red));

        // A long caption must scroll within its own space; the title and arrow rectangles saved
        // above show that it does not push its neighbours.
        button.setText(GLOB_LongSentence);
        button.layout()->activate();
        QVERIFY(button.captionLabel()->isScrolling());
        QCOMPARE(button.titleLabel()->geometry(), title);
        QCOMPARE(button.arrowLabel()->geometry(), arrow);
        ThemeSheets::saveOnPageInBothThemes(&button, QStringLiteral("TextIconDisplayPushButton"));
    }

    void modeEntryScalesItsIcon()
    {
        QPixmap big(96, 96);
        big.fill(Qt::blue);
        ModeEntryWidget entry(QIcon(big), QStringLiteral("降噪"), QStringLiteral("减少环境噪音"));
        // The 96 x 96 pixmap comes out at half its size, so the icon is scaled down and not
        // cropped or left to stretch the row.
        QCOMPARE(entry.iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(48, 48));
        QCOMPARE(entry.checkBox()->size(), QSize(20, 20));
        QCOMPARE(entry.checkBox()->styleSheet(), GLOB_QssCheckBox);
        entry.resize(320, 60);
        entry.checkBox()->setChecked(true);
        ThemeSheets::saveOnPageInBothThemes(&entry, QStringLiteral("ModeEntryWidget"));
    }

    void looks()
    {
        MultiLineLabel label;
        label.resize(160, 20);
        label.setMaxLines(1);
        label.setText(GLOB_LongChineseName);
        ThemeSheets::saveOnPageInBothThemes(&label, QStringLiteral("MultiLineLabel_one_line"));
        TextIconButton button(QStringLiteral("请选择设备"));
        button.resize(240, 48);
        ThemeSheets::saveOnPageInBothThemes(&button, QStringLiteral("TextIconButton"));
    }
};

HALVORIS_TEST_CLASS(TestLabels)
#include "tst_labels.moc"
