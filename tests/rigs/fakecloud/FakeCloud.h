#pragma once

#include "FakeCloudRequest.h"
#include "FakeCloudResponse.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

#include <functional>
#include <limits>

class FakeCloudConnection;
class FakeCloudRoutes;
class QTcpServer;

// An HTTP/1.1 server on 127.0.0.1 standing where the cloud service would be. It runs in its own thread,
// so a product that waits for a reply in a nested event loop, or blocks its thread, still gets one.
//
//     FakeCloud cloud;
//     QVERIFY(cloud.start());
//     cloud.on("POST", "/api/v1/members/login", [](const FakeCloudRequest &r) {
//         return FakeCloudResponse::ok(QJsonObject {{"token", r.json().value("phone")}});
//     });
//     GLOB_ApiBaseUrl = cloud.url("/api/").toString();
//
// Paths are the decoded request path; a pattern ending in '*' matches every path with that prefix
// (the longest matching pattern wins, an exact one before any prefix). A request no route matches gets
// 404. Every public function may be called from any thread; handlers run in the server thread, one at
// a time, and may call the public functions themselves. A handler that uses an object living shorter than the
// cloud is installed through that object's FakeCloudRoutes.
class FakeCloud
{
public:
    using Handler = std::function<FakeCloudResponse(const FakeCloudRequest &request)>;

    // Trouble on demand for the requests a pattern matches.
    struct Fault
    {
        int delayMs = 0; // the reply (or the close) waits this long
        int status = 0; // not 0: answered with this HTTP status and no handler runs
        bool closeConnection = false; // the connection is closed without a reply
        bool malformedBody = false; // the body is cut to its first half, so JSON no longer parses
        int bodyGapMs = 0; // the body goes out in pieces of 4096 bytes this far apart
        bool held = false; // the reply (or the close) waits for releaseHeld()
    };
    // Which requests of a pattern a fault is for; it runs with the cloud's lock held and must not call the cloud.
    using RequestFilter = std::function<bool(const FakeCloudRequest &request)>;

    FakeCloud();
    ~FakeCloud();
    FakeCloud(const FakeCloud &) = delete;
    FakeCloud &operator=(const FakeCloud &) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. False, with a warning, when listening fails.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Adds or replaces the route for this method and path pattern.
    void on(const QByteArray &method, const QString &pattern, Handler handler);
    // GET of the path answers these bytes, framed as asked.
    void serveFile(const QString &pattern, const QByteArray &bytes,
                   FakeCloudResponse::Framing framing = FakeCloudResponse::Framing::ContentLength);

    // Sets or replaces the fault for requests of any method whose path the pattern matches.
    void setFault(const QString &pattern, const Fault &fault);
    // The same for only the requests the filter accepts; the others go on as if no fault were set.
    void setFault(const QString &pattern, const Fault &fault, RequestFilter only);
    void clearFaults();
    // Lets the held replies go on, oldest first: all of them, or only the oldest count. A reply stays held
    // until then whatever becomes of its fault; a request that has not reached the cloud yet is not released.
    void releaseHeld(int count = std::numeric_limits<int>::max());

    // Every request received, in arrival order, faulted ones included.
    QList<FakeCloudRequest> requests() const;
    // Those whose path is exactly this one.
    QList<FakeCloudRequest> requests(const QString &path) const;
    void clearRequests();

private:
    friend class FakeCloudConnection;
    friend class FakeCloudRoutes;

    // What a connection does with one request.
    struct Plan
    {
        FakeCloudResponse response;
        int delayMs = 0;
        int bodyGapMs = 0;
        bool closeConnection = false;
        bool held = false;
    };

    struct Route
    {
        QByteArray method;
        QString pattern;
        Handler handler;
        const FakeCloudRoutes *owner = nullptr;
    };

    struct FaultEntry
    {
        QString pattern;
        Fault fault;
        RequestFilter only;
    };

    void on(const QByteArray &method, const QString &pattern, Handler handler, const FakeCloudRoutes *owner);
    // Takes out the owner's routes and waits until none of them is answering any more.
    void removeRoutes(const FakeCloudRoutes *owner);
    Plan answer(const FakeCloudRequest &request);
    static int matchLength(const QString &pattern, const QString &path);

    mutable QMutex m_mutex;
    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<FaultEntry> m_faults;
    QList<FakeCloudRequest> m_requests;
    QHash<const FakeCloudRoutes *, int> m_answering; // handlers running, by owner
    QWaitCondition m_answered;
    QList<QPointer<FakeCloudConnection>> m_held; // oldest first; used in the server thread only
};
