#pragma once

#include <QGraphicsDropShadowEffect>

// The stock drop shadow, blurred again with every paint of the widget, for a widget whose outline changes
// as it paints (a switch whose knob slides over a see-through track). Unlike the stock effect it leaves the
// pending geometry of the window's hidden widgets to their own first show.
class LiveDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit LiveDropShadowEffect(QWidget *widget);

protected:
    void draw(QPainter *painter) override;

private:
    QWidget *m_widget; // the parent: outlives the effect
};
