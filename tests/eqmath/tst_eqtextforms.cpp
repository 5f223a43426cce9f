/*
 * Pins the text forms of an EQ (gain, frequency and Q strings, filter-type codes, typed filter
 * names), the comparison of a model with a preset, and the lookups in the DAC gain table. Filter
 * types have one internal numbering, 0 to 4, which a device family translates to its own codes, so
 * several expectations change with the family argument alone. Where a slot has the name of the
 * function under test, the leading :: is required, because the slot hides the global function.
 * QFETCH finds a column by its name, so variable names and types must match the addColumn calls.
 */
#include "DacGainTable.h"
#include "EqModel.h"
#include "EqTextForms.h"
#include "SoundEffectItem.h"
#include "TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

// addColumn and QFETCH pass the table through QMetaType, so this declaration has to come before
// their first use with it.
Q_DECLARE_METATYPE(QVector<DacGainStep>)

class TestEqTextForms : public QObject
{
    Q_OBJECT

private slots:
    void formatEqValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("deviceRounding");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.0 trimmed") << 2.0 << 1 << true << false << 1 << "2";
        QTest::newRow("20.10 trimmed") << 20.10 << 2 << true << false << 1 << "20.1";
        // Zeros may be trimmed only behind a decimal point; otherwise 100 would shrink to 1.
        QTest::newRow("no point, nothing trimmed") << 100.0 << 0 << true << false << 1 << "100";
        QTest::newRow("untrimmed") << 2.0 << 1 << false << false << 1 << "2.0";
        QTest::newRow("-0.4 no decimals") << -0.4 << 0 << true << false << 1 << "0";
        // At one decimal -0.04 becomes -0.0; trimming takes the .0 and this path leaves the sign.
        // The plain path in the next row drops it.
        QTest::newRow("-0.04 rounding path keeps -0") << -0.04 << 1 << true << true << 1 << "-0";
        QTest::newRow("-0.04 plain path") << -0.04 << 1 << true << false << 1 << "0";
        // Family 0 ends with one decimal although two were asked for, while family 3 in the next
        // row keeps 2.35.
        QTest::newRow("device rounding family 0") << 2.35 << 2 << true << true << 0 << "2.4";
        QTest::newRow("no device rounding for family 3") << 2.35 << 2 << true << true << 3 << "2.35";
        QTest::newRow("1.2346 three decimals") << 1.2346 << 3 << true << false << 3 << "1.235";
        QTest::newRow("NaN") << std::nan("") << 2 << true << true << 0 << "NaN";
        QTest::newRow("Inf") << std::numeric_limits<double>::infinity() << 2 << true << false << 0 << "Inf";
        QTest::newRow("-Inf") << -std::numeric_limits<double>::infinity() << 2 << true << false << 0 << "-Inf";
    }

    void formatEqValue()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, trim);
        QFETCH(bool, deviceRounding);
        QFETCH(int, family);
        QFETCH(QString, text);
        QCOMPARE(::formatEqValue(value, decimals, trim, deviceRounding, family), text);
    }

    void formatEqStr_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("bandCount");
        QTest::addColumn<QVector<double>>("gains");
        QTest::addColumn<QVector<double>>("freqs");
        QTest::addColumn<QVector<double>>("qs");
        QTest::addColumn<QString>("text");
        const QVector<double> gains { -3.2, 2 }, freqs { 1000.4, 63 }, qs { 0.707, 1 };
        // A band is written as gain, frequency, Q. bandCount is an upper limit: 10 is accepted
        // with two bands in the vectors, and two are written.
        QTest::newRow("family 1") << 1 << 10 << gains << freqs << qs << "-3.2 1000 0.71 2 63 1";
        QTest::newRow("family 3 trims the same") << 3 << 10 << gains << freqs << qs << "-3.2 1000 0.71 2 63 1";
        QTest::newRow("family 0 one-decimal Q") << 0 << 5 << gains << freqs << qs << "-3.2 1000 0.7 2 63 1";
        // Gain keeps one decimal in family 1 and three in family 3, so 1.2346 becomes 1.2 here and
        // 1.235 in the next row.
        QTest::newRow("1.2346 in family 1")
            << 1 << 8 << QVector<double> { 1.2346 } << QVector<double> { 100 } << QVector<double> { 1 } << "1.2 100 1";
        QTest::newRow("1.2346 in family 3") << 3 << 8 << QVector<double> { 1.2346 } << QVector<double> { 100 }
                                            << QVector<double> { 1 } << "1.235 100 1";
        // Unequal lengths give an empty string, not the four bands that are complete. A null and
        // an empty QString compare equal, so either passes.
        QTest::newRow("sizes differ") << 1 << 5 << QVector<double>(5, 0) << QVector<double>(5, 20)
                                      << QVector<double>(4, 1) << QString();
        QTest::newRow("no bands in use") << 2 << 0 << gains << freqs << qs << QString();
    }

    void formatEqStr()
    {
        QFETCH(int, family);
        QFETCH(int, bandCount);
        QFETCH(QVector<double>, gains);
        QFETCH(QVector<double>, freqs);
        QFETCH(QVector<double>, qs);
        QFETCH(QString, text);
        QCOMPARE(::formatEqStr(family, bandCount, gains, freqs, qs), text);
    }

    void formatEqStrWritesOnlyTheBandsInUse()
    {
        const EqModel eq;
        // The expected text rests on the defaults of a fresh model: 31, 62, 125, 250 and 500 Hz at
        // 0 dB and Q 0.75. Five bands of three numbers make the 15 pieces.
        const QString text = ::formatEqStr(1, 5, eq.m_vec_dynamic_gain, eq.m_vec_dynamic_freq, eq.m_vec_dynamic_q);
        QCOMPARE(text.split(QLatin1Char(' ')).size(), 15);
        QCOMPARE(text, QStringLiteral("0 31 0.75 0 62 0.75 0 125 0.75 0 250 0.75 0 500 0.75"));
    }

    void iirTextRoundTrip_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QVector<int>>("parsed");
        const QVector<int> all { 0, 1, 2, 3, 4 };
        QTest::newRow("family 0") << 0 << "0 1 2 3 4" << all;
        // The codes stand in the order of types 0 to 4: here type 0 is code 2 and type 3 is code
        // 1, while families 3 to 6 write the same two types as 1 and 0.
        QTest::newRow("family 1") << 1 << "2 4 5 1 3" << all;
        QTest::newRow("family 2") << 2 << "2 4 5 1 3" << all;
        for (int family = 3; family <= 6; ++family)
            QTest::addRow("family %d", family) << family << "1 3 4 0 2" << all;
        // All five types are written as 0, and 0 reads back as unknown, so this row ends in -1 and
        // not in the types that went in.
        QTest::newRow("sound card has no codes") << 7 << "0 0 0 0 0" << QVector<int>(5, -1);
        QTest::newRow("no device") << -1 << QString() << QVector<int>();
    }

    void iirTextRoundTrip()
    {
        QFETCH(int, family);
        QFETCH(QString, codes);
        QFETCH(QVector<int>, parsed);
        QCOMPARE(::formatIirStr(family, 12, { 0, 1, 2, 3, 4 }), codes);
        QCOMPARE(::parseIirStr(family, codes, 12), parsed);
    }

    void parseIirStr_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QVector<int>>("types");
        QTest::newRow("blanks collapse") << 1 << "  2   4 " << 10 << QVector<int> { 0, 1 };
        QTest::newRow("0 is no DSP code") << 1 << "0 2" << 10 << QVector<int> { -1, 0 };
        // A piece that is no integer takes no slot, while an unknown code such as 7 keeps its slot
        // as -1. The 7 therefore lands at index 1, not 2.
        QTest::newRow("non-integer skipped") << 3 << "1 x 7" << 10 << QVector<int> { 0, -1 };
        QTest::newRow("maxCount limits pieces") << 1 << "2 2 1 3 4" << 3 << QVector<int> { 0, 0, 3 };
        QTest::newRow("maxCount 0") << 1 << "2 2" << 0 << QVector<int>();
        QTest::newRow("family 0 code 5") << 0 << "5" << 10 << QVector<int> { -1 };
    }

    void parseIirStr()
    {
        QFETCH(int, family);
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QVector<int>, types);
        QCOMPARE(::parseIirStr(family, text, maxCount), types);
    }

    void formatIirStrUsesOnlyTheBandsInUse()
    {
        QCOMPARE(::formatIirStr(1, 5, { 0, 0, 3, 4, 1, 2, 2 }), QStringLiteral("2 2 1 3 4"));
        QCOMPARE(::formatIirStr(2, 0, { 0, 1 }), QString());
        // Types outside 0 to 4 are written with the code for type 0, which in family 0 is 0.
        QCOMPARE(::formatIirStr(0, 3, { -1, 9, 4 }), QStringLiteral("0 0 4"));
    }

    void deviceCodes()
    {
        // Unlike parseIirStr, which reports an unknown code as -1, this lookup falls back to type
        // 0. In family 1 the codes 0 and 6 thus give the same answer as 2, the real code for type
        // 0.
        const struct
        {
            int family;
            QVector<int> codes;
            QVector<int> types;
        } rows[] = {
            { 0, { 0, 1, 2, 3, 4, 5, 9 }, { 0, 1, 2, 3, 4, 0, 0 } },
            { 1, { 2, 0, 4, 5, 1, 3, 6 }, { 0, 0, 1, 2, 3, 4, 0 } },
            { 4, { 0, 1, 2, 3, 4, 5 }, { 3, 0, 4, 1, 2, 0 } },
            { 7, { 0, 1, 2 }, { 0, 0, 0 } },
            { -1, { 3 }, { 0 } },
        };
        for (const auto &row : rows) {
            for (int i = 0; i < row.codes.size(); ++i)
                QVERIFY2(getEqBandTypeByDeviceCode(row.family, row.codes.at(i)) == row.types.at(i),
                         qPrintable(QStringLiteral("family %1 code %2").arg(row.family).arg(row.codes.at(i))));
        }
    }

    void parseTextFilterTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QVector<int>>("types");
        // Runs of blanks act as one separator, and an unknown name keeps its place as -1, so the
        // types after it stay with their bands.
        QTest::newRow("names and an unknown") << " peak  low_shelf notch" << 10 << QVector<int> { 0, 3, -1 };
        QTest::newRow("maxCount 2") << " peak  low_shelf notch" << 2 << QVector<int> { 0, 3 };
        QTest::newRow("every spelling") << "PEAKING LOWPASS low_pass HIGHPASS HIGH_PASS LowShelf HIGHSHELF high_shelf"
                                        << 12 << QVector<int> { 0, 1, 1, 2, 2, 3, 4, 4 };
        // The tab is not a separator, so the text is one unknown name and gives a single -1.
        QTest::newRow("a tab joins two names") << "PEAK\tLOWSHELF" << 12 << QVector<int> { -1 };
    }

    void parseTextFilterTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QVector<int>, types);
        QCOMPARE(::parseTextFilterTypes(text, maxCount), types);
    }

    void isCurrentEqMatched_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("field"); // 0 type, 1 freq, 2 gain, 3 q of the device band
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("matched");
        QTest::newRow("equal") << 0 << 1 << 100.0 << true;
        // The limit is inclusive: the preset has 200 Hz, so a difference of 0.5 still matches and
        // 0.51 does not.
        QTest::newRow("frequency at the tolerance") << 1 << 1 << 200.5 << true;
        QTest::newRow("frequency beyond") << 1 << 1 << 200.51 << false;
        // Against the preset's -1 dB a difference of 0.02 matches and 0.03 does not.
        QTest::newRow("gain at the tolerance") << 2 << 2 << -1.02 << true;
        QTest::newRow("gain beyond") << 2 << 2 << -1.03 << false;
        QTest::newRow("Q at the tolerance") << 3 << 3 << 0.77 << true;
        QTest::newRow("type differs") << 3 << 0 << 3.0 << false;
        // The model already holds 0 where the preset has -1, so this row changes nothing and
        // checks that the two count as equal.
        QTest::newRow("preset type -1 is peaking") << 4 << 0 << 0.0 << true;
        // Ten bands are compared but the preset has five, so bands 5 to 9 must be neutral. For the
        // frequency that means 20 Hz; 21 Hz is beyond the tolerance.
        QTest::newRow("neutral tail") << 7 << 1 << 20.0 << true;
        QTest::newRow("band 7 at 21 Hz") << 7 << 1 << 21.0 << false;
        QTest::newRow("tail Q off") << 9 << 3 << 0.8 << false;
        QTest::newRow("tail type -1 is peaking") << 9 << 0 << -1.0 << true;
    }

    void isCurrentEqMatched()
    {
        QFETCH(int, band);
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(bool, matched);

        SoundEffectItem item;
        item.freqs = { 100, 200, 500, 1000, 4000 };
        item.gains = { 1, 2, -1, 0.5, 0 };
        item.qs = { 0.7, 1, 1.5, 0.75, 2 };
        item.filterTypes = { 3, 0, 0, 0, -1 };
        item.eqPointNum = 5;

        EqModel eq;
        // Start from a model that matches the preset in full, with type -1 stored as 0, so that
        // the one value changed below decides the result.
        for (int i = 0; i < 5; ++i)
            eq.setBand(i, std::max(0, item.filterTypes.at(i)), item.freqs.at(i), item.gains.at(i), item.qs.at(i));
        for (int i = 5; i < EqModel::BandCount; ++i)
            eq.setNeutralBand(i);
        // Writing into the vectors directly changes one value of one band; setBand would set all
        // four.
        switch (field) {
        case 0:
            eq.m_vec_dynamic_type[band] = int(value);
            break;
        case 1:
            eq.m_vec_dynamic_freq[band] = value;
            break;
        case 2:
            eq.m_vec_dynamic_gain[band] = value;
            break;
        default:
            eq.m_vec_dynamic_q[band] = value;
        }
        QCOMPARE(::isCurrentEqMatched(eq, 10, item), matched);
    }

    void isCurrentEqMatchedNeedsBands()
    {
        SoundEffectItem item;
        item.freqs = { 31 };
        item.gains = { 0 };
        item.qs = { 0.75 };
        EqModel eq;
        // Band 0 of a fresh model already has the item's 31 Hz, 0 dB and Q 0.75. Band 1 starts at
        // 62 Hz and has to be made neutral to pass as the tail behind a one-band preset.
        eq.setNeutralBand(1);
        QVERIFY(::isCurrentEqMatched(eq, 2, item));
        // With no bands to compare the answer is false, not a match by default.
        QVERIFY(!::isCurrentEqMatched(eq, 0, item));
        item.eqPointNum = -1; // only a positive count limits
        QVERIFY(::isCurrentEqMatched(eq, 2, item));
        // The frequency and gain lists still have one entry, but a band without its Q cannot
        // match.
        item.qs.clear();
        QVERIFY(!::isCurrentEqMatched(eq, 2, item));
    }

    void dacGainTable()
    {
        const QVector<DacGainStep> table = DacGainTable();
        QCOMPARE(table.size(), 16);
        // Values beyond either end of the table, here -20 and 4 dB, take the first or last index.
        QCOMPARE(::valueToSliderIndex(table, -20.0), 0);
        QCOMPARE(::valueToSliderIndex(table, 4.0), 15);
        QCOMPARE(::valueToSliderIndex(table, -7.0), 8);
        QCOMPARE(::valueToSliderIndex(table, 0.0), 13);
        QCOMPARE(interpolateDacGain(table, 11), -3.0);
        // On the table's own points the two lookups must undo each other exactly, so no two levels
        // may share a dB value.
        for (const DacGainStep &step : table) {
            QCOMPARE(interpolateDacGain(table, step.level), step.dB);
            QCOMPARE(::valueToSliderIndex(table, step.dB), step.level);
        }
        // Levels outside the table take the dB of the nearest end, and an empty table gives -999.0
        // as a marker.
        QCOMPARE(interpolateDacGain(table, -4), -19.5);
        QCOMPARE(interpolateDacGain(table, 99), 3.0);
        QCOMPARE(interpolateDacGain({}, 3), -999.0);
    }

    void valueToSliderIndex_data()
    {
        QTest::addColumn<QVector<DacGainStep>>("table");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("index");
        // A step is { dB, level }. -2.5 dB lies three quarters of the way from -10 to 0, and 0.75
        // * 20 gives index 15.
        const QVector<DacGainStep> tenToZero { { -10, 0 }, { 0, 20 } };
        QTest::newRow("-5") << tenToZero << -5.0 << 10;
        QTest::newRow("-2.5") << tenToZero << -2.5 << 15;
        QTest::newRow("below") << tenToZero << -11.0 << 0;
        QTest::newRow("above") << tenToZero << 1.0 << 20;
        QTest::newRow("half rounds away from 0") << QVector<DacGainStep> { { 0, 0 }, { 1, 1 } } << 0.5 << 1;
        QTest::newRow("empty table") << QVector<DacGainStep>() << 0.0 << -1;
        // NaN compares false with both ends, so limiting the range alone would not catch it; like
        // the empty table it gives -1.
        QTest::newRow("NaN") << tenToZero << std::nan("") << -1;
    }

    void valueToSliderIndex()
    {
        QFETCH(QVector<DacGainStep>, table);
        QFETCH(double, value);
        QFETCH(int, index);
        QCOMPARE(::valueToSliderIndex(table, value), index);
    }
};

HALVORIS_TEST_CLASS(TestEqTextForms)
#include "tst_eqtextforms.moc"
