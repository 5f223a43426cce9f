/*
 * Shares one hidapi initialisation among all guards: the first valid guard brings the library up
 * and the last one to go shuts it down.
 */
#include "HidApiGuard.h"

#include <QMutex>
#include <QMutexLocker>
#include <easylogging++.h>
#include <hidapi.h>

namespace {

struct GuardState
{
    QMutex mutex;
    int users = 0;
    bool initialised = false;
};

GuardState &guardState()
{
    // Built on first use, so guards in static objects of other files find it ready.
    static GuardState state;
    return state;
}

} // namespace

HidApiGuard::HidApiGuard()
{
    GuardState &state = guardState();
    QMutexLocker locker(&state.mutex);
    if (state.users == 0) {
        // A failed init is retried by the next first guard rather than remembered.
        state.initialised = hid_init() == 0;
        if (!state.initialised)
            LOG(ERROR) << "hid_init failed";
    }
    if (state.initialised) {
        ++state.users;
        m_valid = true;
    }
}

HidApiGuard::~HidApiGuard()
{
    // A guard whose init failed was never counted and must not lower the count.
    if (!m_valid)
        return;
    GuardState &state = guardState();
    QMutexLocker locker(&state.mutex);
    if (--state.users == 0) {
        hid_exit();
        state.initialised = false;
    }
}

bool HidApiGuard::isInitialised()
{
    GuardState &state = guardState();
    QMutexLocker locker(&state.mutex);
    return state.initialised;
}
