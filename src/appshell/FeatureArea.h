#pragma once

#include "ProductLook.h"

#include <QString>
#include <QVector>
#include <functional>

class QWidget;

// What the shell asks of every feature area. Every step has an empty default, so an area
// implements only what it takes part in.
class FeatureArea
{
public:
    // One page of the main page stack that an area builds: its stack index, the builder's
    // name (for the construction timing log) and the builder itself.
    struct PageBuilder
    {
        int stackIndex;
        QString name;
        std::function<QWidget *()> build;
    };

    // A floating menu of the area's pages that hangs from a widget. The shell keeps the visible ones in place
    // while the window moves or resizes (hidden ones stay where they are) and hides them all on request.
    struct PopupMenu
    {
        enum Placement {
            Below, // 8 px under the anchor, centred on it
            AboveFitted, // as wide as the anchor, ending 8 px above it, centred
            Right, // 56 px right of the anchor, vertically centred on it
            HideOnly, // never re-placed, only hidden
        };
        QWidget *menu;
        QWidget *anchor;
        Placement placement;
    };

    virtual ~FeatureArea() = default;

    // The area's share of the window's data initialisation, before any page is built.
    virtual void initState() { }
    // The pages this area puts into the stack.
    virtual QVector<PageBuilder> pageBuilders() { return {}; }
    // After every page exists and the device monitor is running.
    virtual void start() { }
    // The page of navigation code `code` has just been made current.
    virtual void pageShown(int code) { Q_UNUSED(code) }
    // The area's popup menus, in the order they are re-placed (after the window moved or was resized) and hidden.
    virtual QVector<PopupMenu> popupMenus() { return {}; }
    // The current sound effect or DAC filter changed: its name and icon (empty when it has none).
    virtual void updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
    {
        Q_UNUSED(name)
        Q_UNUSED(iconPath)
    }
    // The product pictures and the current-effect captions need refreshing.
    virtual void refreshPictures() { }
    // A new product look (style-sheet product code) or theme (0 light, 1 dark) applies.
    virtual void applyLook(int theme) { Q_UNUSED(theme) }
    // The connected product's look: the area rearranges its pages for it (switchStylesheet's page steps).
    virtual void applyProductLook(const ProductLookState &state) { Q_UNUSED(state) }
    // The window is about to close for good: stop timers and threads, release devices.
    virtual void shutdown() { }
};
