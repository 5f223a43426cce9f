/*
 * Runs the game list requests against a fake server and checks both what is sent and what the
 * caller's list or pager holds afterwards. init() starts a server for each test and points the
 * global API address at it, so a request object built in a test body reaches the fake one, and
 * lastBody() reads back what arrived. The list queries return their result directly, while the
 * background count requests need waitUntil() before anything can be checked. The connected device
 * and the login token are globals that the requests read, so they are reset before and after each
 * test.
 */
#include "FakeCloud.h"
#include "FakeCloudGames.h"
#include "GameEqListRequests.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PagedWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Lets a Fault travel inside a QVariant, which addColumn() and QFETCH need for the fault tables
// below.
Q_DECLARE_METATYPE(FakeCloud::Fault)

class TestGameListRequests : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeCloud> m_cloud;
    // Built on *m_cloud, so it must go before the server does; the declaration order and cleanup()
    // both see to that.
    std::unique_ptr<FakeCloudGames> m_games;
    QString m_route;

    // Call it only once a request has arrived on the route: last() needs a list that is not empty.
    QJsonObject lastBody() const { return m_cloud->requests(m_route).last().json(); }

private slots:
    void init()
    {
        m_cloud.reset(new FakeCloud);
        QVERIFY(m_cloud->start());
        m_games.reset(new FakeCloudGames(*m_cloud, QStringLiteral("/api/")));
        m_route = m_games->routePath();
        // Taken after start(), from the running server, and with the same prefix the game routes
        // were given; another prefix would send the requests past those routes.
        GLOB_ApiBaseUrl = m_cloud->url(QStringLiteral("/api/")).toString();
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_LoginAuthorization.clear();
    }

    void cleanup()
    {
        m_games.reset();
        m_cloud.reset();
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        GLOB_LoginAuthorization.clear();
    }

    void wholeListIsAppendedInReplyOrder()
    {
        m_games->addGames(GameEqListRequests::Phone, 12, 40);
        // A PC game that must stay out of the Phone list: it would raise the size below to 14.
        m_games->addGames(GameEqListRequests::PC, 1, 900);
        GameEqListRequests requests;
        // The one default entry tells appending from replacing: 1 + 12 gives 13, with the ids 40
        // to 51 at the indexes 1 to 12.
        QVector<GameEqInfo> list(1);
        QVERIFY(requests.queryAllGameEqList(GameEqListRequests::Phone, list, false));
        QCOMPARE(list.size(), 13);
        QCOMPARE(list.at(1).id, QStringLiteral("40"));
        QCOMPARE(list.last().id, QStringLiteral("51"));
        QCOMPARE(list.last().gameNameZh, QStringLiteral("游戏51"));
        QCOMPARE(list.last().gameEqPoints.size(), 1);
        // No USB record: only the three keys.
        const QJsonObject body = lastBody();
        // Comparing the whole object also catches an extra key, such as the currentDeviceName that
        // is sent once a device is connected.
        QCOMPARE(body, (QJsonObject { { "page", 1 }, { "pageSize", 10000 }, { "deviceType", 1 } }));
        QVERIFY(m_cloud->requests(m_route).last().header("Authorization").isEmpty());
    }

    void bodyNamesTheConnectedDevice()
    {
        auto info = QSharedPointer<UsbDeviceInfo>::create(quint16(0x3302), quint16(0x43D4), 2, 8);
        info->modelName = QStringLiteral("WENDMOOR II");
        GLOB_CurrConnDeviceInfo = info;
        GameEqListRequests requests;
        // There are no Switch games, so the count is 0, but the request still goes out and its
        // body is what the test is about.
        QCOMPARE(requests.queryGamePageCount(5, GameEqListRequests::Switch, false), 0);
        QCOMPARE(lastBody().value("currentDeviceName").toString(), QStringLiteral("WENDMOOR II"));
        QCOMPARE(lastBody().value("pageSize").toInt(), 1);
        QCOMPARE(lastBody().value("deviceType").toInt(), 3);
    }

    // Counts are rounded up: 23 games make 5 pages of five and 3 pages of nine, while 18 fill
    // exactly 2 pages of nine. No games give 0 pages, not 1.
    void pageCounts_data()
    {
        QTest::addColumn<int>("games");
        QTest::addColumn<int>("syncPages"); // queryGamePageCount(5, ...)
        QTest::addColumn<int>("pagerPages"); // requestGamePageCount(..., 9, pager)
        QTest::newRow("23 games") << 23 << 5 << 3;
        QTest::newRow("exact pages") << 18 << 4 << 2;
        QTest::newRow("one game") << 1 << 1 << 1;
        QTest::newRow("none") << 0 << 0 << 0;
    }

    void pageCounts()
    {
        QFETCH(int, games);
        QFETCH(int, syncPages);
        QFETCH(int, pagerPages);
        m_games->addGames(GameEqListRequests::Phone, games);
        GameEqListRequests requests;
        QCOMPARE(requests.queryGamePageCount(5, GameEqListRequests::Phone, false), syncPages);

        PagedWidget pager;
        // No row expects 7 pages, so the pager can only reach the expected number through the
        // reply, also in the row that expects 0.
        pager.setTotalPages(7);
        requests.requestGamePageCount(GameEqListRequests::Phone, 9, &pager);
        // The direct query above made the first request, so the background one is the second;
        // lastBody() would still show the first before it arrives.
        QVERIFY(TestHelpers::waitUntil([&] { return m_cloud->requests(m_route).size() == 2; }));
        QVERIFY(TestHelpers::waitUntil([&] { return pager.totalPages() == pagerPages; }));
        // The caller's page size of 9 serves the division only; the request itself asks for a
        // single game, since just the total is needed.
        QCOMPARE(lastBody().value("pageSize").toInt(), 1);
        QVERIFY(m_cloud->requests(m_route).last().header("Authorization").isEmpty());
    }

    void failedWholeListLeavesTheListAndLogs_data()
    {
        QTest::addColumn<FakeCloud::Fault>("fault");
        QTest::addColumn<QString>("logged");
        FakeCloud::Fault malformed;
        malformed.malformedBody = true;
        QTest::newRow("not JSON") << malformed << QString();
        // An empty logged text makes the test inject the fault; this row has a text instead, so
        // its default Fault goes unused.
        QTest::newRow("code 1") << FakeCloud::Fault() << QStringLiteral("x");
        FakeCloud::Fault server;
        server.status = 500;
        QTest::newRow("HTTP 500") << server << QString();
    }

    void failedWholeListLeavesTheListAndLogs()
    {
        QFETCH(FakeCloud::Fault, fault);
        QFETCH(QString, logged);
        m_games->addGames(GameEqListRequests::PC, 3);
        if (logged.isEmpty()) {
            m_cloud->setFault(m_route, fault);
        } else {
            m_cloud->on("POST", m_route, [logged](const FakeCloudRequest &) {
                return FakeCloudResponse::envelope(1, logged);
            });
        }
        // Has to stand before the call, and fails the test if the message never comes. With an
        // empty text the pattern takes any failure message; in the "code 1" row the server's own
        // text must be in it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^请求失败: .*") + logged));
        GameEqListRequests requests;
        // Two default entries show that a failed query neither adds to the list nor clears it.
        QVector<GameEqInfo> list(2);
        QVERIFY(!requests.queryAllGameEqList(GameEqListRequests::PC, list, false));
        QCOMPARE(list.size(), 2);
        QVERIFY(list.first().id.isEmpty());
    }

    void backgroundCountFailureKeepsTwoPages_data()
    {
        QTest::addColumn<FakeCloud::Fault>("fault");
        FakeCloud::Fault late;
        // Far longer than the 200 ms the test allows, so the client gives up first.
        late.delayMs = 3000;
        QTest::newRow("time-out") << late;
        FakeCloud::Fault malformed;
        malformed.malformedBody = true;
        QTest::newRow("not JSON") << malformed;
        FakeCloud::Fault closed;
        closed.closeConnection = true;
        QTest::newRow("connection closed") << closed;
    }

    void backgroundCountFailureKeepsTwoPages()
    {
        QFETCH(FakeCloud::Fault, fault);
        m_games->addGames(GameEqListRequests::Switch, 40);
        m_cloud->setFault(m_route, fault);
        GameEqListRequests requests;
        requests.setBackgroundTimeoutMs(200);
        PagedWidget pager;
        requests.requestGamePageCount(GameEqListRequests::Switch, 9, &pager);
        // 40 games at nine a page would give 5 pages, so 2 cannot come from a count that
        // succeeded.
        QVERIFY(TestHelpers::waitUntil([&] { return pager.totalPages() == 2; }));
    }

    void countReplyAfterThePagerIsGoneIsDropped()
    {
        m_games->addGames(GameEqListRequests::Phone, 23);
        GameEqListRequests requests;
        // On the heap, so that it can be destroyed while its request is under way; a reply handler
        // that kept the bare pointer would then write to freed memory.
        auto *gone = new PagedWidget;
        requests.requestGamePageCount(GameEqListRequests::Phone, 9, gone);
        delete gone; // before the reply can have come
        // A second pager asked afterwards: once it has its pages the first reply has come too.
        PagedWidget kept;
        requests.requestGamePageCount(GameEqListRequests::Phone, 9, &kept);
        QVERIFY(TestHelpers::waitUntil([&] { return kept.totalPages() == 3; }));
    }

    void reservesNeedTheToken()
    {
        m_games->addRecord(GameEqListRequests::TacticalAwareness, FakeCloudGames::game(7, QStringLiteral("组合")));
        GameEqListRequests requests;
        QVector<GameEqInfo> list;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^请求失败: ")));
        // The list is reused for the second call, so its final size of 1 also shows that this
        // refused call added nothing.
        QVERIFY(!requests.queryAllGameEqList(GameEqListRequests::TacticalAwareness, list, true));
        GLOB_LoginAuthorization = QStringLiteral("token-1");
        QVERIFY(requests.queryAllGameEqList(GameEqListRequests::TacticalAwareness, list, true));
        QCOMPARE(list.size(), 1);
        // The token is sent as it stands, with no scheme word in front.
        QCOMPARE(m_cloud->requests(m_route).last().header("Authorization"), QByteArray("token-1"));
    }
};

HALVORIS_TEST_CLASS(TestGameListRequests)
#include "tst_gamelistrequests.moc"
