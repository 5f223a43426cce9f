#pragma once

#include "Rv5920Transport.h"

#include <map>

struct usb_dev_handle;

// Linux stand-in for the two Windows drivers: both carry the chip's control requests through
// libusb-0.1, and the interface paths are made up in the form the tool filters on
// ("\\?\usb#vid_xxxx&pid_yyyy#<bus>-<device>#{class}").
class LibusbRv5920Transport : public Rv5920Transport
{
public:
    LibusbRv5920Transport();
    ~LibusbRv5920Transport() override;

    bool listInterfaces(const QUuid &interfaceClass, QStringList *paths) override;
    Handle openPath(const QString &path) override;
    bool ioControl(Handle handle, uint32_t code, const uint8_t *in, uint32_t inLength, uint8_t *out, uint32_t outLength,
                   int timeoutMs) override;
    void closeHandle(Handle handle) override;

private:
    std::map<Handle, usb_dev_handle *> m_handles;
    Handle m_nextHandle = 1;
};
