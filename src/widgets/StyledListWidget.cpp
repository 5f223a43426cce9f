#include "StyledListWidget.h"

StyledListWidget::StyledListWidget(QWidget *parent)
    : QListWidget(parent)
{
}

void StyledListWidget::setItemLineColor(const QColor &color)
{
    if (color == m_itemLineColor)
        return;
    m_itemLineColor = color;
    emit itemLineColorChanged(color);
    viewport()->update();
}

void StyledListWidget::setItemPlusHeight(int height)
{
    if (height == m_itemPlusHeight)
        return;
    m_itemPlusHeight = height;
    emit itemPlusHeightChanged(height);
    // The rows take their new height: the view caches row sizes until its items are laid out again.
    scheduleDelayedItemsLayout();
    viewport()->update();
}
