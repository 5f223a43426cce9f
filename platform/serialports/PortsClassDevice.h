#pragma once

#include <QString>

// One present device of the system's Ports setup class, as far as the port lookup reads it.
struct PortsClassDevice
{
    QString friendlyName; // such as "USB Serial Device (COM7)"
    QString firstHardwareId; // such as "USB\VID_8888&PID_CDC0&REV_0100"
};
