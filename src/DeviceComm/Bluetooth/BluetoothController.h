#pragma once

#include <QList>
#include <QString>
#include <functional>

class BluetoothRadioApi;
class DeviceNodeApi;
class RegistryAccess;
class ServiceControl;

// One present device node of the Bluetooth setup class.
struct BluetoothClassDevice
{
    QString description;
    QString hardwareId;
    QString instanceId;
    bool enabled = false;
    qint64 readTime = 0; // ms since the epoch
};

// Whether the computer can reach Bluetooth devices, and the two repairs when it cannot: enabling a
// disabled adapter node and restarting the Bluetooth support service. Created, used and destroyed on
// one thread for one adapter check; logs nothing itself.
class BluetoothController
{
public:
    enum BluetoothStatus { Unavailable = 0, Available = 1, AdapterDisabled = 2, ServiceNotRunning = 4, NotQueried = 5 };
    enum BluetoothServiceStatus {
        NotInstalled = 0,
        Stopped = 1,
        Running = 2,
        StartPending = 3,
        StopPending = 4,
        Error = 5
    };

    using Clock = std::function<quint64()>; // ms since system start
    using Sleeper = std::function<void(int ms)>;

    BluetoothController();
    ~BluetoothController() = default;
    BluetoothController(const BluetoothController &) = delete;
    BluetoothController &operator=(const BluetoothController &) = delete;

    int getBluetoothStatus();
    QList<BluetoothClassDevice> getBluetoothDevices();
    bool enableBluetoothAdapter();
    int getServiceStatus();
    static QString serviceStatusToString(int status);
    bool restartBluetoothService();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }

private:
    QList<BluetoothClassDevice> enumerateBluetoothDevices();
    bool isServiceInstalled();
    int queryServiceState();
    bool isRadioAvailable();
    bool hasBluetoothPnpEntity();
    bool hasBluetoothRegistryKeys();
    bool controlService(const QString &serviceName, bool start);

    int m_status = NotQueried;
    QList<BluetoothClassDevice> m_devices;
    quint64 m_lastCheckTime = 0;
    quint64 m_checkInterval = 5000;

    DeviceNodeApi &m_nodes;
    ServiceControl &m_services;
    RegistryAccess &m_registry;
    BluetoothRadioApi &m_radio;
    Clock m_clock;
    Sleeper m_sleep;
};
