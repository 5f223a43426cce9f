#include "DialBase.h"

#include "DialGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

DialBase::DialBase(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x22, 0x22, 0x22)));
    setPalette(pal);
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
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return false;
    m_minimum = minimum;
    m_maximum = maximum;
    return true;
}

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
    update();
}

void DialBase::announceValue(int value)
{
    m_value = value;
    emit valueChanged(m_value);
    update();
}

void DialBase::setValue(int value)
{
    if (bounded(value) != m_value)
        announceValue(bounded(value));
}

void DialBase::setSingleStep(int step)
{
    assign(m_singleStep, qMax(1, step), &DialBase::singleStepChanged, Refresh::None);
}

void DialBase::setPageStep(int step)
{
    assign(m_pageStep, qMax(1, step), &DialBase::pageStepChanged, Refresh::None);
}

void DialBase::setStartAngle(double angle)
{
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

double DialBase::angleOf(int number) const
{
    return m_startAngle + DialGeometry::fraction(number, m_minimum, m_maximum, m_spanAngle) * m_spanAngle;
}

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
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    applyPointer(event->pos());
    event->accept();
}

void DialBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
}

void DialBase::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setValue(m_value + (delta > 0 ? m_singleStep : -m_singleStep));
    event->accept();
}

void DialBase::keyPressEvent(QKeyEvent *event)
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

void DialBase::resizeEvent(QResizeEvent *event)
{
    recentre();
    QWidget::resizeEvent(event);
}
