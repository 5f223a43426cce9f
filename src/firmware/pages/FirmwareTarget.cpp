/*
 * Words a firmware target for log lines, giving the node only for a waiting device.
 */
#include "FirmwareTarget.h"

QString FirmwareTarget::describe() const
{
    // Indexed by kind, so the entries must keep the order of the Kind enum.
    static const char *const kinds[] = { "product", "serial bootloader", "over-the-air loader" };
    const QString device = isWaitingDevice() ? QStringLiteral("%1 at %2").arg(QLatin1String(kinds[kind]), node)
                                             : QLatin1String(kinds[kind]);
    return QStringLiteral("%1 (current product %2)")
        .arg(device, productKey.isEmpty() ? QStringLiteral("none") : productKey);
}
