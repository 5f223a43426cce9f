/*
 * Tests the integer gain arithmetic of the sound card: dB to fixed-point words, the left and right
 * gains of a mixer ratio, the mixing of two channels, and level readings in dB. A Qn word is the
 * linear gain times 2^n. The conversion is first held near the ideal power of ten and then pinned
 * to exact words, after which the mixer tests use dbToLinearFixed itself to build their expected
 * values. A failure there can therefore come from the conversion, so look at its own tests first.
 * Functions that refuse their input must return false and leave the outputs as they were.
 */
#include "SoundCardGainMath.h"
#include "TestRegistry.h"

#include <QTest>

#include <cmath>

namespace {

// 2^25, a gain of exactly 1 in Q25.
constexpr int kQ25One = 33554432;

double idealFixed(int db, int qFormat)
{
    return std::ldexp(std::pow(10.0, db / 20.0), qFormat);
}

} // namespace

class TestSoundCardGainMath : public QObject
{
    Q_OBJECT

private slots:
    void zeroDbIsExact_data()
    {
        QTest::addColumn<int>("qFormat");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("Q25") << 25 << quint32(kQ25One);
        QTest::newRow("Q29") << 29 << quint32(1u << 29);
        // 1 << 31 does not fit a signed 32-bit int, so the literal and the column are unsigned.
        QTest::newRow("Q31") << 31 << quint32(1u << 31);
    }

    void zeroDbIsExact()
    {
        QFETCH(int, qFormat);
        QFETCH(quint32, expected);
        QCOMPARE(dbToLinearFixed(0, 8, qFormat), expected);
    }

    void dbToLinearFollowsThePowerOfTen_data()
    {
        QTest::addColumn<int>("db");
        QTest::addColumn<int>("qFormat");
        // At -150 dB the ideal Q25 word is only about 1.06, so there the extra unit in the
        // tolerance decides, not the relative part.
        for (int db : { -150, -70, -45, -21, -20, -11, -4, -1, 1, 6, 17 })
            QTest::addRow("%d dB Q25", db) << db << 25;
        for (int db : { -60, -6, 6, 12 })
            QTest::addRow("%d dB Q29", db) << db << 29;
    }

    void dbToLinearFollowsThePowerOfTen()
    {
        QFETCH(int, db);
        QFETCH(int, qFormat);
        const double ideal = idealFixed(db, qFormat);
        // Eight fraction bits mean steps of 1/256 dB, so whole dB are multiplied by 256.
        const double got = dbToLinearFixed(db * 256, 8, qFormat);
        // Truncating steps lose a few parts in a million, and at most a unit of the output format.
        QVERIFY2(std::fabs(got - ideal) <= ideal * 1e-5 + 1.0,
                 qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(ideal)));
    }

    // Words worked out step by step from the truncating integer recipe; a floating-point power of ten
    // rounded to the format lands within the tolerance above but not on these.
    void dbToLinearIsTheIntegerRecipe_data()
    {
        QTest::addColumn<int>("db");
        QTest::addColumn<int>("fractionBits");
        QTest::addColumn<int>("qFormat");
        QTest::addColumn<quint32>("word");
        QTest::newRow("-70 dB Q25") << -70 * 256 << 8 << 25 << 10610u;
        QTest::newRow("-21 dB Q25") << -21 * 256 << 8 << 25 << 2990542u;
        QTest::newRow("-6 dB Q25") << -6 * 256 << 8 << 25 << 16817054u;
        QTest::newRow("-3.5 dB Q25") << -896 << 8 << 25 << 22425902u;
        // The ideal value is about 66949893.7; the recipe ends 8 below its rounding, far inside
        // the 1e-5 tolerance of the test above.
        QTest::newRow("+6 dB Q25") << 6 * 256 << 8 << 25 << 66949886u;
        QTest::newRow("-20 dB Q29") << -20 * 256 << 8 << 29 << 53687090u;
        QTest::newRow("+12 dB Q29") << 12 * 256 << 8 << 29 << 2137321418u;
    }

    void dbToLinearIsTheIntegerRecipe()
    {
        QFETCH(int, db);
        QFETCH(int, fractionBits);
        QFETCH(int, qFormat);
        QFETCH(quint32, word);
        QCOMPARE(dbToLinearFixed(db, fractionBits, qFormat), word);
    }

    void fractionalDbUsesItsFractionBits()
    {
        // -3.5 dB with 8 fraction bits, and the same value with 4.
        const double ideal = idealFixed(0, 25) * std::pow(10.0, -3.5 / 20);
        QVERIFY(std::fabs(dbToLinearFixed(-896, 8, 25) - ideal) <= ideal * 1e-5);
        // -3.5 * 256 is -896 and -3.5 * 16 is -56: the same gain, so the words must be identical.
        QCOMPARE(dbToLinearFixed(-56, 4, 25), dbToLinearFixed(-896, 8, 25));
    }

    void mixerRatio_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("0 fully left") << 0 << kQ25One << 0;
        // The right gain is 35 * log10(ratio / 100) dB, rounded: -70 for 1. The left gain uses 100
        // - ratio, and 99 gives -0.15 dB, which rounds to 0 and so to exactly kQ25One.
        QTest::newRow("1") << 1 << kQ25One << int(dbToLinearFixed(-70 * 256, 8, 25));
        QTest::newRow("25") << 25 << int(dbToLinearFixed(-4 * 256, 8, 25)) << int(dbToLinearFixed(-21 * 256, 8, 25));
        QTest::newRow("50") << 50 << int(dbToLinearFixed(-11 * 256, 8, 25)) << int(dbToLinearFixed(-11 * 256, 8, 25));
        // The left side looks up 100 - 95 = 5. The formula gives -45.5 there and would round to
        // -46, but the table holds -45.
        QTest::newRow("95 uses the -45 entry")
            << 95 << int(dbToLinearFixed(-45 * 256, 8, 25)) << int(dbToLinearFixed(-1 * 256, 8, 25));
        QTest::newRow("100 fully right") << 100 << 0 << kQ25One;
    }

    void mixerRatio()
    {
        QFETCH(int, ratio);
        QFETCH(int, left);
        QFETCH(int, right);
        // The -1 entries show that channel 2 alone is written.
        QVector<int> lefts(4, -1), rights(4, -1);
        QVERIFY(mixerRatioToGains(2, ratio, lefts, rights));
        QCOMPARE(lefts, (QVector<int> { -1, -1, left, -1 }));
        QCOMPARE(rights, (QVector<int> { -1, -1, right, -1 }));
    }

    void mixerRatioTableFollowsItsFormula()
    {
        QVector<int> lefts(1), rights(1);
        // Starts at 1 because log10(0) has no finite value; ratio 0 is a full mute, covered by
        // mixerRatio.
        for (int ratio = 1; ratio <= 100; ++ratio) {
            const int db = ratio == 5 ? -45 : int(std::lround(35 * std::log10(ratio / 100.0)));
            QVERIFY(mixerRatioToGains(0, ratio, lefts, rights));
            QVERIFY2(rights[0] == int(dbToLinearFixed(db * 256, 8, 25)), qPrintable(QString::number(ratio)));
        }
    }

    void mixerRatioRefusesOutOfRange_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("ratio");
        QTest::newRow("ratio 101") << 0 << 101;
        QTest::newRow("ratio -1") << 0 << -1;
        QTest::newRow("channel past the end") << 2 << 50;
        QTest::newRow("negative channel") << -1 << 50;
    }

    void mixerRatioRefusesOutOfRange()
    {
        QFETCH(int, channel);
        QFETCH(int, ratio);
        QVector<int> lefts(2, 7), rights(2, 7);
        QVERIFY(!mixerRatioToGains(channel, ratio, lefts, rights));
        // The 7s must survive: a refused call may not change either vector, even when only the
        // ratio is wrong.
        QCOMPARE(lefts, QVector<int>(2, 7));
        QCOMPARE(rights, QVector<int>(2, 7));
    }

    void mixChannels_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QVector<int>>("gains"); // table1..table4 at the channel
        QTest::addColumn<int>("out1");
        QTest::addColumn<int>("out2");
        const int half = kQ25One / 2;
        QTest::newRow("A passes unchanged")
            << 123456789 << 987654321 << QVector<int> { kQ25One, 0, 0, kQ25One } << 123456789 << 987654321;
        // out1 is a * table1 + b * table2, here 500 + 1500, and out2 takes b through table4, here
        // 1500.
        QTest::newRow("halves summed") << 1000 << 3000 << QVector<int> { half, half, 0, half } << 2000 << 1500;
        // 2147483647 * 1.25 is 2684354558.75. The sum before the shift needs far more than 32
        // bits, and the result keeps its low 32 bits, so it wraps to a negative int and is not
        // clipped.
        QTest::newRow("full scale needs 64 bits")
            << 2147483647 << 2147483647 << QVector<int> { kQ25One, kQ25One / 4, 0, 0 } << int(2684354558LL & 0xFFFFFFFF)
            << 0;
        // -3 * 0.5 is -1.5, and the arithmetic shift rounds down to -2 where a division would give
        // -1.
        QTest::newRow("negative levels shift arithmetically") << -3 << 0 << QVector<int> { half, 0, 0, 0 } << -2 << 0;
    }

    void mixChannels()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QVector<int>, gains);
        QFETCH(int, out1);
        QFETCH(int, out2);
        // The channel is 1; entry 0 of every table would give other results.
        const auto table = [](int g) { return QVector<int> { 5, g }; };
        int got1 = 0, got2 = 0;
        QVERIFY(
            mixChannelGains(1, a, b, table(gains[0]), table(gains[1]), table(gains[2]), table(gains[3]), got1, got2));
        QCOMPARE(got1, out1);
        QCOMPARE(got2, out2);
    }

    void mixChannelsRefusesAChannelOutsideATable()
    {
        int out1 = 7, out2 = 7;
        const QVector<int> two(2, kQ25One), one(1, kQ25One);
        // Channel 1 exists in three of the tables but not in the fourth, and one short table is
        // enough to refuse.
        QVERIFY(!mixChannelGains(1, 1, 1, two, two, two, one, out1, out2));
        QVERIFY(!mixChannelGains(-1, 1, 1, two, two, two, two, out1, out2));
        QCOMPARE(out1, 7);
        QCOMPARE(out2, 7);
    }

    void linearToDbAnchors_data()
    {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<float>("db");
        QTest::newRow("silence") << 0u << -60.0f;
        // The scale stops at -0.5 dB one step below the mark 2147483392; from the mark upwards the
        // reading jumps to 3.0.
        QTest::newRow("just below over-range") << 2147483391u << -0.5f;
        QTest::newRow("over-range mark") << 2147483392u << 3.0f;
        QTest::newRow("top of range") << 0xFFFFFFFFu << 3.0f;
        QTest::newRow("one LSB") << 1u << -60.0f;
        // 2262336 is about -59.55 dB below the mark, and the 0.5 dB offset takes it just under
        // -60, where the reading stops.
        QTest::newRow("-59.5 dB is the floor") << 2262336u << -60.0f;
    }

    void linearToDbAnchors()
    {
        QFETCH(quint32, level);
        QFETCH(float, db);
        QCOMPARE(linearToDb(level), db);
    }

    void linearToDbHalfScale()
    {
        // Half of the mark is -6.02 dB, and the offset makes it -6.52.
        QVERIFY(std::fabs(linearToDb(1u << 30) - (20 * std::log10(1073741824.0 / 2147483392.0) - 0.5)) < 1e-4);
        QVERIFY(std::fabs(linearToDb(1u << 30) + 6.52) < 0.01);
    }

    void levelAfterGain_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("gain");
        // The gain is in whole dB here, not in 1/256 steps. The levels are small enough that the
        // boosted rows stay below the over-range mark.
        QTest::newRow("0 dB") << (1 << 30) << 0;
        QTest::newRow("-20 dB") << (1 << 30) << -20;
        QTest::newRow("+6 dB") << (1 << 28) << 6;
        QTest::newRow("+12 dB") << (1 << 28) << 12;
        QTest::newRow("+17 dB, the headphone maximum") << (1 << 24) << 17;
    }

    void levelAfterGain()
    {
        QFETCH(int, level);
        QFETCH(int, gain);
        const double expected = 20 * std::log10(level * std::pow(10.0, gain / 20.0) / 2147483392.0) - 0.5;
        QVERIFY2(std::fabs(gainProductToDb(level, gain) - expected) < 1e-3,
                 qPrintable(QString::number(gainProductToDb(level, gain))));
    }

    void boostedPastFullScaleReadsOverRange()
    {
        // +17 dB turns 2^30 into about 7.6e9, more than 32 bits hold, and +12 dB into about
        // 4.27e9, which is past the mark but still fits unsigned. Neither may wrap into a lower
        // reading.
        QCOMPARE(gainProductToDb(1 << 30, 17), 3.0f);
        QCOMPARE(gainProductToDb(1 << 30, 12), 3.0f);
    }

    void silenceStaysSilentWhateverTheGain()
    {
        // A product of 0 has no logarithm, so it must read as the -60 floor even with a boost.
        for (int gain : { -40, 0, 12 })
            QCOMPARE(gainProductToDb(0, gain), -60.0f);
    }
};

HALVORIS_TEST_CLASS(TestSoundCardGainMath)
#include "tst_soundcardgainmath.moc"
