// The exported C functions of the stand-in driver API library; each forwards to the simulator.
#include "TUsbAudioSimulator.h"

namespace {
TUsbAudioSimulator &sim()
{
    return TUsbAudioSimulator::instance();
}
} // namespace

uint32_t TUSBAUDIO_GetApiVersion(void)
{
    return tusbAudioApiVersion(5, 16);
}

TUsbAudioStatus TUSBAUDIO_EnumerateDevices(void)
{
    return sim().enumerateDevices();
}

uint32_t TUSBAUDIO_GetDeviceCount(void)
{
    return sim().deviceCount();
}

TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle)
{
    return sim().openDeviceByIndex(deviceIndex, handle);
}

TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle)
{
    return sim().closeDevice(handle);
}

TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties)
{
    return sim().deviceProperties(handle, properties);
}

TUsbAudioStatus TUSBAUDIO_GetDriverInfo(TUsbAudioDriverInfo *info)
{
    return sim().driverInfo(info);
}

TUsbAudioStatus TUSBAUDIO_GetSupportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                  uint32_t *count)
{
    return sim().supportedSampleRates(handle, capacity, rates, count);
}

TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle handle, uint32_t *rate)
{
    return sim().currentSampleRate(handle, rate);
}

TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle handle, uint32_t rate)
{
    return sim().setSampleRate(handle, rate);
}

TUsbAudioStatus TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                    TUsbAudioStreamFormat *formats, uint32_t *count)
{
    return sim().supportedStreamFormats(handle, input, capacity, formats, count);
}

TUsbAudioStatus TUSBAUDIO_GetCurrentStreamFormat(TUsbAudioHandle handle, uint32_t input, TUsbAudioStreamFormat *format)
{
    return sim().currentStreamFormat(handle, input, format);
}

TUsbAudioStatus TUSBAUDIO_GetStreamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode)
{
    return sim().streamFormatSelectionMode(handle, mode);
}

uint32_t TUSBAUDIO_GetASIOInstanceCount(void)
{
    return sim().asioInstanceCount();
}

TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info)
{
    return sim().asioInstanceInfo(asioInstance, info);
}

TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details)
{
    return sim().asioInstanceDetails(asioInstance, details);
}

TUsbAudioStatus TUSBAUDIO_GetASIORelation(TUsbAudioHandle handle, uint32_t *asioInstance)
{
    return sim().asioRelation(handle, asioInstance);
}

TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                     uint32_t preferredSize, uint32_t options)
{
    return sim().setAsioBufferPreferredSize(asioInstance, referenceSampleRate, preferredSize, options);
}

TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(uint32_t asioInstance)
{
    return sim().clearPreferredAsioDevice(asioInstance);
}

TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromFile(const TUsbAudioChar *path, uint32_t)
{
    return sim().loadFirmwareImage(path);
}

TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage(void)
{
    return sim().unloadFirmwareImage();
}

// The simulated card has one download target; the target and the flags do not change the run.
TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t, uint32_t)
{
    return sim().startDfuDownload(deviceIndex);
}

TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t *dfuState, uint32_t *bytesDone, uint32_t *bytesTotal,
                                       uint32_t *completionStatus)
{
    return sim().dfuStatus(dfuState, bytesDone, bytesTotal, completionStatus);
}

TUsbAudioStatus TUSBAUDIO_EndDfuProc(void)
{
    return sim().endDfuProc();
}
