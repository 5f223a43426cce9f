/*
 * Answers the console's questions with Qt's own file and colour dialogs and with the scheme naming
 * dialog. Each call blocks in a nested event loop until the user answers, so timers keep firing
 * meanwhile.
 */
#include "SoundCardDialogs.h"

#include "SchemeNameDialog.h"

#include <QFileDialog>

QString SoundCardDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString SoundCardDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                          const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QColor SoundCardDialogs::getColor(const QColor &initial, QWidget *parent, const QString &title,
                                  QColorDialog::ColorDialogOptions options)
{
    return QColorDialog::getColor(initial, parent, title, options);
}

bool SoundCardDialogs::askSchemeNames(QWidget *parent, const QString &title, bool prefill, SchemeNames &names)
{
    SchemeNameDialog dialog(parent);
    dialog.setWindowTitleName(title);
    dialog.setTitle(title);
    // Without prefill the names passed in are ignored and the dialog keeps its own suggestion.
    if (prefill) {
        dialog.setSchemeName(names.scheme);
        dialog.setConfigAName(names.configA);
        dialog.setConfigBName(names.configB);
    }
    // Cancelling returns before names is written, so the caller's values survive; accepted names
    // lose only outer spaces.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    names = { dialog.schemeName().trimmed(), dialog.configAName().trimmed(), dialog.configBName().trimmed() };
    return true;
}
