#pragma once

#include <QByteArray>
#include <QMap>
#include <array>

// The sound card's state as its commands change it: the 98-byte live status, the four 77-byte live
// mixers, the stored configurations 0x0A and 0x0B with one stored mixer set, and the configuration names.
// Set commands write the bytes of the status layout; queries answer from the state.
class SimSoundCardModel
{
public:
    static constexpr int StatusLength = 98;
    static constexpr int MixerLength = 77;

    SimSoundCardModel();

    static constexpr int ReportLength = 99;
    static constexpr int MeterSlots = 24;

    // Applies one set command (command byte and its three argument bytes); false for a command that is
    // not a setting. With changeFlagAfterSet, a setting raises the change flag of the next report.
    bool apply(quint8 command, quint8 a1, quint8 a2, quint8 a3);
    // The data a query answers with; false for a command that is not a query of the model.
    bool answer(quint8 command, quint8 a1, QByteArray &data) const;

    void restoreDefaults();

    // What the card's own controls do, each announced by the change flag of the next report: a key loads a
    // stored configuration (0x0A, 0x0B) with the stored mixers; a knob or a mute key sets one status byte.
    void loadStored(int slot);
    void setOnCard(int index, quint8 value);

    // The next status report: change flag, temperature (signed, low byte first) and the 24 levels (32-bit,
    // low byte first), cut to `length` bytes; taking it clears the change flag.
    QByteArray takeReport(int length = ReportLength);

    QByteArray status;
    std::array<QByteArray, 4> mixers;
    QMap<int, QByteArray> storedStatus; // 0x0A, 0x0B
    std::array<QByteArray, 4> storedMixers;
    QMap<int, QByteArray> names; // 0x0A, 0x0B, 0x0C

    bool changeFlagAfterSet = false;
    bool changed = false; // the next report's change flag
    qint16 temperature = 36;
    std::array<quint32, MeterSlots> levels {};

private:
    bool applySetting(quint8 command, quint8 a1, quint8 a2, quint8 a3);
    // The mixer record byte of a channel of a per-face mixer family (first id of positions 0..5, and of OTG).
    bool mixerByte(int channel, int pairBase, int otgBase, int recordByte, quint8 value);
};
