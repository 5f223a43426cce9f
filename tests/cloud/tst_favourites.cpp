/*
 * Tests the favourites group of the library, which joins the presets a user likes in the cloud
 * with the favourites kept in the local database. A press on the group sends a collect request,
 * and its reply builds one page of cards: network entries first, then local ones, nine to a page.
 * The tests also cover collecting the edited equalizer, removing favourites, failing and late
 * replies, and the conversion of stored rows into card items. Replies arrive through the event
 * loop, so tests wait for a condition before they compare, and logIn() has to come before anything
 * that needs the user's own rows or token.
 */
#include "CardActions.h"
#include "ClickableLabel.h"
#include "CloudListContext.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "CommunityEqLists.h"
#include "DatabaseManager.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "FavoriteEQPaginator.h"
#include "FavoriteEqList.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PagedWidget.h"
#include "SelectableRoundedWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using CloudTestSupport::LogCapture;

// The model that requests and stored rows are expected to carry in these tests. It applies with an
// empty device pointer too, as init() leaves it, so both the network and the local helper have to
// use this name.
const QString kModel = QStringLiteral("GERVA DSP");

} // namespace

class TestFavourites : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    FakeSoundEffectPort m_sound;
    FakeDevicePagesPort m_devices;
    std::unique_ptr<CloudPages> m_pages;
    // Given out by the fake service in init(); the helpers below use it as the owner of local rows
    // and as the one who likes cloud presets.
    QString m_myId;

    QList<FakeCloudRequest> collectRequests() const
    {
        return m_cloud.requests(QStringLiteral("/api/v1/eqManage/getCollectEq"));
    }
    EqListView &view() const { return m_pages->favorites().view(); }
    // A missing page counts as -1 and not as 0, so a wait for a number of cards cannot succeed
    // before there is a page.
    static int cardsOn(QWidget *page) { return page ? page->findChildren<SelectableRoundedWidget *>().size() : -1; }
    // The effect names filed for a favourites page, in index order.
    QStringList namesOn(int pageIndex) const
    {
        QStringList names;
        for (const SoundEffectItem &item : m_pages->items().value(EqItemConversion::FavoritesBase + pageIndex))
            names << item.effectName;
        return names;
    }
    // Cloud presets of the model that the user holds as favourites; the cloud lists the newest first.
    void addNetworkFavourites(int count)
    {
        for (int i = 0; i < count; ++i) {
            FakeCloudService::Preset preset;
            preset.deviceName = kModel;
            preset.eqName = QStringLiteral("n%1").arg(i);
            preset.eqData = QStringLiteral("1 100 1 0 1000 1 0 2000 1 0 4000 1 0 8000 1");
            preset.iirStr = QStringLiteral("0 0 0 0 0");
            preset.author = QStringLiteral("13900000000");
            preset.likeCnt = 1;
            preset.likedBy.insert(m_myId);
            m_service->addMemberPreset(preset);
        }
    }
    // The number is padded to two digits, so l09 comes before l10 and text order equals the order
    // of insertion. The user id is a parameter because rows of somebody else behave differently:
    // they can be shown but not removed.
    static void addLocalFavourites(int count, const QString &userId, const QString &first = QStringLiteral("l"))
    {
        for (int i = 0; i < count; ++i) {
            FavoriteEQData row;
            row.name = first + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            row.userId = userId;
            row.deviceName = kModel;
            row.filterTypes = { 0, 3, 0, 4, 0 };
            row.frequencies = { 60, 250, 1000, 4000, 12000 };
            row.gains = { 3, -2, 1, 2, -1 };
            row.qValues = { 0.7, 1, 1, 1, 0.7 };
            row.likeCount = 1;
            row.liked = true;
            // In a helper QVERIFY returns from the helper only; the calling test goes on, already
            // marked as failed.
            QVERIFY(DatabaseManager::instance()->insertOrUpdateFavoriteEQData(row));
        }
    }
    // Logs in at both places the code looks at, the database and the globals. The user is saved
    // before being made the current one. The token comes from the fake service, which has to know
    // the member already, and is valid for a day.
    void logIn()
    {
        UserInfo me;
        me.userId = m_myId;
        me.phoneNumber = QStringLiteral("13900000000");
        me.username = QStringLiteral("Bea");
        me.avatarServerPath = QStringLiteral("img/bea.png");
        QVERIFY(DatabaseManager::instance()->saveUserInfo(me));
        QVERIFY(DatabaseManager::instance()->setCurrentUser(m_myId));
        GLOB_CurrUserInfo = me;
        GLOB_LoginAuthorization = m_service->issueToken(m_myId, QDateTime::currentDateTime().addDays(1));
        GLOB_IsLogged = true;
    }
    // Presses the favourites group and waits for its first card page.
    void showFavourites(int cards)
    {
        // Counted before the press, so that a request from an earlier step cannot end the wait.
        // The number of cards is checked as well, because the request arrives at the cloud before
        // its reply has built the page.
        const int before = collectRequests().size();
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        QVERIFY(TestHelpers::waitUntil([&] {
            return collectRequests().size() > before && cardsOn(view().stack()->currentWidget()) == cards;
        }));
    }
    // The collect dialog answered with a name and a description.
    void answerCollectDialog(const QString &name)
    {
        // Stands in for showing the dialog, so no test blocks on a window. The name is captured by
        // value because the runner is kept and called after this helper has returned.
        m_pages->favorites().setDialogRunner([name](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))->setText(name);
            return int(QDialog::Accepted);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(CloudTestSupport::startListCloud(m_cloud));
    }

    // The service needs the running fake cloud and must exist before the member is added. Faults
    // and requests are cleared after that, so each test counts from zero, and the globals are
    // reset before the pages are built.
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_myId = m_service->addMember(QStringLiteral("13900000000"), QStringLiteral("pw"), QStringLiteral("Bea")).id;
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // Replacing the contents keeps the address, which the shell stores as a pointer a few
        // lines further down.
        m_sound = FakeSoundEffectPort();
        m_devices = FakeDevicePagesPort();
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = &m_sound;
        m_shell->devicePagesPort = &m_devices;
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_CurrDeviceFamily = 0;
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
        GLOB_CurrUserInfo = UserInfo();
        m_pages = std::make_unique<CloudPages>(*m_shell);
        m_pages->libraryListView(EqCardBuilder::Favorites)->resize(960, 700);
    }

    // The pages are released before the shell they were built on, and the database manager before
    // the directory in which the store was opened.
    void cleanup()
    {
        m_pages.reset();
        m_shell.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    // Three network and four local entries fit on one page of nine, so the pager must show a
    // single page. The request is checked too, since the cloud selects by model name and number of
    // bands.
    void firstPageShowsNetworkThenLocal()
    {
        logIn();
        addNetworkFavourites(3);
        addLocalFavourites(4, m_myId);
        showFavourites(7);
        QCOMPARE(namesOn(0), QStringList({ "n2", "n1", "n0", "l00", "l01", "l02", "l03" }));
        QCOMPARE(view().pager()->totalPages(), 1);
        QCOMPARE(m_sound.bars, QVector<int>({ -1 }));
        QVERIFY(m_sound.groupViews.contains(EqCardBuilder::Favorites));
        const FakeCloudRequest sent = collectRequests().first();
        QCOMPARE(sent.header("Authorization"), GLOB_LoginAuthorization.toUtf8());
        const QJsonObject body = sent.json();
        QCOMPARE(body.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(body.value(QStringLiteral("pageSize")).toInt(), 9);
        QCOMPARE(body.value(QStringLiteral("deviceName")).toString(), kModel);
        QCOMPARE(body.value(QStringLiteral("eqPointNum")).toInt(), 5);
        QVERIFY(!body.contains(QStringLiteral("currentDeviceName")));
        // Custom favourites carry the remove heart, network ones the counters.
        QWidget *page = view().stack()->currentWidget();
        // Three counters for seven cards: only the network entries have one.
        QCOMPARE(page->findChildren<QLabel *>(QStringLiteral("label_like_count_sepage_sublayout")).size(), 3);
    }

    // Twelve rows give pages of nine and three. The second page still sends a request with page 2
    // although the cloud holds no favourites here, because the local rows are laid out after the
    // network ones.
    void localFavouritesPageThroughThePager()
    {
        logIn();
        // The user has none of their own: those kept for the model by anyone are shown.
        addLocalFavourites(12, QStringLiteral("77"));
        showFavourites(9);
        QCOMPARE(namesOn(0).last(), QStringLiteral("l08"));
        QCOMPARE(view().pager()->totalPages(), 2);
        view().pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view().stack()->currentWidget()) == 3; }));
        QCOMPARE(view().stack()->currentIndex(), 1);
        QCOMPARE(namesOn(1), QStringList({ "l09", "l10", "l11" }));
        QCOMPARE(collectRequests().last().json().value(QStringLiteral("page")).toInt(), 2);
    }

    void boundaryPageMergesBothSources()
    {
        // Twelve network and ten local entries make 22, so three pages of 9, 9 and 4. The second
        // page takes the last three network entries and the first six local ones.
        logIn();
        addNetworkFavourites(12);
        addLocalFavourites(10, m_myId);
        showFavourites(9);
        QCOMPARE(view().pager()->totalPages(), 3);
        view().pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return namesOn(1).size() == 9; }));
        QCOMPARE(namesOn(1), QStringList({ "n2", "n1", "n0", "l00", "l01", "l02", "l03", "l04", "l05" }));
        view().pager()->setCurrentPage(3);
        QVERIFY(TestHelpers::waitUntil([&] { return namesOn(2).size() == 4; }));
        // The third page starts at position 18 of the merged list. Less the twelve network entries
        // that is local row 6, so it shows l06 to l09.
        QCOMPARE(namesOn(2).first(), QStringLiteral("l06"));
    }

    // Each row breaks the request in one way: by its status, by its body or by the connection. The
    // outcome must be the same for all three.
    void failingCloudLeavesTheLocalFavourites_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("closed");
        QTest::newRow("server error") << 500 << false << false;
        QTest::newRow("malformed body") << 0 << true << false;
        QTest::newRow("connection closed") << 0 << false << true;
    }

    // Only the four local rows may count. Were the nine network favourites still in the total, 13
    // entries would need two pages, so the single page shows that they were left out.
    void failingCloudLeavesTheLocalFavourites()
    {
        QFETCH(int, status);
        QFETCH(bool, malformed);
        QFETCH(bool, closed);
        logIn();
        addNetworkFavourites(9);
        addLocalFavourites(4, m_myId);
        FakeCloud::Fault fault;
        fault.status = status;
        fault.malformedBody = malformed;
        fault.closeConnection = closed;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getCollectEq"), fault);
        // Has to exist before the click, because the message is logged while the reply is handled.
        LogCapture log;
        showFavourites(4);
        QCOMPARE(view().pager()->totalPages(), 1);
        QVERIFY(log.holds(QStringLiteral("collect EQ network failed, continue with local favorites:")));
    }

    // An empty result still builds a page, with a label in place of cards. The pager stays at page
    // 1 of 1, not at 0.
    void nothingToShow()
    {
        logIn();
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        QVERIFY(TestHelpers::waitUntil([&] {
            return view().stack()->currentWidget()
                && view().stack()->currentWidget()->findChild<QLabel *>(QStringLiteral("label_no_content"));
        }));
        QCOMPARE(view().pager()->totalPages(), 1);
        QCOMPARE(view().pager()->currentPage(), 1);
    }

    // The question is answered with no. The group still becomes the current one, but neither a
    // request nor a change of the sort bar may follow.
    void loggedOutClickOnlyAsks()
    {
        LogCapture log;
        m_shell->confirmAnswers << false;
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        QCOMPARE(m_pages->currentGroup(), int(EqCardBuilder::Favorites));
        QCOMPARE(m_shell->questions.size(), 1);
        QVERIFY(m_shell->questions.first().startsWith(QStringLiteral("音效配置|查看个人音效收藏")));
        // The sort bar stays as it was.
        QVERIFY(m_sound.bars.isEmpty());
        QVERIFY(!log.holds(QStringLiteral("GET_COLLECT")));
    }

    // A reply counts only if it belongs to the latest press. The first half leaves the group while
    // its reply is held back; the second half presses the same group twice.
    void staleRepliesChangeNothing()
    {
        logIn();
        addLocalFavourites(3, m_myId);
        FakeCloud::Fault late;
        late.held = true;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getCollectEq"), late);
        const int before = collectRequests().size();
        LogCapture log;
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        // Changing to another group is what makes the held favourites reply outdated.
        m_pages->onLibraryGroupPressed(EqCardBuilder::Official);
        QVERIFY(TestHelpers::waitUntil([&] { return collectRequests().size() == before + 1; }));
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return log.holds(QStringLiteral("favourites reply dropped")); }));
        QVERIFY(!m_sound.groupViews.contains(EqCardBuilder::Favorites));
        // Dropped means that not even an empty page was added.
        QCOMPARE(view().stack()->count(), 0);

        // Of two clicks only the second one's reply builds the page.
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        m_pages->onLibraryGroupPressed(EqCardBuilder::Favorites);
        // Three more than at the start: one from the first half and one for each of the two
        // presses. The wait makes sure that both replies are being held before one is let go.
        QVERIFY(TestHelpers::waitUntil([&] { return collectRequests().size() == before + 3; }));
        m_cloud.releaseHeld(1);
        // The log has been captured since the first half, so the second message belongs to the
        // first of the two presses. Its group is still the shown one, so comparing the group alone
        // would not have caught it.
        QVERIFY(TestHelpers::waitUntil([&] { return log.count(QStringLiteral("favourites reply dropped")) == 2; }));
        QVERIFY(m_sound.groupViews.isEmpty());
        m_cloud.releaseHeld();
        QVERIFY(TestHelpers::waitUntil([&] { return m_sound.groupViews.size() == 1; }));
    }

    void collectKeepsTheEditedEq_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<double>("preamp");
        QTest::addColumn<QString>("eqData");
        // The family decides how the preamp is written into the data text: family 0 turns -3.74
        // into -3.7.
        QTest::newRow("family 0, one decimal") << 0 << -3.74 << "bands6 -3.7";
        // Cut off and not rounded: -3.7 becomes -3, where rounding would give -4.
        QTest::newRow("family 1, an integer") << 1 << -3.7 << "bands6 -3";
        QTest::newRow("family 2, no text") << 2 << 2.5 << "";
    }

    // Collects while the excellent group is shown, so the row can be checked without a reload of
    // the favourites mixing in. The editor is filled with more bands than are kept and with types
    // that are not valid, to show what is adjusted on the way into the database.
    void collectKeepsTheEditedEq()
    {
        QFETCH(int, family);
        QFETCH(double, preamp);
        QFETCH(QString, eqData);
        logIn();
        GLOB_CurrDeviceFamily = family;
        m_sound.preamp = preamp;
        m_sound.editorTypes = { 1, 7, -2, 3, 0, 2 };
        m_sound.editorFreqs = { 30, 100, 1000, 2000, 4000, 16000 };
        m_sound.editorGains = { 1, 2, 3, 4, 5, 6 };
        m_sound.editorQs = { 0.5, 1, 1, 1, 1, 2 };
        answerCollectDialog(QStringLiteral("夜听"));
        m_pages->onLibraryGroupPressed(EqCardBuilder::Excellent);
        m_pages->onCollectCustomEqClicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("添加音效收藏成功"));
        const QList<FavoriteEQData> rows = DatabaseManager::instance()->getUserFavoriteEQData(kModel, m_myId);
        QCOMPARE(rows.size(), 1);
        const FavoriteEQData &row = rows.first();
        QCOMPARE(row.name, QStringLiteral("夜听"));
        QCOMPARE(row.author, QStringLiteral("Bea"));
        QCOMPARE(row.avatarServerPath, QStringLiteral("img/bea.png"));
        // A collected equalizer is the user's own and has no cloud preset behind it, so no id is
        // stored.
        QVERIFY(row.eqId.isEmpty());
        // Six bands in the editor, five in the row: the last one is dropped from types and
        // frequencies alike. Types 7 and -2 become 0, while 1, 3 and 0 are kept.
        QCOMPARE(row.filterTypes, QVector<int>({ 1, 0, 0, 3, 0 }));
        QCOMPARE(row.frequencies, QVector<double>({ 30, 100, 1000, 2000, 4000 }));
        // The gain itself is stored as it was set; only the number inside the data text is
        // shortened.
        QCOMPARE(row.dacGain, preamp);
        QCOMPARE(row.eqData, eqData);
        QVERIFY(row.liked && row.favorited && !row.downloaded);
        QCOMPARE(row.likeCount, 1);
        // Collected while another group shows: the favourites are not loaded.
        QVERIFY(collectRequests().isEmpty());
    }

    // Goes through the conditions in the order in which they apply: first the login, then the
    // device, then the dialog. In the first two cases the dialog must not open at all, which the
    // run counter checks.
    void collectNeedsAUserAndADevice()
    {
        int runs = 0;
        m_pages->favorites().setDialogRunner([&](QDialog *) { return ++runs, int(QDialog::Accepted); });
        m_shell->confirmAnswers << false;
        m_pages->onCollectCustomEqClicked();
        QVERIFY(m_shell->questions.first().startsWith(QStringLiteral("收藏|")));
        logIn();
        // A negative family means that no device is connected.
        GLOB_CurrDeviceFamily = -1;
        m_pages->onCollectCustomEqClicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("当前尚未连接设备"));
        QCOMPARE(runs, 0);
        // A refused dialog stores nothing.
        GLOB_CurrDeviceFamily = 0;
        m_pages->favorites().setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
        m_pages->onCollectCustomEqClicked();
        QVERIFY(DatabaseManager::instance()->getFavoriteEQDataByDeviceName(kModel).isEmpty());
    }

    // Both changes are made while the favourites are shown, so each has to lead to a new request
    // and a rebuilt page. The toast is there as soon as the call returns, the new cards only after
    // the reply.
    void collectAndRemoveReloadTheShownFavourites()
    {
        logIn();
        addLocalFavourites(2, m_myId);
        showFavourites(2);
        answerCollectDialog(QStringLiteral("m-new"));
        m_pages->onCollectCustomEqClicked();
        QVERIFY(TestHelpers::waitUntil([&] { return namesOn(0).size() == 3; }));
        QCOMPARE(namesOn(0).last(), QStringLiteral("m-new"));

        // The remove heart of the first card, its only clickable label.
        const QList<ClickableLabel *> controls
            = m_pages->items().value(EqItemConversion::FavoritesBase).value(0).card->findChildren<ClickableLabel *>();
        // A custom favourite has no other clickable label, so this one has to be the remove heart.
        QCOMPARE(controls.size(), 1);
        emit controls.first()->clicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("取消音效收藏成功"));
        // The first card was l00, so l01 moves up and the new entry remains last.
        QVERIFY(TestHelpers::waitUntil([&] { return namesOn(0) == QStringList({ "l01", "m-new" }); }));
        QCOMPARE(DatabaseManager::instance()->getUserFavoriteEQData(kModel, m_myId).size(), 2);
    }

    // The logged-in user has no rows, so the one of user 77 is shown. Removing it must fail with a
    // message, leave the row in the database and cause no reload.
    void removingAFavouriteOfAnotherUserFails()
    {
        logIn();
        addLocalFavourites(1, QStringLiteral("77"));
        showFavourites(1);
        const int requestsBefore = collectRequests().size();
        m_pages->favorites().onRemoveCustomFavoriteClicked(EqItemConversion::FavoritesBase, 0);
        QCOMPARE(m_shell->lastToast(), QStringLiteral("取消音效收藏失败"));
        QCOMPARE(DatabaseManager::instance()->getFavoriteEQDataByDeviceName(kModel).size(), 1);
        QCOMPARE(collectRequests().size(), requestsBefore);
    }

    void removalsRefetchTheShownExcellentPage_data()
    {
        QTest::addColumn<bool>("byHeart");
        QTest::newRow("custom favourite removed") << false;
        QTest::newRow("network favourite unliked") << true;
    }

    // Both ways of losing a favourite are checked: taking back the like of a network entry and
    // removing a local one. After either, going back to the excellent group has to fetch its page
    // again.
    void removalsRefetchTheShownExcellentPage()
    {
        QFETCH(bool, byHeart);
        logIn();
        addNetworkFavourites(1);
        addLocalFavourites(1, m_myId);
        FakeCloudService::Preset other;
        other.deviceName = kModel;
        other.eqName = QStringLiteral("精选");
        other.author = QStringLiteral("13900000000");
        m_service->addMemberPreset(other);
        // Counts only the requests with a page size of nine, the ones that fill a page of cards;
        // requests to the same path with another size do not count.
        const auto excellentPages = [this] {
            int pages = 0;
            for (const FakeCloudRequest &request :
                 m_cloud.requests(QStringLiteral("/api/v1/eqManage/getExcellentEqList")))
                pages += request.json().value(QStringLiteral("pageSize")).toInt() == 9;
            return pages;
        };
        EqListView &excellent = m_pages->communityLists().excellent();
        m_pages->onLibraryGroupPressed(EqCardBuilder::Excellent);
        // Two cards: the liked preset is a member preset as well and is listed next to the new
        // one.
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(excellent.stack()->widget(0)) == 2; }));
        QCOMPARE(excellentPages(), 1);

        showFavourites(2);
        const int before = collectRequests().size();
        // Network entries come first, so index 0 is the liked preset and index 1 the local row.
        if (byHeart)
            m_pages->cardActions().onFavoriteToggleClicked(EqItemConversion::FavoritesBase, 0);
        else
            m_pages->favorites().onRemoveCustomFavoriteClicked(EqItemConversion::FavoritesBase, 1);
        // Waits for the reload to finish, so that the following press starts from a settled state.
        QVERIFY(TestHelpers::waitUntil([&] { return collectRequests().size() == before + 1 && namesOn(0).size() == 1; }));

        m_pages->onLibraryGroupPressed(EqCardBuilder::Excellent);
        QVERIFY(TestHelpers::waitUntil([&] { return excellentPages() == 2; }));
    }

    void favouriteEntriesBecomeItems_data()
    {
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<QVector<int>>("expected");
        // Without stored types the band count of the device decides, here five bands of type 0.
        QTest::newRow("no types: the device's bands as peaking") << QVector<int>() << QVector<int>(5, 0);
        // Types 5 and -1 become 0, while 2 and 4 are kept. The length stays four, although the
        // device has five bands.
        QTest::newRow("unknown types become peaking") << QVector<int>({ 5, -1, 2, 4 }) << QVector<int>({ 0, 0, 2, 4 });
    }

    // One stored row has to fill the fields of a card item. The number of points follows the
    // resulting types, so it is 5 in the first case and 4 in the second.
    void favouriteEntriesBecomeItems()
    {
        QFETCH(QVector<int>, types);
        QFETCH(QVector<int>, expected);
        FavoriteEQData row;
        row.name = QStringLiteral("夜听");
        row.description = QStringLiteral("说明");
        row.author = QStringLiteral("Bea");
        row.avatarServerPath = QStringLiteral("img/bea.png");
        row.deviceName = kModel;
        row.filterTypes = types;
        row.dacGain = -2.5;
        row.likeCount = 3;
        row.liked = true;
        EqConversionContext context;
        context.bandCount = 5;
        EqCardBuilder::ItemMap map;
        QVector<SoundEffectItem> out;
        // Two slots from the third position: only the first two rows.
        EqItemConversion::parseEQData2SoundEffectItem(QList<FavoriteEQData>({ row, row, row }), 30002, 3, 2, context,
                                                      map, out);
        QCOMPARE(out.size(), 2);
        // Positions start at the given 3 and not at zero. This is how local rows follow the
        // network entries already on a page; two free slots take positions 3 and 4, and the third
        // row is left out.
        QCOMPARE(map.value(30002).keys(), QList<int>({ 3, 4 }));
        const SoundEffectItem &item = out.first();
        QCOMPARE(item.title, kModel + QStringLiteral("音效收藏 - 夜听"));
        QCOMPARE(item.filterTypes, expected);
        QCOMPARE(item.eqPointNum, expected.size());
        QCOMPARE(item.userIconPath, QStringLiteral("img/bea.png"));
        // A favourite has a single name and description, so the fields for the other languages
        // receive the same text.
        QCOMPARE(item.effectNameEn, QStringLiteral("夜听"));
        QCOMPARE(item.effectDescriptionJa, QStringLiteral("说明"));
        QCOMPARE(item.preamp, -2.5);
        QCOMPARE(item.likeCnt, 3);
        QVERIFY(item.liked);
    }

    void favouritesLooks_data()
    {
        CloudTestSupport::addThemeRows();
    }

    // Saves a picture for each style sheet and theme. Fifteen favourites fill the first page and
    // leave some for a second, so both the full grid and the pager are in the picture. Sheet and
    // theme are set before the cards are built.
    void favouritesLooks()
    {
        QFETCH(QString, sheet);
        QFETCH(int, theme);
        QVERIFY(CloudTestSupport::useSheet(sheet));
        m_shell->theme = theme;
        logIn();
        addNetworkFavourites(3);
        addLocalFavourites(12, m_myId);
        QWidget *widget = view().widget();
        widget->show();
        // The widget has to be on screen before its look is saved, otherwise layout and style may
        // not have been applied yet.
        QVERIFY(TestHelpers::waitExposed(widget));
        showFavourites(9);
        // The pager's new page buttons show on the next pass of the event loop.
        QCoreApplication::processEvents();
        TestHelpers::saveLook(widget, QStringLiteral("FavouritesList-") + QTest::currentDataTag());
        // The style sheet belongs to the whole application and would otherwise carry over into the
        // tests that run afterwards.
        qApp->setStyleSheet(QString());
    }
};

// The class is declared with Q_OBJECT in a source file, so the .moc include after this line is
// needed for its slots.
HALVORIS_TEST_CLASS(TestFavourites)
#include "tst_favourites.moc"
