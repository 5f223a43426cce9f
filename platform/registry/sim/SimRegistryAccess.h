#pragma once

#include "RegistryAccess.h"

#include <QMap>
#include <QMutex>

// A scriptable in-memory registry. Key paths compare ignoring case, as the system's do.
class SimRegistryAccess : public RegistryAccess
{
public:
    // Installs itself as the current implementation for its life.
    SimRegistryAccess();
    ~SimRegistryAccess() override;

    void addKey(const QString &keyPath);
    // Removes the key and every key below it.
    void removeKey(const QString &keyPath);
    // Keys whose writes fail.
    void setReadOnly(const QString &keyPath);
    int writeCount() const;

    bool keyExists(const QString &keyPath) override;
    QStringList subkeys(const QString &keyPath) override;
    QVariant value(const QString &keyPath, const QString &name) override;
    bool setValue(const QString &keyPath, const QString &name, const QVariant &value) override;

private:
    struct Key
    {
        QString path;
        QMap<QString, QVariant> values;
        bool readOnly = false;
    };

    Key &key(const QString &keyPath);

    mutable QMutex m_mutex;
    QMap<QString, Key> m_keys; // by lower-case path
    int m_writes = 0;
};
