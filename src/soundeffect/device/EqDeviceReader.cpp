/*
 * Fills the EQ model from the device the target names, turning each family's raw codes and units
 * into band types, hertz, dB and Q. read takes the whole curve and sets the DAC gain in every
 * branch, so no earlier device's value lingers; readBand refreshes a single band and reports a
 * result code. Both apply the same scaling for a family, and the models whose frequencies are
 * doubled here must be the ones EqDeviceWriter halves for.
 */
#include "EqDeviceReader.h"

#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/UserEQPoint.h"
#include "DacGainTable.h"
#include "EqModel.h"
#include "EqTextForms.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

// The band set a register dongle gets when it cannot be read. The odd values are single-precision
// constants widened to double, as the firmware tools publish them.
struct DefaultBand
{
    double freq, gain, q;
};
// Hertz, dB and Q. The list is cut to the band count in use: with five bands the three 0 dB
// entries at 20 Hz are left out.
const DefaultBand GLOB_DefaultRegisterBands[] = {
    { 30, -4, double(0.3f) },
    { 200, -6, 0.5 },
    { 800, double(-0.3f), 0.5 },
    { 1700, -4, double(0.6f) },
    { 7500, -6, double(0.9f) },
    { 20, 0, 0.75 },
    { 20, 0, 0.75 },
    { 20, 0, 0.75 },
};

// The level converted to dB when there is no dongle object to ask.
constexpr int kDefaultDacLevel = 11;

bool keepsDacLevel(const QString &model)
{
    // A substring in either case is enough here, while doublesFrequencies needs the exact name.
    return model.contains(QLatin1String("GERVA"), Qt::CaseInsensitive)
        || model.contains(QLatin1String("TNML S"), Qt::CaseInsensitive);
}

bool doublesFrequencies(const QString &model)
{
    // The same three names stand in EqDeviceWriter::isHalfFrequencyModel; a name in only one of
    // the lists would be read and written at different scales.
    return model == QLatin1String("UVO") || model == QLatin1String("YEKO") || model == QLatin1String("MIREH");
}

// A frequency of those models in hertz; the writer halves again (4025 goes out as 2013).
double doubledFrequency(int onDevice)
{
    // The writer rounds up when halving, so 4025 and 4026 both become 2013 on the device; 4025 is
    // the one chosen on the way back. Other values double plainly, 500 to 1000.
    return onDevice == 2013 ? 4025 : 2 * onDevice;
}

} // namespace

// Only a register dongle uses bandCount; the other families fill as many bands as the device
// returns, up to EqModel::BandCount.
void EqDeviceReader::read(EqModel &eq, int bandCount) const
{
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle:
        readRegisterDongle(eq, bandCount);
        break;
    case DeviceFamily::DspDongle:
        readDspDongle(eq);
        break;
    case DeviceFamily::Tavi:
        readEarphone(m_target.tavi.data(), eq);
        eq.m_d_dac_gain = 0.0;
        break;
    case DeviceFamily::Olva: {
        OlvaHeadphones *olva = m_target.olva;
        readEarphone(olva, eq);
        double value = 0.0;
        const int result = olva ? olva->getDAC(&value) : -1;
        if (result == 0)
            qDebug() << QStringLiteral("gainValue[%1]").arg(value);
        qDebug() << "getDAC = " << result;
        eq.m_d_dac_gain = result == 0 ? value : 0.0;
        break;
    }
    default:
        // No pre-amplifier: the curve must not keep the previous device's.
        eq.m_d_dac_gain = 0.0;
        break;
    }
}

void EqDeviceReader::readRegisterDongle(EqModel &eq, int bandCount) const
{
    const int n = qMin(bandCount, EqModel::BandCount);
    int count = 0;
    QVector<quint16> codes, freqs, qs;
    QVector<qint16> gains;
    const int result = m_target.gerva ? m_target.gerva->getAllPEQBands(count, codes, freqs, gains, qs) : -3;
    if (result == 0) {
        // The device's own count decides here, not bandCount. Gain arrives in tenths of a dB and Q
        // in thousandths: -45 becomes -4.5 dB and 707 becomes 0.707. value(i) gives 0 where a list
        // is shorter than count.
        for (int i = 0; i < qMin(count, EqModel::BandCount); ++i)
            eq.setBand(i, getEqBandTypeByDeviceCode(DeviceFamily::RegisterDongle, codes.value(i)), freqs.value(i),
                       gains.value(i) / 10.0, qs.value(i) / 1000.0);
    } else {
        qDebug() << "readPEQParamValue failed" << result << "- default bands";
        for (int i = 0; i < qMin(n, int(std::size(GLOB_DefaultRegisterBands))); ++i) {
            const DefaultBand &band = GLOB_DefaultRegisterBands[i];
            eq.setBand(i, 0, band.freq, band.gain, band.q);
        }
    }

    quint16 level = kDefaultDacLevel;
    if (m_target.gerva)
        m_target.gerva->getStereoVolumelevel(level);
    const double dB = interpolateDacGain(DacGainTable(), level);
    // For models outside keepsDacLevel the converted level is only logged, and the curve gets 0
    // dB.
    eq.m_d_dac_gain = m_target.info && keepsDacLevel(m_target.modelName()) ? dB : 0.0;

    if (m_target.info && doublesFrequencies(m_target.modelName())) {
        // These models count in 2 Hz.
        for (int i = 0; i < n; ++i)
            eq.m_vec_dynamic_freq[i] = doubledFrequency(int(eq.m_vec_dynamic_freq.at(i)));
    }
    qDebug() << "readPEQParamValue" << eq.m_vec_dynamic_type.mid(0, n) << eq.m_vec_dynamic_gain.mid(0, n)
             << eq.m_vec_dynamic_freq.mid(0, n) << eq.m_vec_dynamic_q.mid(0, n) << "dac_gain" << dB;
}

void EqDeviceReader::readDspDongle(EqModel &eq) const
{
    Wendmoor2Hid *dongle = m_target.wendmoor;
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    QVector<quint8> codes;
    QVector<quint16> freqs;
    QVector<double> gains, qs;
    quint8 reserved = 0;
    quint8 tag = 0;
    const int result = dongle ? dongle->getPEQParams(count, codes, freqs, gains, qs, reserved, tag) : -3;
    if (result == 0) {
        // EqDeviceWriter sends this tag along with each DSP band it writes.
        GLOB_EqSourceTag = tag;
        for (int i = 0; i < qMin(count, EqModel::BandCount); ++i) {
            // The code is a signed byte carried in an unsigned one: 255 is looked up as -1.
            const int code = qint8(codes.value(i));
            const int type = getEqBandTypeByDeviceCode(DeviceFamily::DspDongle, code);
            qDebug() << "readDefultEqData band" << i << "filterValue" << code << "-> filterIndex" << type;
            eq.setBand(i, type, freqs.value(i), gains.value(i), qs.value(i));
        }
    }
    // Asked for even when the bands could not be read, as the two results are independent.
    qint8 dac = 0;
    const int dacResult = dongle ? dongle->getDACGain(dac) : -3;
    eq.m_d_dac_gain = dacResult == 0 ? dac : 0;
    qDebug() << "readPEQParamValue" << dacResult << " use time elapsed (ms):" << timer.elapsed() << "param_count"
             << count << "dac_gain" << eq.m_d_dac_gain;
}

// The dongles get the index as given, so the caller has to keep it within the model's bands.
int EqDeviceReader::readBand(int index, EqModel &eq) const
{
    switch (m_target.family) {
    case DeviceFamily::RegisterDongle: {
        if (!m_target.gerva)
            return -3;
        quint16 code = 0, qTimes1000 = 0, freq = 0;
        qint16 gainTimes10 = 0;
        // A band takes two reads. The model is touched only after both succeed, so it never mixes
        // a new type with an old gain.
        int result = m_target.gerva->getPEQBandTypeAndQ(quint16(index), code, qTimes1000);
        if (result == 0)
            result = m_target.gerva->getPEQBandGainAndFreq(quint16(index), gainTimes10, freq);
        if (result != 0)
            return result;
        const bool doubled = m_target.info && doublesFrequencies(m_target.modelName());
        eq.setBand(index, getEqBandTypeByDeviceCode(DeviceFamily::RegisterDongle, code),
                   doubled ? doubledFrequency(freq) : freq, gainTimes10 / 10.0, qTimes1000 / 1000.0);
        return 0;
    }
    case DeviceFamily::DspDongle: {
        if (!m_target.wendmoor)
            return -3;
        int words[Wendmoor2Hid::COEFFICIENT_WORDS];
        quint16 freq = 0;
        double q = 0, gain = 0;
        quint8 code = 0, reserved = 0, tag = 0;
        const int result = m_target.wendmoor->getPEQBand(0, quint8(index), words, freq, q, gain, code, reserved, tag);
        if (result == 0)
            eq.setBand(index, getEqBandTypeByDeviceCode(DeviceFamily::DspDongle, qint8(code)), freq, gain, q);
        return result;
    }
    case DeviceFamily::Tavi:
        return readEarphoneBand(m_target.tavi.data(), index, eq);
    case DeviceFamily::Olva:
        return readEarphoneBand(m_target.olva.data(), index, eq);
    default:
        return -1;
    }
}

// The whole curve is fetched to get one band; an index the device's list does not reach gives -1.
template<typename Earphone> int EqDeviceReader::readEarphoneBand(Earphone *earphone, int index, EqModel &eq) const
{
    if (!earphone)
        return -3;
    QList<UserEQPoint> points;
    const int result = earphone->getUserEQData(&points);
    if (result != 0)
        return result;
    if (index < 0 || index >= points.size())
        return -1;
    const UserEQPoint &p = points.at(index);
    eq.setBand(index, p.eqType, p.eqFc, p.eqGain, p.eqQ);
    return 0;
}

template<typename Earphone> void EqDeviceReader::readEarphone(Earphone *earphone, EqModel &eq) const
{
    if (!earphone)
        return;
    QList<UserEQPoint> points;
    if (earphone->getUserEQData(&points) != 0)
        return;
    // Points beyond EqModel::BandCount are dropped, and bands beyond the device's list keep their
    // values. eqType goes in unmapped, unlike the dongles' codes.
    for (int i = 0; i < qMin(int(points.size()), EqModel::BandCount); ++i) {
        const UserEQPoint &p = points.at(i);
        qDebug() << i << " eqType = " << p.eqType << " eqGain = " << p.eqGain << " eqFc   = " << p.eqFc
                 << " eqQ    = " << p.eqQ;
        eq.setBand(i, p.eqType, p.eqFc, p.eqGain, p.eqQ);
    }
}
