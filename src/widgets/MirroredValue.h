#pragma once

class CustomMenu;
class DialBase;
class DynamicButtonBar;
class QAbstractButton;
class QAbstractSlider;
class QButtonGroup;
class SlidableProgressBar;
class SwitchButton;
class SwitchButtonWidget;

// Shows a value read from a device on the control that mirrors it, with the control's signals held: the
// handlers that send the user's changes to the device do not run, so nothing read goes back to the device.
// Every page that mirrors a device sets its controls through these.
namespace MirroredValue {

void show(QAbstractSlider *slider, int value);
void show(SlidableProgressBar *bar, int value);
void show(DialBase *dial, int value);
void show(QAbstractButton *button, bool checked);
// Checks button id of the group (an exclusive group unchecks the others); an id without a button changes nothing.
void show(QButtonGroup *group, int id);
// The switch jumps to its end; its status label follows.
void show(SwitchButton *toggle, bool on);
void show(SwitchButtonWidget *toggle, bool on);
// Index -1 shows no button current.
void show(DynamicButtonBar *bar, int index);
// Index -1 shows no row chosen.
void show(CustomMenu *menu, int index);

} // namespace MirroredValue
