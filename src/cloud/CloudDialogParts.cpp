/*
 * Makes the dialogs' uniform buttons and trims line edits to a length limit.
 */
#include "CloudDialogParts.h"

#include "UiHooks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

QPushButton *CloudDialogParts::makeButton(const char *objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedHeight(36);
    addDropShadow(button, 18, 50);
    return button;
}

bool CloudDialogParts::cutToLimit(QLineEdit *edit, int limit, const QString &message)
{
    if (edit->text().size() <= limit)
        return false;
    {
        // With a limit of 20, a text of 23 keeps its first 20 characters. The blocker ends with
        // this scope, so the cursor move below signals as usual.
        const QSignalBlocker blocker(edit);
        edit->setText(edit->text().left(limit));
    }
    edit->setCursorPosition(edit->text().size());
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), message, edit);
    return true;
}
