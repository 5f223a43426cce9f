#include "FirstPaintQueue.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

FirstPaintQueue::FirstPaintQueue(QWidget *window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void FirstPaintQueue::add(QObject *context, std::function<void()> work)
{
    if (m_released) {
        work();
        return;
    }
    m_held.append({ context, std::move(work) });
}

bool FirstPaintQueue::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After the frame is out, not inside its paint.
        QTimer::singleShot(0, this, &FirstPaintQueue::runHeld);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintQueue::runHeld()
{
    // Held work may add more; it queues behind what was held before it.
    for (int index = 0; index < m_held.size(); ++index) {
        const Item item = m_held.at(index);
        if (item.context)
            item.work();
    }
    m_held.clear();
    m_released = true;
}
