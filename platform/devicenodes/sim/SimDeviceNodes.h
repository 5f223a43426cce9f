#pragma once

#include "DeviceNodeApi.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>

// A scriptable in-memory device tree. Nodes start and stop as the calls made on them say; results
// can be scripted per node. Every call is recorded ("enable <id>", "list usb", ...).
class SimDeviceNodes : public DeviceNodeApi
{
public:
    enum class Adapter { None, Off, Powered };

    struct Node
    {
        DeviceSetupClass setupClass = DeviceSetupClass::Usb;
        QString description;
        QStringList hardwareIds;
        QString instanceId;
        unsigned long instanceIdError = 0; // with an empty instanceId: the read's error
        bool statusReadable = true;
        bool disabled = false;
        bool staysDisabled = false; // enabling reports success, the node stays disabled
        unsigned enableResult = CrSuccess;
        unsigned disableResult = CrSuccess;
        unsigned long setParamsError = 0;
        QList<unsigned long> installerErrors; // taken one per installer call, then success
    };

    // Installs itself as the current implementation for its life.
    SimDeviceNodes();
    ~SimDeviceNodes() override;

    void addNode(const Node &node);
    void removeNode(const QString &instanceId);
    // The Bluetooth class as the system lists it: two started nodes, one disabled node, or none.
    void setBluetoothAdapter(Adapter adapter);
    void failListing(DeviceSetupClass setupClass, unsigned long error);
    void setEnableCommandExit(int exitStatus) { m_enableCommandExit = exitStatus; }
    void setRootLocatable(bool locatable) { m_rootLocatable = locatable; }
    bool isDisabled(const QString &instanceId) const;
    QStringList calls() const;
    int callCount(const QString &prefix) const;
    void clearCalls();

    DeviceNodeList presentDevices(DeviceSetupClass setupClass) override;
    DeviceNodeList presentDevicesOfInstance(const QString &instanceId) override;
    unsigned locateNode(const QString &instanceId) override;
    unsigned nodeStatus(const QString &instanceId, unsigned long *status, unsigned long *problem) override;
    unsigned enableNode(const QString &instanceId, unsigned long flags) override;
    unsigned disableNode(const QString &instanceId) override;
    unsigned reenumerateTree() override;
    unsigned long setPropertyChange(const QString &instanceId, unsigned stateChange) override;
    unsigned long callPropertyChangeInstaller(const QString &instanceId) override;
    int runEnableCommand(const QString &instanceId) override;

private:
    Node *find(const QString &instanceId);
    static DeviceNodeRecord record(const Node &node);
    static void setDisabled(Node &node, bool disabled);
    void log(const QString &call);

    mutable QMutex m_mutex;
    QList<Node> m_nodes;
    QHash<int, unsigned long> m_listingErrors;
    QHash<QString, unsigned> m_pendingChange;
    QStringList m_calls;
    int m_enableCommandExit = 1;
    bool m_rootLocatable = true;
};

Q_DECLARE_METATYPE(SimDeviceNodes::Adapter)
