/*
 * Computes how parametric EQ bands change a frequency response and supplies the helpers around
 * such curves: thinning, lookup, text parsing and a byte format, plus theme and background colour
 * queries. Band types travel as text and are turned into a filter kind, then into biquad
 * coefficients, and finally into decibels at the wanted frequencies. The single-point and
 * whole-curve calculations share the coefficient step, so a change to a filter shape reaches both.
 */
#include "EqCurveUtils.h"

#include "BiquadPower.h"
#include "EqResponse.h"
#include "RegistryAccess.h"

#include <QDebug>
#include <QPalette>
#include <QSettings>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace {

constexpr double GLOB_Pi = 3.141592653589793;

// The type code is the index, so the order is fixed: 0 is Peaking and 3 is LowShelf. ResponseKind
// is ordered differently and must not be cast from a code.
const char *const GLOB_FilterTypeTexts[] = { "Peaking", "LowPass", "HighPass", "LowShelf", "HighShelf" };

enum class ResponseKind { None, Peaking, LowShelf, HighShelf, LowPass, HighPass };

// The first of these words that the text contains decides, so "Peaking EQ" is a peaking band.
ResponseKind responseKind(const QString &filterType)
{
    // No word contains another, so the order matters only for a text naming two kinds: "LowPass
    // HighShelf" gives HighShelf.
    static const struct
    {
        QLatin1String word;
        ResponseKind kind;
    } order[] = { { QLatin1String("Peaking"), ResponseKind::Peaking },
                  { QLatin1String("LowShelf"), ResponseKind::LowShelf },
                  { QLatin1String("HighShelf"), ResponseKind::HighShelf },
                  { QLatin1String("LowPass"), ResponseKind::LowPass },
                  { QLatin1String("HighPass"), ResponseKind::HighPass } };
    for (const auto &entry : order) {
        if (filterType.contains(entry.word, Qt::CaseInsensitive))
            return entry.kind;
    }
    return ResponseKind::None;
}

// Unnormalised coefficients of one band, ready to be evaluated at many frequencies.
struct BandCoefficients
{
    double b0, b1, b2, a0, a1, a2;
};

// False when the band adds nothing at any frequency.
bool bandCoefficients(ResponseKind kind, double bandFreqHz, double gainDb, double q, double sampleRate,
                      BandCoefficients &c)
{
    if (kind == ResponseKind::None || q <= 0.0 || bandFreqHz <= 0.0 || sampleRate <= 0.0)
        return false;
    // Low-pass and high-pass do not depend on the gain; only the gain-shaped filters are flat at 0 dB.
    if (std::fabs(gainDb) <= 1e-12 && kind != ResponseKind::LowPass && kind != ResponseKind::HighPass)
        return false;

    // Square root of the linear gain, because each gain-shaped filter reaches A squared at full
    // effect: 12 dB gives A = 1.995 and A squared = 3.98, which is 12 dB again.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * GLOB_Pi * bandFreqHz / sampleRate;
    const double cs = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double slope = 2.0 * std::sqrt(A) * alpha;

    switch (kind) {
    case ResponseKind::Peaking:
        c = { 1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A };
        break;
    // Gives the full gain at 0 Hz and none at half the sample rate; the high shelf below mirrors
    // this.
    case ResponseKind::LowShelf:
        c = { A * ((A + 1.0) - (A - 1.0) * cs + slope), 2.0 * A * ((A - 1.0) - (A + 1.0) * cs),
              A * ((A + 1.0) - (A - 1.0) * cs - slope), (A + 1.0) + (A - 1.0) * cs + slope,
              -2.0 * ((A - 1.0) + (A + 1.0) * cs),      (A + 1.0) + (A - 1.0) * cs - slope };
        break;
    case ResponseKind::HighShelf:
        c = { A * ((A + 1.0) + (A - 1.0) * cs + slope), -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
              A * ((A + 1.0) + (A - 1.0) * cs - slope), (A + 1.0) - (A - 1.0) * cs + slope,
              2.0 * ((A - 1.0) - (A + 1.0) * cs),       (A + 1.0) - (A - 1.0) * cs - slope };
        break;
    // At the band frequency the linear level of this and of the high-pass equals q, so q = 0.5
    // gives -6.02 dB there.
    case ResponseKind::LowPass:
        c = { (1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha };
        break;
    case ResponseKind::HighPass:
        c = { (1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha };
        break;
    case ResponseKind::None:
        return false;
    }
    return true;
}

// cos w, sin w, cos 2w, sin 2w of one point frequency, shared by every band.
struct PointAngles
{
    double c1, s1, c2, s2;
};

PointAngles pointAngles(double pointFreqHz, double sampleRate)
{
    const double w = 2.0 * GLOB_Pi * pointFreqHz / sampleRate;
    return { std::cos(w), std::sin(w), std::cos(2.0 * w), std::sin(2.0 * w) };
}

// Evaluates both polynomials on the unit circle: cosines form the real part, sines the imaginary
// part, and hypot the magnitude. The coefficients need no division by a0, since a common factor
// cancels in the ratio.
double bandResponseDb(const BandCoefficients &c, const PointAngles &p)
{
    const double num = std::hypot(c.b0 + c.b1 * p.c1 + c.b2 * p.c2, -c.b1 * p.s1 - c.b2 * p.s2);
    const double den = std::hypot(c.a0 + c.a1 * p.c1 + c.a2 * p.c2, -c.a1 * p.s1 - c.a2 * p.s2);
    if (!(den > 0.0))
        return 0.0;
    return 20.0 * std::log10(num / den);
}

} // namespace

QString eqFilterTypeText(int typeCode)
{
    if (typeCode < 0 || typeCode >= int(std::size(GLOB_FilterTypeTexts)))
        return QString();
    return QString::fromLatin1(GLOB_FilterTypeTexts[typeCode]);
}

double calcFilterResponseDb(int pointFreqHz, double bandFreqHz, double gainDb, double q, const QString &filterType,
                            double sampleRate)
{
    BandCoefficients c;
    if (pointFreqHz < 0 || !bandCoefficients(responseKind(filterType), bandFreqHz, gainDb, q, sampleRate, c))
        return 0.0;
    return bandResponseDb(c, pointAngles(pointFreqHz, sampleRate));
}

CurveResult applyEQBandsToCurve(const QVector<QPointF> &curve, const QVector<EQFilterBand> &bands, double offsetDb,
                                double sampleRate)
{
    // Each band is designed once; the points then only evaluate its power polynomials.
    constexpr int maxLocalBands = 32;
    // Up to 32 bands stay on the stack; a larger set goes to the vector, which must not be resized
    // once designed points into it.
    BiquadPowerTerms local[maxLocalBands];
    QVector<BiquadPowerTerms> spill;
    BiquadPowerTerms *designed = local;
    if (bands.size() > maxLocalBands) {
        spill.resize(bands.size());
        designed = spill.data();
    }
    int designedCount = 0;
    for (const EQFilterBand &band : bands) {
        BandCoefficients c;
        // The negated comparisons also drop a NaN frequency or q, which the <= tests in
        // bandCoefficients would let through.
        if (!band.enabled || !(band.freq > 0.0) || !(band.q > 0.0))
            continue;
        if (bandCoefficients(responseKind(band.filterType), band.freq, band.gain, band.q, sampleRate, c))
            designed[designedCount++] = BiquadPowerTerms::of(c.b0, c.b1, c.b2, c.a0, c.a1, c.a2);
    }

    CurveResult result;
    result.first.resize(curve.size());
    result.second.resize(curve.size());
    // Bands are evaluated at whole hertz; the redraw passes the same curve every drag step, so the points'
    // variables come from the cache.
    QVector<double> pointFreqs(curve.size());
    // 1000.7 is evaluated at 1000, while the result keeps 1000.7 as its frequency.
    for (int i = 0; i < curve.size(); ++i)
        pointFreqs[i] = std::trunc(curve.at(i).x());
    // The second result vector first receives the summed band response and is then overwritten
    // point by point with the final level.
    if (designedCount > 0) {
        cascadeDbAtPoints(designed, designedCount, biquadPowerGrid(pointFreqs, sampleRate), result.second.data());
    }
    for (int i = 0; i < curve.size(); ++i) {
        const QPointF &point = curve.at(i);
        // A point whose truncated frequency is negative or NaN gets no band response, only the
        // offset.
        const double sum = pointFreqs.at(i) >= 0.0 && designedCount > 0 ? result.second.at(i) : 0.0;
        result.first[i] = point.x();
        result.second[i] = (sum + offsetDb) + point.y();
    }
    return result;
}

CurveResult applyEQToCurve(const QVector<QPointF> &curve, int bandCount, const QVector<double> &freqs,
                           const QVector<double> &gains, const QVector<double> &qs, const QVector<int> &typeCodes,
                           double offsetDb, double sampleRate)
{
    // The outer max turns a negative bandCount into 0, which a vector size needs; with bandCount
    // 10 and only 8 gains, 8 bands remain.
    const int count = std::max(
        0, std::min({ bandCount, int(freqs.size()), int(gains.size()), int(qs.size()), int(typeCodes.size()) }));
    QVector<EQFilterBand> bands(count);
    for (int i = 0; i < count; ++i)
        bands[i] = { freqs.at(i), gains.at(i), qs.at(i), eqFilterTypeText(typeCodes.at(i)), true };
    return applyEQBandsToCurve(curve, bands, offsetDb, sampleRate);
}

// Keeps the extremes of each bucket so that narrow peaks and dips survive the reduction. Since up
// to three points per bucket remain, the result can hold 3 * n points, not n.
CurveResult resampleCurve(const QVector<double> &freqs, const QVector<double> &levels, int n)
{
    const int m = freqs.size();
    // No buckets (n <= 0) would divide by zero below; it yields no points.
    if (m == 0 || levels.size() != m || n <= 0)
        return {};
    if (n >= m)
        return { freqs, levels };

    CurveResult result;
    const double lo = std::log10(std::max(freqs.first(), 1.0));
    const double hi = std::log10(freqs.last());
    // Also taken when the last frequency is not above the first or a logarithm is NaN. Plain index
    // steps replace the buckets: 10 points with n = 4 give step 2 and 5 points.
    if (!(hi - lo > 0.0)) {
        const int step = std::max(1, m / n);
        result.first.reserve(m / step + 1);
        result.second.reserve(m / step + 1);
        for (int i = 0; i < m; i += step) {
            result.first.append(freqs.at(i));
            result.second.append(levels.at(i));
        }
        return result;
    }

    // Counting sort of the point indices by bucket keeps each bucket in ascending index order, also for
    // files whose frequencies are not sorted.
    QVector<int> bucketOf(m);
    // Counts go one place to the right, so that the running sum makes start[b] the first position
    // of bucket b: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    QVector<int> start(n + 1, 0);
    const double span = hi - lo;
    for (int i = 0; i < m; ++i) {
        // Divide before scaling: a precomputed n / span puts points on a bucket edge (8 Hz of 1..16 Hz in
        // four buckets) into the bucket below.
        const double bucket = std::trunc((std::log10(std::max(freqs.at(i), 1.0)) - lo) / span * n);
        // The comparisons also send a NaN frequency to bucket 0.
        const int b = bucket >= 0.0 ? int(std::min(bucket, double(n - 1))) : 0;
        // For 1, 10 and 100 Hz in two buckets the values are 0, 1 and 2; the last would lie past
        // the end and is pulled into bucket 1.
        bucketOf[i] = b;
        ++start[b + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    QVector<int> order(m);
    {
        // A copy is advanced, as start still has to give the bucket limits below.
        QVector<int> fill = start;
        for (int i = 0; i < m; ++i)
            order[fill[bucketOf.at(i)]++] = i;
    }

    result.first.reserve(std::min(m, 3 * n));
    result.second.reserve(std::min(m, 3 * n));
    for (int b = 0; b < n; ++b) {
        const int *first = order.constData() + start.at(b);
        const int size = start.at(b + 1) - start.at(b);
        if (size == 0)
            continue;
        int picked[3];
        int count = 0;
        int lowest = first[0];
        int highest = first[0];
        // Strict comparisons keep the first of equal levels, so in a flat bucket lowest and
        // highest are the same index and one point is picked for both.
        for (int j = 1; j < size; ++j) {
            if (levels.at(first[j]) < levels.at(lowest))
                lowest = first[j];
            if (levels.at(first[j]) > levels.at(highest))
                highest = first[j];
        }
        picked[count++] = lowest;
        if (highest != lowest)
            picked[count++] = highest;
        const int middle = first[size / 2];
        if (middle != lowest && middle != highest)
            picked[count++] = middle;
        // Ascending frequency; equal frequencies keep index order.
        for (int j = 1; j < count; ++j) {
            for (int k = j; k > 0; --k) {
                const double f = freqs.at(picked[k]);
                const double before = freqs.at(picked[k - 1]);
                if (!(f < before || (f == before && picked[k] < picked[k - 1])))
                    break;
                std::swap(picked[k], picked[k - 1]);
            }
        }
        for (int j = 0; j < count; ++j) {
            result.first.append(freqs.at(picked[j]));
            result.second.append(levels.at(picked[j]));
        }
    }
    return result;
}

int findNearestFrequencyIndex(const QVector<double> &ascendingFreqs, double freqHz)
{
    if (ascendingFreqs.isEmpty())
        return -1;
    const auto it = std::lower_bound(ascendingFreqs.cbegin(), ascendingFreqs.cend(), freqHz);
    if (it == ascendingFreqs.cbegin())
        return 0;
    if (it == ascendingFreqs.cend())
        return ascendingFreqs.size() - 1;
    const int pos = int(it - ascendingFreqs.cbegin());
    // For 100 and 200 Hz a request of 160 gives 40 < 60 and the upper index; 150 gives 50 < 50,
    // false, and the lower.
    return std::fabs(*it - freqHz) < std::fabs(freqHz - *(it - 1)) ? pos : pos - 1;
}

bool parseFrequencyResponseText(const QByteArray &contents, QVector<double> &freqs, QVector<double> &levels)
{
    freqs.clear();
    levels.clear();
    if (contents.isEmpty())
        return false;

    const QString text = QString::fromUtf8(contents);
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    while (p < end) {
        const QChar *lineEnd = p;
        // CR and LF each end a line, so a CR LF pair yields an empty line, which is skipped for
        // lack of fields.
        while (lineEnd < end && *lineEnd != QLatin1Char('\n') && *lineEnd != QLatin1Char('\r'))
            ++lineEnd;

        // The first two white-space separated fields; further columns such as the phase are ignored.
        QStringRef fields[2];
        int found = 0;
        const QChar *q = p;
        while (found < 2) {
            while (q < lineEnd && q->isSpace())
                ++q;
            if (q == lineEnd)
                break;
            const QChar *fieldStart = q;
            while (q < lineEnd && !q->isSpace())
                ++q;
            fields[found++] = QStringRef(&text, int(fieldStart - text.constData()), int(q - fieldStart));
        }
        p = lineEnd + 1;
        if (found < 2)
            continue;

        bool freqOk = false;
        bool levelOk = false;
        // A column title or a decimal comma such as "85,3" fails here, and the line is dropped
        // without ending the parse.
        const double freq = fields[0].toDouble(&freqOk);
        const double level = fields[1].toDouble(&levelOk);
        // "nan" and "inf" would poison every later calculation on the curve.
        if (freqOk && levelOk && std::isfinite(freq) && std::isfinite(level)) {
            freqs.append(freq);
            levels.append(level);
        }
    }
    return !freqs.isEmpty();
}

QByteArray encodeSignedDecimal3(double value)
{
    // Tenths are rounded, not cut, so that a value read back from a device encodes to the same bytes.
    const double magnitude = std::isnan(value) ? 0.0 : std::min(std::round(std::fabs(value) * 10.0), 2559.0);
    // -12.34 becomes 123 tenths and the bytes 2, 12, 3; the clamp to 2559 keeps the integer part
    // within one byte.
    const int tenths = int(magnitude);
    QByteArray bytes(3, '\0');
    bytes[0] = char(value < 0.0 ? 2 : 1);
    bytes[1] = char(tenths / 10);
    bytes[2] = char(tenths % 10);
    return bytes;
}

double decodeSignedDecimal3(const QByteArray &bytes)
{
    if (bytes.size() < 3) {
        qWarning() << "Data length too short, expected 3 bytes, got" << bytes.size();
        return 0.0;
    }
    // The bytes 2, 12, 3 give -12.3. The remainder keeps a third byte above 9 to its last digit:
    // 13 counts as 3 tenths.
    const double magnitude = quint8(bytes.at(1)) + (quint8(bytes.at(2)) % 10) / 10.0;
    return quint8(bytes.at(0)) == 2 ? -magnitude : magnitude;
}

bool isSystemDarkTheme()
{
    // A missing value counts as light, as on a system without the setting.
    const QVariant lightApps = RegistryAccess::current().value(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QStringLiteral("AppsUseLightTheme"));
    return lightApps.isValid() && !lightApps.toBool();
}

bool isSystemDarkTheme(const QSettings &personalize)
{
    // The default of 1 makes a missing value count as light.
    return !personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toBool();
}

// A "background-color" property on the widget takes precedence over its palette; a null widget
// gives an invalid colour.
QColor getWidgetBackgroundColor(const QWidget *widget)
{
    if (!widget)
        return QColor();
    const QVariant property = widget->property("background-color");
    if (property.isValid())
        return property.value<QColor>();
    return widget->palette().color(QPalette::Window);
}
