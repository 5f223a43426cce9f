#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One altsetting of a USB audio stream as the kernel's USB audio driver lists it.
struct AlsaAltSetting
{
    int interfaceNumber = -1;
    int altSetting = -1;
    QString formats; // as listed, as in "S24_3LE"
    uint channels = 0;
    uint bits = 0; // 0 when not listed
    // As listed, numbers that are not ALSA's rates left out; a continuous range as the known rates inside it.
    QVector<uint> rates;
};

// One direction (playback or capture) of a stream file.
struct AlsaStreamDirection
{
    bool present = false;
    bool running = false;
    // The running altsetting and the momentary frequency, while running.
    int runningInterface = -1;
    int runningAltSetting = -1;
    uint momentaryHz = 0;
    QVector<AlsaAltSetting> altSettings;

    // The union of the altsettings' rates, ascending.
    QVector<uint> rates() const;
    // The running altsetting; null when stopped or not listed.
    const AlsaAltSetting *runningAltSettingEntry() const;
    // The rate of the running stream: the listed rate nearest the momentary frequency (an asynchronous card's
    // feedback moves that a few hertz off the nominal rate); 0 when stopped, or when no listed rate lies that
    // near a plausible momentary frequency.
    uint runningRate() const;
};

// /proc/asound/cardN/streamM of a USB audio card: a header line with the card's name, then a "Playback:" and
// a "Capture:" section, each with its status and its altsettings.
struct AlsaUsbStream
{
    enum Direction { Playback = 0, Capture = 1 };

    QString name;
    AlsaStreamDirection directions[2];

    static AlsaUsbStream parse(const QByteArray &text);
};
