/*
 * Finds the driver's API library at run time, loads it and passes calls on to it through a table
 * of function pointers. LoadByGUID is the way in: it drops the previous library, tries the
 * candidate files until one loads, fills the table by symbol name and, on request, checks the
 * version. Each TUSBAUDIO_ method then goes through one slot of that table, and a null slot yields
 * a fallback result instead of a call. The library object and the table change together without a
 * lock, which is why loading and unloading must not overlap with calls.
 */
#include "TUsbAudioApiDll.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <memory>

// Starts with an empty table, so its calls report "not available" or 0 until LoadByGUID has
// succeeded.
TUsbAudioApiDll GLOB_TUsbAudioApiDll;

const char *const TUsbAudioApiDll::LibraryFileName = "libtusbaudioapi.so";
const char *const TUsbAudioApiDll::LibraryPathVariable = "HALVORIS_TUSBAUDIO_API";

TUsbAudioApiDll::~TUsbAudioApiDll()
{
    // QLibrary's own destructor leaves a loaded library in memory, so it has to be unloaded
    // explicitly.
    unload();
}

QStringList TUsbAudioApiDll::programLibraryFolders()
{
    // The dynamic linker's own list for the program: its run path (with $ORIGIN resolved), LD_LIBRARY_PATH and
    // the system's folders. A bare name handed to QLibrary would be looked up with the run path of Qt's library,
    // which makes the dlopen call, not with the program's.
    QStringList folders;
    // A null name yields a handle for the main program itself, whose search list is the one wanted
    // here.
    void *program = dlopen(nullptr, RTLD_LAZY);
    if (!program)
        return folders;
    // Dl_serinfo ends in an array of variable length, so this one on the stack serves just to ask
    // how many bytes the full list needs.
    Dl_serinfo size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
            static_cast<Dl_serinfo *>(std::malloc(size.dls_size)), &std::free);
        // The size query is repeated on the allocated block because RTLD_DI_SERINFO expects
        // dls_size and dls_cnt to be filled in already; without it the list request would read
        // uninitialised memory.
        if (info && dlinfo(program, RTLD_DI_SERINFOSIZE, info.get()) == 0
            && dlinfo(program, RTLD_DI_SERINFO, info.get()) == 0) {
            // The folder names point into the block that `info` frees, so they are copied into
            // QStrings while it is alive.
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                folders << QFile::decodeName(info->dls_serpath[i].dls_name);
        }
    }
    // Balances the dlopen above; the program itself stays loaded.
    dlclose(program);
    return folders;
}

QStringList TUsbAudioApiDll::libraryCandidates()
{
    QStringList candidates;
    const QString configured = qEnvironmentVariable(LibraryPathVariable);
    // The configured file is added without an existence check, so a wrong path shows up among the
    // load errors instead of being skipped silently. It does not exclude the folders: when it
    // fails to load, they are still tried.
    if (!configured.isEmpty())
        candidates << configured;
    for (const QString &folder : programLibraryFolders()) {
        const QString path = QDir(folder).filePath(QLatin1String(LibraryFileName));
        // Files that do not exist are left out to keep the error list short, and a folder that the
        // linker lists twice gives one candidate.
        if (QFileInfo::exists(path) && !candidates.contains(path))
            candidates << path;
    }
    return candidates;
}

TUsbAudioStatus TUsbAudioApiDll::LoadByGUID(const QString &interfaceGuid, bool checkApiVersion, uint32_t majorVersion,
                                            uint32_t minorVersion)
{
    // Done before the parameter check, so a failed call leaves no library loaded, not even the one
    // from an earlier call.
    unload();
    // The GUID has to be non-blank, but it does not choose the file: the candidates are the same
    // for every GUID, and the text is otherwise used in the warning below.
    if (interfaceGuid.trimmed().isEmpty()) {
        qWarning() << "TUsbAudioApiDll: no driver interface GUID given";
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    }
    QStringList errors;
    // The first file that loads wins. A version mismatch further down does not come back here to
    // try the next candidate.
    for (const QString &candidate : libraryCandidates()) {
        m_library.setFileName(candidate);
        if (m_library.load())
            break;
        errors << m_library.errorString();
    }
    // Also reached when there was no candidate at all; the printed error list is then empty.
    if (!m_library.isLoaded()) {
        qWarning() << "TUsbAudioApiDll: driver API library for" << interfaceGuid << "not loaded:" << errors;
        return TUSBAUDIO_STATUS_NOT_AVAILABLE;
    }
    // Has to come before the version check, which itself calls through the table.
    resolveFunctions();
    if (checkApiVersion) {
        const uint32_t version = TUSBAUDIO_GetApiVersion();
        // The major version sits in the upper 16 bits and the minor in the lower: 0x00050010 is
        // 5.16. That satisfies a request for 5.10, but not one for 5.17, 4.16 or 6.0. A library
        // without the version function counts as 0.0.
        const uint32_t major = version >> 16;
        const uint32_t minor = version & 0xFFFFu;
        if (major != majorVersion || minor < minorVersion) {
            qWarning("TUsbAudioApiDll: %s has API version %u.%u, expected %u.%u", qPrintable(m_library.fileName()),
                     major, minor, majorVersion, minorVersion);
            // Empties the table again, so a library of the wrong version cannot be called after
            // the error.
            unload();
            return TUSBAUDIO_STATUS_VERSION_MISMATCH;
        }
    }
    return TUSBAUDIO_STATUS_SUCCESS;
}

void TUsbAudioApiDll::unload()
{
    // The table is cleared first because its pointers lead into the library's code and would
    // dangle once that is unmapped. Calling this with nothing loaded is harmless.
    m_fn = Functions();
    if (m_library.isLoaded())
        m_library.unload();
}

void TUsbAudioApiDll::resolveFunctions()
{
    // Each slot's type comes from the declaration in TUsbAudioApi.h, and the cast gives the
    // looked-up address that type. Nothing compares it with the library's real signature, so
    // header and library must agree. A symbol that is not found leaves its slot null and does not
    // make the load fail.
    auto resolve = [this](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(m_library.resolve(name));
    };
    // The names are plain strings that the compiler cannot check: a misspelt one just makes its
    // function "not available" at run time. A new API function needs a slot in Functions, a line
    // here and a forwarding method.
    resolve(m_fn.getApiVersion, "TUSBAUDIO_GetApiVersion");
    resolve(m_fn.enumerateDevices, "TUSBAUDIO_EnumerateDevices");
    resolve(m_fn.getDeviceCount, "TUSBAUDIO_GetDeviceCount");
    resolve(m_fn.openDeviceByIndex, "TUSBAUDIO_OpenDeviceByIndex");
    resolve(m_fn.closeDevice, "TUSBAUDIO_CloseDevice");
    resolve(m_fn.getDeviceProperties, "TUSBAUDIO_GetDeviceProperties");
    resolve(m_fn.getDriverInfo, "TUSBAUDIO_GetDriverInfo");
    resolve(m_fn.getSupportedSampleRates, "TUSBAUDIO_GetSupportedSampleRates");
    resolve(m_fn.getCurrentSampleRate, "TUSBAUDIO_GetCurrentSampleRate");
    resolve(m_fn.setSampleRate, "TUSBAUDIO_SetSampleRate");
    resolve(m_fn.getSupportedStreamFormats, "TUSBAUDIO_GetSupportedStreamFormats");
    resolve(m_fn.getCurrentStreamFormat, "TUSBAUDIO_GetCurrentStreamFormat");
    resolve(m_fn.getStreamFormatSelectionMode, "TUSBAUDIO_GetStreamFormatSelectionMode");
    resolve(m_fn.getAsioInstanceCount, "TUSBAUDIO_GetASIOInstanceCount");
    resolve(m_fn.getAsioInstanceInfo, "TUSBAUDIO_GetASIOInstanceInfo");
    resolve(m_fn.getAsioInstanceDetails, "TUSBAUDIO_GetASIOInstanceDetails");
    resolve(m_fn.getAsioRelation, "TUSBAUDIO_GetASIORelation");
    resolve(m_fn.setAsioBufferPreferredSize, "TUSBAUDIO_SetASIOBufferPreferredSize");
    resolve(m_fn.clearPreferredAsioDevice, "TUSBAUDIO_ClearPreferredASIODevice");
    resolve(m_fn.loadFirmwareImageFromFile, "TUSBAUDIO_LoadFirmwareImageFromFile");
    resolve(m_fn.unloadFirmwareImage, "TUSBAUDIO_UnloadFirmwareImage");
    resolve(m_fn.startDfuDownload, "TUSBAUDIO_StartDfuDownload");
    resolve(m_fn.getDfuStatus, "TUSBAUDIO_GetDfuStatus");
    resolve(m_fn.endDfuProc, "TUSBAUDIO_EndDfuProc");
}

uint32_t TUsbAudioApiDll::TUSBAUDIO_GetApiVersion() const
{
    return callOr<uint32_t>(0, m_fn.getApiVersion);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_EnumerateDevices() const
{
    return call(m_fn.enumerateDevices);
}

uint32_t TUsbAudioApiDll::TUSBAUDIO_GetDeviceCount() const
{
    // A result of 0 can mean no devices or no library; isLoaded() tells the two apart.
    return callOr<uint32_t>(0, m_fn.getDeviceCount);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle) const
{
    // When the slot is null, nothing is written through `handle`. The same holds for the output
    // pointers of the other methods, so callers must check the status before they read a result.
    return call(m_fn.openDeviceByIndex, deviceIndex, handle);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_CloseDevice(TUsbAudioHandle handle) const
{
    return call(m_fn.closeDevice, handle);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle handle,
                                                               TUsbAudioDeviceProperties *properties) const
{
    return call(m_fn.getDeviceProperties, handle, properties);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetDriverInfo(TUsbAudioDriverInfo *info) const
{
    return call(m_fn.getDriverInfo, info);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetSupportedSampleRates(TUsbAudioHandle handle, uint32_t capacity,
                                                                   uint32_t *rates, uint32_t *count) const
{
    return call(m_fn.getSupportedSampleRates, handle, capacity, rates, count);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle handle, uint32_t *rate) const
{
    return call(m_fn.getCurrentSampleRate, handle, rate);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_SetSampleRate(TUsbAudioHandle handle, uint32_t rate) const
{
    return call(m_fn.setSampleRate, handle, rate);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetSupportedStreamFormats(TUsbAudioHandle handle, uint32_t input,
                                                                     uint32_t capacity, TUsbAudioStreamFormat *formats,
                                                                     uint32_t *count) const
{
    return call(m_fn.getSupportedStreamFormats, handle, input, capacity, formats, count);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetCurrentStreamFormat(TUsbAudioHandle handle, uint32_t input,
                                                                  TUsbAudioStreamFormat *format) const
{
    return call(m_fn.getCurrentStreamFormat, handle, input, format);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetStreamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode) const
{
    return call(m_fn.getStreamFormatSelectionMode, handle, mode);
}

uint32_t TUsbAudioApiDll::TUSBAUDIO_GetASIOInstanceCount() const
{
    // As with the device count, 0 also stands for a missing function.
    return callOr<uint32_t>(0, m_fn.getAsioInstanceCount);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetASIOInstanceInfo(uint32_t asioInstance,
                                                               TUsbAudioASIOInstanceInfo *info) const
{
    return call(m_fn.getAsioInstanceInfo, asioInstance, info);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetASIOInstanceDetails(uint32_t asioInstance,
                                                                  TUsbAudioASIOInstanceDetails *details) const
{
    return call(m_fn.getAsioInstanceDetails, asioInstance, details);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetASIORelation(TUsbAudioHandle handle, uint32_t *asioInstance) const
{
    return call(m_fn.getAsioRelation, handle, asioInstance);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t asioInstance,
                                                                      uint32_t referenceSampleRate,
                                                                      uint32_t preferredSize, uint32_t options) const
{
    return call(m_fn.setAsioBufferPreferredSize, asioInstance, referenceSampleRate, preferredSize, options);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_ClearPreferredASIODevice(uint32_t asioInstance) const
{
    return call(m_fn.clearPreferredAsioDevice, asioInstance);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_LoadFirmwareImageFromFile(const QString &path, uint32_t flags) const
{
    // utf16() gives zero-terminated text owned by the QString, so the pointer is good for the
    // duration of this call as long as `path` is not changed meanwhile.
    return call(m_fn.loadFirmwareImageFromFile, reinterpret_cast<const TUsbAudioChar *>(path.utf16()), flags);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_UnloadFirmwareImage() const
{
    return call(m_fn.unloadFirmwareImage);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t targetId,
                                                            uint32_t flags) const
{
    return call(m_fn.startDfuDownload, deviceIndex, targetId, flags);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_GetDfuStatus(uint32_t *dfuState, uint32_t *bytesDone, uint32_t *bytesTotal,
                                                        uint32_t *completionStatus) const
{
    return call(m_fn.getDfuStatus, dfuState, bytesDone, bytesTotal, completionStatus);
}

TUsbAudioStatus TUsbAudioApiDll::TUSBAUDIO_EndDfuProc() const
{
    return call(m_fn.endDfuProc);
}
