#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

// A drop shadow that blurs again only when the widget's outline (the alpha of its pixels) changes. The stock
// effect blurs the whole widget for every repaint inside it, which made an animation within a shadowed card
// cost a blur of the card per frame; content drawn inside the outline now costs a comparison of the alpha.
class CachedDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit CachedDropShadowEffect(QObject *parent = nullptr);

    // Times the shadow was blurred since construction.
    int shadowRenders() const { return m_renders; }

protected:
    void draw(QPainter *painter) override;

private:
    // False (and the outline remembered) when the source's alpha differs from the last one blurred.
    bool sameOutline(const QImage &source);
    void renderShadow(const QImage &source);

    QImage m_outline; // alpha of the source last blurred
    QImage m_shadow;
    int m_renders = 0;
};
