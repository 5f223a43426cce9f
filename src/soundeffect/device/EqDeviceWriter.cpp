#include "EqDeviceWriter.h"

#include "BiquadFilter.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/UserEQPoint.h"
#include "EqBandType.h"
#include "EqModel.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr double kDspSampleRate = 96000.0;

double truncAwayFromBinaryError(double scaled)
{
    return std::trunc(scaled + (scaled < 0 ? -1e-9 : 1e-9));
}

} // namespace

qint16 EqDeviceWriter::gainTimes10(double gain)
{
    return qint16(truncAwayFromBinaryError(gain * 10.0));
}

quint16 EqDeviceWriter::qTimes1000(double q)
{
    return quint16(truncAwayFromBinaryError(q * 1000.0));
}

quint16 EqDeviceWriter::frequencyOnWire(double freq, bool half)
{
    const int f = int(freq);
    return quint16(half ? (f + f % 2) / 2 : f);
}

bool EqDeviceWriter::isHalfFrequencyModel() const
{
    const QString model = m_target.modelName();
    return m_target.family == DeviceFamily::RegisterDongle
        && (model == QLatin1String("UVO") || model == QLatin1String("YEKO") || model == QLatin1String("MIREH"));
}

bool EqDeviceWriter::defersApply() const
{
    static const quint16 products[] = { 0x129D, 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C };
    if (!m_target.info)
        return false;
    const quint16 product = m_target.productId();
    return std::find(std::begin(products), std::end(products), product) != std::end(products);
}

int EqDeviceWriter::writeBand(int index, const Band &band, Part part, bool applyNow) const
{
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

int EqDeviceWriter::writeRegisterBand(int index, const Band &band, Part part) const
{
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
    Wendmoor2Hid *dongle = m_target.wendmoor;
    if (!dongle)
        return NoObject;
    DspWordStatus status = DspWordStatus::Rejected;
    const QVector<int> words = calcBiquadDspWords(band.type, band.freq, band.gain, band.q, kDspSampleRate, &status);
    if (status != DspWordStatus::Exact) {
        // Clamped words would be a grossly different filter; the device keeps the band it has.
        qWarning() << "EqDeviceWriter: band" << index << "type" << band.type << band.freq << "Hz" << band.gain << "dB Q"
                   << band.q << "has no DSP coefficient words; not sent";
        return NotRepresentable;
    }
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
    if (!earphone)
        return 0;
    UserEQPoint point;
    point.eqType = quint8(band.type);
    point.eqFc = frequencyOnWire(band.freq, false);
    point.eqGain = band.gain;
    point.eqQ = band.q;
    return earphone->setUserEQSinglePointData(point, unsigned(index));
}
