/*
 * Checks the biquad designer, its conversion to fixed-point words and the functions that start
 * from an EQ band, mostly against a second computation made here. referenceDesign supplies the
 * expected coefficients. The tests compare them with bandToBiquadSection directly and, scaled by
 * 2^30, with the words from biquadToDspWordList and calcBiquadDspWords. Other tests evaluate the
 * transfer function through magnitude, or feed in coefficients at the ends of the 32-bit range.
 * Filter types come in two numberings, 0 to 7 for the designer and 0 to 4 for EQ bands, and a test
 * row must use the one its column names.
 */
#include "BiquadFilter.h"
#include "TestRegistry.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;

// Coefficients of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). The a values keep
// their sign from this denominator, whereas the device words carry them negated, so the tests flip
// a1 and a2 before comparing with words.
struct Coefficients
{
    double b[3];
    double a[3]; // a[0] is 1
};

// Written out from the filter tables, independently of the code under test.
Coefficients referenceDesign(int type, double gainDb, double f, double fs, double q)
{
    // Angle per sample in radians; 1000 Hz at a rate of 96000 Hz gives about 0.0654.
    const double w0 = 2 * kPi * f / fs;
    const double cs = std::cos(w0), sn = std::sin(w0), alpha = sn / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    // Types 0 to 5 start from this denominator. Peaking replaces a0 and a2 further down, and the
    // shelves replace all three.
    if (type <= 5) {
        a0 = 1 + alpha;
        a1 = -2 * cs;
        a2 = 1 - alpha;
    }
    switch (type) {
    case 0:
        // The b values sum to 2 (1 - cs), and so do the a values, which makes the gain at 0 Hz
        // exactly 1.
        b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
        break;
    case 1:
        // Here the b values sum to 0, which blocks 0 Hz; with alternating signs both sums are 2 (1
        // + cs), so the gain is 1 at half the sample rate.
        b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
        break;
    case 2:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    case 3:
        b0 = 1, b1 = -2 * cs, b2 = 1;
        break;
    case 4:
        // The numerator is the denominator in reverse order, so the magnitude is 1 at every
        // frequency and only the phase changes.
        b0 = 1 - alpha, b1 = -2 * cs, b2 = 1 + alpha;
        break;
    case 5: {
        // A is the square root of the linear gain because it multiplies alpha above and divides it
        // below, giving A * A at the centre. For 6 dB, A is about 1.4125 and A * A about 1.995.
        const double A = std::sqrt(std::pow(10, gainDb / 20));
        b0 = 1 + alpha * A, b1 = -2 * cs, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a2 = 1 - alpha / A;
        break;
    }
    default: {
        // V is taken from the absolute gain, so a boost and a cut of the same size use identical
        // polynomials. The sign only decides which of them is the numerator.
        const double K = std::tan(kPi * f / fs), V = std::pow(10, std::fabs(gainDb) / 20), s = std::sqrt(V);
        double boostB[3], flat[3] = { 1 + K / q + K * K, 2 * (K * K - 1), 1 - K / q + K * K };
        if (type == 6) {
            boostB[0] = 1 + s * K / q + V * K * K, boostB[1] = 2 * (V * K * K - 1),
            boostB[2] = 1 - s * K / q + V * K * K;
        } else {
            boostB[0] = V + s * K / q + K * K, boostB[1] = 2 * (K * K - V), boostB[2] = V - s * K / q + K * K;
        }
        // A cut swaps the two polynomials and is therefore the exact inverse of the boost. At 0 dB
        // the swap is harmless: V and s are 1, so boostB equals flat.
        const double *num = gainDb > 0 ? boostB : flat;
        const double *den = gainDb > 0 ? flat : boostB;
        b0 = num[0], b1 = num[1], b2 = num[2], a0 = den[0], a1 = den[1], a2 = den[2];
    }
    }
    // Dividing by a0 scales both polynomials alike, so the response stays the same and a[0]
    // becomes 1.
    return { { b0 / a0, b1 / a0, b2 / a0 }, { 1, a1 / a0, a2 / a0 } };
}

// Gain at f as a linear factor, found by putting z^-1 = e^(-j 2 pi f / fs) into the transfer
// function. At f = 0 that is 1, and at f = fs / 2 it is -1, so both ends of the band can be asked
// for.
double magnitude(const BiquadDesign &d, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((d.b[0] + d.b[1] * z1 + d.b[2] * z2) / (d.a[0] + d.a[1] * z1 + d.a[2] * z2));
}

// For inputs that must be accepted. A rejection ends the whole test run through qFatal, so tests
// that expect one call designBiquad themselves.
BiquadDesign design(BiquadType type, double gainDb, double f, double fs, double q)
{
    const std::optional<BiquadDesign> d = designBiquad(type, gainDb, f, fs, q);
    if (!d)
        qFatal("design rejected");
    return *d;
}

} // namespace

// QTest runs the private slots as tests and feeds each one the rows of the slot with the same name
// plus _data. Since Q_OBJECT stands in a .cpp file, the .moc include at the end is needed to link.
class TestBiquadFilter : public QObject
{
    Q_OBJECT

private slots:
    void wordsMatchReferenceAt96k_data()
    {
        // Values must follow the column order and match the column types exactly. QTest stops on
        // an int given to a double column, hence 1000.0 and not 1000.
        QTest::addColumn<int>("biquadType");
        QTest::addColumn<int>("eqBandType"); // -1: not reachable from an EQ band
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("low-pass") << 0 << 1 << 1000.0 << 0.0 << 0.707;
        // The reference uses gainDb only for types 5 to 7, so 9 dB must give the same words as the
        // row before.
        QTest::newRow("low-pass gain ignored") << 0 << 1 << 1000.0 << 9.0 << 0.707;
        QTest::newRow("high-pass") << 1 << 2 << 80.0 << 0.0 << 1.2;
        QTest::newRow("band-pass") << 2 << -1 << 2500.0 << 0.0 << 3.0;
        QTest::newRow("notch") << 3 << -1 << 6000.0 << 0.0 << 4.0;
        QTest::newRow("all-pass") << 4 << -1 << 300.0 << 0.0 << 0.5;
        QTest::newRow("peaking boost") << 5 << 0 << 1000.0 << 6.0 << 1.0;
        QTest::newRow("peaking cut") << 5 << 0 << 12000.0 << -9.5 << 2.5;
        QTest::newRow("low shelf boost") << 6 << 3 << 105.0 << 6.0 << 0.707;
        QTest::newRow("low shelf cut") << 6 << 3 << 250.0 << -8.0 << 0.9;
        QTest::newRow("low shelf 0 dB") << 6 << 3 << 250.0 << 0.0 << 0.9;
        QTest::newRow("high shelf cut") << 7 << 4 << 8000.0 << -6.0 << 0.707;
        QTest::newRow("high shelf small boost") << 7 << 4 << 10000.0 << 1.5 << 0.707;
    }

    void wordsMatchReferenceAt96k()
    {
        QFETCH(int, biquadType);
        QFETCH(int, eqBandType);
        QFETCH(double, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        const Coefficients ref = referenceDesign(biquadType, gain, freq, 96000, q);
        // Word order: b0, b1, b2, -a1, -a2.
        const double refCoefficients[5] = { ref.b[0], ref.b[1], ref.b[2], -ref.a[1], -ref.a[2] };

        int words[5];
        QCOMPARE(biquadToDspWordList(design(BiquadType(biquadType), gain, freq, 96000, q), words),
                 DspWordStatus::Exact);
        // A word may be one unit off: rounding takes up to half a unit, and the two computations
        // can differ in their last digits. One unit is 2^-30 of a coefficient.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(std::fabs(words[i] - refCoefficients[i] * 1073741824.0) <= 1.0, qPrintable(QString::number(i)));

        if (eqBandType >= 0) {
            // Starts at a value the test does not expect, so a call that leaves the status
            // untouched fails.
            DspWordStatus status = DspWordStatus::Rejected;
            const QVector<int> bandWords = calcBiquadDspWords(eqBandType, freq, gain, q, 96000, &status);
            QCOMPARE(status, DspWordStatus::Exact);
            QCOMPARE(bandWords, QVector<int>(words, words + 5));

            // Unlike the words, the section keeps a1 and a2 with the signs of the denominator.
            const std::optional<BiquadSection> s = bandToBiquadSection(eqBandType, freq, gain, q, 96000);
            QVERIFY(s);
            QCOMPARE(s->a0, 1.0);
            const double section[6] = { s->b0, s->b1, s->b2, s->a0, s->a1, s->a2 };
            const double expected[6] = { ref.b[0], ref.b[1], ref.b[2], 1.0, ref.a[1], ref.a[2] };
            for (int i = 0; i < 6; ++i)
                QVERIFY(std::fabs(section[i] - expected[i]) < 1e-12);
        }
    }

    void peakingMatchesPublishedFigures()
    {
        const BiquadDesign d = design(BiquadType::Peaking, 6.0, 1000, 48000, 1.0);
        // Normalised by a0, about 1.0462 here: b0 is 1.09219 / 1.0462 = 1.04395. b1 and a1 agree
        // because both start as -2 cs.
        const double b[3] = { 1.043953, -1.895321, 0.867722 };
        const double a[3] = { 1.0, -1.895321, 0.911675 };
        for (int i = 0; i < 3; ++i) {
            QVERIFY(std::fabs(d.b[i] - b[i]) < 1e-6);
            QVERIFY(std::fabs(d.a[i] - a[i]) < 1e-6);
        }
        QVERIFY(std::fabs(20 * std::log10(magnitude(d, 1000, 48000)) - 6.0) < 1e-9);
    }

    void aWordsCarryNegatedCoefficients()
    {
        // a1 = -1.95 becomes a positive fourth word; -a2 the fifth.
        const BiquadDesign d { { 0.5, -0.25, 0.0 }, { 1.0, -1.95, 0.75 } };
        int words[5];
        QCOMPARE(biquadToDspWordList(d, words), DspWordStatus::Exact);
        // 0.5 * 2^30 is 0x20000000.
        QCOMPARE(words[0], 0x20000000);
        QCOMPARE(words[1], -0x10000000);
        QCOMPARE(words[2], 0);
        QCOMPARE(words[3], int(std::lround(1.95 * 1073741824.0)));
        QCOMPARE(words[4], -0x30000000);
    }

    void wordConversionAtTheRangeEnds_data()
    {
        QTest::addColumn<double>("coefficient");
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("saturated");
        const double lsb = 1.0 / 1073741824.0;
        // 0.5 * lsb scales to exactly 0.5 and must become 1, where rounding half to even would
        // give 0.
        QTest::newRow("half LSB rounds away from zero") << 0.5 * lsb << 1 << false;
        QTest::newRow("minus half LSB") << -0.5 * lsb << -1 << false;
        QTest::newRow("largest word") << 2.0 - lsb << std::numeric_limits<int>::max() << false;
        // The range is lopsided: -2.0 * 2^30 is exactly the smallest int, but 2.0 * 2^30 is one
        // more than the largest.
        QTest::newRow("-2.0 fits") << -2.0 << std::numeric_limits<int>::min() << false;
        QTest::newRow("2.0 saturates positive") << 2.0 << std::numeric_limits<int>::max() << true;
        QTest::newRow("3.16 saturates positive") << 3.16 << std::numeric_limits<int>::max() << true;
        QTest::newRow("-4.8 saturates negative") << -4.8 << std::numeric_limits<int>::min() << true;
    }

    void wordConversionAtTheRangeEnds()
    {
        QFETCH(double, coefficient);
        QFETCH(int, word);
        QFETCH(bool, saturated);
        const BiquadDesign d { { coefficient, 0.0, 0.0 }, { 1.0, 0.0, 0.0 } };
        int words[5];
        QCOMPARE(biquadToDspWordList(d, words), saturated ? DspWordStatus::Saturated : DspWordStatus::Exact);
        QCOMPARE(words[0], word);
        QCOMPARE(words[1], 0);
    }

    void strongBoostsSaturateAndAreReported_data()
    {
        QTest::addColumn<int>("eqBandType");
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        // The reference gives b0 of about 3.17, b1 of about -4.85 and b2 of about 1.97, so this
        // row clips at both ends while b2 still fits.
        QTest::newRow("high shelf +12 dB") << 4 << 10000.0 << 12.0 << 0.707;
        QTest::newRow("low shelf +15 dB") << 3 << 24000.0 << 15.0 << 0.5;
        QTest::newRow("peaking +20 dB, Q 0.3") << 0 << 10000.0 << 20.0 << 0.3;
    }

    void strongBoostsSaturateAndAreReported()
    {
        QFETCH(int, eqBandType);
        QFETCH(double, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        // Turns an EQ band type into the designer's number: 0 peaking, 1 low-pass, 2 high-pass, 3
        // low shelf, 4 high shelf.
        const int biquadType = QVector<int> { 5, 0, 1, 6, 7 }.at(eqBandType);
        const Coefficients ref = referenceDesign(biquadType, gain, freq, 96000, q);
        const double refCoefficients[5] = { ref.b[0], ref.b[1], ref.b[2], -ref.a[1], -ref.a[2] };

        DspWordStatus status = DspWordStatus::Exact;
        const QVector<int> words = calcBiquadDspWords(eqBandType, freq, gain, q, 96000, &status);
        QCOMPARE(status, DspWordStatus::Saturated);
        QCOMPARE(words.size(), 5);
        // Ensures that the row really leaves the range; otherwise the clipping branches could go
        // untested.
        bool anyOutside = false;
        for (int i = 0; i < 5; ++i) {
            const double scaled = refCoefficients[i] * 1073741824.0;
            if (scaled >= 2147483648.0) {
                QCOMPARE(words[i], std::numeric_limits<int>::max());
                anyOutside = true;
            } else if (scaled < -2147483648.0) {
                QCOMPARE(words[i], std::numeric_limits<int>::min());
                anyOutside = true;
            } else {
                QVERIFY(std::fabs(words[i] - scaled) <= 1.0);
            }
        }
        QVERIFY(anyOutside);
    }

    void unusableBandsAreRejected_data()
    {
        QTest::addColumn<int>("eqBandType");
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("sampleRate");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("type 5") << 5 << 1000.0 << 3.0 << 1.0 << 96000.0;
        QTest::newRow("type -1") << -1 << 1000.0 << 3.0 << 1.0 << 96000.0;
        QTest::newRow("Q 0") << 0 << 1000.0 << 3.0 << 0.0 << 96000.0;
        QTest::newRow("negative Q") << 3 << 1000.0 << 3.0 << -0.7 << 96000.0;
        QTest::newRow("NaN frequency") << 0 << nan << 3.0 << 1.0 << 96000.0;
        QTest::newRow("infinite gain") << 4 << 1000.0 << inf << 1.0 << 96000.0;
        QTest::newRow("NaN Q") << 1 << 1000.0 << 0.0 << nan << 96000.0;
        QTest::newRow("sample rate 0") << 0 << 1000.0 << 3.0 << 1.0 << 0.0;
        // Both inputs are finite and positive, but 1e308 / 1e-300 overflows to infinity, so
        // checking the arguments one by one would not catch it.
        QTest::newRow("angle overflows") << 0 << 1e308 << 3.0 << 1.0 << 1e-300;
    }

    void unusableBandsAreRejected()
    {
        QFETCH(int, eqBandType);
        QFETCH(double, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        QFETCH(double, sampleRate);
        DspWordStatus status = DspWordStatus::Exact;
        QVERIFY(calcBiquadDspWords(eqBandType, freq, gain, q, sampleRate, &status).isEmpty());
        QCOMPARE(status, DspWordStatus::Rejected);
        QVERIFY(!bandToBiquadSection(eqBandType, freq, gain, q, sampleRate));
    }

    void typesOutsideTheDesignerAreRejected()
    {
        // 8 is one past the high shelf. The other arguments are usable, so the type alone must
        // cause the rejection.
        QVERIFY(!designBiquad(BiquadType(8), 0, 1000, 96000, 1));
        QVERIFY(!designBiquad(BiquadType(-1), 0, 1000, 96000, 1));
    }

    void zeroGainIsFlat_data()
    {
        QTest::addColumn<int>("biquadType");
        QTest::newRow("peaking") << 5;
        QTest::newRow("low shelf") << 6;
        QTest::newRow("high shelf") << 7;
    }

    void zeroGainIsFlat()
    {
        QFETCH(int, biquadType);
        const BiquadDesign d = design(BiquadType(biquadType), 0.0, 3000, 96000, 0.8);
        // Equal numerator and denominator mean a gain of 1 at every frequency.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.b[i], d.a[i]);
    }

    void shelvesReachTheirGainsAndInvert_data()
    {
        QTest::addColumn<int>("biquadType");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::newRow("low shelf +9") << 6 << 9.0 << 0.707;
        QTest::newRow("low shelf -4.5, Q 1.5") << 6 << -4.5 << 1.5;
        QTest::newRow("high shelf +3") << 7 << 3.0 << 0.707;
        QTest::newRow("high shelf -12, Q 0.4") << 7 << -12.0 << 0.4;
    }

    void shelvesReachTheirGainsAndInvert()
    {
        QFETCH(int, biquadType);
        QFETCH(double, gain);
        QFETCH(double, q);
        const double fs = 96000;
        const BiquadDesign d = design(BiquadType(biquadType), gain, 2000, fs, q);
        const BiquadDesign inverse = design(BiquadType(biquadType), -gain, 2000, fs, q);
        // A low shelf has its full gain at 0 Hz and none at half the sample rate; a high shelf is
        // the other way round. The two checks below pick the end by type.
        const double dcDb = 20 * std::log10(magnitude(d, 0, fs));
        const double nyquistDb = 20 * std::log10(magnitude(d, fs / 2, fs));
        QVERIFY(std::fabs((biquadType == 6 ? dcDb : nyquistDb) - gain) < 1e-9);
        QVERIFY(std::fabs(biquadType == 6 ? nyquistDb : dcDb) < 1e-9);
        // A boost followed by the equal cut must cancel, so the product of the linear gains is 1
        // on both sides of the corner and at it.
        for (double f : { 20.0, 500.0, 2000.0, 7000.0, 30000.0 })
            QVERIFY(std::fabs(magnitude(d, f, fs) * magnitude(inverse, f, fs) - 1.0) < 1e-12);
    }

    void deviceWordsDependOnTheSampleRate()
    {
        QVERIFY(calcBiquadDspWords(0, 1000, 6, 1, 96000) != calcBiquadDspWords(0, 1000, 6, 1, 44100));
    }
};

HALVORIS_TEST_CLASS(TestBiquadFilter)
#include "tst_biquadfilter.moc"
