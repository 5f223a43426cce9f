#pragma once

#include "BluetoothDeviceInfo.h"
#include "BluetoothDiscovery.h"
#include "DeviceInfo.h"
#include "DeviceStatus.h"
#include "PeriodicWorker.h"

#include <QMap>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>

// The adapter check on a thread of its own, the discovery runs of the maker's Bluetooth devices and their
// presence. Lives in the GUI thread; the device monitor owns it, tells it whether monitoring runs or is
// paused, and passes its signals on.
class BluetoothWatcher : public QObject
{
    Q_OBJECT

public:
    static const QString NameFilter;

    // Every interval and the clock can be replaced so that tests run in milliseconds.
    struct Timing
    {
        int checkIntervalMs = 2000;
        int discoveryCutMs = 30000;
        int restartAfterFinishMs = 2000;
        int restartAfterErrorMs = 5000;
        int startThrottleMs = 3000;
        int agentStopPauseMs = 500;
    };
    using Clock = std::function<qint64()>; // ms since the epoch
    using Scheduler = std::function<void(int ms, QObject *context, std::function<void()> task)>;

    // Takes ownership of the agent; without one, Qt Bluetooth's agent is made when watching starts.
    explicit BluetoothWatcher(BluetoothDiscovery *agent = nullptr, QObject *parent = nullptr);
    ~BluetoothWatcher() override;

    void setTiming(const Timing &timing);
    void setClock(Clock clock) { m_now = std::move(clock); }
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }
    // Pause of the Bluetooth service restart, handed to each adapter check.
    void setServiceRestartSleeper(std::function<void(int ms)> sleeper) { m_restartSleep = std::move(sleeper); }

    // Replaces the agent (and deletes the previous one); only while not running.
    void setDiscoveryAgent(BluetoothDiscovery *agent);
    // EQ point count of a device name (the monitor's name table).
    void setEqPointCount(std::function<int(const QString &name)> eqPointCount)
    {
        m_eqPointCount = std::move(eqPointCount);
    }

    // Stopping waits for checks in flight and forgets every device, silently.
    void setRunning(bool running);
    // Resuming starts discovery again on its rhythm: a run that ended during the pause had no successor.
    void setPaused(bool paused);

    bool isBluetoothAvailable() const { return m_bluetoothAvailable; }
    bool isBluetoothEnabled() const { return m_bluetoothEnabled; }
    bool isDiscovering() const { return m_isDiscovering; }

    void checkBluetoothState();
    void startDiscovery();
    void stopDiscovery();
    void updateBluetoothDeviceState(const QString &id, bool online, BluetoothDeviceInfo record);

public slots:
    void applyBluetoothState();
    void onHostModeChanged(QBluetoothLocalDevice::HostMode mode);
    void startDiscoveryInMainThread();
    void stopDiscoveryInMainThread();
    void onBluetoothDiscoveryTimeout();
    void onDiscoveryFinished();
    void onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error);
    void onBluetoothDeviceDiscovered(const QBluetoothDeviceInfo &info);

signals:
    void bluetoothAdapterStateChanged(bool available, bool enabled);
    void bluetoothDeviceOnline(DeviceInfo insertDeviceInfo);
    void bluetoothDeviceOffline(DeviceInfo removedDeviceInfo);
    void deviceStatusChanged(QString deviceId, DeviceStatus status);

private:
    bool mayDiscover() const { return !m_isPaused && m_bluetoothEnabled; }
    void beginRun(qint64 now);
    void reportAllOffline();

    BluetoothDiscovery *m_discoveryAgent = nullptr;
    QTimer m_discoveryTimer;
    Timing m_timing;
    Clock m_now;
    Scheduler m_schedule;
    std::function<void(int ms)> m_restartSleep;
    std::function<int(const QString &name)> m_eqPointCount;

    std::atomic_bool m_isRunning { false };
    std::atomic_bool m_isPaused { false };
    std::atomic_bool m_isDiscovering { false };
    std::atomic_bool m_bluetoothAvailable { false };
    std::atomic_bool m_bluetoothEnabled { false };
    bool m_startPending = false;

    std::mutex m_deviceMutex;
    QMap<QString, BluetoothDeviceInfo> m_bluetoothDevices;

    // Last start made by startDiscovery, across every watcher of the process.
    static std::atomic<qint64> s_lastDiscoveryStart;

    // Declared after everything a check reads, so that it ends first.
    PeriodicWorker m_checkWorker;
};
