/*
 * Paints a dial from the outside in and keeps its origin within the range. paintEvent works out
 * one base radius; labels and ticks go outside it, while progress arc, track and knob follow
 * inwards, each offset by the widths and gaps before it. Setters hand their member, the new value
 * and the change signal to assign, and those that bear on geometry also ask for a relayout. Both
 * the size hint and the radius depend on labelExtent, so measuring and painting of labels must
 * stay in step.
 */
#include "BidirectionalDial.h"

#include "DialGeometry.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

BidirectionalDial::BidirectionalDial(QWidget *parent)
    : DialBase({ 20, 20, 4, 0 }, parent)
{
    setMinimumSize(128, 128);
    setContentsMargins(0, 0, 0, 0);
}

BidirectionalDial::~BidirectionalDial() = default;

void BidirectionalDial::setRange(int minimum, int maximum)
{
    // When storeRange returns false, nothing is corrected or announced.
    if (!storeRange(minimum, maximum))
        return;
    // The parameters hide the getters of the same name, hence this->. With a new range of 0 to 10,
    // an origin of -5 moves to 5; the integer division drops a half.
    if (m_origin < this->minimum() || m_origin > this->maximum()) {
        m_origin = (this->minimum() + this->maximum()) / 2;
        emit originChanged(m_origin);
    }
    boundValue();
    update();
    emit rangeChanged(this->minimum(), this->maximum());
}

void BidirectionalDial::setValue(int value)
{
    // Announced on every call: the mixer pages resend the gain even when it did not move.
    announceValue(bounded(value));
}

void BidirectionalDial::setOrigin(int value)
{
    // The origin is bounded like the value, so set the range before an origin that fits only the
    // new one.
    assign(m_origin, bounded(value), &BidirectionalDial::originChanged);
}

void BidirectionalDial::setLeftGradientStartColor(const QColor &color)
{
    assign(m_leftGradientStartColor, color, &BidirectionalDial::leftGradientStartColorChanged);
}

void BidirectionalDial::setLeftGradientEndColor(const QColor &color)
{
    assign(m_leftGradientEndColor, color, &BidirectionalDial::leftGradientEndColorChanged);
}

void BidirectionalDial::setRightGradientStartColor(const QColor &color)
{
    assign(m_rightGradientStartColor, color, &BidirectionalDial::rightGradientStartColorChanged);
}

void BidirectionalDial::setRightGradientEndColor(const QColor &color)
{
    assign(m_rightGradientEndColor, color, &BidirectionalDial::rightGradientEndColorChanged);
}

void BidirectionalDial::setKnobShape(KnobShape shape)
{
    assign(m_knobShape, shape, &BidirectionalDial::knobShapeChanged);
}

void BidirectionalDial::setShowMajorTickLabels(bool show)
{
    // Showing or hiding labels changes labelExtent and with it the size hint and the ring radius,
    // so a repaint alone would not do.
    assign(m_showMajorTickLabels, show, &BidirectionalDial::showMajorTickLabelsChanged, Refresh::Relayout);
}

void BidirectionalDial::setShowMinorTickLabels(bool show)
{
    assign(m_showMinorTickLabels, show, &BidirectionalDial::showMinorTickLabelsChanged, Refresh::Relayout);
}

void BidirectionalDial::setTickLabelColor(const QColor &color)
{
    assign(m_tickLabelColor, color, &BidirectionalDial::tickLabelColorChanged);
}

void BidirectionalDial::setTickLabelFont(const QFont &font)
{
    assign(m_tickLabelFont, font, &BidirectionalDial::tickLabelFontChanged, Refresh::Relayout);
}

void BidirectionalDial::setTickLabelGap(int value)
{
    assign(m_tickLabelGap, value, &BidirectionalDial::tickLabelGapChanged, Refresh::Relayout);
}

void BidirectionalDial::setProgressTrackGap(int value)
{
    assign(m_progressTrackGap, value, &BidirectionalDial::progressTrackGapChanged, Refresh::Relayout);
}

void BidirectionalDial::setTrackKnobGap(int value)
{
    assign(m_trackKnobGap, value, &BidirectionalDial::trackKnobGapChanged, Refresh::Relayout);
}

QString BidirectionalDial::labelText(double t) const
{
    // Converting before the subtraction keeps a very wide range from overflowing int. For -60 to
    // 10 and t = 0.5 the result is -60 + 70 * 0.5 = -25.
    return QString::number(DialGeometry::roundHalfUp(minimum() + (static_cast<double>(maximum()) - minimum()) * t));
}

double BidirectionalDial::labelExtent() const
{
    if (!m_showMajorTickLabels && !m_showMinorTickLabels)
        return 0.0;
    const QFontMetricsF metrics(m_tickLabelFont);
    const double h = metrics.height();
    double widest = 0.0;
    const int m = majorTickCount();
    // Positions are i / (m - 1), so a single major tick would divide by zero. Three ticks give 0,
    // 0.5 and 1.
    if (m >= 2) {
        if (m_showMajorTickLabels)
            for (int i = 0; i < m; ++i)
                widest = qMax(widest, metrics.horizontalAdvance(labelText(static_cast<double>(i) / (m - 1))));
        // Minor ticks fill the m - 1 gaps between major ones: with 3 major and 4 minor ticks that
        // makes 2 * 4 = 8 labels.
        if (m_showMinorTickLabels && minorTickCount() > 0)
            for (int k = 0; k <= m - 2; ++k)
                for (int j = 1; j <= minorTickCount(); ++j)
                    widest = qMax(
                        widest,
                        metrics.horizontalAdvance(labelText(DialGeometry::minorPosition(k, j, m, minorTickCount()))));
    }
    if (widest < 1)
        return 0.0;
    // paintLabels centres a label at gap + h / 2 beyond its tick; from there it extends by half
    // its height or half its width, whichever is larger. Gap 4, height 16 and width 30 give 4 + 8
    // + 15 = 27. Change both places together.
    return m_tickLabelGap + h / 2 + qMax(h / 2, widest / 2);
}

QSize BidirectionalDial::sizeHint() const
{
    // Counts just what lies outside the base radius, not the rings themselves; the minimum size
    // set in the constructor gives those their room.
    const int side = 2
        * (margin() + static_cast<int>(std::ceil(labelExtent())) + qMax(majorTickLength(), minorTickLength())
           + tickOffset());
    return QSize(side, side);
}

double BidirectionalDial::baseRadius() const
{
    return ringRadius(labelExtent());
}

void BidirectionalDial::paintLabels(QPainter &painter, double R)
{
    const int m = majorTickCount();
    if ((!m_showMajorTickLabels && !m_showMinorTickLabels) || m < 2)
        return;
    painter.setFont(m_tickLabelFont);
    painter.setPen(m_tickLabelColor);
    const QFontMetricsF metrics(m_tickLabelFont);
    const double h = metrics.height();
    auto drawLabel = [&](double t, int length) {
        const QString text = labelText(t);
        const double w = metrics.horizontalAdvance(text);
        const QPointF p = DialGeometry::pointAt(centre(), startAngle() + t * spanAngle(),
                                                R + tickOffset() + length + m_tickLabelGap + h / 2);
        painter.drawText(QRectF(p.x() - w / 2, p.y() - h / 2, w, h), Qt::AlignCenter, text);
    };
    // A tick length of 0 drops the labels of those ticks as well.
    if (m_showMajorTickLabels && majorTickLength() > 0)
        for (int i = 0; i < m; ++i)
            drawLabel(static_cast<double>(i) / (m - 1), majorTickLength());
    if (minorTickCount() > 0 && m_showMinorTickLabels && minorTickLength() > 0)
        for (int k = 0; k <= m - 2; ++k)
            for (int j = 1; j <= minorTickCount(); ++j)
                drawLabel(DialGeometry::minorPosition(k, j, m, minorTickCount()), minorTickLength());
}

void BidirectionalDial::paintProgress(QPainter &painter, double R)
{
    // Radius of the arc's middle line, since the pen spreads half its width to either side.
    const double L = R - tickGap() - progressWidth() / 2.0;
    const double W = angleOf(value());
    const double O = angleOf(m_origin);
    const bool below = value() < m_origin;
    // The arc is drawn from the smaller angle to the larger, so below the origin it starts at the
    // value and above it at the origin, and the sweep stays positive.
    const double sweep = below ? O - W : W - O;
    if (value() == m_origin || sweep <= 0)
        return;
    // In the gradient's counter-clockwise convention the negated angle points where the arc begins.
    QConicalGradient gradient(centre(), below ? -W : -O);
    gradient.setColorAt(0.0, below ? m_leftGradientStartColor : m_rightGradientStartColor);
    // The stop sits where the arc ends: a sweep of 90 degrees puts it at 0.25, so the colour
    // change fits the arc at any length.
    gradient.setColorAt(sweep / 360, below ? m_leftGradientEndColor : m_rightGradientEndColor);
    gradient.setColorAt(1.0, below ? m_leftGradientEndColor : m_rightGradientEndColor);
    DialGeometry::drawArc(painter, centre(), L, below ? W : O, sweep, QBrush(gradient), progressWidth(), Qt::FlatCap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(below ? m_leftGradientEndColor : m_rightGradientStartColor);
    const double capRadius = progressWidth() / 2.0;
    // The arc has flat ends; this disc, as wide as the arc, rounds only the end at the value and
    // leaves the origin a straight edge.
    painter.drawEllipse(DialGeometry::pointAt(centre(), W, L), capRadius, capRadius);
}

void BidirectionalDial::paintKnob(QPainter &painter, const QPointF &k)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor());
    const double r = knobRadius();
    const QPointF toCentre = centre() - k;
    const double length = std::hypot(toCentre.x(), toCentre.y());
    // u points from the knob to the dial's centre and v is at right angles to it, so shapes turn
    // with the dial. A knob sitting on the centre has no direction; a fixed one avoids dividing by
    // zero.
    const QPointF u = length < 1e-6 ? QPointF(0, -1) : toCentre / length;
    const QPointF v(-u.y(), u.x());
    QPolygonF polygon;
    switch (m_knobShape) {
    case CircleShape:
        painter.drawEllipse(k, r, r);
        return;
    case TriangleShape:
        // An equilateral triangle with its centroid on the knob position: the tip lies 4r/3 away
        // from the dial's centre, the base 2r/3 towards it. The height is 2r and the side 4r /
        // sqrt(3).
        polygon << k - u * (4 * r / 3) << k + u * (2 * r / 3) + v * (2 * r / std::sqrt(3.0))
                << k + u * (2 * r / 3) - v * (2 * r / std::sqrt(3.0));
        break;
    case DiamondShape:
        polygon << k + u * r << k + v * r << k - u * r << k - v * r;
        break;
    case SquareShape:
        // Here r is half the side, so the corners reach about 1.41r, further than the diamond's
        // tips at r.
        polygon << k + u * r + v * r << k + u * r - v * r << k - u * r - v * r << k - u * r + v * r;
        break;
    default:
        return;
    }
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void BidirectionalDial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Comes before any painting, because the methods below place everything around centre().
    recentre();
    const double R = baseRadius();

    paintLabels(painter, R);
    paintScale(painter, R);
    paintProgress(painter, R);

    // Inner edge of the progress ring less the gap, which is the outer edge of the track.
    const double inner = R - tickGap() - progressWidth() - m_progressTrackGap;
    if (trackWidth() > 0)
        DialGeometry::drawArc(painter, centre(), inner - trackWidth() / 2.0, 0, 360, QBrush(trackColor()), trackWidth(),
                              Qt::RoundCap);
    if (knobRadius() > 0) {
        // On a small dial the gaps can use up the whole radius; the knob then sits on the centre
        // instead of crossing to the far side.
        const double orbit = qMax(0.0, inner - trackWidth() - m_trackKnobGap - knobRadius());
        const double W = angleOf(value());
        paintKnob(painter, DialGeometry::pointAt(centre(), W, orbit));
    }
}
