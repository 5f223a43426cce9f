#include "CachedDropShadowEffect.h"
#include "LiveDropShadowEffect.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UiHooks.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>
#include <iterator>

namespace {

// A light page holding a rounded card with a label and a smaller card inside, placed so that the shadow
// has room on every side.
struct Page
{
    Page()
    {
        page.setStyleSheet(QStringLiteral("#page { background: #f4f4f4; }"
                                          "#card { background: white; border-radius: 12px; }"));
        page.setObjectName(QStringLiteral("page"));
        page.resize(260, 180);
        card = new QWidget(&page);
        card->setObjectName(QStringLiteral("card"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setGeometry(40, 30, 180, 120);
        label = new QLabel(QStringLiteral("一二三"), card);
        label->move(20, 20);
        inner = new QWidget(card);
        inner->setObjectName(QStringLiteral("card"));
        inner->setAttribute(Qt::WA_StyledBackground);
        inner->setGeometry(30, 60, 100, 40);
    }

    QWidget page;
    QWidget *card = nullptr;
    QLabel *label = nullptr;
    QWidget *inner = nullptr;
};

// A white frame, 10 px wide, around a transparent middle.
class Frame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setClipRegion(QRegion(rect()).subtracted(rect().adjusted(10, 10, -10, -10)));
        painter.fillRect(rect(), Qt::white);
    }
};

class GeometryProbe : public QWidget
{
public:
    using QWidget::QWidget;
    int resizes = 0;

protected:
    void resizeEvent(QResizeEvent *) override { ++resizes; }
};

QGraphicsDropShadowEffect *stockShadow()
{
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(24);
    effect->setColor(QColor(0, 0, 0, 30));
    effect->setOffset(0, 0);
    return effect;
}

} // namespace

class TestCachedDropShadow : public QObject
{
    Q_OBJECT

private slots:
    // The cached shadow looks like the stock one, is not blurred again for content changing inside the card,
    // and is made again for a new size or look.
    void looksLikeTheStockShadowAndBlursOncePerLook()
    {
        Page stock;
        stock.card->setGraphicsEffect(stockShadow());
        stock.inner->setGraphicsEffect(stockShadow());
        Page cached;
        addDropShadow(cached.card, 24, 30);
        addDropShadow(cached.inner, 24, 30);
        auto *cachedEffect = qobject_cast<CachedDropShadowEffect *>(cached.card->graphicsEffect());
        QVERIFY(cachedEffect);
        stock.page.show();
        cached.page.show();
        QVERIFY(TestHelpers::waitExposed(&cached.page));
        const auto same = [&] {
            return TestHelpers::largestChannelDifference(TestHelpers::render(&stock.page),
                                                         TestHelpers::render(&cached.page))
                <= 1;
        };
        QVERIFY(same());
        QCOMPARE(cachedEffect->shadowRenders(), 1);

        for (Page *page : { &stock, &cached })
            page->label->setText(QStringLiteral("四五六七八"));
        QVERIFY(same());
        QCOMPARE(cachedEffect->shadowRenders(), 1);

        for (Page *page : { &stock, &cached })
            page->card->resize(150, 140);
        QVERIFY(same());
        QCOMPARE(cachedEffect->shadowRenders(), 2);

        for (Page *page : { &stock, &cached })
            page->page.setStyleSheet(page->page.styleSheet() + QStringLiteral("#card { border-radius: 30px; }"));
        QVERIFY(same());
        QCOMPARE(cachedEffect->shadowRenders(), 3);

        // The shadow follows the card when it moves, hides, shows and changes parent.
        for (Page *page : { &stock, &cached })
            page->card->move(60, 20);
        QVERIFY(same());
        for (Page *page : { &stock, &cached })
            page->card->hide();
        QVERIFY(same());
        for (Page *page : { &stock, &cached })
            page->card->show();
        QVERIFY(same());
        QCOMPARE(cachedEffect->shadowRenders(), 3);
        QWidget holders[2];
        int i = 0;
        for (Page *page : { &stock, &cached }) {
            QWidget &holder = holders[i++];
            holder.setParent(&page->page);
            holder.setGeometry(0, 0, 260, 180);
            holder.show();
            page->card->setParent(&holder);
            page->card->show();
        }
        QVERIFY(same());
    }

    // Through a see-through card its contents' shadow shows. When they move (a scroll, a fold) or change, the
    // shadow is theirs where they are now, as on a card shown for the first time that way; a repaint with nothing
    // changed blurs nothing.
    void seeThroughCardShadowFollowsItsContents()
    {
        const struct
        {
            const char *change;
            std::function<void(Page &)> apply;
        } changes[] = {
            { "inner card moved", [](Page &page) { page.inner->move(60, 10); } },
            { "label changed", [](Page &page) { page.label->setText(QStringLiteral("四五六七八九十")); } },
            { "inner card hidden", [](Page &page) { page.inner->hide(); } },
        };
        // A shown page with a see-through card, after the first count changes.
        const auto showPage = [&changes](Page &page, int count) {
            addDropShadow(page.card, 24, 30);
            page.page.show();
            // Given once shown: a sheet added before would not reach the card.
            page.page.setStyleSheet(page.page.styleSheet()
                                    + QStringLiteral("#card { background: rgba(255, 255, 255, 60); }"));
            for (int i = 0; i < count; ++i)
                changes[i].apply(page);
            return TestHelpers::waitExposed(&page.page);
        };
        Page cached;
        QVERIFY(showPage(cached, 0));
        auto *effect = qobject_cast<CachedDropShadowEffect *>(cached.card->graphicsEffect());
        QVERIFY(effect);
        const QImage first = TestHelpers::render(&cached.page);
        const int renders = effect->shadowRenders();
        cached.card->repaint();
        QCOMPARE(TestHelpers::largestChannelDifference(TestHelpers::render(&cached.page), first), 0);
        QCOMPARE(effect->shadowRenders(), renders);

        for (int count = 1; count <= int(std::size(changes)); ++count) {
            changes[count - 1].apply(cached);
            Page fresh;
            QVERIFY(showPage(fresh, count));
            QVERIFY2(TestHelpers::largestChannelDifference(TestHelpers::render(&fresh.page),
                                                           TestHelpers::render(&cached.page))
                         == 0,
                     changes[count - 1].change);
        }
    }

    // A child over the card's rounded corner squares the corner of the shadow, as it does the stock one's.
    void childPastTheOpaquePartShapesTheShadow()
    {
        Page stock;
        stock.card->setGraphicsEffect(stockShadow());
        Page cached;
        addDropShadow(cached.card, 24, 30);
        for (Page *page : { &stock, &cached }) {
            auto *corner = new QWidget(page->card);
            corner->setStyleSheet(QStringLiteral("background: white;"));
            corner->setAttribute(Qt::WA_StyledBackground);
            corner->setGeometry(0, 0, 30, 30);
            page->page.show();
        }
        QVERIFY(TestHelpers::waitExposed(&cached.page));
        const QImage shown = TestHelpers::render(&cached.page);
        QVERIFY(TestHelpers::largestChannelDifference(TestHelpers::render(&stock.page), shown) <= 1);
        // Just outside the square corner the shadow is darker than the page.
        QVERIFY(shown.pixelColor(38, 28).red() < 0xf4);
    }

    // Only the shadow around the part the card covers is kept: repaints that cross the edge of that part, at
    // a corner, along a side or over the whole card, show the same shadow as the stock effect.
    void repaintsAcrossTheCoveredPartShowTheWholeShadow()
    {
        Page stock;
        stock.card->setGraphicsEffect(stockShadow());
        Page cached;
        addDropShadow(cached.card, 24, 30);
        stock.page.show();
        cached.page.show();
        QVERIFY(TestHelpers::waitExposed(&cached.page));

        const auto render = [](QWidget &page, const QRect &area) {
            QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            page.render(&image, area.topLeft(), QRegion(area));
            return image.copy(area);
        };
        // The card is (40, 30, 180 x 120).
        const QRect areas[] = { QRect(20, 10, 50, 45), QRect(205, 60, 40, 30), QRect(60, 140, 120, 30),
                                QRect(30, 20, 200, 140), cached.page.rect() };
        for (const QRect &area : areas) {
            const QImage shown = render(cached.page, area);
            QVERIFY2(
                TestHelpers::largestChannelDifference(render(stock.page, area), shown) <= 1,
                qPrintable(
                    QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        }
        QCOMPARE(qobject_cast<CachedDropShadowEffect *>(cached.card->graphicsEffect())->shadowRenders(), 1);
    }

    // The shadow is left out only under what the widget itself paints opaque: a frame with a transparent
    // middle still shows its shadow inside, also when just that middle is repainted.
    void shadowShowsThroughATransparentMiddle()
    {
        struct Page
        {
            Page()
            {
                page.setStyleSheet(QStringLiteral("#page { background: #f4f4f4; }"));
                page.setObjectName(QStringLiteral("page"));
                page.resize(260, 180);
                frame.setParent(&page);
                frame.setGeometry(40, 30, 180, 120);
            }
            QWidget page;
            Frame frame;
        };
        Page stock;
        stock.frame.setGraphicsEffect(stockShadow());
        Page cached;
        addDropShadow(&cached.frame, 24, 30);
        stock.page.show();
        cached.page.show();
        QVERIFY(TestHelpers::waitExposed(&cached.page));

        const QRect middle(180, 45, 25, 40);
        const auto render = [&middle](QWidget &page, const QRegion &region) {
            QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            page.render(&image, region.boundingRect().topLeft(), region); // in place, not moved to the corner
            return image.copy(middle);
        };
        for (const QRegion &region : { QRegion(stock.page.rect()), QRegion(middle) }) {
            const QImage shown = render(cached.page, region);
            QVERIFY(TestHelpers::largestChannelDifference(render(stock.page, region), shown) <= 1);
            QVERIFY(shown.pixelColor(middle.width() - 1, middle.height() / 2).red() < 0xf4);
        }
    }

    // Making the shadow of a shown card, cached or drawn with every paint, leaves the hidden parts of the window
    // alone: a hidden page and its pop-ups get their first move and resize when they show, not when a card
    // elsewhere is blurred.
    void hiddenWidgetsKeepTheirFirstGeometryForTheirShow_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("cached") << false;
        QTest::newRow("live") << true;
    }

    void hiddenWidgetsKeepTheirFirstGeometryForTheirShow()
    {
        QFETCH(bool, live);
        Page page;
        if (live) {
            auto *effect = new LiveDropShadowEffect(page.card);
            effect->setBlurRadius(24);
            page.card->setGraphicsEffect(effect);
        } else {
            addDropShadow(page.card, 24, 30);
        }
        auto *hidden = new GeometryProbe(&page.page);
        hidden->hide();
        auto *hiddenChild = new GeometryProbe(hidden);
        hiddenChild->setGeometry(5, 5, 30, 20);
        auto *hiddenPopup = new GeometryProbe(hidden, Qt::Popup);
        hiddenPopup->resize(50, 40);
        page.page.show();
        QVERIFY(TestHelpers::waitExposed(&page.page));
        page.page.repaint();
        if (auto *cached = qobject_cast<CachedDropShadowEffect *>(page.card->graphicsEffect()))
            QVERIFY(cached->shadowRenders() > 0);
        QCOMPARE(hidden->resizes, 0);
        QCOMPARE(hiddenChild->resizes, 0);
        QCOMPARE(hiddenPopup->resizes, 0);

        hidden->show();
        QCOMPARE(hidden->resizes, 1);
        QCOMPARE(hiddenChild->resizes, 1);
        QCOMPARE(hiddenChild->size(), QSize(30, 20));
    }
};

HALVORIS_TEST_CLASS(TestCachedDropShadow)
#include "tst_cacheddropshadow.moc"
