/*
 * Plays a device tree from a list of scripted nodes and records each DeviceNodeApi call before
 * acting on it, so failed calls show up in the record too. Construction installs the object as the
 * current implementation and destruction clears that slot. One mutex guards nodes, scripted errors
 * and the call record; public methods take it, while the private helpers expect it to be held or
 * need no lock. A property change takes two steps: setPropertyChange() stores the wanted state and
 * callPropertyChangeInstaller() applies it.
 */
#include "SimDeviceNodes.h"

#include <QMutexLocker>
#include <algorithm>

namespace {
const char *className(DeviceSetupClass setupClass)
{
    return setupClass == DeviceSetupClass::Bluetooth ? "bluetooth" : "usb";
}
} // namespace

SimDeviceNodes::SimDeviceNodes()
{
    DeviceNodeApi::install(this);
}

SimDeviceNodes::~SimDeviceNodes()
{
    DeviceNodeApi::install(nullptr);
}

void SimDeviceNodes::addNode(const Node &node)
{
    QMutexLocker lock(&m_mutex);
    m_nodes << node;
}

// Removes every node with this id, ignoring case; an unknown id changes nothing.
void SimDeviceNodes::removeNode(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    m_nodes.erase(
        std::remove_if(m_nodes.begin(), m_nodes.end(),
                       [&](const Node &n) { return n.instanceId.compare(instanceId, Qt::CaseInsensitive) == 0; }),
        m_nodes.end());
}

// Replaces the whole Bluetooth class, including nodes added with addNode(). Adapter::None
// therefore just leaves the class empty, and USB nodes are kept.
void SimDeviceNodes::setBluetoothAdapter(Adapter adapter)
{
    QMutexLocker lock(&m_mutex);
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                 [](const Node &n) { return n.setupClass == DeviceSetupClass::Bluetooth; }),
                  m_nodes.end());
    Node radio;
    radio.setupClass = DeviceSetupClass::Bluetooth;
    radio.description = QStringLiteral("Generic Bluetooth Radio");
    radio.hardwareIds = QStringList { QStringLiteral("USB\\VID_8087&PID_0029&REV_0001") };
    radio.instanceId = QStringLiteral("USB\\VID_8087&PID_0029\\5&1A2B3C4D&0&10");
    if (adapter == Adapter::Off) {
        radio.disabled = true;
        m_nodes << radio;
    } else if (adapter == Adapter::Powered) {
        // Copying the radio carries over the setup class and the started state; only the
        // description and ids differ.
        Node enumerator = radio;
        enumerator.description = QStringLiteral("Bluetooth Device (RFCOMM Protocol TDI)");
        enumerator.hardwareIds = QStringList { QStringLiteral("BTH\\MS_RFCOMM") };
        enumerator.instanceId = QStringLiteral("BTH\\MS_RFCOMM\\7&2B3C4D5E&0&0");
        m_nodes << radio << enumerator;
    }
}

// The error stays in force for later listings of this class. Even an error of 0 makes the listing
// fail, because the entry's presence decides. Listings by instance id are not affected.
void SimDeviceNodes::failListing(DeviceSetupClass setupClass, unsigned long error)
{
    QMutexLocker lock(&m_mutex);
    m_listingErrors.insert(int(setupClass), error);
}

// An unknown id also gives false, so false alone does not prove that the node exists.
bool SimDeviceNodes::isDisabled(const QString &instanceId) const
{
    QMutexLocker lock(&m_mutex);
    for (const Node &node : m_nodes) {
        if (node.instanceId.compare(instanceId, Qt::CaseInsensitive) == 0)
            return node.disabled;
    }
    return false;
}

QStringList SimDeviceNodes::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

// Matches the start of the recorded text, case included: "list" counts class listings and instance
// listings alike, "list usb" only the USB ones.
int SimDeviceNodes::callCount(const QString &prefix) const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const QString &c) { return c.startsWith(prefix); }));
}

void SimDeviceNodes::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

// Must be called with m_mutex held. It must not lock by itself, because the mutex is not recursive
// and the caller would deadlock.
void SimDeviceNodes::log(const QString &call)
{
    m_calls << call;
}

// Returns a pointer into m_nodes, valid only while the caller holds the lock and the list is not
// changed. An empty id finds nothing, so nodes scripted with an unreadable id cannot be addressed.
SimDeviceNodes::Node *SimDeviceNodes::find(const QString &instanceId)
{
    if (instanceId.isEmpty())
        return nullptr;
    for (Node &node : m_nodes) {
        if (node.instanceId.compare(instanceId, Qt::CaseInsensitive) == 0)
            return &node;
    }
    return nullptr;
}

// Derives the status from the disabled flag. With an unreadable status, both status and problem
// stay 0 and statusRead is false.
DeviceNodeRecord SimDeviceNodes::record(const Node &node)
{
    DeviceNodeRecord r;
    r.description = node.description;
    r.hardwareIds = node.hardwareIds;
    r.instanceId = node.instanceId;
    r.instanceIdError = node.instanceIdError;
    r.statusRead = node.statusReadable;
    if (node.statusReadable) {
        r.status = node.disabled ? DnHasProblem : DnStarted;
        r.problem = node.disabled ? ProblemDisabled : 0;
    }
    return r;
}

// With staysDisabled set, the node ends up disabled whichever state was asked for, while the
// calling method still reports success.
void SimDeviceNodes::setDisabled(Node &node, bool disabled)
{
    node.disabled = disabled || node.staysDisabled;
}

DeviceNodeList SimDeviceNodes::presentDevices(DeviceSetupClass setupClass)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("list %1").arg(QLatin1String(className(setupClass))));
    DeviceNodeList list;
    if (m_listingErrors.contains(int(setupClass))) {
        // Returning here leaves ok false and the node list empty.
        list.error = m_listingErrors.value(int(setupClass));
        return list;
    }
    list.ok = true;
    for (const Node &node : m_nodes) {
        if (node.setupClass == setupClass)
            list.nodes << record(node);
    }
    return list;
}

DeviceNodeList SimDeviceNodes::presentDevicesOfInstance(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("list instance %1").arg(instanceId));
    DeviceNodeList list;
    list.ok = true;
    if (const Node *node = find(instanceId))
        list.nodes << record(*node);
    return list;
}

unsigned SimDeviceNodes::locateNode(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("locate %1").arg(instanceId));
    return find(instanceId) ? CrSuccess : CrNoSuchDevnode;
}

// A known node with an unreadable status gives CrAccessDenied, an unknown one CrNoSuchDevnode; in
// both cases the output values are left untouched.
unsigned SimDeviceNodes::nodeStatus(const QString &instanceId, unsigned long *status, unsigned long *problem)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("status %1").arg(instanceId));
    const Node *node = find(instanceId);
    if (!node)
        return CrNoSuchDevnode;
    const DeviceNodeRecord r = record(*node);
    if (!r.statusRead)
        return CrAccessDenied;
    *status = r.status;
    *problem = r.problem;
    return CrSuccess;
}

unsigned SimDeviceNodes::enableNode(const QString &instanceId, unsigned long flags)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("enable %1 %2").arg(instanceId).arg(flags));
    Node *node = find(instanceId);
    if (!node)
        return CrNoSuchDevnode;
    // A scripted failure returns before the state changes, so the node stays as it was.
    if (node->enableResult != CrSuccess)
        return node->enableResult;
    setDisabled(*node, false);
    return CrSuccess;
}

unsigned SimDeviceNodes::disableNode(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("disable %1").arg(instanceId));
    Node *node = find(instanceId);
    if (!node)
        return CrNoSuchDevnode;
    if (node->disableResult != CrSuccess)
        return node->disableResult;
    setDisabled(*node, true);
    return CrSuccess;
}

// Changes no node; the result depends only on whether the root was scripted as locatable.
unsigned SimDeviceNodes::reenumerateTree()
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("reenumerate"));
    return m_rootLocatable ? CrSuccess : CrNoSuchDevnode;
}

unsigned long SimDeviceNodes::setPropertyChange(const QString &instanceId, unsigned stateChange)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("params %1 %2").arg(instanceId).arg(stateChange));
    Node *node = find(instanceId);
    if (!node)
        return ErrorAccessDenied;
    if (node->setParamsError != 0)
        return node->setParamsError;
    // The key is upper-cased so that the installer call finds the change even if it spells the id
    // in another case. A second change for the same node replaces the first.
    m_pendingChange.insert(instanceId.toUpper(), stateChange);
    return 0;
}

unsigned long SimDeviceNodes::callPropertyChangeInstaller(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("installer %1").arg(instanceId));
    Node *node = find(instanceId);
    if (!node)
        return ErrorAccessDenied;
    // Each call uses up one entry, and an entry of 0 lets that call through. With the list 5, 0
    // the first call fails with 5 and the second applies the change.
    if (!node->installerErrors.isEmpty()) {
        const unsigned long error = node->installerErrors.takeFirst();
        if (error != 0)
            return error;
    }
    // Without a stored change the node is enabled. The stored change is not removed, so a further
    // installer call applies it again, and a call that failed above can be repeated without
    // setting the parameters anew.
    setDisabled(*node, m_pendingChange.value(instanceId.toUpper(), StateEnable) == StateDisable);
    return 0;
}

// The scripted exit status is returned even for an unknown id. It starts as 1, so the command
// fails until a test sets it to 0.
int SimDeviceNodes::runEnableCommand(const QString &instanceId)
{
    QMutexLocker lock(&m_mutex);
    log(QStringLiteral("command %1").arg(instanceId));
    if (m_enableCommandExit == 0) {
        // Clears the flag directly instead of through setDisabled(), so this command starts even a
        // node marked staysDisabled.
        if (Node *node = find(instanceId))
            node->disabled = false;
    }
    return m_enableCommandExit;
}
