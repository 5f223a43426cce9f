#pragma once

#include <QtGlobal>

// The store-on-change step that every look property setter shares: true when the member took a new value.
class PropertyAssign
{
public:
    template<typename T> static bool changed(T &member, const T &value)
    {
        if (member == value)
            return false;
        member = value;
        return true;
    }

    // Doubles count as equal when nearly equal; 0.0 equals only 0.0.
    static bool changed(double &member, double value)
    {
        if (member == value || qFuzzyCompare(member, value))
            return false;
        member = value;
        return true;
    }

    // Stores a changed value, emits the widget's NOTIFY signal with it and repaints the widget.
    template<typename Widget, typename T, typename Signal>
    static void apply(Widget *widget, T &member, const T &value, Signal signal)
    {
        if (!changed(member, value))
            return;
        emit(widget->*signal)(member);
        widget->update();
    }
};
