#include "BluetoothWatcher.h"

#include "Bluetooth/BluetoothController.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaEnum>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

const QString BluetoothWatcher::NameFilter = QStringLiteral("HALVORIS-");
std::atomic<qint64> BluetoothWatcher::s_lastDiscoveryStart { 0 };

BluetoothWatcher::BluetoothWatcher(BluetoothDiscovery *agent, QObject *parent)
    : QObject(parent)
    , m_discoveryAgent(agent)
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_schedule([](int ms, QObject *context, std::function<void()> task) {
        QTimer::singleShot(ms, context, std::move(task));
    })
{
    qRegisterMetaType<QBluetoothDeviceInfo>();
    m_discoveryAgent->setParent(this);
    m_discoveryConnection = connect(m_discoveryAgent, &BluetoothDiscovery::deviceDiscovered, this,
                                    &BluetoothWatcher::onBluetoothDeviceDiscovered, Qt::QueuedConnection);
    connect(m_discoveryAgent, &BluetoothDiscovery::finished, this, &BluetoothWatcher::onDiscoveryFinished);
    connect(m_discoveryAgent, &BluetoothDiscovery::error, this, &BluetoothWatcher::onDiscoveryError);
    connect(m_discoveryAgent, &BluetoothDiscovery::hostModeStateChanged, this, &BluetoothWatcher::onHostModeChanged);

    m_discoveryTimer.setSingleShot(true);
    connect(&m_discoveryTimer, &QTimer::timeout, this, &BluetoothWatcher::onBluetoothDiscoveryTimeout);
    connect(&m_bluetoothCheckTimer, &QTimer::timeout, this, &BluetoothWatcher::onBluetoothCheckTimeout);
    setTiming(Timing());
}

BluetoothWatcher::~BluetoothWatcher()
{
    m_isRunning = false;
    m_bluetoothCheckTimer.stop();
    waitForChecks();
}

void BluetoothWatcher::setTiming(const Timing &timing)
{
    m_timing = timing;
    m_discoveryTimer.setInterval(timing.discoveryCutMs);
    m_bluetoothCheckTimer.setInterval(timing.checkIntervalMs);
}

void BluetoothWatcher::setRunning(bool running)
{
    m_isRunning = running;
    if (running) {
        m_bluetoothCheckTimer.start();
    } else {
        m_bluetoothCheckTimer.stop();
        stopDiscovery();
    }
}

void BluetoothWatcher::waitForChecks()
{
    std::unique_lock<std::mutex> lock(m_checkMutex);
    m_checksDone.wait(lock, [this] { return m_checksInFlight == 0; });
}

void BluetoothWatcher::onBluetoothCheckTimeout()
{
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        ++m_checksInFlight;
    }
    // Checks may overlap: one that restarts the service outlasts the interval.
    QtConcurrent::run(QThreadPool::globalInstance(), [this] {
        checkBluetoothState();
        std::lock_guard<std::mutex> lock(m_checkMutex);
        --m_checksInFlight;
        m_checksDone.notify_all();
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
    const bool wasAvailable = m_bluetoothAvailable;
    const bool wasEnabled = m_bluetoothEnabled;
    const QList<BluetoothClassDevice> devices = controller.getBluetoothDevices();

    // A powered adapter shows as the radio and its enumerator; a single entry is a switched-off one.
    if (devices.isEmpty()) {
        m_bluetoothEnabled = false;
    } else if (devices.size() == 1) {
        m_bluetoothEnabled = false;
        if (devices.first().enabled) {
            emit bluetoothDevicesLost();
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
        QMetaObject::invokeMethod(this, &BluetoothWatcher::applyBluetoothState, Qt::QueuedConnection);
    }
}

void BluetoothWatcher::applyBluetoothState()
{
    emit bluetoothAdapterStateChanged(m_bluetoothAvailable, m_bluetoothEnabled);
    if (m_bluetoothEnabled && !m_isPaused && !m_isDiscovering)
        QMetaObject::invokeMethod(this, &BluetoothWatcher::startDiscoveryInMainThread, Qt::QueuedConnection);
    else if (!m_bluetoothEnabled && m_isDiscovering)
        QMetaObject::invokeMethod(this, &BluetoothWatcher::stopDiscoveryInMainThread, Qt::QueuedConnection);
}

void BluetoothWatcher::onHostModeChanged(QBluetoothLocalDevice::HostMode mode)
{
    const bool enabled = mode != QBluetoothLocalDevice::HostPoweredOff;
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
    if (m_isDiscovering || m_startPending || !mayDiscover())
        return;
    const qint64 now = m_now();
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
        m_schedule(m_timing.agentStopPauseMs, this, [this, now] {
            m_startPending = false;
            beginRun(now);
        });
        return;
    }
    beginRun(now);
}

void BluetoothWatcher::beginRun(qint64 now)
{
    qDebug() << "Starting Bluetooth discovery...";
    s_lastDiscoveryStart = now;
    m_discoveryAgent->start();
    m_isDiscovering = true;
    m_discoveryTimer.start();
}

void BluetoothWatcher::stopDiscovery()
{
    QMetaObject::invokeMethod(this, &BluetoothWatcher::stopDiscoveryInMainThread, Qt::QueuedConnection);
}

void BluetoothWatcher::startDiscoveryInMainThread()
{
    if (m_discoveryAgent->isActive() || !mayDiscover())
        return;
    qDebug() << "Starting Bluetooth discovery in main thread";
    m_discoveryAgent->start();
    m_isDiscovering = true;
    m_discoveryTimer.start();
}

void BluetoothWatcher::stopDiscoveryInMainThread()
{
    if (m_discoveryAgent->isActive()) {
        qDebug() << "Stopping Bluetooth discovery in main thread";
        m_discoveryAgent->stop();
    }
    m_isDiscovering = false;
    m_discoveryTimer.stop();
}

void BluetoothWatcher::onBluetoothDiscoveryTimeout()
{
    if (!m_discoveryAgent->isActive())
        return;
    qDebug() << "Bluetooth discovery timeout, stopping";
    m_discoveryAgent->stop();
    m_isDiscovering = false;
}

void BluetoothWatcher::onDiscoveryFinished()
{
    m_isDiscovering = false;
    m_discoveryTimer.stop();
    qDebug() << "Bluetooth discovery finished";
    if (mayDiscover())
        m_schedule(m_timing.restartAfterFinishMs, this, [this] { startDiscovery(); });
}

void BluetoothWatcher::onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error)
{
    qWarning() << "Bluetooth discovery error:"
               << QMetaEnum::fromType<QBluetoothDeviceDiscoveryAgent::Error>().valueToKey(error);
    m_isDiscovering = false;
    m_discoveryTimer.stop();
    if (error == QBluetoothDeviceDiscoveryAgent::PoweredOffError)
        return;
    m_schedule(m_timing.restartAfterErrorMs, this, [this] {
        if (mayDiscover())
            startDiscovery();
    });
}

void BluetoothWatcher::onBluetoothDeviceDiscovered(const QBluetoothDeviceInfo &info)
{
    const QString name = info.name();
    if (!name.contains(NameFilter)) {
        qDebug().noquote().nospace() << "\tfilter device " << name;
        return;
    }
    emit makerDeviceDiscovered(name, info.address().toString());
}
