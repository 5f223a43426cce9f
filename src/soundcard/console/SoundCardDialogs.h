#pragma once

#include <QColor>
#include <QColorDialog>
#include <QString>

class QWidget;

// A scheme's name and the names of its configurations A and B.
struct SchemeNames
{
    QString scheme;
    QString configA;
    QString configB;
};

// The modal dialogs the console opens, behind one seam: the program shows Qt's dialogs, tests
// answer from a script.
class SoundCardDialogs
{
public:
    virtual ~SoundCardDialogs() = default;

    // An empty text when cancelled.
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
    // An empty text when cancelled; proposed is the path offered first.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                    const QString &filter);
    // An invalid colour when cancelled.
    virtual QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                            QColorDialog::ColorDialogOptions options);
    // The scheme naming dialog under title, pre-filled with names when prefill is set (else its own
    // suggestion); false when cancelled, else names holds the accepted, trimmed names.
    virtual bool askSchemeNames(QWidget *parent, const QString &title, bool prefill, SchemeNames &names);
};
