#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class RestartedDeviceSearch;
class SerialPortEnumerator;
class USBSerialPort;
class UsbHidCommBase;

// Writes a firmware image into a register-protocol earphone through its serial bootloader: switches the
// running device into the bootloader over HID when needed, walks the bootloader's command sequence, sends
// the body in CRC-protected packets and the 16-byte header last, then stops and resets the chip.
// One instance per process; startUpgrade runs in a worker thread, isBootloaderPresent in any other.
class FirmwareUpdater : public QObject
{
    Q_OBJECT

public:
    // The device's waits. Tests shorten them; the defaults are the device's.
    struct Timings
    {
        int switchSettleMs = 4000; // the device re-enumerating as the bootloader
        // From the switch: a bootloader port that has not shown up by then will not; the run fails.
        int bootloaderWaitMs = 10000;
        int beforeStopMs = 500;
        int afterResetMs = 1000;
        int replyTimeoutCapMs = 0; // caps every reply wait; 0: none
        int replyTimeoutFloorMs = 0; // lengthens every reply wait to at least this; 0: none
    };

    static constexpr quint16 BOOTLOADER_VID = 0x8888;
    static constexpr quint16 BOOTLOADER_PID = 0xCDC0;
    static constexpr quint16 DEVICE_VID = 0x31B2;
    static constexpr int HEADER_SIZE = 16;
    static constexpr quint32 HIGH_BASE = 0x8000;
    static constexpr int UPGRADE_MODE = 1;

    // The earphone a run writes, and no other. One waiting in the bootloader is written at its port, and nothing is
    // switched. A running one is sent into the bootloader and written at the port that comes after the switch where it
    // is plugged in, once its HID node has gone: a port that was there before, or one at another place, is another
    // earphone's. A run with neither writes the first bootloader port found.
    struct RunTarget
    {
        // The port of the earphone waiting in the bootloader.
        QString port;
        // The running earphone: without a product id nothing is sent.
        quint16 productId = 0;
        int interfaceNumber = -1;
        // Its HID node where known, which tells apart two units of the same ids and where it is plugged in; else the
        // first unit with its ids, interface 2 then 3, and its bootloader is the one port that comes.
        QByteArray path;
        // Called on the run's thread just before the switch is written, when the earphone takes it: from then on
        // the earphone restarts.
        std::function<void()> switching;
    };

    static FirmwareUpdater &instance();

    // Packet layouts; `file` is the whole image.
    static QByteArray buildDataPacket(int mode, int index, quint32 addressBase, const QByteArray &file);
    static QByteArray buildHeaderPacket(quint32 addressBase, const QByteArray &file);
    static int dataPacketCount(int fileSize);
    static quint32 addressBase(const QByteArray &file);
    // The application's command that sends the device into its bootloader.
    static QByteArray switchCommand();

    bool isBootloaderPresent();
    // The bootloader ports that can be opened now, in the system's order; none while a run is in progress.
    QStringList presentBootloaderPorts();
    // The bootloader ports listed now, in the system's order; none is opened.
    QStringList bootloaderPorts() const;
    bool isUpgrading() const { return m_upgrading; }

    // Not while a run is in progress.
    void setTimings(const Timings &timings) { m_timings = timings; }
    Timings timings() const { return m_timings; }
    // Where the bootloader's port is looked up; the system's by default. Not while a run is in progress.
    void setPortEnumerator(std::shared_ptr<const SerialPortEnumerator> enumerator);

signals:
    void progressUpdated(qlonglong percent, qlonglong totalStep);
    void statusMessage(QString message, int state);
    void upgradeFinished(bool success);
    void errorOccurred(QString error);
    // A switched earphone's bootloader has come: the run writes it at this port.
    void bootloaderFound(QString port);

public slots:
    // A run for the earphone already in the bootloader, at the first port found: no switch.
    void startUpgrade(QString firmwarePath);
    void startUpgrade(QString firmwarePath, FirmwareUpdater::RunTarget target);
    void cancelUpgrade();

private:
    struct Run;

    FirmwareUpdater();

    void runSteps(Run &run, const QString &firmwarePath, const RunTarget &target);
    bool openBootloaderPort(USBSerialPort &port, const QString &location) const;
    // A switch that fails is found out when the port does not open. True when the switch was written.
    bool switchToBootloader(const RunTarget &target);
    // After a switch: the one port that comes after it where the earphone is plugged in and opens, within the bound;
    // none when no port or several came there, or on a cancel.
    QString awaitBootloader(Run &run, RestartedDeviceSearch &search);
    bool openSwitchTarget(UsbHidCommBase &hid, const RunTarget &target) const;
    // Writes the bytes and reads one reply; false (after failing the run) on a write failure or a reply
    // without the acceptance byte. With accept 0, any non-empty reply passes.
    bool exchange(Run &run, const QByteArray &bytes, int waitMs, int minBytes, char accept, const QString &writeFailure,
                  const QString &refusal);
    void fail(Run &run, const QString &text);
    void endCancelled(Run &run);
    void finishRun(Run &run);
    int replyWait(int ms) const;

    std::atomic_bool m_upgrading { false };
    std::atomic_bool m_cancel { false };
    QMutex m_portLock;
    Timings m_timings;
    std::shared_ptr<const SerialPortEnumerator> m_enumerator;
};
