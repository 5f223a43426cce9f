#pragma once

#include "DeviceInfo.h"
#include "DeviceStatus.h"
#include "PeriodicWorker.h"
#include "SupportedUsbDevice.h"
#include "USBDevice/HidApiGuard.h"
#include "USBDevice/HidNodeListing.h"
#include "UsbDeviceInfo.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

class BluetoothWatcher;
class DeviceManager;
struct hid_device_info;

// Watches for the supported devices for the life of the main window: a USB scan on a thread of its own every
// scan interval, presence maps, reboot grace, pause and resume. The object lives in the GUI thread; its own
// thread is never started.
class DeviceMonitorThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int REBOOT_GRACE_PERIOD_MS = 1000;

    explicit DeviceMonitorThread(QObject *parent = nullptr);
    ~DeviceMonitorThread() override;

    void startMonitoring();
    // Stops the scan and the worker, waits for scans in flight and forgets every device, silently.
    void stopMonitoring();
    // Pausing reports every present USB device offline, marked as the pause's report; resuming lets the next scan
    // report them again, and says which of them it did not find (usbDeviceLeftDuringPause).
    // Runs in the monitor's thread; a call from another thread is queued.
    void setMonitoringPaused(bool paused);

    // The device may stay away unreported for milliseconds plus the grace period; a device announced to restart is
    // one whose ids restart from now on, as a DSP dongle's do after a store to flash. Any thread.
    void markDeviceRebooting(const QString &deviceId, int milliseconds);
    // Default REBOOT_GRACE_PERIOD_MS; applies to the reboots marked afterwards.
    void setRebootGracePeriod(int milliseconds) { m_rebootGracePeriodMs = milliseconds; }
    // True while the device marked to reboot may stay away unreported, whichever device is active: the program
    // restarted that very unit, and its return is awaited as such. Any thread.
    bool isInGracePeriod(const QString &id) const;
    // Logged only: a restart is followed for the device marked to reboot, whichever device the window works with.
    void setActiveDevice(const QString &deviceId);
    void setRebootCapableDevice(quint16 vendorId, quint16 productId, bool add);

    void addSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount);
    void removeSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount);
    bool isSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount) const;
    // The node of the device present under the id, as the last scan found it; empty when none is.
    QByteArray devicePath(const QString &deviceId) const;
    void addBluetoothNamePrefix(const QString &text, int eqPointCount);
    // EQ point count of the first name-table text found in the name; 0 when none is.
    int bluetoothEqPointCount(const QString &name) const;

    // One USB scan; the scan thread runs it every interval, and it may be called directly from any thread, after the
    // scan in flight.
    void scanUsbDevices();

    // Default 350 ms; applies to the running scan schedule as well.
    void setUsbScanInterval(int milliseconds);

    // The Bluetooth adapter watch and discovery; its signals are passed on as the monitor's.
    BluetoothWatcher *bluetoothWatcher() const { return m_bluetoothWatcher; }

signals:
    void usbDeviceOnline(DeviceInfo insertDeviceInfo);
    void usbDeviceOffline(DeviceInfo removedDeviceInfo);
    void usbDeviceConnected(QString deviceId, QString deviceName);
    void usbDeviceDisconnected(QString deviceId);
    void deviceReconnectedAfterReboot(QString deviceId, DeviceInfo deviceInfo);
    // A device the pause reported offline was not found by the first scan after the resume (nor, for a device the
    // program restarted, before its grace period ended): it left while the monitor was paused. Its offline report was
    // the pause's, so this is all that is said of its going; emitted after that scan's reports.
    void usbDeviceLeftDuringPause(QString deviceId);
    void bluetoothDeviceOnline(DeviceInfo insertDeviceInfo);
    void bluetoothDeviceOffline(DeviceInfo removedDeviceInfo);
    void bluetoothDeviceConnected(QString deviceId, QString deviceName);
    void bluetoothDeviceDisconnected(QString deviceId);
    void bluetoothAdapterStateChanged(bool available, bool enabled);
    void deviceStatusChanged(QString deviceId, DeviceStatus status);
    void monitorError(QString error);

private:
    void initDeviceTables();
    // pausing: an offline report that comes of the pause, not of the device's going.
    void updateUsbDeviceState(const QString &id, bool online, UsbDeviceInfo record, bool rebootDevice,
                              bool pausing = false);
    bool isRebootDevice(quint16 vendorId, quint16 productId) const;
    // A product was found: the units of its ids listed with it.
    void noteUnitsListed(const QString &id, const hid_device_info *devices, const SupportedUsbDevice &row);
    // A reboot device marked to reboot has gone missing while still counted present: it is awaited back, and the
    // other units of its ids listed the last time it was found stayed, so none of them is it.
    void awaitReturn(const QString &id, const QByteArray &node);
    // True once for an id whose return from a reboot is awaited; ends that wait.
    bool takeAwaitedReturn(const QString &id);
    // The unit a present record stands for: at the record's node, or, while it is awaited back, the first unit of its
    // ids at its own node or at a node where no unit stayed.
    const hid_device_info *findPresentUnit(const QString &id, const hid_device_info *devices,
                                           const SupportedUsbDevice &row, const QByteArray &node);
    // At the end of a whole scan that started in the pause round given: the devices the pause reported offline are
    // settled, as found again or as gone.
    void settlePausedDevices(int round);
    // hidapi's list of the HID devices, enumerated again only when the system's HID nodes changed.
    std::shared_ptr<hid_device_info> hidDevices();

    // hidapi stays initialised for the monitor's life; declared first so that it goes last.
    HidApiGuard m_hidApi;

    // Lifecycle
    std::atomic_bool m_isRunning { false };
    std::atomic_bool m_isPaused { false };
    DeviceManager *m_deviceManager = nullptr;
    BluetoothWatcher *m_bluetoothWatcher = nullptr;
    std::atomic<int> m_rebootGracePeriodMs { REBOOT_GRACE_PERIOD_MS };

    // Under m_tableMutex; m_supportedIds holds the id of each row, formed once.
    mutable std::mutex m_tableMutex;
    QVector<SupportedUsbDevice> m_supportedDevices;
    QVector<QString> m_supportedIds;
    QVector<QPair<QString, int>> m_bluetoothNamePrefixes;

    // Held for a whole scan: scans from several threads never overlap, so one that listed the devices before a change
    // never reports after one that listed them after it.
    std::mutex m_scanMutex;

    // Under m_enumerationMutex
    std::mutex m_enumerationMutex;
    HidNodeListing m_hidNodes;
    std::shared_ptr<hid_device_info> m_hidDevices;
    bool m_enumerateAgain = false;

    // Under m_deviceMutex
    mutable std::mutex m_deviceMutex;
    QMap<QString, UsbDeviceInfo> m_usbDevices;
    // The devices a pause reported offline and no scan since the resume has settled.
    QSet<QString> m_pausedAway;
    // Counts the pauses and resumes, changed under m_deviceMutex: a scan settles the paused devices only when no
    // pause or resume came since it started, so a scan that straddles one says nothing of them.
    std::atomic<int> m_pauseRound { 0 };

    // Under m_rebootMutex
    mutable std::mutex m_rebootMutex;
    QMap<QString, QDateTime> m_rebootDeadlines;
    QSet<QPair<quint16, quint16>> m_rebootDevices;
    // Each reboot device that went missing while still counted present, by id: its own node, and the nodes of the
    // other units of its ids listed the last time it was found and listed ever since.
    struct AwaitedReturn
    {
        QByteArray node;
        QSet<QByteArray> stayed;
    };
    QHash<QString, AwaitedReturn> m_awaitedReturns;
    // The nodes of each product's ids at the last scan that found it: a device that restarts between two scans may
    // already be back at a new node when its absence is seen. A product's ids may become restartable only when its
    // restart is announced.
    QHash<QString, QSet<QByteArray>> m_unitsListed;

    // Declared after everything a scan reads, so that it ends first.
    PeriodicWorker m_scanWorker;
};
