#include "TranslucentWindow.h"

#include "DesktopCompositing.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace {

// Keeps an opaque window's mask on the outline the window paints, as its size or look changes.
class OutlineMask : public QObject
{
public:
    explicit OutlineMask(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window
            && (type == QEvent::Show || type == QEvent::StyleChange
                || (type == QEvent::Resize && m_window->isVisible())))
            fitMask();
        return QObject::eventFilter(watched, event);
    }

private:
    // The window's own painting, without its background and children, on a clear image: what it leaves clear is
    // cut away. Rendering keeps to the mask in force, so that goes first.
    void fitMask()
    {
        m_window->clearMask();
        QImage outline(m_window->size(), QImage::Format_ARGB32_Premultiplied);
        outline.fill(Qt::transparent);
        m_window->render(&outline, QPoint(), QRegion(), QWidget::RenderFlags());
        const QRegion painted(QBitmap::fromImage(outline.createAlphaMask()));
        // A window that paints nothing of its own stays whole.
        if (!painted.isEmpty())
            m_window->setMask(painted);
    }

    QWidget *m_window;
};

} // namespace

namespace TranslucentWindow {

void apply(QWidget *window)
{
    if (DesktopCompositing::isActive()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    // Qt fills an opaque window with its palette before it paints, so no pixel is left undefined.
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->setAttribute(Qt::WA_NoSystemBackground, false);
    new OutlineMask(window);
}

} // namespace TranslucentWindow
