/*
 * Hands out the process-wide registry: the installed one, which stays the caller's property, or a
 * Linux fallback built on first use.
 */
#include "RegistryAccess.h"

#include "LinuxRegistryAccess.h"

#include <atomic>

namespace {
std::atomic<RegistryAccess *> GLOB_installedRegistry { nullptr };
}

RegistryAccess &RegistryAccess::current()
{
    if (RegistryAccess *registry = GLOB_installedRegistry.load())
        return *registry;
    static LinuxRegistryAccess system;
    return system;
}

void RegistryAccess::install(RegistryAccess *registry)
{
    GLOB_installedRegistry.store(registry);
}
