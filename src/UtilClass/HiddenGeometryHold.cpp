/*
 * Clears the pending move and resize flags of a window's non-visible descendants on construction
 * and puts the recorded values back on destruction.
 */
#include "HiddenGeometryHold.h"

#include <QWidget>

HiddenGeometryHold::HiddenGeometryHold(QWidget *window)
{
    hold(window);
}

HiddenGeometryHold::~HiddenGeometryHold()
{
    // The recorded pointers are plain, so each widget must outlive the hold.
    for (const Held &held : qAsConst(m_held)) {
        held.widget->setAttribute(Qt::WA_PendingMoveEvent, held.move);
        held.widget->setAttribute(Qt::WA_PendingResizeEvent, held.resize);
    }
}

void HiddenGeometryHold::hold(QWidget *widget)
{
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child)
            continue;
        const bool move = child->testAttribute(Qt::WA_PendingMoveEvent);
        const bool resize = child->testAttribute(Qt::WA_PendingResizeEvent);
        if (!child->isVisible() && (move || resize)) {
            m_held.append({ child, move, resize });
            child->setAttribute(Qt::WA_PendingMoveEvent, false);
            child->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
        // Recursion enters visible children too, since a shown page can contain hidden widgets.
        hold(child);
    }
}
