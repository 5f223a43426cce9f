/*
 * Connects Qt's Bluetooth discovery agent and local adapter to the base class, whose callers then
 * need not touch either Qt object. The constructor makes every connection once, so repeated runs
 * through start and stop do not report a device twice.
 */
#include "QtBluetoothDiscovery.h"

namespace {
constexpr int GLOB_lowEnergyTimeoutMs = 29000;
}

// Both Qt objects are children of this one, which deletes them.
QtBluetoothDiscovery::QtBluetoothDiscovery(QObject *parent)
    : BluetoothDiscovery(parent)
    , m_localDevice(new QBluetoothLocalDevice(this))
    , m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
    m_agent->setLowEnergyDiscoveryTimeout(GLOB_lowEnergyTimeoutMs);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &BluetoothDiscovery::deviceDiscovered);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BluetoothDiscovery::finished);
    // The agent's getter and its signal share the name error; the overload picks the signal.
    connect(m_agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error), this,
            &BluetoothDiscovery::error);
    connect(m_localDevice, &QBluetoothLocalDevice::hostModeStateChanged, this,
            &BluetoothDiscovery::hostModeStateChanged);
}

void QtBluetoothDiscovery::start()
{
    m_agent->start();
}

void QtBluetoothDiscovery::stop()
{
    m_agent->stop();
}

bool QtBluetoothDiscovery::isActive() const
{
    return m_agent->isActive();
}
