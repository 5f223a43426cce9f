/*
 * Builds the panel of band controls, one column of filter type, frequency, gain slider, gain and
 * quality per band, and keeps it in step with the program. User actions leave as signals that
 * carry the band's index and, for the type and the slider, the value; the edits' texts are left
 * for the receiver to read. Values and limits from the program come in through showBand(),
 * showType() and setRangesForFamily(), which keep the widgets quiet so that a shown value does not
 * return as an edit. A band's index is fixed when its row is made and is the key to all its
 * controls.
 */
#include "PeqBandPanel.h"

#include "CenteredListComboBox.h"
#include "CustomScale.h"
#include "DoubleSlider.h"
#include "EqEditorRanges.h"
#include "FrequencyValidator.h"
#include "GainValidator.h"
#include "IconCache.h"
#include "QValueValidator.h"
#include "RoundedWidget.h"
#include "UiHooks.h"
#include "ValidatingLineEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Resolution of the gain sliders, the same for every range: the starting 24 dB divided by 10000
// gives 0.0024 dB per step, well below the 0.1 dB single step.
constexpr int kSliderSteps = 10000;

struct FilterItem
{
    const char *text;
    const char *toolTip;
    const char *icon;
};
// The position in this table is the filter type's number: it is the combo box index that
// createPeqBandRow() and showType() set and filterTypeChanged reports. 0 is PK and 3 is LS, so
// reordering the entries would change the meaning of every type passed in or out.
const FilterItem GLOB_FilterItems[] = {
    { "PK", "Peak Filter", ":/icons/icon_filtertype/gd_peak.png" },
    { "LP", "Low Pass Filter", ":/icons/icon_filtertype/gd_lowpass.png" },
    { "HP", "High Pass Filter", ":/icons/icon_filtertype/gd_highpass.png" },
    { "LS", "Low Shelf Filter", ":/icons/icon_filtertype/gd_lowshelf.png" },
    { "HS", "High Shelf Filter", ":/icons/icon_filtertype/gd_highshelf.png" },
};

QLabel *columnLabel(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #8c8c8c;"));
    label->setFont(font);
    return label;
}

// An edit centred alone in its own row layout.
QHBoxLayout *centred(QWidget *widget)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget, 0, Qt::AlignCenter);
    return layout;
}

// The name holds a %1 for the band's index: "lineedit_adjust_eq_q_%1" becomes
// "lineedit_adjust_eq_q_3" for band 3. The edit has no parent until its row layout is put in
// place.
ValidatingLineEdit *bandEdit(const QString &name, int index, const QString &text)
{
    auto *edit = new ValidatingLineEdit;
    edit->setObjectName(name.arg(index));
    edit->setText(text);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// What the program shows is no edit of the user's. A field that shows the text already keeps its cursor and
// selection: the user may just have tabbed into it.
void showText(ValidatingLineEdit *edit, const QString &text)
{
    if (!edit || edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

// Device reads install new limits every time: the replaced validator goes with it.
void replaceValidator(ValidatingLineEdit *edit, QValidator *validator)
{
    // Fetched before the change, because setValidator() does not delete the validator it replaces.
    // The old one is deleted even though it has an owner, so a validator shared between edits must
    // not be installed this way.
    const QValidator *old = edit->validator();
    edit->setValidator(validator);
    // Deletion waits for the event loop, so a call still running in the old validator can finish.
    // Installing the same validator again must not delete it.
    if (old && old != validator)
        const_cast<QValidator *>(old)->deleteLater();
}

} // namespace

PeqBandPanel::PeqBandPanel(QObject *parent)
    : QObject(parent)
    , m_vec_combobox_filter_type(12, nullptr)
{
}

// The frequencies decide how many bands there are. A shorter list among the others is padded with
// zeros: with ten frequencies and eight gains, bands 8 and 9 start at 0 dB, and a missing type
// becomes 0, a peak filter. The returned panel has no parent, so the caller has to place it.
QWidget *PeqBandPanel::createPeqAdjustPanel(const QVector<int> &types, const QVector<double> &freqs,
                                            const QVector<double> &gains, const QVector<double> &qs)
{
    auto *panel = new RoundedWidget;
    panel->setObjectName(QStringLiteral("rwidget_peq_adjust"));
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addDropShadow(panel, 16, 16);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    QFont labelFont;
    labelFont.setWeight(75);
    m_vlayout_peq_labels = new QVBoxLayout;
    const Qt::Alignment labelAlignment(0x86);
    m_vlayout_peq_labels->addWidget(columnLabel(tr("Filter"), labelFont), 0, labelAlignment);
    m_vlayout_peq_labels->addWidget(columnLabel(tr("Freq(Hz)"), labelFont), 0, labelAlignment);

    auto *rulerHolder = new QWidget;
    rulerHolder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *rulerLayout = new QHBoxLayout(rulerHolder);
    rulerLayout->setContentsMargins(0, 0, 0, 0);
    rulerLayout->setSpacing(5);
    customscale_peq_text = new CustomScale;
    customscale_peq_text->setObjectName(QStringLiteral("customscale_peq_text"));
    customscale_peq_text->setDirection(CustomScale::Vertical);
    // The same range the sliders start with; setRangesForFamily() may later replace both.
    customscale_peq_text->setRange(-12, 12);
    customscale_peq_text->setMajorTickStep(5);
    customscale_peq_text->setMinorTickStep(1);
    customscale_peq_text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    customscale_peq_text->setValueLabelsVisible(true);
    customscale_peq_text->setUnitText(QStringLiteral("dB"));
    customscale_peq_text->setLabelInsets(QMargins(0, 0, 0, 0));
    customscale_peq_text->updateSizeConstraints();
    rulerLayout->addWidget(customscale_peq_text, 1, Qt::AlignRight);
    // The ruler takes the stretch between the fixed labels, as the slider does between the edits
    // of a row, so the label column follows the order of the controls beside it.
    m_vlayout_peq_labels->addWidget(rulerHolder, 1, Qt::AlignRight);

    m_vlayout_peq_labels->addWidget(columnLabel(tr("Gain(dB)"), labelFont), 0, labelAlignment);
    m_vlayout_peq_labels->addWidget(columnLabel(tr("Quality"), labelFont), 0, labelAlignment);
    m_vlayout_peq_labels->setContentsMargins(0, 12, 0, 12);
    m_vlayout_peq_labels->setSpacing(20);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollarea_peq_adjust"));
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("widget_scrollarea"));
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    for (int i = 0; i < freqs.size(); ++i) {
        // The frequency is cut to whole hertz, 62.5 becoming 62. The row numbers itself from
        // m_i_peq_row_count while the map uses i, so the two agree only if that count is 0 when
        // the loop starts.
        QWidget *row = createPeqBandRow(types.value(i), int(freqs.at(i)), gains.value(i), qs.value(i));
        m_map_peq_rows[i] = row;
        if (row)
            innerLayout->addWidget(row);
    }
    scroll->setWidget(inner);
    // A shown scroll bar takes room below the rows: the label column moves its last label up with them.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this, inner](int, int max) {
        // The maximum is 0 while all the rows fit; the bottom margin is then 12, and it grows to
        // 30 as soon as there is something to scroll.
        m_vlayout_peq_labels->setContentsMargins(0, 12, 0, max != 0 ? 30 : 12);
        inner->setContentsMargins(0, 0, 0, max != 0 ? 8 : 0);
        m_vlayout_peq_labels->update();
    });

    panelLayout->addLayout(m_vlayout_peq_labels);
    panelLayout->addWidget(scroll);
    panelLayout->setSizeConstraint(QLayout::SetMinimumSize);
    return panel;
}

// Builds one band's controls and registers each under the band's index. The connections capture
// that index by value, so later rows do not change which band a signal names.
QWidget *PeqBandPanel::createPeqBandRow(int type, int freq, double gain, double q)
{
    const int index = m_i_peq_row_count;
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    auto *combo = new CenteredListComboBox;
    // Makes room beyond the slots prepared in the constructor: index 12 grows the vector to 13.
    if (index >= m_vec_combobox_filter_type.size())
        m_vec_combobox_filter_type.resize(index + 1);
    m_vec_combobox_filter_type[index] = combo;
    combo->setObjectName(QStringLiteral("combobox_adjust_eq_%1").arg(index));
    combo->setEnabled(true);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(2);
    for (const FilterItem &item : GLOB_FilterItems) {
        combo->setIconSize(QSize(32, 20));
        combo->addItem(IconCache::icon(QString::fromLatin1(item.icon)), QString::fromLatin1(item.text), QVariant());
        combo->setItemData(combo->count() - 1, QString::fromLatin1(item.toolTip), Qt::ToolTipRole);
    }
    combo->setCurrentIndex(type);
    combo->setToolTipDuration(500);

    ValidatingLineEdit *freqEdit = bandEdit(QStringLiteral("lineedit_adjust_eq_freq_%1"), index, QString::number(freq));
    m_map_edit_freq[index] = freqEdit;

    auto *slider = new DoubleSlider;
    m_map_silider_gain[index] = slider;
    slider->setObjectName(QStringLiteral("slider_adjust_eq_gain_%1").arg(index));
    slider->setFixedWidth(32);
    slider->setOrientation(Qt::Vertical);
    // The range comes before the value, so that the gain is placed on the scale the slider will
    // keep.
    slider->setDoubleRange(-12, 12, kSliderSteps);
    slider->setDoubleSingleStep(0.1);
    slider->setDoublePageStep(1.0);
    slider->setDoubleValue(gain);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Six significant digits without trailing zeros: -3.5 shows as "-3.5" and 0 as "0".
    ValidatingLineEdit *gainEdit
        = bandEdit(QStringLiteral("lineedit_adjust_eq_gain_%1"), index, QString::number(gain, 'g', 6));
    m_map_edit_gain[index] = gainEdit;
    ValidatingLineEdit *qEdit = bandEdit(QStringLiteral("lineedit_adjust_eq_q_%1"), index, QString::number(q, 'g', 6));
    m_map_edit_quality[index] = qEdit;

    layout->addWidget(combo);
    layout->addLayout(centred(freqEdit));
    layout->addWidget(slider, 0, Qt::AlignHCenter);
    layout->addLayout(centred(gainEdit));
    layout->addLayout(centred(qEdit));

    // Connected after the starting values are set, so building a row emits none of the panel's
    // signals.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, index](int value) { emit filterTypeChanged(index, value); });
    // With a validator installed, QLineEdit reports editingFinished only for acceptable text; a
    // refused keystroke arrives through inputRejected instead, hence two signals per edit.
    connect(freqEdit, &QLineEdit::inputRejected, this, [this, index] { emit frequencyRejected(index); });
    connect(freqEdit, &QLineEdit::editingFinished, this, [this, index] { emit frequencyEdited(index); });
    // Movement and release leave as separate signals, so a receiver can treat the end of a drag
    // differently from the values on the way.
    connect(slider, &DoubleSlider::doubleValueChanged, this,
            [this, index](double value) { emit gainSliderMoved(index, value); });
    connect(slider, &DoubleSlider::dsliderReleased, this,
            [this, index](double value) { emit gainSliderReleased(index, value); });
    connect(gainEdit, &QLineEdit::inputRejected, this, [this, index] { emit gainRejected(index); });
    connect(gainEdit, &QLineEdit::editingFinished, this, [this, index] { emit gainEdited(index); });
    connect(qEdit, &QLineEdit::inputRejected, this, [this, index] { emit qRejected(index); });
    connect(qEdit, &QLineEdit::editingFinished, this, [this, index] { emit qEdited(index); });

    // Raised last, giving the next row the next index.
    ++m_i_peq_row_count;
    return row;
}

// Gain comes as text and as a number: the edit shows the text as the caller formatted it, and the
// slider takes the number. An index without a row changes nothing, since each lookup then yields
// null.
void PeqBandPanel::showBand(int i, int type, double freq, const QString &gainText, double gain, const QString &qText)
{
    showType(i, type);
    showText(m_map_edit_freq.value(i), QString::number(int(freq)));
    showText(m_map_edit_gain.value(i), gainText);
    if (DoubleSlider *slider = m_map_silider_gain.value(i))
        slider->setDoubleValueSilently(gain);
    showText(m_map_edit_quality.value(i), qText);
}

void PeqBandPanel::showType(int i, int type)
{
    if (QComboBox *combo = m_vec_combobox_filter_type.value(i)) {
        // Without the blocker the new index would leave as filterTypeChanged, as if the user had
        // chosen it.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(type);
    }
}

// Gives every band the limits of a device family: new validators for the three edits and a new
// slider range. An unknown family leaves the present limits in place.
void PeqBandPanel::setRangesForFamily(int family, QObject *validatorOwner)
{
    const EqEditorRanges *ranges = EqEditorRanges::ofFamily(family);
    if (!ranges)
        return;
    for (auto it = m_map_silider_gain.cbegin(); it != m_map_silider_gain.cend(); ++it) {
        const int i = it.key();
        if (ValidatingLineEdit *edit = m_map_edit_freq.value(i))
            replaceValidator(edit, new FrequencyValidator(ranges->freqMin, ranges->freqMax, validatorOwner));
        if (ValidatingLineEdit *edit = m_map_edit_gain.value(i))
            replaceValidator(edit, new GainValidator(ranges->gainMin, ranges->gainMax, 1, validatorOwner));
        if (ValidatingLineEdit *edit = m_map_edit_quality.value(i))
            replaceValidator(edit, new QValueValidator(ranges->qMin, ranges->qMax, ranges->qDecimals, validatorOwner));
        // A narrower range clamps the slider: that is no edit of the user's and must reach no handler.
        const QSignalBlocker blocker(it.value());
        // Only the slider follows the limits at once: a gain of 12 under a new maximum of 10 moves
        // it to 10, while the edit keeps its text until showBand() writes it.
        it.value()->setDoubleRange(ranges->gainMin, ranges->gainMax, kSliderSteps);
    }
    // Not every family moves the ruler; for the others it keeps the range it had.
    if (ranges->setsRuler && customscale_peq_text)
        customscale_peq_text->setRange(float(ranges->gainMin), float(ranges->gainMax));
}

// Tests the given values, not the texts on show, against the validators the edits hold now. Both
// bounds are included: with limits of -12 and 12, a gain of 12 fits and 12.1 does not. An edit
// that is missing or has no validator of the expected class sets no limit.
bool PeqBandPanel::rowHolds(int i, double freq, double gain, double q) const
{
    const auto limits = [](const ValidatingLineEdit *edit) { return edit ? edit->validator() : nullptr; };
    const auto *freqLimits = qobject_cast<const FrequencyValidator *>(limits(m_map_edit_freq.value(i)));
    const auto *gainLimits = qobject_cast<const GainValidator *>(limits(m_map_edit_gain.value(i)));
    const auto *qLimits = qobject_cast<const QValueValidator *>(limits(m_map_edit_quality.value(i)));
    return (!freqLimits || (freq >= freqLimits->min() && freq <= freqLimits->max()))
        && (!gainLimits || (gain >= gainLimits->min() && gain <= gainLimits->max()))
        && (!qLimits || (q >= qLimits->min() && q <= qLimits->max()));
}

// Rows are hidden, not removed, so they keep their controls and values: 5 shows bands 0 to 4, 0
// hides them all, and a number above the row count shows every row.
void PeqBandPanel::showBandRows(int n)
{
    for (auto it = m_map_peq_rows.cbegin(); it != m_map_peq_rows.cend(); ++it) {
        if (it.value())
            it.value()->setVisible(it.key() < n);
    }
}
