/*
 * Searches the current driver's device interfaces for a path holding the match text, then opens
 * that path and sends control requests through the transport. The mode picks the interface class,
 * the probe and the block format, so it must not change while a handle is open. A search stores
 * the path, Open turns it into a handle, Transfer uses the handle and Close drops it. The
 * destructor closes too, so the transport must outlive the object.
 */
#include "SorivexUsb.h"

#include "ChipModels.h"
#include "RequestBlocks.h"
#include "Rv5920Protocol.h"

#include <QDebug>

SorivexUsb::SorivexUsb(Rv5920Transport &transport)
    : m_transport(transport)
    , m_match(QLatin1String(ChipModels::VendorChipMatch))
{
}

SorivexUsb::~SorivexUsb()
{
    Close();
}

void SorivexUsb::SetMatch(const QString &text)
{
    m_match = text.left(MaxMatchLength);
}

bool SorivexUsb::IsFound() const
{
    return m_found;
}

bool SorivexUsb::search(const std::function<void(const QString &)> &onMatch)
{
    QStringList paths;
    const QUuid interfaceClass = m_mode == 1 ? Rv5920::GLOB_AudioDriverClass : Rv5920::GLOB_UsbDeviceClass;
    if (!m_transport.listInterfaces(interfaceClass, &paths)) {
        return false;
    }
    bool any = false;
    for (const QString &path : paths) {
        if (!path.contains(m_match, Qt::CaseSensitive)) {
            continue;
        }
        any = true;
        onMatch(path);
    }
    return any;
}

// Each match overwrites the path and the result, so with two matching devices the last one listed
// stays. m_found tells that a usable path was listed, even where its probe failed.
bool SorivexUsb::FindAndProbe()
{
    bool probed = false;
    search([this, &probed](const QString &path) {
        // A path the fixed field cannot hold could not be opened as it stands.
        if (path.size() > MaxPathLength) {
            qWarning() << "RV5920: device path too long, skipped:" << path.left(64);
            return;
        }
        m_path = path;
        m_found = true;
        probed = Probe();
    });
    return probed;
}

bool SorivexUsb::Rescan()
{
    m_found = search([](const QString &) {});
    return m_found;
}

bool SorivexUsb::Probe()
{
    // A handle of its own, closed below, so m_handle stays untouched.
    const Rv5920Transport::Handle handle = m_transport.openPath(m_path);
    if (handle <= 0) {
        return false;
    }
    bool ok = false;
    if (m_mode == 1) {
        const QByteArray block = RequestBlocks::supportQueryBlock();
        ok = m_transport.ioControl(handle, Rv5920::IoctlKsProperty, reinterpret_cast<const uint8_t *>(block.data()),
                                   uint32_t(block.size()), nullptr, 0, m_timeoutMs);
    } else {
        uint8_t descriptor[18] = {};
        const auto block = RequestBlocks::vendorBlock(0x80, 6, 0x0100, 1, sizeof descriptor);
        ok = m_transport.ioControl(handle, Rv5920::IoctlVendorRead, block.data(), uint32_t(block.size()), descriptor,
                                   sizeof descriptor, m_timeoutMs);
    }
    m_transport.closeHandle(handle);
    return ok;
}

bool SorivexUsb::Open()
{
    // Releases an earlier handle first, which the assignment below would otherwise lose.
    Close();
    m_handle = m_path.isEmpty() ? Rv5920Transport::InvalidHandle : m_transport.openPath(m_path);
    return m_handle > 0;
}

bool SorivexUsb::Transfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t *data,
                          uint32_t length)
{
    if (m_handle == 0) {
        return false;
    }
    if (m_mode == 1) {
        const QByteArray block = RequestBlocks::propertyBlock(requestType, request, value, index, data, length);
        return m_transport.ioControl(m_handle, Rv5920::IoctlKsProperty,
                                     reinterpret_cast<const uint8_t *>(block.constData()), uint32_t(block.size()), data,
                                     length, m_timeoutMs);
    }
    const auto block = RequestBlocks::vendorBlock(requestType, request, value, index, 0);
    // Bit 7 of the request type is the direction: 0xC0 reads, 0x40 writes. The block's length
    // stays 0 because the data buffer goes along as a separate argument.
    const uint32_t code = (requestType & 0x80) ? Rv5920::IoctlVendorRead : Rv5920::IoctlVendorWrite;
    return m_transport.ioControl(m_handle, code, block.data(), uint32_t(block.size()), data, length, m_timeoutMs);
}

void SorivexUsb::Close()
{
    if (m_handle != 0) {
        // A failed open can leave a value below 0, which is only reset and not handed to the
        // transport.
        if (m_handle > 0) {
            m_transport.closeHandle(m_handle);
        }
        m_handle = 0;
    }
}
