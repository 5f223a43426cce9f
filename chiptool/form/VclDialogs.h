#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The tool's message boxes and file dialogs, as one seam so tests can answer them.
class VclDialogs
{
public:
    virtual ~VclDialogs();

    // Returns the button pressed.
    virtual QMessageBox::StandardButton messageBox(const QString &caption, const QString &text, QMessageBox::Icon icon,
                                                   QMessageBox::StandardButtons buttons);
    // Empty when cancelled.
    virtual QString openFileName(const QString &filter, const QString &defaultSuffix);
    virtual QString saveFileName(const QString &filter, const QString &defaultSuffix);

    // The platform's conversion message for a text that is no number.
    void conversionWarning(const QString &text);
};
