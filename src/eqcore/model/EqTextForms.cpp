/*
 * Writes EQ bands as blank-separated texts in a device family's number format and filter codes,
 * reads such codes back, and compares the device's bands with a preset's. Writing and reading
 * codes share one table, so they must change together. Gains, frequencies and Qs go through one
 * formatter, whose rounding decides whether two texts come out equal.
 */
#include "EqTextForms.h"

#include "DeviceFamily.h"
#include "EqBandType.h"
#include "EqModel.h"
#include "SoundEffectItem.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Filter code of each band type 0..4, per family column.
constexpr int GLOB_BandTypeToDeviceCode[3][5] = {
    { 0, 1, 2, 3, 4 }, // family 0
    { 2, 4, 5, 1, 3 }, // families 1 and 2
    { 1, 3, 4, 0, 2 }, // families 3 to 6
};

// Column of the code tables for a family; -1 for the sound card and no device.
int codeColumn(int family)
{
    switch (family) {
    case DeviceFamily::RegisterDongle:
        return 0;
    case DeviceFamily::DspDongle:
    case DeviceFamily::DacAmp:
        return 1;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
    case DeviceFamily::Zund:
    case DeviceFamily::Brin:
        return 2;
    default:
        return -1;
    }
}

bool hasFamily(int family)
{
    return family >= DeviceFamily::RegisterDongle && family <= DeviceFamily::SoundCard;
}

// The band type a code stands for in the family, -1 for codes it does not write.
int bandTypeOfCode(int family, int code)
{
    const int column = codeColumn(family);
    if (column < 0)
        return EqBandInvalid;
    const int *codes = GLOB_BandTypeToDeviceCode[column];
    // The offset of the match is the band type: code 5 in the second row sits at offset 2, a
    // high-pass.
    const int *found = std::find(codes, codes + 5, code);
    return found == codes + 5 ? int(EqBandInvalid) : int(found - codes);
}

// Qt writes the minus sign of a negative value even when every printed digit is zero ("-0.0").
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', std::max(0, decimals));
}

void trimTrailingZeros(QString &text)
{
    // The dot is optional so that "20.0" loses it along with the zero, giving "20", while "10.50"
    // keeps it as "10.5". Without the test for a dot below, "100" would shrink to "1".
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    if (text.contains(QLatin1Char('.')))
        text.remove(trailing);
}

void negativeZeroToZero(QString &text)
{
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
}

// The pieces of a text split at blanks, at most maxCount of them.
QStringList firstPieces(const QString &text, int maxCount)
{
    QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() > std::max(0, maxCount))
        pieces.erase(pieces.begin() + std::max(0, maxCount), pieces.end());
    return pieces;
}

// A difference equal to the tolerance matches; the slack absorbs binary artefacts such as 0.77 - 0.75.
bool within(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance + 1e-9;
}

} // namespace

QString formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding, int family)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");

    QString text;
    if (!deviceRounding) {
        text = fixed(value, decimals);
        if (trimTrailing)
            trimTrailingZeros(text);
        // Comes after trimming, so that -0.0004 with 3 decimals goes from "-0.000" to "-0" and
        // then to "0".
        negativeZeroToZero(text);
        return text;
    }
    if (decimals >= 2 && family != DeviceFamily::Tavi && family != DeviceFamily::Olva) {
        // Drops one decimal, with halves going away from zero: 0.75 with decimals 2 gives p = 10,
        // 7.5 rounds to 8 and the text is "0.8".
        const double p = std::pow(10.0, decimals - 1);
        text = fixed(std::round(value * p) / p, decimals - 1);
    } else {
        text = fixed(value, decimals);
    }
    // Comes before trimming, unlike in the plain path: -0.04 with 1 decimal is "-0.0" here, passes
    // unchanged and is then trimmed to "-0". Swapping the two steps would turn it into "0".
    negativeZeroToZero(text);
    if (trimTrailing)
        trimTrailingZeros(text);
    return text;
}

QString formatEqStr(int family, int bandCount, const QVector<double> &gains, const QVector<double> &freqs,
                    const QVector<double> &qs)
{
    if (gains.size() != freqs.size() || freqs.size() != qs.size())
        return QString();
    const int n = std::max(0, std::min(bandCount, int(freqs.size())));

    struct Column
    {
        int decimals;
        bool deviceRounding;
    };
    // Families not named below get 3 decimals for gain and 2 for Q in the plain form. The
    // device-rounded columns ask for 1 decimal, so formatEqValue prints them directly without its
    // own rounding step.
    Column gain { 3, false };
    Column q { 2, false };
    if (family == DeviceFamily::RegisterDongle) {
        gain = { 1, true };
        q = { 1, true };
    } else if (family == DeviceFamily::DspDongle || family == DeviceFamily::Olva) {
        gain = { 1, true };
    }

    QStringList texts;
    texts.reserve(3 * n);
    for (int i = 0; i < n; ++i) {
        texts << formatEqValue(gains.at(i), gain.decimals, true, gain.deviceRounding, family)
              << formatEqValue(freqs.at(i), 0, true, false, family)
              << formatEqValue(qs.at(i), q.decimals, true, q.deviceRounding, family);
    }
    return texts.join(QLatin1Char(' '));
}

QString formatIirStr(int family, int bandCount, const QVector<int> &types)
{
    if (!hasFamily(family))
        return QString();
    const int column = codeColumn(family);
    const int n = std::max(0, std::min(bandCount, int(types.size())));
    QStringList codes;
    codes.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int type = types.at(i);
        // The column is tested first, so the table is not indexed with -1; for the sound card each
        // band is written as 0.
        const bool known = column >= 0 && type >= EqBandPeaking && type <= EqBandHighShelf;
        codes << QString::number(known ? GLOB_BandTypeToDeviceCode[column][type] : 0);
    }
    return codes.join(QLatin1Char(' '));
}

QVector<int> parseIirStr(int family, const QString &text, int maxCount)
{
    QVector<int> types;
    if (!hasFamily(family))
        return types;
    for (const QString &piece : firstPieces(text, maxCount)) {
        bool ok = false;
        const int code = piece.toInt(&ok, 10);
        // A piece that is no integer is dropped and later types move up, while an unknown code
        // keeps its place as -1: "2 x 1 9" for a DSP dongle gives 0, 3, -1.
        if (ok)
            types.append(bandTypeOfCode(family, code));
    }
    return types;
}

int getEqBandTypeByDeviceCode(int family, int code)
{
    // Codes read from a device that the family does not write (0 on a DSP dongle, 5 elsewhere) are peaking.
    return effectiveBandType(bandTypeOfCode(family, code));
}

QVector<int> parseTextFilterTypes(const QString &text, int maxCount)
{
    static const struct
    {
        QLatin1String name;
        int type;
    } names[] = {
        { QLatin1String("PEAKING"), EqBandPeaking },     { QLatin1String("PEAK"), EqBandPeaking },
        { QLatin1String("LOWPASS"), EqBandLowPass },     { QLatin1String("LOW_PASS"), EqBandLowPass },
        { QLatin1String("HIGHPASS"), EqBandHighPass },   { QLatin1String("HIGH_PASS"), EqBandHighPass },
        { QLatin1String("LOWSHELF"), EqBandLowShelf },   { QLatin1String("LOW_SHELF"), EqBandLowShelf },
        { QLatin1String("HIGHSHELF"), EqBandHighShelf }, { QLatin1String("HIGH_SHELF"), EqBandHighShelf },
    };
    QVector<int> types;
    for (const QString &piece : firstPieces(text, maxCount)) {
        // Splitting cuts at blanks only, so trimming removes tabs or line ends left on a piece,
        // and upper case makes the match ignore case. Each piece yields an entry, so positions
        // stay aligned with the text.
        const QString name = piece.trimmed().toUpper();
        int type = EqBandInvalid;
        for (const auto &entry : names) {
            if (name == entry.name) {
                type = entry.type;
                break;
            }
        }
        types.append(type);
    }
    return types;
}

bool isCurrentEqMatched(const EqModel &eq, int bandCount, const SoundEffectItem &item)
{
    const int n = bandCount;
    if (n <= 0)
        return false;
    if (eq.m_vec_dynamic_type.size() < n || eq.m_vec_dynamic_freq.size() < n || eq.m_vec_dynamic_gain.size() < n
        || eq.m_vec_dynamic_q.size() < n)
        return false;
    // The shortest array limits the bands, and eqPointNum lowers that limit only when positive;
    // with 0 the array sizes alone decide. An item without bands matches nothing, not even a flat
    // EQ.
    int m = std::min({ item.freqs.size(), item.gains.size(), item.qs.size() });
    if (item.eqPointNum > 0)
        m = std::min(m, int(item.eqPointNum));
    if (m <= 0)
        return false;

    // A preset of 10 bands on a device using 5 is compared on those 5; a preset of 3 leaves
    // indexes 3 and 4 to the neutral check below.
    const int covered = std::min(m, n);
    for (int i = 0; i < covered; ++i) {
        if (!within(item.freqs.at(i), eq.m_vec_dynamic_freq.at(i), 0.5)
            || !within(item.gains.at(i), eq.m_vec_dynamic_gain.at(i), 0.02)
            || !within(item.qs.at(i), eq.m_vec_dynamic_q.at(i), 0.02))
            return false;
        // A type missing from the item reads as 0, and -1 is raised to 0 on both sides, so both
        // count as peaking.
        const int itemType = std::max(0, item.filterTypes.value(i, 0));
        if (itemType != std::max(0, eq.m_vec_dynamic_type.at(i)))
            return false;
    }
    for (int i = covered; i < n; ++i) {
        if (!within(eq.m_vec_dynamic_freq.at(i), EqModel::NeutralFreq, 0.5)
            || !within(eq.m_vec_dynamic_gain.at(i), EqModel::NeutralGain, 0.02)
            || !within(eq.m_vec_dynamic_q.at(i), EqModel::NeutralQ, 0.02) || eq.m_vec_dynamic_type.at(i) > 0)
            return false;
    }
    return true;
}
