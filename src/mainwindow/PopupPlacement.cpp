/*
 * Computes a menu's top-left corner so that it is centred on its anchor along one axis and kept at
 * a fixed gap on the other.
 */
#include "PopupPlacement.h"

namespace PopupPlacement {

QPoint topLeft(FeatureArea::PopupMenu::Placement placement, const QRect &anchor, const QSize &menu,
               const QPoint &current)
{
    switch (placement) {
    case FeatureArea::PopupMenu::Below:
        // An anchor at (100, 50) sized 40 by 20 and a menu 60 wide give (90, 78).
        return anchor.topLeft() + QPoint(anchor.width() / 2 - menu.width() / 2, anchor.height() + 8);
    case FeatureArea::PopupMenu::AboveFitted:
        return anchor.topLeft() + QPoint(anchor.width() / 2 - menu.width() / 2, -menu.height() - 8);
    case FeatureArea::PopupMenu::Right:
        return anchor.topLeft() + QPoint(anchor.width() + 56, anchor.height() / 2 - menu.height() / 2);
    case FeatureArea::PopupMenu::HideOnly:
        break;
    }
    return current;
}

} // namespace PopupPlacement
