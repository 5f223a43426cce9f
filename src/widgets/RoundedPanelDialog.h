#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>

// Base of the frameless dialogs that paint themselves as one rounded panel and move when dragged
// with the left button anywhere outside their buttons.
class RoundedPanelDialog : public QDialog
{
    Q_OBJECT

public:
    struct PanelLook
    {
        QColor background;
        QColor border;
        double borderWidth;
        double borderRadius;
    };

    ~RoundedPanelDialog() override;

protected:
    RoundedPanelDialog(QWidget *parent, Qt::WindowFlags flags, const PanelLook &look);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Style background, then the panel; subclasses paint on top.
    void paintEvent(QPaintEvent *event) override;

    PanelLook m_look;

private:
    QPoint m_dragAnchor;
};
