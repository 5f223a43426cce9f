#include "FittedPicture.h"

#include <QEvent>
#include <QLabel>

FittedPicture::FittedPicture(QLabel *label)
    : QObject(label)
    , m_label(label)
{
    label->installEventFilter(this);
}

void FittedPicture::show(QLabel *label, const QPixmap &picture)
{
    if (!label)
        return;
    auto *fitting = label->findChild<FittedPicture *>(QString(), Qt::FindDirectChildrenOnly);
    if (!fitting)
        fitting = new FittedPicture(label);
    fitting->m_source = picture;
    // Its own size is the label's to take from the layout (within a minimum its owner gave it).
    if (label->minimumSize().isNull())
        label->setMinimumSize(1, 1);
    fitting->refit();
}

bool FittedPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Resize) {
        // Someone else put another picture (or none) on the label since: that one stays as it is.
        if (m_label->pixmap(Qt::ReturnByValue).cacheKey() != m_shownKey)
            m_source = QPixmap();
        else
            refit();
    }
    return QObject::eventFilter(watched, event);
}

void FittedPicture::refit()
{
    const QSize room = m_label->contentsRect().size();
    // Nothing to show, or no room yet: the picture comes with the label's first real size.
    if (m_source.isNull() || room.width() < 2 || room.height() < 2) {
        m_label->clear();
        m_shownKey = 0;
        return;
    }
    m_label->setPixmap(m_source.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_shownKey = m_label->pixmap(Qt::ReturnByValue).cacheKey();
}
