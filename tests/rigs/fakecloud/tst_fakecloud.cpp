/*
 * Tests the fake cloud from the client's side: real requests go over a local socket, and the
 * checks look at the reply and at the request the server recorded. Most tests use
 * QNetworkAccessManager and wait in an event loop; the raw ones use a blocking socket, for
 * malformed input and callers without a loop. One server object is shared, started before and
 * stopped after each test or data row, with its faults and recorded requests cleared between them.
 * Handlers run outside the test's thread, so state they share with a test must be atomic.
 */
#include "FakeCloud.h"
#include "FakeCloudRoutes.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>

// Needed to carry these types through addColumn, newRow and QFETCH, which store their values by
// meta-type.
Q_DECLARE_METATYPE(FakeCloud::Fault)
Q_DECLARE_METATYPE(FakeCloudResponse::Framing)

namespace {

// Waits for the reply the way a caller's nested event loop does.
bool finished(QNetworkReply *reply, int timeoutMs = 5000)
{
    // Tests the state instead of waiting for the signal, so a reply that finished before the call
    // counts too. A timeout comes back as false, hence the QVERIFY around the calls.
    return TestHelpers::waitUntil([reply] { return reply->isFinished(); }, timeoutMs);
}

QNetworkRequest jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Without a type, Qt would send a posted byte array as a URL-encoded form.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return request;
}

// Blocks without an event loop: only a server in another thread can answer.
QByteArray exchangeBlocking(quint16 port, const QByteArray &raw)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A failed connection gives an empty answer, which then fails the caller's search for the
    // expected pieces.
    if (!socket.waitForConnected(3000))
        return QByteArray();
    socket.write(raw);
    // write() only fills the buffer; with no event loop running, this wait is what sends the
    // bytes.
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    // Ends when the server closes the connection or stays silent for three seconds. A request that
    // leaves the connection open therefore costs that whole wait.
    while (socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer;
}

} // namespace

class TestFakeCloud : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and each of its data rows.
    void init()
    {
        QVERIFY(m_cloud.start());
        // Echoes the phone as the token, so a test can tell from a reply which request it belongs
        // to.
        m_cloud.on("POST", "/api/v1/members/login", [](const FakeCloudRequest &request) {
            return FakeCloudResponse::ok(QJsonObject { { "token", request.json().value("phone") } });
        });
    }

    void cleanup()
    {
        // Stopped first, so that no late request is recorded after the lists are cleared.
        m_cloud.stop();
        m_cloud.clearFaults();
        m_cloud.clearRequests();
    }

    void answersWithTheEnvelopeAndRecordsTheRequest()
    {
        QNetworkAccessManager manager;
        QNetworkRequest request = jsonRequest(m_cloud.url("/api/v1/members/login"));
        request.setRawHeader("Authorization", "tok en");
        std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray(R"({"phone":"138"})")));
        QVERIFY(finished(reply.get()));

        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QJsonObject root = QJsonDocument::fromJson(reply->readAll()).object();
        // The default of -1 keeps a missing code from passing as 0.
        QCOMPARE(root.value("code").toInt(-1), 0);
        QCOMPARE(root.value("msg").toString(), QStringLiteral("success"));
        QCOMPARE(root.value("data").toObject().value("token").toString(), QStringLiteral("138"));

        const QList<FakeCloudRequest> seen = m_cloud.requests("/api/v1/members/login");
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].method, QByteArray("POST"));
        // Sent as "Authorization" and asked for in lower case: the lookup must ignore case.
        QCOMPARE(seen[0].header("authorization"), QByteArray("tok en"));
        QCOMPARE(seen[0].json().value("phone").toString(), QStringLiteral("138"));
    }

    void routesByMethodAndPath_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("exact before prefix") << QByteArray("GET") << "/files/a.bin" << 200 << QByteArray("exact");
        QTest::newRow("prefix") << QByteArray("GET") << "/files/b/c.bin" << 200 << QByteArray("/files/b/c.bin");
        QTest::newRow("other method") << QByteArray("POST") << "/files/a.bin" << 404 << QByteArray();
        QTest::newRow("unknown path") << QByteArray("GET") << "/nothing" << 404 << QByteArray();
        // The handler echoes the path it was given, so the body proves that the percent escapes
        // were decoded to UTF-8 before the routes were matched.
        QTest::newRow("decoded path") << QByteArray("GET") << "/files/%E4%B8%AD" << 200
                                      << QByteArray("/files/\xe4\xb8\xad");
    }

    void routesByMethodAndPath()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_cloud.serveFile("/files/a.bin", "exact");
        m_cloud.on("GET", "/files/*",
                   [](const FakeCloudRequest &request) { return FakeCloudResponse::file(request.path.toUtf8()); });

        QNetworkAccessManager manager;
        // The base URL loses its closing slash because each path brings its own. The path is
        // joined as text, which keeps the escapes of the last row as written.
        std::unique_ptr<QNetworkReply> reply(
            manager.sendCustomRequest(QNetworkRequest(QUrl(m_cloud.url().toString().chopped(1) + path)), method));
        QVERIFY(finished(reply.get()));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        if (status == 200)
            QCOMPARE(reply->readAll(), body);
    }

    // An owner's end waits for its handler still answering, takes out its routes, and leaves the others.
    void routesGoWithTheirOwnerOnceAnswered()
    {
        // Set in the server's thread and read in the test's.
        std::atomic<bool> entered { false };
        std::atomic<bool> answered { false };
        auto owner = std::make_unique<FakeCloudRoutes>(m_cloud);
        owner->on("GET", "/slow", [&](const FakeCloudRequest &) {
            entered = true;
            // Long enough for the test to see "entered" and reach owner.reset() while the handler
            // is still running.
            QThread::msleep(300);
            answered = true;
            return FakeCloudResponse::file("late");
        });
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> slow(manager.get(QNetworkRequest(m_cloud.url("/slow"))));
        // Without this wait the owner could go before the request arrives, and the answer would be
        // a 404 instead of the late reply.
        QVERIFY(TestHelpers::waitUntil([&] { return entered.load(); }));
        owner.reset();
        // Checked without any waiting: it holds only if reset() blocked until the handler was
        // done. The handler also refers to locals of this test, so it must not outlive its owner.
        QVERIFY(answered);
        // Taking out the route must not drop the reply already under way.
        QVERIFY(finished(slow.get()));
        QCOMPARE(slow->readAll(), QByteArray("late"));

        // The same path again, now without its route, next to the login route that init() set on
        // the cloud itself.
        std::unique_ptr<QNetworkReply> gone(manager.get(QNetworkRequest(m_cloud.url("/slow"))));
        std::unique_ptr<QNetworkReply> kept(
            manager.post(jsonRequest(m_cloud.url("/api/v1/members/login")), QByteArray(R"({"phone":"1"})")));
        QVERIFY(finished(gone.get()) && finished(kept.get()));
        QCOMPARE(gone->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        QCOMPARE(kept->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    void queryValuesArriveDecoded_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("expected");
        // The query must be split before it is decoded: decoded first, the "&" would end the value
        // early and the "+" would turn into a space.
        QTest::newRow("reserved characters") << QByteArray("%2B%26%23") << QStringLiteral("+&#");
        QTest::newRow("utf-8") << QByteArray("%E8%80%B3%E6%9C%BA") << QStringLiteral("耳机");
        QTest::newRow("plus is a space") << QByteArray("a+b") << QStringLiteral("a b");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void queryValuesArriveDecoded()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, expected);
        QNetworkAccessManager manager;
        // The value under test sits between two plain ones, so a wrong split also shows in its
        // neighbours.
        const QUrl url(m_cloud.url("/api/v1/eqManage/setCntById").toString() + "?eqType=1&eqId=" + sent
                       + "&deviceId=d");
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QVERIFY(finished(reply.get()));

        // Only the recorded request counts here; this test installs no route for the path and does
        // not look at the reply's status.
        const FakeCloudRequest request = m_cloud.requests().value(0);
        QCOMPARE(request.queryValue("eqId"), expected);
        QCOMPARE(request.queryValue("eqType"), QStringLiteral("1"));
        QCOMPARE(request.queryValue("deviceId"), QStringLiteral("d"));
    }

    void faultsReachTheClient_data()
    {
        QTest::addColumn<FakeCloud::Fault>("fault");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("jsonParses");
        // The fields go by position: delay, status, closed connection, malformed body, then the
        // pacing of the body and whether the reply is held. A status of 0 leaves the route's own.
        QTest::newRow("delay") << FakeCloud::Fault { 20, 0, false, false } << QNetworkReply::NoError << 200 << true;
        QTest::newRow("failure status") << FakeCloud::Fault { 0, 503, false, false }
                                        << QNetworkReply::ServiceUnavailableError << 503 << true;
        // No status line arrives, so the status attribute is unset and reads as 0, and the empty
        // body does not parse as JSON.
        QTest::newRow("closed connection")
            << FakeCloud::Fault { 0, 0, true, false } << QNetworkReply::RemoteHostClosedError << 0 << false;
        QTest::newRow("malformed body") << FakeCloud::Fault { 0, 0, false, true } << QNetworkReply::NoError << 200
                                        << false;
        // Holding and failing combine: the 500 comes only after the release.
        QTest::newRow("held failure") << FakeCloud::Fault { 0, 500, false, false, 0, true }
                                      << QNetworkReply::InternalServerError << 500 << true;
    }

    void faultsReachTheClient()
    {
        QFETCH(FakeCloud::Fault, fault);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(int, status);
        QFETCH(bool, jsonParses);
        m_cloud.setFault("/api/v1/members/*", fault);

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.post(jsonRequest(m_cloud.url("/api/v1/members/login")), QByteArray(R"({"phone":"1"})")));
        if (fault.held) {
            // Once the request is recorded, an unfinished reply is one being held, not one whose
            // request is still on its way.
            QVERIFY(TestHelpers::waitUntil([this] { return !m_cloud.requests().isEmpty(); }));
            QVERIFY(!finished(reply.get(), 0));
            m_cloud.releaseHeld();
        }
        QVERIFY(finished(reply.get()));

        QCOMPARE(reply->error(), error);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QJsonParseError parse;
        QJsonDocument::fromJson(reply->readAll(), &parse);
        QCOMPARE(parse.error == QJsonParseError::NoError, jsonParses);
        // The request is recorded whatever the fault does to the reply, even when the connection
        // is dropped.
        QVERIFY(!m_cloud.requests().isEmpty());
    }

    // A fault with a filter meets only the requests it accepts; the others of its path are answered as usual.
    void filteredFaultMeetsOnlyItsRequests()
    {
        // The filter reads the body, so two posts to the same path get different answers: 500 for
        // "faulted" and 200 for "other".
        m_cloud.setFault("/api/v1/members/*", FakeCloud::Fault { 0, 500, false, false },
                         [](const FakeCloudRequest &request) { return request.json().value("phone") == "faulted"; });
        QNetworkAccessManager manager;
        for (const char *phone : { "faulted", "other" }) {
            std::unique_ptr<QNetworkReply> reply(
                manager.post(jsonRequest(m_cloud.url("/api/v1/members/login")),
                             QJsonDocument(QJsonObject { { "phone", phone } }).toJson()));
            QVERIFY(finished(reply.get()));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     qstrcmp(phone, "faulted") == 0 ? 500 : 200);
        }
    }

    // Released oldest first, as many as asked.
    void heldRepliesGoOnWhenReleased()
    {
        // Only the hold is set, so a released reply is the route's usual one.
        m_cloud.setFault("/api/v1/members/*", FakeCloud::Fault { 0, 0, false, false, 0, true });
        QNetworkAccessManager manager;
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        for (const char *phone : { "first", "second" }) {
            replies.emplace_back(manager.post(jsonRequest(m_cloud.url("/api/v1/members/login")),
                                              QJsonDocument(QJsonObject { { "phone", phone } }).toJson()));
            const int sent = int(replies.size());
            // The second post waits until the first is recorded. Sent together, they could arrive
            // over separate connections in either order, and "oldest" would mean nothing.
            QVERIFY(TestHelpers::waitUntil([&] { return m_cloud.requests().size() == sent; }));
        }

        // One reply goes on and the token shows that it is the first; the call without a count
        // below lets the rest go.
        m_cloud.releaseHeld(1);
        QVERIFY(finished(replies[0].get()));
        QCOMPARE(QJsonDocument::fromJson(replies[0]->readAll()).object().value("data").toObject().value("token"),
                 QJsonValue("first"));
        QVERIFY(!replies[1]->isFinished());
        m_cloud.releaseHeld();
        QVERIFY(finished(replies[1].get()));
        QCOMPARE(replies[1]->error(), QNetworkReply::NoError);
    }

    void multipartBodyIsParsedIntoParts()
    {
        m_cloud.on("POST", "/api/v1/eqManage/uploadEqFile",
                   [](const FakeCloudRequest &) { return FakeCloudResponse::ok(); });
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end after 26 of the 28 bytes. The line starting with "--" looks like a part delimiter
        // and must stay in the data.
        const QByteArray fileBytes("line 1\r\n--not a boundary\r\n\0\xff", 28);
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto addPart = [multi](const QByteArray &disposition, const QByteArray &type, const QByteArray &data) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            if (!type.isEmpty())
                part.setHeader(QNetworkRequest::ContentTypeHeader, type);
            part.setBody(data);
            multi->append(part);
        };
        addPart(R"(form-data; name="category")", QByteArray(), "耳机");
        // An empty value must still arrive as a part of its own, not vanish or merge with the
        // next.
        addPart(R"(form-data; name="nickname")", QByteArray(), "");
        addPart(R"(form-data; name="file"; filename="my eq.txt")", "application/octet-stream", fileBytes);

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.post(QNetworkRequest(m_cloud.url("/api/v1/eqManage/uploadEqFile")), multi));
        // The manager does not take ownership of the multipart, which must live until the upload
        // ends; as a child of the reply it is deleted with it.
        multi->setParent(reply.get());
        QVERIFY(finished(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);

        const QList<FakeCloudRequest::Part> parts = m_cloud.requests().value(0).parts;
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].name, QStringLiteral("category"));
        QCOMPARE(parts[0].data, QByteArray("耳机"));
        QCOMPARE(parts[1].name, QStringLiteral("nickname"));
        QVERIFY(parts[1].data.isEmpty());
        QVERIFY(parts[1].fileName.isEmpty());
        const FakeCloudRequest::Part file = m_cloud.requests().value(0).part("file");
        QCOMPARE(file.fileName, QStringLiteral("my eq.txt"));
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file.data, fileBytes);
    }

    void servesFilesWithEachFraming_data()
    {
        QTest::addColumn<FakeCloudResponse::Framing>("framing");
        QTest::addColumn<bool>("lengthKnown");
        QTest::newRow("content length") << FakeCloudResponse::Framing::ContentLength << true;
        QTest::newRow("chunked") << FakeCloudResponse::Framing::Chunked << false;
        QTest::newRow("until close") << FakeCloudResponse::Framing::UntilClose << false;
    }

    void servesFilesWithEachFraming()
    {
        QFETCH(FakeCloudResponse::Framing, framing);
        QFETCH(bool, lengthKnown);
        QByteArray bytes(20000, '\0');
        // A step of 7 passes through all 256 byte values before repeating (0, 7, 14, ... and 3 at
        // i = 37), so zero bytes, line ends and most kinds of lost or shifted data are covered.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        m_cloud.serveFile("/firmware/fw.bin", bytes, framing);
        // Paced past the client's 100 ms progress interval, so it reports progress before the end.
        m_cloud.setFault("/firmware/*", FakeCloud::Fault { 0, 0, false, false, 60 });

        QNetworkAccessManager manager;
        // Twice: the second request must work on whatever the first left of the connection.
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(m_cloud.url("/firmware/fw.bin"))));
            // Connected before the event loop runs again, so the first report is not missed.
            QSignalSpy progress(reply.get(), &QNetworkReply::downloadProgress);
            QVERIFY(finished(reply.get()));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), bytes);
            // Chunked and until-close replies carry no length, so the client must find the end of
            // the body by the framing alone.
            QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).isValid(), lengthKnown);
            if (round == 0) {
                QVERIFY(!progress.isEmpty());
                QVERIFY(progress.first().at(0).toLongLong() < bytes.size());
                // Qt reports a total of -1 while the size is unknown.
                QCOMPARE(progress.first().at(1).toLongLong(), lengthKnown ? qint64(bytes.size()) : qint64(-1));
                // Only the first round needs the pacing; the second runs at full speed.
                m_cloud.clearFaults();
            }
        }
        // A reply that ends with the connection may make the client send its next request twice.
        if (framing == FakeCloudResponse::Framing::UntilClose)
            QVERIFY(m_cloud.requests().size() >= 2);
        else
            QCOMPARE(m_cloud.requests().size(), 2);
    }

    // Raw exchanges from a caller that blocks its thread without an event loop.
    void answersABlockedCallerAndRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("expected");
        // Both requests go out in one write, so the server must keep the bytes after the first for
        // the next. "Connection: close" on the second ends the read loop of exchangeBlocking().
        // The "|" separates pieces that must appear in this order.
        QTest::newRow("two requests on one connection")
            << QByteArray("GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            << QByteArray("HTTP/1.1 200 OK|A|HTTP/1.1 200 OK|B");
        QTest::newRow("bad request line") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        // Valid HTTP, but the server takes no chunked request bodies and refuses it like a
        // malformed one.
        QTest::newRow("chunked request body")
            << QByteArray("POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n")
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("bad length") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: -4\r\n\r\n")
                                    << QByteArray("HTTP/1.1 400 Bad Request");
    }

    void answersABlockedCallerAndRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, expected);
        m_cloud.serveFile("/a", "A");
        m_cloud.serveFile("/b", "B");
        // Must come before the exchange that triggers the warning. QTest also fails the test if
        // the announced message never appears, so this checks the warning as well.
        if (expected.contains("400"))
            QTest::ignoreMessage(QtWarningMsg, "FakeCloud: malformed request, closing the connection");
        const QByteArray answer = exchangeBlocking(m_cloud.port(), raw);
        int from = 0;
        for (const QByteArray &piece : expected.split('|')) {
            const int at = answer.indexOf(piece, from);
            QVERIFY2(at >= 0, answer.constData());
            // The next search starts behind this hit, so the second status line counts only if it
            // follows the first body.
            from = at + piece.size();
        }
    }

private:
    FakeCloud m_cloud;
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a source file
// instead of a header.
HALVORIS_TEST_CLASS(TestFakeCloud)
#include "tst_fakecloud.moc"
