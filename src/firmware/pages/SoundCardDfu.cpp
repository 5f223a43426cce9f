/*
 * Drives a firmware download through the USB audio driver's API and reports it as a bar value and
 * a text. A start enumerates the devices, loads the image, starts the download and then the timer,
 * in that order; a step that fails is logged and ends the start with a failure report. From then
 * on each timer tick asks the driver for its state and passes it on. A finished or failed state
 * stops the timer and has endDfu close the driver's DFU process and unload the image.
 */
#include "SoundCardDfu.h"

#include "TUsbAudioApiDll.h"

#include <QtDebug>

#include <easylogging++.h>

namespace {

QString hex8(quint32 value)
{
    // Only the digits are put in upper case, so the prefix stays "0x": 9 gives "0x00000009".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString failureText(quint32 status)
{
    return QStringLiteral("Download failed, completionStatus=%1").arg(hex8(status));
}

} // namespace

SoundCardDfu::SoundCardDfu(QObject *parent)
    : QObject(parent)
{
    connect(&m_dfu_status_timer, &QTimer::timeout, this, &SoundCardDfu::pollSoundCardDfuStatus);
}

QString SoundCardDfu::stateName(quint32 state)
{
    // The driver's state number is the index here, so the order of the names must follow the state
    // values. A number past the end gives a null string.
    static const char *const names[] = { "Idle",     "Initializing", "EnteringDfuMode", "InProgress",
                                         "EnteringAppMode", "Finished", "Failed" };
    return state < sizeof names / sizeof names[0] ? QString::fromLatin1(names[state]) : QString();
}

// The transfer fills the middle of the bar: 50 of 200 bytes give 50 * 80 / 200 + 10 = 30. The
// fixed values on either side keep the bar from going back on a normal run, 5 and 10 before it, 95
// and 100 after.
int SoundCardDfu::progressFor(quint32 state, quint32 bytesDone, quint32 bytesTotal)
{
    switch (state) {
    case TUSBAUDIO_DFU_INITIALIZING:
        return 5;
    case TUSBAUDIO_DFU_ENTERING_DFU_MODE:
        return 10;
    case TUSBAUDIO_DFU_IN_PROGRESS:
        // 64-bit: bytes done times 80 overflows 32 bits from 53 MB on.
        return bytesTotal == 0 ? 10 : int(quint64(bytesDone) * 80 / bytesTotal + 10);
    case TUSBAUDIO_DFU_ENTERING_APP_MODE:
        return 95;
    case TUSBAUDIO_DFU_FINISHED:
        return 100;
    case TUSBAUDIO_DFU_FAILED:
        return 0;
    default:
        return -1;
    }
}

void SoundCardDfu::startSoundCardFirmwareDownload(const QString &firmwarePath)
{
    qDebug() << "Will upgrade device " << m_current_deviceid;
    const TUsbAudioApiDll &api = GLOB_TUsbAudioApiDll;
    quint32 status = api.TUSBAUDIO_EnumerateDevices();
    if (status != TUSBAUDIO_STATUS_SUCCESS) {
        LOG(ERROR) << QStringLiteral("TUSBAUDIO_EnumerateDevices failed, st=%1\n").arg(hex8(status)).toStdString();
        refuseStart(status);
        return;
    }
    status = api.TUSBAUDIO_LoadFirmwareImageFromFile(firmwarePath, 0);
    if (status != TUSBAUDIO_STATUS_SUCCESS) {
        LOG(ERROR) << QStringLiteral("TUSBAUDIO_LoadFirmwareImageFromFile(%1) failed, st=%2\n")
                          .arg(firmwarePath, hex8(status))
                          .toStdString();
        refuseStart(status);
        return;
    }
    status = api.TUSBAUDIO_StartDfuDownload(0, 0, 0);
    if (status != TUSBAUDIO_STATUS_SUCCESS) {
        LOG(ERROR) << QStringLiteral("TUSBAUDIO_StartDfuDownload failed, st=%1\n").arg(hex8(status)).toStdString();
        // The image is loaded by now and no polling will follow to reach endDfu, so it is unloaded
        // here.
        api.TUSBAUDIO_UnloadFirmwareImage();
        refuseStart(status);
        return;
    }
    LOG(INFO) << QStringLiteral("Downloading %1 to target %2 ...\n").arg(firmwarePath).arg(0).toStdString();
    // The interval is read at this point; a later setPollInterval takes effect with the next
    // start.
    m_dfu_status_timer.start(m_pollIntervalMs);
}

void SoundCardDfu::pollSoundCardDfuStatus()
{
    uint32_t state = 0;
    uint32_t bytesDone = 0;
    uint32_t bytesTotal = 0;
    // Filled beforehand, so a failure whose code the driver does not write shows 0xEE000009 rather
    // than a misleading 0.
    uint32_t completion = COMPLETION_UNFILLED;
    const quint32 status = GLOB_TUsbAudioApiDll.TUSBAUDIO_GetDfuStatus(&state, &bytesDone, &bytesTotal, &completion);
    qDebug() << "TUSBAUDIO_GetDfuStatus dl_state" << state << bytesDone << "/" << bytesTotal << "dl_status" << completion;
    if (status != TUSBAUDIO_STATUS_SUCCESS) {
        LOG(ERROR) << QStringLiteral("TUSBAUDIO_GetDfuStatus failed, st=%1\n").arg(hex8(status)).toStdString();
        // The timer is left running, so one failed query only skips a tick and the next one asks
        // again.
        return;
    }
    const int progress = progressFor(state, bytesDone, bytesTotal);
    // A state that progressFor does not know is passed over without a signal, and polling goes on.
    if (progress < 0)
        return;
    switch (state) {
    case TUSBAUDIO_DFU_IN_PROGRESS: {
        const QString text = QStringLiteral("%1 (%2), %3 of %4 bytes downloaded ...\r")
                                 .arg(state)
                                 .arg(stateName(state))
                                 .arg(bytesDone)
                                 .arg(bytesTotal);
        LOG(INFO) << text.toStdString();
        emit progressChanged(progress);
        emit textChanged(text);
        return;
    }
    case TUSBAUDIO_DFU_FINISHED:
        LOG(INFO) << "\nDfuProcState_Finished.\n";
        // Stopped before the signals go out: a receiver that runs an event loop of its own could
        // otherwise let another tick in and end the download twice.
        m_dfu_status_timer.stop();
        emit progressChanged(progress);
        LOG(INFO) << "\nFirmware download succeeded.\n";
        emit textChanged(QStringLiteral("Firmware download succeeded."));
        endDfu();
        return;
    case TUSBAUDIO_DFU_FAILED:
        LOG(INFO) << "\nDfuProcState_Failed.\n";
        m_dfu_status_timer.stop();
        emit progressChanged(progress);
        LOG(ERROR) << QStringLiteral("\nDownload failed, completionStatus=%1\n").arg(hex8(completion)).toStdString();
        emit textChanged(failureText(completion));
        endDfu();
        return;
    // The initializing and the two mode-changing states come here: they move the bar but leave the
    // text as it was.
    default:
        LOG(INFO) << QStringLiteral("\nDfuProcState_%1.\n").arg(stateName(state)).toStdString();
        emit progressChanged(progress);
        return;
    }
}

void SoundCardDfu::refuseStart(quint32 status)
{
    // A refusal before the download is a failed download all the same: the page says so instead of staying
    // as it was, as if the press had not been seen.
    emit progressChanged(0);
    emit textChanged(failureText(status));
}

void SoundCardDfu::endDfu()
{
    const quint32 status = GLOB_TUsbAudioApiDll.TUSBAUDIO_EndDfuProc();
    if (status != TUSBAUDIO_STATUS_SUCCESS)
        LOG(ERROR) << QStringLiteral("TUSBAUDIO_EndDfuProc failed, st=%1\n").arg(hex8(status)).toStdString();
    // Done even when ending the process failed, so the loaded image is not kept after the
    // download.
    GLOB_TUsbAudioApiDll.TUSBAUDIO_UnloadFirmwareImage();
}
