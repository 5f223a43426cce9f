/*
 * Replays presses, drags and releases of the curve's points and checks the equaliser model, the
 * edit fields and the traffic to a simulated device. The press fixes where the cursor stands
 * relative to the band, each drag moves the band from there, and the release sends what the device
 * still needs, so the calls have to come in that order. Writes during a drag depend on the time
 * passed, which the tests set through the rig's own clock.
 */
#include "EqEditorColumn.h"
#include "EqResponse.h"
#include "PeqBandPanel.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimZundOlva.h"
#include "SoundEffectRig.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QTest>

#include <cmath>

namespace {

// A rig whose drag clock the test moves.
struct DragRig : SoundEffectRig
{
    // The clock lambda captures this rig's address, so a rig must not be copied or moved after it
    // is built.
    qint64 now = 1000;

    DragRig()
    {
        pages->setDragClock([this] { return now; });
    }

    // Reads the drawn curve, the sum of all bands, at one frequency. It interpolates between the
    // plotted points, so comparisons need a small tolerance.
    double curveAt(double freq)
    {
        QVector<double> xs, ys;
        pages->buildShownEqCurve(xs, ys);
        return interpolateCurveAt(xs, ys, freq);
    }
};

} // namespace

class TestPointDrag : public QObject
{
    Q_OBJECT

private slots:
    void frequencyFollowsTheCursorRatio()
    {
        // The band follows the ratio of cursor positions, not their difference. With 1.03 the
        // press is at 1030 Hz and the drag at 2060 Hz; the ratio 2 takes the band from 1000 to
        // 2000 Hz, whereas adding the difference would give 2030.
        for (double pressOffset : { 1.0, 1.03 }) {
            DragRig rig;
            rig.setFamily(DeviceFamily::DacAmp, 5);
            rig.devices.bandCount = 5;
            rig.pages->eq().setBand(2, 0, 1000, 0, 1);
            rig.pages->onScatterPointPressed(2, 1000 * pressOffset, 0.5);
            QCOMPARE(rig.pages->draggedPoint(), 2);
            rig.pages->onScatterPointDragged(2, 2000 * pressOffset, 0.5);
            QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(2), 2000.0);
            QCOMPARE(rig.pages->bandPanel()->m_map_edit_freq.value(2)->text(), QStringLiteral("2000"));
        }
    }

    void limitsStopTheBand()
    {
        DragRig rig;
        rig.setFamily(DeviceFamily::DacAmp, 5);
        rig.pages->setEqRangeByDeviceFamily(DeviceFamily::DspDongle); // 20..20000 Hz, -10..10 dB
        rig.pages->eq().setBand(0, 0, 8000, 0, 1);
        rig.pages->onScatterPointPressed(0, 8000, 0);
        // Both targets lie past the range, so the frequency stops at 20000 Hz and the gain at 10
        // dB.
        rig.pages->onScatterPointDragged(0, 40000, 30);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(0), 20000.0);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain.at(0), 10.0);

        DragRig bare; // no validators: +-12 dB
        bare.setFamily(DeviceFamily::DacAmp, 5);
        bare.pages->onScatterPointPressed(1, 62, 0);
        bare.pages->onScatterPointDragged(1, 62, -40);
        QCOMPARE(bare.pages->eq().m_vec_dynamic_gain.at(1), -12.0);
    }

    void curveFollowsTheCursorNotTheBand()
    {
        DragRig rig;
        rig.setFamily(DeviceFamily::DacAmp, 5);
        EqModel &eq = rig.pages->eq();
        // The neighbours at 700 and 1400 Hz lift the curve at 1000 Hz although band 1 has no gain.
        // A band set simply to the cursor's height would therefore overshoot.
        eq.setBand(0, 0, 700, 4, 0.8);
        eq.setBand(1, 0, 1000, 0, 1.2);
        eq.setBand(2, 0, 1400, 3, 0.8);
        const double before = rig.curveAt(1000);
        rig.pages->onScatterPointPressed(1, 1000, before);
        rig.pages->onScatterPointDragged(1, 1000, before + 3);
        QVERIFY(std::fabs(rig.curveAt(1000) - (before + 3)) < 0.02);
        const double g = eq.m_vec_dynamic_gain.at(1);
        // Rounding to tenths must change nothing: the gain stays on steps of 0.1 dB, so the curve
        // can meet the cursor only to within a fraction of a step.
        QCOMPARE(std::round(g * 10) / 10, g);
        // Sideways as well: the band moves under the lifted neighbour, the curve still meets the cursor.
        rig.pages->onScatterPointDragged(1, 1200, before + 3);
        QVERIFY(std::fabs(rig.curveAt(1200) - (before + 3)) < 0.05);
        QCOMPARE(std::round(eq.m_vec_dynamic_gain.at(1) * 10) / 10, eq.m_vec_dynamic_gain.at(1));
    }

    void dspWritesAreThrottledAndTheEndApplies()
    {
        DragRig rig;
        auto dongle = rig.connectDspDongle(0xC222);
        QVERIFY(dongle);
        rig.pages->onScatterPointPressed(3, 250, 0);
        rig.now += 50;
        rig.pages->onScatterPointDragged(3, 260, 1);
        rig.now += 10;
        rig.pages->onScatterPointDragged(3, 270, 2);
        // The drag 50 ticks after the press is written; the one 10 ticks later comes too soon and
        // is held back.
        QCOMPARE(dongle->writeCount(), 1);
        QCOMPARE(quint8(dongle->writes().at(0).at(2)), quint8(0x09)); // no apply during the drag
        rig.pages->onScatterPointDragFinished();
        // The release adds two writes, and the last must be the apply command 0x0A.
        QCOMPARE(dongle->writeCount(), 3);
        QCOMPARE(quint8(dongle->writes().at(2).at(2)), quint8(0x0A));
        QCOMPARE(rig.shell.effectDisplays, QStringList { QStringLiteral("自定义音效|") });
    }

    void earphonesGetOneCommandAtTheEnd()
    {
        DragRig rig;
        QVERIFY(rig.connectEarphone(DeviceFamily::Olva));
        rig.pages->onScatterPointPressed(0, 31, 0);
        rig.now += 100;
        rig.pages->onScatterPointDragged(0, 40, 2);
        // Unlike the DSP dongle, an earphone gets nothing while the point moves, even 100 ticks
        // after the press. The release sends the whole change as one request.
        QCOMPARE(rig.simOlva->requests().size(), 0);
        rig.pages->onScatterPointDragFinished();
        QCOMPARE(rig.simOlva->requests().size(), 1);
    }

    void pressAndReleaseSendNothing()
    {
        DragRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        rig.pages->onScatterPointPressed(0, 31, 0);
        rig.pages->onScatterPointDragFinished();
        // Without a drag in between, the release must not write, apply or announce a custom
        // effect.
        QCOMPARE(dongle->writeCount(), 0);
        QVERIFY(rig.shell.effectDisplays.isEmpty());
    }

    void halfFrequencyModelsShowEvenFrequencies()
    {
        DragRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("UVO"));
        QVERIFY(dongle);
        rig.pages->eq().setBand(0, 0, 1000, 0, 1);
        rig.pages->onScatterPointPressed(0, 1000, 0);
        // These models store half the frequency, so only even values can be held. Each odd target
        // must be shown as the even value the device will really use.
        for (double f : { 1001.0, 1003.0, 1107.0 }) {
            rig.now += 5;
            rig.pages->onScatterPointDragged(0, f, 0);
            QCOMPARE(rig.pages->bandPanel()->m_map_edit_freq.value(0)->text().toInt() % 2, 0);
        }
    }

    // A model without a stored curve is drawn on the flat line, where its points drag as anywhere else.
    void withoutStoredCurveThePointsStillDrag()
    {
        DragRig rig;
        rig.setFamily(DeviceFamily::DspDongle, 8);
        rig.devices.wendmoor2 = true; // no stored curve for its model
        rig.pages->onScatterPointPressed(0, 31, 0);
        QCOMPARE(rig.pages->draggedPoint(), 0);
        rig.now += 50;
        rig.pages->onScatterPointDragged(0, 62, 3);
        // Band 0 starts at 31 Hz, and the ratio 62 / 31 doubles it.
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(0), 62.0);
    }
};

HALVORIS_TEST_CLASS(TestPointDrag)
#include "tst_pointdrag.moc"
