#pragma once

#include "FeatureArea.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a floating menu goes relative to its anchor, in global coordinates. Widget-free.
namespace PopupPlacement {

// anchor: the anchor's rectangle in global coordinates; menu: the menu's size (for AboveFitted, after its
// width was fitted). HideOnly menus stay where they are.
QPoint topLeft(FeatureArea::PopupMenu::Placement placement, const QRect &anchor, const QSize &menu,
               const QPoint &current);

} // namespace PopupPlacement
