#pragma once

#include "TUsbAudioBackend.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <mutex>

// The simulated card behind the stand-in driver API, used while the environment variable HALVORIS_TUSBAUDIO_SIM
// is set: one sound card described by the INI file it names, none when it names no file.
// The file is read at each enumeration; the card keeps its run-time state while the file stays the same.
// A firmware download advances one step at each status query, so callers see every state in order.
class TUsbAudioSimulator : public TUsbAudioBackend
{
public:
    // The environment variable that names the simulated card.
    static const char *const ConfigVariable;

    static TUsbAudioSimulator &instance();

    TUsbAudioStatus enumerateDevices() override;
    uint32_t deviceCount() override;
    TUsbAudioStatus openDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle) override;
    TUsbAudioStatus closeDevice(TUsbAudioHandle handle) override;
    TUsbAudioStatus deviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties) override;
    TUsbAudioStatus driverInfo(TUsbAudioDriverInfo *info) override;
    TUsbAudioStatus supportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                         uint32_t *count) override;
    TUsbAudioStatus currentSampleRate(TUsbAudioHandle handle, uint32_t *rate) override;
    TUsbAudioStatus setSampleRate(TUsbAudioHandle handle, uint32_t rate) override;
    TUsbAudioStatus supportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                           TUsbAudioStreamFormat *formats, uint32_t *count) override;
    TUsbAudioStatus currentStreamFormat(TUsbAudioHandle handle, uint32_t input, TUsbAudioStreamFormat *format) override;
    TUsbAudioStatus streamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode) override;
    uint32_t asioInstanceCount() override;
    TUsbAudioStatus asioInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info) override;
    TUsbAudioStatus asioInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details) override;
    TUsbAudioStatus asioRelation(TUsbAudioHandle handle, uint32_t *asioInstance) override;
    TUsbAudioStatus setAsioBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                               uint32_t preferredSize, uint32_t options) override;
    TUsbAudioStatus clearPreferredAsioDevice(uint32_t asioInstance) override;
    TUsbAudioStatus loadFirmwareImage(const TUsbAudioChar *path) override;
    TUsbAudioStatus unloadFirmwareImage() override;
    TUsbAudioStatus startDfuDownload(uint32_t deviceIndex) override;
    TUsbAudioStatus dfuStatus(uint32_t *state, uint32_t *bytesDone, uint32_t *bytesTotal,
                              uint32_t *completionStatus) override;
    TUsbAudioStatus endDfuProc() override;

private:
    struct StreamFormat
    {
        uint32_t bits = 0;
        uint32_t channels = 0;
    };

    // What the configuration file describes; run-time values start from it.
    struct Card
    {
        uint32_t vendorId = 0;
        uint32_t productId = 0;
        uint32_t revisionId = 0;
        QString manufacturer;
        QString product;
        QString serialNumber;
        uint32_t driverVersion[3] = { 1, 0, 0 };
        QVector<uint32_t> sampleRates;
        uint32_t currentRate = 0;
        QVector<StreamFormat> formats[2];
        uint32_t selectionMode = 0;
        QString asioDriverName = QStringLiteral("USB Audio ASIO");
        QVector<uint32_t> bufferSizes;
        uint32_t preferredSize = 0;
        uint32_t options = 0;
        uint32_t inputLatency = 0;
        uint32_t outputLatency = 0;
        uint32_t dfuBytesPerPoll = 4096;
        qint64 dfuFailAtByte = -1;
        uint32_t dfuFailStatus = TUSBAUDIO_STATUS_DFU_DOWNLOAD_FAILED;
        bool dfuCompletionUnfilled = false; // the status query never writes the completion code
    };

    TUsbAudioSimulator() = default;

    static Card readCard(const QByteArray &content);
    void removeCard();
    bool isOpen(TUsbAudioHandle handle) const;
    bool isAsioInstance(uint32_t asioInstance) const;
    TUsbAudioStatus checkHandle(TUsbAudioHandle handle, const void *out) const;
    bool dfuRunning() const;
    void advanceDfu();

    std::mutex m_mutex;

    QString m_configPath;
    QByteArray m_configContent;
    bool m_present = false;
    Card m_card;
    QVector<TUsbAudioHandle> m_openHandles;
    TUsbAudioHandle m_nextHandle = 1;
    uint32_t m_referenceRate = 0;

    bool m_imageLoaded = false;
    uint32_t m_imageSize = 0;
    bool m_dfuActive = false;
    uint32_t m_dfuState = TUSBAUDIO_DFU_IDLE;
    uint32_t m_dfuBytesDone = 0;
    uint32_t m_dfuBytesTotal = 0;
    uint32_t m_dfuCompletion = 0;
};
