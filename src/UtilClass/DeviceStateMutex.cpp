#include "DeviceStateMutex.h"

QMutex &deviceStateMutex()
{
    // Function-local so that globals of other files may use it during their own construction.
    static QMutex mutex;
    return mutex;
}
