/*
 * Paints a rotary dial from the outside in: scale, progress arc, track circle, knob. DialBase
 * supplies the value, angles, widths and centre, and this class adds the three arc colours. The
 * arc, track and knob get their radii by subtracting the gaps and widths of what lies outside
 * them, so changing one width moves the parts within.
 */
#include "GradientDial.h"

#include "DialGeometry.h"

#include <QConicalGradient>
#include <QPainter>

GradientDial::GradientDial(QWidget *parent)
    : DialBase({ 22, 14, 3, 3 }, parent)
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

void GradientDial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Comes before centre() and ringRadius(), from which the rest of the drawing is measured.
    recentre();
    const QPointF c = centre();
    const double R = ringRadius(0.0);

    paintScale(painter, R);

    const double f = DialGeometry::fraction(value(), minimum(), maximum(), spanAngle());
    const double sweep = f * spanAngle();
    // A round cap would leave a dot even for a zero sweep, so nothing is drawn then.
    if (sweep > 0 && progressWidth() > 0) {
        // The gradient's angle is the start angle unnegated: its own convention is counter-clockwise.
        QConicalGradient gradient(c, startAngle());
        gradient.setColorAt(0.0, m_gradientStartColor);
        gradient.setColorAt(0.33, m_gradientMidColor);
        gradient.setColorAt(0.66, m_gradientEndColor);
        // The stops cover the full 360 degrees, not the span: 0.33 lies 118.8 degrees from the
        // start. Ending on the start colour avoids a seam there, which the round cap reaches
        // across.
        gradient.setColorAt(1.0, m_gradientStartColor);
        DialGeometry::drawArc(painter, c, R - tickGap() - progressWidth() * 0.5, startAngle(), sweep, QBrush(gradient),
                              progressWidth(), Qt::RoundCap);
    }

    if (trackWidth() > 0)
        DialGeometry::drawArc(painter, c, R - tickGap() - progressWidth() - tickGap() - trackWidth() * 0.5, 0, 360,
                              QBrush(trackColor()), trackWidth(), Qt::RoundCap);

    if (knobRadius() > 0) {
        // With R 100, gaps of 4, progress 10, track 2 and knob radius 6, the arc's centre line is
        // at 91, the track's at 81 and the orbit at 70. On a dial too small for this the knob sits
        // at the centre.
        const double orbit
            = qMax(0.0, R - tickGap() - progressWidth() - tickGap() - trackWidth() - tickGap() - knobRadius());
        const QPointF knob = DialGeometry::pointAt(c, angleOf(value()), orbit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(knobColor());
        painter.drawEllipse(knob, knobRadius(), knobRadius());
    }
}
