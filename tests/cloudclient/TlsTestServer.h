#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>

// An HTTPS server on 127.0.0.1 with a freshly made self-signed certificate, answering every
// request with the same body. Lives in the test's thread.
class TlsTestServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit TlsTestServer(const QByteArray &body);

    // Makes the certificate with the openssl program and listens; false (with a warning) on failure.
    bool start();
    QString url(const QString &path) const;
    int handshakesStarted() const { return m_handshakes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QTemporaryDir m_dir;
    QByteArray m_body;
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_handshakes = 0;
};
