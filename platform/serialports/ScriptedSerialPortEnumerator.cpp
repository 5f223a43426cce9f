/*
 * Counts each read of the scripted Ports-class list, then returns it.
 */
#include "ScriptedSerialPortEnumerator.h"

QList<PortsClassDevice> ScriptedSerialPortEnumerator::portsClassDevices() const
{
    ++m_portsClassReads;
    return m_devices;
}
