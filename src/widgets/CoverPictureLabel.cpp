/*
 * Paints a picture over the whole contents area, on top of what the base label draws. The scaled
 * copy is made on the first paint after a new picture or size and reused until then.
 */
#include "CoverPictureLabel.h"

#include <QPainter>
#include <QStyle>

CoverPictureLabel::CoverPictureLabel(QWidget *parent)
    : ClickableLabel(QString(), parent)
{
}

void CoverPictureLabel::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    updateGeometry();
    update();
}

QSize CoverPictureLabel::sizeHint() const
{
    return m_picture.size() + (size() - contentsRect().size());
}

QSize CoverPictureLabel::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CoverPictureLabel::paintEvent(QPaintEvent *event)
{
    ClickableLabel::paintEvent(event);
    const QRect room = contentsRect();
    if (m_picture.isNull() || room.isEmpty())
        return;
    if (m_scaledFor != room.size()) {
        // A 400x200 picture in a 100x100 room becomes 200x100; centred, it loses 50 pixels on
        // either side.
        m_scaled = m_picture.scaled(room.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaledFor = room.size();
    }
    QPainter painter(this);
    painter.setClipRect(room);
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), alignment(), m_scaled.size(), room), m_scaled);
}
