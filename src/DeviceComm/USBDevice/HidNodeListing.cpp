#include "HidNodeListing.h"

// Weak: the simulated hidapi replaces it.
__attribute__((weak)) QByteArray HidNodeListing::systemFolder()
{
    return QByteArrayLiteral("/sys/class/hidraw");
}
