/*
 * Holds byte images of a sound card's state and changes them as command bytes arrive. A set
 * command enters through apply, and applySetting turns its channel number into an index of the
 * status array or of a mixer record. The query path, answer, copies those same arrays out and
 * changes nothing. The change flag links the rest: loadStored and setOnCard raise it, apply does
 * so only when changeFlagAfterSet is on, and takeReport hands it out and clears it.
 */
#include "SimSoundCardModel.h"

namespace {

// Seven records of 11 bytes fill the 77 bytes of a mixer: positions 0 to 5, then position 6 for
// the OTG channels.
constexpr int RecordSize = 11;

} // namespace

SimSoundCardModel::SimSoundCardModel()
{
    // This gives every array its full length, which the writes by index elsewhere rely on.
    restoreDefaults();
    names[0x0A] = QByteArray("A");
    names[0x0B] = QByteArray("B");
    names[0x0C] = QByteArray("A");
}

void SimSoundCardModel::restoreDefaults()
{
    status = QByteArray(StatusLength, char(0));
    const auto set = [this](int index, int value) { status[index] = char(value); };
    for (int i = 46; i <= 49; ++i)
        set(i, 30); // input gains
    for (int j = 0; j < 3; ++j) {
        set(24 + j, 1); // loopbacks linked, source IN3/4
        set(33 + j, 6);
    }
    for (int link : { 36, 37, 65, 78, 61 })
        set(link, 1);
    set(42, 16);
    set(43, 7);
    set(68, 16);
    set(81, 7);
    set(64, 7);
    for (int volume : { 56, 57, 58, 59, 71, 72, 82, 83 })
        set(volume, -18);
    set(45, 7);
    set(60, 50);
    set(73, 100);
    set(88, 16);
    set(95, 1);
    set(97, 1);
    set(90, 1);
    for (QByteArray &mixer : mixers)
        mixer = QByteArray(MixerLength, char(0));
    for (QByteArray &mixer : storedMixers)
        mixer = QByteArray(MixerLength, char(0));
    // Copied last, so that both slots start equal to the finished live status; later writes to the
    // live bytes do not reach these copies.
    storedStatus[0x0A] = status;
    storedStatus[0x0B] = status;
}

void SimSoundCardModel::loadStored(int slot)
{
    // A slot that was not stored keeps the live status, yet the mixers are still replaced and the
    // flag is still raised.
    status = storedStatus.value(slot, status);
    mixers = storedMixers;
    changed = true;
}

void SimSoundCardModel::setOnCard(int index, quint8 value)
{
    // The index is not checked, so the caller must keep it within 0 to 97.
    status[index] = char(value);
    changed = true;
}

bool SimSoundCardModel::mixerByte(int channel, int pairBase, int otgBase, int recordByte, quint8 value)
{
    int tab = -1, position = 0, face = 0;
    // The 48 ids are 4 tabs of 6 positions with 2 faces each. With pairBase 5, channel 20 gives
    // index 15, hence tab 1, position 1, face 1; for recordByte 3 that is byte 11 + 3 + 1 = 15 of
    // the second mixer.
    if (channel >= pairBase && channel < pairBase + 48) {
        const int index = channel - pairBase;
        tab = index / 12;
        position = (index % 12) / 2;
        face = index % 2;
    } else if (channel >= otgBase && channel < otgBase + 8) {
        tab = (channel - otgBase) / 2;
        position = 6;
        face = (channel - otgBase) % 2;
    }
    if (tab < 0)
        return false;
    // The highest offset in use is 6 * 11 + 9 + 1 = 76, the last byte of a mixer.
    mixers[size_t(tab)][position * RecordSize + recordByte + face] = char(value);
    return true;
}

bool SimSoundCardModel::apply(quint8 command, quint8 a1, quint8 a2, quint8 a3)
{
    const bool setting = applySetting(command, a1, a2, a3);
    // A known command raises the flag even if its channel matched nothing and no byte changed.
    if (setting && changeFlagAfterSet)
        changed = true;
    return setting;
}

QByteArray SimSoundCardModel::takeReport(int length)
{
    QByteArray report(ReportLength, char(0));
    report[0] = char(changed ? 1 : 0);
    report[1] = char(quint16(temperature) & 0xFF);
    // Going through quint16 keeps the sign bits out of the shift: -2 becomes 0xFFFE and is sent as
    // 0xFE, 0xFF.
    report[2] = char(quint16(temperature) >> 8);
    for (int i = 0; i < MeterSlots; ++i) {
        for (int b = 0; b < 4; ++b)
            report[3 + 4 * i + b] = char(levels[size_t(i)] >> (8 * b));
    }
    // Cleared only after byte 0 has taken it, and cleared even if a short length cuts the report.
    changed = false;
    report.truncate(length);
    return report;
}

// True means that the command byte is known, not that something was written: a channel outside the
// ranges is ignored.
bool SimSoundCardModel::applySetting(quint8 command, quint8 a1, quint8 a2, quint8 a3)
{
    const auto set = [this](int index, quint8 value) { status[index] = char(value); };
    switch (command) {
    case 0xA3: {
        static const int monitors[] = { 0, 1, 2, 3, 84, 85 };
        if (a1 >= 1 && a1 <= 6)
            set(monitors[a1 - 1], a2);
        return true;
    }
    case 0xA4:
    case 0xA5:
        if (a1 >= 1 && a1 <= 4)
            set((command == 0xA4 ? 4 : 8) + a1 - 1, a2);
        return true;
    case 0xA6:
        set(44, a2);
        return true;
    case 0xA7: {
        static const int mutes[] = { 38, 39, 40, 41, 66, 67, 79, 80 };
        if (a1 >= 1 && a1 <= 8)
            set(mutes[a1 - 1], a2);
        return true;
    }
    case 0xA8:
        return true;
    case 0xD1: // software mute
        // The single ids fill the gaps around the mixer ranges 5 to 52 and 59 to 66, so no id fits
        // two branches.
        if (a1 >= 1 && a1 <= 4)
            set(16 + a1 - 1, a2);
        else if (a1 == 77 || a1 == 78)
            set(91 + a1 - 77, a2);
        else if (a1 >= 53 && a1 <= 58)
            set(27 + a1 - 53, a2);
        else if (a1 == 67 || a1 == 68)
            set(62 + a1 - 67, a2);
        else
            mixerByte(a1, 5, 59, 9, a2);
        return true;
    case 0xD2: // solo
    case 0xD3: // phase reverse
        if (a1 >= 1 && a1 <= 4)
            set((command == 0xD2 ? 12 : 20) + a1 - 1, a2);
        else
            mixerByte(a1, 5, 53, command == 0xD2 ? 7 : 5, a2);
        return true;
    case 0xD4: { // stereo link
        // These ids stay clear of 1 to 24 and 31 to 34, which set byte 0 of a mixer record. Id 8,
        // for instance, gives mixer 1, record 1, byte 11.
        static const QMap<int, int> links = { { 38, 86 }, { 39, 87 }, { 37, 90 }, { 25, 24 }, { 26, 25 }, { 27, 26 },
                                              { 28, 36 }, { 29, 37 }, { 30, 65 }, { 36, 78 }, { 35, 61 } };
        if (links.contains(a1))
            set(links.value(a1), a2);
        else if (a1 >= 1 && a1 <= 24)
            mixers[size_t((a1 - 1) / 6)][((a1 - 1) % 6) * RecordSize] = char(a2);
        else if (a1 >= 31 && a1 <= 34)
            mixers[size_t(a1 - 31)][6 * RecordSize] = char(a2);
        return true;
    }
    case 0xD5: { // volume
        static const QMap<int, int> volumes
            = { { 77, 93 }, { 78, 94 }, { 59, 56 }, { 60, 57 }, { 61, 58 }, { 62, 59 },
                { 63, 71 }, { 64, 72 }, { 75, 82 }, { 76, 83 }, { 73, 69 }, { 74, 70 } };
        if (a1 >= 1 && a1 <= 4)
            set(46 + a1 - 1, a2);
        else if (a1 >= 53 && a1 <= 58)
            set(50 + a1 - 53, a2);
        else if (volumes.contains(a1))
            set(volumes.value(a1), a2);
        else
            mixerByte(a1, 5, 65, 3, a2);
        return true;
    }
    case 0xD6:
        set(60, a2);
        return true;
    case 0xD7:
        mixerByte(a1, 1, 49, 1, a2);
        return true;
    case 0xC1:
    case 0xC2:
    case 0xC6:
        set(command == 0xC1 ? 42 : command == 0xC2 ? 43 : 68, a1);
        return true;
    case 0xC3:
    case 0xC4:
    case 0xC5:
        set(33 + command - 0xC3, a1);
        return true;
    case 0xC7:
        set(64, a1);
        return true;
    case 0xC8:
        set(45, a1);
        return true;
    case 0xC9:
        set(81, a1);
        return true;
    case 0xD9:
        // This also resets both stored configurations and the stored mixers, but not the names.
        restoreDefaults();
        return true;
    case 0xDA:
        set(77, a1);
        return true;
    case 0xDB:
        set(95, a1);
        return true;
    case 0xDC:
        set(73, a1);
        return true;
    case 0xDD:
        set(74, a1);
        set(75, a2);
        set(76, a3);
        return true;
    case 0xDE:
        set(88, a1);
        return true;
    case 0xDF:
        set(89, a1);
        return true;
    case 0xE0:
        if (a1 == 10 || a1 == 11)
            set(a1 == 10 ? 96 : 97, a2);
        return true;
    case 0xB1:
        // Each slot keeps its own status, but the mixer set is shared: saving 0x0B replaces the
        // mixers saved with 0x0A.
        if (a1 == 0x0A || a1 == 0x0B) {
            storedStatus[a1] = status;
            storedMixers = mixers;
        }
        return true;
    default:
        return false;
    }
}

bool SimSoundCardModel::answer(quint8 command, quint8 a1, QByteArray &data) const
{
    if (command == 0xA9) {
        data = status;
    } else if (command >= 0xAA && command <= 0xAD) {
        data = mixers[size_t(command - 0xAA)];
    } else if (command == 0xE9) {
        // An unknown slot still counts as answered, with empty data.
        data = storedStatus.value(a1);
    } else if (command >= 0xEA && command <= 0xED) {
        data = storedMixers[size_t(command - 0xEA)];
    } else if (command == 0xB3) {
        data = names.value(a1);
    } else {
        return false;
    }
    return true;
}
