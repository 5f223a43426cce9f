#pragma once

class QWidget;

// A window that paints its own rounded outline (menus, toasts, panel dialogs) and leaves its corners clear.
// Where the desktop blends translucent windows, the window gets a translucent background. Where it does not (an
// X11 desktop without a compositing manager), the clear pixels would show black, so the window stays opaque
// instead and a shape mask cuts away what its outline leaves clear: the corners show what lies beneath, without
// smoothing.
namespace TranslucentWindow {

// Call in the window's constructor, in place of setting Qt::WA_TranslucentBackground.
void apply(QWidget *window);

} // namespace TranslucentWindow
