/*
 * Splits the reply at its NUL bytes and fills the text fields by position, so the order of the
 * pointer table is the format.
 */
#include "SoundCardDeviceInfo.h"

SoundCardDeviceInfo SoundCardDeviceInfo::fromReplyData(const QByteArray &data)
{
    SoundCardDeviceInfo info;
    QString *const fields[] = { &info.controllerFirmwareVersion, &info.decoderFirmwareVersion, &info.hardwareVersion,
                                &info.deviceModel, &info.serialNumber };
    int start = 0;
    for (QString *field : fields) {
        if (start >= data.size())
            break;
        // "1.2\0\0X" gives "1.2", an empty text and "X"; start is then past the end and the loop
        // stops.
        int end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        *field = QString::fromLocal8Bit(data.constData() + start, end - start);
        start = end + 1;
    }
    return info;
}
