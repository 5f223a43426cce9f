/*
 * Keeps the integer value, range and look of a rotary dial and turns mouse, wheel and key input
 * into value changes. Input ends in setValue, which limits the number and passes it to
 * announceValue only if it differs, where it is stored, signalled and repainted. A new range takes
 * a longer way: storeRange orders and stores the ends, rangeChanged goes out, then boundValue
 * pulls the value inside. Pointer mapping and tick painting share m_centre and the two sweep
 * angles, so a press lands on the value drawn under it.
 */
#include "DialBase.h"

#include "DialGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// These four sizes have no default in the class, so the subclass must supply them.
DialBase::DialBase(const Proportions &proportions, QWidget *parent)
    : QWidget(parent)
    , m_outerRingWidth(proportions.outerRingWidth)
    , m_progressWidth(proportions.progressWidth)
    , m_tickOffset(proportions.tickOffset)
    , m_tickGap(proportions.tickGap)
{
    // Without a focus policy the dial would not take keyboard focus on a click or Tab, and
    // keyPressEvent would stay idle.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x22, 0x22, 0x22)));
    setPalette(pal);
    // Makes Qt fill the widget with the Window brush set above before each paint, so painting code
    // need not clear the background.
    setAutoFillBackground(true);
    recentre();
}

DialBase::~DialBase() = default;

void DialBase::setMinimum(int minimum)
{
    setRange(minimum, m_maximum);
}

void DialBase::setMaximum(int maximum)
{
    setRange(m_minimum, maximum);
}

bool DialBase::storeRange(int minimum, int maximum)
{
    // Ordered before the comparison, so 100..0 given to a dial at 0..100 counts as unchanged.
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return false;
    m_minimum = minimum;
    m_maximum = maximum;
    return true;
}

// Needs the new ends stored already, since bounded() reads them.
void DialBase::boundValue()
{
    if (bounded(m_value) != m_value)
        announceValue(bounded(m_value));
}

void DialBase::setRange(int minimum, int maximum)
{
    if (!storeRange(minimum, maximum))
        return;
    emit rangeChanged(m_minimum, m_maximum);
    boundValue();
    // The value may be unchanged, yet its angle depends on the range, so the dial is repainted in
    // any case.
    update();
}

void DialBase::announceValue(int value)
{
    // Stored before the signal: a receiver that reads value() gets the new number, and one that
    // sets it again stops at the comparison in setValue.
    m_value = value;
    emit valueChanged(m_value);
    update();
}

void DialBase::setValue(int value)
{
    // Compares the limited number: at 100 in 0..100, setValue(120) becomes 100 and nothing is
    // emitted.
    if (bounded(value) != m_value)
        announceValue(bounded(value));
}

void DialBase::setSingleStep(int step)
{
    // A step of 0 or less becomes 1, so keys and wheel keep their direction. It changes how input
    // acts, not the scale, hence no repaint.
    assign(m_singleStep, qMax(1, step), &DialBase::singleStepChanged, Refresh::None);
}

void DialBase::setPageStep(int step)
{
    assign(m_pageStep, qMax(1, step), &DialBase::pageStepChanged, Refresh::None);
}

void DialBase::setStartAngle(double angle)
{
    // Compares with a relative tolerance, so rounding noise in an angle causes no signal or
    // repaint.
    if (qFuzzyCompare(m_startAngle, angle))
        return;
    m_startAngle = angle;
    emit startAngleChanged(angle);
    update();
}

void DialBase::setSpanAngle(double angle)
{
    if (qFuzzyCompare(m_spanAngle, angle))
        return;
    m_spanAngle = angle;
    emit spanAngleChanged(angle);
    update();
}

void DialBase::setMargin(int margin)
{
    assign(m_margin, margin, &DialBase::marginChanged);
}

void DialBase::setOuterRingColor(const QColor &color)
{
    assign(m_outerRingColor, color, &DialBase::outerRingColorChanged);
}

void DialBase::setOuterRingWidth(int width)
{
    assign(m_outerRingWidth, width, &DialBase::outerRingWidthChanged);
}

void DialBase::setProgressWidth(int width)
{
    assign(m_progressWidth, width, &DialBase::progressWidthChanged);
}

void DialBase::setTrackColor(const QColor &color)
{
    assign(m_trackColor, color, &DialBase::trackColorChanged);
}

void DialBase::setTrackWidth(int width)
{
    assign(m_trackWidth, width, &DialBase::trackWidthChanged);
}

void DialBase::setKnobColor(const QColor &color)
{
    assign(m_knobColor, color, &DialBase::knobColorChanged);
}

void DialBase::setKnobRadius(int radius)
{
    assign(m_knobRadius, radius, &DialBase::knobRadiusChanged);
}

void DialBase::setMajorTickCount(int count)
{
    // The spacing divides by count - 1, so two ticks, one at each end of the sweep, are the least.
    assign(m_majorTickCount, qMax(2, count), &DialBase::majorTickCountChanged);
}

void DialBase::setMajorTickLength(int length)
{
    assign(m_majorTickLength, length, &DialBase::majorTickLengthChanged);
}

void DialBase::setMajorTickWidth(int width)
{
    assign(m_majorTickWidth, width, &DialBase::majorTickWidthChanged);
}

void DialBase::setMajorTickColor(const QColor &color)
{
    assign(m_majorTickColor, color, &DialBase::majorTickColorChanged);
}

void DialBase::setMinorTickCount(int count)
{
    assign(m_minorTickCount, qMax(0, count), &DialBase::minorTickCountChanged);
}

void DialBase::setMinorTickLength(int length)
{
    assign(m_minorTickLength, length, &DialBase::minorTickLengthChanged);
}

void DialBase::setMinorTickWidth(int width)
{
    assign(m_minorTickWidth, width, &DialBase::minorTickWidthChanged);
}

void DialBase::setMinorTickColor(const QColor &color)
{
    assign(m_minorTickColor, color, &DialBase::minorTickColorChanged);
}

void DialBase::setTickOffset(int offset)
{
    assign(m_tickOffset, offset, &DialBase::tickOffsetChanged);
}

void DialBase::setTickGap(int gap)
{
    assign(m_tickGap, gap, &DialBase::tickGapChanged);
}

// With the defaults, 50 in 0..100 gives 135 + 0.5 * 270 = 270, the top of the dial.
double DialBase::angleOf(int number) const
{
    return m_startAngle + DialGeometry::fraction(number, m_minimum, m_maximum, m_spanAngle) * m_spanAngle;
}

double DialBase::ringRadius(double beyondTicks) const
{
    // Integer centre of the widget: 200 by 200 gives 99. With margin 8, tick offset 6, tick length
    // 14 and nothing beyond, R is 99 - 8 - 20 = 71.
    const QPointF c = rect().center();
    const double R
        = qMin(c.x(), c.y()) - m_margin - (m_tickOffset + qMax(m_majorTickLength, m_minorTickLength)) - beyondTicks;
    return R < 10 ? 10 : R;
}

void DialBase::paintScale(QPainter &painter, double R) const
{
    // Ticks start at R plus the offset and grow outwards into the room that ringRadius kept free.
    // The braces follow the field order of DialGeometry::Ticks.
    DialGeometry::drawTicks(painter, m_centre, m_startAngle, m_spanAngle, R + m_tickOffset,
                            { m_majorTickCount, m_majorTickLength, m_majorTickWidth, m_majorTickColor },
                            { m_minorTickCount, m_minorTickLength, m_minorTickWidth, m_minorTickColor });
    // The stroke is centred half its width inside R, so its outer edge lies on R: width 10 at R 71
    // covers 61 to 71.
    if (m_outerRingWidth > 0)
        DialGeometry::drawArc(painter, m_centre, R - m_outerRingWidth / 2.0, m_startAngle, m_spanAngle,
                              QBrush(m_outerRingColor), m_outerRingWidth, Qt::RoundCap);
}

// The value jumps to the pointer's angle instead of moving relative to where the drag began; the
// distance from the centre plays no part.
void DialBase::applyPointer(const QPoint &pos)
{
    setValue(DialGeometry::valueAt(pos, m_centre, m_startAngle, m_spanAngle, m_minimum, m_maximum));
}

void DialBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    applyPointer(event->pos());
    event->accept();
}

void DialBase::mouseMoveEvent(QMouseEvent *event)
{
    // Moves can arrive without a left press, for example with another button held; they must not
    // change the value.
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    applyPointer(event->pos());
    event->accept();
}

void DialBase::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of another button during a left drag does not end the drag.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
}

void DialBase::wheelEvent(QWheelEvent *event)
{
    // Only the sign counts: a delta of 120 and one of 8 both move the value by one single step.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setValue(m_value + (delta > 0 ? m_singleStep : -m_singleStep));
    // Accepted even at the end of the range, so a surrounding scroll area does not start to
    // scroll.
    event->accept();
}

void DialBase::keyPressEvent(QKeyEvent *event)
{
    // Steps past either end are cut off by setValue. Unknown keys return before accept(), so the
    // parent can still handle them.
    switch (event->key()) {
    case Qt::Key_Home:
        setValue(m_minimum);
        break;
    case Qt::Key_End:
        setValue(m_maximum);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        setValue(m_value - m_singleStep);
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        setValue(m_value + m_singleStep);
        break;
    case Qt::Key_PageUp:
        setValue(m_value + m_pageStep);
        break;
    case Qt::Key_PageDown:
        setValue(m_value - m_pageStep);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DialBase::resizeEvent(QResizeEvent *event)
{
    // Centre first, because painting and pointer mapping both measure from it.
    recentre();
    QWidget::resizeEvent(event);
}
