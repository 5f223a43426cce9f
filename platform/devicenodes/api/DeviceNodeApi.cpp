/*
 * Chooses the device-node implementation: an installed one wins, otherwise a Linux one built on
 * first need and kept.
 */
#include "DeviceNodeApi.h"

#include "LinuxDeviceNodes.h"

#include <atomic>

namespace {
std::atomic<DeviceNodeApi *> GLOB_installedDeviceNodes { nullptr };
}

DeviceNodeApi &DeviceNodeApi::current()
{
    if (DeviceNodeApi *api = GLOB_installedDeviceNodes.load())
        return *api;
    static LinuxDeviceNodes system;
    return system;
}

// Stores the bare pointer without owning it, so the object must stay alive until another one or
// null is installed.
void DeviceNodeApi::install(DeviceNodeApi *api)
{
    GLOB_installedDeviceNodes.store(api);
}
