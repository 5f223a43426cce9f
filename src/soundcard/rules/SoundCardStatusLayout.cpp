/*
 * Decodes the card's status bytes into a Quarnel::Config and its level reports into a Report. Both
 * parsers check pointer and length first and return false before writing anything, so the reads
 * after that need no checks of their own. Small helpers turn a byte into a signed number, a flag,
 * a bounded value or a list index, at offsets given by the header's functions and by output(). The
 * stereo gains, volumes and mutes of the strips are not read but worked out from their two sides.
 */
#include "SoundCardStatusLayout.h"

namespace {

// The byte is taken as two's complement, so 238 reads as -18.
int s8(const quint8 *data, int index)
{
    return qint8(data[index]);
}

// Any non-zero byte counts as set, not just 1.
bool on(const quint8 *data, int index)
{
    return data[index] != 0;
}

// Values outside a control's range are shown at its end, and so stored: every scheme the program
// writes from the card loads again.
int s8(const quint8 *data, int index, Quarnel::ValueRange range)
{
    // The sign must be applied before bounding; otherwise a negative value would be taken for a
    // large positive one.
    return range.bound(s8(data, index));
}

// A source byte 1..16 as a list index; -1 for any other byte.
int source(const quint8 *data, int index)
{
    // The subtraction is done in int, so a byte of 0 gives -1 rather than wrapping round to 255.
    const int sourceIndex = data[index] - 1;
    return Quarnel::ValueRanges::Source.contains(sourceIndex) ? sourceIndex : -1;
}

} // namespace

// The bytes follow no common step from one output to the next, hence a table. An index outside
// 0..4 is clamped to the nearest row, so the lookup stays inside the table.
SoundCardStatusLayout::OutputBytes SoundCardStatusLayout::output(int k)
{
    static const OutputBytes table[5] = { { 36, 38, 39, 42, 56, 57 },
                                          { 37, 40, 41, 43, 58, 59 },
                                          { 65, 66, 67, 68, 71, 72 },
                                          { 78, 79, 80, 81, 82, 83 },
                                          { 61, 62, 63, 64, 69, 70 } };
    return table[qBound(0, k, 4)];
}

bool SoundCardStatusLayout::setConfigByStatus(Quarnel::Config &config, const quint8 *data, int length,
                                              const PageTexts &texts)
{
    // The highest byte read without a further check is 96, which this length guarantees.
    if (!data || length < ConfigLength)
        return false;
    // Key B sits at byte 97, which a 97-byte status lacks; it reads as 0.
    const int keyB = length > 97 ? data[97] : 0;

    Quarnel::ScreenConfig &screen = config.screen;
    screen.screenTheme = texts.screenTheme;
    screen.lcdBrightness = data[88];
    screen.rgbBrightness = data[73];
    // The colour is set to a constant; no status byte feeds it.
    screen.rgbColor = 1;
    screen.rgbFlashingMode = data[95];
    screen.autoSleepTime = data[89];
    screen.autoBackMainDisplay = texts.autoBackMainDisplay;
    config.button.buttonAFunction = data[96];
    config.button.buttonBFunction = keyB;

    for (int s = 0; s < 2; ++s) {
        Quarnel::InputPair &pair = config.input.pairs[size_t(s)];
        pair.leftName = texts.inputNames[size_t(s)][0];
        pair.rightName = texts.inputNames[size_t(s)][1];
        pair.pairName = texts.inputNames[size_t(s)][2];
        pair.linkStereoEnable = on(data, inputLink(s));
        // Lets the face index f choose the side that is filled, matching the f of the offset
        // functions: pair 1, face 0 has its gain at byte 46 + 2 + 0 = 48.
        Quarnel::InputChannel *sides[2] = { &pair.left, &pair.right };
        for (int f = 0; f < 2; ++f) {
            Quarnel::InputChannel &channel = *sides[f];
            channel.gainValue = s8(data, inputGain(s, f), Quarnel::ValueRanges::InputGain);
            channel.enable48v = on(data, input48V(s, f));
            channel.instEnable = on(data, inputInst(s, f));
            channel.autoGainEnable = false;
            channel.prEnable = on(data, inputPr(s, f));
            channel.soloEnable = on(data, inputSolo(s, f));
            channel.muteEnable = on(data, inputMute(s, f));
        }
        // The stereo face shows the lower gain and only those switches that are on for both sides:
        // gains of 30 and 25 give 25, and one muted side leaves the stereo mute off. This has to
        // follow the loop that fills both sides.
        pair.stereo.gainValue = qMin(pair.left.gainValue, pair.right.gainValue);
        pair.stereo.enable48v = pair.left.enable48v && pair.right.enable48v;
        pair.stereo.instEnable = pair.left.instEnable && pair.right.instEnable;
        pair.stereo.autoGainEnable = false;
        pair.stereo.prEnable = pair.left.prEnable && pair.right.prEnable;
        pair.stereo.soloEnable = pair.left.soloEnable && pair.right.soloEnable;
        pair.stereo.muteEnable = pair.left.muteEnable && pair.right.muteEnable;
    }
    config.input.otgName = texts.otgName;
    // The configuration holds one gain and one mute for OTG IN while the status has two of each,
    // so they are joined by the same rule as a stereo face.
    config.input.otgGainValue
        = qMin(s8(data, 93, Quarnel::ValueRanges::OtgInputGain), s8(data, 94, Quarnel::ValueRanges::OtgInputGain));
    config.input.otgMuteEnable = on(data, 91) && on(data, 92);

    Quarnel::MonitorConfig &monitor = config.monitor;
    monitor.selChannel = source(data, 45);
    monitor.name = texts.monitorName;
    monitor.gainValue = s8(data, 60, Quarnel::ValueRanges::MonitorGain);
    monitor.in1MonitorEnable = on(data, 0);
    monitor.in2MonitorEnable = on(data, 1);
    // The joint monitor flags have bytes of their own (84 and 85) and are not derived from the
    // single inputs.
    monitor.in12MonitorEnable = on(data, 84);
    monitor.in3MonitorEnable = on(data, 2);
    monitor.in4MonitorEnable = on(data, 3);
    monitor.in34MonitorEnable = on(data, 85);

    for (int j = 0; j < 3; ++j) {
        Quarnel::LoopbackConfig &loopback = config.loopbacks[size_t(j)];
        // The link flag is read first because it selects which of the two names the next line
        // stores.
        loopback.linkStereoEnable = on(data, loopbackLink(j));
        loopback.name = texts.loopbackNames[size_t(j)][loopback.linkStereoEnable ? 1 : 0];
        loopback.selChannel = source(data, loopbackSource(j));
        loopback.volumeLeft = s8(data, loopbackVolume(j, 0), Quarnel::ValueRanges::OutputVolume);
        loopback.volumeRight = s8(data, loopbackVolume(j, 1), Quarnel::ValueRanges::OutputVolume);
        loopback.volumeStereo = qMin(loopback.volumeLeft, loopback.volumeRight);
        loopback.muteLeft = on(data, loopbackMute(j, 0));
        loopback.muteRight = on(data, loopbackMute(j, 1));
        loopback.muteStereo = loopback.muteLeft && loopback.muteRight;
    }
    for (int k = 0; k < 5; ++k) {
        const OutputBytes bytes = output(k);
        Quarnel::OutputConfig &out = config.outputs[size_t(k)];
        out.linkStereoEnable = on(data, bytes.link);
        out.name = texts.outputNames[size_t(k)][out.linkStereoEnable ? 1 : 0];
        out.selChannel = source(data, bytes.source);
        // The permitted range depends on the output, so its index goes into the lookup.
        out.volumeLeft = s8(data, bytes.volumeLeft, Quarnel::ValueRanges::outputVolume(k));
        out.volumeRight = s8(data, bytes.volumeRight, Quarnel::ValueRanges::outputVolume(k));
        out.volumeStereo = qMin(out.volumeLeft, out.volumeRight);
        // Headphone gain exists for output 2 alone and the S/PDIF switch for output 3 alone; the
        // other outputs get false. Here the byte must be exactly 1.
        out.gainEnable = k == 2 && data[44] == 1;
        out.spdifEnable = k == 3 && data[77] == 1;
        out.muteLeft = on(data, bytes.muteLeft);
        out.muteRight = on(data, bytes.muteRight);
        out.muteStereo = out.muteLeft && out.muteRight;
    }
    return true;
}

// A mono source returns the same slot twice, so index 1 gives 1 and 1, while index 2 gives 0 and
// 1. From index 6 on each source has two slots: 6 gives 4 and 5, and 15 gives 22 and 23, the last
// of the 24. On false, a and b are left as they were.
bool SoundCardStatusLayout::sourceSlots(int sourceIndex, int &a, int &b)
{
    static const int inputs[6][2] = { { 0, 0 }, { 1, 1 }, { 0, 1 }, { 2, 2 }, { 3, 3 }, { 2, 3 } };
    if (sourceIndex < 0 || sourceIndex > 15)
        return false;
    if (sourceIndex < 6) {
        a = inputs[sourceIndex][0];
        b = inputs[sourceIndex][1];
    } else {
        a = 2 * sourceIndex - 8;
        b = 2 * sourceIndex - 7;
    }
    return true;
}

bool SoundCardStatusLayout::parseReport(const quint8 *data, int length, Report &report)
{
    if (!data || length < ReportLength)
        return false;
    report.changed = data[0] == 1;
    // Low byte first, then read as signed: bytes 44 and 1 give 300, and 255 and 255 give -1.
    report.temperature = qint16(quint16(data[1]) | quint16(data[2]) << 8);
    for (int i = 0; i < MeterSlots; ++i) {
        // Slot i starts at 3 + 4 * i, so slot 23 covers bytes 95 to 98 and ends exactly at
        // ReportLength. Each byte is widened to quint32 before its shift, since a shift by 24
        // could overflow a signed int.
        const quint8 *p = data + 3 + 4 * i;
        report.raw[size_t(i)] = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    return true;
}
