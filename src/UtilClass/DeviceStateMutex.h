#pragma once

#include <mutex>

// The one lock of the connected-device globals and the family device maps. It is held only to copy a
// value out or to assign one, never across a device call or a signal.
std::mutex &deviceStateMutex();
