/*
 * Checks constant tables against known values and runs VolumeStepLookup in both directions, from
 * volume byte to step and back. Each _data slot feeds rows to the slot named like it. The volume
 * step map is shared state that the first lookup fills, so the slot expecting it empty must run
 * before the others; Qt Test runs slots in declaration order.
 */
#include "ConstantTables.h"
#include "TestRegistry.h"
#include "VolumeStepLookup.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {
// Filled by collect() while that is the installed message handler.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}
} // namespace

class TestConstantTables : public QObject
{
    Q_OBJECT

private slots:
    // Must stay the first slot, because the lookups in later slots would fill the map too.
    void volumeMapIsEmptyUntilTheFirstLookup()
    {
        QVERIFY(GLOB_VolumeStepTables.isEmpty());
        VolumeStepLookup lookup;
        lookup.stepForVolumeByte(0, 0);
        QCOMPARE(GLOB_VolumeStepTables.size(), 2);
        // Kind 0 is table B and kind 1 is table A. Index 21 tells them apart: -49.5 dB in B, -39
        // dB in A.
        QCOMPARE(GLOB_VolumeStepTables.value(0).at(21).db, GLOB_VolumeStepTableB.at(21).db);
        QCOMPARE(GLOB_VolumeStepTables.value(1).at(21).db, GLOB_VolumeStepTableA.at(21).db);
    }

    void frequencyAxis()
    {
        QCOMPARE(GLOB_FreqAxisTicks.size(), 19);
        QCOMPARE(GLOB_FreqAxisLabels.size(), 19);
        // The sparse axis keeps all 19 ticks and blanks labels instead, so tick and label indexes
        // still match.
        QCOMPARE(GLOB_FreqAxisSparseTicks, GLOB_FreqAxisTicks);
        QCOMPARE(GLOB_FreqAxisSparseLabels.size(), 19);
        QCOMPARE(GLOB_FreqAxisLabels.at(1), QStringLiteral("30"));
        QCOMPARE(GLOB_FreqAxisSparseLabels.at(1), QString());
        QCOMPARE(GLOB_FreqAxisTicks.at(11), 1000.0);
        QCOMPARE(GLOB_FreqAxisLabels.at(11), QStringLiteral("1K"));
        QStringList kept = GLOB_FreqAxisSparseLabels;
        // A null QString equals an empty one, so this removes the blank labels however they are
        // stored.
        kept.removeAll(QString());
        QCOMPARE(kept, QStringList({ "20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K" }));
        // Every kept sparse label is the full label of its tick.
        for (int i = 0; i < 19; ++i)
            QVERIFY(GLOB_FreqAxisSparseLabels.at(i).isEmpty()
                    || GLOB_FreqAxisSparseLabels.at(i) == GLOB_FreqAxisLabels.at(i));
    }

    void imageWidthLadder()
    {
        QCOMPARE(GLOB_ImageWidthLadder.size(), 13);
        QCOMPARE(GLOB_ImageWidthLadder.first(), 3840);
        QCOMPARE(GLOB_ImageWidthLadder.last(), 120);
        for (int i = 1; i < GLOB_ImageWidthLadder.size(); ++i)
            QVERIFY(GLOB_ImageWidthLadder.at(i) < GLOB_ImageWidthLadder.at(i - 1));
    }

    // The B rows sit around changes of slope: 0.5 dB a step from 21 to 40, 2 dB from 47 to 54,
    // then 3 dB up to 60. The A rows from 16 up fit 1 dB a step.
    void volumeTables_data()
    {
        QTest::addColumn<char>("table");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("db");
        QTest::newRow("A 0") << 'A' << 0 << -127.5;
        QTest::newRow("A 5") << 'A' << 5 << -75.0;
        QTest::newRow("A 16") << 'A' << 16 << -44.0;
        QTest::newRow("A 21") << 'A' << 21 << -39.0;
        QTest::newRow("A 40") << 'A' << 40 << -20.0;
        QTest::newRow("A 46") << 'A' << 46 << -14.0;
        QTest::newRow("A 54") << 'A' << 54 << -6.0;
        QTest::newRow("A 60") << 'A' << 60 << 0.0;
        QTest::newRow("B 1") << 'B' << 1 << -110.0;
        QTest::newRow("B 20") << 'B' << 20 << -50.0;
        QTest::newRow("B 21") << 'B' << 21 << -49.5;
        QTest::newRow("B 40") << 'B' << 40 << -40.0;
        QTest::newRow("B 41") << 'B' << 41 << -39.0;
        QTest::newRow("B 47") << 'B' << 47 << -32.0;
        QTest::newRow("B 54") << 'B' << 54 << -18.0;
        QTest::newRow("B 55") << 'B' << 55 << -15.0;
        QTest::newRow("B 60") << 'B' << 60 << 0.0;
    }

    void volumeTables()
    {
        QFETCH(char, table);
        QFETCH(int, step);
        QFETCH(double, db);
        const QVector<VolumeStep> &steps = table == 'A' ? GLOB_VolumeStepTableA : GLOB_VolumeStepTableB;
        QCOMPARE(steps.size(), 61);
        QCOMPARE(steps.at(step).step, step);
        QCOMPARE(steps.at(step).db, db);
        // The value counts half decibels below full volume: -49.5 dB gives 99, and the lowest
        // level, -127.5 dB, gives 255 and still fits a byte.
        QCOMPARE(int(steps.at(step).value), qRound(-2 * db));
        for (int i = 1; i < steps.size(); ++i)
            QVERIFY(steps.at(i).db > steps.at(i - 1).db);
    }

    // A byte stands for -byte/2 dB and gets the step with the nearest level. In table B, 61 is
    // -30.5 dB, closer to step 48 (-30) than to step 47 (-32); 62 is -31 dB, equally far from
    // both, and the lower step wins. An unknown kind gives -1.
    void volumeByteToStep_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("volumeByte");
        QTest::addColumn<int>("step");
        QTest::newRow("B silent") << 0 << 255 << 0;
        QTest::newRow("B full") << 0 << 0 << 60;
        QTest::newRow("A silent") << 1 << 255 << 0;
        QTest::newRow("A full") << 1 << 0 << 60;
        QTest::newRow("B exact half dB") << 0 << 99 << 21;
        QTest::newRow("B exact -30") << 0 << 60 << 48;
        QTest::newRow("B nearest -30.5") << 0 << 61 << 48;
        QTest::newRow("B tie -31 goes earlier") << 0 << 62 << 47;
        QTest::newRow("A nearest -100.5") << 1 << 201 << 1;
        QTest::newRow("A nearest -127") << 1 << 254 << 0;
        QTest::newRow("unknown kind") << 2 << 0 << -1;
    }

    void volumeByteToStep()
    {
        QFETCH(int, kind);
        QFETCH(int, volumeByte);
        QFETCH(int, step);
        VolumeStepLookup lookup;
        QCOMPARE(lookup.stepForVolumeByte(kind, volumeByte), step);
    }

    // Steps outside 0 to 60 are clamped, so -5 gives 255 like step 0, and 99 gives 0 like step 60.
    // The -1 for an unknown kind can't be mistaken for a volume byte.
    void stepToVolumeByte_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("volumeByte");
        QTest::newRow("B 0") << 0 << 0 << 255;
        QTest::newRow("B 21") << 0 << 21 << 99;
        QTest::newRow("B 60") << 0 << 60 << 0;
        QTest::newRow("B below clamps") << 0 << -5 << 255;
        QTest::newRow("B above clamps") << 0 << 99 << 0;
        QTest::newRow("A 16") << 1 << 16 << 88;
        QTest::newRow("unknown kind") << -1 << 10 << -1;
    }

    void stepToVolumeByte()
    {
        QFETCH(int, kind);
        QFETCH(int, step);
        QFETCH(int, volumeByte);
        VolumeStepLookup lookup;
        QCOMPARE(lookup.volumeByteForStep(kind, step), volumeByte);
    }

    // Qt only logs a warning for a style sheet it can't parse, so the test catches log messages.
    void styleFragmentsParse()
    {
        QCheckBox check;
        QRadioButton radio;
        QSlider slider(Qt::Horizontal);
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        check.setStyleSheet(GLOB_QssCheckBox);
        radio.setStyleSheet(GLOB_QssRadioButton);
        slider.setStyleSheet(GLOB_QssSliderHorizontal);
        // These widgets are never shown, so polishing has to be forced for the sheets to be
        // applied while collect() is listening.
        check.ensurePolished();
        radio.ensurePolished();
        slider.ensurePolished();
        // Put back before the checks, since a failing QCOMPARE returns at once and would leave
        // collect() installed for the whole process.
        qInstallMessageHandler(previous);
        QCOMPARE(g_messages, QStringList());
        QVERIFY(GLOB_QssRadioButton.contains(QStringLiteral("ic_未选中_18.png")));
        QVERIFY(GLOB_QssSliderHorizontal.contains(QLatin1String("stop:0 #EBDBC4, stop:1 #D1DDE9")));
    }
};

HALVORIS_TEST_CLASS(TestConstantTables)
#include "tst_constanttables.moc"
