#pragma once

#include "BluetoothDiscovery.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The adapter check on the thread pool and the discovery runs of the maker's Bluetooth devices.
// Lives in the GUI thread; its owner tells it whether monitoring runs or is paused.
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

    // Takes ownership of the agent.
    explicit BluetoothWatcher(BluetoothDiscovery *agent, QObject *parent = nullptr);
    ~BluetoothWatcher() override;

    void setTiming(const Timing &timing);
    void setClock(Clock clock) { m_now = std::move(clock); }
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }
    // Pause of the Bluetooth service restart, handed to each adapter check.
    void setServiceRestartSleeper(std::function<void(int ms)> sleeper) { m_restartSleep = std::move(sleeper); }

    void setRunning(bool running);
    void setPaused(bool paused) { m_isPaused = paused; }

    bool isBluetoothAvailable() const { return m_bluetoothAvailable; }
    bool isBluetoothEnabled() const { return m_bluetoothEnabled; }
    bool isDiscovering() const { return m_isDiscovering; }

    void checkBluetoothState();
    void startDiscovery();
    void stopDiscovery();

public slots:
    void onBluetoothCheckTimeout();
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
    // A discovered device whose name carries the maker's prefix.
    void makerDeviceDiscovered(const QString &name, const QString &address);
    // The adapter check lists a single, enabled Bluetooth-class device: every known device is gone.
    void bluetoothDevicesLost();

private:
    bool mayDiscover() const { return !m_isPaused && m_bluetoothEnabled; }
    void beginRun(qint64 now);
    void waitForChecks();

    BluetoothDiscovery *m_discoveryAgent;
    QMetaObject::Connection m_discoveryConnection;
    QTimer m_discoveryTimer;
    QTimer m_bluetoothCheckTimer;
    Timing m_timing;
    Clock m_now;
    Scheduler m_schedule;
    std::function<void(int ms)> m_restartSleep;

    std::atomic_bool m_isRunning { false };
    std::atomic_bool m_isPaused { false };
    std::atomic_bool m_isDiscovering { false };
    std::atomic_bool m_bluetoothAvailable { false };
    std::atomic_bool m_bluetoothEnabled { false };
    bool m_startPending = false;

    // Checks in flight on the pool, so that destruction waits for them.
    std::mutex m_checkMutex;
    std::condition_variable m_checksDone;
    int m_checksInFlight = 0;

    // Last start made by startDiscovery, across every watcher of the process.
    static std::atomic<qint64> s_lastDiscoveryStart;
};
