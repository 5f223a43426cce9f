#pragma once

#include "EqDeviceTarget.h"

#include <QVector>

// Every band write of the program goes through here. Results: 0 success; the family object's own codes;
// -3 for a family-0 or family-1 write without a live object (nothing is sent); -8 for a band the device's
// words cannot hold (nothing is sent): a value outside EqBandLimits, a TAVI gain below its word's -12 dB
// offset, or a family-1 band whose coefficient words do not fit the DSP's Q2.30 range. Families without band
// writes succeed without sending; TAVI and OLVA without an object too.
class EqDeviceWriter
{
public:
    struct Band
    {
        int type; // 0..4; anything else is written as peaking
        double freq;
        double gain;
        double q;
    };

    static constexpr int NoObject = -3;
    static constexpr int NotRepresentable = -8;

    // Which registers a family-0 write touches; the other families always send the whole band.
    enum class Part { GainAndFreq, TypeAndQ };

    explicit EqDeviceWriter(const EqDeviceTarget &target)
        : m_target(target)
    {
    }

    // One band. On a DSP dongle the apply command follows when applyNow is set.
    int writeBand(int index, const Band &band, Part part, bool applyNow = true) const;
    // The DSP dongle's apply command; 0 for other families.
    int applyEQ() const;

    // A whole EQ, the first n bands: register bands one by one, DSP bands then the apply command, the
    // earphones' whole curve in one command; -1 for the families without an EQ write. The result is the first
    // failure of all writes in the order sent; after a transport failure the remaining writes are skipped.
    // A band the device cannot take is not sent (an earphone then gets no curve at all); refused, when given,
    // receives the indices of the bands the device keeps unchanged for that reason. taken, when given, receives
    // those the device took as sent: a register dongle plays them, a DSP dongle holds them and plays them from a
    // successful apply on, an earphone takes its curve whole or not at all.
    int writeEq(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                const QVector<double> &qs, int n, QVector<int> *refused = nullptr, QVector<int> *taken = nullptr) const;
    // Whether the device can hold every one of the first n bands as they stand; nothing is sent. A preset that
    // fails this is not sent at all, so that the device keeps the EQ it has.
    bool takesWhole(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                    const QVector<double> &qs, int n) const;
    // Whether a result means the device cannot be reached: further writes would only wait for their time-outs.
    bool isTransportFailure(int result) const;
    // Whether a write's result is a time-out: the device may still have taken it.
    bool timedOut(int result) const;
    // Whether two bands are the same in the device's words (a register dongle keeps tenths of a dB, for one).
    bool sameOnDevice(const Band &a, const Band &b) const;

    // The DAC gain in dB: a level of the DAC gain table (family 0), whole dB (families 1 and 4); NoObject
    // without a device object, NotRepresentable for a value no signed byte holds, 0 for families without a
    // DAC gain.
    int writeDacGain(double dB) const;
    // The highest pre-amplifier gain the device takes: -3 dB on the GERVA models.
    double preampLimit(double dB) const;
    // Stores the device's registers in its flash (families 0 and 1; the device reboots); NoObject without one.
    int saveRegData2Flash() const;

    // Family-0 models that take the frequency in units of 2 Hz.
    bool isHalfFrequencyModel() const;
    // DSP products that get the apply command of a slider or a drag only when the gesture ends.
    bool defersApply() const;

    // Values on the wire. The 1e-9 in the value's direction keeps binary rounding from cutting a digit
    // (Q 2.01 is 2010, not 2009); -2.35 dB is still -23.
    static qint16 gainTimes10(double gain);
    static quint16 qTimes1000(double q);
    // Whole hertz; half of it, odd values rounded up, for the half-frequency models.
    static quint16 frequencyOnWire(double freq, bool half);

private:
    // Whether the device's words hold the band's values (the DSP coefficient words are checked on writing).
    bool holdsWords(const Band &band) const;
    static int refuse(int index, const Band &band, const char *reason);
    int writeRegisterBand(int index, const Band &band, Part part) const;
    int writeDspBand(int index, const Band &band, bool applyNow) const;
    template<typename Earphone> int writeEarphoneBand(Earphone *earphone, int index, const Band &band) const;

    EqDeviceTarget m_target;
};
