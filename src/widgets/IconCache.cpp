#include "IconCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace {

// Lives as long as the application object, so that no picture outlives it.
class IconStore : public QObject
{
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

} // namespace

namespace IconCache {

QIcon icon(const QString &path)
{
    static QPointer<IconStore> store;
    if (!store)
        store = new IconStore(QCoreApplication::instance());
    auto found = store->icons.constFind(path);
    if (found == store->icons.cend())
        found = store->icons.insert(path, QIcon(path));
    return *found;
}

} // namespace IconCache
