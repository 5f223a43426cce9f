/*
 * Turns the bytes of one client socket into requests, asks the cloud for a plan for each, and
 * writes the planned reply. readInput() gathers bytes and handleNext() takes requests from them
 * one by one; start(), queueResponse() and sendPieces() carry a plan out at once, after a timer or
 * after release(). m_busy stays set from taking a plan until its last piece is written, and no
 * request is parsed meanwhile, which keeps replies in order. Code that resumes later must call
 * handleNext() itself, since input already buffered raises no new readyRead.
 */
#include "FakeCloudConnection.h"

#include "FakeCloudParser.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

constexpr int GLOB_ChunkSize = 4096;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

FakeCloudConnection::FakeCloudConnection(QTcpSocket *socket, FakeCloud *cloud, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_cloud(cloud)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FakeCloudConnection::readInput);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before readyRead was connected would otherwise lie unread until the
    // client sends more.
    readInput();
}

void FakeCloudConnection::readInput()
{
    m_input += m_socket->readAll();
    ackAtOnce();
    if (!m_busy)
        handleNext();
}

// A client sends a request's head and body in separate writes and holds the body until the head is
// acknowledged; the delayed acknowledgement would make every request with a body wait about 40 ms.
void FakeCloudConnection::ackAtOnce()
{
    // Linux does not keep this option set for good, so it is renewed after each read.
    const int on = 1;
    ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

void FakeCloudConnection::handleNext()
{
    while (!m_busy && m_socket->state() == QAbstractSocket::ConnectedState) {
        FakeCloudRequest request;
        const FakeCloudParser::Result result = FakeCloudParser::take(m_input, request);
        if (result == FakeCloudParser::Result::Incomplete)
            return;
        if (result == FakeCloudParser::Result::Malformed) {
            qWarning("FakeCloud: malformed request, closing the connection");
            queueResponse(FakeCloudResponse::failure(400), true);
            sendPieces(0);
            return;
        }
        const bool closeAfter = request.header("Connection").toLower() == "close";
        const FakeCloud::Plan plan = m_cloud->answer(request);
        // Must come before start(): an unpaced reply clears the flag again before start() returns.
        m_busy = true;
        if (plan.held)
            hold([this, plan, closeAfter] { start(plan, closeAfter); });
        else if (plan.delayMs <= 0)
            start(plan, closeAfter);
        else
            QTimer::singleShot(plan.delayMs, this, [this, plan, closeAfter] {
                start(plan, closeAfter);
                handleNext();
            });
    }
}

void FakeCloudConnection::hold(std::function<void()> resume)
{
    m_held = std::move(resume);
    m_cloud->m_held.append(this);
}

bool FakeCloudConnection::release()
{
    // Emptied before running, so a second release finds nothing, and handleNext() below can store
    // the next held reply without losing it.
    const std::function<void()> resume = std::exchange(m_held, nullptr);
    if (!resume || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    resume();
    handleNext();
    return true;
}

void FakeCloudConnection::start(const FakeCloud::Plan &plan, bool closeAfter)
{
    // m_busy stays set here, so handleNext() takes nothing more while the deletion is pending.
    if (plan.closeConnection) {
        m_input.clear();
        m_socket->abort();
        deleteLater();
        return;
    }
    queueResponse(plan.response, closeAfter || plan.response.framing == FakeCloudResponse::Framing::UntilClose);
    sendPieces(plan.bodyGapMs);
}

// The head travels with the first piece of the body; pieces are whole chunks when chunked.
void FakeCloudConnection::queueResponse(const FakeCloudResponse &response, bool closeAfter)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    const bool chunked = response.framing == FakeCloudResponse::Framing::Chunked;
    if (response.framing == FakeCloudResponse::Framing::ContentLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";

    m_pieces.clear();
    m_pieces.enqueue(head);
    for (int offset = 0; offset < response.body.size(); offset += GLOB_ChunkSize) {
        const QByteArray chunk = response.body.mid(offset, GLOB_ChunkSize);
        // A body of 10000 bytes gives pieces of 4096, 4096 and 1808 bytes; chunked, their size
        // lines read 1000, 1000 and 710 in hex.
        m_pieces.enqueue(chunked ? QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n" : chunk);
    }
    // With an empty body the last piece is the head itself, so the closing chunk still goes out.
    if (chunked)
        m_pieces.last() += "0\r\n\r\n";
    if (m_pieces.size() > 1)
        m_pieces.head() += m_pieces.takeAt(1);
    m_closeAfterPieces = closeAfter;
}

// Needs a non-empty queue, which queueResponse() ensures by queueing the head. Without a gap one
// call writes everything; with a gap of 50 ms, three pieces leave at about 0, 50 and 100 ms.
void FakeCloudConnection::sendPieces(int gapMs)
{
    do {
        m_socket->write(m_pieces.dequeue());
    } while (gapMs <= 0 && !m_pieces.isEmpty());
    if (!m_pieces.isEmpty()) {
        QTimer::singleShot(gapMs, this, [this, gapMs] {
            sendPieces(gapMs);
            handleNext();
        });
        return;
    }
    m_busy = false;
    if (m_closeAfterPieces) {
        // Requests behind a closing reply are dropped unanswered.
        m_input.clear();
        m_socket->disconnectFromHost(); // sends what is buffered first
    }
}
