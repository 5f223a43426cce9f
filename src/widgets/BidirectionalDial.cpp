#include "BidirectionalDial.h"

#include "DialGeometry.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>
#include <cmath>

BidirectionalDial::BidirectionalDial(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(128, 128);
    setContentsMargins(0, 0, 0, 0);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x22, 0x22, 0x22)));
    setPalette(pal);
    setAutoFillBackground(true);
    m_centre = rect().center();
}

BidirectionalDial::~BidirectionalDial() = default;

template<typename T, typename Signal>
void BidirectionalDial::assign(T &member, const T &value, Signal signal, bool geometry)
{
    if (member == value)
        return;
    member = value;
    (this->*signal)(value);
    if (geometry)
        updateGeometry();
    update();
}

void BidirectionalDial::setMinimum(int minimum)
{
    setRange(minimum, m_maximum);
}

void BidirectionalDial::setMaximum(int maximum)
{
    setRange(m_minimum, maximum);
}

void BidirectionalDial::setRange(int minimum, int maximum)
{
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    if (m_origin < m_minimum || m_origin > m_maximum) {
        m_origin = (m_minimum + m_maximum) / 2;
        emit originChanged(m_origin);
    }
    if (m_value < m_minimum || m_value > m_maximum) {
        m_value = bounded(m_value);
        emit valueChanged(m_value);
    }
    update();
    emit rangeChanged(m_minimum, m_maximum);
}

void BidirectionalDial::setValue(int value)
{
    // Announced on every call: the mixer pages resend the gain even when it did not move.
    m_value = bounded(value);
    emit valueChanged(m_value);
    update();
}

void BidirectionalDial::setOrigin(int value)
{
    assign(m_origin, bounded(value), &BidirectionalDial::originChanged);
}

void BidirectionalDial::setSingleStep(int value)
{
    const int step = qMax(1, value);
    if (step == m_singleStep)
        return;
    m_singleStep = step;
    emit singleStepChanged(step);
}

void BidirectionalDial::setPageStep(int value)
{
    const int step = qMax(1, value);
    if (step == m_pageStep)
        return;
    m_pageStep = step;
    emit pageStepChanged(step);
}

void BidirectionalDial::setStartAngle(double angle)
{
    if (qFuzzyCompare(m_startAngle, angle))
        return;
    m_startAngle = angle;
    emit startAngleChanged(angle);
    update();
}

void BidirectionalDial::setSpanAngle(double angle)
{
    if (qFuzzyCompare(m_spanAngle, angle))
        return;
    m_spanAngle = angle;
    emit spanAngleChanged(angle);
    update();
}

void BidirectionalDial::setMajorTickCount(int value)
{
    assign(m_majorTickCount, qMax(2, value), &BidirectionalDial::majorTickCountChanged);
}

void BidirectionalDial::setMinorTickCount(int value)
{
    assign(m_minorTickCount, qMax(0, value), &BidirectionalDial::minorTickCountChanged);
}

void BidirectionalDial::setMargin(int value)
{
    assign(m_margin, value, &BidirectionalDial::marginChanged);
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

void BidirectionalDial::setOuterRingColor(const QColor &color)
{
    assign(m_outerRingColor, color, &BidirectionalDial::outerRingColorChanged);
}

void BidirectionalDial::setOuterRingWidth(int value)
{
    assign(m_outerRingWidth, value, &BidirectionalDial::outerRingWidthChanged);
}

void BidirectionalDial::setProgressWidth(int value)
{
    assign(m_progressWidth, value, &BidirectionalDial::progressWidthChanged);
}

void BidirectionalDial::setTrackColor(const QColor &color)
{
    assign(m_trackColor, color, &BidirectionalDial::trackColorChanged);
}

void BidirectionalDial::setTrackWidth(int value)
{
    assign(m_trackWidth, value, &BidirectionalDial::trackWidthChanged);
}

void BidirectionalDial::setKnobColor(const QColor &color)
{
    assign(m_knobColor, color, &BidirectionalDial::knobColorChanged);
}

void BidirectionalDial::setKnobRadius(int value)
{
    assign(m_knobRadius, value, &BidirectionalDial::knobRadiusChanged);
}

void BidirectionalDial::setKnobShape(KnobShape shape)
{
    assign(m_knobShape, shape, &BidirectionalDial::knobShapeChanged);
}

void BidirectionalDial::setMajorTickLength(int value)
{
    assign(m_majorTickLength, value, &BidirectionalDial::majorTickLengthChanged);
}

void BidirectionalDial::setMajorTickWidth(int value)
{
    assign(m_majorTickWidth, value, &BidirectionalDial::majorTickWidthChanged);
}

void BidirectionalDial::setMajorTickColor(const QColor &color)
{
    assign(m_majorTickColor, color, &BidirectionalDial::majorTickColorChanged);
}

void BidirectionalDial::setShowMajorTickLabels(bool show)
{
    assign(m_showMajorTickLabels, show, &BidirectionalDial::showMajorTickLabelsChanged, true);
}

void BidirectionalDial::setMinorTickLength(int value)
{
    assign(m_minorTickLength, value, &BidirectionalDial::minorTickLengthChanged);
}

void BidirectionalDial::setMinorTickWidth(int value)
{
    assign(m_minorTickWidth, value, &BidirectionalDial::minorTickWidthChanged);
}

void BidirectionalDial::setMinorTickColor(const QColor &color)
{
    assign(m_minorTickColor, color, &BidirectionalDial::minorTickColorChanged);
}

void BidirectionalDial::setShowMinorTickLabels(bool show)
{
    assign(m_showMinorTickLabels, show, &BidirectionalDial::showMinorTickLabelsChanged, true);
}

void BidirectionalDial::setTickOffset(int value)
{
    assign(m_tickOffset, value, &BidirectionalDial::tickOffsetChanged);
}

void BidirectionalDial::setTickGap(int value)
{
    assign(m_tickGap, value, &BidirectionalDial::tickGapChanged);
}

void BidirectionalDial::setTickLabelColor(const QColor &color)
{
    assign(m_tickLabelColor, color, &BidirectionalDial::tickLabelColorChanged);
}

void BidirectionalDial::setTickLabelFont(const QFont &font)
{
    assign(m_tickLabelFont, font, &BidirectionalDial::tickLabelFontChanged, true);
}

void BidirectionalDial::setTickLabelGap(int value)
{
    assign(m_tickLabelGap, value, &BidirectionalDial::tickLabelGapChanged, true);
}

void BidirectionalDial::setProgressTrackGap(int value)
{
    assign(m_progressTrackGap, value, &BidirectionalDial::progressTrackGapChanged, true);
}

void BidirectionalDial::setTrackKnobGap(int value)
{
    assign(m_trackKnobGap, value, &BidirectionalDial::trackKnobGapChanged, true);
}

QString BidirectionalDial::labelText(double t) const
{
    return QString::number(DialGeometry::roundHalfUp(m_minimum + (static_cast<double>(m_maximum) - m_minimum) * t));
}

double BidirectionalDial::labelExtent() const
{
    if (!m_showMajorTickLabels && !m_showMinorTickLabels)
        return 0.0;
    const QFontMetricsF metrics(m_tickLabelFont);
    const double h = metrics.height();
    double widest = 0.0;
    const int m = m_majorTickCount;
    if (m >= 2) {
        if (m_showMajorTickLabels)
            for (int i = 0; i < m; ++i)
                widest = qMax(widest, metrics.horizontalAdvance(labelText(static_cast<double>(i) / (m - 1))));
        if (m_showMinorTickLabels && m_minorTickCount > 0)
            for (int k = 0; k <= m - 2; ++k)
                for (int j = 1; j <= m_minorTickCount; ++j)
                    widest = qMax(
                        widest,
                        metrics.horizontalAdvance(labelText(DialGeometry::minorPosition(k, j, m, m_minorTickCount))));
    }
    if (widest < 1)
        return 0.0;
    return m_tickLabelGap + h / 2 + qMax(h / 2, widest / 2);
}

QSize BidirectionalDial::sizeHint() const
{
    const int side = 2
        * (m_margin + static_cast<int>(std::ceil(labelExtent())) + qMax(m_majorTickLength, m_minorTickLength)
           + m_tickOffset);
    return QSize(side, side);
}

double BidirectionalDial::baseRadius() const
{
    const QPointF c = rect().center();
    const double R
        = qMin(c.x(), c.y()) - m_margin - (m_tickOffset + qMax(m_majorTickLength, m_minorTickLength)) - labelExtent();
    return R < 10 ? 10 : R;
}

void BidirectionalDial::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    setValue(DialGeometry::valueAt(event->pos(), m_centre, m_startAngle, m_spanAngle, m_minimum, m_maximum));
    event->accept();
}

void BidirectionalDial::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setValue(DialGeometry::valueAt(event->pos(), m_centre, m_startAngle, m_spanAngle, m_minimum, m_maximum));
    event->accept();
}

void BidirectionalDial::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
}

void BidirectionalDial::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setValue(m_value + (delta > 0 ? m_singleStep : -m_singleStep));
    event->accept();
}

void BidirectionalDial::keyPressEvent(QKeyEvent *event)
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

void BidirectionalDial::resizeEvent(QResizeEvent *event)
{
    m_centre = rect().center();
    QWidget::resizeEvent(event);
}

void BidirectionalDial::paintLabels(QPainter &painter, double R)
{
    const int m = m_majorTickCount;
    if ((!m_showMajorTickLabels && !m_showMinorTickLabels) || m < 2)
        return;
    painter.setFont(m_tickLabelFont);
    painter.setPen(m_tickLabelColor);
    const QFontMetricsF metrics(m_tickLabelFont);
    const double h = metrics.height();
    auto drawLabel = [&](double t, int length) {
        const QString text = labelText(t);
        const double w = metrics.horizontalAdvance(text);
        const QPointF p = DialGeometry::pointAt(m_centre, m_startAngle + t * m_spanAngle,
                                                R + m_tickOffset + length + m_tickLabelGap + h / 2);
        painter.drawText(QRectF(p.x() - w / 2, p.y() - h / 2, w, h), Qt::AlignCenter, text);
    };
    if (m_showMajorTickLabels && m_majorTickLength > 0)
        for (int i = 0; i < m; ++i)
            drawLabel(static_cast<double>(i) / (m - 1), m_majorTickLength);
    if (m_minorTickCount > 0 && m_showMinorTickLabels && m_minorTickLength > 0)
        for (int k = 0; k <= m - 2; ++k)
            for (int j = 1; j <= m_minorTickCount; ++j)
                drawLabel(DialGeometry::minorPosition(k, j, m, m_minorTickCount), m_minorTickLength);
}

void BidirectionalDial::paintProgress(QPainter &painter, double R)
{
    const double L = R - m_tickGap - m_progressWidth / 2.0;
    const double W = m_startAngle + DialGeometry::fraction(m_value, m_minimum, m_maximum, m_spanAngle) * m_spanAngle;
    const double O = m_startAngle + DialGeometry::fraction(m_origin, m_minimum, m_maximum, m_spanAngle) * m_spanAngle;
    const bool below = m_value < m_origin;
    const double sweep = below ? O - W : W - O;
    if (m_value == m_origin || sweep <= 0)
        return;
    // In the gradient's counter-clockwise convention the negated angle points where the arc begins.
    QConicalGradient gradient(m_centre, below ? -W : -O);
    gradient.setColorAt(0.0, below ? m_leftGradientStartColor : m_rightGradientStartColor);
    gradient.setColorAt(sweep / 360, below ? m_leftGradientEndColor : m_rightGradientEndColor);
    gradient.setColorAt(1.0, below ? m_leftGradientEndColor : m_rightGradientEndColor);
    DialGeometry::drawArc(painter, m_centre, L, below ? W : O, sweep, QBrush(gradient), m_progressWidth, Qt::FlatCap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(below ? m_leftGradientEndColor : m_rightGradientStartColor);
    const double capRadius = m_progressWidth / 2.0;
    painter.drawEllipse(DialGeometry::pointAt(m_centre, W, L), capRadius, capRadius);
}

void BidirectionalDial::paintKnob(QPainter &painter, const QPointF &k)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_knobColor);
    const double r = m_knobRadius;
    const QPointF toCentre = m_centre - k;
    const double length = std::hypot(toCentre.x(), toCentre.y());
    const QPointF u = length < 1e-6 ? QPointF(0, -1) : toCentre / length;
    const QPointF v(-u.y(), u.x());
    QPolygonF polygon;
    switch (m_knobShape) {
    case CircleShape:
        painter.drawEllipse(k, r, r);
        return;
    case TriangleShape:
        polygon << k - u * (4 * r / 3) << k + u * (2 * r / 3) + v * (2 * r / std::sqrt(3.0))
                << k + u * (2 * r / 3) - v * (2 * r / std::sqrt(3.0));
        break;
    case DiamondShape:
        polygon << k + u * r << k + v * r << k - u * r << k - v * r;
        break;
    case SquareShape:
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
    m_centre = rect().center();
    const double R = baseRadius();

    paintLabels(painter, R);
    DialGeometry::drawTicks(painter, m_centre, m_startAngle, m_spanAngle, R + m_tickOffset,
                            { m_majorTickCount, m_majorTickLength, m_majorTickWidth, m_majorTickColor },
                            { m_minorTickCount, m_minorTickLength, m_minorTickWidth, m_minorTickColor });
    if (m_outerRingWidth > 0)
        DialGeometry::drawArc(painter, m_centre, R - m_outerRingWidth / 2.0, m_startAngle, m_spanAngle,
                              QBrush(m_outerRingColor), m_outerRingWidth, Qt::RoundCap);
    paintProgress(painter, R);

    const double inner = R - m_tickGap - m_progressWidth - m_progressTrackGap;
    if (m_trackWidth > 0)
        DialGeometry::drawArc(painter, m_centre, inner - m_trackWidth / 2.0, 0, 360, QBrush(m_trackColor), m_trackWidth,
                              Qt::RoundCap);
    if (m_knobRadius > 0) {
        const double orbit = qMax(0.0, inner - m_trackWidth - m_trackKnobGap - m_knobRadius);
        const double W
            = m_startAngle + DialGeometry::fraction(m_value, m_minimum, m_maximum, m_spanAngle) * m_spanAngle;
        paintKnob(painter, DialGeometry::pointAt(m_centre, W, orbit));
    }
}
