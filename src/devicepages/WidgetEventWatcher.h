#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Gives a widget without click or hover signals (a rounded card) a click and, when asked, enter/leave.
class WidgetEventWatcher : public QObject
{
public:
    // Watches the widget for its life; `hovered` gets true on enter and false on leave.
    static void watch(QWidget *widget, std::function<void()> clicked, std::function<void(bool)> hovered = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WidgetEventWatcher(QWidget *widget, std::function<void()> clicked, std::function<void(bool)> hovered);

    std::function<void()> m_clicked;
    std::function<void(bool)> m_hovered;
};
