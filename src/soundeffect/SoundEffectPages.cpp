/*
 * Keeps the equalizer's bands in m_eq and holds three things to them: the editor rows, the drawn
 * curve with its draggable points, and the connected device. An edit first changes m_eq, then goes
 * out through EqDeviceWriter, and the result decides whether it stands or the band the device
 * still has is shown again. A BandGesture remembers that earlier band, so it must be taken before
 * m_eq or GLOB_EqSourceTag changes. Presets run the other way: they are checked and sent first,
 * and replace m_eq once the device took them. Redraws go through slotReplotEQ, which also updates
 * the cards.
 */
#include "SoundEffectPages.h"

#include "AppShell.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "CloudPort.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "DevicePagesPort.h"
#include "DoubleSlider.h"
#include "EqBandType.h"
#include "EqCurveUtils.h"
#include "EqDeviceReader.h"
#include "EqEditorColumn.h"
#include "EqPlotBuilders.h"
#include "EqResponse.h"
#include "EqTextForms.h"
#include "FrequencyValidator.h"
#include "GainValidator.h"
#include "GameEqPages.h"
#include "Globals.h"
#include "LibraryColumn.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "Monitor/DeviceMonitorThread.h"
#include "PendingFlashSave.h"
#include "PeqBandPanel.h"
#include "PresetBands.h"
#include "QValueValidator.h"
#include "RoundedWidget.h"
#include "SelectableCardClearing.h"
#include "SelectableRoundedWidget.h"
#include "TacticalAwarenessPage.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "ValidatingLineEdit.h"
#include "VirtualSurroundPage.h"
#include "VirtualSurroundRules.h"
#include "VscpPresets.h"

#include <QComboBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <utility>

namespace {

// Both routes in shownCurve, the plain response and the EQ applied to a stored curve, compute at
// this one rate, so their filters have the same shape.
constexpr double kCurveSampleRate = 44100.0;
// Marks bands that come from the user's hand. Being above 4, it also makes a save to a DSP dongle
// drop the check marks of the device presets.
constexpr int kEditSourceTag = 20;
constexpr int kToastMs = 2000;
// Key of the device's own presets in m_map_all_sedata_items. It is also the lower end of the range
// in sourceTagOf whose entries are tagged with their own row index.
constexpr int kDevicePresetPage = 1000;
constexpr int kRebootNoticeMs = 500;

// applySoundEffectItem subtracts 2001 from such an index to get a platform number from 0 to 2, so
// this range and that subtraction have to change together.
bool isGamePage(int pageIndex)
{
    return pageIndex >= 2001 && pageIndex <= 2003;
}

// The tag a DSP dongle keeps with the bands of a preset, by the list it came from.
int sourceTagOf(int pageIndex, int itemIndex)
{
    // A negative page means the bands came from no list, so they count as a user edit.
    if (pageIndex < 0)
        return kEditSourceTag;
    if (isGamePage(pageIndex))
        return 6;
    // A device preset is tagged with its row: row 3 of page 1000 gives 3. The save handlers
    // compare the tag with 4, so rows 0 to 4 keep their check mark on a DSP dongle, while row 5
    // loses it.
    if (pageIndex >= 1000 && pageIndex <= 1999)
        return itemIndex;
    // Other list pages share one tag, just above the limit of 4 that the save handlers test.
    return 5;
}

// Tells alertIfOutOfRange which field of a row was rejected; the three rejection signals share
// that one handler.
enum RangeEdit { FrequencyEdit, GainEdit, QEdit };

// Whether value is what ending the edit of an untouched field commits: the row's text of the stored value as
// the edit's validator leaves it. Rows show two decimals where a validator may allow one, so Return in an
// untouched field would otherwise rewrite a 0.707 band as 0.7.
bool isUntouchedCommit(const ValidatingLineEdit *edit, double value, const QString &storedText)
{
    // A copy is needed because validate and fixup take the text by reference and may rewrite it.
    QString text = storedText;
    int pos = 0;
    const QValidator *validator = edit->validator();
    // The same sequence a Qt line edit runs when editing ends: fixup is called just for a text the
    // validator does not accept as it stands.
    if (validator && validator->validate(text, pos) != QValidator::Acceptable)
        validator->fixup(text);
    bool ok = false;
    const double untouched = text.toDouble(&ok);
    // An exact comparison works here because both numbers are parsed from decimal text the same
    // way. A text that gives no number is not an untouched commit, so the edit goes through.
    return ok && untouched == value;
}

// Whether ending the edit commits value: a typed text other than the row's is the user's choice even when it
// rounds to the shown value (0.7 typed over 0.71); otherwise only a value an untouched field would not leave.
bool commitsEdit(const ValidatingLineEdit *edit, double value, const QString &storedText)
{
    // Typing the shown text again does not count as a new choice; it falls through and is judged
    // like an untouched field.
    if (edit->isTyped() && edit->text() != storedText)
        return true;
    return !isUntouchedCommit(edit, value, storedText);
}

} // namespace

// The panel object exists from here on, before its widgets do, so its signals can be connected
// now. The widgets of m_column are made in createSoundEffectPage and are connected there. Panel
// and column are children of this object and are deleted with it.
SoundEffectPages::SoundEffectPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_vec_curve_freq(generateLogFrequencies(20, 20000, 1000))
    , m_panel(new PeqBandPanel(this))
    , m_column(new EqEditorColumn(this))
    , m_list_vscp_presets(buildVscpPresets())
{
    // Gives milliseconds from a monotonic clock that starts on the first call. The drag code uses
    // differences alone, so the starting point does not matter; as a stored callable, the time
    // source can be replaced without touching that code.
    m_dragClock = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    // Leaves the device 300 ms between the reset command and the read-back. The timeout signal
    // carries no argument, so the result waits in m_i_reset_result and is picked up when the timer
    // fires.
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(300);
    connect(&m_resetTimer, &QTimer::timeout, this, [this] { finishReset(m_i_reset_result); });
    // The store callback is handed its target and product key instead of looking them up, so it
    // writes to the unit it was given even if another product has become current in the meantime.
    m_pendingFlashSave = new PendingFlashSave(
        [this](const EqDeviceTarget &target, const QString &productKey) { saveEqToDeviceFlash(target, productKey); },
        [this] { return m_shell.devicePages().getCurrDeviceName(); }, this);
    // m_page is read when the dialog opens, not here, where no page has been built yet.
    m_fileChooser = [this](const QString &caption, const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(m_page, caption, suggested, filter);
    };
    // The signal has two overloads, so each needs its own QOverload. Sender and receiver are the
    // same object: emitted from its own thread, the redraw is finished before emit returns.
    connect(this, QOverload<int>::of(&SoundEffectPages::signalReplotEQ), this,
            [this](int globGain) { slotReplotEQ(globGain); });
    connect(this, QOverload<>::of(&SoundEffectPages::signalReplotEQ), this, [this] { slotReplotEQ(); });

    connect(m_panel, &PeqBandPanel::filterTypeChanged, this, &SoundEffectPages::onFilterTypeChanged);
    connect(m_panel, &PeqBandPanel::frequencyEdited, this, &SoundEffectPages::onFrequencyEdited);
    connect(m_panel, &PeqBandPanel::gainEdited, this, &SoundEffectPages::onGainEdited);
    connect(m_panel, &PeqBandPanel::qEdited, this, &SoundEffectPages::onQEdited);
    connect(m_panel, &PeqBandPanel::gainSliderMoved, this, &SoundEffectPages::onGainSliderMoved);
    connect(m_panel, &PeqBandPanel::gainSliderReleased, this, &SoundEffectPages::onGainSliderReleased);
    connect(m_panel, &PeqBandPanel::frequencyRejected, this, [this](int i) { alertIfOutOfRange(i, FrequencyEdit); });
    connect(m_panel, &PeqBandPanel::gainRejected, this, [this](int i) { alertIfOutOfRange(i, GainEdit); });
    connect(m_panel, &PeqBandPanel::qRejected, this, [this](int i) { alertIfOutOfRange(i, QEdit); });
    createSurround();
    createLibrary();
    createTactical();
}

SoundEffectPages::~SoundEffectPages() = default;

// Hands out callables, so no page is built here. Each captures this object and must not be called
// after it is gone.
QVector<FeatureArea::PageBuilder> SoundEffectPages::pageBuilders()
{
    return { { 3, QStringLiteral("createSoundEffectPage"), [this] { return createSoundEffectPage(); } },
             { 4, QStringLiteral("createGameSoundEffectPage"),
               [this] { return m_games->createGameSoundEffectPage(); } },
             { 5, QStringLiteral("createTacticalAwarenessPage"),
               [this] { return m_tactical->createTacticalAwarenessPage(); } },
             { 6, QStringLiteral("createVirtualSurroundChannelPage"),
               [this] { return m_surround->createVirtualSurroundChannelPage(); } } };
}

// Puts the library and the editor column side by side. The column's plot, buttons and slider come
// into being in m_column->build, so the connections below have to follow it. The page has no
// parent yet; the caller takes it over.
QWidget *SoundEffectPages::createSoundEffectPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto *library = new RoundedWidget;
    library->setObjectName(QStringLiteral("rwidget_sound_effects_library"));
    m_library->build(library);
    // Stretch factors 70 and 100 give the library about 41% of the free width (70 of 170) and the
    // editor the rest.
    layout->addWidget(library, 70);
    // The rows start from whatever m_eq holds now, so a page built after the device was read shows
    // that device's bands.
    QWidget *panel = m_panel->createPeqAdjustPanel(m_eq.m_vec_dynamic_type, m_eq.m_vec_dynamic_freq,
                                                   m_eq.m_vec_dynamic_gain, m_eq.m_vec_dynamic_q);
    layout->addWidget(m_column->build(panel, m_shell.languageIndex()), 100);
    // slotReplotEQ takes an empty label list as the sign that there is nothing to draw on, so the
    // list has to be emptied when the plot goes; otherwise it would be passed on with pointers
    // into a destroyed plot.
    connect(m_column->m_customplot_eq, &QObject::destroyed, this, [this] { m_column->m_vec_point_labels.clear(); });
    connect(m_column->m_customplot_eq, &CustomPlot::scatterPointPressed, this,
            &SoundEffectPages::onScatterPointPressed);
    connect(m_column->m_customplot_eq, &CustomPlot::scatterPointDragged, this,
            &SoundEffectPages::onScatterPointDragged);
    connect(m_column->m_customplot_eq, &CustomPlot::scatterPointDragFinished, this,
            [this] { onScatterPointDragFinished(); });
    connect(m_column->m_lgbtn_save, &QPushButton::clicked, this, &SoundEffectPages::onSaveClicked);
    connect(m_column->m_lgbtn_reset, &QPushButton::clicked, this, &SoundEffectPages::onResetClicked);
    connect(m_column->m_lgbtn_export, &QPushButton::clicked, this, &SoundEffectPages::exportEqToText);
    connect(m_column->m_pbtn_autoeq, &QPushButton::clicked, this, [this] { m_shell.cloud().onAutoEqClicked(); });
    // Connected to the release alone: moving this slider sends nothing until it is let go.
    connect(m_column->m_dsilider_dac_gain, &DoubleSlider::dsliderReleased, this, &SoundEffectPages::onDacGainReleased);
    connect(m_column->m_lgbtn_submit, &QPushButton::clicked, this, [this] { m_shell.cloud().onSubmitEqClicked(); });
    connect(m_column->m_lgbtn_collect, &QPushButton::clicked, this,
            [this] { m_shell.cloud().onCollectCustomEqClicked(); });
    connectCurveMenus();
    m_page = page;
    return page;
}

// Limits the device's own count to 0..EqModel::BandCount. Loops index the arrays of m_eq with it,
// so a larger or negative report must not get through.
int SoundEffectPages::bandCount() const
{
    return qBound(0, m_shell.devicePages().getCurrEarDeviceEQPointCount(), int(EqModel::BandCount));
}

// Takes a fresh snapshot of the connected device on each call, filling in just the handle of its
// own family. A key missing from a dongle map leaves a default-constructed handle, which is why
// several callers test the handle before using it.
EqDeviceTarget SoundEffectPages::currentTarget() const
{
    EqDeviceTarget target;
    target.family = GLOB_CurrDeviceFamily;
    target.info = GLOB_CurrConnDeviceInfo;
    const QString key = m_shell.devicePages().getCurrDeviceName();
    switch (target.family) {
    case DeviceFamily::RegisterDongle:
        target.gerva = GLOB_map_gerva_hid.value(key);
        break;
    case DeviceFamily::DspDongle:
        target.wendmoor = GLOB_map_zove_hid.value(key);
        break;
    case DeviceFamily::Tavi:
        target.tavi = m_shell.devicePages().taviDevice(key);
        break;
    case DeviceFamily::Olva:
        target.olva = m_shell.devicePages().olvaDevice(key);
        break;
    default:
        break;
    }
    return target;
}

// Returns a copy, not a view of the arrays. A gesture depends on that: its held band must keep the
// old values after m_eq has been changed.
EqDeviceWriter::Band SoundEffectPages::band(int i) const
{
    return { m_eq.m_vec_dynamic_type.at(i), m_eq.m_vec_dynamic_freq.at(i), m_eq.m_vec_dynamic_gain.at(i),
             m_eq.m_vec_dynamic_q.at(i) };
}

// Sends the band as it stands in m_eq, so the caller has to store the edit first. Without a device
// the result is -1; settleWrite tells that from a real failure by the family, not by the number.
int SoundEffectPages::sendBand(int i, EqDeviceWriter::Part part, bool applyNow)
{
    if (GLOB_CurrDeviceFamily == DeviceFamily::None)
        return -1;
    return EqDeviceWriter(currentTarget()).writeBand(i, band(i), part, applyNow);
}

// ---- text forms with the connected device's family and band count

QString SoundEffectPages::formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding) const
{
    // The member hides the free function of the same name, so the leading :: is needed here and in
    // the wrappers below.
    return ::formatEqValue(value, decimals, trimTrailing, deviceRounding, GLOB_CurrDeviceFamily);
}

QString SoundEffectPages::formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                                      const QVector<double> &qs) const
{
    return ::formatEqStr(GLOB_CurrDeviceFamily, bandCount(), gains, freqs, qs);
}

QString SoundEffectPages::formatIirStr(const QVector<int> &types) const
{
    return ::formatIirStr(GLOB_CurrDeviceFamily, bandCount(), types);
}

QString SoundEffectPages::currentEqStr() const
{
    return formatEqStr(m_eq.m_vec_dynamic_gain, m_eq.m_vec_dynamic_freq, m_eq.m_vec_dynamic_q);
}

QString SoundEffectPages::currentIirStr() const
{
    return formatIirStr(m_eq.m_vec_dynamic_type);
}

// Unlike the formatters above, takes the family from its caller, so a text can be parsed for
// another family than the connected one.
QVector<int> SoundEffectPages::parseIirStr(int family, const QString &text, int maxCount) const
{
    return ::parseIirStr(family, text, maxCount);
}

int SoundEffectPages::getEqBandTypeByDeviceCode(int family, int code) const
{
    return ::getEqBandTypeByDeviceCode(family, code);
}

bool SoundEffectPages::isCurrentEqMatched(const SoundEffectItem &item) const
{
    return ::isCurrentEqMatched(m_eq, bandCount(), item);
}

void SoundEffectPages::showBandRows(int n)
{
    m_panel->showBandRows(n);
}

// ---- reading the device EQ

void SoundEffectPages::readDefultEqData()
{
    // Forgets a drag in progress, since its index belongs to the bands about to be replaced.
    // onScatterPointDragged then ignores further moves of that point.
    m_i_curr_dragged_point = -1;
    m_panel->m_i_peq_row_count = 0;
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None)
        return;

    const int n = bandCount();
    EqDeviceReader(currentTarget()).read(m_eq, n);
    // The limits go in before the values, so each row's slider takes its gain under this family's
    // range and not under the previous device's.
    setEqRangeByDeviceFamily(family);
    for (int i = 0; i < n; ++i)
        showBandInRow(i);
    // Without the slider the bands are still read and the cards still follow in slotReplotEQ. The
    // text differs by family: -3 is shown as "-3.0dB" on a dongle and as "-3" for Olva, while Tavi
    // gets the whole control hidden.
    if (m_column->m_dsilider_dac_gain) {
        const double dB = m_eq.m_d_dac_gain;
        if (family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle)
            setDacGainShown(dB, QString::number(dB, 'f', 1) + QStringLiteral("dB"));
        else if (family == DeviceFamily::Tavi)
            m_column->rwidget_dac_gain_show_and_adjust->hide();
        else if (family == DeviceFamily::Olva)
            setDacGainShown(dB, QString::number(dB, 'g', 6));
    }
    qDebug() << "readDefultEqData call slotReplotEQ()";
    // Comes last because the curve is computed from both the bands and the DAC gain read above.
    slotReplotEQ();
}

void SoundEffectPages::setEqRangeByDeviceFamily(int family)
{
    m_panel->setRangesForFamily(family, this);
    m_shell.devicePages().setMicGainRangeByDeviceFamily(family);
    // The band and microphone limits above do not need the DAC slider; the scale below is dealt
    // with only once that slider exists.
    if (!m_column->m_dsilider_dac_gain)
        return;
    switch (family) {
    case DeviceFamily::DspDongle:
    case DeviceFamily::DacAmp:
        applyDacGainRange({ -8, 4, 2, 1, true, true });
        break;
    case DeviceFamily::Tavi:
        applyDacGainRange({ -12, 3, 3, 1, false, false });
        break;
    case DeviceFamily::Olva:
        applyDacGainRange({ -12, 3, 3, 1, true, false });
        break;
    default:
        break;
    }
}

// Sets the ruler for each family that has a range, and the slider just where the family has one. A
// Tavi range therefore ends at the early return.
void SoundEffectPages::applyDacGainRange(const DacGainRange &range)
{
    CustomScale *scale = m_column->customscale_dac_gain;
    scale->setRange(float(range.min), float(range.max));
    scale->setMajorTickStep(float(range.majorStep));
    scale->setMinorTickStep(float(range.step));
    if (!range.slider)
        return;
    // Undoes the hide that readDefultEqData does for a Tavi device, so the control comes back when
    // another family is connected.
    m_column->rwidget_dac_gain_show_and_adjust->show();
    DoubleSlider *slider = m_column->m_dsilider_dac_gain;
    // New limits can move the slider's value by themselves; blocked, that does not go out as a
    // change made by the user.
    const QSignalBlocker blocker(slider);
    slider->setDoubleRange(range.min, range.max, 10000);
    slider->setDoubleSingleStep(range.step);
    slider->setDoublePageStep(range.step);
    if (range.ticks) {
        scale->setMajorTickWidth(10);
        scale->setMinorTickWidth(8);
        scale->setMajorTickLength(3);
        scale->setMinorTickLength(2);
        scale->setValueLabelsVisible(true);
        // Set after the range, since a value set before it would have been held to the old limits.
        slider->setDoubleValue(m_eq.m_d_dac_gain);
    }
}

// ---- the curve

void SoundEffectPages::shownCurve(int n, QVector<double> &xs, QVector<double> &ys, bool &plain) const
{
    // Bands past n stay in m_eq but do not belong to this device, so they are cut off before the
    // curve is computed.
    const QVector<int> types = m_eq.m_vec_dynamic_type.mid(0, n);
    const QVector<double> freqs = m_eq.m_vec_dynamic_freq.mid(0, n);
    const QVector<double> gains = m_eq.m_vec_dynamic_gain.mid(0, n);
    const QVector<double> qs = m_eq.m_vec_dynamic_q.mid(0, n);
    const QVector<QPointF> stored = m_shell.cloud().sourceCurve(m_shell.devicePages().getCurrEarDeviceName());
    // Without a stored curve of the model there is nothing to apply the EQ to: its response on the flat line is
    // drawn, so that the points can be dragged and no plot keeps the previous device's curve.
    plain = stored.isEmpty();
    // In this branch the DAC gain is not yet part of ys. A caller that sees plain set has to add
    // it, as slotReplotEQ and buildShownEqCurve do.
    if (plain) {
        xs = m_vec_curve_freq;
        ys = computeEqResponse(types, m_vec_curve_freq, freqs, gains, qs, kCurveSampleRate);
        return;
    }
    // Here the DAC gain is passed into the computation, so adding it again afterwards would count
    // it twice.
    const CurveResult curve = applyEQToCurve(stored, n, freqs, gains, qs, types, m_eq.m_d_dac_gain, kCurveSampleRate);
    xs = curve.first;
    ys = curve.second;
}

// The argument is not used: the DAC gain comes from m_eq, so callers must store a new gain there
// before they ask for a redraw.
void SoundEffectPages::slotReplotEQ(int globGain)
{
    Q_UNUSED(globGain)
    // Every change of product, model, curve or DAC gain ends here: the cards follow it.
    followCurrentProduct();
    CustomPlot *plot = m_column->m_customplot_eq;
    // Placed after followCurrentProduct on purpose: the cards have to follow even while there is
    // no plot to draw on.
    if (m_column->m_vec_point_labels.isEmpty() || !plot)
        return;
    const int n = bandCount();
    QVector<double> xs;
    QVector<double> ys;
    bool plain = true;
    shownCurve(n, xs, ys, plain);
    if (plain) {
        // Keeps the response without the DAC gain; the shift below goes into ys alone. With a DAC
        // gain of -3, a response of 1.5 dB is stored as 1.5 and drawn at -1.5.
        m_vec_curve_db = ys;
        if (m_eq.m_d_dac_gain != 0) {
            for (double &y : ys)
                y += m_eq.m_d_dac_gain;
        }
        // The last argument tells QCustomPlot that the frequencies are already in ascending order,
        // which spares it the sorting.
        plot->graph(0)->setData(xs, ys, true);
        emit eqCurveChanged(xs, ys);
    } else {
        emit eqCurveChanged(xs, ys);
        updateCurvePoints(plot, xs, ys);
    }
    // With no samples there is no nearest index to look up, so the points stay where they are.
    if (!xs.isEmpty()) {
        const QVector<double> freqs = m_eq.m_vec_dynamic_freq.mid(0, n);
        QVector<double> pointYs(n);
        // A point sits on the curve, not at its band's gain: where neighbouring bands overlap the
        // two differ. This uses the nearest sample, while the drag code interpolates between
        // samples.
        for (int i = 0; i < n; ++i)
            pointYs[i] = ys.at(findNearestFrequencyIndex(xs, freqs.at(i)));
        updateScatterPoints(plot, freqs, pointYs, m_column->m_vec_point_labels);
    }
    plot->replot(QCustomPlot::rpRefreshHint);
}

// A change of DAC gain needs no path of its own, since slotReplotEQ recomputes the curve with the
// current gain and sets the points on it.
void SoundEffectPages::offsetGraphAndScatters()
{
    slotReplotEQ();
}

// ---- band edits

void SoundEffectPages::updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
{
    Q_UNUSED(iconPath)
    if (m_column->m_label_curr_sename)
        m_column->m_label_curr_sename->setText(name);
}

// Updates the editor's caption and the shell's display together. The icon path matters to the
// shell alone; the editor ignores it.
void SoundEffectPages::showCurrentEffect(const QString &name, const QString &iconPath)
{
    updateCurrentEffectDisplay(name, iconPath);
    m_shell.updateCurrentEffectDisplay(name, iconPath);
}

// The shared ending of an edit that counts as the user's own: the caption turns to the custom
// name, the cards lose their selection and the curve is redrawn. clearsMatch also drops the id of
// the preset the bands matched until now.
void SoundEffectPages::finishCustomEdit(bool clearsMatch)
{
    if (clearsMatch)
        GLOB_CurrMatchEqID.clear();
    showCurrentEffect(tr("自定义音效"), QString());
    // No page has the key -1, so no page is spared, and the device presets lose their check marks
    // too.
    clearOtherEQItemSelectedStatus(-1, false, false);
    emit signalReplotEQ(0);
}

// Records the band and the source tag as they are at this moment, with no write noted yet. Called
// after the edit was stored, it would hold the new values, and a refused write would have nothing
// to go back to.
SoundEffectPages::BandGesture SoundEffectPages::startGesture(int i) const
{
    return BandGesture { i, false, false, 0, band(i), GLOB_EqSourceTag, false };
}

// Closes a single edit that was already sent. Success makes it a custom effect. A failure goes to
// settleFailedWrite: if the device's band changed anyway the edit still counts, otherwise the
// source tag returns to its value from before the edit.
void SoundEffectPages::settleWrite(int i, const BandGesture &start, int result, bool clearsMatch)
{
    if (result == 0) {
        finishCustomEdit(clearsMatch);
        return;
    }
    // Without a device the edit only waits in the editor.
    if (GLOB_CurrDeviceFamily == DeviceFamily::None) {
        if (clearsMatch)
            GLOB_CurrMatchEqID.clear();
        return;
    }
    if (settleFailedWrite(i, start, result))
        finishCustomEdit(clearsMatch);
    else
        GLOB_EqSourceTag = start.tag;
}

// Finds out what a failed write left behind and returns true if the device now holds something
// other than the band in the gesture. A refusal is clear and ends in the first branch; a time-out
// is not, so the band is read back.
bool SoundEffectPages::settleFailedWrite(int i, const BandGesture &gesture, int result)
{
    const EqDeviceWriter::Band &held = gesture.held;
    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    if (!writer.timedOut(result)) {
        // The staged value is replaced before the row is redrawn, so that a later apply cannot
        // play the band the editor has just taken back.
        restageHeldBand(i, gesture);
        showUnwrittenBand(i, held, result);
        return false;
    }
    // A late answer does not mean the device missed the band: it is asked what it holds. A band beyond the row's
    // limits is none the editor could have sent, so it tells nothing of the write and is not shown.
    EqModel read = m_eq;
    // Reads into a copy, so a failed or partial read leaves m_eq as the user edited it.
    const int readResult = EqDeviceReader(target).readBand(i, read);
    const EqDeviceWriter::Band onDevice { read.m_vec_dynamic_type.at(i), read.m_vec_dynamic_freq.at(i),
                                          read.m_vec_dynamic_gain.at(i), read.m_vec_dynamic_q.at(i) };
    // Nothing certain is known in this case: the row keeps the edited value, the user is told it
    // may not be in effect, and false makes the caller restore the source tag.
    if (readResult != 0 || !m_panel->rowHolds(i, onDevice.freq, onDevice.gain, onDevice.q)) {
        qWarning() << "band" << i << "write timed out (" << result << ") and cannot be read back";
        m_shell.toast(tr("设备未应答，该设置可能未生效"), kToastMs, Toast::Error);
        return false;
    }
    // Say the gain went from 2.0 to 3.0. If the device reads back 3.0, nothing is shown and the
    // result is true. If it reads 2.0, the row goes back with a message and the result is false.
    // This test must come first, because showUnwrittenBand overwrites the m_eq values that band(i)
    // returns.
    if (!writer.sameOnDevice(onDevice, band(i)))
        showUnwrittenBand(i, onDevice, result);
    return !writer.sameOnDevice(onDevice, held);
}

// Keeps the tally of a gesture made of many writes. failure is that of the latest write, so a
// later success clears it, while taken stays set once a write has been applied. held moves along
// with the applied writes: if 2.0 was taken and 3.0 is then refused, the row returns to 2.0. It is
// read from m_eq, so call this before the sent values change.
void SoundEffectPages::noteGestureWrite(BandGesture &gesture, int i, int result, bool applied) const
{
    gesture.wrote = true;
    gesture.failure = result;
    if (result == 0 && applied) {
        gesture.taken = true;
        gesture.held = band(i);
    }
    // An apply plays what was staged; a failed write stages nothing more.
    if (result == 0)
        gesture.staged = !applied;
}

// Decides once, at the end of a slider move or drag, whether the bands are now a custom effect or
// still what they were, in which case the earlier source tag comes back.
void SoundEffectPages::endGesture(int i, const BandGesture &gesture)
{
    if (settleGesture(i, gesture))
        finishCustomEdit(true);
    else
        GLOB_EqSourceTag = gesture.tag;
}

bool SoundEffectPages::settleGesture(int i, const BandGesture &gesture)
{
    // With nothing written or no device there is nothing to check, and the edit in the editor
    // counts as the user's.
    if (!gesture.wrote || GLOB_CurrDeviceFamily == DeviceFamily::None)
        return true;
    // The latest write went through, but that alone is not enough: a band that was staged and not
    // applied leaves taken false.
    if (gesture.failure == 0)
        return gesture.taken;
    // The order of the two operands matters. settleFailedWrite also restores the row and informs
    // the user, so it has to run even when an earlier write of the gesture was taken; with taken
    // first it would be skipped.
    return settleFailedWrite(i, gesture, gesture.failure) || gesture.taken;
}

// Kept apart from the message so that onGainSliderMoved can put a row back on each refused step
// without a toast every time.
void SoundEffectPages::showHeldBand(int i, const EqDeviceWriter::Band &held)
{
    // The device kept its band: so do the row, the arrays and the curve.
    m_eq.setBand(i, held.type, held.freq, held.gain, held.q);
    showBandInRow(i);
    emit signalReplotEQ(0);
}

void SoundEffectPages::showUnwrittenBand(int i, const EqDeviceWriter::Band &held, int result)
{
    showHeldBand(i, held);
    toastUnwrittenBand(result);
}

void SoundEffectPages::toastUnwrittenBand(int result)
{
    // This refusal gets a text of its own because the user can act on it by choosing another
    // filter; other results are shown as their number.
    if (result == EqDeviceWriter::NotRepresentable)
        m_shell.toast(tr("该滤波器超出设备可实现范围，未写入"), kToastMs, Toast::Error);
    else
        m_shell.toast(tr("实时应用音效失败") + QString::number(result), kToastMs, Toast::Error);
}

// Runs after a preset failed part of the way. m_eq still holds the bands from before the preset,
// and taken lists the ones the device accepted; the loop goes through them band by band to bring
// m_eq and the device back into agreement.
void SoundEffectPages::showUntakenPreset(const EqModel &sent, const QVector<int> &taken, int result)
{
    m_shell.toast(tr("实时应用音效失败") + QString::number(result), kToastMs, Toast::Error);
    const EqDeviceTarget target = currentTarget();
    // A register dongle that answers may hold part of a band it refused: it is asked, until a read fails. One that
    // did not answer is not waited for again.
    bool asks = target.family == DeviceFamily::RegisterDongle && !EqDeviceWriter(target).isTransportFailure(result);
    for (int i = 0; i < bandCount(); ++i) {
        // In the DSP case m_eq is left alone: band(i) is still the old band, and that is what is
        // sent back.
        if (taken.contains(i)) {
            // A DSP dongle plays none of the bands without the apply, and gets its own back so that no later
            // apply plays them; the other families play what they took.
            if (target.family == DeviceFamily::DspDongle)
                restageBand(i, band(i));
            else
                m_eq.setBand(i, sent.m_vec_dynamic_type.at(i), sent.m_vec_dynamic_freq.at(i),
                             sent.m_vec_dynamic_gain.at(i), sent.m_vec_dynamic_q.at(i));
            continue;
        }
        // A new copy for each band, so values from a read that is not accepted below do not reach
        // m_eq.
        EqModel read = m_eq;
        // Once false, asks stays false and the reader is not called again, so a device that stops
        // answering is waited for once and not for each remaining band. Bands not read keep their
        // old values.
        asks = asks && EqDeviceReader(target).readBand(i, read) == 0;
        if (asks
            && m_panel->rowHolds(i, read.m_vec_dynamic_freq.at(i), read.m_vec_dynamic_gain.at(i),
                                 read.m_vec_dynamic_q.at(i)))
            m_eq.setBand(i, read.m_vec_dynamic_type.at(i), read.m_vec_dynamic_freq.at(i), read.m_vec_dynamic_gain.at(i),
                         read.m_vec_dynamic_q.at(i));
    }
    // Refreshes the rows the panel has, not just the first bandCount(), so no row is left on
    // earlier text.
    for (int i = 0; i < m_panel->rowCount(); ++i)
        showBandInRow(i);
    emit signalReplotEQ(0);
}

// Takes back a value that was staged during a gesture but not applied. The result is true only if
// the dongle accepted the old band, and the slider handler clears its staged flag on that alone.
bool SoundEffectPages::restageHeldBand(int i, const BandGesture &gesture)
{
    if (!gesture.staged)
        return false;
    // The writer sends the global source tag along with a band, so the old band needs the old tag.
    // It is swapped in for this one write and the current tag is set again right after.
    const int tag = std::exchange(GLOB_EqSourceTag, gesture.tag);
    const bool restaged = restageBand(i, gesture.held);
    GLOB_EqSourceTag = tag;
    return restaged;
}

// Of the families here, just the DSP dongle is given its band back this way; for others false
// means that nothing was sent.
bool SoundEffectPages::restageBand(int i, const EqDeviceWriter::Band &held)
{
    const EqDeviceTarget target = currentTarget();
    if (target.family != DeviceFamily::DspDongle)
        return false;
    // Sent without applying: it replaces the staged band, and the next apply then plays the old
    // values.
    const int result = EqDeviceWriter(target).writeBand(i, held, EqDeviceWriter::Part::GainAndFreq, false);
    if (result != 0)
        qWarning() << "band" << i << "could not be put back on the dongle (" << result << ")";
    return result == 0;
}

// Leaves one choice marked across the whole program. pageindex, isVscp and isTc name the origin
// that keeps its selection. A surround preset passes -1, true, false, which clears the tactical
// selection and the cards of the stored pages but not its own mark.
void SoundEffectPages::clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc)
{
    if (!isVscp)
        m_surround->clearSelection();
    if (!isTc)
        m_tactical->clearSelection();
    for (auto it = m_map_all_sedata_items.cbegin(); it != m_map_all_sedata_items.cend(); ++it) {
        if (it.key() != pageindex)
            clearOtherSelectableWidgetStatus(it.key());
    }
    // The device presets have check marks of their own outside the cards, so they are cleared here
    // unless the choice came from that very list.
    if (pageindex != kDevicePresetPage)
        m_shell.devicePages().cancelAllCheckedStatus();
}

// ---- the item store

void SoundEffectPages::setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items)
{
    // Replaces the whole page: indexes missing from the new map are gone, not merged with the old
    // ones.
    m_map_all_sedata_items[pageKey] = items;
}

void SoundEffectPages::clearSoundEffectItems(int pageKey)
{
    m_map_all_sedata_items.remove(pageKey);
}

// Returns false for an unknown page or index and then leaves item as it was.
bool SoundEffectPages::getSoundEffectItem(int pageKey, int index, SoundEffectItem &item) const
{
    const auto page = m_map_all_sedata_items.constFind(pageKey);
    if (page == m_map_all_sedata_items.cend() || !page->contains(index))
        return false;
    item = page->value(index);
    return true;
}

// Gives a default-constructed item when the page or index does not exist, which cannot be told
// from a stored empty one. Use the overload returning bool where that matters.
SoundEffectItem SoundEffectPages::getSoundEffectItem(int pageIndex, int itemIndex) const
{
    return m_map_all_sedata_items.value(pageIndex).value(itemIndex);
}

// A page without items gets no entry in the result, because the entry is made while its first card
// is added.
SelectableCardClearing::CardPages SoundEffectPages::cardPages() const
{
    SelectableCardClearing::CardPages cards;
    for (auto page = m_map_all_sedata_items.cbegin(); page != m_map_all_sedata_items.cend(); ++page) {
        for (auto it = page->cbegin(); it != page->cend(); ++it)
            cards[page.key()][it.key()] = it->card;
    }
    return cards;
}

void SoundEffectPages::clearOtherSelectableWidgetStatus(int pageKey)
{
    SelectableCardClearing::clearOtherSelectableWidgetStatus(cardPages(), pageKey);
}

// Passes the keys of the same collection it built, so each page that has items is covered.
void SoundEffectPages::resetAllCardGradients()
{
    const SelectableCardClearing::CardPages cards = cardPages();
    SelectableCardClearing::clearOtherSelectableWidgetStatus(cards, cards.keys());
}

// Here the argument is the one card to spare, compared by address over all pages; with null, no
// card is spared. Clearing silently keeps the change from being taken as a click on the card.
void SoundEffectPages::clearOtherSelectableWidgetStatus(const void *keep)
{
    for (const QMap<int, SoundEffectItem> &page : qAsConst(m_map_all_sedata_items)) {
        for (const SoundEffectItem &item : page) {
            if (item.card && item.card.data() != keep && item.card->isSelected())
                item.card->setSelectedSilently(false);
        }
    }
}

// ---- applying a preset

int SoundEffectPages::applyEqToDevice(int family, const EqModel &eq, QVector<int> *taken)
{
    // Checked on the argument, not on the global, since the caller names the family.
    if (family == DeviceFamily::None)
        return -1;
    EqDeviceTarget target = currentTarget();
    // The handles in target were filled for the connected family. A different family passed here
    // would meet an empty handle, so the argument has to agree with the connected device.
    target.family = family;
    return EqDeviceWriter(target).writeEq(eq.m_vec_dynamic_type, eq.m_vec_dynamic_freq, eq.m_vec_dynamic_gain,
                                          eq.m_vec_dynamic_q, bandCount(), nullptr, taken);
}

// Callers of the port compare with PresetRefused and need not know the writer. If the two numbers
// ever drift apart, the build stops here.
static_assert(SoundEffectPort::PresetRefused == EqDeviceWriter::NotRepresentable,
              "a refused preset reports the writer's refusal");

// An unknown entry returns -1 without a message and before anything is sent.
int SoundEffectPages::onSoundEffectItemSelected(int pageIndex, int itemIndex)
{
    SoundEffectItem item;
    if (!getSoundEffectItem(pageIndex, itemIndex, item))
        return -1;
    return applySoundEffectItem(pageIndex, itemIndex, item);
}

// Works in a fixed order: check the preset, send it, then bring editor, marks and captions into
// line. Until the device has accepted the bands, m_eq must stay on the previous ones, because the
// failure path reads it to know what to put back. Returns 0 when the bands were taken.
int SoundEffectPages::applySoundEffectItem(int pageIndex, int itemIndex, const SoundEffectItem &item)
{
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return -1;
    }
    qDebug() << "onSoundEffectItemSelected:" << pageIndex << itemIndex << item.userName << item.effectName << item.freqs
             << item.gains << item.qs << "dacGain" << item.preamp << "EqStr"
             << formatEqStr(item.gains, item.freqs, item.qs) << "iirStr" << item.iirStr << item.eqPointNum;
    EqModel next;
    if (!presetForDevice(item, pageIndex, next)) {
        // Nothing is sent: the editor, the marks, the header and the captions stay on what the device holds.
        m_shell.toast(tr("实时应用音效失败") + QString::number(PresetRefused), kToastMs, Toast::Error);
        return PresetRefused;
    }
    // The writer sends the preset's source tag with each band.
    const int heldTag = std::exchange(GLOB_EqSourceTag, sourceTagOf(pageIndex, itemIndex));
    QVector<int> taken;
    const int result = applyEqToDevice(family, next, &taken);
    if (result != 0) {
        // Restored before showUntakenPreset, which may send old bands back to a DSP dongle; the
        // writer would otherwise label them with the refused preset's tag.
        GLOB_EqSourceTag = heldTag;
        showUntakenPreset(next, taken, result);
        return result;
    }
    // The rows are filled without edit signals, so showing the new bands does not send them a
    // second time.
    m_eq = next;
    for (int i = 0; i < m_panel->rowCount(); ++i)
        showBandInRow(i);
    m_shell.toast(tr("实时应用音效成功"), kToastMs, Toast::Success);
    // Must follow the assignment to m_eq, from which the text is made. For a DSP dongle the preamp
    // is added after a space, so a preamp of -3.5 ends the text with " -3.5".
    GLOB_EQData4Device = currentEqStr();
    if (family == DeviceFamily::DspDongle)
        GLOB_EQData4Device += QLatin1Char(' ') + QString::number(item.preamp, 'g', 6);

    GLOB_CurrMatchEqID = item.eqId;
    if (item.card)
        item.card->setGradientColor(QColor(209, 221, 233), QColor(235, 219, 196),
                                    SelectableRoundedWidget::LeftTopToRightBottom);
    if (item.previewPlot)
        setPlotCurveGradient(item.previewPlot, item.previewPlot->gradientColor0(), item.previewPlot->gradientColor1());
    m_shell.cloud().loadAuthorAvatar(item.userIconPath);
    // Page 2002 gives platform 1.
    if (isGamePage(pageIndex))
        m_i_curr_game_platform = pageIndex - 2001;
    // The page of the chosen card is spared; surround, tactical and the other pages are cleared.
    clearOtherEQItemSelectedStatus(pageIndex, false, false);

    QString icon;
    const struct
    {
        QString word;
        const char *path;
    } platforms[] = { { tr("Phone游戏音效"), ":/icons/halvoris_res_icon/ic_textphone_4x.png" },
                      { tr("PC游戏音效"), ":/icons/halvoris_res_icon/ic_textpc_4x.png" },
                      { tr("Switch游戏音效"), ":/icons/halvoris_res_icon/ic_textswitch_4x.png" } };
    // The first word found in the title decides. A title with none of them leaves the path empty,
    // and the effect is shown without a platform icon.
    for (const auto &platform : platforms) {
        if (item.title.contains(platform.word)) {
            icon = QString::fromLatin1(platform.path);
            break;
        }
    }

    m_vscp_restore_eq = VirtualSurroundRules::snapshot(m_eq, GLOB_EQData4Device);

    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    if (family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle || family == DeviceFamily::Olva) {
        // The limited value is what is written, stored and shown, so the slider agrees with the
        // device when the preset asks for more than it can do.
        const double v = writer.preampLimit(item.preamp);
        // Olva without a handle counts as written, so its gain is stored and shown though nothing
        // is sent.
        const int written = family == DeviceFamily::Olva && !target.olva ? 0 : writer.writeDacGain(v);
        // After a failed write m_eq and the slider stay on the old gain, and the curve below is
        // drawn with it.
        if (written == 0) {
            m_eq.m_d_dac_gain = v;
            setDacGainShown(v, QString::number(v, 'f', 1) + QStringLiteral("dB"));
        }
    }
    showCurrentEffect(item.title, icon);
    m_library->showPresetHeader(item, GLOB_CurrLanguage);
    slotReplotEQ(int(m_eq.m_d_dac_gain));
    return result;
}

// Answers by the same check that applySoundEffectItem runs before sending, and drops the bands it
// builds. Nothing reaches the device.
bool SoundEffectPages::deviceTakesPreset(int pageIndex, int itemIndex) const
{
    SoundEffectItem item;
    EqModel eq;
    return GLOB_CurrDeviceFamily != DeviceFamily::None && getSoundEffectItem(pageIndex, itemIndex, item)
        && presetForDevice(item, pageIndex, eq);
}

// Builds the bands a preset would give and lets them pass three gates: the item brings bands, the
// device can take the set, and the editor can show it. eq may already be filled when the answer is
// false, so use it just after a true result.
bool SoundEffectPages::presetForDevice(const SoundEffectItem &item, int pageIndex, EqModel &eq) const
{
    if (!PresetBands::bringsBands(item))
        return false;
    const int family = GLOB_CurrDeviceFamily;
    // Types given as numbers win over the text form, which is parsed for the connected family and
    // for at most eqPointNum bands.
    const QVector<int> types
        = item.filterTypes.isEmpty() ? parseIirStr(family, item.iirStr, item.eqPointNum) : item.filterTypes;
    eq = PresetBands::presetEq(m_eq, item, types, isGamePage(pageIndex), family);
    const int n = bandCount();
    if (!EqDeviceWriter(currentTarget())
             .takesWhole(eq.m_vec_dynamic_type, eq.m_vec_dynamic_freq, eq.m_vec_dynamic_gain, eq.m_vec_dynamic_q, n))
        return false;
    // A band the editor cannot show would leave the rows and the curve on other values than the device's.
    if (!PresetBands::fitsEditor(eq, item, n, family)) {
        qWarning() << "preset" << item.eqId << item.effectName << "has a band outside the editor's ranges; not sent";
        return false;
    }
    return true;
}

// Changes the display alone; m_eq.m_d_dac_gain is the caller's to set. Signals are blocked so that
// showing a gain is not taken for setting one, and either widget may be absent.
void SoundEffectPages::setDacGainShown(double value, const QString &text)
{
    if (DoubleSlider *slider = m_column->m_dsilider_dac_gain) {
        const QSignalBlocker blocker(slider);
        slider->setDoubleValue(value);
    }
    if (QLabel *label = m_column->label_dac_gain_show_value) {
        const QSignalBlocker blocker(label);
        label->setText(text);
    }
}

// ---- the EQ stored in the device

// Both dongle families restart after a store to flash; told so, the monitor awaits the unit back.
void SoundEffectPages::markRebooting(const QString &productKey)
{
    // The save paths call this before the store. Told afterwards, the monitor could see the unit
    // disappear first and take it for unplugged. Without a monitor no notice is needed.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->markDeviceRebooting(productKey, kRebootNoticeMs);
}

// Resets in two stages. This one applies the first device preset and, on a dongle, stores it;
// finishReset runs 300 ms later, reads the device again and reports the result.
void SoundEffectPages::onResetClicked()
{
    // Guards the time from the click to finishReset; onSaveClicked tests the same flag, so a save
    // cannot fall between the store and the read-back.
    if (m_b_flash_busy)
        return;
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return;
    }
    const bool earphone = family == DeviceFamily::Tavi || family == DeviceFamily::Olva;
    if (family != DeviceFamily::RegisterDongle && family != DeviceFamily::DspDongle && !earphone) {
        m_shell.toast(tr("重置设备音效成功"), kToastMs, Toast::Success);
        return;
    }
    // An earphone goes back to the first entry of its own sound-effect list, where the cloud has one for it.
    if (earphone && !m_map_all_sedata_items.value(kDevicePresetPage).contains(0)) {
        m_shell.toast(tr("该耳机没有自己的音效列表，未重置"), kToastMs, Toast::Info);
        return;
    }
    // Cleared in finishReset alone, so each way out below has to start the timer. A new early
    // return that does not would block both reset and save from then on.
    m_b_flash_busy = true;
    const int applied = m_shell.devicePages().selectDevicePresetRow(0);
    if (applied != 0) {
        // The device did not take its first preset: what it holds is neither stored nor marked as reset.
        m_i_reset_result = applied;
        m_resetTimer.start();
        return;
    }
    m_shell.devicePages().cancelAllCheckedStatus();
    if (!earphone)
        markRebooting(m_shell.devicePages().getCurrDeviceName());
    // The earphones keep the whole curve they are sent: applying the entry stored it, as "保存" stores it.
    m_i_reset_result = earphone ? 0 : EqDeviceWriter(currentTarget()).saveRegData2Flash();
    // Row 0 gets its mark back only once the store succeeded; the marks were cleared before it.
    if (m_i_reset_result == 0)
        m_shell.devicePages().resetCheckedStatus(0);
    // The device stores and restarts its EQ: read it back a little later, without holding the window.
    m_resetTimer.start();
}

// Reads the device after a failure as well, so the editor shows what it really holds in both
// cases. The busy flag goes last, once the rows are up to date.
void SoundEffectPages::finishReset(int result)
{
    readDefultEqData();
    if (result != 0)
        m_shell.toast(tr("重置设备音效失败 %1").arg(result), kToastMs, Toast::Error);
    else
        m_shell.toast(tr("重置设备音效成功"), kToastMs, Toast::Success);
    m_b_flash_busy = false;
}

void SoundEffectPages::onSaveClicked()
{
    if (m_b_flash_busy)
        return;
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return;
    }
    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    int result = 0;
    switch (family) {
    case DeviceFamily::RegisterDongle:
        m_shell.devicePages().cancelAllCheckedStatus();
        markRebooting(m_shell.devicePages().getCurrDeviceName());
        result = writer.saveRegData2Flash();
        break;
    case DeviceFamily::DspDongle:
        // Tags 0 to 4 are the rows of the device's own list, and such a preset keeps its mark when
        // saved. After a manual edit the tag is 20 and the marks are dropped.
        if (GLOB_EqSourceTag > 4)
            m_shell.devicePages().cancelAllCheckedStatus();
        markRebooting(m_shell.devicePages().getCurrDeviceName());
        result = writer.saveRegData2Flash();
        break;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
        m_shell.devicePages().cancelAllCheckedStatus();
        if (!target.tavi && !target.olva)
            return;
        result = writer.writeEq(m_eq.m_vec_dynamic_type, m_eq.m_vec_dynamic_freq, m_eq.m_vec_dynamic_gain,
                                m_eq.m_vec_dynamic_q, bandCount());
        break;
    default:
        return;
    }
    if (result == 0)
        m_shell.toast(tr("音效保存至设备成功"), kToastMs, Toast::Success);
    else
        m_shell.toast(tr("音效保存至设备失败 %1").arg(result), kToastMs, Toast::Error);
}

// Target and product name are taken now, not when the delay is over, so a change of product in
// between does not redirect the save.
void SoundEffectPages::saveEqToDeviceFlashAfter(int delayMs)
{
    m_pendingFlashSave->schedule(currentTarget(), m_shell.devicePages().getCurrDeviceName(), delayMs);
}

void SoundEffectPages::storePendingFlashSave()
{
    m_pendingFlashSave->storeNow();
}

// Covers the two dongle families and needs a filled handle; for other targets it does nothing. The
// reboot notice goes out before each store, as in onSaveClicked.
void SoundEffectPages::saveEqToDeviceFlash(const EqDeviceTarget &target, const QString &productKey)
{
    if (target.family == DeviceFamily::RegisterDongle && target.gerva) {
        m_shell.devicePages().cancelAllCheckedStatus();
        markRebooting(productKey);
        qDebug() << "gerva_hid saveRegData2Flash ret " << EqDeviceWriter(target).saveRegData2Flash();
    } else if (target.family == DeviceFamily::DspDongle && target.wendmoor) {
        if (GLOB_EqSourceTag > 4)
            m_shell.devicePages().cancelAllCheckedStatus();
        markRebooting(productKey);
        EqDeviceWriter(target).saveRegData2Flash();
    }
}

void SoundEffectPages::onDacGainReleased(double x)
{
    qDebug() << "m_dsilider_dac_gain,&DoubleSlider::dsliderReleased" << x;
    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    switch (target.family) {
    case DeviceFamily::RegisterDongle:
        // Letting go at the old position sends nothing.
        if (x == m_eq.m_d_dac_gain)
            return;
        writer.writeDacGain(x);
        setDacGainShown(x, QString::number(x, 'f', 1) + QStringLiteral("dB"));
        break;
    case DeviceFamily::DspDongle:
    // int() cuts toward zero: moving from -2 to -2.6 gives a difference of -0.6, which becomes 0,
    // and the handler returns.
    case DeviceFamily::Olva: {
        // Whole dB only: a change of less than 1 dB is not sent.
        if (qint8(int(x - m_eq.m_d_dac_gain)) == 0)
            return;
        // Cuts toward zero as well, so -2.7 is sent and shown as -2.
        const int n = int(x);
        writer.writeDacGain(n);
        setDacGainShown(n, QStringLiteral("%1dB").arg(n));
        break;
    }
    default:
        return;
    }
    m_eq.m_d_dac_gain = x;
    slotReplotEQ(0);
}

bool SoundEffectPages::exportEqToText()
{
    const EqDeviceTarget target = currentTarget();
    const QString path = m_fileChooser(tr("导出频点参数"), EqFileExporter::suggestedName(target.modelName()),
                                       tr("文本文件 (*.txt);;所有文件 (*)"));
    // An empty path means the dialog was cancelled, so there is no message.
    if (path.isEmpty())
        return false;
    // Exports the bands in the editor, not a fresh read of the device, so edits that have not been
    // saved are included.
    const QStringList lines
        = EqFileExporter::lines(target.family, bandCount(), m_eq.m_vec_dynamic_type, m_eq.m_vec_dynamic_freq,
                                m_eq.m_vec_dynamic_gain, m_eq.m_vec_dynamic_q);
    const QString error = EqFileExporter::write(path, lines);
    // An empty string from the writer stands for success.
    if (!error.isEmpty()) {
        m_shell.toast(tr("无法写入文件:\n%1").arg(error), 3000, Toast::Error);
        return false;
    }
    m_shell.toast(tr("导出数据成功"), kToastMs, Toast::Success);
    return true;
}

// Stores the new type and sends it together with the band's Q. The gesture is taken first, since
// it must hold the old type and the old source tag.
void SoundEffectPages::onFilterTypeChanged(int i, int index)
{
    // A combo box reports -1 when it has no current entry, which is not a filter type.
    if (index < 0 || index == m_eq.m_vec_dynamic_type.at(i))
        return;
    qDebug() << "currentIndexChanged m_vec_combobox_filter_type[" << i << "] : " << index;
    const BandGesture start = startGesture(i);
    m_eq.m_vec_dynamic_type[i] = index;
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, start, sendBand(i, EqDeviceWriter::Part::TypeAndQ), true);
}

// Handles the end of editing in a frequency field: takes whole numbers alone, ignores a value
// equal to the stored one, and sends the rest with the band's gain.
void SoundEffectPages::onFrequencyEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_freq.value(i);
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok, 10) : 0;
    // A field whose editing ended without a number (left empty) shows the band's value again.
    if (!ok)
        showBandInRow(i);
    if (!ok || value == m_eq.m_vec_dynamic_freq.at(i))
        return;
    qDebug() << "editingFinished m_map_edit_freq[" << i << "] : " << value;
    const BandGesture start = startGesture(i);
    m_eq.m_vec_dynamic_freq[i] = value;
    // An odd number goes up by one: 1001 is stored, shown and sent as 1002. This has to happen
    // before sendBand, which takes the value from m_eq.
    if (EqDeviceWriter(currentTarget()).isHalfFrequencyModel() && value % 2 != 0) {
        // These models count in 2 Hz: the band shows the even frequency it gets.
        m_eq.m_vec_dynamic_freq[i] = value + 1;
        const QSignalBlocker blocker(edit);
        edit->setText(QString::number(value + 1));
    }
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, start, sendBand(i, EqDeviceWriter::Part::GainAndFreq));
}

// Handles the end of editing in a gain field. Row, slider, m_eq and device have to end on the same
// value, so a text that is no number or no real change puts the stored gain back in the row.
void SoundEffectPages::onGainEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i);
    bool ok = false;
    const double value = edit ? edit->text().toDouble(&ok) : 0.0;
    const double stored = m_eq.m_vec_dynamic_gain.at(i);
    if (!ok)
        showBandInRow(i);
    if (!ok || value == stored)
        return;
    // The row shows fewer decimals than m_eq may hold, so the parsed value can differ from the
    // stored one although nobody typed anything. Sending it would cost the stored precision.
    if (!commitsEdit(edit, value, rowGainText(stored))) {
        showBandInRow(i);
        return;
    }
    qDebug() << "editingFinished m_map_edit_gain[" << i << "] : " << value;
    const BandGesture start = startGesture(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    // Moved silently, because its signals would lead into the slider handlers and send the same
    // band again as a gesture of its own.
    if (DoubleSlider *slider = m_panel->m_map_silider_gain.value(i))
        slider->setDoubleValueSilently(value);
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, start, sendBand(i, EqDeviceWriter::Part::GainAndFreq));
}

void SoundEffectPages::onQEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_quality.value(i);
    bool ok = false;
    const double value = edit ? edit->text().toDouble(&ok) : 0.0;
    const double stored = m_eq.m_vec_dynamic_q.at(i);
    if (!ok)
        showBandInRow(i);
    if (!ok || value == stored)
        return;
    // A stored 0.707 is shown as 0.71. Where the validator brings that to 0.7, the untouched text
    // also comes out as 0.7, so nothing is sent, the row shows 0.71 again and m_eq keeps 0.707.
    if (!commitsEdit(edit, value, rowQText(stored))) {
        showBandInRow(i);
        return;
    }
    qDebug() << "editingFinished m_map_edit_quality[" << i << "] : " << value;
    const BandGesture start = startGesture(i);
    m_eq.m_vec_dynamic_q[i] = value;
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, start, sendBand(i, EqDeviceWriter::Part::TypeAndQ));
}

// Runs for each step of a slider move. Dongles get the band at once, played or just staged
// depending on the model; earphones wait for the release. The steps add to one gesture, which
// onGainSliderReleased settles.
void SoundEffectPages::onGainSliderMoved(int i, double value)
{
    if (value == m_eq.m_vec_dynamic_gain.at(i))
        return;
    // Taken on the first step only and before m_eq changes. Later steps must not replace it, or
    // the band to return to would be one from the middle of the move.
    if (m_slider_gesture.band != i)
        m_slider_gesture = startGesture(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    if (ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i))
        edit->setText(rowGainText(value));
    GLOB_EqSourceTag = kEditSourceTag;
    const int family = GLOB_CurrDeviceFamily;
    // With no device there is nothing to write; the edit stays in the editor and no longer matches
    // a preset.
    if (family == DeviceFamily::None) {
        GLOB_CurrMatchEqID.clear();
        return;
    }
    const EqDeviceTarget target = currentTarget();
    if (family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle) {
        const EqDeviceWriter writer(target);
        // A model that defers the apply only stages the band here, and the release plays it.
        const bool applies = !writer.defersApply();
        const int result = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq, applies);
        noteGestureWrite(m_slider_gesture, i, result, applies);
        if (result == 0 && applies)
            finishCustomEdit(true);
        else if (result == 0)
            emit signalReplotEQ(0); // staged: the effect is the user's once the release applies it
        else if (!writer.timedOut(result)) {
            // Told once, on release; a time-out is settled there too.
            if (restageHeldBand(i, m_slider_gesture))
                m_slider_gesture.staged = false;
            // Where the apply is deferred, held is still the band from before the move, since
            // staged writes do not advance it. Otherwise it is the last step the device took.
            showHeldBand(i, m_slider_gesture.held);
        }
        return;
    }
    // The earphones get the band when the slider is released; the other families have no band writes.
    if (!target.tavi && !target.olva)
        finishCustomEdit(true);
}

// Ends a slider move: applies what was staged, or sends the earphones their one command, and then
// settles the whole gesture. A dongle that applied each step gets nothing more, and the result of
// its last step decides.
void SoundEffectPages::onGainSliderReleased(int i, double value)
{
    // Takes the gesture out and leaves an empty one, so the next move starts with a fresh record.
    BandGesture gesture = std::exchange(m_slider_gesture, BandGesture {});
    // A release without a recorded move of this row gets its own gesture, again before the new
    // gain is stored.
    if (gesture.band != i)
        gesture = startGesture(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    if (ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i))
        edit->setText(rowGainText(value));
    GLOB_EqSourceTag = kEditSourceTag;
    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    int result = 0;
    // applyEQ carries no band of its own; it plays what the moves staged. Its result is noted as a
    // write, so a failure here takes the same way back as a refused band.
    if (writer.defersApply()) {
        result = writer.applyEQ();
        noteGestureWrite(gesture, i, result);
    }
    // The earphones get one command per gesture, at its end.
    if (result == 0
        && ((target.family == DeviceFamily::Tavi && target.tavi)
            || (target.family == DeviceFamily::Olva && target.olva))) {
        // Reached only with a result of 0 and a filled handle, and sent with the full band from
        // m_eq, which already has the released gain.
        result = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq);
        noteGestureWrite(gesture, i, result);
    }
    // A gesture whose writes all failed leaves the caption, the match and the marks on what the device holds.
    endGesture(i, gesture);
}

// Shows the permitted range after a rejected text and puts the nearest permitted value in the
// field. which selects the field and the wording; the type of the validator supplies the limits.
void SoundEffectPages::alertIfOutOfRange(int i, int which)
{
    const QMap<int, ValidatingLineEdit *> &edits = which == FrequencyEdit ? m_panel->m_map_edit_freq
        : which == GainEdit                                               ? m_panel->m_map_edit_gain
                                                                          : m_panel->m_map_edit_quality;
    ValidatingLineEdit *edit = edits.value(i);
    if (!edit || !edit->validator())
        return;
    // A keystroke the validator refuses is taken back by the edit itself: only a text the edit would keep
    // (the end of editing) is worth an alert.
    QString checked = edit->text();
    int pos = 0;
    // From here on the text is one that the validator does not rule out outright, so what remains
    // to be checked is the number itself.
    if (edit->validator()->validate(checked, pos) == QValidator::Invalid)
        return;
    double min = 0;
    double max = 0;
    QString title;
    QString message;
    QString clamped;
    if (which == FrequencyEdit) {
        const auto *validator = qobject_cast<const FrequencyValidator *>(edit->validator());
        const int value = edit->text().toInt(nullptr, 10);
        qDebug() << "inputRejected m_map_edit_freq[" << i << "] : " << value;
        // A number inside the limits was rejected for some other reason, and a range message would
        // not fit.
        if (!validator || (validator->min() <= value && value <= validator->max()))
            return;
        title = tr("频率设置");
        message = tr("提示：当前频点[%1]将要设置的Hz值为%2Hz,已经超过可设置范围。\n频率设置范围为%3Hz-%4Hz")
                      .arg(i, 0, 10)
                      .arg(value)
                      .arg(validator->min())
                      .arg(validator->max());
        // With limits of 20 and 20000, an entry of 25000 becomes 20000.
        clamped = QString::number(qBound(validator->min(), value, validator->max()));
    } else {
        const double value = edit->text().toDouble();
        qDebug() << (which == GainEdit ? "inputRejected m_map_edit_gain[" : "inputRejected m_map_edit_quality[") << i
                 << "] : " << value;
        // Gain and Q fields have different validator classes, so both are tried; a field with
        // neither has no limits to name, and the alert is dropped.
        if (const auto *gain = qobject_cast<const GainValidator *>(edit->validator())) {
            min = gain->min();
            max = gain->max();
        } else if (const auto *q = qobject_cast<const QValueValidator *>(edit->validator())) {
            min = q->min();
            max = q->max();
        } else {
            return;
        }
        if (min <= value && value <= max)
            return;
        if (which == GainEdit) {
            title = tr("增益设置");
            message = tr("提示：当前频点[%1]将要设置的Gain值为%2dB,已经超过可设置范围。\nGain设置范围为%3dB~%4dB，"
                         "小数部分仅保留一位");
        } else {
            title = tr("Q值设置");
            message
                = tr("提示：当前频点[%1]将要设置的Q值为%2,已经超过可设置范围。\nQ值设置范围为%3~%4，小数部分仅保留一"
                     "位。Q值越小，曲线越宽，影响频点范围越大。");
        }
        message = message.arg(i, 0, 10).arg(value).arg(min).arg(max);
        clamped = QString::number(qBound(min, value, max), 'g', 6);
    }
    m_shell.alert(title, message);
    // Only the text of the field changes here. m_eq and the device stay as they are, and blocking
    // keeps this correction from being handled as typing.
    const QSignalBlocker blocker(edit);
    edit->setText(clamped);
}

// ---- dragging band points

namespace {

// Clamped to [lo, hi], then to a tenth with halves going up (-2.35 becomes -2.3).
double tenthWithin(double value, double lo, double hi)
{
    // For -2.35 this is floor(-23.5 + 0.5) = -23, so -2.3, whereas std::round would give -2.4.
    // Halves thus go the same way on both sides of zero while a point is dragged.
    return std::floor(10.0 * qBound(lo, value, hi) + 0.5) / 10.0;
}

} // namespace

// Computes the curve that slotReplotEQ would draw, but without touching the plot or emitting
// anything, so the drag code can call it several times per mouse move.
bool SoundEffectPages::buildShownEqCurve(QVector<double> &freqs, QVector<double> &db) const
{
    const int n = bandCount();
    if (n <= 0 || m_eq.m_vec_dynamic_freq.size() < n)
        return false;
    bool plain = true;
    shownCurve(n, freqs, db, plain);
    // Without this the drag would work on a curve lying lower or higher than the drawn one by the
    // DAC gain, and a point would jump as soon as it was moved.
    if (plain && m_eq.m_d_dac_gain != 0) {
        for (double &y : db)
            y += m_eq.m_d_dac_gain;
    }
    // Two samples are the least that can be interpolated between.
    return freqs.size() == db.size() && freqs.size() > 1;
}

// Refreshes the cached curve that the drag solver and snapScatterPointsToCurve read, and hands it
// to the graph. Repainting is left to the caller. If no curve can be built, the earlier one stays
// in the cache.
void SoundEffectPages::reloadEqCurveData()
{
    QVector<double> xs;
    QVector<double> ys;
    if (!buildShownEqCurve(xs, ys))
        return;
    m_vec_shown_curve_freq = xs;
    m_vec_shown_curve_db = ys;
    if (CustomPlot *plot = m_column->m_customplot_eq)
        plot->graph(0)->setData(xs, ys, true);
}

// Places the points on the cached curve at their bands' frequencies, so reloadEqCurveData has to
// run first after a band has changed.
void SoundEffectPages::snapScatterPointsToCurve(bool replot)
{
    CustomPlot *plot = m_column->m_customplot_eq;
    if (!plot)
        return;
    // Curve, bands and plotted points are filled at different times, so the smallest of the three
    // sizes is the one that is valid as an index in them.
    const int n = std::min(
        { int(m_vec_shown_curve_db.size()), int(m_eq.m_vec_dynamic_freq.size()), int(plot->scatterPoints().size()) });
    if (n < 1)
        return;
    QVector<QPointF> points(n);
    for (int i = 0; i < n; ++i) {
        const double freq = m_eq.m_vec_dynamic_freq.at(i);
        points[i] = QPointF(freq, interpolateCurveAt(m_vec_shown_curve_freq, m_vec_shown_curve_db, freq));
    }
    moveScatterPoints(plot, points, replot);
}

// Remembers where the cursor and the band were when the drag began. Later moves are computed from
// these values, not from the previous move, so rounding errors do not add up.
void SoundEffectPages::onScatterPointPressed(int i, double freq, double gain)
{
    CustomPlot *plot = m_column->m_customplot_eq;
    if (i < 0 || i >= m_eq.m_vec_dynamic_gain.size() || i >= m_panel->m_map_edit_gain.size()
        || i >= m_panel->m_map_edit_freq.size() || !plot || plot->graphCount() < 1)
        return;
    m_i_curr_dragged_point = i;
    // Kept above zero because the drag divides by it.
    m_d_drag_press_freq = freq > 1e-6 ? freq : 1e-6;
    m_d_drag_press_gain = gain;
    m_d_drag_band_freq = m_eq.m_vec_dynamic_freq.at(i);
    m_d_drag_band_gain = m_eq.m_vec_dynamic_gain.at(i);
    m_b_drag_changed = false;
    // Has to come before the first move changes m_eq: this is the band the row returns to if the
    // device refuses the drag.
    m_drag_gesture = startGesture(i);
    QVector<double> xs;
    QVector<double> ys;
    // Without a curve the drag has nothing to follow, and the index -1 makes the moves that come
    // after have no effect.
    if (!buildShownEqCurve(xs, ys)) {
        m_i_curr_dragged_point = -1;
        return;
    }
    m_vec_shown_curve_freq = xs;
    m_vec_shown_curve_db = ys;
    // The height of the curve at the band, which includes neighbouring bands and the DAC gain and
    // so usually differs from the band's own gain.
    m_d_drag_curve_gain = interpolateCurveAt(xs, ys, m_d_drag_band_freq);
    // The pause between writes counts from the press, so a short click does not send anything at
    // once.
    m_i_drag_last_write_ms = m_dragClock();
    qDebug() << "[drag] press idx" << i << "cursor" << freq << gain << "band" << m_d_drag_band_freq
             << m_d_drag_band_gain << "curveY0" << m_d_drag_curve_gain;
}

// Turns a cursor position into a frequency and a gain, updates m_eq, curve, points and row, and
// now and then writes the band. The gain is found by trying, since the shown curve depends on the
// other bands too.
void SoundEffectPages::onScatterPointDragged(int i, double freq, double gain)
{
    if (i != m_i_curr_dragged_point || i < 0 || i >= m_eq.m_vec_dynamic_gain.size())
        return;
    // Uses a ratio, not a difference, to suit a logarithmic axis. Pressed at 1000 and moved to
    // 2000, a band at 990 goes to 1980, so a point grabbed beside its centre keeps its relative
    // distance to the cursor.
    double nf = std::max(freq, 1e-6) / m_d_drag_press_freq * m_d_drag_band_freq;
    ValidatingLineEdit *freqEdit = m_panel->m_map_edit_freq.value(i);
    ValidatingLineEdit *gainEdit = m_panel->m_map_edit_gain.value(i);
    if (const auto *limits = freqEdit ? qobject_cast<const FrequencyValidator *>(freqEdit->validator()) : nullptr)
        nf = qBound(double(limits->min()), nf, double(limits->max()));
    nf = qRound(nf);
    // These models take even frequencies only: the row never shows one the device cannot have.
    if (EqDeviceWriter(currentTarget()).isHalfFrequencyModel() && int(nf) % 2 != 0)
        nf += 1;
    // Limits used when the gain field has no validator to ask.
    double lo = -12;
    double hi = 12;
    if (const auto *limits = gainEdit ? qobject_cast<const GainValidator *>(gainEdit->validator()) : nullptr) {
        lo = limits->min();
        hi = limits->max();
    }

    // Solve for the gain that puts the shown curve, not the band, under the cursor.
    const double target = m_d_drag_curve_gain + (gain - m_d_drag_press_gain);
    // Kept to see whether this move changed anything, because the passes below overwrite m_eq.
    const double beforeFreq = m_eq.m_vec_dynamic_freq.at(i);
    const double beforeGain = m_eq.m_vec_dynamic_gain.at(i);
    double g = tenthWithin(m_d_drag_band_gain + (gain - m_d_drag_press_gain), lo, hi);
    // Each pass draws the curve with the present guess and adds what is missing at the band. With
    // a target of 5.0 and a guess of 4.0 that puts the curve at 4.6, the next guess is 4.4. Two
    // passes are the limit, so a target beyond the gain range does not keep it busy.
    for (int pass = 0; pass < 2; ++pass) {
        m_eq.m_vec_dynamic_freq[i] = nf;
        m_eq.m_vec_dynamic_gain[i] = g;
        reloadEqCurveData();
        const double miss = target - interpolateCurveAt(m_vec_shown_curve_freq, m_vec_shown_curve_db, nf);
        if (std::fabs(miss) < 0.02)
            break;
        g = tenthWithin(g + miss, lo, hi);
    }
    // The last pass may have corrected g after its curve was computed, so the final values are
    // stored and the curve is built once more before the points are placed on it.
    m_eq.m_vec_dynamic_freq[i] = nf;
    m_eq.m_vec_dynamic_gain[i] = g;
    reloadEqCurveData();
    // The points are moved without repainting; the single replot below shows curve and points
    // together.
    snapScatterPointsToCurve(false);
    if (CustomPlot *plot = m_column->m_customplot_eq)
        plot->replot(QCustomPlot::rpRefreshHint);

    if (freqEdit) {
        const QSignalBlocker blocker(freqEdit);
        freqEdit->setText(QString::number(int(nf)));
    }
    if (gainEdit) {
        const QSignalBlocker blocker(gainEdit);
        gainEdit->setText(rowGainText(g));
    }
    if (DoubleSlider *slider = m_panel->m_map_silider_gain.value(i))
        slider->setDoubleValueSilently(g);
    // Compared with the previous move, and not cleared again: a point dragged away and back still
    // counts as changed, since writes may have gone out in between.
    if (std::fabs(g - beforeGain) > 1e-6 || std::fabs(nf - beforeFreq) > 1e-6)
        m_b_drag_changed = true;

    const qint64 now = m_dragClock();
    // Sends at most one band per 40 ms, about 25 a second, so the device keeps up with the mouse.
    // Moves left out are not lost: m_eq has their values, and the end of the drag sends the last
    // one.
    if (GLOB_CurrDeviceFamily < DeviceFamily::DacAmp && now - m_i_drag_last_write_ms > 39) {
        m_i_drag_last_write_ms = now;
        sendBandToDevice(i, false);
    }
}

// Sends the final position, applies it and settles the gesture that began with the press.
void SoundEffectPages::onScatterPointDragFinished()
{
    const int i = m_i_curr_dragged_point;
    // Cleared before anything is written, so a late move signal cannot change the band any more.
    m_i_curr_dragged_point = -1;
    // A click that did not move the point writes nothing and leaves caption and marks alone.
    if (i < 0 || i >= m_eq.m_vec_dynamic_gain.size() || !m_b_drag_changed) {
        m_b_drag_changed = false;
        return;
    }
    // Sent even if a write has just gone out, because the time limit may have held back the last
    // position, and a deferring dongle still has to apply what it staged.
    sendBandToDevice(i, true);
    emit signalReplotEQ(0);
    m_b_drag_changed = false;
    qDebug() << "[drag] finished idx" << i << "gain" << m_eq.m_vec_dynamic_gain.at(i) << "freq"
             << m_eq.m_vec_dynamic_freq.at(i);
    // A drag whose writes all failed leaves the caption, the match and the marks on what the device holds.
    endGesture(i, std::exchange(m_drag_gesture, BandGesture {}));
}

// The one form in which a gain appears in a row. commitsEdit compares typed text with it, so text
// put in the field by another route would look like an edit.
QString SoundEffectPages::rowGainText(double gain) const
{
    return formatEqValue(gain, 2, true, true);
}

// The counterpart for Q, without the rounding to the device that gains get.
QString SoundEffectPages::rowQText(double q) const
{
    return formatEqValue(q, 2, true, false);
}

// Fills a row from m_eq silently. The type goes through effectiveBandType for display alone; m_eq
// keeps its own. The gain is passed as text for the field and as a number for the slider.
void SoundEffectPages::showBandInRow(int i)
{
    m_panel->showBand(i, effectiveBandType(m_eq.m_vec_dynamic_type.at(i)), m_eq.m_vec_dynamic_freq.at(i),
                      rowGainText(m_eq.m_vec_dynamic_gain.at(i)), m_eq.m_vec_dynamic_gain.at(i),
                      rowQText(m_eq.m_vec_dynamic_q.at(i)));
}

// Writes one band during a drag or at its end. A failure is only noted in m_drag_gesture, so the
// user hears of it once, when the gesture is settled.
void SoundEffectPages::sendBandToDevice(int i, bool final)
{
    if (i < 0 || i >= m_eq.m_vec_dynamic_gain.size() || GLOB_CurrDeviceFamily == DeviceFamily::None)
        return;
    GLOB_EqSourceTag = kEditSourceTag;
    const EqDeviceWriter writer(currentTarget());
    const int f = int(m_eq.m_vec_dynamic_freq.at(i));
    if (writer.isHalfFrequencyModel() && f % 2 != 0) {
        m_eq.m_vec_dynamic_freq[i] = f + 1;
        if (ValidatingLineEdit *edit = m_panel->m_map_edit_freq.value(i)) {
            const QSignalBlocker blocker(edit);
            edit->setText(QString::number(f + 1));
        }
    }
    // The last write of a drag plays the band on models that only stage the earlier ones.
    const bool applies = final || !writer.defersApply();
    const int result = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq, applies);
    // A write for a band other than the dragged one must not alter that gesture's record.
    if (m_drag_gesture.band == i)
        noteGestureWrite(m_drag_gesture, i, result, applies);
}

// ---- virtual surround

int SoundEffectPages::setVirtualSurroundEQ(int index, const VscpEqPreset &preset)
{
    // The tag is set before writing because the writer sends it along with the bands; the preset
    // matched so far no longer applies.
    GLOB_EqSourceTag = kEditSourceTag;
    GLOB_CurrMatchEqID.clear();
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None)
        return -1;
    // Works on copies, since the padding below extends them. The bands go to the device alone;
    // m_eq is not changed here.
    QVector<int> types = preset.types;
    QVector<double> freqs = preset.freqs;
    // An index without a gain set gives an empty list, which the padding then fills with neutral
    // gain.
    QVector<double> gains = preset.gainSets.value(index);
    QVector<double> qs = preset.qs;
    // Bands the preset does not hold are neutral; the earphones always take ten points.
    const auto padTo = [&](int n) {
        // Pads each list by itself, so they may differ in length: with n = 10, five frequencies
        // and three gains get five and seven neutral entries. Longer lists are not shortened;
        // writeEq is told to use n.
        for (int b = 0; b < n; ++b) {
            if (b >= types.size())
                types.append(EqBandPeaking);
            if (b >= freqs.size())
                freqs.append(EqModel::NeutralFreq);
            if (b >= gains.size())
                gains.append(EqModel::NeutralGain);
            if (b >= qs.size())
                qs.append(EqModel::NeutralQ);
        }
    };
    int n = 0;
    switch (family) {
    case DeviceFamily::RegisterDongle:
        n = 5;
        break;
    case DeviceFamily::DspDongle:
        n = bandCount();
        break;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
        n = 10;
        break;
    // For other families n stays 0, so nothing is written and the result is 0.
    default:
        break;
    }
    int result = 0;
    if (n > 0) {
        padTo(n);
        result = EqDeviceWriter(currentTarget()).writeEq(types, freqs, gains, qs, n);
    }
    // The flag for surround is set, so its own selection stays while the cards, the tactical
    // choice and the device presets are cleared.
    clearOtherEQItemSelectedStatus(-1, true, false);
    return result;
}
