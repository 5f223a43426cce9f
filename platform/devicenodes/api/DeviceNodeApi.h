#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Setup classes the program lists.
enum class DeviceSetupClass { Bluetooth, Usb };

// One present device node, read when the set was listed.
struct DeviceNodeRecord
{
    QString description;
    QStringList hardwareIds; // empty when the property cannot be read
    QString instanceId; // empty when it cannot be read
    unsigned long instanceIdError = 0; // the failed read's error
    bool statusRead = false;
    unsigned long status = 0;
    unsigned long problem = 0;
};

// A listed set of device nodes; error is the last error when the listing failed.
struct DeviceNodeList
{
    bool ok = false;
    unsigned long error = 0;
    QList<DeviceNodeRecord> nodes;
};

// The device-node functions the program needs, addressed by device instance id.
// Configuration manager calls return CONFIGRET values; setup calls return 0 or the last error.
class DeviceNodeApi
{
public:
    static constexpr unsigned CrSuccess = 0x00;
    static constexpr unsigned CrNoSuchDevnode = 0x0D;
    static constexpr unsigned CrAccessDenied = 0x33;

    static constexpr unsigned long DnStarted = 0x8;
    static constexpr unsigned long DnHasProblem = 0x400;
    static constexpr unsigned long ProblemDisabled = 22;

    static constexpr unsigned StateEnable = 1;
    static constexpr unsigned StateDisable = 2;

    static constexpr unsigned long ErrorAccessDenied = 5;
    static constexpr unsigned long ErrorInsufficientBuffer = 122;
    static constexpr unsigned long ErrorNotDisableable = 0xE0000231;

    virtual ~DeviceNodeApi() = default;

    // Present nodes of one setup class, in index order.
    virtual DeviceNodeList presentDevices(DeviceSetupClass setupClass) = 0;
    // Present nodes of any class whose enumerator is the given instance id.
    virtual DeviceNodeList presentDevicesOfInstance(const QString &instanceId) = 0;

    virtual unsigned locateNode(const QString &instanceId) = 0;
    virtual unsigned nodeStatus(const QString &instanceId, unsigned long *status, unsigned long *problem) = 0;
    virtual unsigned enableNode(const QString &instanceId, unsigned long flags) = 0;
    virtual unsigned disableNode(const QString &instanceId) = 0;
    // Locates the root of the device tree and asks for a re-enumeration below it; the locate result.
    virtual unsigned reenumerateTree() = 0;

    // Property change through the class installer: the parameters, then one installer call.
    virtual unsigned long setPropertyChange(const QString &instanceId, unsigned stateChange) = 0;
    virtual unsigned long callPropertyChangeInstaller(const QString &instanceId) = 0;

    // The system's own enable command as a last resort; its exit status.
    virtual int runEnableCommand(const QString &instanceId) = 0;

    // The implementation in use: an installed one (tests), else the one of this system.
    static DeviceNodeApi &current();
    static void install(DeviceNodeApi *api);
};
