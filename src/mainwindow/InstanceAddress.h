#pragma once

#include <QObject>
#include <QString>

// The name this user's instance listens on and is reached by: a socket in the user's instance folder. A socket's
// address holds fewer than 108 bytes, less than the folder's path below a deep home needs; such a folder is
// reached through a descriptor of it, which stays open for as long as this object lives. A server that listens on
// the name keeps the object as its child, as the server removes its socket through the name when it closes.
class InstanceAddress : public QObject
{
public:
    // The name is empty when the folder is not, or is no longer, a folder of this user's own.
    InstanceAddress(const QString &folder, const QString &socketName, QObject *parent = nullptr);
    ~InstanceAddress() override;

    QString serverName() const { return m_serverName; }

private:
    Q_DISABLE_COPY(InstanceAddress)

    int m_folder = -1;
    QString m_serverName;
};
