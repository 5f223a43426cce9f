/*
 * Keeps registry keys in a map and puts itself in place as the current registry while it lives.
 * Public methods take the mutex and then look keys up by lower-case path, while the first spelling
 * is kept for subkeys() to show. Adding a key does not create its parents.
 */
#include "SimRegistryAccess.h"

#include <QMutexLocker>

SimRegistryAccess::SimRegistryAccess()
{
    RegistryAccess::install(this);
}

SimRegistryAccess::~SimRegistryAccess()
{
    RegistryAccess::install(nullptr);
}

// Creates the key when it is new. Callers must already hold m_mutex, which is not recursive, so
// locking here would deadlock.
SimRegistryAccess::Key &SimRegistryAccess::key(const QString &keyPath)
{
    Key &k = m_keys[keyPath.toLower()];
    if (k.path.isEmpty())
        k.path = keyPath;
    return k;
}

void SimRegistryAccess::addKey(const QString &keyPath)
{
    QMutexLocker lock(&m_mutex);
    key(keyPath);
}

void SimRegistryAccess::removeKey(const QString &keyPath)
{
    QMutexLocker lock(&m_mutex);
    const QString path = keyPath.toLower();
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        // The separator keeps siblings apart: removing "a\b" takes "a\b\c" with it but leaves
        // "a\bc".
        if (it.key() == path || it.key().startsWith(path + QLatin1Char('\\')))
            it = m_keys.erase(it);
        else
            ++it;
    }
}

void SimRegistryAccess::setReadOnly(const QString &keyPath)
{
    QMutexLocker lock(&m_mutex);
    key(keyPath).readOnly = true;
}

int SimRegistryAccess::writeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

bool SimRegistryAccess::keyExists(const QString &keyPath)
{
    QMutexLocker lock(&m_mutex);
    return m_keys.contains(keyPath.toLower());
}

QStringList SimRegistryAccess::subkeys(const QString &keyPath)
{
    QMutexLocker lock(&m_mutex);
    const QString prefix = keyPath.toLower() + QLatin1Char('\\');
    QStringList names;
    for (const Key &k : m_keys) {
        if (!k.path.toLower().startsWith(prefix))
            continue;
        // Only the next path part counts: with "A\B\C" stored, asking for "A" gives "B", once,
        // even if "A\B" is stored too.
        const QString name = k.path.mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QVariant SimRegistryAccess::value(const QString &keyPath, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    return m_keys.value(keyPath.toLower()).values.value(name);
}

bool SimRegistryAccess::setValue(const QString &keyPath, const QString &name, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    // Writing creates an absent key; a refused write is not counted.
    Key &k = key(keyPath);
    if (k.readOnly)
        return false;
    k.values.insert(name, value);
    ++m_writes;
    return true;
}
