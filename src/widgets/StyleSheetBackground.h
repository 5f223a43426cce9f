#pragma once

class QPainter;
class QWidget;

// Custom-painted widgets draw their style-sheet background (background, border, image rules) first.
class StyleSheetBackground
{
public:
    static void paint(QPainter &painter, const QWidget *widget);
};
