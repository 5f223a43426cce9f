/*
 * Draws an audio-style level bar with scale, held peak, clip indicator and marker on top of
 * QProgressBar. Readings enter through setLevel, which sets bar, peak and clip levels and starts
 * whichever of them has to hold and then fall; a ticker then drives advance until nothing moves.
 * Both take a pixel snapshot with shown before changing anything and hand it to updateIfMoved,
 * which repaints just the part that moved. Painting puts the moving parts over a cached picture of
 * everything still, and restyle drops that picture whenever a property, style or font changes. The
 * cached picture's painter also stores the geometry the moving parts use.
 */
#include "LevelMeter.h"

#include "LevelMeterTicker.h"
#include "StyleSheetBackground.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QThread>

#include <cmath>

namespace {

// Ceiling for the hold counters, which count milliseconds: 1 << 30 is about 12.4 days, and it
// leaves an int room to spare.
constexpr int GLOB_HoldCountCap = 1 << 30;

// Levels just below full scale read as full scale on the bar (the marker keeps the true value).
double snappedLevel(double level)
{
    return (level > -0.69 && level < -0.6) ? 0.0 : level;
}

// Adds in 64 bits and caps afterwards, so a very long gap between two clock readings cannot
// overflow the int counter.
int addHold(int count, qint64 ms)
{
    return int(qMin<qint64>(qint64(count) + ms, GLOB_HoldCountCap));
}

// Square caps make a line reach half its width past both end points.
QPen linePen(const QColor &color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// QProgressBar supplies the orientation and the widget base; its own text is switched off because
// the meter does all its drawing itself.
LevelMeter::LevelMeter(Qt::Orientation orientation, QWidget *parent)
    : QProgressBar(parent)
    , m_tickValues { 0.0, -6.0, -12.0, -18.0, -24.0, -36.0, -60.0 }
    , m_colorLow(172, 213, 255)
    , m_colorMid(255, 194, 109)
    , m_colorHigh(254, 58, 23)
    , m_grooveColor(0, 0, 0)
    , m_borderColor(69, 72, 77)
    , m_tickColor(204, 204, 204)
    , m_labelColor(204, 204, 204)
    , m_clipIndicatorColor(15, 15, 15)
    , m_levelMarkerColor(230, 126, 34)
    , m_peakColor(247, 117, 70)
{
    // Registered by type so that signals carrying these values can also travel through queued
    // connections.
    qRegisterMetaType<QVector<double>>();
    qRegisterMetaType<LevelMeter::ScalePosition>();
    qRegisterMetaType<LevelMeter::BarStyle>();
    // Labels run parallel to the tick values: paintScale reads both with the same index.
    for (double value : qAsConst(m_tickValues))
        m_tickLabels.append(tickLabelText(value));
    setTextVisible(false);
    // The parameter hides the method of the same name, hence this->. A new QProgressBar is
    // horizontal, so this branch serves the vertical meter.
    if (orientation != this->orientation()) {
        setOrientation(orientation);
        updateGeometry();
        restyle();
    }
}

LevelMeter::~LevelMeter()
{
    // The meter is subscribed while some animation bit is set, so an idle one has nothing to take
    // back.
    if (m_animations != 0 && ticker())
        ticker()->unsubscribe(this);
}

// Common body of the simple setters. Callers pass the value already limited to its range, so a
// request that is limited to the present value changes and signals nothing. Geometry both renews
// the size hints and repaints, Repaint drops the cached picture, and Silent does neither because
// advance or setLevel reads the value the next time it runs.
template<typename T, typename Arg>
void LevelMeter::assign(T &member, const T &value, void (LevelMeter::*signal)(Arg), Effect effect)
{
    if (member == value)
        return;
    // Stored before the signal goes out, so a slot that reads the property back sees the new
    // value.
    member = value;
    emit(this->*signal)(member);
    if (effect == Effect::Geometry)
        updateGeometry();
    if (effect != Effect::Silent)
        restyle();
}

// If the bounds are crossed, the minimum wins. NaN fails the comparison inside qMin and would come
// out as the maximum, which is why setLevel replaces it beforehand.
double LevelMeter::clamp(double v) const
{
    return qMax(m_minimumLevel, qMin(v, m_maximumLevel));
}

// Covers the bar's three levels; peak and clip are not touched here, and setRange clamps those
// itself.
void LevelMeter::clampLevels()
{
    m_level = clamp(m_level);
    m_displayedLevel = clamp(m_displayedLevel);
    m_targetLevel = clamp(m_targetLevel);
}

void LevelMeter::setMinimumLevel(double v)
{
    if (v == m_minimumLevel)
        return;
    m_minimumLevel = v;
    clampLevels();
    emit minimumLevelChanged(v);
    restyle();
}

void LevelMeter::setMaximumLevel(double v)
{
    if (v == m_maximumLevel)
        return;
    m_maximumLevel = v;
    clampLevels();
    emit maximumLevelChanged(v);
    restyle();
}

// Moves both bounds in one step. Going from -60..0 to 10..20 through the single setters would pass
// through a minimum of 10 above a maximum of 0, and clampLevels would run against that.
void LevelMeter::setRange(double minimum, double maximum)
{
    // Written as a negation so that a NaN bound is refused along with equal or reversed ones.
    if (!(minimum < maximum))
        return;
    m_minimumLevel = minimum;
    m_maximumLevel = maximum;
    clampLevels();
    m_peakLevel = clamp(m_peakLevel);
    m_clipLevel = clamp(m_clipLevel);
    emit minimumLevelChanged(minimum);
    emit maximumLevelChanged(maximum);
    restyle();
}

// Takes one reading. The bar rises at once but falls through the LevelFall animation when
// smoothing is on; peak and clip are then updated from the same reading, and the repaint is worked
// out from the difference between the state before and after.
void LevelMeter::setLevel(double v)
{
    // A call from another thread is queued to the widget's own thread, as widget state may be
    // touched only there. With this as the context object, Qt drops the queued call if the meter
    // is destroyed first.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, v] { setLevel(v); }, Qt::QueuedConnection);
        return;
    }
    // A broken reading must not light the whole bar.
    const double value = std::isnan(v) ? m_minimumLevel : v;
    // Must be taken before any level changes, or updateIfMoved would find no difference.
    const Shown before = shown();

    const double clamped = clamp(value);
    m_level = clamped;
    m_targetLevel = clamped;

    if (!m_levelSmoothEnabled) {
        m_displayedLevel = clamped;
    } else if (clamped >= m_displayedLevel) {
        // A rise ends any fall in progress and clears the hold, so the next drop waits the full
        // hold time again.
        m_displayedLevel = clamped;
        m_levelHoldCount = 0;
        stopAnimation(LevelFall);
    } else if (!(m_animations & LevelFall)) {
        // Starts hold and fall for the first lower reading. Further lower readings during the fall
        // just move m_targetLevel; restarting the hold for each of them would keep the bar up for
        // as long as the signal kept sinking.
        m_levelHoldCount = 0;
        startAnimation(LevelFall);
    }

    if (m_peakHoldEnabled) {
        // Compares the unclamped reading: with a maximum of 0, a reading of 3 still counts as
        // reaching a peak of 0 and renews its hold, while one below the minimum does not renew a
        // peak that lies on the minimum.
        if (value >= m_peakLevel) {
            m_peakLevel = clamped;
            m_peakHoldCount = 0;
            // A resting peak counts its hold from a clock time, so a renewed hold has to move that
            // start time as well as clear the counter.
            if (m_peakRestingSince >= 0)
                m_peakRestingSince = ticker() ? ticker()->now() : 0;
        }
        startPeakAnimation();
    }

    if (m_clipIndicatorEnabled) {
        // A clip during the hold neither re-arms nor lengthens it.
        if (value >= m_maximumLevel && (m_clipLevel <= m_minimumLevel || m_clipHoldCount >= m_clipHoldTime)) {
            m_clipLevel = m_maximumLevel;
            m_clipHoldCount = 0;
        }
        // ClipFall covers the hold as well as the decay, so it starts as soon as the indicator is
        // armed.
        if (m_clipLevel > m_minimumLevel && !(m_animations & ClipFall))
            startAnimation(ClipFall);
    }

    // Sent for each reading handled here, even when the level stays the same.
    emit levelChanged(m_level);
    updateIfMoved(before);
}

void LevelMeter::setScaleVisible(bool v)
{
    assign(m_scaleVisible, v, &LevelMeter::scaleVisibleChanged, Effect::Geometry);
}

void LevelMeter::setTickLabelsVisible(bool v)
{
    assign(m_tickLabelsVisible, v, &LevelMeter::tickLabelsVisibleChanged, Effect::Geometry);
}

// Fits the stored side to the orientation without changing it. A stored ScaleTop reads as
// ScaleRight on a vertical meter and as ScaleTop again once the meter is turned back.
LevelMeter::ScalePosition LevelMeter::scalePosition() const
{
    if (orientation() == Qt::Vertical)
        return m_scalePosition == ScaleLeft ? ScaleLeft : ScaleRight;
    return m_scalePosition == ScaleTop ? ScaleTop : ScaleBottom;
}

void LevelMeter::setScalePosition(ScalePosition v)
{
    assign(m_scalePosition, v, &LevelMeter::scalePositionChanged, Effect::Geometry);
}

void LevelMeter::setTickLength(int v)
{
    assign(m_tickLength, qMax(2, v), &LevelMeter::tickLengthChanged, Effect::Geometry);
}

void LevelMeter::setTickValues(const QVector<double> &v)
{
    m_tickValues = v;
    // Rebuilt together with the values so that both lists keep the same length. The order of the
    // values matters: paintScale puts minor ticks between neighbours and compares a label with the
    // last one drawn.
    m_tickLabels.clear();
    for (double value : v)
        m_tickLabels.append(tickLabelText(value));
    emit tickValuesChanged(m_tickValues);
    updateGeometry();
    restyle();
}

void LevelMeter::setScaleExponent(double v)
{
    // The exponent stays above zero: at 0, fraction would send each level above the minimum to the
    // full length.
    assign(m_scaleExponent, qMax(0.05, v), &LevelMeter::scaleExponentChanged, Effect::Repaint);
}

void LevelMeter::setBarStyle(BarStyle v)
{
    assign(m_barStyle, v, &LevelMeter::barStyleChanged, Effect::Repaint);
}

void LevelMeter::setColorLow(const QColor &c)
{
    assign(m_colorLow, c, &LevelMeter::colorLowChanged, Effect::Repaint);
}

void LevelMeter::setColorMid(const QColor &c)
{
    assign(m_colorMid, c, &LevelMeter::colorMidChanged, Effect::Repaint);
}

void LevelMeter::setColorHigh(const QColor &c)
{
    assign(m_colorHigh, c, &LevelMeter::colorHighChanged, Effect::Repaint);
}

void LevelMeter::setMidThreshold(double v)
{
    assign(m_midThreshold, v, &LevelMeter::midThresholdChanged, Effect::Repaint);
}

void LevelMeter::setHighThreshold(double v)
{
    assign(m_highThreshold, v, &LevelMeter::highThresholdChanged, Effect::Repaint);
}

void LevelMeter::setGrooveColor(const QColor &c)
{
    assign(m_grooveColor, c, &LevelMeter::grooveColorChanged, Effect::Repaint);
}

void LevelMeter::setBorderColor(const QColor &c)
{
    assign(m_borderColor, c, &LevelMeter::borderColorChanged, Effect::Repaint);
}

void LevelMeter::setTickColor(const QColor &c)
{
    assign(m_tickColor, c, &LevelMeter::tickColorChanged, Effect::Repaint);
}

void LevelMeter::setLabelColor(const QColor &c)
{
    assign(m_labelColor, c, &LevelMeter::labelColorChanged, Effect::Repaint);
}

void LevelMeter::setSegmentLength(int v)
{
    // With the gap's minimum of 1 this keeps the segment step at 3 px or more, so the loops in
    // paintBar move forward.
    assign(m_segmentLength, qMax(2, v), &LevelMeter::segmentLengthChanged, Effect::Repaint);
}

void LevelMeter::setSegmentGap(int v)
{
    assign(m_segmentGap, qMax(1, v), &LevelMeter::segmentGapChanged, Effect::Repaint);
}

void LevelMeter::setBarWidth(int v)
{
    assign(m_barWidth, qMax(0, v), &LevelMeter::barWidthChanged, Effect::Geometry);
}

void LevelMeter::setBarHeight(int v)
{
    assign(m_barHeight, qMax(0, v), &LevelMeter::barHeightChanged, Effect::Geometry);
}

void LevelMeter::setBarSizeFixed(bool v)
{
    assign(m_barSizeFixed, v, &LevelMeter::barSizeFixedChanged, Effect::Geometry);
}

void LevelMeter::setBarPadding(int v)
{
    assign(m_barPadding, qMax(0, v), &LevelMeter::barPaddingChanged, Effect::Repaint);
}

void LevelMeter::setLevelSmoothEnabled(bool v)
{
    if (v == m_levelSmoothEnabled)
        return;
    m_levelSmoothEnabled = v;
    if (!v) {
        // With smoothing off nothing would finish the fall, so the bar jumps to where it was
        // heading.
        stopAnimation(LevelFall);
        m_displayedLevel = m_targetLevel;
    }
    emit levelSmoothEnabledChanged(v);
    restyle();
}

void LevelMeter::setLevelHoldTime(int v)
{
    assign(m_levelHoldTime, qMax(0, v), &LevelMeter::levelHoldTimeChanged, Effect::Silent);
}

void LevelMeter::setLevelDecayRate(double v)
{
    // The rate is in level units per second. Keeping it above zero makes a fall reach its target,
    // so the animation ends and the ticker can let the meter go.
    assign(m_levelDecayRate, qMax(0.1, v), &LevelMeter::levelDecayRateChanged, Effect::Silent);
}

void LevelMeter::setClipIndicatorEnabled(bool v)
{
    if (v == m_clipIndicatorEnabled)
        return;
    m_clipIndicatorEnabled = v;
    if (!v) {
        stopAnimation(ClipFall);
        // Putting the level on the minimum marks the indicator as dark, so the next clip after
        // switching it on again arms it at once.
        m_clipLevel = m_minimumLevel;
    }
    emit clipIndicatorEnabledChanged(v);
    // The indicator takes room, so the size hints change with it.
    updateGeometry();
    restyle();
}

void LevelMeter::setClipIndicatorColor(const QColor &c)
{
    assign(m_clipIndicatorColor, c, &LevelMeter::clipIndicatorColorChanged, Effect::Repaint);
}

// One size for both directions. It is written out instead of using assign because three properties
// change together, and all three signals go out even if just one of them differed.
void LevelMeter::setClipIndicatorSize(int v)
{
    const int size = qMax(4, v);
    if (size == m_clipIndicatorSize && size == m_clipWidth && size == m_clipHeight)
        return;
    m_clipIndicatorSize = m_clipWidth = m_clipHeight = size;
    emit clipIndicatorSizeChanged(size);
    emit clipWidthChanged(size);
    emit clipHeightChanged(size);
    updateGeometry();
    restyle();
}

void LevelMeter::setClipGap(int v)
{
    assign(m_clipGap, qMax(0, v), &LevelMeter::clipGapChanged, Effect::Geometry);
}

void LevelMeter::setClipHoldTime(int v)
{
    assign(m_clipHoldTime, qMax(0, v), &LevelMeter::clipHoldTimeChanged, Effect::Silent);
}

void LevelMeter::setClipDecayRate(double v)
{
    assign(m_clipDecayRate, qMax(0.1, v), &LevelMeter::clipDecayRateChanged, Effect::Silent);
}

void LevelMeter::setClipWidth(int v)
{
    // Zero is allowed and means automatic: indicatorLength then uses twice the bar's thickness.
    assign(m_clipWidth, qMax(0, v), &LevelMeter::clipWidthChanged, Effect::Geometry);
}

void LevelMeter::setClipHeight(int v)
{
    assign(m_clipHeight, qMax(0, v), &LevelMeter::clipHeightChanged, Effect::Geometry);
}

void LevelMeter::setLevelMarkerVisible(bool v)
{
    assign(m_levelMarkerVisible, v, &LevelMeter::levelMarkerVisibleChanged, Effect::Repaint);
}

void LevelMeter::setLevelMarkerColor(const QColor &c)
{
    assign(m_levelMarkerColor, c, &LevelMeter::levelMarkerColorChanged, Effect::Repaint);
}

void LevelMeter::setPeakHoldEnabled(bool v)
{
    if (v == m_peakHoldEnabled)
        return;
    m_peakHoldEnabled = v;
    if (v) {
        // A new peak starts on the current level and at rest, so its hold is counted from the
        // clock until the level drops away from it.
        m_peakLevel = m_level;
        m_peakHoldCount = 0;
        m_peakRestingSince = ticker() ? ticker()->now() : 0;
    } else {
        stopAnimation(PeakFall);
        m_peakLevel = m_minimumLevel;
        // A negative time means the peak is not resting.
        m_peakRestingSince = -1;
    }
    emit peakHoldEnabledChanged(v);
    restyle();
}

void LevelMeter::setPeakColor(const QColor &c)
{
    assign(m_peakColor, c, &LevelMeter::peakColorChanged, Effect::Repaint);
}

void LevelMeter::setPeakHoldTime(int v)
{
    assign(m_peakHoldTime, qMax(0, v), &LevelMeter::peakHoldTimeChanged, Effect::Silent);
}

void LevelMeter::setPeakDecayRate(double v)
{
    assign(m_peakDecayRate, qMax(0.1, v), &LevelMeter::peakDecayRateChanged, Effect::Silent);
}

void LevelMeter::setBorderRadius(int v)
{
    assign(m_borderRadius, qMax(0, v), &LevelMeter::borderRadiusChanged, Effect::Repaint);
}

// Lit while the clip level is held at the maximum, with a small tolerance for rounding. The first
// step of the decay turns it dark, although ClipFall goes on until the level reaches the minimum.
bool LevelMeter::isClipLit() const
{
    return m_clipIndicatorEnabled && m_clipLevel >= m_maximumLevel - 1e-9;
}

// Maps a level to its share of the bar, from 0 to 1. In a range of -60..0 the level -30 lies
// halfway: exponent 1 gives 0.5, exponent 2 gives 0.25. An empty range gives 0, and the negated
// comparisons send NaN to 0 too, so callers can multiply by a pixel length without checking.
double LevelMeter::fraction(double v) const
{
    if (!(m_maximumLevel > m_minimumLevel))
        return 0.0;
    const double t = (v - m_minimumLevel) / (m_maximumLevel - m_minimumLevel);
    if (!(t > 0.0))
        return 0.0;
    const double f = std::pow(qMin(t, 1.0), m_scaleExponent);
    return f > 0.0 ? qMin(f, 1.0) : 0.0;
}

// Whole numbers lose their decimals and others keep one: -6.0 gives "-6" and -7.5 gives "-7.5".
QString LevelMeter::tickLabelText(double v)
{
    if (std::fabs(v) < 1e-9)
        return QStringLiteral("0");
    const double rounded = std::floor(v + 0.5);
    if (std::fabs(v - rounded) < 1e-9)
        return QString::number(rounded, 'f', 0);
    return QString::number(v, 'f', 1);
}

// The meter's own ticker if one is set, otherwise the shared one. The result may be null, so
// callers test it before use.
LevelMeterTicker *LevelMeter::ticker() const
{
    return m_ticker ? m_ticker.data() : LevelMeterTicker::shared();
}

void LevelMeter::setTicker(LevelMeterTicker *ticker)
{
    // The subscription has to be taken back before m_ticker changes, because ticker() would then
    // name the new one. Passing null returns the meter to the shared ticker.
    if (m_animations != 0 && this->ticker())
        this->ticker()->unsubscribe(this);
    m_ticker = ticker;
    if (m_animations != 0 && this->ticker())
        this->ticker()->subscribe(this);
}

// Clears the animation bits without unsubscribing, since the ticker is the one leaving. Levels
// stay where they are, and the next startAnimation finds the meter idle and subscribes afresh.
void LevelMeter::tickerGone(LevelMeterTicker *ticker)
{
    if (m_ticker == ticker)
        m_ticker = nullptr;
    m_animations = 0;
}

void LevelMeter::startAnimation(Animation animation)
{
    // Only the step from no animation to the first one subscribes; later ones share that
    // subscription.
    const bool idle = m_animations == 0;
    m_animations |= animation;
    if (idle && ticker())
        ticker()->subscribe(this);
}

void LevelMeter::stopAnimation(Animation animation)
{
    if (!(m_animations & animation))
        return;
    m_animations &= ~animation;
    if (m_animations == 0 && ticker())
        ticker()->unsubscribe(this);
}

// Decides whether the peak needs ticks. It does only while it stands above its floor, the higher
// of the minimum and the current level.
void LevelMeter::startPeakAnimation()
{
    if (m_animations & PeakFall)
        return;
    const qint64 now = ticker() ? ticker()->now() : 0;
    // A peak resting on its floor has nothing to move; its hold keeps counting by the clock instead
    // of by ticks, so an idle meter needs no timer.
    if (m_peakLevel <= qMax(m_minimumLevel, m_level)) {
        if (m_peakRestingSince < 0)
            m_peakRestingSince = now;
        return;
    }
    if (m_peakRestingSince >= 0) {
        // Credits the time spent at rest to the hold. A peak that came to rest at 1000 ms and is
        // left behind by the level at 1400 ms has used up 400 ms, so with a hold time of 1500 it
        // waits another 1100 ms.
        m_peakHoldCount = addHold(m_peakHoldCount, now - m_peakRestingSince);
        m_peakRestingSince = -1;
    }
    startAnimation(PeakFall);
}

// Called from advance, so it clears the bit directly instead of through stopAnimation: advance
// tells the ticker by its return value whether the meter is still moving.
void LevelMeter::settlePeak()
{
    m_animations &= ~PeakFall;
    m_peakRestingSince = ticker() ? ticker()->now() : 0;
}

// Reduces the state to whole pixels, rounded down just as the paint methods do, so a change
// smaller than a pixel repaints nothing. On a 200 px bar over -60..0 with exponent 1, -30 lands on
// 100. The marker uses the true level, while bar and peak use the snapped one.
LevelMeter::Shown LevelMeter::shown() const
{
    Shown result;
    if (m_paintedLength <= 0)
        return result;
    result.bar = int(m_paintedLength * fraction(snappedLevel(m_displayedLevel)));
    result.marker = int(m_paintedLength * fraction(m_displayedLevel));
    result.peak = int(m_paintedLength * fraction(snappedLevel(m_peakLevel)));
    result.peakVisible = m_peakHoldEnabled && m_peakLevel > m_minimumLevel;
    result.clipLit = isClipLit();
    return result;
}

void LevelMeter::updateIfMoved(const Shown &before)
{
    const Shown now = shown();
    // The clip light is part of the cached picture, so switching it repaints the whole widget.
    // After a paint that was too small for a bar the length is 0, both snapshots are equal and
    // nothing is repainted; a negative length repaints regardless.
    if (m_paintedLength <= 0 || now.clipLit != before.clipLit) {
        if (m_paintedLength < 0 || !(now == before))
            update();
        return;
    }
    if (now == before)
        return;
    // Only the strip between the old and new bar end, marker and peak changes.
    int low = qMin(qMin(before.bar, before.marker), qMin(now.bar, now.marker));
    int high = qMax(qMax(before.bar, before.marker), qMax(now.bar, now.marker));
    for (const Shown *state : { &before, &now }) {
        if (state->peakVisible) {
            low = qMin(low, state->peak);
            high = qMax(high, state->peak);
        }
    }
    // The marker reaches 4 px past its position and the peak line is clamped 2 px inside the ends; a
    // segment lights whole.
    const int reach = 6 + (m_barStyle == SegmentedBar ? m_segmentLength + m_segmentGap : 0);
    // A vertical bar grows upwards, so its strip is measured back from the bottom. With a bar
    // moving from 40 to 50 on a plain style, the reach is 6 and the strip is 10 + 12 + 1 = 23 px
    // long, across the full width or height of the widget.
    if (orientation() == Qt::Vertical)
        update(QRect(0, m_inner.bottom() - high - reach, width(), high - low + 2 * reach + 1));
    else
        update(QRect(m_inner.left() + low - reach, 0, high - low + 2 * reach + 1, height()));
}

// Moves the running animations on by one tick and returns whether any is left. Each first fills
// its hold counter and then falls by rate times interval: 50 ms at 20 units per second lowers a
// level by 1. The tick that completes a hold already takes the first step down.
bool LevelMeter::advance(int intervalMs)
{
    const Shown before = shown();
    if (m_animations & LevelFall) {
        m_levelHoldCount = addHold(m_levelHoldCount, intervalMs);
        if (m_levelHoldCount >= m_levelHoldTime) {
            const double lowered = m_displayedLevel - intervalMs * m_levelDecayRate / 1000.0;
            // A step that would reach or pass the target lands exactly on it, so the bar does not
            // dip below the reading.
            if (m_targetLevel >= lowered) {
                m_displayedLevel = m_targetLevel;
                m_animations &= ~LevelFall;
            } else {
                m_displayedLevel = lowered;
            }
        }
    }
    if (m_animations & PeakFall) {
        m_peakHoldCount = addHold(m_peakHoldCount, intervalMs);
        // The peak rests on the measured level, not on the smoothed bar.
        const double floor = qMax(m_minimumLevel, m_level);
        // The level has caught up with the peak since the last tick, so there is nothing left to
        // lower.
        if (m_peakLevel <= floor) {
            settlePeak();
        } else if (m_peakHoldCount >= m_peakHoldTime) {
            const double lowered = m_peakLevel - intervalMs * m_peakDecayRate / 1000.0;
            if (floor >= lowered) {
                m_peakLevel = floor;
                settlePeak();
            } else {
                m_peakLevel = lowered;
            }
        }
    }
    if (m_animations & ClipFall) {
        m_clipHoldCount = addHold(m_clipHoldCount, intervalMs);
        if (m_clipHoldCount >= m_clipHoldTime) {
            const double lowered = m_clipLevel - intervalMs * m_clipDecayRate / 1000.0;
            if (m_minimumLevel >= lowered) {
                m_clipLevel = m_minimumLevel;
                m_animations &= ~ClipFall;
            } else {
                m_clipLevel = lowered;
            }
        }
    }
    // One repaint request covers whatever bar, peak and clip did in this tick.
    updateIfMoved(before);
    return m_animations != 0;
}

const LevelMeterStyle &LevelMeter::sheetStyle() const
{
    // Parsing the sheet is the costly part of a paint and the sheet rarely changes: read it again
    // only when its text does.
    const QString sheet = styleSheet();
    // The flag makes the first call read the sheet whatever the key holds.
    if (!m_sheetRead || sheet != m_sheetKey) {
        m_sheetStyle = LevelMeterStyle::read(sheet);
        m_sheetKey = sheet;
        m_sheetRead = true;
    }
    return m_sheetStyle;
}

// Space the scale needs across the bar: ticks, a 4 px gap and the labels. A vertical scale needs
// its widest label and a horizontal one the line height. A widest label of 18.2 px with ticks of 8
// takes 19 + 4 + 8 = 31 px.
int LevelMeter::scaleExtent(bool vertical) const
{
    if (!m_scaleVisible)
        return 0;
    if (!m_tickLabelsVisible)
        return m_tickLength;
    const QFontMetricsF metrics(font());
    qreal labelExtent = 0.0;
    if (vertical) {
        for (const QString &label : m_tickLabels)
            labelExtent = qMax(labelExtent, metrics.horizontalAdvance(label));
    } else {
        labelExtent = metrics.height();
    }
    return int(std::ceil(labelExtent)) + 4 + m_tickLength;
}

// Cuts the scale's room off the given area and returns what is left for the bar. Besides the
// extent, 4 px separate bar and scale; scaleBase uses the same distance, so the two must change
// together.
QRect LevelMeter::barRect(const QRect &area, const Layout &layout, int extent) const
{
    // Needs both sizes set, yet fixes just the thickness; along its length the bar still fills the
    // area.
    if (m_barSizeFixed && m_barWidth > 0 && m_barHeight > 0) {
        // A fixed bar keeps to the area's left (top) edge rather than its middle.
        if (layout.vertical) {
            const int x = area.left() + (layout.side == ScaleLeft ? extent + 4 : 0);
            // right() is the last pixel inside, hence the + 1. The thickness is cut to the space
            // left but kept at 4 px, the least paintEvent will draw.
            const int width = qMax(qMin(m_barWidth, area.right() + 1 - x), 4);
            return QRect(x, area.top(), width, area.height());
        }
        const int y = area.top() + (layout.side == ScaleTop ? extent + 4 : 0);
        const int height = qMax(qMin(m_barHeight, area.bottom() + 1 - y), 4);
        return QRect(area.left(), y, area.width(), height);
    }
    if (extent == 0)
        return area;
    const int room = extent + 4;
    switch (layout.side) {
    case ScaleLeft:
        return area.adjusted(room, 0, 0, 0);
    case ScaleRight:
        return area.adjusted(0, 0, -room, 0);
    case ScaleTop:
        return area.adjusted(0, room, 0, 0);
    case ScaleBottom:
        break;
    }
    return area.adjusted(0, 0, 0, -room);
}

// Layout, painting and size hints all ask here, so they agree on the automatic length of twice the
// bar's thickness.
int LevelMeter::indicatorLength(int explicitLength, int crossSize) const
{
    return explicitLength > 0 ? explicitLength : 2 * crossSize;
}

// Works out the geometry in two passes, because an automatic clip length depends on the bar's
// thickness. The clip indicator then takes space along the length only, so the thickness found in
// the first pass still holds in the second.
LevelMeter::Layout LevelMeter::layout() const
{
    Layout result;
    result.vertical = orientation() == Qt::Vertical;
    result.side = scalePosition();
    const int extent = scaleExtent(result.vertical);
    result.content = rect().adjusted(2, 2, -2, -2);
    const QRect provisional = barRect(result.content, result, extent);
    int clipExtent = 0;
    if (m_clipIndicatorEnabled) {
        clipExtent = (result.vertical ? indicatorLength(m_clipHeight, provisional.width())
                                      : indicatorLength(m_clipWidth, provisional.height()))
            + m_clipGap;
    }
    const QRect barArea = result.vertical ? result.content.adjusted(0, clipExtent, 0, 0)
                                          : result.content.adjusted(0, 0, -clipExtent, 0);
    result.track = barRect(barArea, result, extent);
    if (m_barPadding > 0)
        result.track.adjust(m_barPadding, m_barPadding, -m_barPadding, -m_barPadding);
    return result;
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Layout lay = layout();
    const QRect &track = lay.track;
    if (track.width() < 4 || track.height() < 4) {
        StyleSheetBackground::paint(painter, this);
        // Tells shown and updateIfMoved that no bar is on screen, so new readings ask for no
        // repaint while the widget is this small.
        m_paintedLength = 0;
        return;
    }

    const qreal ratio = devicePixelRatioF();
    // The cached pictures fit one size and one pixel ratio; moving to a screen with another ratio
    // makes them useless just as resizing does.
    if (m_stillSize != size() || m_stillRatio != ratio) {
        m_still[0] = QPixmap();
        m_still[1] = QPixmap();
        m_stillSize = size();
        m_stillRatio = ratio;
    }
    const bool lit = m_clipIndicatorEnabled && isClipLit();
    // One picture for each state of the clip light, so a clip that flashes on and off swaps
    // pictures instead of redrawing scale and background.
    QPixmap &still = m_still[lit ? 1 : 0];
    if (still.isNull())
        still = paintStill(lay, lit, ratio);
    painter.drawPixmap(0, 0, still);

    const bool vertical = lay.vertical;
    // Read after the cached picture exists: paintStill sets m_inner, m_trackPath and m_radius, and
    // they stay valid for as long as the picture does.
    m_paintedLength = vertical ? m_inner.height() : m_inner.width();
    painter.setPen(Qt::NoPen);
    // Order decides what lies on top: the bar covers the groove, and the peak line has to come
    // after the bar to stay visible.
    paintBar(painter, m_inner, m_trackPath, m_radius, vertical);
    paintPeak(painter, m_inner, vertical);
    if (m_scaleVisible && m_levelMarkerVisible)
        paintMarker(painter, lay, m_inner);
}

// Draws background, groove, clip indicator and scale into a transparent pixmap. It also leaves the
// radius, track outline and inner rectangle in members for paintEvent, so a change to any of these
// has to go through restyle to take effect.
QPixmap LevelMeter::paintStill(const Layout &lay, bool clipLit, qreal ratio)
{
    // Allocated in device pixels; with the ratio set on the pixmap, the drawing below keeps using
    // widget coordinates.
    QPixmap still(size() * ratio);
    still.setDevicePixelRatio(ratio);
    still.fill(Qt::transparent);
    QPainter painter(&still);
    painter.setRenderHint(QPainter::Antialiasing, true);
    StyleSheetBackground::paint(painter, this);

    const QRect &track = lay.track;
    const LevelMeterStyle &sheet = sheetStyle();
    // For the radius a property of 1 or more beats the style sheet, whereas for the colours a
    // valid sheet colour beats the property.
    m_radius = m_borderRadius >= 1 ? m_borderRadius : sheet.radius();
    const QColor border = sheet.borderColor().isValid() ? sheet.borderColor() : m_borderColor;
    const QColor fill = sheet.backgroundColor().isValid() ? sheet.backgroundColor() : m_grooveColor;
    const int borderWidth = sheet.borderWidth() < 1 ? 0 : sheet.borderWidth();

    const bool vertical = lay.vertical;
    // Limited to half the thickness so that the two corner arcs cannot overlap.
    const qreal r = qMin(m_radius, (vertical ? track.width() : track.height()) / 2);
    const qreal left = track.left(), right = track.right(), top = track.top(), bottom = track.bottom();
    QPainterPath trackPath;
    if (vertical) {
        // Rounded at the bottom only: the clip indicator sits on the top end.
        trackPath.moveTo(left + r, top);
        trackPath.lineTo(right - r, top);
        trackPath.lineTo(right, top);
        trackPath.lineTo(right, bottom - r);
        // Qt measures angles anticlockwise from three o'clock, so a sweep of -90 from 0 turns the
        // right edge into the bottom one.
        trackPath.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 0, -90);
        trackPath.lineTo(left + r, bottom);
        trackPath.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 270, -90);
        trackPath.lineTo(left, top);
    } else {
        // Rounded at the left only; the right end meets the clip indicator.
        trackPath.moveTo(left + r, top);
        trackPath.arcTo(QRectF(left, top, 2 * r, 2 * r), 90, 90);
        trackPath.lineTo(left, bottom - r);
        trackPath.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 180, 90);
        trackPath.lineTo(right, bottom);
        trackPath.lineTo(right, top);
    }
    trackPath.closeSubpath();
    painter.setPen(linePen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawPath(trackPath);
    m_trackPath = trackPath;
    // The bar is measured inside the border, so a full bar does not paint over it.
    m_inner = track.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);

    if (m_clipIndicatorEnabled)
        paintClip(painter, track, m_radius, vertical, clipLit);
    if (m_scaleVisible)
        paintScale(painter, lay, m_inner);
    return still;
}

void LevelMeter::paintBar(QPainter &painter, const QRect &inner, const QPainterPath &trackPath, int radius,
                          bool vertical) const
{
    const double fill = fraction(snappedLevel(m_displayedLevel));
    const double mid = fraction(m_midThreshold);
    const double high = fraction(m_highThreshold);
    // Tests the high zone first, so a position on a threshold belongs to the upper zone.
    auto zoneColor = [&](double p) { return p >= high ? m_colorHigh : (p >= mid ? m_colorMid : m_colorLow); };

    if (m_barStyle == SegmentedBar) {
        const int length = m_segmentLength;
        const int step = length + m_segmentGap;
        // Segments light whole, by where they start. With length 4, gap 2 and a 100 px bar at 0.5,
        // lit is 50 and the segments starting at 0, 6 and so on up to 48 light up, the last ending
        // just past the middle.
        const int lit = int((vertical ? inner.height() : inner.width()) * fill);
        const int cross = vertical ? inner.width() : inner.height();
        const qreal segmentRadius = qMin(radius, cross / 2);
        bool first = true;
        auto drawSegment = [&](const QRect &segment, double p, bool isLit) {
            QColor color = zoneColor(p);
            // Unlit segments keep their zone colour, faintly, so the bar's colour zones can be
            // seen at any level.
            if (!isLit)
                color.setAlpha(45);
            painter.setBrush(color);
            // The first segment drawn lies at the low end, where the track is rounded.
            if (first && radius > 0)
                painter.drawRoundedRect(segment, segmentRadius, segmentRadius);
            else
                painter.drawRect(segment);
            first = false;
        };
        if (vertical) {
            // Draws whole segments only; a remainder at the high end stays empty.
            for (int edge = inner.bottom(); edge - length + 1 >= inner.top(); edge -= step) {
                const QRect segment(inner.left(), edge - length + 1, inner.width(), length);
                const double centre = segment.top() + length / 2.0;
                // The colour comes from the segment's centre as a share of the length. Vertical
                // positions grow downwards, so the share is turned round to count from the bottom.
                drawSegment(segment, 1.0 - (centre - inner.top()) / inner.height(), inner.bottom() - edge < lit);
            }
        } else {
            for (int x = inner.left(); x + length - 1 <= inner.right(); x += step) {
                const QRect segment(x, inner.top(), length, inner.height());
                const double centre = x + length / 2.0;
                drawSegment(segment, (centre - inner.left()) / inner.width(), x - inner.left() < lit);
            }
        }
        return;
    }

    if (!(fill > 0.0))
        return;
    QRect filled;
    QLinearGradient gradient;
    if (vertical) {
        const int h = int(inner.height() * fill);
        // bottom() is the last pixel inside, so the + 1 makes a fill of h pixels end exactly on
        // it.
        filled = QRect(inner.left(), inner.bottom() - h + 1, inner.width(), h);
        gradient = QLinearGradient(inner.bottomLeft(), inner.topLeft());
    } else {
        filled = QRect(inner.left(), inner.top(), int(inner.width() * fill), inner.height());
        gradient = QLinearGradient(inner.topLeft(), inner.topRight());
    }
    // The zone colours stay in place and the fill uncovers them.
    gradient.setColorAt(0.0, m_colorLow);
    // Holds the low colour until 0.08 before the middle threshold and blends from there: with the
    // threshold at 0.6 the bar is plain up to 0.52. The bound keeps the stop within the 0..1 a
    // gradient accepts.
    gradient.setColorAt(qBound(0.0, mid - 0.08, 1.0), m_colorLow);
    gradient.setColorAt(mid, m_colorMid);
    gradient.setColorAt(high, m_colorHigh);
    painter.save();
    // The fill is a plain rectangle, so clipping gives it the track's rounded end. Save and
    // restore keep the clip away from the peak and marker painted next.
    painter.setClipPath(trackPath);
    painter.fillRect(filled, gradient);
    painter.restore();
}

void LevelMeter::paintPeak(QPainter &painter, const QRect &inner, bool vertical) const
{
    if (!m_peakHoldEnabled || !(m_peakLevel > m_minimumLevel))
        return;
    const double f = fraction(snappedLevel(m_peakLevel));
    painter.setPen(linePen(m_peakColor, 2));
    if (vertical) {
        int y = inner.bottom() - int(inner.height() * f);
        // Keeps the 2 px line inside the bar at both ends; updateIfMoved allows for this shift in
        // its reach.
        y = qMin(qMax(y, inner.top() + 2), inner.bottom() - 2);
        painter.drawLine(inner.left() + 1, y, inner.right() - 1, y);
    } else {
        int x = inner.left() + int(inner.width() * f);
        x = qMin(qMax(x, inner.left() + 2), inner.right() - 2);
        painter.drawLine(x, inner.top() + 1, x, inner.bottom() - 1);
    }
    painter.setPen(Qt::NoPen);
}

// Draws the indicator beyond the track's high end, with the same length rule that layout used to
// reserve its room. The gradient runs from the outer end towards the track.
void LevelMeter::paintClip(QPainter &painter, const QRect &track, int radius, bool vertical, bool lit) const
{
    QRect box;
    if (vertical) {
        const int length = indicatorLength(m_clipHeight, track.width());
        box = QRect(track.left(), track.top() - m_clipGap - length, track.width(), length);
    } else {
        const int length = indicatorLength(m_clipWidth, track.height());
        box = QRect(track.right() + m_clipGap, track.top(), length, track.height());
    }
    const qreal r = qMin(radius, (vertical ? box.width() : box.height()) / 2);
    const qreal left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    // Rounded at the outer end, away from the track.
    QPainterPath outline;
    QLinearGradient gradient;
    if (vertical) {
        outline.moveTo(left, bottom);
        outline.lineTo(right, bottom);
        outline.lineTo(right, top + r);
        outline.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 0, 90);
        outline.lineTo(left + r, top);
        outline.arcTo(QRectF(left, top, 2 * r, 2 * r), 90, 90);
        outline.lineTo(left, bottom);
        gradient = QLinearGradient(box.topLeft(), box.bottomLeft());
    } else {
        outline.moveTo(left, top);
        outline.lineTo(left, bottom);
        outline.lineTo(right - r, bottom);
        outline.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 270, 90);
        outline.lineTo(right, top + r);
        outline.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 0, 90);
        outline.lineTo(left, top);
        gradient = QLinearGradient(box.topRight(), box.topLeft());
    }
    outline.closeSubpath();

    if (lit) {
        gradient.setColorAt(0.0, QColor(245, 51, 36));
        gradient.setColorAt(0.15, QColor(246, 63, 42));
        gradient.setColorAt(0.6, QColor(246, 52, 37));
        gradient.setColorAt(0.95, QColor(248, 139, 83));
        gradient.setColorAt(1.0, QColor(248, 139, 83));
    } else {
        // The configurable colour applies to the dark state; the lit one uses the fixed reds
        // above.
        QColor outer = m_clipIndicatorColor;
        outer.setAlpha(250);
        QColor innerEnd = m_clipIndicatorColor;
        innerEnd.setAlpha(225);
        gradient.setColorAt(0.0, outer);
        gradient.setColorAt(1.0, innerEnd);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(outline);
    if (lit) {
        painter.setPen(QPen(QColor(255, 144, 112, 100), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.setPen(Qt::NoPen);
    }
}

void LevelMeter::paintScale(QPainter &painter, const Layout &layout, const QRect &inner) const
{
    const QRect &content = layout.content;
    const bool vertical = layout.vertical;
    // Ticks grow away from the bar: +1 to the right or down, -1 to the left or up.
    const int away = (layout.side == ScaleRight || layout.side == ScaleBottom) ? 1 : -1;
    const int base = scaleBase(layout);
    // The same rounding and exponent as the bar, so a level that reaches a tick value ends level
    // with that tick.
    auto along = [&](double v) {
        return vertical ? inner.bottom() - int(inner.height() * fraction(v))
                        : inner.left() + int(inner.width() * fraction(v));
    };
    auto tick = [&](int position, int length) {
        if (vertical)
            painter.drawLine(base, position, base + away * length, position);
        else
            painter.drawLine(position, base, position, base + away * length);
    };

    painter.setPen(linePen(m_tickColor, 0.001));
    if (vertical)
        painter.drawLine(base, inner.top(), base, inner.bottom());
    else
        painter.drawLine(inner.left(), base, inner.right(), base);

    const int minorLength = qMax(m_tickLength / 2, 2);
    const int far = base + away * m_tickLength;
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();
    const int n = int(m_tickValues.size());
    // On a compressed horizontal scale neighbouring labels can collide; a label that would touch the
    // one drawn before it is left out (its tick stays).
    QRectF previousLabel;
    for (int k = 0; k < n; ++k) {
        const double t = m_tickValues.at(k);
        const int position = along(t);
        // Puts a minor tick at the mean of two neighbouring values, -3 between 0 and -6. The
        // interval before the last value gets none: seven values give five minor ticks.
        if (k + 1 < n - 1) {
            painter.setPen(linePen(m_tickColor, 1));
            tick(along((t + m_tickValues.at(k + 1)) * 0.5), minorLength);
        }
        painter.setPen(linePen(m_tickColor, 2));
        tick(position, m_tickLength);
        if (!m_tickLabelsVisible)
            continue;
        const QString &text = m_tickLabels.at(k);
        painter.setPen(m_labelColor);
        QRectF box;
        Qt::Alignment alignment;
        if (vertical) {
            if (layout.side == ScaleRight) {
                box = QRectF(far + 4, position - lineHeight / 2, content.right() - far - 4, lineHeight);
                alignment = Qt::AlignLeft | Qt::AlignVCenter;
            } else {
                box = QRectF(content.left(), position - lineHeight / 2, far - content.left() - 4, lineHeight);
                alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
            // Labels at the ends of the scale are pushed back inside the content area so that they
            // are not cut off.
            if (box.top() < content.top())
                box.moveTop(content.top());
            else if (box.bottom() > content.bottom())
                box.moveBottom(content.bottom());
        } else {
            const qreal w = metrics.horizontalAdvance(text) + 6;
            if (layout.side == ScaleTop) {
                box = QRectF(position - w / 2, far - 4 - lineHeight, w, lineHeight);
                alignment = Qt::AlignBottom | Qt::AlignHCenter;
            } else {
                box = QRectF(position - w / 2, far + 4, w, lineHeight);
                alignment = Qt::AlignTop | Qt::AlignHCenter;
            }
            if (box.left() < content.left())
                box.moveLeft(content.left());
            else if (box.right() > content.right())
                box.moveRight(content.right());
            // Needs 2 px of air on each side. previousLabel moves on only when a label is drawn,
            // so a skipped one does not block its neighbour.
            if (!previousLabel.isNull() && box.adjusted(-2, 0, 2, 0).intersects(previousLabel))
                continue;
            previousLabel = box;
        }
        painter.drawText(box, int(alignment), text);
    }
}

// The line where the scale starts, 4 px from the track, which is the room barRect set aside.
int LevelMeter::scaleBase(const Layout &layout) const
{
    switch (layout.side) {
    case ScaleRight:
        return layout.track.right() + 4;
    case ScaleLeft:
        return layout.track.left() - 4;
    case ScaleTop:
        return layout.track.top() - 4;
    case ScaleBottom:
        break;
    }
    return layout.track.bottom() + 4;
}

// A triangle with its tip on the scale's base line and its back at the tick ends. It follows the
// displayed level without snapping, and its 4 px to either side are part of the reach in
// updateIfMoved.
void LevelMeter::paintMarker(QPainter &painter, const Layout &layout, const QRect &inner) const
{
    const int away = (layout.side == ScaleRight || layout.side == ScaleBottom) ? 1 : -1;
    const int base = scaleBase(layout);
    const int far = base + away * m_tickLength;
    const double f = fraction(m_displayedLevel);
    QPolygonF triangle;
    if (layout.vertical) {
        const int position = inner.bottom() - int(inner.height() * f);
        triangle << QPointF(base, position) << QPointF(far, position - 4) << QPointF(far, position + 4);
    } else {
        const int position = inner.left() + int(inner.width() * f);
        triangle << QPointF(position, base) << QPointF(position - 4, far) << QPointF(position + 4, far);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_levelMarkerColor);
    painter.drawPolygon(triangle);
}

void LevelMeter::showEvent(QShowEvent *event)
{
    // Values that fell while hidden may be behind the clock (see LevelMeterTicker).
    if (m_animations != 0 && ticker())
        ticker()->meterShown(this);
    QProgressBar::showEvent(event);
}

// The cached pictures contain style, colours and label text, so these events have to drop them
// before the next paint.
void LevelMeter::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        restyle();
        break;
    default:
        break;
    }
    QProgressBar::changeEvent(event);
}

// The next paintEvent finds no picture and draws it again, refreshing the stored radius, outline
// and inner rectangle with it.
void LevelMeter::restyle()
{
    m_still[0] = QPixmap();
    m_still[1] = QPixmap();
    update();
}

// Adds up the same parts that layout hands out: bar, scale with its 4 px gap, clip indicator with
// its gap, and 4 px for the 2 px margins on both sides. A vertical meter with default sizes and
// neither scale nor clip gets 24 + 4 by 120 + 4, so 28 by 124.
QSize LevelMeter::hintFor(int crossDefault, int lengthDefault, bool withScale) const
{
    const bool vertical = orientation() == Qt::Vertical;
    const int scalePart = (withScale && m_scaleVisible) ? 4 + scaleExtent(vertical) : 0;
    const int width = m_barWidth > 0 ? m_barWidth : (vertical ? crossDefault : lengthDefault);
    const int height = m_barHeight > 0 ? m_barHeight : (vertical ? lengthDefault : crossDefault);
    int clip = 0;
    if (m_clipIndicatorEnabled) {
        // Uses the thickness the hint itself assumes, since the widget may not have its real size
        // yet: 24 px gives an automatic length of 48.
        clip = (vertical ? indicatorLength(m_clipHeight, m_barWidth > 0 ? m_barWidth : crossDefault)
                         : indicatorLength(m_clipWidth, m_barHeight > 0 ? m_barHeight : crossDefault))
            + m_clipGap;
    }
    if (vertical)
        return QSize(width + scalePart + 4, height + clip + 4);
    return QSize(width + clip + 4, height + scalePart + 4);
}

QSize LevelMeter::sizeHint() const
{
    return hintFor(24, 120, true);
}

QSize LevelMeter::minimumSizeHint() const
{
    // Leaves the scale out, so a tight layout may shrink the meter below what its labels need; the
    // clip indicator still counts.
    return hintFor(20, 60, false);
}
