#include "GradientDial.h"

#include "DialGeometry.h"

#include <QConicalGradient>
#include <QPainter>

GradientDial::GradientDial(QWidget *parent)
    : DialBase(parent)
{
    setMinimumSize(120, 120);
}

GradientDial::~GradientDial() = default;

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

void GradientDial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    recentre();
    const QPointF c = centre();
    double R = qMin(c.x(), c.y()) - margin() - (m_tickOffset + qMax(m_majorTickLength, m_minorTickLength));
    if (R < 10)
        R = 10;

    DialGeometry::drawTicks(painter, c, startAngle(), spanAngle(), R + m_tickOffset,
                            { m_majorTickCount, m_majorTickLength, m_majorTickWidth, m_majorTickColor },
                            { m_minorTickCount, m_minorTickLength, m_minorTickWidth, m_minorTickColor });

    if (m_outerRingWidth > 0)
        DialGeometry::drawArc(painter, c, R - m_outerRingWidth * 0.5, startAngle(), spanAngle(),
                              QBrush(m_outerRingColor), m_outerRingWidth, Qt::RoundCap);

    const double f = DialGeometry::fraction(value(), minimum(), maximum(), spanAngle());
    const double sweep = f * spanAngle();
    if (sweep > 0 && m_progressWidth > 0) {
        // The gradient's angle is the start angle unnegated: its own convention is counter-clockwise.
        QConicalGradient gradient(c, startAngle());
        gradient.setColorAt(0.0, m_gradientStartColor);
        gradient.setColorAt(0.33, m_gradientMidColor);
        gradient.setColorAt(0.66, m_gradientEndColor);
        gradient.setColorAt(1.0, m_gradientStartColor);
        DialGeometry::drawArc(painter, c, R - m_tickGap - m_progressWidth * 0.5, startAngle(), sweep, QBrush(gradient),
                              m_progressWidth, Qt::RoundCap);
    }

    if (m_trackWidth > 0)
        DialGeometry::drawArc(painter, c, R - m_tickGap - m_progressWidth - m_tickGap - m_trackWidth * 0.5, 0, 360,
                              QBrush(m_trackColor), m_trackWidth, Qt::RoundCap);

    if (m_knobRadius > 0) {
        const double orbit
            = qMax(0.0, R - m_tickGap - m_progressWidth - m_tickGap - m_trackWidth - m_tickGap - m_knobRadius);
        const QPointF knob = DialGeometry::pointAt(c, angleOf(value()), orbit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_knobColor);
        painter.drawEllipse(knob, m_knobRadius, m_knobRadius);
    }
}
