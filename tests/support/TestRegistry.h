#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Several Qt Test classes share one executable per area; each registers a factory here.
namespace TestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

struct Entry
{
    const char *name;
    Factory create;
};

std::vector<Entry> &entries();
bool add(const char *name, Factory factory);

} // namespace TestRegistry

#define HALVORIS_TEST_CLASS(Class)                                                                 \
    static const bool halvorisRegistered_##Class = TestRegistry::add(                              \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });
