/*
 * Keeps test factories in registration order.
 */
#include "TestRegistry.h"

namespace TestRegistry {

std::vector<Entry> &entries()
{
    // Built on first use, whichever file's static initialiser registers first.
    static std::vector<Entry> registered;
    return registered;
}

bool add(const char *name, Factory factory)
{
    entries().push_back({name, std::move(factory)});
    return true;
}

} // namespace TestRegistry
