#pragma once

#include "SimHidDongle.h"

#include <QMap>

#include <functional>

// A DSP dongle (vendor id 0x3302): 64-byte reports of tag 'K', direction (0x80 read, 0x01 write), command,
// length byte and a 60-byte payload. It keeps its gains, single-byte settings, channel balance, EQ bands
// and flash, and answers reads with a 64-byte report; writes get no answer, as on the device.
// The restart command (0xFF) calls the restart hook (on the writer's thread, before the write returns), where a test
// puts what the dongle restarts as in its place; the dongle itself stays plugged in until the test pulls it.
class SimDspDongle : public SimHidDongle
{
public:
    static constexpr int BAND_BYTES = 29; // five coefficient words, then frequency, Q, gain, code, two bytes

    explicit SimDspDongle(quint16 productId = 0x43D4, int interfaceNumber = 3);

    // The single-byte value of a command: 0x02 microphone gain, 0x03 DAC gain, 0x11 filter type,
    // 0x18 light, 0x19 gain level, 0x1D output mode, 0x32 DRE mode, 0x85 volume.
    void setSetting(quint8 command, quint8 value);
    quint8 setting(quint8 command) const;
    void setBalance(int channel, quint8 attenuation);
    quint8 balance(int channel) const;
    // A band's bytes as the band write carries them after its four leading payload bytes. A band set here is
    // played at once; a band written is kept, and played once the apply command (0x0A) comes.
    void setBand(int band, const QByteArray &bytes);
    QByteArray band(int band) const;
    QByteArray playedBand(int band) const;
    void setChipVersion(const QByteArray &threeChars);
    void setChipId(quint32 chipId);
    void setRestartHook(std::function<void()> hook);
    // Flash bytes not written read as 0xFF.
    QByteArray flash(quint32 address, int length) const;

protected:
    void handleCommand(const QByteArray &report) override;
    bool setsValue(const QByteArray &report) const override;
    void dropEcho(QByteArray &reply) const override;

private:
    void answerRead(quint8 command, const QByteArray &request, QByteArray &payload);
    void applyWrite(quint8 command, const QByteArray &request);

    mutable std::mutex m_mutex;
    QMap<quint8, quint8> m_settings;
    quint8 m_balance[2] = {};
    QMap<int, QByteArray> m_bands;
    QMap<int, QByteArray> m_playedBands;
    QByteArray m_chipVersion = "101";
    quint32 m_chipId = 0x49014080;
    QMap<quint32, quint8> m_flash;
    std::function<void()> m_restartHook;
};
