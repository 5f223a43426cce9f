/*
 * Decides whether translucent windows will be blended and remembers the answer for the process.
 * Only the xcb platform needs a query to the X server; other platforms count as compositing. A
 * test can replace or clear the remembered answer.
 */
#include "DesktopCompositing.h"

#include <QByteArray>
#include <QDebug>
#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Empty means not asked yet. A compositing manager that starts or stops later does not change a
// stored answer.
std::optional<bool> GLOB_Answer;

// The owner of the screen's compositing-manager selection, on a connection of our own: the platform's is not
// reachable without Qt's private headers.
bool x11CompositingManagerRuns()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(connection);
        qWarning() << "DesktopCompositing: no X display to ask; windows are drawn opaque";
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks only for an existing atom, for instance _NET_WM_CM_S0 on screen 0. If nobody has
    // created that name, no manager can own the selection.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, quint16(name.size()), name.constData());
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    bool owned = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner
            = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return owned;
}

} // namespace

namespace DesktopCompositing {

bool isActive()
{
    if (!GLOB_Answer) {
        GLOB_Answer = QGuiApplication::platformName() != QLatin1String("xcb") || x11CompositingManagerRuns();
        qDebug() << "DesktopCompositing: translucent windows" << (*GLOB_Answer ? "blended" : "drawn opaque");
    }
    return *GLOB_Answer;
}

void setAnswerForTests(std::optional<bool> answer)
{
    GLOB_Answer = answer;
}

} // namespace DesktopCompositing
