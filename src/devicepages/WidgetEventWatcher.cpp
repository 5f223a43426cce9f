/*
 * Turns a widget's enter, leave and mouse release events into callbacks by installing an event
 * filter on it.
 */
#include "WidgetEventWatcher.h"

#include <QEvent>
#include <QWidget>

WidgetEventWatcher::WidgetEventWatcher(QWidget *widget, std::function<void()> clicked,
                                       std::function<void(bool)> hovered)
    : QObject(widget)
    , m_clicked(std::move(clicked))
    , m_hovered(std::move(hovered))
{
    widget->installEventFilter(this);
}

void WidgetEventWatcher::watch(QWidget *widget, std::function<void()> clicked, std::function<void(bool)> hovered)
{
    // The pointer is not kept because the constructor makes the widget the parent, which deletes
    // the watcher with it.
    new WidgetEventWatcher(widget, std::move(clicked), std::move(hovered));
}

bool WidgetEventWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (m_hovered)
            m_hovered(true);
        break;
    case QEvent::Leave:
        if (m_hovered)
            m_hovered(false);
        break;
    case QEvent::MouseButtonRelease:
        if (m_clicked)
            m_clicked();
        break;
    default:
        break;
    }
    // The base filter returns false, so the widget still handles the event itself.
    return QObject::eventFilter(watched, event);
}
