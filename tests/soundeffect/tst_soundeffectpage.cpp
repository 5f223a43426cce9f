/*
 * Exercises the sound effect page on top of fakes and simulated dongles: a test changes the
 * EqModel or types into a band edit, then reads back the widgets, the plot, the recorded questions
 * or the device registers. The model is the shared state, so bands, family and language are set
 * before the call that builds or redraws the page. slotReplotEQ turns those bands into the graph,
 * the scatter points and one eqCurveChanged signal. The last test renders the page in both themes
 * instead of comparing values.
 */
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "DoubleSlider.h"
#include "EqEditorColumn.h"
#include "FrequencyValidator.h"
#include "GainValidator.h"
#include "LinearGradientButton.h"
#include "PeqBandPanel.h"
#include "RoundedWidget.h"
#include "SimRegisterDongle.h"
#include "SoundEffectRig.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextIconDisplayPushButton.h"
#include "ThemeSheets.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Values come in key order, as QCustomPlot keeps a graph's data sorted by key; an empty graph
// gives an empty vector.
QVector<double> graphValues(const QCPGraph *graph)
{
    QVector<double> values;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values << it->value;
    return values;
}

} // namespace

class TestSoundEffectPage : public QObject
{
    Q_OBJECT

private slots:
    void panelRowsShowTheModelAndSendNothing()
    {
        FakeAppShell shell;
        FakeDevicePages devices;
        shell.devicePagesPort = &devices;
        SoundEffectPages pages(shell);
        // The band is set before the page exists, so the row can only have it from the model. The
        // edit shows 1234.9 as 1234, cut and not rounded to 1235, while the model keeps 1234.9.
        // Type 3 is the LS entry of the combo box.
        pages.eq().setBand(0, 3, 1234.9, -3.25, 0.707);
        std::unique_ptr<QWidget> page(pages.createSoundEffectPage());
        PeqBandPanel *panel = pages.bandPanel();
        QCOMPARE(panel->rowCount(), 12);
        QCOMPARE(panel->m_map_edit_freq.value(0)->text(), QStringLiteral("1234"));
        QCOMPARE(panel->m_map_edit_gain.value(0)->text(), QStringLiteral("-3.25"));
        QCOMPARE(panel->m_map_edit_quality.value(0)->text(), QStringLiteral("0.707"));
        QComboBox *combo = panel->m_vec_combobox_filter_type.at(0);
        QCOMPARE(combo->currentText(), QStringLiteral("LS"));
        QCOMPARE(combo->itemData(3, Qt::ToolTipRole).toString(), QStringLiteral("Low Shelf Filter"));
        QCOMPARE(panel->m_vec_combobox_filter_type.at(11)->objectName(), QStringLiteral("combobox_adjust_eq_11"));
        QVERIFY(page->findChild<DoubleSlider *>(QStringLiteral("slider_adjust_eq_gain_")));
        QVERIFY(shell.effectDisplays.isEmpty());
        QCOMPARE(pages.eq().m_vec_dynamic_freq.at(0), 1234.9);
        QCOMPARE(pages.editorColumn()->m_customplot_eq->scatterPoints().size(), 12);

        // Five bands are rows 0 to 4. The page is not shown, so isVisible() would be false for all
        // rows; isHidden() tells what was hidden explicitly.
        panel->showBandRows(5);
        QVERIFY(!panel->m_map_peq_rows.value(4)->isHidden());
        QVERIFY(panel->m_map_peq_rows.value(5)->isHidden());
    }

    void buttonPaddingFollowsTheLanguage()
    {
        for (int language : { 2, 3 }) {
            SoundEffectRig rig(false);
            rig.shell.language = language;
            std::unique_ptr<QWidget> page(rig.pages->createSoundEffectPage());
            const QString sheet = rig.pages->editorColumn()->m_lgbtn_submit->styleSheet();
            // The padding rule has to end the sheet, because Qt lets the later of two rules with
            // equal weight win.
            QVERIFY(sheet.endsWith(language == 2 ? QStringLiteral("#lgbtn_se_page_submit { padding: 8px 10px; }")
                                                 : QStringLiteral("#lgbtn_se_page_submit { padding: 8px 16px; }")));
        }
    }

    void outOfRangeKeystrokeIsRefusedWithoutAlert()
    {
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::RegisterDongle, 5);
        rig.pages->setEqRangeByDeviceFamily(DeviceFamily::RegisterDongle);
        ValidatingLineEdit *gain = rig.pages->bandPanel()->m_map_edit_gain.value(0);
        rig.page->show();
        gain->setFocus();
        gain->clear();
        // The 5 would turn 1 into 15, past the limit of 12, so that keystroke is dropped and
        // Return has nothing to complain about. Events are processed afterwards so that a queued
        // alert would be seen too.
        QTest::keyClicks(gain, QStringLiteral("15"));
        QVERIFY(gain->text() != QStringLiteral("15"));
        QVERIFY(std::fabs(gain->text().toDouble()) <= 12);
        QTest::keyClick(gain, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(rig.shell.questions.isEmpty());
    }

    void frequencyBelowTheRangeAlertsAndIsClamped()
    {
        SoundEffectRig rig;
        auto dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        QVERIFY(dongle);
        // The range is the DSP family's although a register dongle is connected, whose registers
        // then show what was sent.
        rig.pages->setEqRangeByDeviceFamily(DeviceFamily::DspDongle); // 20 .. 20000 Hz
        ValidatingLineEdit *freq = rig.pages->bandPanel()->m_map_edit_freq.value(0);
        rig.page->show();
        freq->setFocus();
        freq->clear();
        // Unlike the gain's 15, a lone 5 can be typed, as it may still grow into a legal value
        // such as 50. Return ends the entry: 5 is below 20, so the alert quotes the 5, while the
        // edit, the model and the register get 20.
        QTest::keyClicks(freq, QStringLiteral("5"));
        QTest::keyClick(freq, Qt::Key_Return);
        QTRY_COMPARE(rig.shell.questions.size(), 1);
        QVERIFY(rig.shell.questions.at(0).startsWith(QStringLiteral("频率设置|")));
        QVERIFY(rig.shell.questions.at(0).contains(QStringLiteral("当前频点[0]将要设置的Hz值为5Hz")));
        QVERIFY(rig.shell.questions.at(0).contains(QStringLiteral("频率设置范围为20Hz-20000Hz")));
        QCOMPARE(freq->text(), QStringLiteral("20"));
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(0), 20.0);
        QCOMPARE(dongle->registerWords(0x26).second, quint16(20));
    }

    void redrawWaitsForTheBandPoints()
    {
        // Without a built page there are no band points to move, so both forms of the signal must
        // pass without emitting a curve.
        SoundEffectRig rig(false);
        rig.setFamily(DeviceFamily::DspDongle, 8);
        QSignalSpy curves(rig.pages.get(), &SoundEffectPages::eqCurveChanged);
        emit rig.pages->signalReplotEQ();
        emit rig.pages->signalReplotEQ(5);
        QCOMPARE(curves.count(), 0);
    }

    void flatBandsDrawTheDacGain()
    {
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::RegisterDongle, 5);
        EqModel &eq = rig.pages->eq();
        // With zero gain in each band the filters give 0 dB at each frequency, which leaves the
        // DAC gain as the only thing that can move the line.
        for (int i = 0; i < 5; ++i)
            eq.setBand(i, 0, 100.0 * (i + 1), 0, 1);
        eq.m_d_dac_gain = -3;
        QSignalSpy curves(rig.pages.get(), &SoundEffectPages::eqCurveChanged);
        rig.pages->slotReplotEQ(5);
        CustomPlot *plot = rig.pages->editorColumn()->m_customplot_eq;
        // The graph and the points include the DAC gain, so y is 0 - 3 and y + 3 must vanish.
        // curveDb() leaves that gain out and stays at 0.
        for (double y : graphValues(plot->graph(0)))
            QVERIFY(std::fabs(y + 3) < 1e-9);
        QCOMPARE(plot->scatterPoints().size(), 5);
        for (const QPointF &point : plot->scatterPoints())
            QVERIFY(std::fabs(point.y() + 3) < 1e-9);
        for (double db : rig.pages->curveDb())
            QVERIFY(std::fabs(db) < 1e-9);
        QCOMPARE(curves.count(), 1);
        QCOMPARE(curves.at(0).at(0).value<QVector<double>>().size(), 1000);
    }

    void storedCurveGivesItsOwnPoints()
    {
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::RegisterDongle, 5);
        rig.devices.earName = QStringLiteral("EAR1");
        // A stored curve brings its own frequencies, so the graph and the signal have its five
        // points instead of the 1000 of a computed line.
        rig.cloud.curves[QStringLiteral("EAR1")] = { { 20, 1 }, { 100, 2 }, { 1000, 3 }, { 5000, 2 }, { 20000, 0 } };
        QSignalSpy curves(rig.pages.get(), &SoundEffectPages::eqCurveChanged);
        rig.pages->slotReplotEQ();
        QCOMPARE(curves.count(), 1);
        QCOMPARE(curves.at(0).at(0).value<QVector<double>>().size(), 5);
        QCOMPARE(rig.pages->editorColumn()->m_customplot_eq->graph(0)->dataCount(), 5);

        // A WENDMOOR II model without a stored curve gets its response on the flat line, never the last curve.
        rig.devices.earName = QStringLiteral("EAR2");
        rig.devices.wendmoor2 = true;
        rig.pages->slotReplotEQ();
        QCOMPARE(rig.pages->editorColumn()->m_customplot_eq->graph(0)->dataCount(), 1000);
        QCOMPARE(curves.at(1).at(0).value<QVector<double>>().size(), 1000);
        QCOMPARE(rig.pages->editorColumn()->m_customplot_eq->scatterPoints().size(), 5);
    }

    // What the window's adaptation to a shown device asks of the editor.
    void adaptingToADevice()
    {
        SoundEffectRig rig(false);
        std::unique_ptr<QWidget> page(rig.pages->createSoundEffectPage());
        EqEditorColumn *column = rig.pages->editorColumn();
        for (int nav = 0; nav < 3; ++nav) {
            column->m_curvemenu_desc->addCurve(nav, QStringLiteral("target"));
            // Index 2 gets a target curve but no product curve, so the source menu is later asked
            // about an index it was never given and has to answer with an empty list.
            if (nav < 2)
                column->m_curvemenu_source->addCurve(nav, QStringLiteral("product"));
        }
        rig.pages->clearCurveMenus();
        for (int nav = 0; nav < 3; ++nav) {
            QVERIFY(column->m_curvemenu_desc->curveTexts(nav).isEmpty());
            QVERIFY(column->m_curvemenu_source->curveTexts(nav).isEmpty());
        }

        rig.pages->setSourceCurveButtonEnabled(false);
        QVERIFY(!column->m_tibtn_source_curve->isEnabled());

        // The gain is set first so that the slider takes it over when it is shown. It lies on the
        // slider's grid: -18 + 7 * 1.5 = -7.5.
        rig.pages->eq().m_d_dac_gain = -7.5;
        rig.pages->showRegisterPreampGain(true);
        QVERIFY(!column->rwidget_dac_gain_show_and_adjust->isHidden());
        QCOMPARE(column->m_dsilider_dac_gain->doubleMinimum(), -18.0);
        QCOMPARE(column->m_dsilider_dac_gain->doubleMaximum(), -3.0);
        QCOMPARE(column->m_dsilider_dac_gain->doubleSingleStep(), 1.5);
        QVERIFY(qAbs(column->m_dsilider_dac_gain->doubleValue() + 7.5) < 0.01);
        QCOMPARE(column->customscale_dac_gain->minimum(), -18.0f);
        QCOMPARE(column->customscale_dac_gain->maximum(), -3.0f);
        rig.pages->showRegisterPreampGain(false);
        QVERIFY(column->rwidget_dac_gain_show_and_adjust->isHidden());

        rig.pages->setPeqScaleRange(-12, 12);
        QCOMPARE(rig.pages->bandPanel()->customscale_peq_text->minimum(), -12.0f);
        QCOMPARE(rig.pages->bandPanel()->customscale_peq_text->maximum(), 12.0f);
    }

    void pageLooks()
    {
        SoundEffectRig rig;
        rig.setFamily(DeviceFamily::DspDongle, 8);
        rig.pages->setEqRangeByDeviceFamily(DeviceFamily::DspDongle);
        rig.pages->showBandRows(8);
        EqModel &eq = rig.pages->eq();
        const double gains[] = { 3, -2, 1.5, 0, -4, 2, 0, 1 };
        // The frequencies double from 31.25 Hz for band 0 to 31.25 * 128 = 4000 Hz for band 7.
        // Band 0 is a low shelf.
        for (int i = 0; i < 8; ++i)
            eq.setBand(i, i == 0 ? 3 : 0, 31.25 * std::pow(2, i), gains[i], 1);
        rig.pages->slotReplotEQ();
        rig.page->resize(1400, 900);
        const auto icons = [&rig](int theme) { rig.pages->applyThemeIcons(theme); };
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(rig.page.get(), QStringLiteral("soundeffect_page"), icons));
    }
};

HALVORIS_TEST_CLASS(TestSoundEffectPage)
#include "tst_soundeffectpage.moc"
