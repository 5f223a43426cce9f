#pragma once

#include "FakeCloud.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>

#include <functional>

class QTcpSocket;

// One client connection of the fake cloud, in the server thread. Requests on a kept-alive connection
// are answered strictly in order; a delayed or paced reply holds back the requests behind it.
class FakeCloudConnection : public QObject
{
    Q_OBJECT

public:
    FakeCloudConnection(QTcpSocket *socket, FakeCloud *cloud, QObject *parent);

    // Goes on with the held reply; false when none is held or the client has gone.
    bool release();

private:
    void readInput();
    void ackAtOnce();
    void handleNext();
    void hold(std::function<void()> resume);
    void start(const FakeCloud::Plan &plan, bool closeAfter);
    void queueResponse(const FakeCloudResponse &response, bool closeAfter);
    void sendPieces(int gapMs);

    QTcpSocket *m_socket;
    FakeCloud *m_cloud;
    QByteArray m_input;
    QQueue<QByteArray> m_pieces; // the reply still to send, in wire order
    bool m_closeAfterPieces = false;
    bool m_busy = false; // a reply is waiting or under way
    std::function<void()> m_held; // what goes on once the held reply is released
};
