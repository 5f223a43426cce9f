#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Registry keys by full path ("HKEY_LOCAL_MACHINE\\SYSTEM\\..."). Values come back as the native
// settings reader gives them: a multi-string as a QStringList, a string as a QString, absent as invalid.
class RegistryAccess
{
public:
    virtual ~RegistryAccess() = default;

    // The key opens for reading.
    virtual bool keyExists(const QString &keyPath) = 0;
    virtual QStringList subkeys(const QString &keyPath) = 0;
    virtual QVariant value(const QString &keyPath, const QString &name) = 0;
    // false when the value cannot be written.
    virtual bool setValue(const QString &keyPath, const QString &name, const QVariant &value) = 0;

    static RegistryAccess &current();
    static void install(RegistryAccess *registry);
};
