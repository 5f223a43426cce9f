/*
 * Serves one fixed body over HTTPS on the loopback address, using a key and certificate that
 * start() generates. start() must succeed before url() is of use, since the port is known only
 * once the server listens. Each connection gets its own QSslSocket, which deletes itself on
 * disconnect.
 */
#include "TlsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

TlsTestServer::TlsTestServer(const QByteArray &body)
    : m_body(body)
{
}

bool TlsTestServer::start()
{
    const QString keyPath = m_dir.filePath("key.pem");
    const QString certPath = m_dir.filePath("cert.pem");
    QProcess openssl;
    openssl.start("openssl",
                  { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out", certPath, "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
    // Also catches a missing openssl program, since waitForFinished() returns false for a process
    // that never started.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning() << "openssl failed:" << openssl.readAllStandardError();
        return false;
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return false;
    m_key = QSslKey(&keyFile, QSsl::Rsa);
    m_certificate = QSslCertificate(&certFile);
    return !m_key.isNull() && !m_certificate.isNull() && listen(QHostAddress::LocalHost);
}

QString TlsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TlsTestServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
        // A request head may arrive in pieces, so they are gathered on the socket until the blank
        // line that ends it.
        const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
        socket->setProperty("received", received);
        if (!received.contains("\r\n\r\n"))
            return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size())
                      + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    });
    // The certificate and key must be set before encryption starts. The counter goes up at that
    // start, so a handshake the client then refuses is counted too.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    ++m_handshakes;
    socket->startServerEncryption();
}
