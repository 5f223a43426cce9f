/*
 * Presses selectable cards and checks the groups that keep one of them selected at a time.
 * makeCard() supplies cards of a fixed size, press() hits the middle of one, and the checks read
 * the selected state, the group size and the count of clicked signals. Membership is kept by
 * static calls on the card class, not by the test object. The later tests leave the groups aside
 * and sample pixels of the painted gradient or save pictures in both themes.
 */
#include "Looks.h"
#include "SelectableRoundedWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

namespace {

using Card = SelectableRoundedWidget;

// The size matters to other code here: press() aims at (60, 30), the middle of 120 x 60, and
// selectedFill() samples points close to the corners and side edges.
std::unique_ptr<Card> makeCard()
{
    auto card = std::make_unique<Card>(false, QColor(QStringLiteral("#222222")), 1.0);
    card->resize(120, 60);
    return card;
}

void press(Card &card)
{
    QTest::mousePress(&card, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
}

// Each test uses its own group numbers, because the groups live for the whole process.
enum {
    GroupExclusive = 101,
    GroupClear,
    GroupDeselect,
    GroupPrune,
    GroupSilent,
    GroupTwice,
    GroupNull,
    GroupStyled,
    GroupUndo
};

} // namespace

class TestSelectableRoundedWidget : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can store a signal argument only if its type is known to the meta type system,
    // which matters for the spy on drawDirectionChanged.
    void initTestCase() { qRegisterMetaType<SelectableRoundedWidget::DrawDirection>(); }

    void pressSelectsOneCardOfItsGroup()
    {
        auto a = makeCard(), b = makeCard(), c = makeCard();
        for (Card *card : { a.get(), b.get(), c.get() })
            Card::addToGroup(GroupExclusive, card);
        QSignalSpy clickedA(a.get(), &Card::clicked), clickedB(b.get(), &Card::clicked);

        press(*a);
        QCOMPARE(clickedA.count(), 1);
        press(*b);
        QVERIFY(!a->isSelected());
        QVERIFY(b->isSelected());
        QCOMPARE(clickedA.count(), 1);
        QCOMPARE(clickedB.count(), 1);
        // Pressing the selected card again neither deselects it nor emits clicked a second time.
        press(*b);
        QCOMPARE(clickedB.count(), 1);
        QVERIFY(b->isSelected());
        QTest::mousePress(c.get(), Qt::RightButton, Qt::NoModifier, QPoint(60, 30));
        QVERIFY(!c->isSelected());
    }

    // A refused choice takes its press back: the card chosen before is marked again, silently.
    void undoPressRestoresTheGroup()
    {
        auto a = makeCard(), b = makeCard(), c = makeCard();
        for (Card *card : { a.get(), b.get(), c.get() })
            Card::addToGroup(GroupUndo, card);
        QSignalSpy clickedA(a.get(), &Card::clicked);
        press(*c);
        c->undoPress();
        QVERIFY(!c->isSelected());
        press(*a);
        press(*b);
        b->undoPress();
        QVERIFY(a->isSelected());
        QVERIFY(!b->isSelected());
        QVERIFY(!c->isSelected());
        // The one click is a's own press; being marked again by b's undoPress() adds none.
        QCOMPARE(clickedA.count(), 1);
    }

    // The loose card was never added to a group, so the press on the grouped one must not deselect
    // it. GroupExclusive can be used a second time because destroyed cards leave their group.
    void cardOutsideGroupsStaysSelected()
    {
        auto loose = makeCard(), grouped = makeCard();
        Card::addToGroup(GroupExclusive, grouped.get());
        press(*loose);
        press(*grouped);
        QVERIFY(loose->isSelected());
        QVERIFY(grouped->isSelected());
    }

    void addToGroupKeepsOneEntry()
    {
        auto card = makeCard();
        Card::addToGroup(GroupTwice, card.get());
        Card::addToGroup(GroupTwice, card.get());
        QCOMPARE(Card::groupSize(GroupTwice), 1);
        Card::addToGroup(GroupNull, nullptr);
        QCOMPARE(Card::groupSize(GroupNull), 0);
    }

    void clearGroupDeselectsAndDeletes()
    {
        // clearGroup() takes over the deletion of the cards, so they are released from their
        // unique_ptr, which would otherwise delete them a second time.
        auto *a = makeCard().release();
        auto *b = makeCard().release();
        Card::addToGroup(GroupClear, a);
        Card::addToGroup(GroupClear, b);
        press(*b);
        QSignalSpy clicked(b, &Card::clicked);
        QPointer<Card> guardA(a), guardB(b);

        Card::clearGroup(GroupClear);
        QVERIFY(!b->isSelected());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(Card::groupSize(GroupClear), 0);
        // The group is empty at once, but the cards live on until their deferred delete is
        // handled. No event loop does that here, so the events are sent by hand before the guards
        // are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guardA.isNull());
        QVERIFY(guardB.isNull());

        auto fresh = makeCard();
        Card::addToGroup(GroupClear, fresh.get());
        QVERIFY(!fresh->isSelected());
    }

    void clearGroupSelectionKeepsTheCards()
    {
        auto a = makeCard(), b = makeCard();
        Card::addToGroup(GroupDeselect, a.get());
        Card::addToGroup(GroupDeselect, b.get());
        press(*a);
        QSignalSpy clicked(a.get(), &Card::clicked);
        Card::clearGroupSelection(GroupDeselect);
        // Carries out any deletion the call might have queued, so the checks below show that the
        // cards survived it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!a->isSelected());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(Card::groupSize(GroupDeselect), 2);
        press(*b); // still one group
        press(*a);
        QVERIFY(!b->isSelected());
    }

    void destroyedCardsLeaveTheGroup()
    {
        auto keep = makeCard();
        Card::addToGroup(GroupPrune, keep.get());
        // A temporary card dies at the end of its pass and its entry has to go with it, otherwise
        // the group would count 51.
        for (int i = 0; i < 50; ++i) {
            auto temporary = makeCard();
            Card::addToGroup(GroupPrune, temporary.get());
        }
        QCOMPARE(Card::groupSize(GroupPrune), 1);
    }

    void silentSelectionAndSimulatedClick()
    {
        auto a = makeCard(), b = makeCard();
        Card::addToGroup(GroupSilent, a.get());
        Card::addToGroup(GroupSilent, b.get());
        QSignalSpy clickedA(a.get(), &Card::clicked);
        a->simulateMouseClick();
        QCOMPARE(clickedA.count(), 0); // posted, not handled yet
        QVERIFY(QTest::qWaitFor([&] { return clickedA.count() == 1; }, 2000));
        QVERIFY(a->isSelected());

        QSignalSpy clickedB(b.get(), &Card::clicked);
        // The silent setter bypasses the group rule as well as the signal: b becomes selected
        // while a stays selected. Code that uses it inside a group has to deselect the others
        // itself.
        b->setSelectedSilently(true);
        QCOMPARE(clickedB.count(), 0);
        QVERIFY(a->isSelected());
        QVERIFY(b->isSelected());
    }

    // Sheets can style the texts of a selected card, whichever way it was selected or deselected.
    void sheetsFollowTheSelectedState()
    {
        QWidget holder;
        holder.setStyleSheet(
            QStringLiteral("QLabel#text { color: #0000ff; }"
                           "SelectableRoundedWidget[selected=\"true\"] QLabel#text { color: #ff0000; }"));
        auto *a = new Card(false, QColor(QStringLiteral("#222222")), 1.0, &holder);
        auto *b = new Card(false, QColor(QStringLiteral("#222222")), 1.0, &holder);
        b->move(0, 80);
        for (Card *card : { a, b }) {
            card->resize(120, 60);
            Card::addToGroup(GroupStyled, card);
            (new QLabel(QStringLiteral("text"), card))->setObjectName(QStringLiteral("text"));
        }
        holder.show();
        const auto colour
            = [](Card *card) { return card->findChild<QLabel *>()->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(a), QColor(Qt::blue));

        press(*a);
        // Qt does not evaluate property selectors again by itself when a property changes, so red
        // here means the card had its style renewed after the press.
        QCOMPARE(colour(a), QColor(Qt::red));
        press(*b); // deselects a through its group
        QCOMPARE(colour(a), QColor(Qt::blue));
        QCOMPARE(colour(b), QColor(Qt::red));
        b->setSelectedSilently(false);
        QCOMPARE(colour(b), QColor(Qt::blue));
        Card::clearGroupSelection(GroupStyled);
    }

    // Adding 1e-15 to 1.0 gives a different double, since the step there is about 2.2e-16, yet the
    // change is far below the 1e-12 tolerance of qFuzzyCompare. A fuzzy comparison in setOpacity()
    // would swallow it.
    void opacityComparedExactly()
    {
        auto card = makeCard();
        QSignalSpy spy(card.get(), &Card::opacityChanged);
        card->setOpacity(1.0);
        QCOMPARE(spy.count(), 0);
        card->setOpacity(1.0 + 1e-15);
        QCOMPARE(spy.count(), 1);
    }

    // A row names one point where colour 0 must dominate and one where colour 1 must, both close
    // to the ends of the gradient. For LeftToRight, colour 0 is expected near the right edge, at x
    // = 112 of 120, and colour 1 near the left, at x = 7.
    void selectedFill_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("colour0At");
        QTest::addColumn<QPoint>("colour1At");
        // The diagonals of this card run the other way round than their names say.
        QTest::newRow("LeftTopToRightBottom") << int(Card::LeftTopToRightBottom) << QPoint(110, 8) << QPoint(9, 52);
        QTest::newRow("RightTopToLeftBottom") << int(Card::RightTopToLeftBottom) << QPoint(9, 8) << QPoint(110, 52);
        QTest::newRow("LeftToRight") << int(Card::LeftToRight) << QPoint(112, 30) << QPoint(7, 30);
    }

    void selectedFill()
    {
        QFETCH(int, direction);
        QFETCH(QPoint, colour0At);
        QFETCH(QPoint, colour1At);
        auto card = makeCard();
        card->setGradientColor0(Qt::red);
        card->setGradientColor1(Qt::blue);
        card->setDrawDirection(Card::DrawDirection(direction));
        card->setSelectedSilently(true);
        const QImage image = TestHelpers::render(card.get());
        QVERIFY(image.pixelColor(colour0At).red() > image.pixelColor(colour0At).blue());
        QVERIFY(image.pixelColor(colour1At).blue() > image.pixelColor(colour1At).red());
    }

    void selectedFillTakesTheOpacityAsAlpha()
    {
        auto card = makeCard();
        card->setGradientColor0(Qt::red);
        card->setGradientColor1(Qt::red);
        // 0.28 * 255 is 71.4, which is stored as alpha 71. Both stops are red, so the place of the
        // sampled pixel in the gradient has no influence.
        card->setOpacity(0.28);
        card->setSelectedSilently(true);
        QCOMPARE(Looks::pixel(card.get(), 60, 30).alpha(), 71);
    }

    // The colours passed in are not taken over: gradientColor0 still reads grey (80, 80, 80). The
    // fill is changed through setGradientColor0() and setGradientColor1(), as selectedFill() does.
    void setGradientColorSetsOnlyTheDirection()
    {
        auto card = makeCard();
        QSignalSpy spy(card.get(), &Card::drawDirectionChanged);
        card->setGradientColor(Qt::red, Qt::blue);
        QCOMPARE(card->drawDirection(), Card::LeftTopToRightBottom);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(card->gradientColor0(), QColor(80, 80, 80));
    }

    void looks()
    {
        auto card = makeCard();
        card->setGradientColor0(QColor(209, 221, 233));
        card->setGradientColor1(QColor(235, 219, 196));
        card->setOpacity(0.28);
        ThemeSheets::saveOnPageInBothThemes(card.get(), QStringLiteral("SelectableRoundedWidget_unselected"));
        card->setSelectedSilently(true);
        ThemeSheets::saveOnPageInBothThemes(card.get(), QStringLiteral("SelectableRoundedWidget_selected"));
    }
};

HALVORIS_TEST_CLASS(TestSelectableRoundedWidget)
#include "tst_selectableroundedwidget.moc"
