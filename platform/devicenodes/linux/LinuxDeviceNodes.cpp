/*
 * Presents sysfs entries as device-node records with Windows-style status values. The two listing
 * helpers read sysfs afresh each time, and lookups by instance id search their combined result, so
 * an answer reflects the moment of the call. Nothing is cached between calls. The calls that would
 * change a node touch nothing: they log a refusal and return a failure value.
 */
#include "LinuxDeviceNodes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Returns the first line without surrounding white space. A missing or unreadable file gives the
// same empty string as an empty one, and callers treat both as an absent attribute.
QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Builds a record that reads as started with no problem; bluetoothNodes() overwrites the status
// afterwards for a blocked radio.
DeviceNodeRecord startedNode(const QString &description, const QStringList &hardwareIds, const QString &instanceId)
{
    DeviceNodeRecord node;
    node.description = description;
    node.hardwareIds = hardwareIds;
    node.instanceId = instanceId;
    node.statusRead = true;
    node.status = DeviceNodeApi::DnStarted;
    return node;
}

void logRefusal(const char *what, const QString &instanceId)
{
    qWarning().noquote() << "Device nodes:" << what << instanceId
                         << "refused; changing device nodes needs privileges this program does not take";
}

} // namespace

LinuxDeviceNodes::LinuxDeviceNodes(const QString &sysfsRoot)
    : m_root(sysfsRoot)
{
}

// A powered adapter is listed as the radio and its rfkill switch (two started nodes), a blocked one as
// the radio alone, disabled: the shape the adapter check expects of the system's lists.
QList<DeviceNodeRecord> LinuxDeviceNodes::bluetoothNodes() const
{
    QList<DeviceNodeRecord> nodes;
    const QDir classDir(m_root + QStringLiteral("/class/bluetooth"));
    // The class directory also holds entries for connections, such as hci0:64. The anchored
    // pattern keeps those from being listed as adapters.
    static const QRegularExpression adapterName(QStringLiteral("^hci[0-9]+$"));
    for (const QString &adapter : classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!adapterName.match(adapter).hasMatch())
            continue;
        const QDir adapterDir(classDir.filePath(adapter));
        // The switches are held back until all of them have been read, because a single blocked
        // one decides whether any is listed.
        QList<DeviceNodeRecord> switches;
        bool blocked = false;
        for (const QString &rfkill : adapterDir.entryList({ QStringLiteral("rfkill*") }, QDir::Dirs, QDir::Name)) {
            const QString path = adapterDir.filePath(rfkill);
            // Either kind of block is enough: soft 0 with hard 1 still makes the adapter blocked.
            // Once blocked is set, later switches cannot clear it.
            blocked = blocked || readLine(path + QStringLiteral("/soft")) == QLatin1String("1")
                || readLine(path + QStringLiteral("/hard")) == QLatin1String("1");
            switches << startedNode(readLine(path + QStringLiteral("/name")), {},
                                    QStringLiteral("bluetooth/%1/%2").arg(adapter, rfkill));
        }
        // Without a modalias the radio is still listed, with an empty list of hardware ids.
        const QString modalias = readLine(adapterDir.filePath(QStringLiteral("device/modalias")));
        DeviceNodeRecord radio = startedNode(adapter, modalias.isEmpty() ? QStringList() : QStringList { modalias },
                                             QStringLiteral("bluetooth/%1").arg(adapter));
        // The status is replaced, not combined, so DnStarted is gone and a blocked radio reads as
        // DnHasProblem with ProblemDisabled.
        if (blocked) {
            radio.status = DnHasProblem;
            radio.problem = ProblemDisabled;
            nodes << radio;
        } else {
            nodes << radio << switches;
        }
    }
    return nodes;
}

// Lists USB devices by directory name. The ids are rebuilt in the Windows form so that they
// compare like the ones read there: vendor 0a12, product 0001 and bcdDevice 8891 give
// USB\VID_0A12&PID_0001&REV_8891, followed by the same id without the revision.
QList<DeviceNodeRecord> LinuxDeviceNodes::usbNodes() const
{
    QList<DeviceNodeRecord> nodes;
    const QDir devicesDir(m_root + QStringLiteral("/bus/usb/devices"));
    for (const QString &name : devicesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = devicesDir.filePath(name);
        const QString vid = readLine(path + QStringLiteral("/idVendor")).toUpper();
        const QString pid = readLine(path + QStringLiteral("/idProduct")).toUpper();
        if (vid.isEmpty() || pid.isEmpty())
            continue; // an interface, not a device
        const QString base = QStringLiteral("USB\\VID_%1&PID_%2").arg(vid, pid);
        const QString rev = readLine(path + QStringLiteral("/bcdDevice")).toUpper();
        QStringList hardwareIds;
        // The more specific id goes first; a device without a readable revision has only the base
        // id.
        if (!rev.isEmpty())
            hardwareIds << QStringLiteral("%1&REV_%2").arg(base, rev);
        hardwareIds << base;
        const QString serial = readLine(path + QStringLiteral("/serial"));
        // The instance id ends in the serial number or, without one, in the sysfs name, such as
        // 1-4. In that case the id changes when the device is plugged into another port.
        nodes << startedNode(readLine(path + QStringLiteral("/product")), hardwareIds,
                             QStringLiteral("%1\\%2").arg(base, serial.isEmpty() ? name : serial));
    }
    return nodes;
}

// Rebuilds both lists and takes the first match, Bluetooth before USB, ignoring case. An empty id
// matches nothing. When it returns false, found is left untouched.
bool LinuxDeviceNodes::findNode(const QString &instanceId, DeviceNodeRecord *found) const
{
    for (const DeviceNodeRecord &node : bluetoothNodes() + usbNodes()) {
        if (!instanceId.isEmpty() && node.instanceId.compare(instanceId, Qt::CaseInsensitive) == 0) {
            *found = node;
            return true;
        }
    }
    return false;
}

// The listing reports success even when the sysfs directory is missing; the caller then sees an
// empty list, not an error.
DeviceNodeList LinuxDeviceNodes::presentDevices(DeviceSetupClass setupClass)
{
    DeviceNodeList list;
    list.ok = true;
    list.nodes = setupClass == DeviceSetupClass::Bluetooth ? bluetoothNodes() : usbNodes();
    return list;
}

// Yields at most one record. An unknown id is a successful listing with no nodes.
DeviceNodeList LinuxDeviceNodes::presentDevicesOfInstance(const QString &instanceId)
{
    DeviceNodeList list;
    list.ok = true;
    DeviceNodeRecord node;
    if (findNode(instanceId, &node))
        list.nodes << node;
    return list;
}

unsigned LinuxDeviceNodes::locateNode(const QString &instanceId)
{
    DeviceNodeRecord node;
    return findNode(instanceId, &node) ? CrSuccess : CrNoSuchDevnode;
}

// Writes status and problem only on success, so a caller must check the result before reading
// them. Both pointers must be valid.
unsigned LinuxDeviceNodes::nodeStatus(const QString &instanceId, unsigned long *status, unsigned long *problem)
{
    DeviceNodeRecord node;
    if (!findNode(instanceId, &node))
        return CrNoSuchDevnode;
    *status = node.status;
    *problem = node.problem;
    return CrSuccess;
}

// Refuses without looking the node up, so even an unknown id gets CrAccessDenied rather than
// CrNoSuchDevnode.
unsigned LinuxDeviceNodes::enableNode(const QString &instanceId, unsigned long)
{
    logRefusal("enabling", instanceId);
    return CrAccessDenied;
}

unsigned LinuxDeviceNodes::disableNode(const QString &instanceId)
{
    logRefusal("disabling", instanceId);
    return CrAccessDenied;
}

unsigned LinuxDeviceNodes::reenumerateTree()
{
    logRefusal("re-enumerating", QStringLiteral("the device tree"));
    return CrAccessDenied;
}

// Setup calls report last-error values, hence ErrorAccessDenied here and not the CrAccessDenied of
// the configuration manager calls.
unsigned long LinuxDeviceNodes::setPropertyChange(const QString &instanceId, unsigned)
{
    logRefusal("changing the state of", instanceId);
    return ErrorAccessDenied;
}

unsigned long LinuxDeviceNodes::callPropertyChangeInstaller(const QString &instanceId)
{
    logRefusal("changing the state of", instanceId);
    return ErrorAccessDenied;
}

// No command is started; -1 stands for its exit status and reads as failure, since success is 0.
int LinuxDeviceNodes::runEnableCommand(const QString &instanceId)
{
    logRefusal("running the enable command for", instanceId);
    return -1;
}
