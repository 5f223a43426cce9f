// The exported C functions of the stand-in driver API library; each forwards to the simulated card while one is
// named, else to what Linux knows of the cards that are plugged in.
#include "LinuxTUsbAudio.h"
#include "TUsbAudioRecords.h"
#include "TUsbAudioSimulator.h"

#include <QtGlobal>

namespace {
// Chosen anew at every call, so no backend is remembered here. A handle means something just to
// the backend that issued it; the variable must therefore not be set or unset between opening and
// closing a device.
TUsbAudioBackend &backend()
{
    // Tests whether the variable is set, not whether it has a value: set but empty still selects
    // the simulator, which then has no card.
    if (qEnvironmentVariableIsSet(TUsbAudioSimulator::ConfigVariable))
        return TUsbAudioSimulator::instance();
    return LinuxTUsbAudio::instance();
}
} // namespace

// Answered from constants without asking a backend, so it works before any enumeration.
// TUsbAudioApiDll::LoadByGUID reads this version, 5.16, when it checks for compatibility.
uint32_t TUSBAUDIO_GetApiVersion(void)
{
    return tusbAudioApiVersion(TUsbAudioStandInApiMajor, TUsbAudioStandInApiMinor);
}

// The loader finds these functions by their exact names, so one that is renamed here ends up as a
// null slot in TUsbAudioApiDll::resolveFunctions without any error while building.
TUsbAudioStatus TUSBAUDIO_EnumerateDevices(void)
{
    return backend().enumerateDevices();
}

uint32_t TUSBAUDIO_GetDeviceCount(void)
{
    return backend().deviceCount();
}

// The index counts from 0 within the last enumeration; the simulator accepts just 0.
TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle)
{
    return backend().openDeviceByIndex(deviceIndex, handle);
}

TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle)
{
    return backend().closeDevice(handle);
}

TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties)
{
    return backend().deviceProperties(handle, properties);
}

TUsbAudioStatus TUSBAUDIO_GetDriverInfo(TUsbAudioDriverInfo *info)
{
    return backend().driverInfo(info);
}

// `capacity` counts elements, not bytes, here and for the stream formats.
TUsbAudioStatus TUSBAUDIO_GetSupportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                  uint32_t *count)
{
    return backend().supportedSampleRates(handle, capacity, rates, count);
}

TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle handle, uint32_t *rate)
{
    return backend().currentSampleRate(handle, rate);
}

TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle handle, uint32_t rate)
{
    return backend().setSampleRate(handle, rate);
}

TUsbAudioStatus TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                    TUsbAudioStreamFormat *formats, uint32_t *count)
{
    return backend().supportedStreamFormats(handle, input, capacity, formats, count);
}

TUsbAudioStatus TUSBAUDIO_GetCurrentStreamFormat(TUsbAudioHandle handle, uint32_t input, TUsbAudioStreamFormat *format)
{
    return backend().currentStreamFormat(handle, input, format);
}

TUsbAudioStatus TUSBAUDIO_GetStreamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode)
{
    return backend().streamFormatSelectionMode(handle, mode);
}

uint32_t TUSBAUDIO_GetASIOInstanceCount(void)
{
    return backend().asioInstanceCount();
}

TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info)
{
    return backend().asioInstanceInfo(asioInstance, info);
}

TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details)
{
    return backend().asioInstanceDetails(asioInstance, details);
}

TUsbAudioStatus TUSBAUDIO_GetASIORelation(TUsbAudioHandle handle, uint32_t *asioInstance)
{
    return backend().asioRelation(handle, asioInstance);
}

TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                     uint32_t preferredSize, uint32_t options)
{
    return backend().setAsioBufferPreferredSize(asioInstance, referenceSampleRate, preferredSize, options);
}

TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(uint32_t asioInstance)
{
    return backend().clearPreferredAsioDevice(asioInstance);
}

// The flags are ignored, so the path alone decides the result. The image belongs to the backend,
// not to a device: the simulator accepts one even while it has no card.
TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromFile(const TUsbAudioChar *path, uint32_t)
{
    return backend().loadFirmwareImage(path);
}

// The simulator refuses this while a download is running.
TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage(void)
{
    return backend().unloadFirmwareImage();
}

// The target and the flags do not change the run: the simulated card has one download target, and Linux none.
TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t, uint32_t)
{
    return backend().startDfuDownload(deviceIndex);
}

// Polling is not passive with the simulator: each call also moves the simulated download on by one
// step, so two pollers would share the steps between them.
TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t *dfuState, uint32_t *bytesDone, uint32_t *bytesTotal,
                                       uint32_t *completionStatus)
{
    return backend().dfuStatus(dfuState, bytesDone, bytesTotal, completionStatus);
}

// Needed after a failed download as well as a finished one; until then the simulator refuses to
// start another.
TUsbAudioStatus TUSBAUDIO_EndDfuProc(void)
{
    return backend().endDfuProc();
}
