/*
 * Checks the EQ magnitude curve against a separate calculation, along with the helpers that build
 * the log grid, evaluate one biquad and interpolate a curve. Band lists go through response(),
 * which splits them into the parallel vectors computeEqResponse takes, and the dB values that come
 * back are compared point by point with referenceDb. Qt Test runs a slot once for each row its
 * _data twin adds. computeEqResponse leaves its sections in a global, so a check on that state
 * belongs right after the call it is about.
 */
#include "EqResponse.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;

struct Band
{
    int type; // 0 PK, 3 LS, 4 HS
    double freq, gain, q;
};

// |H| in dB of peaking and bilinear shelf bands, written out from the designer's tables.
double referenceDb(const QVector<Band> &bands, double f, double fs)
{
    // Cascaded bands multiply, so their dB figures add; the 1.0 start makes an empty list read 0
    // dB.
    std::complex<double> h = 1.0;
    const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f / fs), z2 = z1 * z1;
    for (const Band &band : bands) {
        double b[3], a[3];
        // Anything but 0 and 3 ends up as a high shelf here, so types 1 and 2 must not be passed
        // in.
        if (band.type == 0) {
            const double w0 = 2 * kPi * band.freq / fs, alpha = std::sin(w0) / (2 * band.q);
            // A is the square root of the linear gain: at band.freq the quotient shrinks to A / (1
            // / A) = A * A, so +6 dB reads 6 dB there.
            const double A = std::pow(10, band.gain / 40);
            b[0] = 1 + alpha * A, b[1] = -2 * std::cos(w0), b[2] = 1 - alpha * A;
            a[0] = 1 + alpha / A, a[1] = -2 * std::cos(w0), a[2] = 1 - alpha / A;
        } else {
            const double K = std::tan(kPi * band.freq / fs), V = std::pow(10, std::fabs(band.gain) / 20);
            const double s = std::sqrt(V), q = band.q;
            const double flat[3] = { 1 + K / q + K * K, 2 * (K * K - 1), 1 - K / q + K * K };
            double sh[3];
            if (band.type == 3)
                sh[0] = 1 + s * K / q + V * K * K, sh[1] = 2 * (V * K * K - 1), sh[2] = 1 - s * K / q + V * K * K;
            else
                sh[0] = V + s * K / q + K * K, sh[1] = 2 * (K * K - V), sh[2] = V - s * K / q + K * K;
            for (int i = 0; i < 3; ++i) {
                // A cut swaps the two polynomials, which makes -4 dB the exact inverse of +4 dB
                // and is why V takes the absolute gain. At 0 dB V is 1, sh equals flat and the
                // quotient is 1.
                b[i] = band.gain > 0 ? sh[i] : flat[i];
                a[i] = band.gain > 0 ? flat[i] : sh[i];
            }
        }
        h *= (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2);
    }
    return 20 * std::log10(std::abs(h));
}

QVector<double> response(const QVector<Band> &bands, const QVector<double> &grid, double fs)
{
    QVector<int> types;
    QVector<double> freqs, gains, qs;
    for (const Band &band : bands) {
        types << band.type;
        freqs << band.freq;
        gains << band.gain;
        qs << band.q;
    }
    // Four of these vectors share one type, so a changed order would still compile.
    return computeEqResponse(types, grid, freqs, gains, qs, fs);
}

const QVector<Band> kThreeBands { { 0, 1000, 6, 1 }, { 3, 100, 3, 0.707 }, { 4, 8000, -4, 0.75 } };

} // namespace

class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void threeBandsAtFiveFrequencies_data()
    {
        QTest::addColumn<double>("sampleRate");
        QTest::addColumn<QVector<double>>("expected");
        QTest::newRow("44100") << 44100.0 << QVector<double> { 2.9991, 1.8192, 6.0064, -3.4187, -4.0022 };
        QTest::newRow("96000") << 96000.0 << QVector<double> { 2.9991, 1.8194, 6.0074, -3.2534, -3.9928 };
    }

    void threeBandsAtFiveFrequencies()
    {
        QFETCH(double, sampleRate);
        QFETCH(QVector<double>, expected);
        const QVector<double> at { 20, 100, 1000, 10000, 20000 };
        const QVector<double> db = response(kThreeBands, at, sampleRate);
        for (int i = 0; i < at.size(); ++i) {
            // 5e-5 is half a unit in the fourth decimal, the precision of the expected figures.
            QVERIFY2(std::fabs(db.at(i) - expected.at(i)) < 5e-5, qPrintable(QString::number(db.at(i), 'f', 6)));
            QVERIFY(std::fabs(db.at(i) - referenceDb(kThreeBands, at.at(i), sampleRate)) < 1e-9);
        }
        // One section per band is left from the last response() call, so no other call may come in
        // between.
        QCOMPARE(GLOB_EqBiquadSections.size(), 3);
    }

    void wholeGridMatchesReference()
    {
        const QVector<double> grid = generateLogFrequencies(20, 20000, 1000);
        const QVector<Band> bands { { 3, 60, 8, 0.5 },  { 0, 250, -12, 4 },   { 0, 3000, 12, 0.3 },
                                    { 0, 9000, -7, 9 }, { 4, 12000, 5, 1.4 }, { 3, 400, -9, 0.9 } };
        // The grid stays the same while the rate changes, so data kept from 44100 that depends on
        // the rate would fail the first pass at 96000.
        for (double fs : { 44100.0, 96000.0 }) {
            // Twice: the second call reads the cached grid.
            for (int pass = 0; pass < 2; ++pass) {
                const QVector<double> db = response(bands, grid, fs);
                QCOMPARE(db.size(), grid.size());
                for (int i = 0; i < grid.size(); ++i)
                    QVERIFY2(std::fabs(db.at(i) - referenceDb(bands, grid.at(i), fs)) < 1e-9,
                             qPrintable(QString::number(grid.at(i))));
            }
        }
    }

    void specialBands_data()
    {
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<QVector<double>>("qs");
        QTest::addColumn<QVector<double>>("gains");
        QTest::addColumn<double>("atCentre");
        // By the formulas in referenceDb a +6 dB shelf with Q 1 reads about 4.7 dB at its corner,
        // so 6.0 at the centre tells peaking from a shelf.
        QTest::newRow("single PK +6") << QVector<int> { 0 } << QVector<double> { 1 } << QVector<double> { 6 } << 6.0;
        QTest::newRow("type -1 is peaking")
            << QVector<int> { -1 } << QVector<double> { 1 } << QVector<double> { 6 } << 6.0;
        QTest::newRow("type 9 is peaking")
            << QVector<int> { 9 } << QVector<double> { 2 } << QVector<double> { -4 } << -4.0;
        QTest::newRow("Q 0 adds nothing")
            << QVector<int> { 0 } << QVector<double> { 0 } << QVector<double> { 6 } << 0.0;
        QTest::newRow("0 dB bands are flat")
            << QVector<int> { 0, 3, 4 } << QVector<double> { 1, 0.7, 2 } << QVector<double> { 0, 0, 0 } << 0.0;
        QTest::newRow("no bands") << QVector<int>() << QVector<double>() << QVector<double>() << 0.0;
    }

    void specialBands()
    {
        QFETCH(QVector<int>, types);
        QFETCH(QVector<double>, qs);
        QFETCH(QVector<double>, gains);
        QFETCH(double, atCentre);
        const QVector<double> freqs(gains.size(), 1000.0);
        // An announced message that never arrives fails the test, and one announcement covers one
        // message, so the second call below needs its own.
        if (qs.contains(0.0))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be designed"));
        const QVector<double> grid { 1000 };
        QVERIFY(std::fabs(computeEqResponse(types, grid, freqs, gains, qs, 44100).at(0) - atCentre) < 1e-9);
        if (atCentre == 0.0) {
            if (qs.contains(0.0))
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be designed"));
            for (double db : computeEqResponse(types, generateLogFrequencies(20, 20000, 50), freqs, gains, qs, 44100))
                QVERIFY(std::fabs(db) < 1e-9);
        }
    }

    void logGrid()
    {
        const QVector<double> grid = generateLogFrequencies(20, 20000, 1000);
        QCOMPARE(grid.size(), 1000);
        QVERIFY(std::fabs(grid.first() - 20) < 1e-12);
        QVERIFY(std::fabs(grid.last() - 20000) < 1e-9);
        // 1000 points have 999 steps between them, and 20000 / 20 is 1000.
        const double ratio = std::pow(1000.0, 1.0 / 999);
        for (int i = 1; i < grid.size(); ++i)
            QVERIFY(std::fabs(grid.at(i) / grid.at(i - 1) - ratio) < 1e-12);
        QVERIFY(generateLogFrequencies(20, 20000, 0).isEmpty());
        QCOMPARE(generateLogFrequencies(20, 20000, 1), QVector<double> { 20 });
    }

    void biquadResponseIsTheSectionsQuotient()
    {
        const BiquadSection s { 1.2, -0.4, 0.3, 1.0, -0.5, 0.2 };
        const double w = 0.7;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        const std::complex<double> expected = (s.b0 + s.b1 * z1 + s.b2 * z2) / (s.a0 + s.a1 * z1 + s.a2 * z2);
        // Comparing complex values also checks the sign of the phase: e^(+jw) would give the
        // conjugate, which has the same magnitude.
        QVERIFY(std::abs(biquadResponseAt(s, w) - expected) < 1e-12);
    }

    void interpolateCurveAt()
    {
        const QVector<double> xs { 100, 400, 1600 }, ys { -2, 4, 10 };
        QCOMPARE(::interpolateCurveAt(xs, ys, 50), -2.0);
        QCOMPARE(::interpolateCurveAt(xs, ys, 5000), 10.0);
        // Interpolating linearly in Hz would give 0 at 200 and 6 at 800.
        QVERIFY(std::fabs(::interpolateCurveAt(xs, ys, 200) - 1.0) < 1e-12); // log midpoint: the mean
        QVERIFY(std::fabs(::interpolateCurveAt(xs, ys, 800) - 7.0) < 1e-12);
        QCOMPARE(::interpolateCurveAt({}, {}, 100), 0.0);
        // The single x pairs with the first y, and the surplus 6 is ignored.
        QCOMPARE(::interpolateCurveAt({ 300 }, { 5, 6 }, 10000), 5.0);
    }
};

HALVORIS_TEST_CLASS(TestEqResponse)
#include "tst_eqresponse.moc"
