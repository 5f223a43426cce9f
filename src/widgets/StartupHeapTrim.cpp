/*
 * Waits for the window's first paint event, then does its work once from the event loop and
 * deletes itself. It is a child of the window, so a window destroyed earlier takes it and the
 * pending call along.
 */
#include "StartupHeapTrim.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

StartupHeapTrim::StartupHeapTrim(QWidget *window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void StartupHeapTrim::afterFirstPaint(QWidget *window)
{
    new StartupHeapTrim(window);
}

bool StartupHeapTrim::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After the frame is out: the paint itself still frees its scratch buffers.
        QTimer::singleShot(0, this, [this] {
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            deleteLater();
        });
    }
    return QObject::eventFilter(watched, event);
}
