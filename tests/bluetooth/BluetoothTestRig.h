#pragma once

#include "Bluetooth/BTSerialPortComm.h"
#include "ScriptedPortSource.h"
#include "SimEarphone.h"

#include <QString>

#include <memory>

namespace BluetoothTestRig {

const QString GLOB_Address = QStringLiteral("11:22:33:44:55:66");

// A port list that maps the address to the earphone's pty.
std::shared_ptr<ScriptedPortSource> portsFor(const SimEarphone &earphone, const QString &address = GLOB_Address);

// Opens the earphone, connects the model to it (probe included) and forgets the probe request.
bool connectModel(BTSerialPortComm &model, SimEarphone &earphone);

// A model ("TAVI", "ZUND", "OLVA" or "BRIN") and its simulated earphone.
struct ModelPair
{
    explicit ModelPair(const QString &model);
    template<typename Model> Model &as() { return static_cast<Model &>(*headphones); }

    std::unique_ptr<SimEarphone> earphone;
    std::unique_ptr<BTSerialPortComm> headphones;
};

} // namespace BluetoothTestRig
