/*
 * Answers each query as if the key were absent, whatever the path, so callers take their not-found
 * route; a write reports failure.
 */
#include "LinuxRegistryAccess.h"

#include <QDebug>

bool LinuxRegistryAccess::keyExists(const QString &)
{
    return false;
}

QStringList LinuxRegistryAccess::subkeys(const QString &)
{
    return {};
}

QVariant LinuxRegistryAccess::value(const QString &, const QString &)
{
    return {};
}

bool LinuxRegistryAccess::setValue(const QString &keyPath, const QString &name, const QVariant &)
{
    qWarning().noquote() << "Registry: writing" << name << "below" << keyPath << "refused; there is no registry";
    return false;
}
