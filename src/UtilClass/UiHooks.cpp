#include "UiHooks.h"

#include <QGraphicsDropShadowEffect>
#include <QStyle>
#include <QWidget>

const std::function<void(QWidget *, int, int)> addDropShadow = [](QWidget *widget, int blurRadius, int alpha) {
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(blurRadius);
    effect->setColor(QColor(0, 0, 0, alpha));
    effect->setOffset(0, 0);
    // The widget takes ownership and deletes the effect it had before.
    widget->setGraphicsEffect(effect);
};

const std::function<void(QWidget *)> repolishWidget = [](QWidget *widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
};
