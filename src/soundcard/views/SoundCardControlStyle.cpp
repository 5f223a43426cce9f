/*
 * Gives buttons a two-state look and builds ready-styled dials for callers that supply the sizes
 * and ranges. A button's look lives in its dynamic property, which both setters read back and
 * compare before they restyle anything, so repeated calls with the same state cost little. Both
 * dial factories set the parts particular to their kind themselves and pass the rest to one shared
 * helper, which keeps the two kinds alike. Nothing is remembered here between calls: the state map
 * belongs to the caller.
 */
#include "SoundCardControlStyle.h"

#include "BidirectionalDial.h"
#include "GradientDial.h"
#include "UiHooks.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace {

// The style sheets select on this name and the setters read it back, so a rename has to reach the
// style sheets too.
const char *const stateProperty = "state";

QString stateText(bool selected)
{
    return selected ? QStringLiteral("selected") : QStringLiteral("normal");
}

void applyState(QWidget *button, const QString &text)
{
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes, so the
    // property is set first and the repolish follows.
    button->setProperty(stateProperty, text);
    repolishWidget(button);
    // This schedules a repaint of the whole top-level window, not just the button, which is one
    // reason the callers skip unchanged states.
    button->window()->update();
}

// On a bidirectional dial this fills the whole arc; on a gradient dial it is just the start of the
// gradient.
const QColor arcColor(QStringLiteral("#A0D8FF"));
const QColor ringColor(QStringLiteral("#050505"));
const QColor trackColor(QStringLiteral("#CCCCCC"));
const QColor tickColor(QStringLiteral("#555555"));

// The ring, track, knob and ticks both dial kinds share, in the console's colours.
void styleRingTrackAndTicks(DialBase *dial, int outerRingWidth, int trackWidth, int progressWidth, int knobRadius,
                            int majorTickCount, int majorTickLength, int majorTickWidth, int minorTickCount,
                            int minorTickLength, int minorTickWidth)
{
    dial->setOuterRingColor(ringColor);
    dial->setOuterRingWidth(outerRingWidth);
    dial->setTrackColor(trackColor);
    dial->setTrackWidth(trackWidth);
    dial->setProgressWidth(progressWidth);
    // The knob takes the track's colour, so a change to trackColor recolours both.
    dial->setKnobColor(trackColor);
    dial->setKnobRadius(knobRadius);
    dial->setMajorTickCount(majorTickCount);
    dial->setMajorTickLength(majorTickLength);
    dial->setMajorTickWidth(majorTickWidth);
    dial->setMajorTickColor(tickColor);
    dial->setMinorTickCount(minorTickCount);
    dial->setMinorTickLength(minorTickLength);
    dial->setMinorTickWidth(minorTickWidth);
    dial->setMinorTickColor(tickColor);
}

} // namespace

// A button that was not styled before has no such property, which reads as an empty string and
// matches neither word, so its first call applies the style even for "normal".
void SoundCardControlStyle::setButtonSelectedState(QWidget *button, bool selected)
{
    const QString expected = stateText(selected);
    if (button->property(stateProperty).toString() != expected)
        applyState(button, expected);
}

void SoundCardControlStyle::syncButtonSelectedState(QWidget *button, bool selected, QMap<int, int> &states, int key)
{
    const QString expected = stateText(selected);
    const int flag = selected ? 1 : 0;
    // Both the look and the record must agree to skip the work. A button already showing
    // "selected" whose key is absent counts as 0 against 1, so the record is written and the style
    // applied again.
    if (button->property(stateProperty).toString() == expected && states.value(key, 0) == flag)
        return;
    states[key] = flag;
    applyState(button, expected);
}

BidirectionalDial *SoundCardControlStyle::createBidirectionalDial(
    const QString &objectName, int knobShape, int minimum, int maximum, int origin, int value, bool showMinorTickLabels,
    bool showMajorTickLabels, int outerRingWidth, int trackWidth, int progressWidth, int knobRadius, int majorTickCount,
    int majorTickLength, int majorTickWidth, int minorTickCount, int minorTickLength, int minorTickWidth,
    int tickLabelGap, int progressTrackGap, int trackKnobGap)
{
    // The dial has no parent, so the caller owns it until it is given one, for instance by a
    // layout.
    auto *dial = new BidirectionalDial;
    dial->setObjectName(objectName);
    dial->setRange(minimum, maximum);
    dial->setOrigin(origin);
    dial->setValue(value);
    dial->setShowMinorTickLabels(showMinorTickLabels);
    dial->setShowMajorTickLabels(showMajorTickLabels);
    // The same colour at both ends of both gradients gives a flat arc on either side of the
    // origin.
    dial->setLeftGradientStartColor(arcColor);
    dial->setLeftGradientEndColor(arcColor);
    dial->setRightGradientStartColor(arcColor);
    dial->setRightGradientEndColor(arcColor);
    // The cast checks nothing; knobShape must already be a valid KnobShape value.
    dial->setKnobShape(BidirectionalDial::KnobShape(knobShape));
    styleRingTrackAndTicks(dial, outerRingWidth, trackWidth, progressWidth, knobRadius, majorTickCount, majorTickLength,
                           majorTickWidth, minorTickCount, minorTickLength, minorTickWidth);
    dial->setTickLabelGap(tickLabelGap);
    dial->setProgressTrackGap(progressTrackGap);
    dial->setTrackKnobGap(trackKnobGap);
    return dial;
}

GradientDial *SoundCardControlStyle::createGradientDial(const QString &objectName, int minimum, int maximum, int value,
                                                        int outerRingWidth, int trackWidth, int progressWidth,
                                                        int knobRadius, int majorTickCount, int majorTickLength,
                                                        int majorTickWidth, int minorTickCount, int minorTickLength,
                                                        int minorTickWidth, int tickOffset, int tickGap)
{
    auto *dial = new GradientDial;
    dial->setObjectName(objectName);
    dial->setRange(minimum, maximum);
    dial->setValue(value);
    dial->setGradientStartColor(arcColor);
    dial->setGradientMidColor(QColor(QStringLiteral("#F0F0F0")));
    dial->setGradientEndColor(QColor(QStringLiteral("#FFB060")));
    // These are long runs of plain ints, so the compiler cannot notice two swapped arguments; keep
    // the order in step with the helper's.
    styleRingTrackAndTicks(dial, outerRingWidth, trackWidth, progressWidth, knobRadius, majorTickCount, majorTickLength,
                           majorTickWidth, minorTickCount, minorTickLength, minorTickWidth);
    dial->setTickOffset(tickOffset);
    dial->setTickGap(tickGap);
    return dial;
}
