#pragma once

#include <QListWidgetItem>

// Gives a list row its height and leaves the width to the list. QListWidgetItem::setSizeHint drops a size
// without a width, and the row would shrink to one line of text under the widget placed in it.
inline void setListRowHeight(QListWidgetItem *item, int height)
{
    item->setData(Qt::SizeHintRole, QSize(-1, height));
}
