#pragma once

#include <QColor>
#include <QColorDialog>
#include <QString>

class QWidget;

// The modal dialogs the console opens, behind one seam: the program shows Qt's dialogs, tests
// answer from a script.
class SoundCardDialogs
{
public:
    virtual ~SoundCardDialogs() = default;

    // An empty text when cancelled.
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
    // An invalid colour when cancelled.
    virtual QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                            QColorDialog::ColorDialogOptions options);
};
