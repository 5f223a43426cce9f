#pragma once

#include <QObject>
#include <QPixmap>

class QLabel;

// Shows a picture in a label scaled to fit inside it (aspect ratio kept) and keeps it fitted as
// the label is resized. The label no longer asks its layout for the picture's own size, so a large picture
// neither pushes its neighbours aside nor shows only its middle.
class FittedPicture : public QObject
{
    Q_OBJECT

public:
    // A null picture clears the label. A picture set on the label by other means ends the fitting.
    static void show(QLabel *label, const QPixmap &picture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FittedPicture(QLabel *label);
    void refit();

    QLabel *m_label;
    QPixmap m_source;
    qint64 m_shownKey = 0;
};
