#pragma once

#include <QComboBox>

// A combo box whose pop-up is a plain list view drawing its items centred, so that the sheet's list rules style
// it. The pop-up is made when it first opens: a combo's pop-up, made with its list view, costs several times the
// combo, and a page of them is mostly never opened.
class CenteredListComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CenteredListComboBox(QWidget *parent = nullptr);

    void showPopup() override;

private:
    bool m_listMade = false;
};
