#pragma once

#include <QToolButton>

// A tool button that opens its menu itself, 8 px below its bottom-left corner, on any button press.
class ShadowlessToolButton : public QToolButton
{
public:
    explicit ShadowlessToolButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
