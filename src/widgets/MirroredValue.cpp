/*
 * Sets a control to a given value without its change signals going out. Sliders, bars, dials and
 * menus go through two small templates that block, set and unblock; buttons are blocked in their
 * own overload, and a plain SwitchButton is set through its silent setter.
 */
#include "MirroredValue.h"

#include "CustomMenu.h"
#include "DialBase.h"
#include "DynamicButtonBar.h"
#include "SlidableProgressBar.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QSignalBlocker>

namespace MirroredValue {

namespace {

template<typename Control> void setValueHeld(Control *control, int value)
{
    // The blocker restores the earlier blocked state when the function returns, so a hold already
    // placed by a caller stays intact.
    const QSignalBlocker blocker(control);
    control->setValue(value);
}

template<typename Control> void setIndexHeld(Control *control, int index)
{
    const QSignalBlocker blocker(control);
    control->setCurrentIndex(index);
}

} // namespace

void show(QAbstractSlider *slider, int value)
{
    setValueHeld(slider, value);
}

void show(SlidableProgressBar *bar, int value)
{
    setValueHeld(bar, value);
}

void show(DialBase *dial, int value)
{
    setValueHeld(dial, value);
}

void show(QAbstractButton *button, bool checked)
{
    // The button's own signals carry its group's too.
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

void show(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id))
        show(button, true);
}

void show(SwitchButton *toggle, bool on)
{
    toggle->setCheckedSilently(on);
}

void show(SwitchButtonWidget *toggle, bool on)
{
    // Holds the outer widget's signals while the inner switch is set by the overload above; the
    // status label is then refreshed explicitly.
    const QSignalBlocker blocker(toggle);
    show(toggle->switchButton(), on);
    toggle->updateStatusLabel();
}

void show(DynamicButtonBar *bar, int index)
{
    setIndexHeld(bar, index);
}

void show(CustomMenu *menu, int index)
{
    setIndexHeld(menu, index);
}

} // namespace MirroredValue
