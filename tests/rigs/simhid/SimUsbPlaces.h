#pragma once

#include "UsbPlaces.h"

#include <QHash>

#include <mutex>

// The places of the simulated devices: a node plugged on SimHidBus is where its device is (SimHidDevice::place()),
// a serial port where its rig registered it (the serial bootloader's while it is listed); anything else cannot be
// told. One for the process, which whoever builds the simulated world installs (UsbPlaces::install) for as long as
// that world stands. Thread-safe.
class SimUsbPlaces : public UsbPlaces
{
public:
    static SimUsbPlaces &instance();

    QString placeOf(const QString &node) const override;

    // The serial port at this system location is at this place; an empty place forgets it.
    void setPortPlace(const QString &path, const QString &place);
    void forgetPort(const QString &path);

private:
    SimUsbPlaces() = default;

    mutable std::mutex m_mutex;
    QHash<QString, QString> m_ports;
};
