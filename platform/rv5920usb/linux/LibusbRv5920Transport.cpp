/*
 * Carries the tool's I/O controls to real USB devices through libusb-0.1. Listing scans the buses
 * and invents a path for each matching device; opening scans again and finds the device whose
 * invented path matches, so no device pointer is kept between the two calls. An open device is
 * known to callers by a number that m_handles maps to the libusb handle. ioControl() decodes the
 * block into a control request and sends it on that handle.
 */
#include "LibusbRv5920Transport.h"

#include "DeviceAccess.h"
#include "Rv5920IoRequest.h"
#include "Rv5920Protocol.h"

#include <QDebug>
#include <usb.h>

namespace {

constexpr uint8_t AudioInterfaceClass = 1;

bool hasAudioInterface(const struct usb_device *dev)
{
    // libusb leaves config null when it could not read the descriptors; such a device counts as
    // having no audio.
    if (dev->config == nullptr) {
        return false;
    }
    for (int c = 0; c < dev->descriptor.bNumConfigurations; ++c) {
        const usb_config_descriptor &config = dev->config[c];
        for (int i = 0; i < config.bNumInterfaces; ++i) {
            const usb_interface &interface = config.interface[i];
            // The class is stated per alternate setting, so a single match in any of them is
            // enough.
            for (int a = 0; a < interface.num_altsetting; ++a) {
                if (interface.altsetting[a].bInterfaceClass == AudioInterfaceClass) {
                    return true;
                }
            }
        }
    }
    return false;
}

QString pathOf(const struct usb_bus *bus, const struct usb_device *dev, const QUuid &interfaceClass)
{
    return QStringLiteral("\\\\?\\usb#vid_%1&pid_%2#%3-%4#%5")
        .arg(dev->descriptor.idVendor, 4, 16, QLatin1Char('0'))
        .arg(dev->descriptor.idProduct, 4, 16, QLatin1Char('0'))
        .arg(QString::fromLocal8Bit(bus->dirname), QString::fromLocal8Bit(dev->filename), interfaceClass.toString())
        .toLower();
}

void scanBuses()
{
    // The static runs usb_init() once per process, while the two searches below run on each scan
    // to pick up devices plugged in or removed since.
    static const bool initialised = [] {
        usb_init();
        return true;
    }();
    Q_UNUSED(initialised);
    usb_find_busses();
    usb_find_devices();
}

} // namespace

LibusbRv5920Transport::LibusbRv5920Transport() = default;

LibusbRv5920Transport::~LibusbRv5920Transport()
{
    // Closes whatever callers left open.
    for (const auto &entry : m_handles) {
        usb_close(entry.second);
    }
}

bool LibusbRv5920Transport::listInterfaces(const QUuid &interfaceClass, QStringList *paths)
{
    paths->clear();
    const bool audio = interfaceClass == Rv5920::GLOB_AudioDriverClass;
    // Only two classes are known. The USB class lists each device found, the audio class only
    // those with an audio interface; any other class fails with an empty list.
    if (!audio && interfaceClass != Rv5920::GLOB_UsbDeviceClass) {
        return false;
    }
    scanBuses();
    for (struct usb_bus *bus = usb_get_busses(); bus != nullptr; bus = bus->next) {
        for (struct usb_device *dev = bus->devices; dev != nullptr; dev = dev->next) {
            if (!audio || hasAudioInterface(dev)) {
                paths->append(pathOf(bus, dev, interfaceClass));
            }
        }
    }
    return true;
}

Rv5920Transport::Handle LibusbRv5920Transport::openPath(const QString &path)
{
    scanBuses();
    for (struct usb_bus *bus = usb_get_busses(); bus != nullptr; bus = bus->next) {
        for (struct usb_device *dev = bus->devices; dev != nullptr; dev = dev->next) {
            // The class part of the path does not matter for opening the device.
            const QString devicePart = pathOf(bus, dev, QUuid()).section(QLatin1Char('#'), 0, 2);
            // Sections 0 to 2 cover the prefix, the ids and the bus-device pair, so a path listed
            // under either class opens the same device. The comparison respects case, and pathOf()
            // yields lower case.
            if (path.section(QLatin1Char('#'), 0, 2) != devicePart) {
                continue;
            }
            usb_dev_handle *handle = usb_open(dev);
            if (handle == nullptr) {
                qWarning() << "RV5920: cannot open" << path << usb_strerror();
                DeviceAccess::reportIfDenied(DeviceAccess::usbNodePath(bus->dirname, dev->filename),
                                             dev->descriptor.idVendor, dev->descriptor.idProduct);
                return InvalidHandle;
            }
            // Numbers count up instead of being reused, so a closed handle's number does not come
            // to mean a device opened later.
            const Handle id = m_nextHandle++;
            m_handles[id] = handle;
            return id;
        }
    }
    qWarning() << "RV5920: device is gone:" << path;
    return InvalidHandle;
}

bool LibusbRv5920Transport::ioControl(Handle handle, uint32_t code, const uint8_t *in, uint32_t inLength, uint8_t *out,
                                      uint32_t outLength, int timeoutMs)
{
    const auto found = m_handles.find(handle);
    if (found == m_handles.end()) {
        return false;
    }
    const Rv5920IoRequest request = Rv5920IoRequest::decode(code, in, inLength, out, outLength);
    switch (request.kind) {
    case Rv5920IoRequest::Kind::Invalid:
        qWarning() << "RV5920: unknown I/O control" << Qt::hex << code;
        return false;
    case Rv5920IoRequest::Kind::SupportQuery:
        // Answered here without any USB traffic; an open handle is enough.
        return true;
    case Rv5920IoRequest::Kind::Control:
        break;
    }
    // libusb-0.1 takes a non-const buffer in both directions.
    char *bytes = request.isDeviceToHost() ? reinterpret_cast<char *>(out)
                                           : const_cast<char *>(reinterpret_cast<const char *>(request.payload));
    const int done = usb_control_msg(found->second, request.requestType, request.request, request.value, request.index,
                                     bytes, int(request.length), timeoutMs);
    // The call returns the number of bytes moved or a negative error, so zero is a success, as for
    // a request without data.
    if (done < 0) {
        qWarning() << "RV5920: control request" << Qt::hex << request.request << "failed:" << usb_strerror();
        return false;
    }
    return true;
}

void LibusbRv5920Transport::closeHandle(Handle handle)
{
    const auto found = m_handles.find(handle);
    // An unknown number is ignored. Erasing the entry keeps the destructor from closing the same
    // device again.
    if (found != m_handles.end()) {
        usb_close(found->second);
        m_handles.erase(found);
    }
}
