#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the small account and upload dialogs share.
class CloudDialogParts
{
public:
    // A dialog button of the common height with the program's soft shadow.
    static QPushButton *makeButton(const char *objectName, const QString &text, QWidget *parent);

    // Cuts the edit's text to limit characters without re-entering its handlers and shows message
    // at the edit; false when the text was within the limit.
    static bool cutToLimit(QLineEdit *edit, int limit, const QString &message);
};
