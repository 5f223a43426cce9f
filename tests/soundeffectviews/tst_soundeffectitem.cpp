/*
 * Pins down what a SoundEffectItem keeps when it is copied, moved or outlived by its card. The
 * item mixes plain values with links to widgets it does not own: the card owns the labels and the
 * plot as their parent. LinkedCard builds such a pair, and the tests then delete the card or move
 * copies of the item and look at both sides.
 */
#include "ClickableLabel.h"
#include "CustomPlot.h"
#include "MultiLineLabel.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectItem.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <utility>

namespace {

// A card with its five labels and preview plot, linked into an item as the card builder does.
struct LinkedCard
{
    std::unique_ptr<SelectableRoundedWidget> card { new SelectableRoundedWidget(false, Qt::white, 1.0) };
    SoundEffectItem item;

    LinkedCard()
    {
        item.title = QStringLiteral("官方配置 - Warm");
        item.freqs = { 100, 1000 };
        item.downloadCnt = 7;
        item.likeCnt = 3;
        item.nameLabel = new QLabel(card.get());
        item.descriptionLabel = new MultiLineLabel(card.get());
        item.applyCountLabel = new ClickableLabel(QString(), card.get());
        item.favoriteLabel = new ClickableLabel(QString(), card.get());
        item.likeCountLabel = new ClickableLabel(QString(), card.get());
        item.previewPlot = new CustomPlot(card.get());
        item.card = card.get();
    }
};

// True only if no link is left, so one link that still points somewhere fails the check.
bool allLinksNull(const SoundEffectItem &item)
{
    return !item.nameLabel && !item.descriptionLabel && !item.applyCountLabel && !item.favoriteLabel
        && !item.likeCountLabel && !item.previewPlot && !item.card;
}

} // namespace

class TestSoundEffectItem : public QObject
{
    Q_OBJECT

private slots:
    void defaultItemIsEmpty()
    {
        const SoundEffectItem item;
        QVERIFY(item.title.isEmpty() && item.freqs.isEmpty() && item.filterTypes.isEmpty());
        QCOMPARE(item.eqPointNum, 0);
        QCOMPARE(item.preamp, 0.0);
        QVERIFY(!item.downloaded && !item.liked && !item.favorited);
        QVERIFY(allLinksNull(item));
    }

    void copiesFollowTheSameCardAndNullWithIt()
    {
        LinkedCard linked;
        const SoundEffectItem copy = linked.item;
        SoundEffectItem assigned;
        assigned = linked.item;
        QCOMPARE(copy.card.data(), linked.card.get());
        QCOMPARE(assigned.likeCountLabel.data(), linked.item.likeCountLabel.data());
        QCOMPARE(copy.title, linked.item.title);

        // Deleting the card deletes its child widgets too, and the links must turn null in each
        // copy, not just in the item that was linked first. The plain values do not depend on the
        // card and stay.
        linked.card.reset();
        QVERIFY(allLinksNull(linked.item));
        QVERIFY(allLinksNull(copy));
        QVERIFY(allLinksNull(assigned));
        QCOMPARE(copy.freqs, QVector<double>({ 100, 1000 }));
    }

    void moveEmptiesTextsVectorsAndGuardsButKeepsCountersAndLabels()
    {
        LinkedCard linked;
        QLabel *name = linked.item.nameLabel;
        // Compares with linked.item, which is only ever copied from and so keeps the full values.
        // Reading the source after its move is the point here: callers may rely on what is left in
        // it.
        const auto check = [&](const SoundEffectItem &source, const SoundEffectItem &target) {
            QCOMPARE(target.card.data(), linked.card.get());
            QCOMPARE(target.title, linked.item.title);
            QVERIFY(source.title.isEmpty());
            QVERIFY(source.freqs.isEmpty());
            QVERIFY(!source.card && !source.previewPlot);
            QCOMPARE(source.downloadCnt, 7);
            QCOMPARE(source.likeCnt, 3);
            // Unlike the card and plot links, the label link survives in the source, so both items
            // point to the same label after a move.
            QCOMPARE(source.nameLabel.data(), name);
            QCOMPARE(target.nameLabel.data(), name);
        };
        SoundEffectItem constructedFrom = linked.item;
        const SoundEffectItem constructed(std::move(constructedFrom));
        check(constructedFrom, constructed);
        SoundEffectItem assignedFrom = linked.item;
        // Move assignment is separate from move construction and must leave the same state behind.
        SoundEffectItem assigned;
        assigned = std::move(assignedFrom);
        check(assignedFrom, assigned);
    }
};

HALVORIS_TEST_CLASS(TestSoundEffectItem)
#include "tst_soundeffectitem.moc"
