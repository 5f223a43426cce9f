/*
 * Tests the helpers behind the EQ curve display: the response of bands in dB, adding them to a
 * measured curve, thinning a curve out, reading measurement text, a three-byte decimal format and
 * two colour queries. calcFilterResponseDb is first checked against known filter properties and
 * then serves as the reference for applyEQBandsToCurve, which in turn is the reference for
 * applyEQToCurve. A mistake in the first can therefore show up in the tests built on it. Curves
 * come back as a pair of equally long vectors, frequencies first and levels second.
 */
#include "EqCurveUtils.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QSettings>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <limits>

using Doubles = QVector<double>;

class TestEqCurveUtils : public QObject
{
    Q_OBJECT

private slots:
    // Expected values are properties of the filters: a peaking band reaches its gain at the centre, a shelf
    // half its gain at the corner and all of it at the far end, low- and high-pass |H| = Q at the corner.
    void bandResponse_data()
    {
        // The point is an int because calcFilterResponseDb is evaluated at whole Hz. Text literals
        // are stored as QString, but numbers must have the exact type of their column.
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("point");
        QTest::addColumn<double>("sampleRate");
        QTest::addColumn<double>("expected");
        const double rate = 44100;
        QTest::newRow("peaking at centre") << "Peaking" << 1000.0 << 6.0 << 1.0 << 1000 << rate << 6.0;
        QTest::newRow("peaking cut at centre") << "Peaking" << 250.0 << -7.5 << 3.0 << 250 << rate << -7.5;
        // A narrow band still leaves a tiny residue at 20 Hz, which the 1e-3 dB tolerance absorbs.
        QTest::newRow("peaking far away") << "Peaking" << 1000.0 << 6.0 << 8.0 << 20 << rate << 0.0;
        QTest::newRow("low shelf corner") << "LowShelf" << 1000.0 << 6.0 << 0.707 << 1000 << rate << 3.0;
        QTest::newRow("low shelf at 0 Hz") << "LowShelf" << 1000.0 << 6.0 << 0.707 << 0 << rate << 6.0;
        QTest::newRow("high shelf corner") << "HighShelf" << 4000.0 << -8.0 << 0.9 << 4000 << rate << -4.0;
        QTest::newRow("high shelf at 0 Hz") << "HighShelf" << 4000.0 << -8.0 << 0.9 << 0 << rate << 0.0;
        QTest::newRow("capitals") << "HIGHSHELF" << 4000.0 << -8.0 << 0.9 << 4000 << rate << -4.0;
        // The text also contains LowPass, so a search for that name anywhere in the string would
        // choose the wrong filter.
        QTest::newRow("first word decides") << "Peaking EQ (LowPass)" << 1000.0 << 6.0 << 1.0 << 1000 << rate << 6.0;
        // The gain of 3 dB has no effect on a low-pass; Q = 2 alone gives about 6.02 dB at the
        // corner.
        QTest::newRow("low-pass corner") << "LowPass" << 1000.0 << 3.0 << 2.0 << 1000 << rate << 20 * std::log10(2.0);
        // A gain of 0 dB may be used as a shortcut for peaking and shelf bands only. Here the
        // filter still takes about 6.02 dB off at its corner.
        QTest::newRow("low-pass at 0 dB still filters")
            << "LowPass" << 1000.0 << 0.0 << 0.5 << 1000 << rate << 20 * std::log10(0.5);
        QTest::newRow("high-pass at 0 dB still filters")
            << "HighPass" << 80.0 << 0.0 << 0.707 << 80 << rate << 20 * std::log10(0.707);
        QTest::newRow("peaking 0 dB") << "Peaking" << 1000.0 << 0.0 << 1.0 << 1000 << rate << 0.0;
        QTest::newRow("shelf 0 dB") << "LowShelf" << 1000.0 << 0.0 << 1.0 << 10 << rate << 0.0;
        // From here on the band or the point is unusable, and the answer is 0 dB, which leaves a
        // sum of bands unchanged.
        QTest::newRow("unnamed type") << "Notch" << 1000.0 << 6.0 << 1.0 << 1000 << rate << 0.0;
        QTest::newRow("q 0") << "Peaking" << 1000.0 << 6.0 << 0.0 << 1000 << rate << 0.0;
        QTest::newRow("band at 0 Hz") << "LowPass" << 0.0 << 6.0 << 1.0 << 1000 << rate << 0.0;
        QTest::newRow("negative point") << "Peaking" << 1000.0 << 6.0 << 1.0 << -1 << rate << 0.0;
        QTest::newRow("sample rate 0") << "Peaking" << 1000.0 << 6.0 << 1.0 << 1000 << 0.0 << 0.0;
    }

    void bandResponse()
    {
        QFETCH(QString, type);
        QFETCH(double, freq);
        QFETCH(double, gain);
        QFETCH(double, q);
        QFETCH(int, point);
        QFETCH(double, sampleRate);
        QFETCH(double, expected);
        const double db = calcFilterResponseDb(point, freq, gain, q, type, sampleRate);
        QVERIFY2(std::fabs(db - expected) < 1e-3, qPrintable(QString::number(db)));
    }

    void eqOnCurveAddsBandsAndOffset()
    {
        // 999.9 lies just below the peaking centre, so cutting it to 999 and rounding it to 1000
        // give different levels.
        const QVector<QPointF> curve { { 20.0, 1.0 }, { 999.9, -2.0 }, { 5000.0, 0.5 } };
        QVector<EQFilterBand> bands(5);
        bands[0] = { 1000, 6, 1.0, QStringLiteral("Peaking"), true };
        bands[1] = { 120, -4, 0.707, QStringLiteral("LowShelf"), true };
        bands[2] = { 3000, 9, 2.0, QStringLiteral("Peaking"), false }; // disabled
        bands[3] = { 3000, 9, 0.0, QStringLiteral("Peaking"), true }; // q 0
        bands[4] = { 0, 9, 1.0, QStringLiteral("Peaking"), true }; // 0 Hz

        const CurveResult result = applyEQBandsToCurve(curve, bands, -1.5, 44100);
        // The frequencies come back unchanged, 999.9 included; only the evaluation uses whole Hz.
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(result.first, (Doubles { 20.0, 999.9, 5000.0 }));
        QCOMPARE(result.second.size(), 3);
        for (int i = 0; i < curve.size(); ++i) {
            const int whole = int(curve[i].x()); // 999.9 Hz is evaluated at 999 Hz
            const double sum = calcFilterResponseDb(whole, 1000, 6, 1.0, QStringLiteral("Peaking"), 44100)
                + calcFilterResponseDb(whole, 120, -4, 0.707, QStringLiteral("LowShelf"), 44100);
            QVERIFY(std::fabs(result.second[i] - ((sum - 1.5) + curve[i].y())) < 1e-9);
        }
        // Evaluating at 1000 Hz must give another level, which proves that the fraction is cut
        // off. The 3.5 is the offset of -1.5 plus the curve's own -2.0.
        QVERIFY(result.second[1]
                != (calcFilterResponseDb(1000, 1000, 6, 1.0, QStringLiteral("Peaking"), 44100)
                    + calcFilterResponseDb(1000, 120, -4, 0.707, QStringLiteral("LowShelf"), 44100) - 3.5));

        // Without bands only the offset moves the curve.
        QCOMPARE(applyEQBandsToCurve(curve, bands.mid(2), 2.0, 44100).second, (Doubles { 3.0, 0.0, 2.5 }));
    }

    void everyTypeAcrossTheWholeGridMatchesTheBandSum()
    {
        // Low-pass and high-pass far from their corner and shelves near 0 Hz are where a fast evaluation
        // loses digits.
        QVector<EQFilterBand> bands;
        // Twelve bands use this list twice, from 25 Hz up to about 16 kHz. The gains run from -2.5
        // to 1.5 in whole steps and so never hit 0 dB, where a band could drop out.
        const char *const types[] = { "LowShelf", "Peaking", "LowPass", "HighPass", "HighShelf", "Peaking" };
        for (int i = 0; i < 12; ++i)
            bands.append(
                { 25.0 * std::pow(1.8, i), (i % 5) - 2.5, 0.5 + 0.3 * i, QString::fromLatin1(types[i % 6]), true });
        QVector<QPointF> curve;
        // Evenly spaced on a log scale; dividing by 999 puts the last point at 20 kHz. All levels
        // are 0, so the result is the bands' sum alone.
        for (int i = 0; i < 1000; ++i)
            curve.append({ 20.0 * std::pow(1000.0, i / 999.0), 0.0 });
        for (double fs : { 44100.0, 96000.0 }) {
            const CurveResult result = applyEQBandsToCurve(curve, bands, 0.0, fs);
            for (int i = 0; i < curve.size(); ++i) {
                double sum = 0;
                // The reference adds the bands one at a time, at the same whole Hz that
                // applyEQBandsToCurve uses.
                for (const EQFilterBand &b : bands)
                    sum += calcFilterResponseDb(int(curve[i].x()), b.freq, b.gain, b.q, b.filterType, fs);
                // 1e-9 dB, and a relative 1e-11 where the stop bands reach -130 dB.
                QVERIFY2(std::fabs(result.second[i] - sum) < 1e-9 + 1e-11 * std::fabs(sum),
                         qPrintable(QString::number(curve[i].x())));
            }
        }
    }

    void manyBandsAddUp()
    {
        // More bands than the designer keeps on the stack.
        const QVector<EQFilterBand> bands(40, { 1000, 0.25, 1.0, QStringLiteral("Peaking"), true });
        // Each band gives its full gain at its centre, so 40 * 0.25 dB makes 10 dB.
        const CurveResult result = applyEQBandsToCurve({ { 1000.0, 0.0 } }, bands, 0.0, 44100);
        QVERIFY(std::fabs(result.second.at(0) - 10.0) < 1e-9);
    }

    void eqFromBandArrays()
    {
        const QVector<QPointF> curve { { 30.0, 0.0 }, { 1000.0, 0.0 }, { 15000.0, 0.0 } };
        // The fourth entry is a usable 8 dB band at 400 Hz, so the results below would change if
        // it were let in by mistake.
        const Doubles freqs { 1000, 60, 9000, 400 };
        const Doubles gains { 5, -3, 4, 8 };
        const Doubles qs { 1.2, 0.7, 0.7, 2 };
        QVector<EQFilterBand> bands;
        for (int i = 0; i < 3; ++i)
            bands.append({ freqs[i], gains[i], qs[i], eqFilterTypeText(QVector<int> { 0, 3, 4 }[i]), true });
        // Only the first three bands, built as EQFilterBand values, so the array version must
        // agree with the band version.
        const Doubles expected = applyEQBandsToCurve(curve, bands, 1.0, 44100).second;

        // The count of 3 keeps out the fourth band, although all four arrays have an entry for it.
        QCOMPARE(applyEQToCurve(curve, 3, freqs, gains, qs, { 0, 3, 4, 1 }, 1.0, 44100).second, expected);
        // Bands beyond the shortest array and unknown type codes add nothing.
        QCOMPARE(applyEQToCurve(curve, 12, freqs, gains, qs, { 0, 3, 4 }, 1.0, 44100).second, expected);
        // Code 7 names no filter, so the fourth band is left out even though the count includes
        // it.
        QCOMPARE(applyEQToCurve(curve, 4, freqs, gains, qs, { 0, 3, 4, 7 }, 1.0, 44100).second, expected);
        QCOMPARE(eqFilterTypeText(2), QStringLiteral("HighPass"));
    }

    void resample_data()
    {
        QTest::addColumn<Doubles>("freqs");
        QTest::addColumn<Doubles>("levels");
        QTest::addColumn<int>("n");
        QTest::addColumn<Doubles>("expectedFreqs");
        QTest::addColumn<Doubles>("expectedLevels");
        // With no more points than buckets the curve is returned as it is.
        QTest::newRow("n at least m") << Doubles { 20, 30, 40 } << Doubles { 1, 2, 3 } << 3 << Doubles { 20, 30, 40 }
                                      << Doubles { 1, 2, 3 };
        // Unusable input gives an empty result instead of a partial one.
        QTest::newRow("lengths differ") << Doubles { 20, 30, 40 } << Doubles { 1, 2 } << 1 << Doubles {} << Doubles {};
        QTest::newRow("empty") << Doubles {} << Doubles {} << 600 << Doubles {} << Doubles {};
        QTest::newRow("no buckets") << Doubles { 20, 30, 40 } << Doubles { 1, 2, 3 } << 0 << Doubles {} << Doubles {};
        // Equal frequencies span no range to divide. The stride is 7 / 3 = 2, which takes indices
        // 0, 2, 4 and 6: one point more than n.
        QTest::newRow("equal frequencies take a stride")
            << Doubles(7, 100.0) << Doubles { 0, 1, 2, 3, 4, 5, 6 } << 3 << Doubles(4, 100.0) << Doubles { 0, 2, 4, 6 };
        // Two decades in two buckets: [10, 100) and [100, 1000].
        QTest::newRow("lowest, middle and highest")
            << Doubles { 10, 20, 40, 80, 100, 1000 } << Doubles { 5, 1, 3, 9, 2, 2 } << 2
            << Doubles { 20, 40, 80, 100, 1000 } << Doubles { 1, 3, 9, 2, 2 };
        // The first bucket holds four points. The middle one is index 4 / 2 = 2, or 40 Hz, which
        // is also the highest, and it must appear only once.
        QTest::newRow("middle is the highest") << Doubles { 10, 20, 40, 80, 1000 } << Doubles { 5, 1, 9, 3, 0 } << 2
                                               << Doubles { 20, 40, 1000 } << Doubles { 1, 9, 0 };
        // Lowest and highest both fall on the first point, 10 Hz, so only that and the middle
        // point at 40 Hz remain.
        QTest::newRow("equal levels give first and middle")
            << Doubles { 10, 20, 40, 80, 1000 } << Doubles { 4, 4, 4, 4, 0 } << 2 << Doubles { 10, 40, 1000 }
            << Doubles { 4, 4, 0 };
        // 20 and 50 Hz tie for lowest, 40 and 80 Hz for highest. The earlier one is taken in both
        // cases, and 40 Hz is the middle as well.
        QTest::newRow("first ties win") << Doubles { 10, 20, 40, 50, 80, 1000 } << Doubles { 3, 1, 7, 1, 7, 0 } << 2
                                        << Doubles { 20, 40, 1000 } << Doubles { 1, 7, 0 };
        // Each bucket covers half a decade. The points fill the first and the last, and nothing is
        // made up for the two between them.
        QTest::newRow("empty bucket yields nothing")
            << Doubles { 10, 11, 12, 900, 1000 } << Doubles { 1, 2, 3, 4, 5 } << 4 << Doubles { 10, 11, 12, 900, 1000 }
            << Doubles { 1, 2, 3, 4, 5 };
        // A first frequency below 1 Hz counts as 1 Hz: 0.5 and 1 share bucket 0 of [1, 100].
        QTest::newRow("below 1 Hz") << Doubles { 0.5, 1, 5, 10, 50, 100 } << Doubles { 2, 1, 0, 3, 4, 5 } << 2
                                    << Doubles { 0.5, 1, 5, 10, 50, 100 } << Doubles { 2, 1, 0, 3, 4, 5 };
        // 900 Hz comes second in the input but belongs to the upper bucket. The output is in
        // ascending order, and the two 20 Hz points keep their order, level 5 before level 9.
        QTest::newRow("unsorted file, equal frequencies in index order")
            << Doubles { 10, 900, 20, 20, 1000 } << Doubles { 5, 1, 5, 9, 2 } << 2 << Doubles { 10, 20, 20, 900, 1000 }
            << Doubles { 5, 5, 9, 1, 2 };
        // 8 Hz lies exactly on the edge of the last of four buckets over [1, 16]: 8, 12 and 16 share it.
        QTest::newRow("point on a bucket edge") << Doubles { 1, 2, 3, 5, 8, 12, 16 } << Doubles(7, 0.0) << 4
                                                << Doubles { 1, 2, 3, 5, 8, 12 } << Doubles(6, 0.0);
        // The range is read from the first and last points, so a descending curve has none. The
        // stride of 4 / 2 = 2 takes indices 0 and 2.
        QTest::newRow("last below first falls back to stride")
            << Doubles { 1000, 500, 100, 50 } << Doubles { 1, 2, 3, 4 } << 2 << Doubles { 1000, 100 }
            << Doubles { 1, 3 };
    }

    void resample()
    {
        QFETCH(Doubles, freqs);
        QFETCH(Doubles, levels);
        QFETCH(int, n);
        QFETCH(Doubles, expectedFreqs);
        QFETCH(Doubles, expectedLevels);
        const CurveResult result = resampleCurve(freqs, levels, n);
        QCOMPARE(result.first, expectedFreqs);
        QCOMPARE(result.second, expectedLevels);
    }

    void resampleKeepsAtMostThreePerBucket()
    {
        Doubles freqs, levels;
        for (int i = 0; i < 5000; ++i) {
            // About 8.3 points fall into each of the 600 buckets, enough for lowest, middle and
            // highest to be different points.
            freqs.append(20.0 * std::pow(1000.0, i / 4999.0));
            levels.append(std::sin(i * 0.37) * 10);
        }
        const CurveResult result = resampleCurve(freqs, levels, 600);
        // The upper limit is 3 * 600. More than 600 shows that buckets do keep more than one
        // point.
        QVERIFY(result.first.size() <= 1800 && result.first.size() > 600);
        // The first point survives as the lowest of its bucket: its level is 0, and the sine stays
        // positive for i = 1 to 8, the other points there.
        QCOMPARE(result.first.first(), freqs.first());
        QVERIFY(std::is_sorted(result.first.cbegin(), result.first.cend()));
    }

    void nearestIndex_data()
    {
        QTest::addColumn<Doubles>("freqs");
        QTest::addColumn<double>("freq");
        QTest::addColumn<int>("index");
        // 25 is 5 away from both neighbours, and the lower index is chosen.
        QTest::newRow("tie goes low") << Doubles { 20, 30 } << 25.0 << 0;
        QTest::newRow("closer to upper") << Doubles { 20, 30 } << 26.0 << 1;
        QTest::newRow("below all") << Doubles { 20, 30 } << 10.0 << 0;
        QTest::newRow("above all") << Doubles { 20, 30 } << 40.0 << 1;
        QTest::newRow("exact") << Doubles { 20, 30, 40 } << 30.0 << 1;
        QTest::newRow("closer to lower") << Doubles { 20, 30, 40 } << 34.0 << 1;
        // -1 means there is no nearest entry, so a caller must check before using it as an index.
        QTest::newRow("empty") << Doubles {} << 25.0 << -1;
    }

    void nearestIndex()
    {
        QFETCH(Doubles, freqs);
        QFETCH(double, freq);
        QFETCH(int, index);
        QCOMPARE(findNearestFrequencyIndex(freqs, freq), index);
    }

    void parseMeasurementText_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Doubles>("freqs");
        QTest::addColumn<Doubles>("levels");
        // A line counts only if its first two fields are numbers. Comments, the heading and the
        // blank line are skipped, and the phase column is ignored.
        QTest::newRow("export with comments and phase")
            << QByteArray("* Measurement data measured by the analyser\n"
                          "* Source: left, Dated: today\n"
                          "Freq(Hz) SPL(dB) Phase(degrees)\n"
                          "20.000 85.123 -12.5\n"
                          "   21.5   86.0   3\n"
                          "\n"
                          "1.2e4 -3.25 0\n")
            << Doubles { 20.0, 21.5, 12000.0 } << Doubles { 85.123, 86.0, -3.25 };
        QTest::newRow("tabs and CRLF") << QByteArray("Freq\tSPL\r\n20\t85.1\r\n30\t86.5\t1\r\n") << Doubles { 20, 30 }
                                       << Doubles { 85.1, 86.5 };
        // A comma is not a separator, even with a space after it: in "30, 86.5" the first field is
        // "30,", which is not a number.
        QTest::newRow("comma separated lines are passed over")
            << QByteArray("20,85.1\n30, 86.5\n40 87\n") << Doubles { 40 } << Doubles { 87 };
        QTest::newRow("semicolon separated lines are passed over")
            << QByteArray("20;85.1\n30; 86.5\n40 87\n") << Doubles { 40 } << Doubles { 87 };
        QTest::newRow("decimal commas are passed over")
            << QByteArray("20,5 85,1\n21 85\n") << Doubles { 21 } << Doubles { 85 };
        // A question mark costs the line only when it stands in one of the first two fields; the
        // third may hold anything.
        QTest::newRow("question marks") << QByteArray("20 ?\n? 85\n30 86 ?\n") << Doubles { 30 } << Doubles { 86 };
        // "48000 Hz rate" starts with a number, but its second field does not parse, so it adds no
        // point.
        QTest::newRow("trailing metadata rows")
            << QByteArray("20 85\n30 86\nNote: smoothing 1/48\nCalibration: none\n48000 Hz rate\n")
            << Doubles { 20, 30 } << Doubles { 85, 86 };
        // Number parsers often accept nan and inf, so the result must also be finite.
        QTest::newRow("not a number") << QByteArray("nan 85\n20 inf\n30 86\n") << Doubles { 30 } << Doubles { 86 };
        // Points are neither sorted nor merged, and 1000 Hz appears twice.
        QTest::newRow("file order kept") << QByteArray("1000 1\n20 2\n1000 3\n") << Doubles { 1000, 20, 1000 }
                                         << Doubles { 1, 2, 3 };
        QTest::newRow("header only") << QByteArray("Freq(Hz) SPL(dB) Phase(degrees)\n") << Doubles {} << Doubles {};
        QTest::newRow("empty") << QByteArray() << Doubles {} << Doubles {};
    }

    void parseMeasurementText()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Doubles, freqs);
        QFETCH(Doubles, levels);
        // Filled beforehand, with different lengths, to show that old contents are removed even
        // when the text has no points.
        Doubles readFreqs { 1, 2 }, readLevels { 3 }; // cleared first
        // The return value is true when at least one point was read.
        QCOMPARE(parseFrequencyResponseText(contents, readFreqs, readLevels), !freqs.isEmpty());
        QCOMPARE(readFreqs, freqs);
        QCOMPARE(readLevels, levels);
    }

    void encodeSignedDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        // The bytes are the sign (01 for zero and above, 02 below), the whole part and the tenths
        // digit. 2.37 is rounded to 2.4.
        QTest::newRow("2.37 rounds") << 2.37 << QByteArray::fromHex("010204");
        QTest::newRow("6.7 keeps its tenth") << 6.7 << QByteArray::fromHex("010607");
        // 2.3 is stored slightly below its value, so cutting off (2.3 - 2) * 10 would give 2 and
        // not 3.
        QTest::newRow("2.3 keeps its tenth") << 2.3 << QByteArray::fromHex("010203");
        QTest::newRow("-3.5") << -3.5 << QByteArray::fromHex("020305");
        // 0.96 rounds to ten tenths, which must carry into the whole part because the last byte
        // holds a single digit.
        QTest::newRow("0.96 carries") << 0.96 << QByteArray::fromHex("010100");
        QTest::newRow("zero") << 0.0 << QByteArray::fromHex("010000");
        QTest::newRow("minus zero") << -0.0 << QByteArray::fromHex("010000");
        QTest::newRow("255.9") << 255.9 << QByteArray::fromHex("01ff09");
        // Rounding would give 256.0, which does not fit in one byte, so the largest value, 255.9,
        // is used.
        QTest::newRow("255.97 clamps") << 255.97 << QByteArray::fromHex("01ff09");
        QTest::newRow("-1000 clamps") << -1000.0 << QByteArray::fromHex("02ff09");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray::fromHex("010000");
    }

    void encodeSignedDecimal()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodeSignedDecimal3(value), bytes);
    }

    void decodeSignedDecimal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("value");
        // A tenths byte of 15 counts as 5, so the result is -3.5 and not -4.5.
        QTest::newRow("02 03 0F") << QByteArray::fromHex("02030f") << -3.5;
        QTest::newRow("positive") << QByteArray::fromHex("010203") << 2.3;
        // Only 02 means negative; 07 reads as positive.
        QTest::newRow("other sign byte") << QByteArray::fromHex("070105") << 1.5;
        // ff must be read as 255. On platforms where char is signed, using it directly would give
        // -1.
        QTest::newRow("unsigned bytes") << QByteArray::fromHex("01ff09") << 255.9;
        QTest::newRow("extra bytes ignored") << QByteArray::fromHex("02000199") << -0.1;
    }

    void decodeSignedDecimal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, value);
        QCOMPARE(decodeSignedDecimal3(bytes), value);
    }

    void decodeTooShortWarns()
    {
        // Must come before the call that warns. The text has to match exactly, and the test fails
        // if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, "Data length too short, expected 3 bytes, got 2");
        QCOMPARE(decodeSignedDecimal3(QByteArray::fromHex("0203")), 0.0);
    }

    void everyTenthSurvivesARoundTrip()
    {
        for (int sign : { 1, 2 }) {
            for (int whole = 0; whole < 256; ++whole) {
                for (int tenth = 0; tenth < 10; ++tenth) {
                    QByteArray bytes(3, '\0');
                    // Zero has only the positive form: 02 00 00 would decode to minus zero and be
                    // encoded again as 01 00 00.
                    bytes[0] = char(whole || tenth ? sign : 1);
                    bytes[1] = char(whole);
                    bytes[2] = char(tenth);
                    QCOMPARE(encodeSignedDecimal3(decodeSignedDecimal3(bytes)), bytes);
                }
            }
        }
    }

    void darkThemeSetting_data()
    {
        QTest::addColumn<QVariant>("appsUseLightTheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("0 is dark") << QVariant(0) << true;
        QTest::newRow("1 is light") << QVariant(1) << false;
        // An invalid QVariant stands for a missing key, so the setting is then not written at all.
        QTest::newRow("missing is light") << QVariant() << false;
    }

    void darkThemeSetting()
    {
        QFETCH(QVariant, appsUseLightTheme);
        QFETCH(bool, dark);
        TestHelpers::ScopedWorkDir dir;
        // An INI file takes the place of the system's settings, so the result does not depend on
        // the machine. It is declared after dir and so destroyed first, while dir still exists for
        // QSettings to write its pending changes.
        QSettings personalize(dir.filePath(QStringLiteral("personalize.ini")), QSettings::IniFormat);
        if (appsUseLightTheme.isValid())
            personalize.setValue(QStringLiteral("AppsUseLightTheme"), appsUseLightTheme);
        QCOMPARE(isSystemDarkTheme(personalize), dark);
    }

    void widgetBackgroundColor()
    {
        // A QWidget needs a QApplication, so this test cannot run under a plain QCoreApplication.
        QWidget widget;
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, QColor(10, 20, 30));
        widget.setPalette(palette);
        // Without the property, the palette's Window colour is used.
        QCOMPARE(getWidgetBackgroundColor(&widget), QColor(10, 20, 30));

        // The dynamic property takes precedence over the palette, which still holds the old
        // colour.
        widget.setProperty("background-color", QStringLiteral("#336699"));
        QCOMPARE(getWidgetBackgroundColor(&widget), QColor(0x33, 0x66, 0x99));
        // A property that holds no colour gives an invalid QColor and does not fall back to the
        // palette.
        widget.setProperty("background-color", QVariant::fromValue(QSize(1, 2)));
        QVERIFY(!getWidgetBackgroundColor(&widget).isValid());
        QVERIFY(!getWidgetBackgroundColor(nullptr).isValid());
    }
};

HALVORIS_TEST_CLASS(TestEqCurveUtils)
#include "tst_eqcurveutils.moc"
