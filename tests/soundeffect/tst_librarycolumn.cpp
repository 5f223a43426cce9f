/*
 * Drives the library column through a SoundEffectRig, whose fake shell, cloud and server record
 * what the column asks of them. Group, filter, sort and search choices are checked through the
 * action strings in the fake cloud, and game lists through the requests that reached the fake
 * server. Each test that needs a rig builds its own, and settings read while the page is built,
 * such as the language, are assigned before that. The global language outlives a rig, so it is put
 * back after every test.
 */
#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "GameEqPages.h"
#include "DynamicButtonBar.h"
#include "GradientButton.h"
#include "Globals.h"
#include "EqEditorColumn.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "PagedWidget.h"
#include "SearchLineEdit.h"
#include "SoundEffectRig.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QStackedWidget>
#include <QTest>

namespace {

// The group presses as the cloud area answers them: the bar each group shows.
class BarShowingCloud : public FakeCloudPort
{
public:
    // The base call comes first so that the press is still recorded in `actions`. Group 1 then
    // shows bar 0, group 3 shows bar 1, and any other group passes -1.
    void onLibraryGroupPressed(int group) override
    {
        FakeCloudPort::onLibraryGroupPressed(group);
        if (effects)
            effects->setLibraryBarShown(group == 1 ? 0 : group == 3 ? 1 : -1);
    }
    // Not owned. While it is null, presses are recorded but no bar is switched.
    SoundEffectPort *effects = nullptr;
};

// Counts full list fetches for one platform. Other requests on the same route are left out because
// only list fetches ask for a page size of 10000. The device type is the platform index plus one,
// so platform 2 is looked up as 3.
int listRequests(SoundEffectRig &rig, int deviceType)
{
    int n = 0;
    for (const FakeCloudRequest &request : rig.server.requests(rig.games->routePath())) {
        const QJsonObject body = request.json();
        n += body.value("deviceType").toInt() == deviceType && body.value("pageSize").toInt() == 10000;
    }
    return n;
}

} // namespace

class TestLibraryColumn : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and data row, also when a check has ended the
    // test early, so a language set by one row cannot reach the next.
    void cleanup() { GLOB_CurrLanguage = 0; }

    void buildCountsThePlatformPages()
    {
        // The page is created by hand here, because the games must be on the server before the
        // column counts them.
        SoundEffectRig setup(false);
        setup.games->addGames(1, 23);
        setup.games->addGames(3, 9);
        SoundEffectRig &rig = setup;
        std::unique_ptr<QWidget> page(rig.pages->createSoundEffectPage());
        LibraryColumn *library = rig.pages->library();
        // A pager starts with one page; PC has no games.
        QCOMPARE(library->m_game_pagers.at(1)->totalPages(), 1);
        // The counts arrive later, so they are waited for. Device type 1 has 23 games and gives
        // pager 0 three pages; device type 3 has 9 and gives pager 2 one page. Pager 1 going from
        // one page to none shows that an empty platform was really answered and does not just hold
        // its starting value.
        QVERIFY(TestHelpers::waitUntil([&] {
            return library->m_game_pagers.at(0)->totalPages() == 3 && library->m_game_pagers.at(1)->totalPages() == 0
                && library->m_game_pagers.at(2)->totalPages() == 1;
        }));
        // Counting must not open a platform: no button is current and no list of 10000 was
        // fetched.
        QCOMPARE(library->m_dynamic_btnbar_game->currentIndex(), -1);
        QCOMPARE(listRequests(rig, 1) + listRequests(rig, 2) + listRequests(rig, 3), 0);
        QCOMPARE(library->m_map_game_platform_loaded.keys(), (QList<int> { 0, 1, 2, 3 }));
    }

    void excellentTabClearsTheSearchAndShowsTheSort()
    {
        SoundEffectRig rig;
        BarShowingCloud cloud;
        cloud.effects = rig.pages.get();
        rig.shell.cloudPort = &cloud;
        LibraryColumn *library = rig.pages->library();
        library->m_searchedit_se->setText(QStringLiteral("bass"));
        library->m_gbtn_submit_eq->click();
        QVERIFY(library->m_searchedit_se->text().isEmpty());
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), 1);
        QCOMPARE(rig.pages->currGroupIndex(), 1);
        // isVisibleTo() tells whether the widget would show if the page did, so the check does not
        // depend on a window being on screen.
        QVERIFY(library->m_stacked_sort_filter->isVisibleTo(rig.page.get()));
        QCOMPARE(library->m_stacked_sort_filter->currentIndex(), 0);
        QCOMPARE(cloud.actions, QStringList { QStringLiteral("group 1") });
        // `cloud` was declared after the rig and is destroyed before it, so the shell must stop
        // pointing at it first.
        rig.shell.cloudPort = &rig.cloud;
    }

    // A status choice is recorded as "status", the index and the search text, so an empty search
    // leaves a trailing space. Only the official group adds a second action, a reload of the
    // group.
    void filterChoiceByGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("actions"); // after the group press
        QTest::newRow("official reloads") << 0 << QString()
                                          << QStringList { "status 2 ", "group 0" };
        QTest::newRow("my with a search repeats it") << 3 << QStringLiteral("warm")
                                                     << QStringList { "status 2 warm" };
        QTest::newRow("excellent: nothing more") << 1 << QString() << QStringList { "status 2 " };
    }

    void filterChoiceByGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, search);
        QFETCH(QStringList, actions);
        SoundEffectRig rig;
        LibraryColumn *library = rig.pages->library();
        library->groupButton(group)->click();
        library->m_searchedit_se->setText(search);
        // Drops what the group press recorded, so that the comparison covers the filter choice
        // alone.
        rig.cloud.actions.clear();
        library->m_custommenu_myeq_filter->setCurrentIndex(2);
        QCOMPARE(rig.cloud.actions, actions);
        QCOMPARE(library->m_label_filter->text(), QStringLiteral("未过审"));
    }

    void sortAndEarModelReloadTheExcellentList()
    {
        // Set before the rig is built, so that the ear model selector can take its entries from
        // it; the last check reads the same two back.
        GLOB_SupportedEarModels = QStringList { QStringLiteral("A1"), QStringLiteral("B2") };
        SoundEffectRig rig;
        LibraryColumn *library = rig.pages->library();
        library->m_custommenu_sorteqgroup->setCurrentIndex(1);
        QCOMPARE(library->m_label_sort->text(), QStringLiteral("按下载量"));
        emit library->m_customtool_btn_earname->activated(1);
        // An ear model has no action of its own: it repeats the current sort. The first entry
        // comes from the sort menu, the second from the selector.
        QCOMPARE(rig.cloud.actions, (QStringList { "sort 1 按下载量", "sort 1 按下载量" }));
        library->m_searchedit_se->setText(QStringLiteral("x"));
        emit library->m_searchedit_se->searchTriggered(QStringLiteral("x"));
        QCOMPARE(rig.cloud.actions.last(), QStringLiteral("search x"));
        QCOMPARE(rig.pages->librarySearchText(), QStringLiteral("x"));
        QCOMPARE(rig.pages->earModelSelectorItems(), GLOB_SupportedEarModels);
    }

    void tabsByLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("iconsOnly");
        QTest::newRow("English") << 1 << true;
        QTest::newRow("Japanese") << 2 << true;
        QTest::newRow("Traditional Chinese") << 3 << false;
    }

    void tabsByLanguage()
    {
        QFETCH(int, language);
        QFETCH(bool, iconsOnly);
        // Has to precede the rig, because the tabs get their text or bare icon while the page is
        // built.
        GLOB_CurrLanguage = language;
        SoundEffectRig rig;
        const QStringList tips { "官方", "精选", "游戏", "我的", "收藏" };
        const QStringList names { "gbtn_office_eq", "gbtn_submit_eq", "gbtn_game_eq", "gbtn_my_eq", "gbtn_my_collects" };
        for (int i = 0; i < 5; ++i) {
            // The order of these names is the group numbering used throughout: 0 official, 1
            // excellent, 2 games, 3 my, 4 collected.
            GradientButton *button = rig.pages->library()->groupButton(i);
            QCOMPARE(button->objectName(), names.at(i));
            QCOMPARE(button->toolTip(), tips.at(i));
            QCOMPARE(button->text().isEmpty(), iconsOnly);
        }
    }

    // The popup is centred on the label and opens 8 pixels below it. In the first case x is 300 +
    // (100 - 200) / 2 = 250 and y is 40 + 20 + 8 = 68. In the second, with odd sizes, x is (101 -
    // 51) / 2 = 25 and y is 21 + 8 = 29.
    void popupOpensCentredBelowTheLabel()
    {
        QCOMPARE(LibraryColumn::popupPosition(QPoint(300, 40), QSize(100, 20), 200), QPoint(250, 68));
        QCOMPARE(LibraryColumn::popupPosition(QPoint(0, 0), QSize(101, 21), 51), QPoint(25, 29));
    }

    void gameGroupOpensPcOnceAndPlatformsOnDemand()
    {
        SoundEffectRig rig;
        rig.games->addGames(2, 12);
        rig.games->addGames(1, 1);
        LibraryColumn *library = rig.pages->library();
        library->m_gbtn_game_eq->click();
        QCOMPARE(library->m_dynamic_btnbar_game->currentIndex(), 1);
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), 2);
        QVERIFY(!library->m_stacked_sort_filter->isVisibleTo(rig.page.get()));
        QCOMPARE(listRequests(rig, 2), 1);
        // One request brings all 12 games, which are then split over two pages of the stack.
        QCOMPARE(library->m_game_list_stacks.at(1)->count(), 2);
        QCOMPARE(listRequests(rig, 1) + listRequests(rig, 3), 0);

        // Platform 1 is selected again directly and once more by leaving and returning. Neither
        // may fetch it again or add pages to its stack; only the detour to platform 0 costs a
        // request.
        library->onGamePlatformSelected(1);
        library->m_dynamic_btnbar_game->setCurrentIndex(0);
        library->m_dynamic_btnbar_game->setCurrentIndex(1);
        QCOMPARE(listRequests(rig, 2), 1);
        QCOMPARE(listRequests(rig, 1), 1);
        QCOMPARE(library->m_game_list_stacks.at(1)->count(), 2);
        // Pager pages count from 1 and stack pages from 0, so page 2 shows index 1.
        library->m_game_pagers.at(1)->setCurrentPage(2);
        QCOMPARE(library->m_game_list_stacks.at(1)->currentIndex(), 1);
    }

    void failedPlatformToastsAndRetries()
    {
        SoundEffectRig rig;
        // Answers every list request with an envelope of code 1. The toast must carry the column's
        // own text, not the "x" of the reply.
        rig.server.on("POST", rig.games->routePath(),
                      [](const FakeCloudRequest &) { return FakeCloudResponse::envelope(1, QStringLiteral("x")); });
        LibraryColumn *library = rig.pages->library();
        library->onGamePlatformSelected(2);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("加载 Switch 游戏音效内容失败"));
        // The flag has to stay false after a failure, as a loaded platform is not fetched again.
        // That is why the second selection sends a second request.
        QVERIFY(!library->m_map_game_platform_loaded.value(2));
        library->onGamePlatformSelected(2);
        QCOMPARE(listRequests(rig, 3), 2);
    }

    void reopeningThePagesClicksTheTabAndSelectsThePlatform()
    {
        SoundEffectRig rig;
        std::unique_ptr<QWidget> gamePage(rig.pages->games()->createGameSoundEffectPage());
        // A tab requested by signal must act like a click: the button is checked, the stack turns
        // and the cloud hears of the group.
        emit rig.pages->libraryTabRequested(3);
        QCOMPARE(rig.pages->library()->m_stacked_se_groups->currentIndex(), 3);
        QVERIFY(rig.pages->library()->m_gbtn_my_eq->isChecked());
        QVERIFY(rig.cloud.actions.contains(QStringLiteral("group 3")));
        QCOMPARE(rig.pages->currGroupIndex(), 3);

        rig.pages->setCurrGamePlatform(2);
        rig.pages->pageShown(3);
        QCOMPARE(rig.pages->games()->gamePageBar()->currentIndex(), 2);
        // Setting the platform and showing the page may both lead to a load, but together they may
        // send no more than one request.
        QVERIFY(listRequests(rig, 3) <= 1);
    }

    void portSettersReachTheColumn()
    {
        SoundEffectRig rig;
        // Created without a parent. Showing the search view places it in page 5 of the stack,
        // which then owns it, so the test does not delete it.
        auto *view = new QWidget;
        rig.cloud.views.insert(6, view);
        SoundEffectPort &port = *rig.pages;
        port.showLibrarySearchView();
        LibraryColumn *library = rig.pages->library();
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), 5);
        QCOMPARE(view->parentWidget(), library->m_stacked_se_groups->widget(5));
        port.showLibraryGroupView(4);
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), 4);
        rig.pages->editorColumn()->m_lgbtn_collect->click();
        QVERIFY(rig.cloud.actions.contains(QStringLiteral("collect")));
        port.setOfficialEqTabVisible(false);
        // isHidden() reads the widget's own hidden state, so it holds although a parent may not be
        // shown.
        QVERIFY(library->m_gbtn_office_eq->isHidden());
        port.setGameEqTabVisible(false);
        QVERIFY(library->m_gbtn_game_eq->isHidden());
        port.setEarModelSelectorItems({ QStringLiteral("Z9") });
        QCOMPARE(port.earModelSelectorItems(), QStringList { QStringLiteral("Z9") });
        QCOMPARE(port.currentEarphoneIndex(), -1);
        port.setLibraryBarShown(1);
        QCOMPARE(library->m_stacked_sort_filter->currentIndex(), 1);
        port.setSortLabelText(QStringLiteral("按收藏数"));
        QCOMPARE(library->m_label_sort->text(), QStringLiteral("按收藏数"));
        port.setCurrentEqListTab(4);
        QCOMPARE(rig.pages->currGroupIndex(), 4);
    }
};

HALVORIS_TEST_CLASS(TestLibraryColumn)
#include "tst_librarycolumn.moc"
