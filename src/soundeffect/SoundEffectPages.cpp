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
#include "Globals.h"
#include "MarqueeLabel.h"
#include "PeqBandPanel.h"
#include "QValueValidator.h"
#include "RoundedWidget.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

constexpr double kCurveSampleRate = 44100.0;
constexpr int kEditSourceTag = 20;

enum RangeEdit { FrequencyEdit, GainEdit, QEdit };

} // namespace

SoundEffectPages::SoundEffectPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_vec_curve_freq(generateLogFrequencies(20, 20000, 1000))
    , m_panel(new PeqBandPanel(this))
    , m_column(new EqEditorColumn(this))
{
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
}

SoundEffectPages::~SoundEffectPages() = default;

QVector<FeatureArea::PageBuilder> SoundEffectPages::pageBuilders()
{
    return { { 3, QStringLiteral("createSoundEffectPage"), [this] { return createSoundEffectPage(); } } };
}

QWidget *SoundEffectPages::createSoundEffectPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *library = new RoundedWidget;
    library->setObjectName(QStringLiteral("rwidget_sound_effects_library"));
    layout->addWidget(library, 70);
    QWidget *panel = m_panel->createPeqAdjustPanel(m_eq.m_vec_dynamic_type, m_eq.m_vec_dynamic_freq,
                                                   m_eq.m_vec_dynamic_gain, m_eq.m_vec_dynamic_q);
    layout->addWidget(m_column->build(panel, m_shell.languageIndex()), 100);
    connect(m_column->m_customplot_eq, &QObject::destroyed, this, [this] { m_column->m_vec_point_labels.clear(); });
    m_page = page;
    return page;
}

int SoundEffectPages::bandCount() const
{
    return qBound(0, m_shell.devicePages().getCurrEarDeviceEQPointCount(), int(EqModel::BandCount));
}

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

EqDeviceWriter::Band SoundEffectPages::band(int i) const
{
    return { m_eq.m_vec_dynamic_type.at(i), m_eq.m_vec_dynamic_freq.at(i), m_eq.m_vec_dynamic_gain.at(i),
             m_eq.m_vec_dynamic_q.at(i) };
}

int SoundEffectPages::sendBand(int i, EqDeviceWriter::Part part, bool applyNow)
{
    if (GLOB_CurrDeviceFamily == DeviceFamily::None)
        return -1;
    return EqDeviceWriter(currentTarget()).writeBand(i, band(i), part, applyNow);
}

// ---- text forms with the connected device's family and band count

QString SoundEffectPages::formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding) const
{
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
    m_i_curr_dragged_point = -1;
    m_panel->m_i_peq_row_count = 0;
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None)
        return;

    const int n = bandCount();
    const EqDeviceReader::Outcome outcome = EqDeviceReader(currentTarget()).read(m_eq, n);
    setEqRangeByDeviceFamily(family);
    for (int i = 0; i < n; ++i) {
        m_panel->showBand(i, effectiveBandType(m_eq.m_vec_dynamic_type.at(i)), m_eq.m_vec_dynamic_freq.at(i),
                          formatEqValue(m_eq.m_vec_dynamic_gain.at(i), 2, true, true), m_eq.m_vec_dynamic_gain.at(i),
                          formatEqValue(m_eq.m_vec_dynamic_q.at(i), 2, true, false));
    }
    if (m_column->m_dsilider_dac_gain) {
        if (family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle) {
            m_column->m_dsilider_dac_gain->setDoubleValue(m_eq.m_d_dac_gain);
            showDacGain(m_eq.m_d_dac_gain, true);
        } else if (family == DeviceFamily::Tavi) {
            m_column->rwidget_dac_gain_show_and_adjust->hide();
        } else if (family == DeviceFamily::Olva) {
            m_column->m_dsilider_dac_gain->setDoubleValue(outcome.earphoneDacGain);
            showDacGain(outcome.earphoneDacGain, false);
        }
    }
    qDebug() << "readDefultEqData call slotReplotEQ()";
    slotReplotEQ();
}

void SoundEffectPages::showDacGain(double value, bool withUnit)
{
    QLabel *label = m_column->label_dac_gain_show_value;
    if (!label)
        return;
    const QSignalBlocker blocker(label);
    label->setText(withUnit ? QString::number(value, 'f', 1) + QStringLiteral("dB") : QString::number(value, 'g', 6));
}

void SoundEffectPages::setEqRangeByDeviceFamily(int family)
{
    m_panel->setRangesForFamily(family, this);
    if (!m_column->m_dsilider_dac_gain)
        return;
    struct DacRange
    {
        double min, max, majorStep;
        bool slider;
    };
    DacRange range {};
    switch (family) {
    case DeviceFamily::DspDongle:
    case DeviceFamily::DacAmp:
        range = { -8, 4, 2, true };
        break;
    case DeviceFamily::Tavi:
        range = { -12, 3, 3, false };
        break;
    case DeviceFamily::Olva:
        range = { -12, 3, 3, true };
        break;
    default:
        return;
    }
    CustomScale *scale = m_column->customscale_dac_gain;
    scale->setRange(float(range.min), float(range.max));
    scale->setMajorTickStep(float(range.majorStep));
    scale->setMinorTickStep(1);
    if (!range.slider)
        return;
    m_column->rwidget_dac_gain_show_and_adjust->show();
    DoubleSlider *slider = m_column->m_dsilider_dac_gain;
    slider->setDoubleRange(range.min, range.max, 10000);
    slider->setDoubleSingleStep(1);
    slider->setDoublePageStep(1);
    if (family != DeviceFamily::Olva) {
        scale->setMajorTickWidth(10);
        scale->setMinorTickWidth(8);
        scale->setMajorTickLength(3);
        scale->setMinorTickLength(2);
        scale->setValueLabelsVisible(true);
        slider->setDoubleValue(m_eq.m_d_dac_gain);
    }
}

// ---- the curve

void SoundEffectPages::slotReplotEQ(int globGain)
{
    Q_UNUSED(globGain)
    CustomPlot *plot = m_column->m_customplot_eq;
    if (m_column->m_vec_point_labels.isEmpty() || !plot)
        return;
    const int n = bandCount();
    const QVector<int> types = m_eq.m_vec_dynamic_type.mid(0, n);
    const QVector<double> freqs = m_eq.m_vec_dynamic_freq.mid(0, n);
    const QVector<double> gains = m_eq.m_vec_dynamic_gain.mid(0, n);
    const QVector<double> qs = m_eq.m_vec_dynamic_q.mid(0, n);

    const QVector<QPointF> stored = m_shell.cloud().sourceCurve(m_shell.devicePages().getCurrEarDeviceName());
    const bool curveMode = m_shell.devicePages().isWendmoor2ORDravom() || !stored.isEmpty();
    QVector<double> xs;
    QVector<double> ys;
    if (curveMode) {
        const CurveResult curve
            = applyEQToCurve(stored, n, freqs, gains, qs, types, m_eq.m_d_dac_gain, kCurveSampleRate);
        xs = curve.first;
        ys = curve.second;
        emit eqCurveChanged(xs, ys);
        updateCurvePoints(plot, xs, ys);
    } else {
        m_vec_curve_db = computeEqResponse(types, m_vec_curve_freq, freqs, gains, qs, kCurveSampleRate);
        xs = m_vec_curve_freq;
        ys = m_vec_curve_db;
        if (m_eq.m_d_dac_gain != 0) {
            for (double &y : ys)
                y += m_eq.m_d_dac_gain;
        }
        plot->graph(0)->setData(xs, ys, true);
        emit eqCurveChanged(xs, ys);
    }
    // Without a curve (a WENDMOOR II model with no stored curve) the points keep their places.
    if (!xs.isEmpty()) {
        QVector<double> pointYs(n);
        for (int i = 0; i < n; ++i)
            pointYs[i] = ys.at(findNearestFrequencyIndex(xs, freqs.at(i)));
        updateScatterPoints(plot, freqs, pointYs, m_column->m_vec_point_labels);
    }
    plot->replot(QCustomPlot::rpRefreshHint);
}

void SoundEffectPages::offsetGraphAndScatters()
{
    slotReplotEQ();
}

// ---- band edits

void SoundEffectPages::updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
{
    if (m_column->m_label_curr_sename)
        m_column->m_label_curr_sename->setText(name);
    m_shell.updateCurrentEffectDisplay(name, iconPath);
}

void SoundEffectPages::finishCustomEdit()
{
    updateCurrentEffectDisplay(tr("自定义音效"), QString());
    clearOtherEQItemSelectedStatus(-1, false, false);
    emit signalReplotEQ(0);
}

void SoundEffectPages::settleWrite(int i, const EqDeviceWriter::Band &before, int result)
{
    if (result == 0) {
        finishCustomEdit();
        return;
    }
    if (result != EqDeviceWriter::NotRepresentable)
        return;
    // The device kept its band: so do the row, the arrays and the curve.
    m_eq.setBand(i, before.type, before.freq, before.gain, before.q);
    m_panel->showBand(i, effectiveBandType(before.type), before.freq, formatEqValue(before.gain, 2, true, true),
                      before.gain, formatEqValue(before.q, 2, true, false));
    emit signalReplotEQ(0);
}

void SoundEffectPages::clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc)
{
    Q_UNUSED(isVscp)
    Q_UNUSED(isTc)
    if (pageindex != 1000)
        m_shell.devicePages().cancelAllCheckedStatus();
}

void SoundEffectPages::onFilterTypeChanged(int i, int index)
{
    if (index < 0 || index == m_eq.m_vec_dynamic_type.at(i))
        return;
    qDebug() << "currentIndexChanged m_vec_combobox_filter_type[" << i << "] : " << index;
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_type[i] = index;
    GLOB_EqSourceTag = kEditSourceTag;
    GLOB_CurrMatchEqID.clear();
    settleWrite(i, before, sendBand(i, EqDeviceWriter::Part::TypeAndQ));
}

void SoundEffectPages::onFrequencyEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_freq.value(i);
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok, 10) : 0;
    if (!ok || value == m_eq.m_vec_dynamic_freq.at(i))
        return;
    qDebug() << "editingFinished m_map_edit_freq[" << i << "] : " << value;
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_freq[i] = value;
    if (EqDeviceWriter(currentTarget()).isHalfFrequencyModel() && value % 2 != 0) {
        // These models count in 2 Hz: the band shows the even frequency it gets.
        m_eq.m_vec_dynamic_freq[i] = value + 1;
        const QSignalBlocker blocker(edit);
        edit->setText(QString::number(value + 1));
    }
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, before, sendBand(i, EqDeviceWriter::Part::GainAndFreq));
}

void SoundEffectPages::onGainEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i);
    bool ok = false;
    const double value = edit ? edit->text().toDouble(&ok) : 0.0;
    if (!ok || value == m_eq.m_vec_dynamic_gain.at(i))
        return;
    qDebug() << "editingFinished m_map_edit_gain[" << i << "] : " << value;
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    if (DoubleSlider *slider = m_panel->m_map_silider_gain.value(i))
        slider->setDoubleValueSilently(value);
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, before, sendBand(i, EqDeviceWriter::Part::GainAndFreq));
}

void SoundEffectPages::onQEdited(int i)
{
    ValidatingLineEdit *edit = m_panel->m_map_edit_quality.value(i);
    bool ok = false;
    const double value = edit ? edit->text().toDouble(&ok) : 0.0;
    if (!ok || value == m_eq.m_vec_dynamic_q.at(i))
        return;
    qDebug() << "editingFinished m_map_edit_quality[" << i << "] : " << value;
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_q[i] = value;
    GLOB_EqSourceTag = kEditSourceTag;
    settleWrite(i, before, sendBand(i, EqDeviceWriter::Part::TypeAndQ));
}

void SoundEffectPages::onGainSliderMoved(int i, double value)
{
    if (value == m_eq.m_vec_dynamic_gain.at(i))
        return;
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    if (ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i))
        edit->setText(formatEqValue(value, 2, true, true));
    GLOB_EqSourceTag = kEditSourceTag;
    GLOB_CurrMatchEqID.clear();
    const int family = GLOB_CurrDeviceFamily;
    if (family == DeviceFamily::None)
        return;
    int result = 0;
    if (family == DeviceFamily::RegisterDongle || family == DeviceFamily::DspDongle) {
        const EqDeviceWriter writer(currentTarget());
        result = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq, !writer.defersApply());
    }
    settleWrite(i, before, result);
}

void SoundEffectPages::onGainSliderReleased(int i, double value)
{
    const EqDeviceWriter::Band before = band(i);
    m_eq.m_vec_dynamic_gain[i] = value;
    if (ValidatingLineEdit *edit = m_panel->m_map_edit_gain.value(i))
        edit->setText(formatEqValue(value, 2, true, true));
    GLOB_CurrMatchEqID.clear();
    const EqDeviceTarget target = currentTarget();
    const EqDeviceWriter writer(target);
    int result = 0;
    if (writer.defersApply())
        result = writer.applyEQ();
    // The earphones get one command per gesture, at its end.
    if (result == 0
        && ((target.family == DeviceFamily::Tavi && target.tavi)
            || (target.family == DeviceFamily::Olva && target.olva)))
        result = writer.writeBand(i, band(i), EqDeviceWriter::Part::GainAndFreq);
    settleWrite(i, before, result);
}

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
        if (!validator || (validator->min() <= value && value <= validator->max()))
            return;
        title = tr("频率设置");
        message = tr("提示：当前频点[%1]将要设置的Hz值为%2Hz,已经超过可设置范围。\n频率设置范围为%3Hz-%4Hz")
                      .arg(i, 0, 10)
                      .arg(value)
                      .arg(validator->min())
                      .arg(validator->max());
        clamped = QString::number(qBound(validator->min(), value, validator->max()));
    } else {
        const double value = edit->text().toDouble();
        qDebug() << (which == GainEdit ? "inputRejected m_map_edit_gain[" : "inputRejected m_map_edit_quality[") << i
                 << "] : " << value;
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
    const QSignalBlocker blocker(edit);
    edit->setText(clamped);
}
