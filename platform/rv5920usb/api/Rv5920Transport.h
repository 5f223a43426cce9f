#pragma once

#include <QStringList>
#include <QUuid>
#include <cstdint>

// What the chip tool expects of the host: list the device interfaces of a class by path, open one
// path, send one device I/O control and close the handle again.
class Rv5920Transport
{
public:
    using Handle = int;
    static constexpr Handle InvalidHandle = -1;

    virtual ~Rv5920Transport();

    // False when the class cannot be listed at all.
    virtual bool listInterfaces(const QUuid &interfaceClass, QStringList *paths) = 0;
    // A positive handle, or InvalidHandle.
    virtual Handle openPath(const QString &path) = 0;
    // `out` is the caller's buffer: filled for device-to-host requests, the data sent otherwise.
    virtual bool ioControl(Handle handle, uint32_t code, const uint8_t *in, uint32_t inLength, uint8_t *out,
                           uint32_t outLength, int timeoutMs)
        = 0;
    virtual void closeHandle(Handle handle) = 0;
};
