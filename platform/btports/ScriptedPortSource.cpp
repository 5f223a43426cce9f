/*
 * Answers from the scripted list: a name marked unconfirmed is refused first, even though
 * listPorts() still returns it.
 */
#include "ScriptedPortSource.h"

#include <algorithm>

bool ScriptedPortSource::confirmsBluetoothPort(const QString &portName) const
{
    if (m_unconfirmed.contains(portName))
        return false;
    return std::any_of(m_ports.cbegin(), m_ports.cend(),
                       [&](const BluetoothPortInfo &port) { return port.portName == portName; });
}
