/*
 * Gives a borderless main window its edge resizing and caption dragging by watching presses on the
 * native window. showEvent installs the event filter, the filter passes each left press to
 * hitTest, and the answer selects a system move, a system resize or normal delivery to the
 * widgets. hitTest works in physical pixels while Qt's mouse and widget geometry are logical, so
 * both sides convert with the same device pixel ratio. Separately, changeEvent and showFullScreen
 * keep the content margins in step with the maximised state.
 */
#include "CFramelessWindow.h"

#include <QMouseEvent>
#include <QWindow>

CFramelessWindow::CFramelessWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Qt::Window keeps this a top-level window even when it has a parent.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setResizable(m_resizable);
}

CFramelessWindow::~CFramelessWindow() = default;

void CFramelessWindow::setResizable(bool on)
{
    const bool wasVisible = isVisible();
    m_resizable = on;
    setWindowFlag(Qt::WindowMaximizeButtonHint, on);
    // Changing the window flags hides the window.
    if (wasVisible)
        show();
}

void CFramelessWindow::setResizeBorderWidth(int width)
{
    // A width of 0 would make every edge range in hitTest empty, so 1 is the minimum.
    m_resizeBorderWidth = width < 1 ? 1 : width;
}

void CFramelessWindow::setTitleBarWidget(QWidget *titleBar)
{
    // An earlier title bar stays connected; onTitleBarDestroyed compares the sender, so its later
    // destruction does not clear the new one.
    m_titleBar = titleBar;
    if (titleBar)
        connect(titleBar, SIGNAL(destroyed(QObject *)), this, SLOT(onTitleBarDestroyed()));
}

void CFramelessWindow::addCaptionWidget(QWidget *widget)
{
    if (widget && !m_captionWidgets.contains(widget))
        m_captionWidgets.append(widget);
}

void CFramelessWindow::onTitleBarDestroyed()
{
    if (sender() == m_titleBar)
        m_titleBar = nullptr;
}

void CFramelessWindow::showFullScreen()
{
    // Must run before the base call, which clears the maximised state and would make this test
    // fail. The base method is not virtual, so a call through a QWidget pointer bypasses this
    // step.
    if (isMaximized()) {
        setContentsMargins(m_margins);
        m_frames = QMargins();
    }
    QMainWindow::showFullScreen();
}

int CFramelessWindow::hitTest(const QPoint &globalPhysical) const
{
    // The border is in physical pixels and is not scaled. With x 100, width 800, ratio 1.5 and
    // border 5, the edges are 150 and 1350: left covers 150..154 and right 1345..1349.
    const int b = m_resizeBorderWidth;
    const qreal dpr = devicePixelRatioF();
    const QRect frame = frameGeometry();
    // Edges as the desktop reports them: physical pixels, right and bottom exclusive.
    const int rLeft = qRound(frame.x() * dpr);
    const int rTop = qRound(frame.y() * dpr);
    const int rRight = qRound((frame.x() + frame.width()) * dpr);
    const int rBottom = qRound((frame.y() + frame.height()) * dpr);
    const int x = globalPhysical.x();
    const int y = globalPhysical.y();

    int result = HitNone;
    if (m_resizable) {
        // A direction whose minimum equals its maximum cannot be resized, so its edges give no
        // hit.
        const bool w = minimumWidth() != maximumWidth();
        const bool h = minimumHeight() != maximumHeight();
        const bool left = rLeft <= x && x < rLeft + b;
        const bool right = rRight - b <= x && x < rRight;
        const bool top = rTop <= y && y < rTop + b;
        const bool bottom = rBottom - b <= y && y < rBottom;
        if (w) {
            if (left)
                result = HitLeft;
            if (right)
                result = HitRight;
        }
        if (h) {
            if (bottom)
                result = HitBottom;
            if (top)
                result = HitTop;
        }
        // Later assignments win, so a corner replaces the single edge found above. With a fixed
        // width this block is skipped and a corner point counts as plain top or bottom.
        if (w && h) {
            if (left && bottom)
                result = HitBottomLeft;
            if (right && bottom)
                result = HitBottomRight;
            if (left && top)
                result = HitTopLeft;
            if (right && top)
                result = HitTopRight;
        }
    }
    // Edges take precedence over the caption, so the top strip of a title bar resizes instead of
    // dragging.
    if (result != HitNone || !m_titleBar)
        return result;

    // Back to logical pixels, which mapFromGlobal expects.
    const QPoint logical(int(x / dpr), int(y / dpr));
    const QPoint local = m_titleBar->mapFromGlobal(logical);
    if (!m_titleBar->rect().contains(local))
        return HitNone;
    // childAt returns the innermost visible child. Blank title bar space drags, and so do
    // registered widgets, but a child nested inside a registered widget must be registered itself;
    // other children, such as buttons, keep their clicks.
    QWidget *child = m_titleBar->childAt(local);
    if (!child || m_captionWidgets.contains(child))
        return HitCaption;
    return HitNone;
}

void CFramelessWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    watchNativeWindow();
}

// Presses reach the native window before any child widget, so edges covered by children still resize.
void CFramelessWindow::watchNativeWindow()
{
    QWindow *window = windowHandle();
    // Repeated shows with the same handle keep the one filter; a different handle moves it over.
    if (window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window)
        window->installEventFilter(this);
}

bool CFramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && m_watchedWindow && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const qreal dpr = devicePixelRatioF();
            // Global positions arrive in logical pixels; 100 at ratio 1.5 becomes 150, the scale
            // hitTest uses.
            const QPoint physical = (QPointF(mouse->globalPos()) * dpr).toPoint();
            Qt::Edges edges;
            switch (hitTest(physical)) {
            case HitLeft:
                edges = Qt::LeftEdge;
                break;
            case HitRight:
                edges = Qt::RightEdge;
                break;
            case HitTop:
                edges = Qt::TopEdge;
                break;
            case HitBottom:
                edges = Qt::BottomEdge;
                break;
            case HitTopLeft:
                edges = Qt::TopEdge | Qt::LeftEdge;
                break;
            case HitTopRight:
                edges = Qt::TopEdge | Qt::RightEdge;
                break;
            case HitBottomLeft:
                edges = Qt::BottomEdge | Qt::LeftEdge;
                break;
            case HitBottomRight:
                edges = Qt::BottomEdge | Qt::RightEdge;
                break;
            case HitCaption:
                // A started move consumes the press, so no widget sees it. If the platform
                // refuses, the press goes on to the widgets as usual, and the same holds for
                // resizing below.
                if (m_watchedWindow->startSystemMove())
                    return true;
                return false;
            default:
                return false;
            }
            return m_watchedWindow->startSystemResize(edges);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Leaves the maximised layout when the window is restored; the desktop keeps no hidden frame here,
// so the maximised margins equal the normal ones plus an empty frame.
void CFramelessWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized()) {
            setContentsMargins(m_frames + m_margins);
            // Remembers that the maximised margins are in force, so state changes of a window that
            // was not maximised leave its margins alone. Minimising a maximised window keeps the
            // maximised state bit and so stays in this branch.
            m_justMaximized = true;
        } else if (m_justMaximized) {
            setContentsMargins(m_margins);
            m_justMaximized = false;
            m_frames = QMargins();
        }
    }
    QMainWindow::changeEvent(event);
}
