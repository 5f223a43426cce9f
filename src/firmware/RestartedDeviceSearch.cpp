/*
 * Narrows a list of nodes to those that may be a restarted device. Nothing passes until the
 * running HID node has been seen missing from the bus once; after that, nodes listed before the
 * restart and nodes at another USB place are dropped. The place is looked up once, in the
 * constructor, and stays fixed for the search.
 */
#include "RestartedDeviceSearch.h"

#include "UsbPlaces.h"

#include <hidapi.h>

RestartedDeviceSearch::RestartedDeviceSearch(QStringList before, const RunningNode &running)
    : m_before(std::move(before))
    , m_running(running)
    , m_place(running.path.isEmpty() ? QString() : UsbPlaces::current().placeOf(QString::fromLocal8Bit(running.path)))
    , m_left(running.path.isEmpty())
{
}

QList<QByteArray> RestartedDeviceSearch::hidNodes(quint16 vendorId, quint16 productId)
{
    QList<QByteArray> nodes;
    hid_device_info *devices = hid_enumerate(vendorId, productId);
    for (const hid_device_info *device = devices; device; device = device->next) {
        // hidapi can list one path several times, once per usage, so repeats are skipped.
        const QByteArray node(device->path);
        if (!nodes.contains(node))
            nodes << node;
    }
    hid_free_enumeration(devices);
    return nodes;
}

bool RestartedDeviceSearch::runningNodeGone()
{
    // Gone once is gone: what comes at its place afterwards is the device restarted.
    if (!m_left)
        m_left = !hidNodes(m_running.vendorId, m_running.productId).contains(m_running.path);
    return m_left;
}

QStringList RestartedDeviceSearch::candidates(const QStringList &listed)
{
    QStringList found;
    if (!runningNodeGone())
        return found;
    const UsbPlaces &places = UsbPlaces::current();
    for (const QString &node : listed) {
        if (m_before.contains(node))
            continue;
        if (!m_place.isEmpty() && places.placeOf(node) != m_place)
            continue;
        found << node;
    }
    return found;
}
