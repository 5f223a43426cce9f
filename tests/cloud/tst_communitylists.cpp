/*
 * Runs the community preset lists, the search, the card actions and the submission against a fake
 * cloud, shell, sound port and device port. A test seeds presets in m_service, acts through
 * m_pages as the window would, and then checks the widgets, the toasts and the requests that
 * m_cloud recorded. The cloud is started once for the whole class, while init() builds the rest
 * anew and resets the login globals before each test. List answers arrive through the event loop,
 * so tests wait for cards to appear before they check a list. Page sizes matter throughout: a page
 * holds 9 presets, and the probe before it asks for 1.
 */
#include "CardActions.h"
#include "ClickableLabel.h"
#include "CloudListContext.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "CommunityEqLists.h"
#include "DatabaseManager.h"
#include "EqListView.h"
#include "EqSubmission.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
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

class TestCommunityLists : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    // The two ports are plain members because m_shell keeps pointers to them; init() assigns fresh
    // values and so leaves their addresses unchanged.
    FakeSoundEffectPort m_sound;
    FakeDevicePagesPort m_devices;
    std::unique_ptr<CloudPages> m_pages;

    // The path is relative to eqManage/. A submission goes to the endpoint without a trailing
    // part, so that test asks m_cloud directly.
    QList<FakeCloudRequest> requests(const char *path) const
    {
        return m_cloud.requests(QStringLiteral("/api/v1/eqManage/") + QLatin1String(path));
    }
    // Keeps only the requests for a real page, with pageSize 9, and so leaves out the probe with
    // pageSize 1.
    QList<QJsonObject> pageBodies(const char *path) const
    {
        QList<QJsonObject> bodies;
        for (const FakeCloudRequest &request : requests(path)) {
            if (request.json().value(QStringLiteral("pageSize")).toInt() == 9)
                bodies << request.json();
        }
        return bodies;
    }
    void addMemberPresets(int count, const QString &author = QStringLiteral("13900000000"), int status = 3)
    {
        for (int i = 0; i < count; ++i) {
            FakeCloudService::Preset preset;
            preset.deviceName = QStringLiteral("GERVA DSP");
            // The name contains 预设, the word that the search tests look for.
            preset.eqName = QStringLiteral("用户预设%1").arg(i);
            preset.eqData = QStringLiteral("1 100 1 0 1000 1 0 2000 1 0 4000 1 0 8000 1");
            preset.iirStr = QStringLiteral("0 0 0 0 0");
            preset.author = author;
            preset.status = status;
            m_service->addMemberPreset(preset);
        }
    }
    // Needs the member that init() adds. The token and the flag are set together, and init()
    // clears both.
    void logIn()
    {
        const FakeCloudService::Member me = m_service->member(QStringLiteral("13900000000"));
        GLOB_LoginAuthorization = m_service->issueToken(me.id, QDateTime::currentDateTime().addDays(1));
        GLOB_IsLogged = true;
    }
    // -1 stands for a page that isn't there yet, since QStackedWidget::widget() returns null for
    // an index out of range. A wait can therefore poll before the list has built its pages, and 0
    // still means an empty page.
    static int cardsOn(QWidget *page) { return page ? page->findChildren<SelectableRoundedWidget *>().size() : -1; }
    // A shown card page of one preset and its item key.
    QPair<int, int> showOneCard(const QString &eqId, int likes, bool liked, int applies, int group = 1)
    {
        QVector<SoundEffectItem> items(1);
        items[0].eqId = eqId;
        items[0].effectName = QStringLiteral("预设A");
        items[0].likeCnt = likes;
        items[0].liked = liked;
        items[0].downloadCnt = applies;
        items[0].freqs = { 100 };
        items[0].gains = { 1 };
        items[0].qs = { 1 };
        // The first argument is the page number under which item() finds the card later. reset()
        // deletes the page of an earlier call.
        m_page.reset(m_pages->cards().createEQDisplayWidget(1, group, items, EqCardContext()));
        m_page->resize(900, 600);
        m_page->show();
        // Page 1, index 0: the same pair that the card actions take.
        return { 1, 0 };
    }
    // Returns a copy of the item, so a test has to call it again after an action to see new
    // values. The label and card pointers in it still lead to the live widgets.
    SoundEffectItem item() const { return m_pages->items().value(1).value(0); }
    std::unique_ptr<QWidget> m_page;

private slots:
    // Qt Test calls this once, before the first init().
    void initTestCase()
    {
        QVERIFY(CloudTestSupport::startListCloud(m_cloud));
    }

    // Runs before every test, and before every row of a test with data.
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_service->addMember(QStringLiteral("13900000000"), QStringLiteral("pw"), QStringLiteral("Bea"));
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // Drops the counts and calls recorded by the previous test without moving the object.
        m_sound = FakeSoundEffectPort();
        m_devices = FakeDevicePagesPort();
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = &m_sound;
        m_shell->devicePagesPort = &m_devices;
        // These globals outlive a test, so a login or device left from the previous one has to be
        // cleared before the pages are built.
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
        m_pages = std::make_unique<CloudPages>(*m_shell);
    }

    // The order follows the dependencies: the card page was made by m_pages, m_pages refers to the
    // shell, and the database is closed while its working directory still exists.
    void cleanup()
    {
        m_page.reset();
        m_pages.reset();
        m_shell.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    // 9 and 10 are the two sides of the page limit: the tenth preset needs a second page.
    void excellentPageCounts_data()
    {
        QTest::addColumn<int>("presets");
        QTest::addColumn<int>("pages");
        QTest::newRow("9 presets, one page") << 9 << 1;
        QTest::newRow("10 presets, two pages") << 10 << 2;
    }

    void excellentPageCounts()
    {
        QFETCH(int, presets);
        QFETCH(int, pages);
        addMemberPresets(presets);
        EqListView &view = m_pages->communityLists().excellent();
        m_pages->libraryListView(1);
        m_pages->onLibraryGroupPressed(1);
        // The answer comes later through the event loop; the pager and stack are checked only once
        // the first page has cards.
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) > 0; }));
        QCOMPARE(view.pager()->totalPages(), pages);
        // The stack has a widget for each page at once, although only the first page has been
        // requested so far.
        QCOMPARE(view.stack()->count(), pages);
        QCOMPARE(m_sound.bars.last(), 0);
        // The probe goes without a token.
        const FakeCloudRequest probe = requests("getExcellentEqList").first();
        // The first request asks for a single preset; the page itself follows as the second
        // request.
        QCOMPARE(probe.json().value(QStringLiteral("pageSize")).toInt(), 1);
        QVERIFY(probe.header("Authorization").isEmpty());
        // A second press without changes sends nothing.
        m_pages->onLibraryGroupPressed(1);
        // Gives an unwanted request time to reach the cloud, as the count below would otherwise
        // pass too early.
        QTest::qWait(50);
        // One probe and one page, both from the first press.
        QCOMPARE(requests("getExcellentEqList").size(), 2);
    }

    void excellentPagesLoadOncePerCycle()
    {
        addMemberPresets(12);
        EqListView &view = m_pages->communityLists().excellent();
        m_pages->onLibraryGroupPressed(1);
        // 12 presets split into 9 and 3.
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) == 9; }));
        view.pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(1)) == 3; }));
        // Both pages are loaded by now, so going back and forth only switches the stack, and the
        // number of page requests stays at 2.
        view.pager()->setCurrentPage(1);
        view.pager()->setCurrentPage(2);
        QCOMPARE(view.stack()->currentIndex(), 1);
        QCOMPARE(pageBodies("getExcellentEqList").size(), 2);
        // A new cycle after the query was forgotten (logout, theme, device) loads again.
        m_pages->resetExcellentQuery();
        m_pages->onLibraryGroupPressed(1);
        // The pager still stands on page 2, so the new cycle loads that page and not the first:
        // the third page request carries page 2.
        QVERIFY(TestHelpers::waitUntil([&] { return pageBodies("getExcellentEqList").size() == 3; }));
        QCOMPARE(pageBodies("getExcellentEqList").last().value(QStringLiteral("page")).toInt(), 2);
    }

    void selectionModeIsTheGroupAndItsResetForgetsTheQuery()
    {
        addMemberPresets(3);
        // Goes through the CloudPort interface, as callers outside the cloud pages do.
        CloudPort &port = *m_pages;
        EqListView &view = m_pages->communityLists().excellent();
        m_pages->onLibraryGroupPressed(1);
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) == 3; }));
        QCOMPARE(port.eqListSelectionMode(), 1);
        // Without the reset below, a second press of the same group would send nothing, so one
        // more page request than this shows that the query was forgotten.
        const int sent = pageBodies("getExcellentEqList").size();
        port.resetEqListSelection();
        m_pages->onLibraryGroupPressed(1);
        QVERIFY(TestHelpers::waitUntil([&] { return pageBodies("getExcellentEqList").size() == sent + 1; }));
    }

    void failedProbeShowsNoContent()
    {
        addMemberPresets(12);
        EqListView &view = m_pages->communityLists().excellent();
        m_pages->onLibraryGroupPressed(1);
        // The good load comes first so that there is a page count to keep when the next probe
        // fails.
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) == 9; }));
        FakeCloud::Fault fault;
        fault.status = 500;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/getExcellentEqList"), fault);
        // Without this the second press would be ignored as unchanged and would never meet the
        // fault.
        m_pages->resetExcellentQuery();
        m_pages->onLibraryGroupPressed(1);
        // There is no wait here: the notice has to be in place when the press returns.
        QVERIFY(view.stack()->currentWidget()->findChild<QLabel *>(QStringLiteral("label_no_content")));
        // The failed probe leaves the earlier count alone, 12 presets on 2 pages.
        QCOMPARE(view.pager()->totalPages(), 2);
    }

    void myListNeedsALogin()
    {
        addMemberPresets(2, QStringLiteral("13900000000"), 1);
        // Answers the login question with no. The group still changes to 3, but nothing is
        // requested.
        m_shell->confirmAnswers << false;
        m_pages->onLibraryGroupPressed(3);
        QCOMPARE(m_shell->questions.size(), 1);
        QVERIFY(m_shell->questions.first().startsWith(QStringLiteral("音效配置|")));
        QCOMPARE(m_pages->currentGroup(), 3);
        QVERIFY(requests("getMyEqList").isEmpty());

        logIn();
        auto device = QSharedPointer<UsbDeviceInfo>::create();
        device->modelName = QStringLiteral("GERVA DSP X");
        GLOB_CurrConnDeviceInfo = device;
        // Loads the list through the status filter, now that there is a login. The index 1 goes
        // out as sortType, and the presets were seeded with status 1.
        m_pages->onLibraryStatusChanged(1, QString());
        EqListView &view = m_pages->communityLists().mine();
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) == 2; }));
        const QJsonObject page = pageBodies("getMyEqList").first();
        QCOMPARE(page.value(QStringLiteral("sortType")).toInt(), 1);
        // A device is connected, yet the my list is not narrowed to it.
        QVERIFY(!page.contains(QStringLiteral("currentDeviceName")));
        QCOMPARE(m_sound.bars.last(), 1);
        QVERIFY(view.stack()->widget(0)->findChild<QWidget *>(QStringLiteral("cklabel_delete_name")));
    }

    // The group numbers have a gap: 0, 1, 3 and 4 are sent as currentIndex 0, 1, 2 and 3. The
    // status index travels as sortType only for the my list.
    void searchSendsTheGroupsIndexes_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<int>("sortType");
        QTest::newRow("official") << 0 << 0 << 0;
        QTest::newRow("excellent") << 1 << 1 << 0;
        QTest::newRow("my") << 3 << 2 << 2;
        QTest::newRow("favourites") << 4 << 3 << 0;
    }

    void searchSendsTheGroupsIndexes()
    {
        QFETCH(int, group);
        QFETCH(int, currentIndex);
        QFETCH(int, sortType);
        addMemberPresets(10);
        // Set for every row, so that the rows expecting sortType 0 show that the other groups
        // ignore it.
        m_pages->communityLists().setStatusIndex(2);
        m_pages->onLibraryGroupPressed(group);
        m_pages->onLibrarySearchTriggered(QStringLiteral("   "));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("搜索内容不能为空"));
        // Makes sure that the first request found below belongs to the search and not to the group
        // press.
        m_cloud.clearRequests();
        m_pages->onLibrarySearchTriggered(QStringLiteral(" 预设 "));
        EqListView &view = m_pages->communityLists().results();
        // The blanks around the word are trimmed before sending. All 10 presets match, which gives
        // 9 cards on the first page and 1 on the second.
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(0)) == 9; }));
        QCOMPARE(view.pager()->totalPages(), 2);
        QVERIFY(m_sound.searchViewShown > 0);
        const QJsonObject first = requests("searchEqList").first().json();
        QCOMPARE(first.value(QStringLiteral("searchValue")).toString(), QStringLiteral("预设"));
        QCOMPARE(first.value(QStringLiteral("currentIndex")).toInt(), currentIndex);
        QCOMPARE(first.value(QStringLiteral("sortType")).toInt(), sortType);
        // A page change sends what the first page was searched with, not what the field holds by now.
        m_pages->communityLists().search(QStringLiteral("  "));
        view.pager()->setCurrentPage(2);
        QVERIFY(TestHelpers::waitUntil([&] { return cardsOn(view.stack()->widget(1)) == 1; }));
        QCOMPARE(requests("searchEqList").last().json().value(QStringLiteral("searchValue")).toString(),
                 QStringLiteral("预设"));
    }

    void lateSearchResultsGiveWayToAnotherGroup()
    {
        addMemberPresets(3);
        FakeCloud::Fault late;
        // Holding the answer back lets the group change while the search is still open.
        late.held = true;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/searchEqList"), late);
        CloudTestSupport::LogCapture log;
        m_pages->onLibrarySearchTriggered(QStringLiteral("预设"));
        m_pages->onLibraryGroupPressed(1);
        // The request has to have reached the cloud before the release, or there would be no held
        // answer to let go.
        QVERIFY(TestHelpers::waitUntil([&] { return !requests("searchEqList").isEmpty(); }));
        m_cloud.releaseHeld();
        // The log line is the sign that the late answer was handled. Without this wait the checks
        // below could pass merely because the answer had not come yet.
        QVERIFY(TestHelpers::waitUntil(
            [&] { return log.holds(QStringLiteral("searchTriggered answer dropped: no longer the list shown")); }));
        QCOMPARE(m_sound.searchViewShown, 0);
        QCOMPARE(m_pages->communityLists().results().stack()->count(), 0);
    }

    void favouriteHeartCounts()
    {
        addMemberPresets(1);
        // Takes eq2 if the service has a preset with that id, and eq1 if the lookup comes back
        // with an empty id.
        const QString id
            = m_service->preset(QStringLiteral("eq2")).id.isEmpty() ? QStringLiteral("eq1") : QStringLiteral("eq2");
        logIn();
        showOneCard(id, 7, false, 0);
        m_pages->cardActions().onFavoriteToggleClicked(1, 0);
        // Read without a wait, as the toggle returns only after the reply or a timeout. The same
        // holds for the label and the toast below.
        const FakeCloudRequest sent = requests("setCntById").first();
        QCOMPARE(sent.queryValue(QStringLiteral("eqType")), QStringLiteral("2"));
        QCOMPARE(sent.queryValue(QStringLiteral("deviceId")), QString());
        QCOMPARE(sent.queryValue(QStringLiteral("eqId")), id);
        // The count goes from 7 to 8, and the second toggle takes it back to 7.
        QCOMPARE(item().likeCountLabel->text(), QStringLiteral("8"));
        QVERIFY(item().liked);
        QCOMPARE(m_shell->lastToast(), QStringLiteral("音效收藏成功"));
        m_pages->cardActions().onFavoriteToggleClicked(1, 0);
        QCOMPARE(item().likeCountLabel->text(), QStringLiteral("7"));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("取消音效收藏成功"));
        QVERIFY(m_service->preset(id).likedBy.isEmpty());

        // Held, the reply never comes; nothing else is asked meanwhile.
        CloudTestSupport::TimeoutCap cap(20);
        FakeCloud::Fault late;
        late.held = true;
        m_cloud.setFault(QStringLiteral("/api/v1/eqManage/setCntById"), late);
        m_pages->cardActions().onFavoriteToggleClicked(1, 0);
        // A timeout is reported with the JSON error text. The heart changes only after a good
        // reply, so the card still shows 7 and not liked.
        QCOMPARE(m_shell->lastToast(), QStringLiteral("执行失败,error:JSON解析错误"));
        QCOMPARE(item().likeCountLabel->text(), QStringLiteral("7"));
        QVERIFY(!item().liked);
    }

    void applyCountsOnceAndAlwaysApplies()
    {
        addMemberPresets(1);
        logIn();
        showOneCard(QStringLiteral("eq2"), 0, false, 3);
        // Shortens the pause before the flash save so that the test doesn't sit through the normal
        // delay.
        m_pages->cardActions().setFlashDelayMs(1);
        // The first round takes the count from 3 to 4. The second sends its request and saves to
        // flash again, but the count stays at 4.
        for (int round = 0; round < 2; ++round) {
            m_pages->cardActions().onApplyClicked(1, 0);
            QVERIFY(TestHelpers::waitUntil([&] { return m_sound.flashSaves == round + 1; }));
            QCOMPARE(item().applyCountLabel->text(), QStringLiteral("4"));
        }
        QVERIFY(TestHelpers::waitUntil([&] { return m_sound.selected.size() == 2; }));
        QCOMPARE(requests("setCntById").size(), 2);

        // Logged out: a log line only.
        GLOB_IsLogged = false;
        m_pages->cardActions().onApplyClicked(1, 0);
        // Well beyond the flash delay of 1 ms, so a save that was wrongly started would have
        // happened by now.
        QTest::qWait(20);
        QCOMPARE(requests("setCntById").size(), 2);
        QCOMPARE(m_sound.flashSaves, 2);
        QVERIFY(m_shell->questions.isEmpty());
    }

    // A card of a page built for another product than the one shown sends nothing, clicked or by its apply icon,
    // and nothing is counted; shown for its own product again, it applies.
    void cardOfAnotherProductsPageSendsNothing()
    {
        addMemberPresets(1);
        logIn();
        showOneCard(QStringLiteral("eq2"), 0, false, 3);
        // The page was built under the default name; changing the name afterwards makes it a page
        // of another product.
        m_devices.earName = QStringLiteral("OLVA");
        QTest::mouseClick(item().card, Qt::LeftButton);
        m_pages->cardActions().onApplyClicked(1, 0);
        QVERIFY(m_sound.selected.isEmpty());
        QVERIFY(!item().card->isSelected());
        QVERIFY(requests("setCntById").isEmpty());

        // A default-built port supplies the original name, so the test doesn't have to repeat it.
        m_devices.earName = FakeDevicePagesPort().earName;
        QTest::mouseClick(item().card, Qt::LeftButton);
        QCOMPARE(m_sound.selected.size(), 1);
        QVERIFY(item().card->isSelected());
    }

    void deletingOwnPresets_data()
    {
        QTest::addColumn<QString>("eqId");
        QTest::addColumn<QString>("toast");
        // The slash and the question mark would split a URL path if the id were put into it
        // unescaped.
        QTest::newRow("own preset") << "mine/1?x"
                                    << "删除 预设A 成功";
        QTest::newRow("someone else's") << "theirs"
                                        << "删除 预设A 失败, 失败信息: 只能删除自己的音效";
    }

    void deletingOwnPresets()
    {
        QFETCH(QString, eqId);
        QFETCH(QString, toast);
        // This preset is seeded in both rows, so the cloud holds one of the member's own and one
        // of someone else's either way.
        FakeCloudService::Preset own;
        own.id = QStringLiteral("mine/1?x");
        own.deviceName = QStringLiteral("GERVA DSP");
        own.author = QStringLiteral("13900000000");
        m_service->addMemberPreset(own);
        m_service->addMember(QStringLiteral("13700000000"), QStringLiteral("pw"), QStringLiteral("Cid"));
        FakeCloudService::Preset theirs = own;
        theirs.id = QStringLiteral("theirs");
        theirs.author = QStringLiteral("13700000000");
        m_service->addMemberPreset(theirs);
        logIn();
        // Group 3 is the my list, where cards can be deleted.
        showOneCard(eqId, 0, false, 0, 3);
        m_pages->cardActions().onDeleteOwnEqClicked(1, 0);
        QCOMPARE(m_shell->lastToast(), toast);
        // The expected outcome is read from the toast: only the success text ends in 成功, while the
        // refusal ends with the reason.
        const bool deleted = toast.endsWith(QStringLiteral("成功"));
        QCOMPARE(m_service->preset(eqId).id.isEmpty(), deleted);
        // The request is sent in both rows; it is the cloud that refuses to delete another
        // member's preset.
        QCOMPARE(requests(qPrintable(QStringLiteral("deleteById/") + eqId)).size(), 1);
        // Success reloads the my list.
        QCOMPARE(requests("getMyEqList").size(), deleted ? 1 : 0);
    }

    void submissionBodies_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("display");
        QTest::addColumn<double>("slider");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QVariant>("preamp");
        // -3.7 becomes the integer -3: the fraction is dropped, not rounded to -4.
        QTest::newRow("family 1 drops the fraction")
            << 1 << "EAR-1" << -3.7
            << "currentDeviceName deviceName eqData eqDetail eqName eqPointNum iirStr platform preamp" << QVariant(-3);
        // -3.74 is rounded to -3.7 and stays a double. The display name is in lower case here.
        QTest::newRow("family 0 gerva keeps one decimal")
            << 0 << "gerva dsp" << -3.74
            << "currentDeviceName deviceName eqData eqDetail eqName eqPointNum iirStr platform preamp"
            << QVariant(-3.7);
        QTest::newRow("family 0 otherwise 0")
            << 0 << "OTHER DSP" << -3.74
            << "currentDeviceName deviceName eqData eqDetail eqName eqPointNum iirStr platform preamp" << QVariant(0);
        // eqData, eqPointNum and preamp are absent for this family. The invalid QVariant tells the
        // test to skip the preamp checks.
        QTest::newRow("family 2 sends no bands")
            << 2 << "DAC 9" << 1.0 << "currentDeviceName deviceName eqDetail eqName iirStr platform" << QVariant();
    }

    void submissionBodies()
    {
        QFETCH(int, family);
        QFETCH(QString, display);
        QFETCH(double, slider);
        QFETCH(QString, keys);
        QFETCH(QVariant, preamp);
        // The body is built from this struct and the two texts alone, so no device, login or cloud
        // is needed.
        SubmissionContext context;
        context.family = family;
        context.earModelName = QStringLiteral("EAR");
        context.bandCount = 5;
        context.hasDevice = true;
        context.displayName = display;
        context.eqData = QStringLiteral("1 100 1");
        context.iirStr = QStringLiteral("0");
        context.preampSlider = slider;
        const QJsonObject body = EqSubmission::body(context, QStringLiteral("名"), QStringLiteral("述"));
        QStringList present = body.keys();
        // The expected keys are one string in sorted order, so a new key has to be put in its
        // alphabetical place.
        present.sort();
        QCOMPARE(present.join(' '), keys);
        if (preamp.isValid()) {
            QCOMPARE(body.value(QStringLiteral("preamp")).toDouble(), preamp.toDouble());
            // Only whether the value is a double is compared, because a whole number may come back
            // from JSON as another integer type than the row's int.
            QCOMPARE(body.value(QStringLiteral("preamp")).toVariant().userType() == QMetaType::Double,
                     preamp.userType() == QMetaType::Double);
        }
    }

    void submittingAPreset()
    {
        logIn();
        GLOB_CurrDeviceFamily = 1;
        m_sound.preamp = -3.7;
        EqSubmission &submission = m_pages->submission();
        int runs = 0;
        // Stands in for the modal dialog, which would otherwise wait for a user. It types a name
        // each time but cancels the first run and accepts the second.
        submission.setDialogRunner([&](QDialog *dialog) {
            ++runs;
            dialog->findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))
                ->setText(QStringLiteral("我的调音"));
            return runs == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        m_pages->onSubmitEqClicked();
        // A cancelled dialog sends nothing, even though a name had been typed.
        QVERIFY(m_cloud.requests(QStringLiteral("/api/v1/eqManage")).isEmpty());
        m_pages->onSubmitEqClicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("投稿成功"));
        // The slider's -3.7 arrives as -3, following the rule for family 1 set above.
        QCOMPARE(
            m_cloud.requests(QStringLiteral("/api/v1/eqManage")).first().json().value(QStringLiteral("preamp")).toInt(),
            -3);
        // The my list shows again through its tab.
        QCOMPARE(m_sound.clickedTabs, QVector<int> { 3 });

        // A refusal shows the code.
        submission.setDialogRunner([](QDialog *dialog) {
            // The empty name is the one difference from the submission that went through.
            dialog->findChild<QLineEdit *>(QStringLiteral("submitdialog_se_name_lineedit"))->clear();
            return int(QDialog::Accepted);
        });
        m_pages->onSubmitEqClicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("投稿失败 1006"));

        // Without a device the dialog does not open.
        GLOB_CurrDeviceFamily = -1;
        runs = 0;
        m_pages->onSubmitEqClicked();
        QCOMPARE(m_shell->lastToast(), QStringLiteral("当前尚未连接设备"));
    }
};

HALVORIS_TEST_CLASS(TestCommunityLists)
#include "tst_communitylists.moc"
