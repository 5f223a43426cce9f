/*
 * Judges whether Bluetooth is usable and offers two repairs, working through four system
 * interfaces that share one service name. The status check goes from the service to the radio,
 * then to the device nodes, and last to traces left in the system, stopping at the first level
 * that settles the answer. Its result is kept for a few seconds, and the nodes it found are kept
 * for the device getter. Enabling adapters and restarting the service leave both caches as they
 * are, so a status asked for soon afterwards can still be the earlier one.
 */
#include "BluetoothController.h"

#include "BluetoothRadioApi.h"
#include "DeviceNodeApi.h"
#include "RegistryAccess.h"
#include "ServiceControl.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

namespace {

const QString GLOB_bluetoothServiceName = QStringLiteral("bthserv");
constexpr int GLOB_restartPauseMs = 1500;

} // namespace

// The interfaces are bound once, as references, so they must outlive the controller. The default
// clock is monotonic: a change of the wall clock cannot stretch or cut the cache time.
BluetoothController::BluetoothController()
    : m_nodes(DeviceNodeApi::current())
    , m_services(ServiceControl::current())
    , m_registry(RegistryAccess::current())
    , m_radio(BluetoothRadioApi::current())
    , m_clock([] { return quint64(QDeadlineTimer::current().deadline()); })
    , m_sleep([](int ms) { QThread::msleep(ulong(ms)); })
{
}

QList<BluetoothClassDevice> BluetoothController::enumerateBluetoothDevices()
{
    DeviceNodeList list = m_nodes.presentDevices(DeviceSetupClass::Bluetooth);
    // A listing that succeeds but is empty is asked for once more. A failed one is not repeated
    // and ends as an empty list, which callers cannot tell from having no nodes.
    if (list.ok && list.nodes.isEmpty())
        list = m_nodes.presentDevices(DeviceSetupClass::Bluetooth);

    QList<BluetoothClassDevice> devices;
    for (const DeviceNodeRecord &node : qAsConst(list.nodes)) {
        BluetoothClassDevice device;
        device.description = node.description;
        // value(0) gives an empty string for a node without hardware ids, where an index would be
        // out of range.
        device.hardwareId = node.hardwareIds.value(0);
        device.instanceId = node.instanceId;
        // Enabled needs all three: a status that was read, the started bit set and the problem bit
        // clear. An unreadable status therefore counts as disabled.
        device.enabled = node.statusRead && (node.status & DeviceNodeApi::DnStarted)
            && !(node.status & DeviceNodeApi::DnHasProblem);
        device.readTime = QDateTime::currentMSecsSinceEpoch();
        devices << device;
    }
    return devices;
}

int BluetoothController::getBluetoothStatus()
{
    const quint64 now = m_clock();
    // With the default interval of 5000 ms, a status taken at 10000 is returned up to 14999 and
    // determined anew at 15000. NotQueried forces the first check whatever the clock says.
    if (m_status != NotQueried && now - m_lastCheckTime < m_checkInterval)
        return m_status;
    m_lastCheckTime = now;

    if (!isServiceInstalled()) {
        m_status = Unavailable;
        return m_status;
    }
    // A readable radio settles the matter without listing nodes, so the kept device list is not
    // refreshed on this path. An unreadable radio is no verdict yet; the nodes decide.
    if (m_radio.hasRadioFunctions() && isRadioAvailable()) {
        m_status = queryServiceState() == ServiceControl::StateRunning ? Available : ServiceNotRunning;
        return m_status;
    }
    const QList<BluetoothClassDevice> devices = enumerateBluetoothDevices();
    if (devices.isEmpty()) {
        // Without nodes, a present entity still counts as available, while registry keys alone
        // only show that an adapter was set up, hence disabled.
        if (hasBluetoothPnpEntity())
            m_status = Available;
        else if (hasBluetoothRegistryKeys())
            m_status = AdapterDisabled;
        else
            m_status = Unavailable;
        return m_status;
    }
    const bool anyEnabled
        = std::any_of(devices.cbegin(), devices.cend(), [](const BluetoothClassDevice &d) { return d.enabled; });
    // One working node is enough; disabled ones beside it do not matter.
    m_status = anyEnabled ? Available : AdapterDisabled;
    m_devices = devices;
    return m_status;
}

QList<BluetoothClassDevice> BluetoothController::getBluetoothDevices()
{
    // An empty result is not remembered, so the next call lists again; a non-empty one stays until
    // a status check replaces it.
    if (m_devices.isEmpty())
        m_devices = enumerateBluetoothDevices();
    return m_devices;
}

bool BluetoothController::enableBluetoothAdapter()
{
    bool enabledAny = false;
    // Works on a fresh listing, since the kept one may hold outdated enabled flags.
    for (const BluetoothClassDevice &device : enumerateBluetoothDevices()) {
        if (device.enabled || device.instanceId.isEmpty())
            continue;
        if (m_nodes.locateNode(device.instanceId) != DeviceNodeApi::CrSuccess)
            continue;
        if (m_nodes.enableNode(device.instanceId, 0) == DeviceNodeApi::CrSuccess)
            enabledAny = true;
    }
    // The service is started only after a node was enabled, and its outcome does not change the
    // result: true means that at least one node was enabled.
    if (enabledAny)
        controlService(GLOB_bluetoothServiceName, true);
    return enabledAny;
}

int BluetoothController::getServiceStatus()
{
    switch (queryServiceState()) {
    case -1:
        return NotInstalled;
    case ServiceControl::StateStopped:
        return Stopped;
    case ServiceControl::StateStartPending:
        return StartPending;
    case ServiceControl::StateStopPending:
        return StopPending;
    case ServiceControl::StateRunning:
        return Running;
    default:
        return Error;
    }
}

QString BluetoothController::serviceStatusToString(int status)
{
    switch (status) {
    case NotInstalled:
        return QStringLiteral("Not installed");
    case Stopped:
        return QStringLiteral("Stopped");
    case Running:
        return QStringLiteral("Running");
    case StartPending:
        return QStringLiteral("Start pending");
    case StopPending:
        return QStringLiteral("Stop pending");
    case Error:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Unknown");
    }
}

bool BluetoothController::restartBluetoothService()
{
    controlService(GLOB_bluetoothServiceName, false);
    // The pause follows the stop request even if that failed; only the outcome of the start is
    // returned.
    m_sleep(GLOB_restartPauseMs);
    return controlService(GLOB_bluetoothServiceName, true);
}

bool BluetoothController::isServiceInstalled()
{
    return m_services.isInstalled(GLOB_bluetoothServiceName);
}

int BluetoothController::queryServiceState()
{
    return m_services.queryState(GLOB_bluetoothServiceName);
}

bool BluetoothController::isRadioAvailable()
{
    return m_radio.radioInfoReadable();
}

bool BluetoothController::hasBluetoothPnpEntity()
{
    return m_radio.hasBluetoothEntity();
}

bool BluetoothController::hasBluetoothRegistryKeys()
{
    return m_registry.keyExists(
               QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BTHPORT\\Parameters\\Devices"))
        || m_registry.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BTHUSB"));
}

bool BluetoothController::controlService(const QString &serviceName, bool start)
{
    return (start ? m_services.start(serviceName) : m_services.stop(serviceName)).ok();
}
