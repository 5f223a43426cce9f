/*
 * Takes the old widget out before inserting the new one at the same index, so its neighbours keep
 * their places; a null widget only removes.
 */
#include "LayoutUtils.h"

#include <QBoxLayout>
#include <QWidget>

void replaceWidgetAt(QBoxLayout *layout, int index, QWidget *widget, bool deleteOld)
{
    if (!layout || index < 0 || index >= layout->count())
        return;
    if (QWidget *old = layout->itemAt(index)->widget()) {
        layout->removeWidget(old);
        old->setParent(nullptr);
        if (deleteOld)
            old->deleteLater();
    }
    if (widget)
        layout->insertWidget(index, widget, 0, Qt::Alignment());
}
