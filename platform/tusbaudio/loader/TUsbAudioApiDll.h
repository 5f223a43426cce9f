#pragma once

#include "TUsbAudioApi.h"

#include <QLibrary>
#include <QMetaType>
#include <QString>
#include <QStringList>

Q_DECLARE_METATYPE(TUsbAudioASIOInstanceInfo)

// Loads the USB audio driver's API library at run time and calls its functions. A function that is
// not available (library not loaded, or the function missing from it) is not called: its call returns
// TUSBAUDIO_STATUS_NOT_AVAILABLE, or 0 for the version and count queries.
// Load and unload before other threads call in; the calls themselves may come from any thread.
class TUsbAudioApiDll
{
public:
    // File name of the API library, found in the program's library folders (its run path first).
    static const char *const LibraryFileName;
    // Environment variable that names the API library file, tried before the program's library folders.
    static const char *const LibraryPathVariable;

    // The folders the dynamic linker searches for the program's libraries, in its order.
    static QStringList programLibraryFolders();

    TUsbAudioApiDll() = default;
    ~TUsbAudioApiDll();
    TUsbAudioApiDll(const TUsbAudioApiDll &) = delete;
    TUsbAudioApiDll &operator=(const TUsbAudioApiDll &) = delete;

    // Finds and loads the API library of the driver interface `interfaceGuid`; with `checkApiVersion`
    // the library's API must have the major version `majorVersion` and at least `minorVersion`.
    // Returns TUSBAUDIO_STATUS_SUCCESS, TUSBAUDIO_STATUS_INVALID_PARAMETER (no interface GUID),
    // TUSBAUDIO_STATUS_NOT_AVAILABLE (no loadable library) or TUSBAUDIO_STATUS_VERSION_MISMATCH.
    TUsbAudioStatus LoadByGUID(const QString &interfaceGuid, bool checkApiVersion, uint32_t majorVersion,
                               uint32_t minorVersion);
    void unload();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString libraryPath() const { return m_library.isLoaded() ? m_library.fileName() : QString(); }

    uint32_t TUSBAUDIO_GetApiVersion() const;
    TUsbAudioStatus TUSBAUDIO_EnumerateDevices() const;
    uint32_t TUSBAUDIO_GetDeviceCount() const;
    TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle) const;
    TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle handle) const;
    TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties) const;
    TUsbAudioStatus TUSBAUDIO_GetDriverInfo(TUsbAudioDriverInfo *info) const;
    TUsbAudioStatus TUSBAUDIO_GetSupportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                      uint32_t *count) const;
    TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle handle, uint32_t *rate) const;
    TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle handle, uint32_t rate) const;
    TUsbAudioStatus TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                        TUsbAudioStreamFormat *formats, uint32_t *count) const;
    TUsbAudioStatus TUSBAUDIO_GetCurrentStreamFormat(TUsbAudioHandle handle, uint32_t input,
                                                     TUsbAudioStreamFormat *format) const;
    TUsbAudioStatus TUSBAUDIO_GetStreamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode) const;
    uint32_t TUSBAUDIO_GetASIOInstanceCount() const;
    TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info) const;
    TUsbAudioStatus TUSBAUDIO_GetASIOInstanceDetails(uint32_t asioInstance,
                                                     TUsbAudioASIOInstanceDetails *details) const;
    TUsbAudioStatus TUSBAUDIO_GetASIORelation(TUsbAudioHandle handle, uint32_t *asioInstance) const;
    TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                         uint32_t preferredSize, uint32_t options) const;
    TUsbAudioStatus TUSBAUDIO_ClearPreferredASIODevice(uint32_t asioInstance) const;
    TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromFile(const QString &path, uint32_t flags) const;
    TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage() const;
    TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t targetId, uint32_t flags) const;
    TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t *dfuState, uint32_t *bytesDone, uint32_t *bytesTotal,
                                           uint32_t *completionStatus) const;
    TUsbAudioStatus TUSBAUDIO_EndDfuProc() const;

private:
    // The resolved entry points; null when the library lacks the function.
    struct Functions
    {
        decltype(&::TUSBAUDIO_GetApiVersion) getApiVersion = nullptr;
        decltype(&::TUSBAUDIO_EnumerateDevices) enumerateDevices = nullptr;
        decltype(&::TUSBAUDIO_GetDeviceCount) getDeviceCount = nullptr;
        decltype(&::TUSBAUDIO_OpenDeviceByIndex) openDeviceByIndex = nullptr;
        decltype(&::TUSBAUDIO_CloseDevice) closeDevice = nullptr;
        decltype(&::TUSBAUDIO_GetDeviceProperties) getDeviceProperties = nullptr;
        decltype(&::TUSBAUDIO_GetDriverInfo) getDriverInfo = nullptr;
        decltype(&::TUSBAUDIO_GetSupportedSampleRates) getSupportedSampleRates = nullptr;
        decltype(&::TUSBAUDIO_GetCurrentSampleRate) getCurrentSampleRate = nullptr;
        decltype(&::TUSBAUDIO_SetSampleRate) setSampleRate = nullptr;
        decltype(&::TUSBAUDIO_GetSupportedStreamFormats) getSupportedStreamFormats = nullptr;
        decltype(&::TUSBAUDIO_GetCurrentStreamFormat) getCurrentStreamFormat = nullptr;
        decltype(&::TUSBAUDIO_GetStreamFormatSelectionMode) getStreamFormatSelectionMode = nullptr;
        decltype(&::TUSBAUDIO_GetASIOInstanceCount) getAsioInstanceCount = nullptr;
        decltype(&::TUSBAUDIO_GetASIOInstanceInfo) getAsioInstanceInfo = nullptr;
        decltype(&::TUSBAUDIO_GetASIOInstanceDetails) getAsioInstanceDetails = nullptr;
        decltype(&::TUSBAUDIO_GetASIORelation) getAsioRelation = nullptr;
        decltype(&::TUSBAUDIO_SetASIOBufferPreferredSize) setAsioBufferPreferredSize = nullptr;
        decltype(&::TUSBAUDIO_ClearPreferredASIODevice) clearPreferredAsioDevice = nullptr;
        decltype(&::TUSBAUDIO_LoadFirmwareImageFromFile) loadFirmwareImageFromFile = nullptr;
        decltype(&::TUSBAUDIO_UnloadFirmwareImage) unloadFirmwareImage = nullptr;
        decltype(&::TUSBAUDIO_StartDfuDownload) startDfuDownload = nullptr;
        decltype(&::TUSBAUDIO_GetDfuStatus) getDfuStatus = nullptr;
        decltype(&::TUSBAUDIO_EndDfuProc) endDfuProc = nullptr;
    };

    template<typename Result, typename Fn, typename... Args>
    static Result callOr(Result unavailable, Fn fn, Args... args)
    {
        return fn ? fn(args...) : unavailable;
    }
    template<typename Fn, typename... Args> static TUsbAudioStatus call(Fn fn, Args... args)
    {
        return callOr<TUsbAudioStatus>(TUSBAUDIO_STATUS_NOT_AVAILABLE, fn, args...);
    }

    // Candidate library files in the order they are tried.
    static QStringList libraryCandidates();
    void resolveFunctions();

    QLibrary m_library;
    Functions m_fn;
};

// The process-wide link to the driver's API.
extern TUsbAudioApiDll GLOB_TUsbAudioApiDll;
