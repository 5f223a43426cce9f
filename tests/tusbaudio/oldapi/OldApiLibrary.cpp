// A driver API library of an older version that lacks most functions, for the loader's tests.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) uint32_t TUSBAUDIO_GetApiVersion(void)
{
    return (4u << 16) | 2u;
}

extern "C" __attribute__((visibility("default"))) uint32_t TUSBAUDIO_EnumerateDevices(void)
{
    return 0;
}
