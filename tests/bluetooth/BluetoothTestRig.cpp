/*
 * Joins a simulated earphone to the headphone model under test. A scripted port source lists the
 * earphone's pty under a Bluetooth address, and connectModel opens the earphone, hands that source
 * to the model and connects.
 */
#include "BluetoothTestRig.h"

#include "Bluetooth/BrinHeadphones.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "SimBrin.h"
#include "SimTavi.h"
#include "SimZundOlva.h"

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
    // The pty has to exist before its path goes into the port list.
    if (!earphone.open())
        return false;
    model.setPortSource(portsFor(earphone));
    // Success is 1 here, not 0.
    if (model.openBTSerialDevice(QBluetoothAddress(GLOB_Address)) != 1)
        return false;
    earphone.clearRequests();
    return true;
}

// A name other than the first three gives the Olva pair. The headphones are the later member, so
// they are destroyed before the earphone.
ModelPair::ModelPair(const QString &model)
{
    if (model == QLatin1String("TAVI")) {
        earphone = std::make_unique<SimTavi>();
        headphones = std::make_unique<TaviHeadphones>();
    } else if (model == QLatin1String("BRIN")) {
        earphone = std::make_unique<SimBrin>();
        headphones = std::make_unique<BrinHeadphones>();
    } else if (model == QLatin1String("ZUND")) {
        earphone = std::make_unique<SimZundOlva>(SimZundOlva::Zund);
        headphones = std::make_unique<ZundHeadphones>();
    } else {
        earphone = std::make_unique<SimZundOlva>(SimZundOlva::Olva);
        headphones = std::make_unique<OlvaHeadphones>();
    }
}

} // namespace BluetoothTestRig
