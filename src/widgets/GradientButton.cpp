/*
 * Builds a checkable button in either icon or text mode and paints it by hand over its style sheet
 * background. Both public constructors delegate to the private one, which fixes the mode, and then
 * store a face for the unchecked and the checked state. The colour and direction setters go
 * through PropertyAssign, and paintEvent turns the stored values into fill and outline before it
 * adds the icon or text.
 */
#include "GradientButton.h"

#include "CornerGradientTable.h"
#include "PropertyAssign.h"
#include "StyleSheetBackground.h"

#include <QPainter>

GradientButton::GradientButton(bool iconMode, QWidget *parent)
    : QPushButton(parent)
    , m_iconMode(iconMode)
{
    setCheckable(true);
    setMinimumSize(54, 36);
}

GradientButton::GradientButton(const QIcon &icon, const QIcon &checkedIcon, QWidget *parent)
    : GradientButton(true, parent)
{
    // A delegating constructor cannot have member initialisers as well, so the icons are assigned
    // here.
    m_icon = icon;
    m_checkedIcon = checkedIcon.isNull() ? icon : checkedIcon;
}

GradientButton::GradientButton(const QString &text, const QString &checkedText, QWidget *parent)
    : GradientButton(false, parent)
{
    // Gives QPushButton a text for its size hint; paintEvent draws m_text or m_checkedText
    // instead.
    setText(text);
    m_text = text;
    m_checkedText = checkedText.isEmpty() ? text : checkedText;
}

GradientButton::~GradientButton() = default;

void GradientButton::setGradientEnabled(bool enabled)
{
    PropertyAssign::apply(this, m_gradientEnabled, enabled, &GradientButton::gradientEnabledChanged);
}

void GradientButton::setGradientColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor0, color, &GradientButton::gradientColor0Changed);
}

void GradientButton::setGradientColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor1, color, &GradientButton::gradientColor1Changed);
}

void GradientButton::setSolidColor(const QColor &color)
{
    PropertyAssign::apply(this, m_solidColor, color, &GradientButton::solidColorChanged);
}

void GradientButton::setTextColorChecked(const QColor &color)
{
    PropertyAssign::apply(this, m_textColorChecked, color, &GradientButton::textColorCheckedChanged);
}

void GradientButton::setTextColorNotChecked(const QColor &color)
{
    PropertyAssign::apply(this, m_textColorNotChecked, color, &GradientButton::textColorNotCheckedChanged);
}

void GradientButton::setDrawDirection(DrawDirection direction)
{
    PropertyAssign::apply(this, m_drawDirection, direction, &GradientButton::drawDirectionChanged);
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    StyleSheetBackground::paint(painter, this);

    // The 2 px outline pen is centred on this rectangle, so the inset of 1 keeps it inside the
    // widget.
    const QRectF r = QRectF(rect().adjusted(1, 1, -1, -1));
    // Rebuilt at each paint because the gradient's line depends on the current size.
    m_gradient = CornerGradientTable::make(r, m_drawDirection, m_gradientColor0, m_gradientColor1);
    const int radius = height() / 2;
    const bool checked = isChecked();

    painter.setPen(Qt::NoPen);
    painter.setBrush(checked ? QBrush(m_gradient) : QBrush(m_solidColor));
    painter.drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);

    painter.setPen(QPen(QBrush(m_gradient), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);

    if (m_iconMode) {
        const QIcon &icon = checked ? m_checkedIcon : m_icon;
        if (icon.isNull())
            return;
        const QPixmap pixmap = icon.pixmap(m_iconSize, m_iconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                           checked ? QIcon::On : QIcon::Off);
        // The pixmap may carry a device pixel ratio; place it by its logical size.
        const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
        // In a 54 by 36 button a 22 px icon lands at 16, 7; at ratio 2 the raw 44 px width would
        // give x 5.
        painter.drawPixmap((width() - logical.width()) / 2, (height() - logical.height()) / 2, pixmap);
        return;
    }
    QFont font;
    font.setPixelSize(15);
    font.setWeight(checked ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    // Replaces the gradient pen of the outline, which would otherwise colour the text.
    painter.setPen(checked ? m_textColorChecked : m_textColorNotChecked);
    painter.drawText(rect(), Qt::AlignCenter, checked ? m_checkedText : m_text);
}
