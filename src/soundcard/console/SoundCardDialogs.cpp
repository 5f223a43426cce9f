#include "SoundCardDialogs.h"

#include <QFileDialog>

QString SoundCardDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QColor SoundCardDialogs::getColor(const QColor &initial, QWidget *parent, const QString &title,
                                  QColorDialog::ColorDialogOptions options)
{
    return QColorDialog::getColor(initial, parent, title, options);
}
