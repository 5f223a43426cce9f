/*
 * Turns model bands into each family's number formats and sends them, singly through writeBand or
 * as a curve through writeEq. Each band first has to pass holdsWords; one that does not fit is
 * logged and refused with NotRepresentable, not clamped. A DSP dongle also needs applyEQ after its
 * bands, which writeEq calls once at the end and writeBand only on request. Results are 0 for
 * success, else the device's code, NoObject or NotRepresentable, and isTransportFailure picks out
 * those that make writeEq give up on a dongle's remaining bands.
 */
#include "EqDeviceWriter.h"

#include "BiquadFilter.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/UserEQPoint.h"
#include "DacGainTable.h"
#include "EqBandLimits.h"
#include "EqBandType.h"
#include "EqModel.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>

#include <cmath>

namespace {

// Shared by takesWhole and writeDspBand, so the check and the write calculate the same words.
constexpr double kDspSampleRate = 96000.0;

// The TAVI gain word carries the gain plus this offset, unsigned.
constexpr double kTaviGainOffset = 12.0;

double truncAwayFromBinaryError(double scaled)
{
    // The nudge saves products that floating point left just short: 706.9999999999 gives 707,
    // while 706.5 still gives 706. Its sign follows the value, so -6.9999999999 gives -7.
    return std::trunc(scaled + (scaled < 0 ? -1e-9 : 1e-9));
}

// The DAC gain travels as a signed byte of whole dB.
bool fitsDacGainByte(double dB)
{
    // The bounds are open because int() in writeDacGain cuts toward zero: 127.9 becomes 127 and
    // -128.9 becomes -128, both within a signed byte. NaN and infinities are ruled out first, as
    // casting them to int is undefined.
    return std::isfinite(dB) && dB > -129.0 && dB < 128.0;
}

} // namespace

qint16 EqDeviceWriter::gainTimes10(double gain)
{
    // The second decimal is cut, not rounded: -4.56 dB goes out as -45.
    return qint16(truncAwayFromBinaryError(gain * 10.0));
}

quint16 EqDeviceWriter::qTimes1000(double q)
{
    return quint16(truncAwayFromBinaryError(q * 1000.0));
}

quint16 EqDeviceWriter::frequencyOnWire(double freq, bool half)
{
    // Fractions of a hertz are dropped. Halving rounds up: 4025 gives (4025 + 1) / 2 = 2013, and
    // 4000 gives 2000.
    const int f = int(freq);
    return quint16(half ? (f + f % 2) / 2 : f);
}

bool EqDeviceWriter::isHalfFrequencyModel() const
{
    // Must name the same models as doublesFrequencies in EqDeviceReader.cpp.
    const QString model = m_target.modelName();
    return m_target.family == DeviceFamily::RegisterDongle
        && (model == QLatin1String("UVO") || model == QLatin1String("YEKO") || model == QLatin1String("MIREH"));
}

bool EqDeviceWriter::defersApply() const
{
    // USB product ids. writeBand does not consult this list; it goes by its applyNow argument.
    static const quint16 products[] = { 0x129D, 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C };
    if (!m_target.info)
        return false;
    const quint16 product = m_target.productId();
    return std::find(std::begin(products), std::end(products), product) != std::end(products);
}

int EqDeviceWriter::writeBand(int index, const Band &band, Part part, bool applyNow) const
{
    // part matters only to a register dongle, whose band takes two commands, and applyNow only to
    // a DSP dongle. A family not listed below gives 0 with nothing sent.
    const Band written { effectiveBandType(band.type), band.freq, band.gain, band.q };
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
        return writeRegisterBand(index, written, part);
    case DeviceFamily::DspDongle:
        return writeDspBand(index, written, applyNow);
    case DeviceFamily::Tavi:
        return writeEarphoneBand(m_target.tavi.data(), index, written);
    case DeviceFamily::Olva:
        return writeEarphoneBand(m_target.olva.data(), index, written);
    default:
        return 0;
    }
}

int EqDeviceWriter::applyEQ() const
{
    if (m_target.family != DeviceFamily::DspDongle)
        return 0;
    if (!m_target.wendmoor)
        return NoObject;
    return m_target.wendmoor->applyEQ();
}

// The result is the first failure, even if a later one ends the loop: band 1 refused and the
// connection lost at band 3 returns NotRepresentable. refused and taken may be null; they are
// appended to, not cleared.
int EqDeviceWriter::writeEq(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                            const QVector<double> &qs, int n, QVector<int> *refused, QVector<int> *taken) const
{
    const auto bandAt = [&](int i) {
        // value(i) fills in 0 where a vector is shorter than n, and holdsWords then judges that
        // band like the others.
        return Band { effectiveBandType(types.value(i)), freqs.value(i), gains.value(i), qs.value(i) };
    };
    int result = 0;
    const auto keep = [&result](int written) {
        if (result == 0)
            result = written;
    };
    const auto noteRefused = [refused](int i) {
        if (refused)
            refused->append(i);
    };
    const auto noteTaken = [taken](int i) {
        if (taken)
            taken->append(i);
    };
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
        if (n <= 0)
            return -1;
        for (int i = 0; i < n; ++i) {
            bool whole = true;
            for (Part part : { Part::TypeAndQ, Part::GainAndFreq }) {
                // Both parts check the whole band, so one that does not fit is refused at the
                // first part and does not go out half written.
                const int written = writeRegisterBand(i, bandAt(i), part);
                keep(written);
                // Another device error on the first part does not stop the second, but the band no
                // longer counts as taken.
                whole = whole && written == 0;
                if (written == NotRepresentable) {
                    noteRefused(i);
                    break;
                }
                // The rest of the curve is not tried; the bands after this one appear in neither
                // list.
                if (isTransportFailure(written))
                    return result;
            }
            if (whole)
                noteTaken(i);
        }
        return result;
    case DeviceFamily::DspDongle:
        if (!m_target.wendmoor)
            return NoObject;
        for (int i = 0; i < n; ++i) {
            // Bands are written without applying, and the single applyEQ after the loop puts them
            // into effect together. A transport failure returns before it.
            const int written = writeDspBand(i, bandAt(i), false);
            keep(written);
            if (written == 0)
                noteTaken(i);
            if (written == NotRepresentable)
                noteRefused(i);
            if (isTransportFailure(written))
                return result;
        }
        keep(m_target.wendmoor->applyEQ());
        return result;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva: {
        // The curve travels in one command: one band the words cannot hold keeps the whole curve off.
        for (int i = 0; i < n; ++i) {
            if (!holdsWords(bandAt(i))) {
                // All n bands are reported as refused, though only band i is known not to fit.
                for (int kept = 0; kept < n; ++kept)
                    noteRefused(kept);
                return refuse(i, bandAt(i), "is outside the device's words");
            }
        }
        QList<UserEQPoint> points;
        for (int i = 0; i < n; ++i) {
            const Band band = bandAt(i);
            UserEQPoint point;
            point.eqType = quint8(band.type);
            point.eqFc = frequencyOnWire(band.freq, false);
            point.eqGain = band.gain;
            point.eqQ = band.q;
            points << point;
        }
        int sent = 0;
        if (m_target.family == DeviceFamily::Tavi)
            sent = m_target.tavi ? m_target.tavi->setUserEQData(points) : 0;
        else
            sent = m_target.olva ? m_target.olva->setUserEQData(points) : 0;
        for (int i = 0; sent == 0 && i < n; ++i)
            noteTaken(i);
        return sent;
    }
    default:
        return -1;
    }
}

bool EqDeviceWriter::takesWhole(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                                const QVector<double> &qs, int n) const
{
    // A dry run: it makes the writers' checks without sending and needs no open device. It stops
    // at the first band that fails, and n = 0 passes.
    for (int i = 0; i < n; ++i) {
        const Band band { effectiveBandType(types.value(i)), freqs.value(i), gains.value(i), qs.value(i) };
        if (!holdsWords(band)) {
            refuse(i, band, "is outside the device's words");
            return false;
        }
        // Starts as Exact so that families without coefficient words pass the test below.
        DspWordStatus status = DspWordStatus::Exact;
        if (m_target.family == DeviceFamily::DspDongle)
            calcBiquadDspWords(band.type, band.freq, band.gain, band.q, kDspSampleRate, &status);
        if (status != DspWordStatus::Exact) {
            refuse(i, band, "has no DSP coefficient words");
            return false;
        }
    }
    return true;
}

bool EqDeviceWriter::isTransportFailure(int result) const
{
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
    case DeviceFamily::DspDongle:
        return result == -1 || result == NoObject || result == -7;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
        // The earphones' timeout code, 1, is not in this set, while the dongles' -7 counts both
        // here and in timedOut.
        return result == 2 || result == 3;
    default:
        return false;
    }
}

bool EqDeviceWriter::timedOut(int result) const
{
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
    case DeviceFamily::DspDongle:
        return result == -7;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
        return result == 1;
    default:
        return false;
    }
}

bool EqDeviceWriter::sameOnDevice(const Band &a, const Band &b) const
{
    if (effectiveBandType(a.type) != effectiveBandType(b.type))
        return false;
    if (m_target.family == DeviceFamily::RegisterDongle) {
        const bool half = isHalfFrequencyModel();
        // Compares what would be sent: 4.51 and 4.58 dB both become 45 and count as equal, as do
        // 4025 and 4026 Hz on a half-frequency model.
        return qTimes1000(a.q) == qTimes1000(b.q) && gainTimes10(a.gain) == gainTimes10(b.gain)
            && frequencyOnWire(a.freq, half) == frequencyOnWire(b.freq, half);
    }
    // The other families carry Q and gain in hundredths or finer.
    constexpr double kWordStep = 0.01;
    return frequencyOnWire(a.freq, false) == frequencyOnWire(b.freq, false) && std::fabs(a.q - b.q) < kWordStep
        && std::fabs(a.gain - b.gain) < kWordStep;
}

int EqDeviceWriter::writeDacGain(double dB) const
{
    const bool hasDacGain = m_target.family == DeviceFamily::RegisterDongle
        || m_target.family == DeviceFamily::DspDongle || m_target.family == DeviceFamily::Olva;
    if (hasDacGain && !fitsDacGainByte(dB)) {
        qWarning() << "EqDeviceWriter: DAC gain" << dB << "dB is outside the device's word; not sent";
        return NotRepresentable;
    }
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
        if (!m_target.gerva)
            return NoObject;
        // A negative index has to be raised to 0, as the cast would turn -1 into 65535.
        return m_target.gerva->setStereoVolumelevel(quint16(qMax(0, valueToSliderIndex(DacGainTable(), dB))));
    case DeviceFamily::DspDongle:
        if (!m_target.wendmoor)
            return NoObject;
        // int() cuts toward zero, so -4.5 dB is sent as -4.
        return m_target.wendmoor->setDACGain(qint8(int(dB)));
    case DeviceFamily::Olva:
        if (!m_target.olva)
            return NoObject;
        return m_target.olva->setDAC(double(qint8(int(dB))));
    default:
        return 0;
    }
}

double EqDeviceWriter::preampLimit(double dB) const
{
    // These models get at most -3 dB: 0 becomes -3, while -6 stays.
    if (m_target.family == DeviceFamily::RegisterDongle && m_target.info
        && m_target.modelName().contains(QLatin1String("GERVA"), Qt::CaseInsensitive))
        return qMin(dB, -3.0);
    return dB;
}

int EqDeviceWriter::saveRegData2Flash() const
{
    if (m_target.family == DeviceFamily::RegisterDongle)
        return m_target.gerva ? m_target.gerva->saveRegData2Flash() : NoObject;
    if (m_target.family == DeviceFamily::DspDongle)
        return m_target.wendmoor ? m_target.wendmoor->saveRegData2Flash() : NoObject;
    return 0;
}

bool EqDeviceWriter::holdsWords(const Band &band) const
{
    if (!EqBandLimits::holds(band.freq, band.gain, band.q))
        return false;
    // With the offset, -12 dB becomes 0 and fits, while -12.5 dB would be negative in an unsigned
    // word.
    return m_target.family != DeviceFamily::Tavi || band.gain + kTaviGainOffset >= 0.0;
}

int EqDeviceWriter::refuse(int index, const Band &band, const char *reason)
{
    // Logging and returning the code in one step lets the writers refuse in a single statement;
    // takesWhole uses only the log.
    qWarning() << "EqDeviceWriter: band" << index << "type" << band.type << band.freq << "Hz" << band.gain << "dB Q"
               << band.q << reason << "; not sent";
    return NotRepresentable;
}

int EqDeviceWriter::writeRegisterBand(int index, const Band &band, Part part) const
{
    // Checked before the object, so a band that does not fit is reported as such even with no
    // dongle open.
    if (!holdsWords(band))
        return refuse(index, band, "is outside the device's words");
    GervaHid *dongle = m_target.gerva;
    if (!dongle)
        return NoObject;
    if (part == Part::TypeAndQ)
        return dongle->setPEQBandTypeAndQ(quint16(index), quint16(band.type), qTimes1000(band.q));
    return dongle->setPEQBandGainAndFreq(quint16(index), gainTimes10(band.gain),
                                         frequencyOnWire(band.freq, isHalfFrequencyModel()));
}

int EqDeviceWriter::writeDspBand(int index, const Band &band, bool applyNow) const
{
    if (!holdsWords(band))
        return refuse(index, band, "is outside the device's words");
    Wendmoor2Hid *dongle = m_target.wendmoor;
    if (!dongle)
        return NoObject;
    // Starts as Rejected, so the words go out only if the calculation reports Exact.
    DspWordStatus status = DspWordStatus::Rejected;
    const QVector<int> words = calcBiquadDspWords(band.type, band.freq, band.gain, band.q, kDspSampleRate, &status);
    // Clamped words would be a grossly different filter; the device keeps the band it has.
    if (status != DspWordStatus::Exact)
        return refuse(index, band, "has no DSP coefficient words");
    // The readable values travel beside the coefficient words, and EqDeviceReader fills the model
    // from them. The tag is the one it stores when it reads the curve.
    const int written = dongle->setPEQBand(0, quint8(index), words, Wendmoor2Hid::COEFFICIENT_WORDS,
                                           frequencyOnWire(band.freq, false), band.q, band.gain, quint8(band.type), 0,
                                           quint8(GLOB_EqSourceTag));
    // A band the device did not take is not applied either: the first failure is the result.
    if (written != 0 || !applyNow)
        return written;
    return dongle->applyEQ();
}

template<typename Earphone> int EqDeviceWriter::writeEarphoneBand(Earphone *earphone, int index, const Band &band) const
{
    if (!holdsWords(band))
        return refuse(index, band, "is outside the device's words");
    // A missing earphone gives 0 here, not NoObject as with the dongles.
    if (!earphone)
        return 0;
    UserEQPoint point;
    point.eqType = quint8(band.type);
    point.eqFc = frequencyOnWire(band.freq, false);
    point.eqGain = band.gain;
    point.eqQ = band.q;
    return earphone->setUserEQSinglePointData(point, unsigned(index));
}
