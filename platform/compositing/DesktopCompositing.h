#pragma once

#include <optional>

// Whether the desktop blends a window's translucent pixels over what lies beneath it. Windows, Wayland and the
// offscreen platform always do; an X11 desktop only while a compositing manager runs (the owner of the selection
// "_NET_WM_CM_S<screen>"). Without one, the X server shows the clear pixels of a translucent window as black.
namespace DesktopCompositing {

// Asked of the desktop once per process, after the application object exists.
bool isActive();

// Tests decide the answer; no answer asks the desktop again.
void setAnswerForTests(std::optional<bool> answer);

} // namespace DesktopCompositing
