/*
 * Draws an on/off switch and slides its knob between two end positions. A left click or setChecked
 * changes m_checked, sends stateChanged at once and lets the animation write the offset property,
 * where setOffset stores each step and requests a repaint. paintEvent takes the track from
 * m_checked and the knob's place from m_offset, so the track changes while the knob is still
 * moving.
 */
#include "SwitchButton.h"

#include "Globals.h"
#include "LiveDropShadowEffect.h"
#include "PropertyAssign.h"
#include "StyleSheetBackground.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>

namespace {
constexpr double GLOB_OffOffset = 2.0;
constexpr int GLOB_KnobMs = 200;
const QColor GLOB_OffTrackColor(168, 168, 168, 68);
} // namespace

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
    , m_gradientColor0(GLOB_AccentGradientStart)
    , m_gradientColor1(GLOB_AccentGradientEnd)
{
    setFixedSize(54, 32);
    setObjectName(QStringLiteral("switchButton"));
    // The animation finds the property by this name, so it must match the Q_PROPERTY in the class.
    m_animation = new QPropertyAnimation(this, "offset", this);
    m_animation->setDuration(GLOB_KnobMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    auto *shadow = new LiveDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 0);
    shadow->setColor(GLOB_OffTrackColor);
    setGraphicsEffect(shadow);
}

SwitchButton::~SwitchButton() = default;

double SwitchButton::endOffset(bool checked) const
{
    // With the fixed size of 54x32 this is 54 - 32 + 2 = 24. paintEvent adds 2, so the 24-wide
    // knob spans 26 to 50 and leaves 4 at the right, as much as the off position leaves at the
    // left.
    return checked ? double(width() - height() + 2) : GLOB_OffOffset;
}

void SwitchButton::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    // A change during the animation re-targets it from where the knob is now.
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(endOffset(checked));
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
    emit stateChanged(checked);
}

void SwitchButton::setCheckedSilently(bool checked)
{
    // A running animation would overwrite the offset set below.
    m_animation->stop();
    m_checked = checked;
    setOffset(endOffset(checked));
}

void SwitchButton::setClickable(bool clickable)
{
    m_clickable = clickable;
    // With the attribute set, mouse events are delivered as if the switch were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
}

void SwitchButton::setOffset(double offset)
{
    m_offset = offset;
    update();
}

void SwitchButton::setGradientColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor0, color, &SwitchButton::gradientColor0Changed);
}

void SwitchButton::setGradientColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor1, color, &SwitchButton::gradientColor1Changed);
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_clickable)
        setChecked(!m_checked);
    // Accepted even when nothing was toggled, so the press does not go on to the parent.
    event->accept();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    StyleSheetBackground::paint(painter, this);

    // A disabled switch is drawn faded, so it does not look as if it could be flipped.
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.setPen(Qt::NoPen);
    if (m_checked) {
        // The gradient runs from the top right corner to the bottom left.
        QLinearGradient track(width(), 0, 0, height());
        track.setColorAt(0, m_gradientColor0);
        track.setColorAt(1, m_gradientColor1);
        painter.setBrush(track);
    } else {
        painter.setBrush(GLOB_OffTrackColor);
    }
    const int trackRadius = height() / 2;
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), trackRadius, trackRadius, Qt::AbsoluteSize);

    const double d = height() - 8;
    const QRectF knob(m_offset + 2, 4, d, d);
    QRadialGradient shine(knob.center(), d * 0.5);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, QColor(248, 248, 248));
    painter.setBrush(shine);
    painter.drawEllipse(knob);
}
