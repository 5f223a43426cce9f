/*
 * Tests how computed EQ bands and curves reach the editor, the plot, the library column and the
 * connected device. A slot builds a SoundEffectRig, connects a simulated device if it needs one,
 * calls the pages object and then compares the bytes the device received with the widgets and the
 * EQ model. The device family decides what is sent: register writes, band and apply commands, or
 * nothing at all. The rig must outlive the pointers taken from it, which is why it is declared
 * first in each slot.
 */
#include "CustomPlot.h"
#include "CustomToolButton.h"
#include "EqEditorColumn.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "MarqueeLabel.h"
#include "MultiLineLabel.h"
#include "PeqBandPanel.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SoundEffectRig.h"
#include "TestRegistry.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// Builds the expected 11-byte report, with both values low byte first: 710 is 0x02C6 and becomes
// C6 02. A negative value is passed as its 16-bit pattern, so -25 becomes E7 FF.
QByteArray registerWrite(quint8 reg, quint16 first, quint16 second)
{
    const char bytes[] = {
        0x4B, char(reg), 0, 0, 0, 0x57, 0, char(first & 0xFF), char(first >> 8), char(second & 0xFF), char(second >> 8)
    };
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    return QByteArray(bytes, sizeof bytes);
}

// Five types but only two frequencies, gains and Qs: bands 0 and 1 receive filters and the other
// three don't. The -1 is a type the editor does not know.
const QVector<int> kTypes { 3, -1, 0, 0, 0 };
const QVector<double> kFreqs { 100, 1000 };
const QVector<double> kGains { -2.5, 6 };
const QVector<double> kQs { 0.71, 1.4 };

QString text(QLineEdit *edit)
{
    // Turns a missing edit into readable text, so that a lookup finding no widget fails the
    // comparison instead of crashing.
    return edit ? edit->text() : QStringLiteral("<none>");
}

// Reads the horizontal positions of a graph's points when keys is true and their heights
// otherwise, in ascending key order.
QVector<double> graphValues(CustomPlot *plot, int graph, bool keys)
{
    QVector<double> values;
    for (auto it = plot->graph(graph)->data()->constBegin(); it != plot->graph(graph)->data()->constEnd(); ++it)
        values.append(keys ? it->key : it->value);
    return values;
}

} // namespace

// Bands and curves computed elsewhere (the automatic EQ) put into the editor and onto the device.
class TestComputedBands : public QObject
{
    Q_OBJECT

private slots:
    void registerDongleGetsTypeThenGainPerBand()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        QVERIFY(dongle);
        // Read before the bands are applied, to show later that band 2 was left alone.
        const double thirdFreq = rig.pages->eq().m_vec_dynamic_freq.at(2);
        rig.pages->applyComputedBands(kTypes, kFreqs, kGains, kQs);
        // Band 1's unknown type goes out as peaking; nothing is stored in flash.
        QCOMPARE(dongle->writes(), QList<QByteArray>() << registerWrite(0x27, 710, 3)
                                                       << registerWrite(0x26, quint16(-25), 100)
                                                       << registerWrite(0x29, 1400, 0) << registerWrite(0x28, 60, 1000));

        // For the unknown type the combo box shows no selection and the model keeps -1, although
        // the device was sent type 0.
        PeqBandPanel *panel = rig.pages->bandPanel();
        QCOMPARE(panel->m_vec_combobox_filter_type.at(0)->currentIndex(), 3);
        QCOMPARE(panel->m_vec_combobox_filter_type.at(1)->currentIndex(), -1);
        QCOMPARE(text(panel->m_map_edit_gain.value(0)), QStringLiteral("-2.5"));
        // This dongle's editor shows Q with one decimal, yet 0.71 went out in full as 710, since Q
        // is sent times 1000. Gain is sent times 10, so -2.5 became -25, and frequency goes out
        // unscaled.
        QCOMPARE(text(panel->m_map_edit_quality.value(0)), QStringLiteral("0.7"));
        QCOMPARE(text(panel->m_map_edit_freq.value(1)), QStringLiteral("1000"));
        QCOMPARE(text(panel->m_map_edit_gain.value(1)), QStringLiteral("6.0"));
        const EqModel &eq = rig.pages->eq();
        QCOMPARE(eq.m_vec_dynamic_type.mid(0, 5), kTypes);
        QCOMPARE(eq.m_vec_dynamic_gain.mid(0, 2), kGains);
        // Bands without a filter keep their values.
        QCOMPARE(eq.m_vec_dynamic_freq.at(2), thirdFreq);
        // The widgets were set silently: no edit reached the caption.
        QVERIFY(rig.pages->editorColumn()->m_label_curr_sename->text().isEmpty());
    }

    void dspDongleGetsBandThenApplyPerBand()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectDspDongle();
        QVERIFY(dongle);
        rig.pages->applyComputedBands(kTypes, kFreqs, kGains, kQs);
        const QList<QByteArray> writes = dongle->writes();
        // Two filters with two writes apiece give 4, although the dongle has 8 bands.
        QCOMPARE(writes.size(), 4);
        // Even positions must be the band command and odd ones the apply command, so each band is
        // applied before the next is sent.
        for (int i = 0; i < writes.size(); ++i)
            QCOMPARE(writes.at(i).left(3), QByteArray::fromHex(i % 2 ? "4b010a" : "4b0109"));
        // The same Q that the register dongle's editor shortens to 0.7 is shown here with two
        // decimals.
        QCOMPARE(text(rig.pages->bandPanel()->m_map_edit_quality.value(0)), QStringLiteral("0.71"));
    }

    void otherFamiliesOnlyShowTheBands()
    {
        SoundEffectRig rig;
        QVERIFY(rig.connectEarphone(DeviceFamily::Tavi));
        rig.pages->applyComputedBands(kTypes, kFreqs, kGains, kQs);
        // This relies on the rig having dropped the requests made while connecting. The model
        // below still takes the bands.
        QVERIFY(rig.simTavi->requests().isEmpty());
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(1), 1000.0);
    }

    void limitsOfTheFirstBand()
    {
        SoundEffectRig rig;
        rig.connectDspDongle();
        rig.pages->setEqRangeByDeviceFamily(DeviceFamily::DspDongle);
        double gainLow = 0, gainHigh = 0, qLow = 0, qHigh = 0;
        // The four doubles are filled in by reference. The return value tells whether there were
        // limits to report, which is not so for the rig below, built without a page.
        QVERIFY(rig.pages->firstBandLimits(gainLow, gainHigh, qLow, qHigh));
        QVERIFY(gainLow < 0 && gainHigh > 0);
        QVERIFY(qLow > 0 && qHigh > qLow);
        SoundEffectRig bare(false);
        QVERIFY(!bare.pages->firstBandLimits(gainLow, gainHigh, qLow, qHigh));
    }

    void markersSitOnTheComputedCurve()
    {
        SoundEffectRig rig;
        rig.connectDspDongle(0x43D4, 2);
        // Two bands at 100 and 1000 Hz give two markers to place.
        rig.pages->eq().setBand(0, 0, 100, 0, 1);
        rig.pages->eq().setBand(1, 0, 1000, 0, 1);
        CustomPlot *plot = rig.pages->editorColumn()->m_customplot_eq;
        rig.pages->showComputedCurve({ 20, 110, 900, 20000 }, { 1, 2, 3, 4 });
        QCOMPARE(graphValues(plot, 0, false), (QVector<double> { 1, 2, 3, 4 }));
        // Graph 1 holds the markers. They take the value of the nearest curve point without
        // interpolating: 100 is closest to 110, which has 2, and 1000 is closest to 900, which has
        // 3.
        QCOMPARE(graphValues(plot, 1, false), (QVector<double> { 2, 3 }));

        // Without a curve the markers sit at 0 dB.
        rig.pages->showComputedCurve({}, {});
        QVERIFY(graphValues(plot, 0, true).isEmpty());
        // Clearing the curve keeps both markers.
        QCOMPARE(graphValues(plot, 1, false), (QVector<double> { 0, 0 }));
    }

    // The shell hands every caption to every area, this one included: sending it back would never end.
    void captionBroadcastIsNotSentBack()
    {
        SoundEffectRig rig;
        // The call goes through the FeatureArea interface, the way a caller that knows no concrete
        // area would make it.
        FeatureArea &area = *rig.pages;
        area.updateCurrentEffectDisplay(QStringLiteral("战术感知 - 脚步"), QString());
        QCOMPARE(rig.pages->editorColumn()->m_label_curr_sename->text(), QStringLiteral("战术感知 - 脚步"));
        // The fake shell's list of captions stays empty, while the label above did change.
        QVERIFY(rig.shell.effectDisplays.isEmpty());
    }

    void matchShownOnTheLibraryColumn()
    {
        SoundEffectRig rig;
        LibraryColumn *library = rig.pages->library();
        rig.pages->setEarModelSelectorItems({ QStringLiteral("GERVA DSP"), QStringLiteral("KYRAL PRO") });
        // The spy is created after the items are set, so it counts just what the index change
        // emits. Selecting by code must not look like a choice by the user.
        QSignalSpy activated(library->m_customtool_btn_earname, &CustomToolButton::activated);
        rig.pages->setCurrentEarphoneIndex(1);
        QCOMPARE(library->m_customtool_btn_earname->currentIndex(), 1);
        QCOMPARE(activated.count(), 0);

        rig.pages->setCurrentEffectTexts(QStringLiteral("低音"), QStringLiteral("低频更足"));
        QCOMPARE(library->m_label_curr_showeq_name->text(), QStringLiteral("低音"));
        QCOMPARE(library->m_label_curr_showeq_detail->fullText(), QStringLiteral("低频更足"));

        // A hidden tab button separates the two modes: with false a tab merely has to exist, with
        // true it must not be hidden either. Index 9 has no tab at all.
        library->m_gbtn_my_collects->hide();
        QVERIFY(rig.pages->eqListTabExists(4, false));
        QVERIFY(!rig.pages->eqListTabExists(4, true));
        QVERIFY(!rig.pages->eqListTabExists(9, false));
        // Choosing a tab by index must also bring up the stacked page of that index.
        rig.pages->clickEqListTab(3);
        QCOMPARE(library->m_stacked_se_groups->currentIndex(), 3);
    }
};

HALVORIS_TEST_CLASS(TestComputedBands)
#include "tst_computedbands.moc"
