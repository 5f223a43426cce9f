/*
 * Defines the interface between the exported C functions and whatever supplies the card. The
 * exports choose an implementation at each call and hand the arguments on, so each method reports
 * through its status and output pointers exactly what the API's caller will see. The usual path is
 * to enumerate, count, open by index, use the handle and close it. A firmware update runs beside
 * that without a handle: load an image, start, poll the status, end.
 */
#pragma once

#include "TUsbAudioApi.h"

// What stands behind the exported API functions: the Linux machine's own USB audio devices, or a simulated card
// for tests and the demo. Every call may come from any thread.
class TUsbAudioBackend
{
public:
    virtual ~TUsbAudioBackend() = default;

    // In the simulator this is the one call that makes a card appear, change or vanish; the counts
    // and indexes below refer to its last result.
    virtual TUsbAudioStatus enumerateDevices() = 0;
    virtual uint32_t deviceCount() = 0;
    virtual TUsbAudioStatus openDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle) = 0;
    virtual TUsbAudioStatus closeDevice(TUsbAudioHandle handle) = 0;
    virtual TUsbAudioStatus deviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties) = 0;
    virtual TUsbAudioStatus driverInfo(TUsbAudioDriverInfo *info) = 0;
    virtual TUsbAudioStatus supportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                 uint32_t *count)
        = 0;
    virtual TUsbAudioStatus currentSampleRate(TUsbAudioHandle handle, uint32_t *rate) = 0;
    virtual TUsbAudioStatus setSampleRate(TUsbAudioHandle handle, uint32_t rate) = 0;
    // `input` picks the direction; the simulator takes 0 for output and 1 for input.
    virtual TUsbAudioStatus supportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                   TUsbAudioStreamFormat *formats, uint32_t *count)
        = 0;
    virtual TUsbAudioStatus currentStreamFormat(TUsbAudioHandle handle, uint32_t input, TUsbAudioStreamFormat *format)
        = 0;
    virtual TUsbAudioStatus streamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode) = 0;
    virtual uint32_t asioInstanceCount() = 0;
    virtual TUsbAudioStatus asioInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info) = 0;
    virtual TUsbAudioStatus asioInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details) = 0;
    virtual TUsbAudioStatus asioRelation(TUsbAudioHandle handle, uint32_t *asioInstance) = 0;
    virtual TUsbAudioStatus setAsioBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                       uint32_t preferredSize, uint32_t options)
        = 0;
    virtual TUsbAudioStatus clearPreferredAsioDevice(uint32_t asioInstance) = 0;
    virtual TUsbAudioStatus loadFirmwareImage(const TUsbAudioChar *path) = 0;
    virtual TUsbAudioStatus unloadFirmwareImage() = 0;
    // Takes a device index, not a handle, so no device needs to be open.
    virtual TUsbAudioStatus startDfuDownload(uint32_t deviceIndex) = 0;
    virtual TUsbAudioStatus dfuStatus(uint32_t *state, uint32_t *bytesDone, uint32_t *bytesTotal,
                                      uint32_t *completionStatus)
        = 0;
    virtual TUsbAudioStatus endDfuProc() = 0;
};
