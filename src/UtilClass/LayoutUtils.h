#pragma once

class QBoxLayout;
class QWidget;

// Puts widget at index of the layout in place of the widget there, which leaves the layout without a
// parent (and is deleted later when deleteOld). An item there that holds no widget, such as a spacer, stays
// and moves one place down. Does nothing for a null layout or an index outside its items.
void replaceWidgetAt(QBoxLayout *layout, int index, QWidget *widget, bool deleteOld);
