/*
 * Looks up and caches product pictures, and scales them into labels only when the picture or the
 * label's size has changed.
 */
#include "ProductPictures.h"

#include <QLabel>

ProductPictures::ProductPictures()
    : m_map(ShellTables::productPictures())
{
}

QString ProductPictures::path(const QString &model, int theme) const
{
    return m_map.value(model).value(theme == 0 ? 0 : 1);
}

QPixmap ProductPictures::pixmap(const QString &path) const
{
    if (path.isEmpty())
        return QPixmap();
    // A file that fails to load is cached as a null pixmap too, so it is not tried again.
    auto found = m_decoded.constFind(path);
    if (found == m_decoded.cend())
        found = m_decoded.insert(path, QPixmap(path));
    return *found;
}

void LabelPicture::show(QLabel *label, const QPixmap &picture, double scale, Fit fit)
{
    if (!label)
        return;
    if (picture.isNull()) {
        if (m_key != 0 || !label->pixmap(Qt::ReturnByValue).isNull())
            label->clear();
        m_key = 0;
        return;
    }
    // The label is rescaled on every resize and side-bar click; unchanged inputs cost nothing.
    if (picture.cacheKey() == m_key && label->size() == m_size)
        return;
    m_key = picture.cacheKey();
    m_size = label->size();
    // A 200 by 100 label at scale 0.5 gives a 100 by 50 target; a square picture becomes 50 by 50
    // with Contain and 100 by 100 with Cover.
    const QSize target(qRound(m_size.width() * scale), qRound(m_size.height() * scale));
    label->setPixmap(picture.scaled(target,
                                    fit == Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation));
}
