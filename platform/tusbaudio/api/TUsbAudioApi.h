/*
 * Declares a flat C interface of fixed-width types, plain records and functions that can be looked
 * up by name at run time. A caller enumerates, reads the device count, opens a device by its index
 * and passes the handle it gets to the per-device queries until it closes it. Results come back
 * through pointers, since the return value carries the status; the version and the two counts are
 * returned directly. Driver information, the ASIO settings and the firmware download work without
 * a handle.
 */
#pragma once

// The C interface of the USB audio driver's user-mode API library, as the program calls it.
// The library is loaded at run time (TUsbAudioApiDll); on Linux our stand-in library provides it.

#include <cstdint>

#if defined(TUSBAUDIO_BUILDING_LIBRARY)
// C linkage keeps the names unmangled for a lookup by name, and default visibility exports them
// even when the library is built with hidden symbols.
#define TUSBAUDIO_API extern "C" __attribute__((visibility("default")))
#else
#define TUSBAUDIO_API extern "C"
#endif

typedef uint32_t TUsbAudioStatus;
typedef uint32_t TUsbAudioHandle;
// Always UTF-16 units: wchar_t would be 32 bits wide on Linux and change the layout of the
// records.
typedef char16_t TUsbAudioChar;

// Status codes: 0 is success, everything else a failure.
enum : TUsbAudioStatus {
    TUSBAUDIO_STATUS_SUCCESS = 0,
    TUSBAUDIO_STATUS_INVALID_HANDLE = 0xEE000002,
    TUSBAUDIO_STATUS_INVALID_PARAMETER = 0xEE000003,
    // On Linux this also answers a query for the current rate or format of a stream that is not
    // running.
    TUSBAUDIO_STATUS_NO_DEVICE = 0xEE000004,
    // The Linux backend's list queries still fill the caller's array up to its capacity before
    // they return this.
    TUSBAUDIO_STATUS_BUFFER_TOO_SMALL = 0xEE000005,
    TUSBAUDIO_STATUS_FILE_ERROR = 0xEE000006,
    TUSBAUDIO_STATUS_INVALID_IMAGE = 0xEE000007,
    TUSBAUDIO_STATUS_NO_IMAGE = 0xEE000008,
    // Callers preset the completion status with this value so that an unwritten one is recognisable.
    TUSBAUDIO_STATUS_COMPLETION_NOT_SET = 0xEE000009,
    TUSBAUDIO_STATUS_BUSY = 0xEE00000A,
    TUSBAUDIO_STATUS_NO_DFU_PROCESS = 0xEE00000B,
    TUSBAUDIO_STATUS_DEVICE_REMOVED = 0xEE00000C,
    TUSBAUDIO_STATUS_DFU_DOWNLOAD_FAILED = 0xEE00000D,
    TUSBAUDIO_STATUS_VERSION_MISMATCH = 0xEE000020,
    // Set by the loader, never by the library: the library or the function is not available.
    TUSBAUDIO_STATUS_NOT_AVAILABLE = 0xEE000030,
};

// The API version: major in the high 16 bits, minor in the low 16 bits.
inline constexpr uint32_t tusbAudioApiVersion(uint32_t major, uint32_t minor)
{
    // Version 5.12 packs to 0x0005000C. The mask keeps a minor above 0xFFFF from spilling into the
    // major.
    return (major << 16) | (minor & 0xFFFFu);
}

// The two sizes fix the layout of the records below, so a change needs the library and the program
// rebuilt together.
enum : uint32_t {
    TUSBAUDIO_MAX_STRING = 128,
    TUSBAUDIO_MAX_ASIO_BUFFER_SIZES = 32,
    // Bit 16 of the ASIO options: safe mode (larger safety offset).
    TUSBAUDIO_ASIO_OPTION_SAFE_MODE = 0x10000,
};

// States of the driver's firmware download (DFU) process.
enum : uint32_t {
    TUSBAUDIO_DFU_IDLE = 0,
    TUSBAUDIO_DFU_INITIALIZING = 1,
    TUSBAUDIO_DFU_ENTERING_DFU_MODE = 2,
    TUSBAUDIO_DFU_IN_PROGRESS = 3,
    TUSBAUDIO_DFU_ENTERING_APP_MODE = 4,
    TUSBAUDIO_DFU_FINISHED = 5,
    TUSBAUDIO_DFU_FAILED = 6,
};

// Strings are embedded, so the caller owns the whole record and frees nothing: 3 * 4 + 3 * 128 * 2
// = 780 bytes.
struct TUsbAudioDeviceProperties
{
    uint32_t usbVendorId;
    uint32_t usbProductId;
    uint32_t usbRevisionId;
    TUsbAudioChar serialNumberString[TUSBAUDIO_MAX_STRING];
    TUsbAudioChar manufacturerString[TUSBAUDIO_MAX_STRING];
    TUsbAudioChar productString[TUSBAUDIO_MAX_STRING];
};

struct TUsbAudioDriverInfo
{
    uint32_t apiVersionMajor;
    uint32_t apiVersionMinor;
    uint32_t driverVersionMajor;
    uint32_t driverVersionMinor;
    uint32_t driverVersionSub;
    // Stays 0 in the Linux backend, which clears the record and sets only the versions.
    uint32_t flags;
};

struct TUsbAudioStreamFormat
{
    // In the Linux backend, the position in the direction's format list, counted from 1.
    uint32_t formatId;
    uint32_t bitsPerSample;
    uint32_t numberOfChannels;
    TUsbAudioChar formatNameString[TUSBAUDIO_MAX_STRING];
};

struct TUsbAudioASIOInstanceInfo
{
    uint32_t currentSampleRate;
    uint32_t referenceSampleRate;
    uint32_t activeAsioClients;
    uint32_t flags;
    uint32_t options;
    uint32_t inputLatency;
    uint32_t outputLatency;
    uint32_t preferredSize;
    uint32_t supportedSizesCount;
    uint32_t supportedSizes[TUSBAUDIO_MAX_ASIO_BUFFER_SIZES];
};

struct TUsbAudioASIOInstanceDetails
{
    uint32_t instanceNumber;
    uint32_t inputChannelCount;
    uint32_t outputChannelCount;
    TUsbAudioChar driverNameString[TUSBAUDIO_MAX_STRING];
};

TUSBAUDIO_API uint32_t TUSBAUDIO_GetApiVersion(void);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_EnumerateDevices(void);
TUSBAUDIO_API uint32_t TUSBAUDIO_GetDeviceCount(void);
// The index refers to the latest enumeration and may mean another device after the next one; a
// handle stays with its device.
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle handle,
                                                            TUsbAudioDeviceProperties *properties);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetDriverInfo(TUsbAudioDriverInfo *info);
// The capacity counts elements, not bytes. On Linux the count receives the number written, which
// is not the number available when the array is too small.
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetSupportedSampleRates(TUsbAudioHandle handle, uint32_t capacity,
                                                                uint32_t *rates, uint32_t *count);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle handle, uint32_t *rate);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle handle, uint32_t rate);
// input: 0 for the output stream, 1 for the input stream.
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, uint32_t input,
                                                                  uint32_t capacity, TUsbAudioStreamFormat *formats,
                                                                  uint32_t *count);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetCurrentStreamFormat(TUsbAudioHandle handle, uint32_t input,
                                                               TUsbAudioStreamFormat *format);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetStreamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode);
TUSBAUDIO_API uint32_t TUSBAUDIO_GetASIOInstanceCount(void);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(uint32_t asioInstance,
                                                               TUsbAudioASIOInstanceDetails *details);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetASIORelation(TUsbAudioHandle handle, uint32_t *asioInstance);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                                   uint32_t preferredSize, uint32_t options);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(uint32_t asioInstance);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromFile(const TUsbAudioChar *path, uint32_t flags);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage(void);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t targetId, uint32_t flags);
// The Linux backend refuses this without writing to the four outputs, so read them only after a
// success.
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t *dfuState, uint32_t *bytesDone, uint32_t *bytesTotal,
                                                     uint32_t *completionStatus);
TUSBAUDIO_API TUsbAudioStatus TUSBAUDIO_EndDfuProc(void);
