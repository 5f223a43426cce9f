#pragma once

#include <QIcon>
#include <QWidget>

class QCheckBox;
class QLabel;

// One row of a mode list: a 48 x 48 icon, a title over a grey subtitle, and a check box at the right.
class ModeEntryWidget : public QWidget
{
public:
    ModeEntryWidget(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    ~ModeEntryWidget() override;

    // Owners put it into their button group.
    QCheckBox *checkBox() const { return m_checkBox; }
    QLabel *iconLabel() const { return m_iconLabel; }

private:
    QLabel *m_iconLabel = nullptr;
    QCheckBox *m_checkBox = nullptr;
};
