#include "DeviceStateMutex.h"

std::mutex &deviceStateMutex()
{
    // Function-local so that globals of other files may use it during their own construction.
    static std::mutex mutex;
    return mutex;
}
