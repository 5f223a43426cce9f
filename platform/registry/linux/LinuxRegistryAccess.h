#pragma once

#include "RegistryAccess.h"

// Linux has no registry: every key is absent and writes are refused with a log line.
class LinuxRegistryAccess : public RegistryAccess
{
public:
    bool keyExists(const QString &keyPath) override;
    QStringList subkeys(const QString &keyPath) override;
    QVariant value(const QString &keyPath, const QString &name) override;
    bool setValue(const QString &keyPath, const QString &name, const QVariant &value) override;
};
