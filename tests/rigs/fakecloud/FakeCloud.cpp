/*
 * Runs an HTTP server for tests on the loopback address, in a thread of its own. start() and
 * stop() create and end the server there, and answer() turns a request into a Plan by choosing the
 * best matching fault and route. m_mutex guards routes, faults, recorded requests, the port and
 * the count of running handlers. m_held has no lock: it is used in the server thread, or after
 * that thread has ended.
 */
#include "FakeCloud.h"

#include "FakeCloudConnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

FakeCloud::FakeCloud()
{
    m_thread.setObjectName(QStringLiteral("FakeCloud"));
}

FakeCloud::~FakeCloud()
{
    stop();
}

bool FakeCloud::start(quint16 port)
{
    // A second start is a restart; routes, faults and recorded requests survive it.
    stop();
    m_server = new QTcpServer;
    m_server->moveToThread(&m_thread);
    // Qt still carries out deferred deletions after finished is emitted, so the server is gone
    // once stop() has waited for the thread.
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.start();

    bool listening = false;
    quint16 listeningPort = 0;
    // Blocking until the lambda has run keeps the captured locals alive. Called from the server
    // thread itself, this would deadlock.
    QMetaObject::invokeMethod(
        m_server,
        [this, port, &listening, &listeningPort] {
            // One signal may stand for several waiting connections, hence the loop. With m_server
            // as context, the connections are created in its thread.
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                while (QTcpSocket *socket = m_server->nextPendingConnection())
                    new FakeCloudConnection(socket, this, m_server);
            });
            listening = m_server->listen(QHostAddress::LocalHost, port);
            // Port 0 lets the system choose, so the real port is asked for after listen().
            listeningPort = m_server->serverPort();
            if (!listening)
                qWarning("FakeCloud: cannot listen on port %u: %s", port, qPrintable(m_server->errorString()));
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        stop();
        return false;
    }
    QMutexLocker lock(&m_mutex);
    m_port = listeningPort;
    return true;
}

void FakeCloud::stop()
{
    // Makes repeated calls harmless, as when the destructor follows an explicit stop. A blocking
    // call to a thread that is not running would not return.
    if (!m_thread.isRunning())
        return;
    // Connections are the server's children and go with it, in the server thread.
    QMetaObject::invokeMethod(
        m_server, [this] { m_server->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_server = nullptr;
    // The thread has ended, so nothing else touches the list now.
    m_held.clear();
    QMutexLocker lock(&m_mutex);
    m_port = 0;
}

quint16 FakeCloud::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

QUrl FakeCloud::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void FakeCloud::on(const QByteArray &method, const QString &pattern, Handler handler)
{
    on(method, pattern, std::move(handler), nullptr);
}

void FakeCloud::on(const QByteArray &method, const QString &pattern, Handler handler, const FakeCloudRoutes *owner)
{
    QMutexLocker lock(&m_mutex);
    // The same method and pattern replace the earlier route, owner included, so the former owner's
    // removeRoutes() no longer takes it away.
    for (Route &route : m_routes) {
        if (route.method == method && route.pattern == pattern) {
            route.handler = std::move(handler);
            route.owner = owner;
            return;
        }
    }
    m_routes.append(Route { method, pattern, std::move(handler), owner });
}

void FakeCloud::removeRoutes(const FakeCloudRoutes *owner)
{
    QMutexLocker lock(&m_mutex);
    m_routes.erase(
        std::remove_if(m_routes.begin(), m_routes.end(), [owner](const Route &route) { return route.owner == owner; }),
        m_routes.end());
    // A handler copied before the removal may still be running. Waiting for it lets the owner be
    // destroyed after this returns; the wait gives up the mutex so that answer() can report the
    // end. A handler must not remove its own owner's routes, as it would wait for itself.
    while (m_answering.value(owner) > 0)
        m_answered.wait(&m_mutex);
}

void FakeCloud::serveFile(const QString &pattern, const QByteArray &bytes, FakeCloudResponse::Framing framing)
{
    on("GET", pattern, [bytes, framing](const FakeCloudRequest &) { return FakeCloudResponse::file(bytes, framing); });
}

void FakeCloud::setFault(const QString &pattern, const Fault &fault)
{
    setFault(pattern, fault, RequestFilter());
}

void FakeCloud::setFault(const QString &pattern, const Fault &fault, RequestFilter only)
{
    QMutexLocker lock(&m_mutex);
    // The pattern alone is the key: a second fault with another filter replaces the first.
    for (FaultEntry &entry : m_faults) {
        if (entry.pattern == pattern) {
            entry.fault = fault;
            entry.only = std::move(only);
            return;
        }
    }
    m_faults.append(FaultEntry { pattern, fault, std::move(only) });
}

void FakeCloud::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

void FakeCloud::releaseHeld(int count)
{
    if (!m_thread.isRunning())
        return;
    QMetaObject::invokeMethod(
        m_server,
        [this, count] {
            for (int released = 0; released < count && !m_held.isEmpty();) {
                // A connection the client has closed meanwhile is gone and counts for nothing.
                const QPointer<FakeCloudConnection> connection = m_held.takeFirst();
                // With A closed by its client and B and C still waiting, a count of 1 drops A and
                // releases B.
                if (connection && connection->release())
                    ++released;
            }
        },
        Qt::BlockingQueuedConnection);
}

QList<FakeCloudRequest> FakeCloud::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<FakeCloudRequest> FakeCloud::requests(const QString &path) const
{
    QList<FakeCloudRequest> matching;
    QMutexLocker lock(&m_mutex);
    for (const FakeCloudRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeCloud::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// How well a pattern matches: -1 not at all, an exact match above every prefix match.
int FakeCloud::matchLength(const QString &pattern, const QString &path)
{
    if (pattern == path)
        return std::numeric_limits<int>::max();
    if (pattern.endsWith(QLatin1Char('*')) && path.startsWith(pattern.chopped(1)))
        return pattern.size() - 1;
    return -1;
}

FakeCloud::Plan FakeCloud::answer(const FakeCloudRequest &request)
{
    Plan plan;
    Handler handler;
    const FakeCloudRoutes *owner = nullptr;
    Fault fault;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        int best = -1;
        for (const FaultEntry &entry : qAsConst(m_faults)) {
            // Filters run with the mutex held, so they must not call functions of this class that
            // lock it.
            if (entry.only && !entry.only(request))
                continue;
            const int length = matchLength(entry.pattern, request.path);
            if (length > best) {
                best = length;
                fault = entry.fault;
            }
        }
        best = -1;
        for (const Route &route : qAsConst(m_routes)) {
            const int length = route.method == request.method ? matchLength(route.pattern, request.path) : -1;
            if (length > best) {
                best = length;
                handler = route.handler;
                owner = route.owner;
            }
        }
        // Only a handler that will really run is counted. Counting under the same lock as the
        // lookup means removeRoutes() either removes the route first or sees the count and waits.
        if (!handler || fault.closeConnection || fault.status != 0)
            owner = nullptr;
        else if (owner)
            ++m_answering[owner];
    }
    plan.delayMs = fault.delayMs;
    plan.bodyGapMs = fault.bodyGapMs;
    plan.closeConnection = fault.closeConnection;
    plan.held = fault.held;
    // No handler was counted in this case, so leaving early keeps m_answering right.
    if (plan.closeConnection)
        return plan;
    // A fault status wins over a route, whose handler is then not called. Handlers run without the
    // mutex and may therefore add routes or read the requests.
    if (fault.status != 0)
        plan.response = FakeCloudResponse::failure(fault.status);
    else if (handler)
        plan.response = handler(request);
    else
        plan.response = FakeCloudResponse::failure(404);
    if (owner) {
        QMutexLocker lock(&m_mutex);
        // Removing the entry at zero keeps the map to owners with handlers running, and wakes
        // removeRoutes().
        if (--m_answering[owner] == 0) {
            m_answering.remove(owner);
            m_answered.wakeAll();
        }
    }
    // Applies to failure bodies too. Ten bytes become the first five; a body of one byte or none
    // becomes a single brace, so that it is broken as well.
    if (fault.malformedBody) {
        const QByteArray &body = plan.response.body;
        plan.response.body = body.size() > 1 ? body.left(body.size() / 2) : QByteArray("{");
    }
    return plan;
}
