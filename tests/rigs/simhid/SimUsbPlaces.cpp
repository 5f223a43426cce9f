/*
 * Answers where a node is by asking the HID bus first and the port table second, so a plugged
 * device hides a port registered under the same string.
 */
#include "SimUsbPlaces.h"

#include "SimHidBus.h"
#include "SimHidDevice.h"

SimUsbPlaces &SimUsbPlaces::instance()
{
    static SimUsbPlaces places;
    return places;
}

QString SimUsbPlaces::placeOf(const QString &node) const
{
    if (const std::shared_ptr<SimHidDevice> device = SimHidBus::instance().find(node.toStdString()))
        return device->place();
    // Taken after the bus lookup, so the bus is not called with this lock held.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ports.value(node);
}

void SimUsbPlaces::setPortPlace(const QString &path, const QString &place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A port not yet opened has no location to answer for.
    if (place.isEmpty() || path.isEmpty())
        m_ports.remove(path);
    else
        m_ports.insert(path, place);
}

void SimUsbPlaces::forgetPort(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ports.remove(path);
}
