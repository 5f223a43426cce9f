/*
 * Keeps two activities going: a worker thread polls the adapter's state, and discovery runs in the
 * GUI thread look for devices. A change seen by the poll is queued to applyBluetoothState, which
 * starts or stops discovery; a run that finishes or fails schedules its successor while conditions
 * allow. Discovered devices that pass the name filter reach updateBluetoothDeviceState, which
 * reports only changes of presence. The state flags are atomics because both threads use them, and
 * the device map is guarded by m_deviceMutex. The agent and the discovery timer are to be touched
 * in the GUI thread only.
 */
#include "BluetoothWatcher.h"

#include "Bluetooth/BluetoothController.h"
#include "DeviceManager.h"
#include "QtBluetoothDiscovery.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaEnum>
#include <QThread>

const QString BluetoothWatcher::NameFilter = QStringLiteral("HALVORIS-");
// Zero lets the first start through: measured with the default clock, the time since then far
// exceeds the throttle.
std::atomic<qint64> BluetoothWatcher::s_lastDiscoveryStart { 0 };

BluetoothWatcher::BluetoothWatcher(BluetoothDiscovery *agent, QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_schedule([](int ms, QObject *context, std::function<void()> task) {
        // The context object ties the task to the watcher: it runs in the watcher's thread and is
        // dropped if the watcher is destroyed first.
        QTimer::singleShot(ms, context, std::move(task));
    })
    , m_checkWorker("BluetoothCheck", [this] { checkBluetoothState(); })
{
    // Queued signals can carry these types only once they are registered.
    qRegisterMetaType<QBluetoothDeviceInfo>();
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<DeviceStatus>("DeviceStatus");
    if (agent)
        setDiscoveryAgent(agent);
    // One shot per run: each start arms the timer again.
    m_discoveryTimer.setSingleShot(true);
    connect(&m_discoveryTimer, &QTimer::timeout, this, &BluetoothWatcher::onBluetoothDiscoveryTimeout);
    setTiming(Timing());
}

BluetoothWatcher::~BluetoothWatcher()
{
    // Cleared first, so that a check beginning now returns at once; stopping the worker then comes
    // before the members a check reads are destroyed.
    m_isRunning = false;
    m_checkWorker.stop();
}

void BluetoothWatcher::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_discoveryTimer.setInterval(timing.discoveryCutMs);
    m_checkWorker.setInterval(timing.checkIntervalMs);
}

void BluetoothWatcher::setDiscoveryAgent(BluetoothDiscovery *agent)
{
    // Deleting the old agent also drops its connections; on the first call the pointer is null,
    // which delete accepts.
    delete m_discoveryAgent;
    m_discoveryAgent = agent;
    m_discoveryAgent->setParent(this);
    // Queued, as the agent reports from inside its own processing.
    connect(m_discoveryAgent, &BluetoothDiscovery::deviceDiscovered, this,
            &BluetoothWatcher::onBluetoothDeviceDiscovered, Qt::QueuedConnection);
    // These keep the default connection type, so for an agent in the same thread the handler has
    // already cleared m_isDiscovering when the emit returns.
    connect(m_discoveryAgent, &BluetoothDiscovery::finished, this, &BluetoothWatcher::onDiscoveryFinished);
    connect(m_discoveryAgent, &BluetoothDiscovery::error, this, &BluetoothWatcher::onDiscoveryError);
    connect(m_discoveryAgent, &BluetoothDiscovery::hostModeStateChanged, this, &BluetoothWatcher::onHostModeChanged);
}

void BluetoothWatcher::setRunning(bool running)
{
    // Set before the worker starts, as a check that finds it false does nothing.
    m_isRunning = running;
    if (running) {
        if (!m_discoveryAgent)
            setDiscoveryAgent(new QtBluetoothDiscovery);
        m_checkWorker.start();
        return;
    }
    // Waits for a check in flight.
    m_checkWorker.stop();
    // Called directly rather than queued, so the run has ended before the device map is cleared.
    stopDiscoveryInMainThread();
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    m_bluetoothDevices.clear();
}

void BluetoothWatcher::setPaused(bool paused)
{
    // The exchange yields the old value in the same step, so only a real change from paused to
    // resumed schedules a start; resuming twice schedules one.
    const bool wasPaused = m_isPaused.exchange(paused);
    if (wasPaused && !paused && m_isRunning && !m_isDiscovering && mayDiscover())
        m_schedule(m_timing.restartAfterFinishMs, this, [this] {
            // Monitoring may stop during the wait, and startDiscovery tests the pause and the
            // adapter but not m_isRunning.
            if (m_isRunning)
                startDiscovery();
        });
}

void BluetoothWatcher::checkBluetoothState()
{
    if (m_isPaused || !m_isRunning)
        return;
    BluetoothController controller;
    if (m_restartSleep)
        controller.setSleeper(m_restartSleep);
    const int status = controller.getBluetoothStatus();
    // The old values are taken before the branches below overwrite them; the comparison at the end
    // depends on that.
    const bool wasAvailable = m_bluetoothAvailable;
    const bool wasEnabled = m_bluetoothEnabled;
    const QList<BluetoothClassDevice> devices = controller.getBluetoothDevices();

    // A powered adapter shows as the radio and its enumerator; a single entry is a switched-off one.
    if (devices.isEmpty()) {
        m_bluetoothEnabled = false;
    } else if (devices.size() == 1) {
        // Stays false even if enabling the adapter below succeeds. A later check that lists two or
        // more entries, or a host mode signal, sets it.
        m_bluetoothEnabled = false;
        if (devices.first().enabled) {
            reportAllOffline();
        } else {
            qDebug().nospace() << "m_discoveryAgent->isActive() " << bool(m_isDiscovering);
            qDebug().nospace() << "BluetoothController::enableBluetoothAdapter() "
                               << controller.enableBluetoothAdapter();
            const int serviceStatus = controller.getServiceStatus();
            if (serviceStatus != BluetoothController::Running) {
                qDebug().noquote() << BluetoothController::serviceStatusToString(serviceStatus);
                qDebug().nospace() << "BluetoothController::restartBluetoothService() "
                                   << controller.restartBluetoothService();
            }
        }
    } else {
        m_bluetoothEnabled = true;
    }
    m_bluetoothAvailable = status == BluetoothController::Available;

    if (wasAvailable != m_bluetoothAvailable || wasEnabled != m_bluetoothEnabled) {
        qDebug() << "Bluetooth state changed - Available:" << bool(m_bluetoothAvailable)
                 << "Enabled:" << bool(m_bluetoothEnabled);
        // The check runs on the worker's thread, while discovery belongs to the GUI thread, hence
        // the queued call.
        QMetaObject::invokeMethod(this, &BluetoothWatcher::applyBluetoothState, Qt::QueuedConnection);
    }
}

void BluetoothWatcher::reportAllOffline()
{
    QList<BluetoothDeviceInfo> known;
    {
        // Works on a copy, because updateBluetoothDeviceState locks the same non-recursive mutex
        // and would deadlock if called with it held.
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        known = m_bluetoothDevices.values();
    }
    for (const BluetoothDeviceInfo &device : qAsConst(known)) {
        // The id is rebuilt from the same three parts used at discovery, so it matches the map
        // key. Devices already offline cause no signal.
        updateBluetoothDeviceState(
            makeBluetoothDeviceId(device.deviceName, device.bluetoothAddress, device.eqPointCount), false, device);
    }
}

void BluetoothWatcher::applyBluetoothState()
{
    // The flags are read when the queued call runs, so listeners get the current state, not the
    // one at posting time.
    emit bluetoothAdapterStateChanged(m_bluetoothAvailable, m_bluetoothEnabled);
    if (m_bluetoothEnabled && !m_isPaused && !m_isDiscovering)
        QMetaObject::invokeMethod(this, &BluetoothWatcher::startDiscoveryInMainThread, Qt::QueuedConnection);
    else if (!m_bluetoothEnabled && m_isDiscovering)
        QMetaObject::invokeMethod(this, &BluetoothWatcher::stopDiscoveryInMainThread, Qt::QueuedConnection);
}

void BluetoothWatcher::onHostModeChanged(QBluetoothLocalDevice::HostMode mode)
{
    const bool enabled = mode != QBluetoothLocalDevice::HostPoweredOff;
    // The adapter check writes the same flag. Whichever notices a change first acts on it, and the
    // other then finds nothing new.
    if (enabled == m_bluetoothEnabled)
        return;
    m_bluetoothEnabled = enabled;
    emit bluetoothAdapterStateChanged(m_bluetoothAvailable, enabled);
    if (enabled && !m_isPaused)
        startDiscovery();
    else
        stopDiscovery();
}

void BluetoothWatcher::startDiscovery()
{
    // m_startPending covers the wait for the agent to stop, when m_isDiscovering may still be
    // false; without it a second call could schedule a second start.
    if (!m_discoveryAgent || m_isDiscovering || m_startPending || !mayDiscover())
        return;
    const qint64 now = m_now();
    // With the default 3000 ms, after a start at 10000 a call at 12500 is skipped and one at 13000
    // goes ahead. A skipped start is not rescheduled here.
    if (now - s_lastDiscoveryStart < m_timing.startThrottleMs) {
        qDebug() << "Too frequent Bluetooth discovery start, skipping";
        return;
    }
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &BluetoothWatcher::startDiscoveryInMainThread, Qt::QueuedConnection);
        return;
    }
    if (m_discoveryAgent->isActive()) {
        qDebug() << "Discovery agent is still active, stopping first";
        m_discoveryAgent->stop();
        // Let the agent wind down without blocking the GUI thread, then go on as before.
        m_startPending = true;
        // The time of the request is passed on, so the throttle counts from there: requested at
        // 10000 and begun at 10500, the next start is allowed from 13000.
        m_schedule(m_timing.agentStopPauseMs, this, [this, now] {
            m_startPending = false;
            // The GUI thread ran on during the wait: a pause, a switched-off adapter or a run started
            // since then wins.
            if (mayDiscover() && !m_isDiscovering)
                beginRun(now);
        });
        return;
    }
    beginRun(now);
}

// Expects the caller to have tested mayDiscover() and to be in the GUI thread. Recording the time
// here makes the throttle cover both the immediate and the delayed start.
void BluetoothWatcher::beginRun(qint64 now)
{
    qDebug() << "Starting Bluetooth discovery...";
    s_lastDiscoveryStart = now;
    m_discoveryAgent->start();
    m_isDiscovering = true;
    m_discoveryTimer.start();
}

// Queued even when called in the GUI thread, so the run may still be active when this returns.
void BluetoothWatcher::stopDiscovery()
{
    if (m_discoveryAgent)
        QMetaObject::invokeMethod(this, &BluetoothWatcher::stopDiscoveryInMainThread, Qt::QueuedConnection);
}

// Tests the agent itself rather than m_isDiscovering. This path neither obeys the start throttle
// nor updates its time stamp.
void BluetoothWatcher::startDiscoveryInMainThread()
{
    if (!m_discoveryAgent || m_discoveryAgent->isActive() || !mayDiscover())
        return;
    qDebug() << "Starting Bluetooth discovery in main thread";
    m_discoveryAgent->start();
    m_isDiscovering = true;
    m_discoveryTimer.start();
}

void BluetoothWatcher::stopDiscoveryInMainThread()
{
    if (!m_discoveryAgent)
        return;
    if (m_discoveryAgent->isActive()) {
        qDebug() << "Stopping Bluetooth discovery in main thread";
        m_discoveryAgent->stop();
    }
    // Stopping the agent emits nothing, so onDiscoveryFinished will not do this cleanup.
    m_isDiscovering = false;
    m_discoveryTimer.stop();
}

void BluetoothWatcher::onBluetoothDiscoveryTimeout()
{
    if (!m_discoveryAgent || !m_discoveryAgent->isActive())
        return;
    qDebug() << "Bluetooth discovery timeout, stopping";
    m_discoveryAgent->stop();
    // Cleared by hand, as no finished signal follows the stop; the single-shot timer has already
    // expired.
    m_isDiscovering = false;
}

void BluetoothWatcher::onDiscoveryFinished()
{
    m_isDiscovering = false;
    m_discoveryTimer.stop();
    qDebug() << "Bluetooth discovery finished";
    // Links one run to the next. If paused or switched off, the chain ends here, and resuming or
    // the adapter's return starts it again.
    if (mayDiscover())
        m_schedule(m_timing.restartAfterFinishMs, this, [this] { startDiscovery(); });
}

void BluetoothWatcher::onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error)
{
    qWarning() << "Bluetooth discovery error:"
               << QMetaEnum::fromType<QBluetoothDeviceDiscoveryAgent::Error>().valueToKey(error);
    m_isDiscovering = false;
    m_discoveryTimer.stop();
    // Retrying is pointless without power; the adapter's return starts discovery through
    // applyBluetoothState or onHostModeChanged.
    if (error == QBluetoothDeviceDiscoveryAgent::PoweredOffError)
        return;
    // The condition is tested when the delay ends, since a pause or power-off may come in between.
    m_schedule(m_timing.restartAfterErrorMs, this, [this] {
        if (mayDiscover())
            startDiscovery();
    });
}

void BluetoothWatcher::onBluetoothDeviceDiscovered(const QBluetoothDeviceInfo &info)
{
    const QString name = info.name();
    // Matches anywhere in the name, but only in the exact case.
    if (!name.contains(NameFilter)) {
        qDebug().noquote().nospace() << "\tfilter device " << name;
        return;
    }
    BluetoothDeviceInfo record;
    record.deviceName = name;
    record.bluetoothAddress = info.address().toString();
    // Without a lookup function the count is 0, not the struct's default of 5; it becomes part of
    // the id.
    record.eqPointCount = m_eqPointCount ? m_eqPointCount(name) : 0;
    record.lastSeen = QDateTime::currentDateTime();
    const QString id = makeBluetoothDeviceId(name, record.bluetoothAddress, record.eqPointCount);
    qDebug().noquote().nospace() << "pass deviceId " << id;
    updateBluetoothDeviceState(id, true, record);
}

void BluetoothWatcher::updateBluetoothDeviceState(const QString &id, bool online, BluetoothDeviceInfo record)
{
    bool wasOnline = false;
    {
        // The lock covers only the map work. The signals go out after its release, so a slot that
        // leads back here cannot deadlock.
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        const auto it = m_bluetoothDevices.find(id);
        // An unknown device counts as offline, so reporting it offline changes nothing and stays
        // silent.
        wasOnline = it != m_bluetoothDevices.end() && it->isOnline;
        if (online) {
            // Each sighting replaces the stored record and so refreshes lastSeen, even when no
            // signal follows.
            record.isOnline = true;
            m_bluetoothDevices.insert(id, record);
        } else if (it != m_bluetoothDevices.end()) {
            // The local copy is what the offline signal carries; the map entry stays, merely
            // marked offline, so a later sighting counts as a return.
            record.isOnline = false;
            it->isOnline = false;
        }
    }
    if (online == wasOnline)
        return;

    DeviceInfo info;
    info.deviceId = id;
    info.connectionType = DeviceInfo::ConnectionBluetooth;
    info.deviceName = record.deviceName.isEmpty() ? id : record.deviceName;
    info.shortName = DeviceInfo::shortNameOf(record.deviceName, info.deviceName);
    info.bluetoothInfo = record;
    info.lastSeen = record.lastSeen;
    if (online) {
        // The manager is told before the signals go out, so directly connected slots run after its
        // update.
        DeviceManager::instance()->addDevice(info);
        emit bluetoothDeviceOnline(info);
    } else {
        DeviceManager::instance()->removeDevice(id);
        emit bluetoothDeviceOffline(info);
    }
    emit deviceStatusChanged(id, online ? StatusOnline : StatusOffline);
}
