#pragma once

#include <QObject>
#include <QString>

class AppShell;

// Asks the cloud which earphone models a dongle supports and fills the ear-model selector with the answer
// to the latest question only.
class SupportedEarList : public QObject
{
    Q_OBJECT

public:
    explicit SupportedEarList(AppShell &shell, QObject *parent = nullptr);

    void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString);
    int requestId() const { return m_supportedEarRequestId; }

private:
    void onReply(int id, const QByteArray &body, bool ok);

    AppShell &m_shell;
    int m_supportedEarRequestId = 0;
};
