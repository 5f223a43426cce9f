#include "GradientDial.h"

#include "DialGeometry.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

GradientDial::GradientDial(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x22, 0x22, 0x22)));
    setPalette(pal);
    setAutoFillBackground(true);
    m_centre = rect().center();
}

GradientDial::~GradientDial() = default;

template<typename T, typename Signal> void GradientDial::assign(T &member, const T &value, Signal signal, bool repaint)
{
    if (member == value)
        return;
    member = value;
    (this->*signal)(value);
    if (repaint)
        update();
}

void GradientDial::setMinimum(int minimum)
{
    setRange(minimum, m_maximum);
}

void GradientDial::setMaximum(int maximum)
{
    setRange(m_minimum, maximum);
}

void GradientDial::setRange(int minimum, int maximum)
{
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    emit rangeChanged(m_minimum, m_maximum);
    const int bounded = qBound(m_minimum, m_value, m_maximum);
    if (bounded != m_value) {
        m_value = bounded;
        emit valueChanged(m_value);
    }
    update();
}

void GradientDial::setValue(int value)
{
    assign(m_value, qBound(m_minimum, value, m_maximum), &GradientDial::valueChanged);
}

void GradientDial::setSingleStep(int step)
{
    assign(m_singleStep, qMax(1, step), &GradientDial::singleStepChanged, false);
}

void GradientDial::setPageStep(int step)
{
    assign(m_pageStep, qMax(1, step), &GradientDial::pageStepChanged, false);
}

void GradientDial::setStartAngle(double angle)
{
    if (qFuzzyCompare(m_startAngle, angle))
        return;
    m_startAngle = angle;
    emit startAngleChanged(angle);
    update();
}

void GradientDial::setSpanAngle(double angle)
{
    if (qFuzzyCompare(m_spanAngle, angle))
        return;
    m_spanAngle = angle;
    emit spanAngleChanged(angle);
    update();
}

void GradientDial::setMargin(int margin)
{
    assign(m_margin, margin, &GradientDial::marginChanged);
}
void GradientDial::setGradientStartColor(const QColor &color)
{
    assign(m_gradientStartColor, color, &GradientDial::gradientStartColorChanged);
}
void GradientDial::setGradientMidColor(const QColor &color)
{
    assign(m_gradientMidColor, color, &GradientDial::gradientMidColorChanged);
}
void GradientDial::setGradientEndColor(const QColor &color)
{
    assign(m_gradientEndColor, color, &GradientDial::gradientEndColorChanged);
}
void GradientDial::setOuterRingColor(const QColor &color)
{
    assign(m_outerRingColor, color, &GradientDial::outerRingColorChanged);
}
void GradientDial::setOuterRingWidth(int width)
{
    assign(m_outerRingWidth, width, &GradientDial::outerRingWidthChanged);
}
void GradientDial::setTrackColor(const QColor &color)
{
    assign(m_trackColor, color, &GradientDial::trackColorChanged);
}
void GradientDial::setTrackWidth(int width)
{
    assign(m_trackWidth, width, &GradientDial::trackWidthChanged);
}
void GradientDial::setProgressWidth(int width)
{
    assign(m_progressWidth, width, &GradientDial::progressWidthChanged);
}
void GradientDial::setKnobColor(const QColor &color)
{
    assign(m_knobColor, color, &GradientDial::knobColorChanged);
}
void GradientDial::setKnobRadius(int radius)
{
    assign(m_knobRadius, radius, &GradientDial::knobRadiusChanged);
}
void GradientDial::setMajorTickCount(int count)
{
    assign(m_majorTickCount, qMax(2, count), &GradientDial::majorTickCountChanged);
}
void GradientDial::setMajorTickLength(int length)
{
    assign(m_majorTickLength, length, &GradientDial::majorTickLengthChanged);
}
void GradientDial::setMajorTickWidth(int width)
{
    assign(m_majorTickWidth, width, &GradientDial::majorTickWidthChanged);
}
void GradientDial::setMajorTickColor(const QColor &color)
{
    assign(m_majorTickColor, color, &GradientDial::majorTickColorChanged);
}
void GradientDial::setMinorTickCount(int count)
{
    assign(m_minorTickCount, qMax(0, count), &GradientDial::minorTickCountChanged);
}
void GradientDial::setMinorTickLength(int length)
{
    assign(m_minorTickLength, length, &GradientDial::minorTickLengthChanged);
}
void GradientDial::setMinorTickWidth(int width)
{
    assign(m_minorTickWidth, width, &GradientDial::minorTickWidthChanged);
}
void GradientDial::setMinorTickColor(const QColor &color)
{
    assign(m_minorTickColor, color, &GradientDial::minorTickColorChanged);
}
void GradientDial::setTickOffset(int offset)
{
    assign(m_tickOffset, offset, &GradientDial::tickOffsetChanged);
}
void GradientDial::setTickGap(int gap)
{
    assign(m_tickGap, gap, &GradientDial::tickGapChanged);
}

void GradientDial::applyPointer(const QPoint &pos)
{
    setValue(DialGeometry::valueAt(pos, m_centre, m_startAngle, m_spanAngle, m_minimum, m_maximum));
}

void GradientDial::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    applyPointer(event->pos());
    event->accept();
}

void GradientDial::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    applyPointer(event->pos());
    event->accept();
}

void GradientDial::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
}

void GradientDial::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setValue(m_value + (delta > 0 ? m_singleStep : -m_singleStep));
    event->accept();
}

void GradientDial::keyPressEvent(QKeyEvent *event)
{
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

void GradientDial::resizeEvent(QResizeEvent *event)
{
    m_centre = rect().center();
    QWidget::resizeEvent(event);
}

void GradientDial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_centre = rect().center();
    const QPointF c = m_centre;
    double R = qMin(c.x(), c.y()) - m_margin - (m_tickOffset + qMax(m_majorTickLength, m_minorTickLength));
    if (R < 10)
        R = 10;

    DialGeometry::drawTicks(painter, c, m_startAngle, m_spanAngle, R + m_tickOffset,
                            { m_majorTickCount, m_majorTickLength, m_majorTickWidth, m_majorTickColor },
                            { m_minorTickCount, m_minorTickLength, m_minorTickWidth, m_minorTickColor });

    if (m_outerRingWidth > 0)
        DialGeometry::drawArc(painter, c, R - m_outerRingWidth * 0.5, m_startAngle, m_spanAngle,
                              QBrush(m_outerRingColor), m_outerRingWidth, Qt::RoundCap);

    const double f = DialGeometry::fraction(m_value, m_minimum, m_maximum, m_spanAngle);
    const double sweep = f * m_spanAngle;
    if (sweep > 0 && m_progressWidth > 0) {
        // The gradient's angle is the start angle unnegated: its own convention is counter-clockwise.
        QConicalGradient gradient(c, m_startAngle);
        gradient.setColorAt(0.0, m_gradientStartColor);
        gradient.setColorAt(0.33, m_gradientMidColor);
        gradient.setColorAt(0.66, m_gradientEndColor);
        gradient.setColorAt(1.0, m_gradientStartColor);
        DialGeometry::drawArc(painter, c, R - m_tickGap - m_progressWidth * 0.5, m_startAngle, sweep, QBrush(gradient),
                              m_progressWidth, Qt::RoundCap);
    }

    if (m_trackWidth > 0)
        DialGeometry::drawArc(painter, c, R - m_tickGap - m_progressWidth - m_tickGap - m_trackWidth * 0.5, 0, 360,
                              QBrush(m_trackColor), m_trackWidth, Qt::RoundCap);

    if (m_knobRadius > 0) {
        const double orbit
            = qMax(0.0, R - m_tickGap - m_progressWidth - m_tickGap - m_trackWidth - m_tickGap - m_knobRadius);
        const QPointF knob = DialGeometry::pointAt(c, m_startAngle + f * m_spanAngle, orbit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_knobColor);
        painter.drawEllipse(knob, m_knobRadius, m_knobRadius);
    }
}
