/*
 * Picks the service manager in use: the installed one if set, otherwise a Linux one built on first
 * need. The installed pointer is borrowed, never deleted here.
 */
#include "ServiceControl.h"

#include "LinuxServiceControl.h"

#include <atomic>

namespace {
std::atomic<ServiceControl *> GLOB_installedServiceControl { nullptr };
}

ServiceControl &ServiceControl::current()
{
    if (ServiceControl *control = GLOB_installedServiceControl.load())
        return *control;
    static LinuxServiceControl system;
    return system;
}

void ServiceControl::install(ServiceControl *control)
{
    GLOB_installedServiceControl.store(control);
}
