#pragma once

#include <QVector>

class QWidget;

// QWidget::render first delivers every pending move and resize in the whole window, hidden pages and their
// menus included, whose widgets then lay out text and pictures that nobody sees yet. Rendering a shown widget
// needs none of them: while a hold lives they stay pending, for the hidden widgets' own first show.
class HiddenGeometryHold
{
public:
    explicit HiddenGeometryHold(QWidget *window);
    HiddenGeometryHold(const HiddenGeometryHold &) = delete;
    HiddenGeometryHold &operator=(const HiddenGeometryHold &) = delete;
    ~HiddenGeometryHold();

private:
    struct Held
    {
        QWidget *widget;
        bool move;
        bool resize;
    };

    void hold(QWidget *widget);

    QVector<Held> m_held;
};
