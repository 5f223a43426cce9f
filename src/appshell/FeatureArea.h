#pragma once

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

    virtual ~FeatureArea() = default;

    // The area's share of the window's data initialisation, before any page is built.
    virtual void initState() { }
    // The pages this area puts into the stack.
    virtual QVector<PageBuilder> pageBuilders() { return {}; }
    // After every page exists and the device monitor is running.
    virtual void start() { }
    // The page of navigation code `code` has just been made current.
    virtual void pageShown(int code) { Q_UNUSED(code) }
    // Re-place the area's popup menus after the window moved or was resized.
    virtual void placePopups() { }
    // The product pictures and the current-effect captions need refreshing.
    virtual void refreshPictures() { }
    // A new product look (style-sheet product code) or theme (0 light, 1 dark) applies.
    virtual void applyLook(int theme) { Q_UNUSED(theme) }
    // The window is about to close for good: stop timers and threads, release devices.
    virtual void shutdown() { }
};
