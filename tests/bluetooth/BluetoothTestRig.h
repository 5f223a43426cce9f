#pragma once

#include "ScriptedPortSource.h"

#include <QString>

#include <memory>

class BTSerialPortComm;
class SimEarphone;

namespace BluetoothTestRig {

const QString GLOB_Address = QStringLiteral("11:22:33:44:55:66");

// A port list that maps the address to the earphone's pty.
std::shared_ptr<ScriptedPortSource> portsFor(const SimEarphone &earphone, const QString &address = GLOB_Address);

// Opens the earphone, connects the model to it (probe included) and forgets the probe request.
bool connectModel(BTSerialPortComm &model, SimEarphone &earphone);

} // namespace BluetoothTestRig
