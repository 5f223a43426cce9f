/*
 * Lays a floating-point range over the integer positions of QSlider, with m_scale as positions per
 * unit, and reports values to one decimal. Value changes, whether from input or code, arrive in
 * sliderChange, which emits doubleValueChanged. The end of a gesture is reported separately
 * through dsliderReleased: at once for the mouse, after a quiet time for the wheel, and on key
 * release or focus loss for keys. Steps are converted with the scale in force at the call, so a
 * later range change leaves their integer positions as they are.
 */
#include "DoubleSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {
// Halves go upwards: 2.5 gives 3, -2.5 gives -2.
int roundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}
} // namespace

DoubleSlider::DoubleSlider(QWidget *parent)
    : QSlider(parent)
{
    m_wheelReleaseTimer = new QTimer(this);
    // Each start() restarts the countdown, so a run of wheel steps ends in one timeout.
    m_wheelReleaseTimer->setSingleShot(true);
    m_wheelReleaseTimer->setInterval(256);
    connect(m_wheelReleaseTimer, &QTimer::timeout, this, [this] {
        if (m_wheelCount <= 0)
            return;
        m_wheelCount = 0;
        emit dsliderReleased(doubleValue());
    });
    // Apply the default range for real, so the integer range matches what doubleMaximum reads.
    applyRange(m_minimum, m_maximum, DefaultSteps);
    // Has to follow applyRange, which moves the scale from 100 to 10000 / 1 = 10000. The single
    // step becomes 0.01 * 10000 = 100 positions and the page step 1000.
    setSingleStep(roundHalfUp(m_singleStep * m_scale));
    setPageStep(roundHalfUp(m_scale * 0.1));
}

DoubleSlider::~DoubleSlider() = default;

double DoubleSlider::doubleValue() const
{
    // At scale 10000, position 4560 is 0.456, which rounds to 5 tenths and reads 0.5.
    return roundHalfUp(value() / m_scale * 10) / 10.0;
}

void DoubleSlider::setDoubleRange(double min, double max, int steps)
{
    // Only the ends are compared; the same range with another step count keeps the current scale.
    if (qFuzzyCompare(min, m_minimum) && qFuzzyCompare(max, m_maximum))
        return;
    applyRange(min, max, steps);
}

void DoubleSlider::applyRange(double min, double max, int steps)
{
    // Ends and scale are stored before setRange, because a value clamped by it is announced at
    // once through doubleValue().
    m_minimum = min;
    m_maximum = max;
    // -12..12 in 240 steps gives 10 positions per unit and an integer range of -120..120. An empty
    // or reversed range, or a step count of 0 or less, falls back to 100 instead of dividing by
    // it.
    m_scale = (max - min > 0 && steps > 0) ? steps / (max - min) : 100.0;
    {
        // The range is announced once, below, not also from the slider's change notification.
        m_settingRange = true;
        setRange(roundHalfUp(min * m_scale), roundHalfUp(max * m_scale));
        m_settingRange = false;
    }
    emit doubleRangeChanged(min, max);
}

void DoubleSlider::setDoubleSingleStep(double step)
{
    if (qFuzzyCompare(step, m_singleStep))
        return;
    m_singleStep = step;
    setSingleStep(roundHalfUp(step * m_scale));
}

void DoubleSlider::setDoublePageStep(double step)
{
    setPageStep(roundHalfUp(step * m_scale));
}

void DoubleSlider::setDoubleValue(double value)
{
    // Rounded to tenths first, so the handle sits on the value that is reported: 0.456 becomes 0.5
    // and position 5000.
    const int tenths = roundHalfUp(value * 10);
    setValue(roundHalfUp(tenths / 10.0 * m_scale));
}

void DoubleSlider::setDoubleValueSilently(double value)
{
    // Blocks this object's signals until the function returns. The handle still moves, since
    // sliderChange is a virtual call and not a signal.
    const QSignalBlocker blocker(this);
    setDoubleValue(value);
}

void DoubleSlider::setBorderGradientColor0(const QColor &color)
{
    if (color == m_borderGradientColor0)
        return;
    m_borderGradientColor0 = color;
    emit borderGradientColor0Changed(color);
    update();
}

void DoubleSlider::setBorderGradientColor1(const QColor &color)
{
    if (color == m_borderGradientColor1)
        return;
    m_borderGradientColor1 = color;
    emit borderGradientColor1Changed(color);
    update();
}

void DoubleSlider::setBorderWidth(double width)
{
    if (qFuzzyCompare(width, m_borderWidth))
        return;
    m_borderWidth = width;
    emit borderWidthChanged(width);
    update();
}

void DoubleSlider::setWheelReleaseInterval(int ms)
{
    m_wheelReleaseTimer->setInterval(ms);
}

QRect DoubleSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void DoubleSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // The only announcement of a value change: one band write per step.
    if (change == SliderRangeChange && !m_settingRange)
        emit doubleRangeChanged(m_minimum, m_maximum);
    else if (change == SliderValueChange) {
        // Stays set until endKeySteps. Changes from the mouse or from code outside a key press do
        // not set it.
        m_keyStepped = m_keyStepped || m_keyPressing;
        emit doubleValueChanged(doubleValue());
    }
}

void DoubleSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes the drag first; the release is then announced whether or not the
    // value moved.
    QSlider::mouseReleaseEvent(event);
    emit dsliderReleased(doubleValue());
}

void DoubleSlider::wheelEvent(QWheelEvent *event)
{
    QAbstractSlider::wheelEvent(event);
    // Lets the timeout tell that wheel events came in. Five of them 50 ms apart give one release,
    // 256 ms after the last.
    ++m_wheelCount;
    m_wheelReleaseTimer->start();
}

void DoubleSlider::keyPressEvent(QKeyEvent *event)
{
    // A step counts even when a receiver of the change puts the value back.
    m_keyPressing = true;
    QSlider::keyPressEvent(event);
    m_keyPressing = false;
}

void DoubleSlider::keyReleaseEvent(QKeyEvent *event)
{
    QSlider::keyReleaseEvent(event);
    // A held key repeats its steps: the gesture ends when it is let go.
    if (!event->isAutoRepeat())
        endKeySteps();
}

void DoubleSlider::focusOutEvent(QFocusEvent *event)
{
    QSlider::focusOutEvent(event);
    // A key let go elsewhere still ends the steps it made here.
    endKeySteps();
}

void DoubleSlider::endKeySteps()
{
    // Cleared before the signal, so a key release followed by a focus loss reports the gesture
    // once.
    if (std::exchange(m_keyStepped, false))
        emit dsliderReleased(doubleValue());
}

void DoubleSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Value and hit test are taken before any signal: a receiver of doubleClicked may move the
        // slider, and both signals must describe the same click.
        const double value = doubleValue();
        const bool onHandle = handleRect().contains(event->pos());
        emit doubleClicked(value);
        if (onHandle)
            emit doubleClickedHandle(value);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void DoubleSlider::paintEvent(QPaintEvent *event)
{
    // The slider is painted first, so the border lies on top of the handle.
    QSlider::paintEvent(event);
    const QRect handle = handleRect();
    // With the default width of 0 and unset colours no border is drawn; width and both colours are
    // needed.
    if (m_borderWidth <= 0 || !m_borderGradientColor0.isValid() || !m_borderGradientColor1.isValid()
        || !handle.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = m_borderWidth / 2;
    // The pen is centred on its path, so half a width of inset keeps the border inside the handle.
    // A 20 by 20 handle with width 2 gives an 18 by 18 path and a radius of 10 - 1 = 9.
    const QRectF b = QRectF(handle).adjusted(half, half, -half, -half);
    // The colours run along the slider's direction, left to right or top to bottom.
    QLinearGradient gradient = orientation() == Qt::Horizontal
        ? QLinearGradient(b.left(), b.center().y(), b.right(), b.center().y())
        : QLinearGradient(b.center().x(), b.top(), b.center().x(), b.bottom());
    gradient.setColorAt(0.0, m_borderGradientColor0);
    gradient.setColorAt(1.0, m_borderGradientColor1);
    painter.setPen(QPen(QBrush(gradient), m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A border thicker than the handle would make the radius negative, so it stops at 0.
    const double radius = qMax(0.0, qMin(handle.width(), handle.height()) / 2.0 - half);
    painter.drawRoundedRect(b, radius, radius);
}
