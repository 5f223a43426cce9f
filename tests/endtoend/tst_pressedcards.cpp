#include "CardActions.h"
#include "ClickableLabel.h"
#include "CloudPages.h"
#include "CommunityEqLists.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DongleEqChecks.h"
#include "EqCardBuilder.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "EqModel.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FavoriteEqList.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "PagedWidget.h"
#include "ProductSelector.h"
#include "SelectableRoundedWidget.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SoundEffectPages.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QtMath>
#include <algorithm>

using namespace EndToEnd;

namespace {

using Product = DemoRig::Product;

constexpr int kSoundEffectPage = 2;
const QString kCountRoute = QStringLiteral("/api/v1/eqManage/setCntById");
const QString kApplied = QStringLiteral("实时应用音效成功");

// The icon pressed, and the list its card is on: the apply icon and the heart of a 精选 card, the heart of a card
// of the favourites list.
enum Icon { ApplyIcon, LikeIcon, FavouriteIcon };
// What the user does while the count is on its way.
enum Meanwhile { Nothing, OtherSort, TabPress, PageChange, Reload, Switch };
// How the product applied to stops being the one worked with inside the store's delay.
enum Leave { OtherChosen, AwayAndBack, Unlinked };

struct Listed
{
    const char *model;
    int bands;
};

// What each product's library lists are asked by (the DSP dongle's by the earphone chosen for it).
Listed listedAs(int product)
{
    switch (product) {
    case Product::DspDongle:
        return { "OLVA", 8 };
    case Product::RegisterDongle:
        return { "GERVA", 5 };
    default:
        return { "TAVI", 10 };
    }
}

// The product switched to during the wait.
int otherThan(int product)
{
    return product == Product::DspDongle ? Product::RegisterDongle : Product::DspDongle;
}

bool isDongle(int product)
{
    return product == Product::DspDongle || product == Product::RegisterDongle;
}

// Eleven of the account's presets for each listed model, all its favourites: "Edge", "Bass" and "Warm" the most
// applied, then "F1".."F8", newest last, F8 never applied. By time the first page holds F8..F1 and Warm; by download
// count Edge, Bass, Warm and F7..F2 fill it and F8 is on the second page.
void addAccountPresets(DemoCloud &cloud)
{
    FakeCloudService &service = cloud.service();
    const QString memberId = service.member(QLatin1String(DemoCloud::Account)).id;
    for (int product : { Product::DspDongle, Product::RegisterDongle, Product::Earphone }) {
        const Listed listed = listedAs(product);
        const struct
        {
            QString name;
            int downloads;
        } presets[] = { { "Edge", 50 }, { "Bass", 40 }, { "Warm", 30 }, { "F1", 1 }, { "F2", 2 }, { "F3", 3 },
                        { "F4", 4 },    { "F5", 5 },    { "F6", 6 },    { "F7", 7 }, { "F8", 0 } };
        int shape = 0;
        for (const auto &each : presets) {
            FakeCloudService::Preset preset;
            preset.deviceName = QLatin1String(listed.model);
            preset.eqPointNum = listed.bands;
            preset.eqName = each.name;
            QStringList words;
            for (int band = 0; band < listed.bands; ++band) {
                const double freq = 31.25 * qPow(640.0, double(band) / (listed.bands - 1));
                words << QString::number((band * 3 + shape * 5) % 13 - 6) << QString::number(qRound(freq))
                      << QStringLiteral("1.0");
            }
            ++shape;
            preset.eqData = words.join(QLatin1Char(' '));
            preset.iirStr = QStringLiteral("0 ").repeated(listed.bands).trimmed();
            preset.author = QLatin1String(DemoCloud::Account);
            preset.downloadCnt = each.downloads;
            preset.likedBy.insert(memberId);
            preset.likeCnt = 1;
            service.addMemberPreset(preset);
        }
    }
}

// The demo window, the account logged in and a product's list of the account's presets shown.
struct CardsAtHand
{
    bool open(int shownProduct, int pressedIcon)
    {
        product = shownProduct;
        icon = pressedIcon;
        addAccountPresets(demo.rig().cloud());
        if (!demo.open() || !demo.logIn())
            return false;
        checks = std::make_unique<ShownProductChecks>(demo);
        // The DSP dongle's lists are its chosen earphone's.
        if (!show(Product::DspDongle) || !chooseEarphone())
            return false;
        if (!show(product))
            return false;
        cloud().cardActions().setFlashDelayMs(0);
        pressListTab();
        return TestHelpers::waitUntil([&] { return shownRecords().size() == 9; });
    }

    void pressListTab()
    {
        LibraryColumn *library = demo.effects().library();
        (icon == FavouriteIcon ? library->m_gbtn_my_collects : library->m_gbtn_submit_eq)->click();
    }

    bool chooseEarphone()
    {
        CustomToolButton *selector = demo.effects().library()->m_customtool_btn_earname;
        const QString model = QLatin1String(listedAs(Product::DspDongle).model);
        if (!TestHelpers::waitUntil([&] { return selector->itemTexts().contains(model); }))
            return false;
        selector->setCurrentIndex(selector->itemTexts().indexOf(model));
        return demo.pages().chosenEarModel() == model;
    }

    bool show(int shown)
    {
        checks->choose(shown, true);
        const bool current = TestHelpers::waitUntil([&] {
            return demo.pages().currentDeviceId() == ShownProductChecks::productId(shown)
                && GLOB_CurrDeviceFamily != DeviceFamily::None;
        });
        demo.window().navigateTo(kSoundEffectPage);
        return current;
    }

    CloudPages &cloud() { return dynamic_cast<CloudPages &>(demo.window().cloud()); }
    FakeCloud &server() { return demo.rig().cloud().server(); }
    EqListView &view()
    {
        return icon == FavouriteIcon ? cloud().favorites().view() : cloud().communityLists().excellent();
    }
    // The page keys of the list's pages.
    bool inList(int pageKey) const
    {
        return icon == FavouriteIcon ? pageKey >= EqItemConversion::FavoritesBase
                                     : pageKey >= 1 && pageKey < EqItemConversion::DevicePresets;
    }

    // The records of the list whose card stands in it.
    QList<SoundEffectItem> standingRecords()
    {
        QList<SoundEffectItem> standing;
        const EqCardBuilder::ItemMap &items = cloud().items();
        for (auto page = items.cbegin(); page != items.cend(); ++page) {
            for (const SoundEffectItem &item : *page) {
                if (inList(page.key()) && item.card)
                    standing << item;
            }
        }
        return standing;
    }

    // The records of the cards on the list's page shown.
    QList<SoundEffectItem> shownRecords()
    {
        QList<SoundEffectItem> shown;
        const QWidget *page = view().stack()->currentWidget();
        for (const SoundEffectItem &item : standingRecords()) {
            if (page && item.card->parentWidget() == page)
                shown << item;
        }
        return shown;
    }

    // The cards on the list's pages, the pages not shown included.
    QList<SelectableRoundedWidget *> listCards()
    {
        QList<SelectableRoundedWidget *> cards;
        const QStackedWidget *pages = view().stack();
        for (int page = 0; page < pages->count(); ++page)
            cards << pages->widget(page)->findChildren<SelectableRoundedWidget *>();
        return cards;
    }

    QWidget *iconOf(const SoundEffectItem &item)
    {
        return icon == ApplyIcon ? applyIconOf(item.card) : item.favoriteLabel.data();
    }

    int flashStores(int dongle)
    {
        DemoRig &rig = demo.rig();
        return dongle == Product::DspDongle ? EndToEnd::flashStores(rig.dspDongle(), DeviceFamily::DspDongle)
                                            : EndToEnd::flashStores(rig.registerDongle(), DeviceFamily::RegisterDongle);
    }

    // Does what the row does while the count waits; the step that did not come, or nothing.
    QString meanwhile(int what)
    {
        LibraryColumn *library = demo.effects().library();
        const QWidget *before = view().stack()->currentWidget();
        const auto rebuilt = [&] { return view().stack()->currentWidget() != before && !shownRecords().isEmpty(); };
        switch (what) {
        case OtherSort:
            library->m_custommenu_sorteqgroup->setCurrentIndex(1);
            return TestHelpers::waitUntil(rebuilt) ? QString() : QStringLiteral("the list sorted anew");
        case TabPress:
            library->m_gbtn_office_eq->click();
            return library->m_stacked_se_groups->currentIndex() == EqCardBuilder::Official ? QString()
                                                                                           : QStringLiteral("官方");
        case PageChange:
            view().pager()->setCurrentPage(2);
            return TestHelpers::waitUntil(rebuilt) ? QString() : QStringLiteral("page 2");
        case Reload:
            if (icon != FavouriteIcon)
                cloud().resetExcellentQuery(); // as a theme switch leaves it
            pressListTab();
            return TestHelpers::waitUntil(rebuilt) ? QString() : QStringLiteral("the list loaded again");
        case Switch:
            // The list opened again shows the product's own.
            if (!show(otherThan(product)))
                return QStringLiteral("the other product");
            pressListTab();
            return TestHelpers::waitUntil(rebuilt) ? QString() : QStringLiteral("the other product's list");
        default:
            return QString();
        }
    }

    int product = Product::DspDongle;
    int icon = ApplyIcon;
    DemoWindow demo;
    std::unique_ptr<ShownProductChecks> checks;
};

} // namespace

// A card's icon acts on the preset pressed, for the product pressed for, whatever the list did while the cloud's
// answer was on its way: that preset is applied (to that product, while it is current), counted and stored in that
// product's flash, and its answer goes only to its own card and record, wherever they stand now.
class TestPressedCards : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GLOB_CurrMatchEqID.clear(); }

    void iconActsOnThePressedPreset_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("meanwhile");
        const char *const icons[] = { "apply icon", "like icon", "favourite icon" };
        const char *const changes[]
            = { "nothing else", "another sort", "a tab press", "a page change", "the list's reload", "a switch" };
        for (int product : { Product::RegisterDongle, Product::DspDongle, Product::Earphone }) {
            for (int icon : { ApplyIcon, LikeIcon, FavouriteIcon }) {
                for (int meanwhile = icon == ApplyIcon ? Nothing : OtherSort; meanwhile <= Switch; ++meanwhile) {
                    QTest::addRow("%s, %s, %s", qPrintable(ShownProductChecks::productName(product)), icons[icon],
                                  changes[meanwhile])
                        << product << icon << meanwhile;
                }
            }
        }
    }

    void iconActsOnThePressedPreset()
    {
        QFETCH(int, product);
        QFETCH(int, icon);
        QFETCH(int, meanwhile);
        CardsAtHand hand;
        QVERIFY(hand.open(product, icon));
        const SoundEffectItem pressed = hand.shownRecords().value(0);
        QVERIFY(pressed.card);
        const FakeCloudService::Preset counted = hand.demo.rig().cloud().service().preset(pressed.eqId);
        QByteArray held[DemoRig::ProductCount];
        for (int each = 0; each < DemoRig::ProductCount; ++each)
            held[each] = hand.checks->eqState(each);
        const int stores[] = { hand.flashStores(Product::DspDongle), hand.flashStores(Product::RegisterDongle) };
        RecordingNotices &notices = hand.demo.notices();
        const int applied = notices.toasts.count(kApplied);

        // The answer waits until the change is made.
        FakeCloud &server = hand.server();
        FakeCloud::Fault late;
        late.held = true;
        server.setFault(kCountRoute, late);
        QString missed;
        bool answered = false;
        QTimer during;
        during.setInterval(5);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (server.requests(kCountRoute).isEmpty())
                return;
            during.stop();
            missed = hand.meanwhile(meanwhile);
            server.clearFaults();
            server.releaseHeld();
            answered = true;
        });
        during.start();
        LogLineCount done(icon == ApplyIcon ? "apply_pix_label syncHttpGetReqSetCntByIdWithAuth"
                                            : "like_pix_label syncHttpGetReqSetCntByIdWithAuth");
        QTest::mouseClick(hand.iconOf(pressed), Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return answered && done.count() == 1; }));
        QVERIFY2(missed.isEmpty(), qPrintable(missed));

        const bool switched = meanwhile == Switch;
        const bool applies = icon == ApplyIcon && !switched;
        // The store follows the apply at once here.
        const int storing = isDongle(product) && applies ? product : -1;
        QVERIFY(TestHelpers::waitUntil([&] { return storing < 0 || hand.flashStores(storing) > stores[storing]; }));
        QCoreApplication::processEvents();
        const int current = switched ? otherThan(product) : product;
        QCOMPARE(hand.checks->shownProduct(), current);
        // Applied: that preset, to that product and no other.
        QCOMPARE(notices.toasts.count(kApplied), applied + (applies ? 1 : 0));
        for (int each = 0; each < DemoRig::ProductCount; ++each)
            QCOMPARE(hand.checks->eqState(each) != held[each], applies && each == product);
        if (applies) {
            QCOMPARE(GLOB_CurrMatchEqID, pressed.eqId);
            const EqModel playing = deviceEq(hand.demo.pages());
            for (int band = 0; band < pressed.eqPointNum; ++band)
                QVERIFY(qAbs(playing.m_vec_dynamic_gain.at(band) - pressed.gains.at(band)) < 0.05);
        }
        // Stored in the flash of the product it was applied to, once.
        for (int dongle : { Product::DspDongle, Product::RegisterDongle })
            QCOMPARE(hand.flashStores(dongle), stores[dongle] + (dongle == storing ? 1 : 0));
        // The cloud counted the preset pressed.
        const QList<FakeCloudRequest> counts = server.requests(kCountRoute);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first().queryValue(QStringLiteral("eqId")), pressed.eqId);
        const FakeCloudService::Preset now = hand.demo.rig().cloud().service().preset(pressed.eqId);
        QCOMPARE(now.downloadCnt, counted.downloadCnt + (icon == ApplyIcon ? 1 : 0));
        QCOMPARE(now.likeCnt, counted.likeCnt - (icon == ApplyIcon ? 0 : 1));

        // Marked: the pressed preset's own card where it stands, else none; every record holds its own card's
        // preset, the pressed one's with the answer.
        const QList<SoundEffectItem> standing = hand.standingRecords();
        for (SelectableRoundedWidget *card : hand.listCards()) {
            const auto found = std::find_if(standing.cbegin(), standing.cend(),
                                            [card](const SoundEffectItem &record) { return record.card == card; });
            QVERIFY2(found != standing.cend(), "a card of the list without its record");
            const SoundEffectItem &record = *found;
            const bool own = record.eqId == pressed.eqId;
            QCOMPARE(card->findChild<QLabel *>(QStringLiteral("label_se_name_sepage_sublayout"))->text(),
                     record.effectName);
            for (const QWidget *label :
                 { static_cast<QWidget *>(record.applyCountLabel), static_cast<QWidget *>(record.likeCountLabel) })
                QVERIFY(label && card->isAncestorOf(label));
            QCOMPARE(record.applyCountLabel->text(), QString::number(record.downloadCnt));
            QCOMPARE(record.likeCountLabel->text(), QString::number(record.likeCnt));
            if (icon == ApplyIcon)
                QCOMPARE(card->isSelected(), applies && own);
            if (own && icon == ApplyIcon)
                QVERIFY(record.downloaded);
            if (own && icon != ApplyIcon)
                QVERIFY(!record.liked);
        }
    }

    void switchInsideTheFlashDelay_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("leave");
        for (int product : { Product::RegisterDongle, Product::DspDongle }) {
            const QString name = ShownProductChecks::productName(product);
            QTest::addRow("%s, a switch 50 ms after the apply", qPrintable(name)) << product << 50 << int(OtherChosen);
            QTest::addRow("%s, a switch 150 ms after the apply", qPrintable(name))
                << product << 150 << int(OtherChosen);
            QTest::addRow("%s, away and back inside the delay", qPrintable(name)) << product << 50 << int(AwayAndBack);
            QTest::addRow("%s, its link turned off 50 ms after the apply", qPrintable(name))
                << product << 50 << int(Unlinked);
        }
    }

    // The store that follows the apply icon goes into the product applied to even when another one becomes current
    // or it is unlinked before its delay is over, once, and nothing reaches the other product.
    void switchInsideTheFlashDelay()
    {
        QFETCH(int, product);
        QFETCH(int, afterMs);
        QFETCH(int, leave);
        const bool back = leave == AwayAndBack;
        CardsAtHand hand;
        QVERIFY(hand.open(product, ApplyIcon));
        hand.cloud().cardActions().setFlashDelayMs(200);
        const SoundEffectItem pressed = hand.shownRecords().value(0);
        const int other = otherThan(product);
        const int stores[] = { hand.flashStores(Product::DspDongle), hand.flashStores(Product::RegisterDongle) };
        const QByteArray otherHeld = hand.checks->eqState(other);
        bool switched = false;
        hand.demo.notices().whenToasted = [&](const QString &text) {
            if (text != kApplied)
                return;
            QTimer::singleShot(afterMs, &hand.demo.listeners(), [&] {
                if (leave == Unlinked) {
                    QTest::mouseClick(
                        hand.demo.pages().selector(DevicePages::SelectorHome)->linkSwitch()->switchButton(),
                        Qt::LeftButton);
                    switched = true;
                    return;
                }
                hand.checks->choose(other, true);
                if (back)
                    QTimer::singleShot(50, &hand.demo.listeners(), [&] {
                        hand.checks->choose(product, true);
                        switched = true;
                    });
                else
                    switched = true;
            });
        };
        QTest::mouseClick(hand.iconOf(pressed), Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return switched; }));
        hand.demo.notices().whenToasted = nullptr;
        QVERIFY(TestHelpers::waitUntil([&] { return hand.flashStores(product) == stores[product] + 1; }));
        const int current = leave == OtherChosen ? other : product;
        QVERIFY(TestHelpers::waitUntil([&] { return hand.checks->shownProduct() == current; }));
        QCOMPARE(hand.flashStores(other), stores[other]);
        QCOMPARE(hand.checks->eqState(other), otherHeld);
        QCOMPARE(hand.flashStores(product), stores[product] + 1);
    }
};

HALVORIS_TEST_CLASS(TestPressedCards)
#include "tst_pressedcards.moc"
