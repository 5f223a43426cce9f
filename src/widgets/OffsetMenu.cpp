/*
 * Lets QMenu place the menu, then moves it by the offset.
 */
#include "OffsetMenu.h"

OffsetMenu::OffsetMenu(QWidget *parent)
    : QMenu(parent)
{
}

void OffsetMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    if (!m_offset.isNull() && isVisible())
        move(pos() + m_offset);
}
