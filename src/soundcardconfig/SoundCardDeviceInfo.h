#pragma once

#include <QByteArray>
#include <QString>

// Identification texts of the sound card, in the order its device-information reply carries them.
struct SoundCardDeviceInfo
{
    QString controllerFirmwareVersion;
    QString decoderFirmwareVersion;
    QString hardwareVersion;
    QString deviceModel;
    QString serialNumber;

    // The reply's data bytes are local 8-bit texts separated by NUL bytes; an empty text between
    // two NULs keeps its position, a text missing at the end leaves its field empty.
    static SoundCardDeviceInfo fromReplyData(const QByteArray &data);
};
