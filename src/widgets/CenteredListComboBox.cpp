/*
 * Swaps in the list view and delegate before the base class opens the pop-up, once per combo box.
 */
#include "CenteredListComboBox.h"

#include "CenterAlignDelegate.h"

#include <QListView>

CenteredListComboBox::CenteredListComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void CenteredListComboBox::showPopup()
{
    if (!m_listMade) {
        m_listMade = true;
        setView(new QListView(this));
        setItemDelegate(new CenterAlignDelegate(this));
    }
    QComboBox::showPopup();
}
