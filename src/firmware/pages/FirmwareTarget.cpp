#include "FirmwareTarget.h"

#include "Globals.h"

FirmwareTarget FirmwareTarget::resolve(const QString &currentProductKey)
{
    FirmwareTarget target;
    target.productKey = currentProductKey;
    // A device waiting for its image cannot be used until it has one; the serial bootloader is looked at first.
    if (GLOB_is_dsp_ear_on_upgrade_state)
        target.kind = SerialBootloader;
    else if (GLOB_is_wendmoor2_on_upgrade_state)
        target.kind = OtaLoader;
    return target;
}

QString FirmwareTarget::describe() const
{
    static const char *const kinds[] = { "product", "serial bootloader", "over-the-air loader" };
    return QStringLiteral("%1 (current product %2)")
        .arg(QLatin1String(kinds[kind]), productKey.isEmpty() ? QStringLiteral("none") : productKey);
}
