/*
 * Computes the dB curve of a cascade of biquads over a frequency grid and reads values off such a
 * curve. computeEqResponse designs the bands into the shared section list, cascadeMagnitudeDb
 * turns sections into power polynomials and fetches the grid's point variables from a two-entry
 * cache, and cascadeDbAtPoints multiplies them up and takes the logarithm. The section list, the
 * cache and the scratch arrays are shared without locks, so these calls must stay on one thread.
 */
#include "EqResponse.h"

#include "BiquadPower.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

QVector<BiquadSection> GLOB_EqBiquadSections;

namespace {

constexpr double GLOB_Pi = 3.141592653589793;
// 10 log10(x) = 10 / ln(10) * ln(x); the natural logarithm is the faster one.
constexpr double GLOB_DbPerNeper = 4.3429448190325182765;

// Point variables of the grids in use: the editor's grid at 44100 Hz and the previews' at 96000 Hz alternate, so two
// entries keep both. A grid is recognised by its shared data first, its contents second.
class PointGridCache
{
public:
    const BiquadPowerGrid &grid(const QVector<double> &freqs, double sampleRate)
    {
        for (Entry &entry : m_entries) {
            // Cheap tests come first; the element-by-element comparison runs only when rate and
            // size agree but the data pointers differ.
            if (entry.sampleRate == sampleRate && entry.grid.size() == freqs.size()
                && (entry.grid.constData() == freqs.constData()
                    || std::equal(freqs.cbegin(), freqs.cend(), entry.grid.cbegin()))) {
                // Adopting the caller's vector lets its next call match by pointer. The shared
                // reference also keeps that buffer from being changed in place or reused, so equal
                // pointers mean equal contents.
                entry.grid = freqs;
                entry.lastUse = ++m_clock;
                return entry.power;
            }
        }
        // Replaces the entry used longest ago; unused entries have lastUse 0 and are therefore
        // filled first. References handed out for the replaced entry now show the new grid.
        Entry &entry = m_entries[0].lastUse <= m_entries[1].lastUse ? m_entries[0] : m_entries[1];
        entry.grid = freqs;
        entry.sampleRate = sampleRate;
        entry.lastUse = ++m_clock;
        entry.power = BiquadPowerGrid::of(freqs, sampleRate);
        return entry.power;
    }

private:
    struct Entry
    {
        QVector<double> grid;
        double sampleRate = 0.0;
        BiquadPowerGrid power;
        quint64 lastUse = 0;
    };
    Entry m_entries[2];
    quint64 m_clock = 0;
};

PointGridCache &pointCache()
{
    static PointGridCache cache;
    return cache;
}

constexpr BiquadSection GLOB_FlatSection { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };

// Multiplies each accumulator by the section's polynomial at its point, a group of lanes at a time.
void multiplyPolynomial(const double c[3], const double *__restrict u, double *__restrict acc, int count)
{
    constexpr int lanes = BiquadPowerGrid::Lanes;
    const double c0 = c[0], c1 = c[1], c2 = c[2];
    for (int j = 0; j < count; j += lanes) {
        for (int l = 0; l < lanes; ++l) {
            const double x = u[j + l];
            acc[j + l] *= c0 + x * (c1 + x * c2);
        }
    }
}

} // namespace

BiquadPowerGrid BiquadPowerGrid::of(const QVector<double> &freqs, double sampleRate)
{
    QVector<double> low, high;
    QVector<int> lowIndex, highIndex;
    for (int i = 0; i < freqs.size(); ++i) {
        const double half = GLOB_Pi * freqs.at(i) / sampleRate;
        const double s = std::sin(half);
        // Up to Nyquist this splits at a quarter of the sample rate, 11025 Hz at 44100 Hz.
        // Whichever side is taken, the stored variable stays at or below 0.5.
        if (s * s <= 0.5) {
            low << s * s;
            lowIndex << i;
        } else {
            const double c = std::cos(half);
            high << c * c;
            highIndex << i;
        }
    }
    const auto pad = [](QVector<double> &u, QVector<int> &index) {
        // Five points become eight entries, three of them zero with index -1; they are evaluated
        // like the others and skipped on output.
        while (u.size() % Lanes != 0) {
            u << 0.0;
            index << -1;
        }
    };
    pad(low, lowIndex);
    pad(high, highIndex);
    BiquadPowerGrid grid;
    grid.lowCount = low.size();
    grid.u = low + high;
    grid.pointOf = lowIndex + highIndex;
    return grid;
}

const BiquadPowerGrid &biquadPowerGrid(const QVector<double> &freqs, double sampleRate)
{
    return pointCache().grid(freqs, sampleRate);
}

// Both ends must be positive for the logarithm. From 10 to 1000 with count 3, lo and step are 1
// and the result is 10, 100, 1000.
QVector<double> generateLogFrequencies(double start, double end, int count)
{
    QVector<double> result;
    if (count <= 0)
        return result;
    result.resize(count);
    // A single point would divide by zero in the step below.
    if (count == 1) {
        result[0] = start;
        return result;
    }
    const double lo = std::log10(start);
    const double step = (std::log10(end) - lo) / (count - 1);
    for (int i = 0; i < count; ++i)
        result[i] = std::pow(10.0, lo + i * step);
    return result;
}

QVector<double> computeEqResponse(QVector<int> types, QVector<double> grid, QVector<double> freqs,
                                  QVector<double> gains, QVector<double> qs, double sampleRate)
{
    // freqs sets the number of bands; shorter lists are filled up with type 0, gain 0 and Q 0, and
    // a Q of 0 makes the designer reject the band.
    const int n = freqs.size();
    GLOB_EqBiquadSections.resize(n);
    int rejected = 0;
    for (int i = 0; i < n; ++i) {
        const int type = types.value(i, 0);
        const std::optional<BiquadSection> section = bandToBiquadSection(
            type >= 0 && type <= 4 ? type : 0, freqs.at(i), gains.value(i, 0.0), qs.value(i, 0.0), sampleRate);
        if (!section)
            ++rejected;
        // A rejected band keeps its place as a unity section, so section i still belongs to band
        // i.
        GLOB_EqBiquadSections[i] = section.value_or(GLOB_FlatSection);
    }
    if (rejected > 0)
        qWarning() << "computeEqResponse:" << rejected << "band(s) could not be designed and add 0 dB";
    return cascadeMagnitudeDb(GLOB_EqBiquadSections, int(sampleRate), grid);
}

// Evaluates numerator and denominator at z^-1 = e^-jw and divides through the conjugate of the
// denominator. At w = 0 this is (b0 + b1 + b2) / (a0 + a1 + a2).
std::complex<double> biquadResponseAt(const BiquadSection &s, double w)
{
    const double c1 = std::cos(w);
    const double s1 = std::sin(w);
    // Double-angle formulas give cos 2w and sin 2w without two more trigonometric calls.
    const double c2 = c1 * c1 - s1 * s1;
    const double s2 = 2.0 * s1 * c1;
    const double nr = s.b0 + s.b1 * c1 + s.b2 * c2;
    const double ni = -(s.b1 * s1 + s.b2 * s2);
    const double dr = s.a0 + s.a1 * c1 + s.a2 * c2;
    const double di = -(s.a1 * s1 + s.a2 * s2);
    const double d2 = dr * dr + di * di;
    return { (nr * dr + ni * di) / d2, (ni * dr - nr * di) / d2 };
}

QVector<double> cascadeMagnitudeDb(const QVector<BiquadSection> &sections, int sampleRate, const QVector<double> &freqs)
{
    QVector<double> result(freqs.size(), 0.0);
    if (sections.isEmpty() || sampleRate <= 0)
        return result;

    // Twelve bands fit on the stack; a drag redraws every step and should not allocate for them.
    constexpr int localCount = 16;
    BiquadPowerTerms local[localCount];
    QVector<BiquadPowerTerms> spill;
    BiquadPowerTerms *terms = local;
    // More than 16 sections move to the heap. terms points into spill, so spill must not be
    // resized after this.
    if (sections.size() > localCount) {
        spill.resize(sections.size());
        terms = spill.data();
    }
    for (int k = 0; k < sections.size(); ++k) {
        const BiquadSection &s = sections.at(k);
        terms[k] = BiquadPowerTerms::of(s.b0, s.b1, s.b2, s.a0, s.a1, s.a2);
    }

    cascadeDbAtPoints(terms, sections.size(), biquadPowerGrid(freqs, sampleRate), result.data());
    return result;
}

void cascadeDbAtPoints(const BiquadPowerTerms *terms, int count, const BiquadPowerGrid &grid, double *out)
{
    // Band by band over all points: the points are independent, so the products do not wait on each other.
    static QVector<double> numerators, denominators;
    const int n = grid.u.size();
    // The static arrays hold the previous call's products, so each is reset to 1, the neutral
    // factor, at the padded length.
    numerators.fill(1.0, n);
    denominators.fill(1.0, n);
    double *num = numerators.data();
    double *den = denominators.data();
    const double *u = grid.u.constData();
    const int highCount = n - grid.lowCount;
    for (int k = 0; k < count; ++k) {
        const BiquadPowerTerms &t = terms[k];
        multiplyPolynomial(t.low, u, num, grid.lowCount);
        multiplyPolynomial(t.lowDen, u, den, grid.lowCount);
        // The high run starts at lowCount and needs the psi polynomials; u, num and den must be
        // offset alike.
        multiplyPolynomial(t.high, u + grid.lowCount, num + grid.lowCount, highCount);
        multiplyPolynomial(t.highDen, u + grid.lowCount, den + grid.lowCount, highCount);
    }
    for (int j = 0; j < n; ++j) {
        const int i = grid.pointOf.at(j);
        // The products are powers, so the factor is 10 log10: a ratio of 100 gives 4.3429 *
        // ln(100) = 20 dB. pointOf puts the value back in the caller's grid order.
        if (i >= 0)
            out[i] = den[j] > 0.0 ? GLOB_DbPerNeper * std::log(num[j] / den[j]) : 0.0;
    }
}

double interpolateCurveAt(const QVector<double> &xs, const QVector<double> &ys, double freq)
{
    const int n = std::min(xs.size(), ys.size());
    if (n <= 0)
        return 0.0;
    if (n == 1 || freq <= xs.at(0))
        return ys.at(0);
    if (freq >= xs.at(n - 1))
        return ys.at(n - 1);
    // Needs xs in ascending order. e is the first point not below freq, and the returns above
    // leave at least two points, so e - 1 and e both exist. With xs 100, 10000 and ys 0, 6, a freq
    // of 1000 gives t = 0.5 and the result 3.
    const int e = std::clamp(int(std::lower_bound(xs.cbegin(), xs.cbegin() + n, freq) - xs.cbegin()), 1, n - 1);
    // The floor keeps the logarithm finite for a point at 0 Hz.
    const double lo = std::log(std::max(xs.at(e - 1), 1e-9));
    const double hi = std::log(std::max(xs.at(e), 1e-9));
    // Two points at the same frequency would give 0/0; t = 0 takes the left value.
    const double t = hi - lo > 1e-12 ? (std::log(freq) - lo) / (hi - lo) : 0.0;
    return ys.at(e - 1) + t * (ys.at(e) - ys.at(e - 1));
}
