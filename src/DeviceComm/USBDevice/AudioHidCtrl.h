#pragma once

#include "DeviceTimeoutCap.h"
#include "HidApiGuard.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <mutex>

struct hid_device_;
struct SoundCardDeviceInfo;

// Control channel of the 0x152A/0x8979 sound card: framed commands on one HID interface, and a reader
// thread (run) that receives the status reports of a second interface and emits their data bytes.
//
// Command report: 00 (report id), 02 (STX), 05, command, three arguments, 00, 03 (ETX). Reply: 02, LEN,
// status pair, command (or 'Q' for a status report), LEN - 3 data bytes, 03; a leading report id is dropped.
// A command takes only a reply that names it: frames answering other commands are skipped, and a status report
// that comes on the command interface is passed on as a report.
// Results: 0 success, a positive status pair when the device reports an error, -1 write failed, -2 not
// open, -3 no reply to the command or no STX, -4 no ETX where LEN puts it, -7 argument out of range (nothing sent).
// Arguments travel as single bytes, negative values in two's complement.
class AudioHidCtrl : public QThread
{
    Q_OBJECT

public:
    // Data buffers of the status reads must hold this many bytes to receive every reply whole.
    static constexpr int DATA_MAX = 252;

    explicit AudioHidCtrl(QObject *parent = nullptr);
    // Stops the reader and waits for its thread before anything goes away.
    ~AudioHidCtrl() override;

    // 0, or -1 when the command interface cannot be opened; the interface number is not kept.
    int OpenHidDevice(quint16 vendorId, quint16 productId, quint16 interfaceNumber);
    // Stops the reader, empties and releases the command handle; always 0.
    int CloseHidDevice();

    void setReaderInterfaceNumber(int interfaceNumber) { m_readerInterfaceNumber = interfaceNumber; }

    // What the device reported when it was opened.
    QString getManufacturerString() const { return m_manufacturer; }
    QString getProductString() const { return m_product; }
    QString getSerialNumberString() const { return m_serialNumber; }
    int getVendorId() const { return m_vendorId; }
    int getProductId() const { return m_productId; }
    int getCurrentFirmware() const { return m_releaseNumber; }

    int enableMonitoring(int channel, int enable);
    int enablePhantomPower48V(int channel, int enable);
    int enableInstrument(int channel, int enable);
    int enableHardwareGain(int channel, int enable);
    int enableHardwareMute(int channel, int enable);
    int enableAutoGain(int channel, int enable);
    int enableSoftwareMute(int channel, int enable);
    int enableSoftwareSolo(int channel, int enable);
    int enableSoftwareAntiphase(int channel, int enable);
    int enableStereo(int channel, int enable);
    int setVolumeValue(int channel, int value);
    int setMonitoringRatio(int first, int ratio);
    int setMixerLRRatio(int channel, int value);
    int restoreDefaultSettings();
    int enableSPDIF(int enable);
    int enableRGBLed(int mode);
    int setRGBLedBrightness(int brightness);
    int setRGBLedColor(int red, int green, int blue);
    int setDisplayBrightness(int level);
    int setDisplayAutoClose(int code);
    int setKeyFunc(int key, int function);
    int saveConfigScheme(int scheme);
    int selectOutputAudioSource(int index, int source);
    int selectOutputAudioSource3(int first, int source);
    int selectOutputAudioSource4(int first, int source);
    int selectMonitorAudioSource(int first, int source);
    int selectLoopbackAudioSource(int index, int source);

    // The data reads copy at most capacity bytes into buffer and store the count copied in length; both
    // stay untouched unless the reply answers the command.
    int queryDeviceStatus(quint8 *buffer, int capacity, int &length);
    int queryMixerSchemeStatus(int index, quint8 *buffer, int capacity, int &length);
    int getConfigSchemeStatus(int scheme, quint8 *buffer, int capacity, int &length);
    int getMixerConfigSchemeStatus(int index, quint8 *buffer, int capacity, int &length);
    int queryAutoGainStatus(int index, int *status);
    int queryDeviceInfo(SoundCardDeviceInfo &info);
    int getConfigSchemeName(int scheme, QString &name);
    int getCurrConfigSchemeName(QString &name);

    // Checks the frame of the length bytes received at buffer; a frame behind a report id is moved one
    // byte down. Stores the frame length (LEN + 3) and returns 0, the status pair, -3 or -4.
    static int checkFrame(quint8 *buffer, int length, int &frameLength);

    // How long each command first waits for a reply left over from an earlier one (8 ms). A card that
    // answers at once, as the simulated one does, needs 0: only what is already queued is dropped.
    static void setStaleReplyWaitMs(int ms);
    static int staleReplyWaitMs();
    // How long each read of the reader loop waits (150 ms), and so how long a stop may take to be seen.
    // Reports are taken as soon as they come whatever the wait; tests shorten it so that stopping is quick.
    static void setReaderWaitMs(int ms);
    static int readerWaitMs();

    // Caps every command's wait for its reply, so that tests need not wait the card's long ones; 0 removes it.
    void setMaxTimeout(int ms) { m_timeoutCap.set(ms); }

    // How many setting commands have failed since the object was made; a caller compares two readings.
    int failedCommandCount() const { return m_failedCommands.load(); }

public slots:
    // Ends the reader loop within one read; after OpenHidDevice the thread may be started again.
    void stop();
    // Pauses the reader, or resumes it when paused; reports that come while paused are dropped.
    void suspend();

signals:
    void sigDeviceStatusDataArrived(QVector<quint8> vec_peak_states);

protected:
    void run() override;

private:
    struct Reply;

    // The write and the reply reads on the command handle, under the I/O mutex.
    int exchange(quint8 command, quint8 a1, quint8 a2, quint8 a3, int timeoutMs, Reply &reply);
    int command(quint8 command, int a1, int a2, int a3, int timeoutMs, Reply &reply);
    int simpleCommand(quint8 command, int a1 = 0, int a2 = 0, int a3 = 0, int timeoutMs = 150);
    int dataCommand(quint8 command, int a1, int timeoutMs, quint8 *buffer, int capacity, int &length);
    // Whether a frame (after an optional report id) answers another command than command.
    static bool answersAnotherCommand(const quint8 *bytes, int length, quint8 command);
    // Whether a frame (after an optional report id) is tagged as a status report.
    static bool isStatusReport(const quint8 *bytes, int length);
    // Appends the data bytes of a well-formed status report to data; false for any other frame.
    static bool statusReportData(quint8 *frame, int length, QVector<quint8> &data);
    // A status report that the command interface brings is handed on as the reader's are, after the command.
    void passOnStatusReport(quint8 *frame, int length);
    void releaseCommandHandle();
    // Waits up to ms, woken at once by stop.
    void pause(int ms);

    std::atomic<quint8> m_stopFlag { 0 };
    std::atomic<quint8> m_suspendFlag { 0 };
    std::atomic<int> m_failedCommands { 0 };
    DeviceTimeoutCap m_timeoutCap;
    QVector<quint8> m_statusBytes;
    HidApiGuard m_hidApi;
    hid_device_ *m_handle = nullptr;
    int m_readerInterfaceNumber = 5;
    int m_vendorId = 0;
    int m_productId = 0;
    int m_releaseNumber = 0;
    QString m_manufacturer;
    QString m_product;
    QString m_serialNumber;
    QMutex m_ioMutex;
    QMutex m_commandMutex;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
