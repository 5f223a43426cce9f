/*
 * Sends requests through the one shared HttpMgr to a local FakeCloud and checks both ends: the
 * callbacks, signals or return values on the client side and the recorded requests on the server
 * side. initTestCase must run first, as it starts the server, gives client() its address and
 * installs an echo route that most tests rely on. A test then sets a fault or a route of its own,
 * sends, waits for a condition and compares. Outcome recorders collect what callbacks deliver, and
 * noOpenReplies is awaited where a leftover reply would matter.
 */
#include "CloudClientTestSupport.h"
#include "FakeCloud.h"
#include "HttpMgr.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using CloudClientTestSupport::client;
using CloudClientTestSupport::noOpenReplies;
using TestHelpers::waitUntil;

namespace {

// Each value stands for one way of sending a request that accepts a token. TestHttpMgr::send turns
// it into the matching call, so a new value needs a case there and rows in authorization_data.
enum class Kind {
    AsyncGetWithAuth,
    AsyncPost,
    AsyncPut,
    AsyncEqList,
    AsyncUpload,
    SyncGetWithAuth,
    SyncSetCnt,
    SyncReqWithAuth,
};

// Counts how often a raw callback ran and keeps its last outcome.
struct RawOutcome
{
    int calls = 0;
    QByteArray body;
    bool ok = false;

    // The returned function holds a pointer to this object, so the recorder must stay alive and in
    // place until the request has reported. Counting calls, where a flag would do for the first
    // one, lets a test notice a second report.
    HttpMgr::RawCallback callback()
    {
        return [this](const QByteArray &b, bool o) {
            ++calls;
            body = b;
            ok = o;
        };
    }
};

// The counterpart of RawOutcome for requests that deliver a parsed ApiResponse. The response keeps
// its default values until the callback runs, and the same lifetime rule applies.
struct ListOutcome
{
    int calls = 0;
    ApiResponse response;
    bool ok = false;

    HttpMgr::ListCallback callback()
    {
        return [this](const ApiResponse &r, bool o) {
            ++calls;
            response = r;
            ok = o;
        };
    }
};

// Constructed once per test run for the singleton test; the first construction throws.
struct Flaky
{
    // Counts attempts, including the one that throws. It is atomic because constructors may run in
    // the worker threads of the singleton test.
    static std::atomic_int constructions;
    Flaky()
    {
        // fetch_add returns the value before the addition: the first construction sees 0 and
        // throws with the counter already at 1, the next sees 1 and succeeds, leaving 2.
        if (constructions.fetch_add(1) == 0)
            throw std::runtime_error("first construction fails");
    }
};
std::atomic_int Flaky::constructions { 0 };

const QString GLOB_Token = QStringLiteral("tok-3f9a");

} // namespace

// Needed to carry a Kind through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace and before the first use.
Q_DECLARE_METATYPE(Kind)

class TestHttpMgr : public QObject
{
    Q_OBJECT

private:
    FakeCloud m_cloud;
    QTemporaryDir m_dir;

    // The path is appended after the slash, so it is given without a leading one: "probe" becomes
    // /api/v1/probe.
    QUrl api(const QString &path) const { return m_cloud.url(QStringLiteral("/api/v1/") + path); }

    // Returns the full path, or an empty string when the file cannot be opened or written
    // completely. The file is closed on return, so an upload started afterwards reads all of it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    // Sends one request of the given kind to "/api/v1/probe" and waits for its outcome.
    bool send(Kind kind, const QString &token)
    {
        auto http = client();
        const QUrl url = api(QStringLiteral("probe"));
        RawOutcome raw;
        ListOutcome list;
        switch (kind) {
        case Kind::AsyncGetWithAuth:
            http->asyncHttpGetReqWithAuth(url, raw.callback(), token, {}, 5000);
            return waitUntil([&] { return raw.calls == 1; });
        case Kind::AsyncPost:
        // POST and PUT share one method and differ only in the flag, which is true for PUT.
        case Kind::AsyncPut:
            http->asyncHttpPostReq(url, QJsonObject { { "a", 1 } }, raw.callback(), token, kind == Kind::AsyncPut,
                                   5000);
            return waitUntil([&] { return raw.calls == 1; });
        case Kind::AsyncEqList:
            http->asyncHttpPostReqEQList(url, {}, list.callback(), token, 5000);
            return waitUntil([&] { return list.calls == 1; });
        case Kind::AsyncUpload:
            http->asyncHttpPostReqUploadEqFile(url, writeFile("eq.txt", "bands"), "c", "n", token, raw.callback(),
                                               5000);
            return waitUntil([&] { return raw.calls == 1; });
        case Kind::SyncGetWithAuth:
            return !http->syncHttpGetReqWithAuth(url.toString(), token, 5000).isEmpty();
        case Kind::SyncSetCnt:
            return !http->syncHttpGetReqSetCntByIdWithAuth(url.toString(), token, "1", "d", "e", 5000).isEmpty();
        case Kind::SyncReqWithAuth:
            return !http->syncHttpReqWithAuth(url, {}, token, false, 5000).isEmpty();
        }
        // Every Kind returns inside the switch. Having no default there lets the compiler warn
        // when a new value is not handled.
        return false;
    }

    // Header names are compared without regard to case, as HTTP requires. Counting them shows a
    // header that was sent twice, which a lookup by name could hide.
    static int headerCount(const FakeCloudRequest &request, const QByteArray &name)
    {
        int count = 0;
        for (const auto &header : request.headers)
            count += header.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_cloud.start());
        // This call hands over the server's address, so it follows start. The tests below call
        // client() without an argument and rely on it having happened.
        client(m_cloud.url(QStringLiteral("/api/")).toString());
        // Naming the method in the answer gives every successful request a body that is not empty,
        // which is how the synchronous tests recognise success.
        const FakeCloud::Handler echo = [](const FakeCloudRequest &r) {
            return FakeCloudResponse::ok(QJsonObject { { "method", QString::fromLatin1(r.method) } });
        };
        // The wildcard covers any path below /api/v1/. Tests that register a single path there
        // depend on that route being preferred to this one.
        for (const QByteArray &method : { QByteArray("GET"), QByteArray("POST"), QByteArray("PUT") })
            m_cloud.on(method, QStringLiteral("/api/v1/*"), echo);
    }

    void init()
    {
        m_cloud.clearFaults();
        m_cloud.clearRequests();
    }

    void singletonCreatesOneInstanceAndRetriesAfterAThrow()
    {
        // The failed first construction happens here, before the threads start, so what they race
        // for is the retry.
        QVERIFY_EXCEPTION_THROWN(Singleton<Flaky>::getInstance(), std::runtime_error);
        QList<QThread *> threads;
        // One slot per thread: each writes only its own element and the vector is not resized
        // meanwhile, so no lock is needed. The slots are read only after all threads have been
        // waited for.
        QVector<Flaky *> seen(8, nullptr);
        for (int i = 0; i < seen.size(); ++i)
            threads << QThread::create([&seen, i] { seen[i] = Singleton<Flaky>::getInstance().get(); });
        for (QThread *thread : threads)
            thread->start();
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(5000));
            delete thread;
        }
        // One attempt that threw and one that was kept. A third would mean that two threads had
        // each built an instance.
        QCOMPARE(Flaky::constructions.load(), 2);
        QVERIFY(seen.first() != nullptr);
        // All eight slots must hold the same pointer as the first.
        QCOMPARE(seen.count(seen.first()), seen.size());
        QCOMPARE(client().get(), Singleton<HttpMgr>::getInstance().get());
    }

    void asyncOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("ok");
        QTest::newRow("reply") << 0 << false << true;
        QTest::newRow("HTTP 400 with a JSON body") << 400 << false << false;
        QTest::newRow("HTTP 404") << 404 << false << false;
        QTest::newRow("connection closed") << 0 << true << false;
    }

    // One callback per request, never the body of an error reply, no reply left behind.
    void asyncOutcome()
    {
        QFETCH(int, status);
        QFETCH(bool, close);
        QFETCH(bool, ok);
        FakeCloud::Fault fault;
        fault.status = status;
        fault.closeConnection = close;
        m_cloud.setFault(QStringLiteral("/api/v1/probe"), fault);

        RawOutcome outcome;
        client()->asyncHttpPostReq(api("probe"), {}, outcome.callback(), QString(), false, 5000);
        // The callback may not run inside the call; it comes later from the event loop. The
        // recorder is therefore still untouched here.
        QCOMPARE(outcome.calls, 0);
        QVERIFY(waitUntil([&] { return outcome.calls > 0; }));
        QCOMPARE(outcome.ok, ok);
        // The body is empty exactly when the request failed. The row for HTTP 400 is the telling
        // one, since its reply does have a body that must not be passed on.
        QCOMPARE(outcome.body.isEmpty(), !ok);
        if (ok)
            QVERIFY(outcome.body.contains("POST"));
        QVERIFY(waitUntil(noOpenReplies));
        // Checked again once no reply is open, to catch a second report that came after the first
        // wait ended.
        QCOMPARE(outcome.calls, 1);
    }

    // The time-out answers; the reply that comes later is aborted, deleted and never reported.
    void lateReplyAfterTimeOut()
    {
        // Shared with the routes, which outlive this function.
        const auto release = std::make_shared<QSemaphore>();
        // The handler holds its answer until the test releases the semaphore. The limit of 5000 ms
        // lets the server go on even if the test stops before releasing it.
        m_cloud.on("GET", QStringLiteral("/files/late.bin"), [release](const FakeCloudRequest &) {
            release->tryAcquire(1, 5000);
            return FakeCloudResponse::file("late bytes");
        });
        RawOutcome file;
        ListOutcome list;
        m_cloud.on("POST", QStringLiteral("/api/v1/late"), [release](const FakeCloudRequest &) {
            release->tryAcquire(1, 5000);
            return FakeCloudResponse::ok();
        });
        // With 30 ms for each request and both handlers held, neither can be answered in time, so
        // the outcomes checked below come from the time-out.
        client()->asyncHttpGetFile(m_cloud.url("/files/late.bin").toString(), file.callback(), 30);
        client()->asyncHttpPostReqEQList(api("late"), {}, list.callback(), QString(), 30);
        QVERIFY(waitUntil([&] { return file.calls == 1 && list.calls == 1; }));
        QVERIFY(!file.ok && file.body.isEmpty());
        QVERIFY(!list.ok);
        // The list callback gets a made-up response, as there is no server answer to parse: code
        // -1 and a message for the user.
        QCOMPARE(list.response.code, -1);
        QCOMPARE(list.response.msg, QStringLiteral("请求超时"));
        QVERIFY(waitUntil(noOpenReplies));

        // Let the server answer both, then make sure it has by a request it handles after them.
        release->release(2);
        // Two permits were released, one for each held handler.
        QVERIFY(!client()->syncHttpGetFile(api("after").toString(), 5000).isEmpty());
        QVERIFY(waitUntil(noOpenReplies));
        QCOMPARE(file.calls, 1);
        QCOMPARE(list.calls, 1);
    }

    void emptyCallbackIsAllowed()
    {
        // There is no recorder to wait on here, so the test watches the server instead.
        client()->asyncHttpGetFile(api("probe").toString(), HttpMgr::RawCallback(), 5000);
        client()->asyncHttpPostReqEQList(api("probe"), {}, HttpMgr::ListCallback(), QString(), 5000);
        // Seeing both requests arrive first proves that they were really sent; the wait for open
        // replies then covers the point where each empty callback would have been due.
        QVERIFY(waitUntil([&] { return m_cloud.requests().size() == 2; }));
        QVERIFY(waitUntil(noOpenReplies));
    }

    void syncOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("ok");
        QTest::newRow("reply") << 0 << false << 5000 << true;
        QTest::newRow("HTTP 401 with a JSON body") << 401 << false << 5000 << false;
        // Here the server holds the reply back and the client gives up after 30 ms; the other rows
        // allow 5000 ms so that the limit plays no part.
        QTest::newRow("time-out") << 0 << true << 30 << false;
    }

    void syncOutcome()
    {
        QFETCH(int, status);
        QFETCH(bool, held);
        QFETCH(int, timeoutMs);
        QFETCH(bool, ok);
        FakeCloud::Fault fault;
        fault.status = status;
        fault.held = held;
        m_cloud.setFault(QStringLiteral("/api/v1/probe"), fault);

        auto http = client();
        // The synchronous calls have no ok flag: an empty result is the only sign of failure. An
        // error status must therefore give an empty result even if the reply had a body.
        const QByteArray posted = http->syncHttpPostReq(api("probe"), QJsonObject { { "k", "v" } }, timeoutMs);
        const QByteArray got = http->syncHttpGetFile(api("probe").toString(), timeoutMs);
        QCOMPARE(!posted.isEmpty(), ok);
        QCOMPARE(!got.isEmpty(), ok);
        QVERIFY(waitUntil(noOpenReplies));
    }

    void jsonRequestShape()
    {
        QVERIFY(!client()
                     ->syncHttpReqWithAuth(api("probe"), QJsonObject { { "name", "名字" } }, GLOB_Token, true, 5000)
                     .isEmpty());
        // value(0) yields a default request when nothing was recorded, so a missing request fails
        // in the comparisons below and not on an index out of range.
        const FakeCloudRequest request = m_cloud.requests().value(0);
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The length must count bytes. The two characters of the name take six bytes in UTF-8, so
        // a length counted in characters would be four too small.
        QCOMPARE(request.header("Content-Length").toInt(), request.body.size());
        QVERIFY(request.body.contains('\n')); // indented
        QCOMPARE(request.json().value("name").toString(), QStringLiteral("名字"));
    }

    void authorization_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("present");
        // These kinds leave the header out when the token is empty, so their second row expects it
        // to be absent.
        const QList<QPair<const char *, Kind>> onlyWithToken {
            { "async GET", Kind::AsyncGetWithAuth }, { "async POST", Kind::AsyncPost },
            { "async PUT", Kind::AsyncPut },         { "EQ list", Kind::AsyncEqList },
            { "upload", Kind::AsyncUpload },         { "sync GET", Kind::SyncGetWithAuth },
        };
        for (const auto &entry : onlyWithToken) {
            QTest::addRow("%s, token", entry.first) << entry.second << GLOB_Token << true;
            QTest::addRow("%s, no token", entry.first) << entry.second << QString() << false;
        }
        // These two send the header even when the token is empty, so present is true in both rows
        // and only the value changes.
        for (const auto &entry : QList<QPair<const char *, Kind>> { { "counter", Kind::SyncSetCnt },
                                                                    { "sync with auth", Kind::SyncReqWithAuth } }) {
            QTest::addRow("%s, token", entry.first) << entry.second << GLOB_Token << true;
            QTest::addRow("%s, no token", entry.first) << entry.second << QString() << true;
        }
    }

    void authorization()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, token);
        QFETCH(bool, present);
        QVERIFY(send(kind, token));
        const FakeCloudRequest request = m_cloud.requests().value(0);
        // The count tells a missing header from an empty one. The comparison of values below
        // cannot, because without a token both sides are empty in either case.
        QCOMPARE(headerCount(request, "Authorization"), present ? 1 : 0);
        QCOMPARE(request.header("Authorization"), token.toUtf8());
    }

    void unauthorizedRequestsSendNoToken()
    {
        auto http = client();
        QVERIFY(!http->syncHttpGetFile(api("probe").toString(), 5000).isEmpty());
        QVERIFY(!http->syncHttpPostReq(api("probe"), {}, 5000).isEmpty());
        QVERIFY(!http->syncHttpPostReqUploadFile(api("probe"), writeFile("a.png", "png"), 5000).isEmpty());
        const QList<FakeCloudRequest> requests = m_cloud.requests();
        // Without this the loop could pass after checking fewer requests than were sent.
        QCOMPARE(requests.size(), 3);
        for (const FakeCloudRequest &request : requests)
            QCOMPARE(headerCount(request, "Authorization"), 0);
    }

    void headerMapAuthorization_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("token replaces the map's value") << GLOB_Token << GLOB_Token.toUtf8();
        QTest::newRow("no token keeps it") << QString() << QByteArray("from-map");
    }

    void headerMapAuthorization()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, expected);
        RawOutcome outcome;
        const QMap<QString, QString> headers { { "Authorization", "from-map" }, { "X-Device", "GERVA 2" } };
        client()->asyncHttpGetReqWithAuth(api("probe"), outcome.callback(), token, headers, 5000);
        QVERIFY(waitUntil([&] { return outcome.calls == 1; }));
        const FakeCloudRequest request = m_cloud.requests().value(0);
        // The token has to take the place of the map's entry; adding it next to that entry would
        // give two headers.
        QCOMPARE(headerCount(request, "Authorization"), 1);
        QCOMPARE(request.header("Authorization"), expected);
        QCOMPARE(request.header("X-Device"), QByteArray("GERVA 2"));
    }

    void eqList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("items");
        // Two entries in content, which is the number the items column expects for this row.
        const QByteArray page = R"({"code":0,"msg":"success","data":{"pagination":{"total":2},
            "content":[{"id":"1","eqName":"a"},{"id":"2","eqName":"b"}]}})";
        QTest::newRow("page") << page << 200 << true << 0 << "success" << 2;
        // The code inside the body is separate from the HTTP status: the transfer succeeds with
        // 200, yet ok is false and the server's code and message are still handed over.
        QTest::newRow("code not 0") << QByteArray(R"({"code":401,"msg":"请登录","data":null})") << 200 << false << 401
                                    << "请登录" << 0;
        // The object is cut off before its closing brace. The code is -1, the same as for a
        // time-out, so only the message tells the two apart.
        QTest::newRow("invalid JSON") << QByteArray("{\"code\":0,") << 200 << false << -1 << "JSON解析错误" << 0;
        // A well-formed page sent with status 500 is not parsed: the response stays at its
        // defaults. Its code is then 0, as on success, so callers have to look at ok first.
        QTest::newRow("HTTP error") << page << 500 << false << 0 << "" << 0;
    }

    void eqList()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(int, items);
        // body and status are captured by value because the route stays registered after this
        // function returns. Each row registers the path again, so the newest handler has to be the
        // one that answers.
        m_cloud.on("POST", QStringLiteral("/api/v1/eqManage/getMyEqList"), [body, status](const FakeCloudRequest &) {
            FakeCloudResponse response;
            response.status = status;
            response.body = body;
            return response;
        });
        ListOutcome outcome;
        client()->asyncHttpPostReqEQList(api("eqManage/getMyEqList"), QJsonObject { { "page", 1 } }, outcome.callback(),
                                         GLOB_Token, 5000);
        QVERIFY(waitUntil([&] { return outcome.calls == 1; }));
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.response.code, code);
        QCOMPARE(outcome.response.msg, msg);
        QCOMPARE(outcome.response.content.size(), items);
        QCOMPARE(m_cloud.requests().value(0).json().value("page").toInt(), 1);
    }

    // Values that mean something in a URL reach the server as they were typed.
    void queryValuesArriveIntact()
    {
        // Unencoded, the plus could be read as a space, the ampersand would start a new parameter
        // and the hash would cut off the rest as a fragment.
        const QString value = QStringLiteral("a+b&c=d#e f/é");
        auto http = client();
        QVERIFY(!http->syncHttpGetReqSetCntByIdWithAuth(api("eqManage/setCntById").toString(), GLOB_Token, "1", value,
                                                        "7&eqType=2", 5000)
                     .isEmpty());
        FakeCloudRequest request = m_cloud.requests().value(0);
        QCOMPARE(request.path, QStringLiteral("/api/v1/eqManage/setCntById"));
        // The third value contains "&eqType=2". Sent as it is, it would add a fourth parameter, so
        // the count shows the split even if a lookup by name found the right value.
        QCOMPARE(request.query.size(), 3);
        QCOMPARE(request.queryValue("eqType"), QStringLiteral("1"));
        QCOMPARE(request.queryValue("deviceId"), value);
        QCOMPARE(request.queryValue("eqId"), QStringLiteral("7&eqType=2"));

        m_cloud.clearRequests();
        QSignalSpy spy(http.get(), &HttpMgr::sig_http_finish);
        // The address ends in "email=" and the value is appended to it, so only the value may be
        // encoded. Its "&phone=1" must not become a second parameter.
        http->asyncHttpGetModReq(api("members/get-mailcode?email=").toString(), "x+y@z.com&phone=1#top", ID_GET_VCODE,
                                 MOD_REGISTER_GET_VCODE);
        QVERIFY(spy.wait(5000));
        request = m_cloud.requests().value(0);
        QCOMPARE(request.query.size(), 1);
        QCOMPARE(request.queryValue("email"), QStringLiteral("x+y@z.com&phone=1#top"));
        QCOMPARE(HttpMgr::encodeUrlValue("1/2"), QStringLiteral("1%2F2"));
    }

    // The signal column holds the text made by SIGNAL(), which moduleSignals compares with its own
    // list. An empty entry means that the module has no signal of its own.
    void moduleSignals_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("register") << int(MOD_REGISTER)
                                  << QByteArray(SIGNAL(sig_register_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("login") << int(MOD_LOGIN) << QByteArray(SIGNAL(sig_login_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("query") << int(MOD_QUERY) << QByteArray(SIGNAL(sig_query_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("login code") << int(MOD_LOGIN_GET_VCODE)
                                    << QByteArray(SIGNAL(sig_login_get_vcode_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("register code") << int(
            MOD_REGISTER_GET_VCODE) << QByteArray(SIGNAL(sig_register_get_vcode_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("counters") << int(MOD_UPDATE_CNT_DATA)
                                  << QByteArray(SIGNAL(sig_update_cnt_data_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("password code") << int(MOD_FORGETPWD_GET_VCODE)
                                       << QByteArray(
                                              SIGNAL(sig_forgetpwd_get_vcode_mod_finish(ReqId, QByteArray, ECode)));
        QTest::newRow("module 1") << 1 << QByteArray();
        // Modules(module) turns this number into a value outside the named ones; the request must
        // still finish through sig_http_finish alone.
        QTest::newRow("out of range") << 8 << QByteArray();
    }

    // sig_http_finish always, then the module's own signal and no other.
    void moduleSignals()
    {
        QFETCH(int, module);
        QFETCH(QByteArray, signal);
        auto http = client();
        const char *all[] = { SIGNAL(sig_register_get_vcode_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_login_get_vcode_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_forgetpwd_get_vcode_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_register_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_login_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_query_mod_finish(ReqId, QByteArray, ECode)),
                              SIGNAL(sig_update_cnt_data_mod_finish(ReqId, QByteArray, ECode)) };
        // QSignalSpy cannot be copied, so the list holds shared pointers, which also delete the
        // spies at the end of the test.
        QList<QSharedPointer<QSignalSpy>> spies;
        for (const char *s : all)
            spies << QSharedPointer<QSignalSpy>::create(http.get(), s);
        QSignalSpy finish(http.get(), &HttpMgr::sig_http_finish);

        http->asyncHttpGetModReq(api("members/get-code?phone=").toString(), "13800000000", ID_GET_VCODE,
                                 Modules(module));
        // The module spies are read right after this wait, so a module signal has to be emitted no
        // later than the same turn of the event loop as sig_http_finish.
        QVERIFY(finish.wait(5000));
        QCOMPARE(finish.at(0).at(2).value<ECode>(), SUCCESS);
        QVERIFY(finish.at(0).at(1).toByteArray().contains("success"));
        for (int i = 0; i < spies.size(); ++i) {
            // With an empty signal column no entry matches, so all the spies must have counted
            // nothing.
            const bool expected = QByteArray(all[i]) == signal;
            QCOMPARE(spies[i]->count(), expected ? 1 : 0);
            if (expected)
                QCOMPARE(spies[i]->at(0).at(0).value<ReqId>(), ID_GET_VCODE);
        }
        QVERIFY(waitUntil(noOpenReplies));
    }

    void moduleRequestNetworkError()
    {
        m_cloud.setFault(QStringLiteral("/api/v1/members/get-code"), FakeCloud::Fault { 0, 503, false, false, 0 });
        // Listens to the module's signal, not the general one, to show that a failure reaches the
        // module too, with an empty body and ERR_NETWORK.
        QSignalSpy spy(client().get(), &HttpMgr::sig_register_get_vcode_mod_finish);
        client()->asyncHttpGetModReq(api("members/get-code?phone=").toString(), "1", ID_GET_VCODE,
                                     MOD_REGISTER_GET_VCODE);
        QVERIFY(spy.wait(5000));
        QVERIFY(spy.at(0).at(1).toByteArray().isEmpty());
        QCOMPARE(spy.at(0).at(2).value<ECode>(), ERR_NETWORK);
    }

    void multipartUpload()
    {
        // The quote, backslash and line break in the name would upset the quoted file name in the
        // part's header. The content is given with its length of 9, since it contains a zero byte
        // at which a plain literal would end.
        const QString path = writeFile(QStringLiteral("my\"eq\\\r\nname.txt"), QByteArray("1 2 3\r\n\0x", 9));
        QVERIFY(!path.isEmpty());
        RawOutcome outcome;
        client()->asyncHttpPostReqUploadEqFile(api("eqManage/uploadEqFile"), path, "官方", "nick \"n\"", GLOB_Token,
                                               outcome.callback(), 5000);
        QVERIFY(waitUntil([&] { return outcome.calls == 1; }));
        QVERIFY(outcome.ok);
        FakeCloudRequest request = m_cloud.requests().value(0);
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.parts.size(), 3);
        QCOMPARE(request.parts[0].name, QStringLiteral("category"));
        QCOMPARE(request.parts[0].data, QStringLiteral("官方").toUtf8());
        QCOMPARE(request.parts[1].name, QStringLiteral("nickname"));
        // The quotes stay here: the nickname travels in the body of its part, where they have no
        // special meaning.
        QCOMPARE(request.parts[1].data, QByteArray("nick \"n\""));
        QCOMPARE(request.parts[2].name, QStringLiteral("file"));
        // The quote, the backslash and both line-break characters are dropped, not escaped, and
        // the rest of the name is kept.
        QCOMPARE(request.parts[2].fileName, QStringLiteral("myeqname.txt"));
        QCOMPARE(request.parts[2].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(request.parts[2].data, QByteArray("1 2 3\r\n\0x", 9));

        // Cleared so that value(0) below is the synchronous upload, which sends the file part
        // alone.
        m_cloud.clearRequests();
        QCOMPARE(client()->syncHttpPostReqUploadFile(api("upload/uploadImgToCos"), path, 5000).isEmpty(), false);
        request = m_cloud.requests().value(0);
        QCOMPARE(request.parts.size(), 1);
        QCOMPARE(request.parts[0].name, QStringLiteral("file"));
        QCOMPARE(request.parts[0].fileName, QStringLiteral("myeqname.txt"));
        QCOMPARE(request.parts[0].data.size(), 9);
    }

    // A file that cannot be read is never sent; the async callback has run before the call returns.
    void uploadOfMissingFile()
    {
        const QString missing = m_dir.filePath("missing.txt");
        RawOutcome outcome;
        client()->asyncHttpPostReqUploadEqFile(api("eqManage/uploadEqFile"), missing, "c", "n", GLOB_Token,
                                               outcome.callback(), 5000);
        // No wait comes before this check, so the failure must be reported inside the call, unlike
        // a network outcome, which arrives later.
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.ok && outcome.body.isEmpty());
        QVERIFY(client()->syncHttpPostReqUploadFile(api("upload/uploadImgToCos"), missing, 5000).isEmpty());
        // A request sent after them is the first the server sees.
        QVERIFY(!client()->syncHttpGetFile(api("probe").toString(), 5000).isEmpty());
        // Only the probe is recorded, so neither upload sent a request, not even one with an empty
        // file part.
        QCOMPARE(m_cloud.requests().size(), 1);
    }
};

HALVORIS_TEST_CLASS(TestHttpMgr)
#include "tst_httpmgr.moc"
