#pragma once

#include "AlsaUsbStream.h"

#include <QString>
#include <QVector>

// A supported sound card on the USB bus, as sysfs named it when it was found.
struct UsbAudioCard
{
    QString sysfsPath; // its folder below bus/usb/devices
    quint16 vendorId = 0;
    quint16 productId = 0;
    int busNumber = 0;
    int deviceNumber = 0; // a new one at every plug

    bool operator==(const UsbAudioCard &other) const;
};

// What Linux itself says of the supported sound cards: the USB devices in sysfs and the kernel's USB audio
// cards in ALSA's procfs. Both lie below one root folder, "/" on a real machine, so that a test can point it at
// a copy of the kernel's files.
class UsbAudioCards
{
public:
    explicit UsbAudioCards(const QString &root);

    // The supported sound cards on the bus, in the order of their sysfs names.
    QVector<UsbAudioCard> supportedCards() const;
    // Whether the card is still the device sysfs shows at its place (a card plugged again is another one).
    bool isPresent(const UsbAudioCard &card) const;
    // One of the card's sysfs attributes as text ("serial", "manufacturer", ...); empty when it has none.
    QString attribute(const UsbAudioCard &card, const char *name) const;
    // The stream files of the card's ALSA card, in number order; none when ALSA has no card for it.
    QVector<AlsaUsbStream> streams(const UsbAudioCard &card) const;
    // The running kernel's release, as in "6.1.0-18-amd64"; the USB audio driver is the kernel's.
    QString kernelRelease() const;

private:
    // The folder of the card's ALSA card, matched through its USB ids and bus position; empty when none.
    QString alsaCardPath(const UsbAudioCard &card) const;
    bool readCard(const QString &path, UsbAudioCard *card) const;

    QString m_sysfs;
    QString m_procfs;
};
