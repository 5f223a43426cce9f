#include "BluetoothTestRig.h"

#include "Bluetooth/BTSerialPortComm.h"
#include "SimEarphone.h"

namespace BluetoothTestRig {

std::shared_ptr<ScriptedPortSource> portsFor(const SimEarphone &earphone, const QString &address)
{
    auto ports = std::make_shared<ScriptedPortSource>();
    BluetoothPortInfo port;
    port.portName = earphone.portPath();
    port.friendlyName = QStringLiteral("Standard Serial over Bluetooth link");
    port.address = address;
    ports->addPort(port);
    return ports;
}

bool connectModel(BTSerialPortComm &model, SimEarphone &earphone)
{
    if (!earphone.open())
        return false;
    model.setPortSource(portsFor(earphone));
    if (model.openBTSerialDevice(QBluetoothAddress(GLOB_Address)) != 1)
        return false;
    earphone.clearRequests();
    return true;
}

} // namespace BluetoothTestRig
