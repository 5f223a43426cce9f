#include "IconCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QIconEngine>
#include <QPointer>
#include <memory>

namespace {

// Lives as long as the application object, so that no picture outlives it.
class IconStore : public QObject
{
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

// The icon of a file, decoded the first time it is drawn or measured. The window builds every page and bar
// before it shows, and most of their icons are not seen until much later, if at all.
class FileIconOnDemand : public QIconEngine
{
public:
    explicit FileIconOnDemand(const QString &path)
        : m_file(std::make_shared<File>(path))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return decoded().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return decoded().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return decoded().availableSizes(mode, state);
    }

    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        own().addPixmap(pixmap, mode, state);
    }

    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        own().addFile(fileName, size, mode, state);
    }

    QString key() const override { return QStringLiteral("FileIconOnDemand"); }

    // Copies share the decoded picture until one of them is changed.
    QIconEngine *clone() const override { return new FileIconOnDemand(*this); }

    void virtual_hook(int id, void *data) override
    {
        switch (id) {
        case AvailableSizesHook: {
            auto *argument = static_cast<AvailableSizesArgument *>(data);
            argument->sizes = availableSizes(argument->mode, argument->state);
            break;
        }
        case IsNullHook:
            *static_cast<bool *>(data) = isNull();
            break;
        case ScaledPixmapHook: {
            auto *argument = static_cast<ScaledPixmapArgument *>(data);
            argument->pixmap = decoded().pixmap(argument->size, argument->mode, argument->state);
            break;
        }
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    struct File
    {
        explicit File(const QString &filePath)
            : path(filePath)
        {
        }
        QString path;
        QIcon icon;
        bool decoded = false;
    };

    // Widgets ask whether an icon is null as they take it, long before it shows. The icon of a file answers from
    // its name, without reading the file: only an icon without a file name is null.
    bool isNull() const { return m_file->decoded ? m_file->icon.isNull() : m_file->path.isEmpty(); }

    QIcon &decoded() const
    {
        if (!m_file->decoded) {
            m_file->icon = QIcon(m_file->path);
            m_file->decoded = true;
        }
        return m_file->icon;
    }

    QIcon &own()
    {
        if (m_file.use_count() > 1)
            m_file = std::make_shared<File>(*m_file);
        return decoded();
    }

    std::shared_ptr<File> m_file;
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
        found = store->icons.insert(path, QIcon(new FileIconOnDemand(path)));
    return *found;
}

} // namespace IconCache
