// What the cloud area's preset matching and automatic EQ set on the page: the current preset's labels, the
// earphone selector and list tabs, and bands and curves computed for the editor.
#include "SoundEffectPages.h"

#include "CustomPlot.h"
#include "CustomToolButton.h"
#include "DoubleSlider.h"
#include "EqCurveUtils.h"
#include "EqEditorColumn.h"
#include "EqPlotBuilders.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "MultiLineLabel.h"
#include "MarqueeLabel.h"
#include "PeqBandPanel.h"
#include "QValueValidator.h"
#include "ValidatingLineEdit.h"

#include <QDebug>
#include <QSignalBlocker>

// A band index outside the stored list reads as type 0, so callers need no range check of their
// own.
int SoundEffectPages::eqBandType(int band) const
{
    return m_eq.m_vec_dynamic_type.value(band, 0);
}

void SoundEffectPages::setGamePlatform(int platform)
{
    m_i_curr_game_platform = platform;
}

void SoundEffectPages::setCurrentEffectTexts(const QString &name, const QString &detail)
{
    if (m_library->m_label_curr_showeq_name)
        m_library->m_label_curr_showeq_name->setText(name);
    if (m_library->m_label_curr_showeq_detail)
        m_library->m_label_curr_showeq_detail->setText(detail);
}

// Moves the selector with its signals blocked, so nothing connected to it reacts as it would to a
// user's choice. Because that also silences any redraw, redrawForAnotherModel is called by hand.
void SoundEffectPages::setCurrentEarphoneIndex(int index)
{
    // The match only shows which earphone its preset is for; the lists stay as they are.
    CustomToolButton *selector = m_library->m_customtool_btn_earname;
    if (!selector)
        return;
    // Has to be read before the index moves: it is the "before" text that decides whether the EQ
    // is drawn again.
    const QString model = selector->currentText();
    {
        const QSignalBlocker blocker(selector);
        selector->setCurrentIndex(index);
    }
    redrawForAnotherModel(model);
}

// With visibleOnly the test is isHidden() rather than isVisible(): a tab that was not hidden
// itself still counts while the page around it is not on screen.
bool SoundEffectPages::eqListTabExists(int tab, bool visibleOnly) const
{
    const GradientButton *button = m_library->groupButton(tab);
    return button && (!visibleOnly || !button->isHidden());
}

// Goes through the button's own click, so whatever a user's press sets off runs too; a tab without
// a button is skipped.
void SoundEffectPages::clickEqListTab(int tab)
{
    if (GradientButton *button = m_library->groupButton(tab))
        button->click();
}

// Reads the limits from band 0's widgets, so they match what the editor accepts at that moment.
// The four outputs are written only when both the slider and a QValueValidator are found; on false
// they keep the caller's values.
bool SoundEffectPages::firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const
{
    const DoubleSlider *slider = m_panel->m_map_silider_gain.value(0);
    const ValidatingLineEdit *qEdit = m_panel->m_map_edit_quality.value(0);
    const auto *qValidator = qEdit ? qobject_cast<const QValueValidator *>(qEdit->validator()) : nullptr;
    if (!slider || !qValidator)
        return false;
    gainLow = slider->doubleMinimum();
    gainHigh = slider->doubleMaximum();
    qLow = qValidator->min();
    qHigh = qValidator->max();
    return true;
}

// Works in two passes, because the lists may differ in length. Types are stored and shown for up
// to BandCount entries; values are applied only to bands that have an entry in all four lists.
// With 5 types but 3 frequencies, five types appear and only bands 0 to 2 get new values.
void SoundEffectPages::applyComputedBands(const QVector<int> &types, const QVector<double> &freqs,
                                          const QVector<double> &gains, const QVector<double> &qs)
{
    const int n = qMin(types.size(), int(EqModel::BandCount));
    for (int i = 0; i < n; ++i) {
        m_eq.m_vec_dynamic_type[i] = types.at(i);
        m_panel->showType(i, types.at(i));
    }
    const int family = GLOB_CurrDeviceFamily;
    // Affects only the text shown: a Q of 0.71 reads "0.71" on a DspDongle and "0.7" elsewhere,
    // while the model keeps the full value.
    const int qDecimals = family == DeviceFamily::DspDongle ? 2 : 1;
    const EqDeviceWriter writer(currentTarget());
    const int valued = qMin(n, qMin(freqs.size(), qMin(gains.size(), qs.size())));
    for (int i = 0; i < valued; ++i) {
        m_eq.setBand(i, types.at(i), freqs.at(i), gains.at(i), qs.at(i));
        m_panel->showBand(i, types.at(i), freqs.at(i), QString::number(gains.at(i), 'f', 1), gains.at(i),
                          QString::number(qs.at(i), 'f', qDecimals));
        // Only the two HID dongle families take single computed bands; nothing goes to flash.
        if (family == DeviceFamily::RegisterDongle) {
            // This family takes a band as two separate writes. Their results are only logged, so a
            // failed write stops neither the second half nor the bands after it.
            const int typeResult = writer.writeBand(i, band(i), EqDeviceWriter::Part::TypeAndQ);
            const int gainResult = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq);
            qDebug() << "computed band" << i << "type/Q" << typeResult << "gain/freq" << gainResult;
        } else if (family == DeviceFamily::DspDongle) {
            qDebug() << "computed band" << i << writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq, true);
        }
    }
}

// An empty xs removes the curve and puts the band points at height 0. Lists of unequal length also
// leave the points at 0, since an index found in xs would not be sure to exist in ys.
void SoundEffectPages::showComputedCurve(const QVector<double> &xs, const QVector<double> &ys)
{
    CustomPlot *plot = m_column->m_customplot_eq;
    if (!plot || plot->graphCount() < 2)
        return;
    if (xs.isEmpty())
        plot->graph(0)->data()->clear();
    else
        updateCurvePoints(plot, xs, ys);
    const int n = bandCount();
    const QVector<double> freqs = m_eq.m_vec_dynamic_freq.mid(0, n);
    QVector<double> pointYs(n, 0.0);
    if (!xs.isEmpty() && xs.size() == ys.size()) {
        // Places each band's point on the computed curve by taking the sample at the index found
        // for its frequency: with samples at 20, 100 and 1000, a band at 120 gets the height of
        // the second one.
        for (int i = 0; i < n; ++i)
            pointYs[i] = ys.at(findNearestFrequencyIndex(xs, freqs.at(i)));
    }
    if (!m_column->m_vec_point_labels.isEmpty())
        updateScatterPoints(plot, freqs, pointYs, m_column->m_vec_point_labels);
    plot->replot(QCustomPlot::rpRefreshHint);
}
