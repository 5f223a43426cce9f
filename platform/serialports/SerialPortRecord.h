#pragma once

#include <QString>

// One serial port as the serial-port library lists it.
struct SerialPortRecord
{
    QString portName; // such as COM7, ttyACM0, or a full path
    QString systemLocation; // what the port is opened by: "\\.\COM7", /dev/ttyACM0
    quint16 vendorId = 0; // 0: the library gives no USB vendor id
    quint16 productId = 0; // 0: the library gives no USB product id
};
