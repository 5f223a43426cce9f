#pragma once

#include <QGraphicsDropShadowEffect>
#include <QPointer>

class ShadowBackdrop;

// The program's drop shadow, painted once per size and look by a backdrop placed under the widget rather
// than by the graphics effect machinery. The stock effect renders the widget into a pixmap and blurs it for
// every repaint inside it, so a fade or a scrolling label within a shadowed card cost a blur of the card per
// frame. The effect stays set on the widget for its settings but is disabled; the backdrop, a sibling
// stacked right under the widget, follows its geometry, visibility and parent. The shadow follows the
// widget's outline and is made again when the widget's size, style, palette, enabled state, hover, focus or
// dynamic properties change. Content repainted inside the part the widget paints opaque does not touch it;
// after repaints anywhere else in the widget (see-through cards whose children move, scroll, fold or change)
// the outline is drawn again once they pause, and blurred again only if it changed. A picture of the window
// taken with QWidget::render always shows the shadow of the outline as it is.
class CachedDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit CachedDropShadowEffect(QWidget *widget);
    ~CachedDropShadowEffect() override;

    // Times the shadow was blurred since construction.
    int shadowRenders() const;
    // Whether repaints on screen left the outline to be looked at again.
    bool outlineCheckPending() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the widget: parent, geometry, visibility, and with restack the place right under it.
    void place(bool restack);
    void forgetShadow();

    QWidget *m_widget; // the parent: outlives the effect
    QPointer<ShadowBackdrop> m_backdrop;
};
