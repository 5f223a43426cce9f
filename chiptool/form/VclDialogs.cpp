/*
 * Shows the form's message boxes and file dialogs modally through Qt. Each call blocks until the
 * user answers and returns the choice.
 */
#include "VclDialogs.h"

#include <QFileDialog>

VclDialogs::~VclDialogs() = default;

QMessageBox::StandardButton VclDialogs::messageBox(const QString &caption, const QString &text, QMessageBox::Icon icon,
                                                   QMessageBox::StandardButtons buttons)
{
    // No owner, like the tool's own boxes.
    QMessageBox box(icon, caption, text, buttons);
    // exec returns the pressed standard button as an int, hence the cast.
    return QMessageBox::StandardButton(box.exec());
}

QString VclDialogs::openFileName(const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(nullptr, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // value(0) yields an empty string if the list is empty, where indexing would fail.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString VclDialogs::saveFileName(const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(nullptr, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added to a typed name that has none.
    dialog.setDefaultSuffix(defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Goes through the virtual messageBox, so an override of that also receives this warning.
void VclDialogs::conversionWarning(const QString &text)
{
    messageBox(QStringLiteral("Warning"), QStringLiteral("'%1' is not a valid integer value").arg(text),
               QMessageBox::Warning, QMessageBox::Ok);
}
