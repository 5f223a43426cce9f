#pragma once

#include "ClickableLabel.h"

#include <QPixmap>

// A clickable picture that covers the whole label at any size: scaled with its aspect ratio kept and cut
// to the label's alignment. It is scaled as it is painted, never set on the label, so the size it was last
// shown at never feeds back into the layout: a label grown with its window shrinks with it again.
class CoverPictureLabel : public ClickableLabel
{
    Q_OBJECT

public:
    explicit CoverPictureLabel(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);

    // The picture's own size, whatever size it is shown at; the layout may shrink the label to nothing.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled; // m_picture covering m_scaledFor, kept while the label keeps its size
    QSize m_scaledFor;
};
