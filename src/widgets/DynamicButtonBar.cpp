/*
 * Lays out a row of buttons and keeps at most one of them selected. A button is known by its
 * position in m_buttons. Clicks enter through handleClick, and both clicks and the selection
 * setters end in moveSelection, which switches the two buttons and then announces the new index.
 * Sizes are computed here: heights follow the bar's contents rectangle, and updateButtonWidths
 * shares out the width again whenever buttons, spacing or the bar's size change.
 */
#include "DynamicButtonBar.h"

#include "GradientBorderButton.h"

#include <QDebug>
#include <QHBoxLayout>

DynamicButtonBar::DynamicButtonBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

DynamicButtonBar::~DynamicButtonBar() = default;

// Appends a button and returns its index. The height given here is only the bar's present one;
// resizeEvent and showEvent fit it again later.
int DynamicButtonBar::addButton(const QString &text, const QIcon &icon)
{
    auto *button = new GradientBorderButton(this);
    button->setObjectName(QStringLiteral("dynamicbtnbar_gradient_border_button"));
    button->setText(text);
    button->setIcon(icon);
    const int h = contentsRect().height();
    button->setFixedHeight(h);
    if (!icon.isNull())
        button->setIconSize(QSize(h / 2, h / 2));
    const int index = int(m_buttons.size());
    // The captured index stays right because buttons are only appended or all removed together.
    // Inserting or removing a single one would shift the others and need new connections.
    connect(button, &QPushButton::clicked, this, [this, index] { handleClick(index); });
    m_layout->addWidget(button);
    m_buttons.append(button);
    updateButtonWidths();
    emit countChanged(count());
    return index;
}

// An index out of range makes value() return null, and the call does nothing.
void DynamicButtonBar::setButtonIcon(int index, const QIcon &icon)
{
    GradientBorderButton *button = m_buttons.value(index);
    if (!button)
        return;
    button->setIcon(icon);
    if (!icon.isNull()) {
        const int h = contentsRect().height();
        button->setIconSize(QSize(h / 2, h / 2));
    }
    updateButtonWidths();
}

// With duplicate texts only the first match gets the icon.
void DynamicButtonBar::setButtonIconByText(const QString &text, const QIcon &icon)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->text() == text) {
            setButtonIcon(i, icon);
            return;
        }
    }
    qWarning().noquote() << "DynamicButtonBar::setButtonIconByText: no button with text" << text;
}

void DynamicButtonBar::moveSelection(int index)
{
    // Either index may be -1: value() then gives null and that half of the switch is skipped.
    if (GradientBorderButton *old = m_buttons.value(m_currentIndex))
        old->setSelected(false);
    if (GradientBorderButton *fresh = m_buttons.value(index))
        fresh->setSelected(true);
    // Stored before the signal, so a slot that reads currentIndex() sees the new value.
    m_currentIndex = index;
    emit currentIndexChanged(index);
}

void DynamicButtonBar::setCurrentIndex(int index)
{
    if (index < -1 || index >= count() || index == m_currentIndex)
        return;
    moveSelection(index);
}

void DynamicButtonBar::clearSelection()
{
    if (m_currentIndex < 0)
        return;
    moveSelection(-1);
}

void DynamicButtonBar::handleClick(int index)
{
    // Sent for a click on the current button too. The checks come after it because a slot may have
    // emptied the bar or moved the selection meanwhile.
    emit buttonClicked(index);
    if (index >= 0 && index < count() && index != m_currentIndex)
        moveSelection(index);
}

void DynamicButtonBar::clearButtons()
{
    if (m_buttons.isEmpty())
        return;
    for (GradientBorderButton *button : qAsConst(m_buttons)) {
        m_layout->removeWidget(button);
        // Deferred deletion lets a slot running on this button's own click empty the bar.
        button->deleteLater();
    }
    m_buttons.clear();
    m_currentIndex = -1;
    emit countChanged(0);
    emit currentIndexChanged(-1);
}

void DynamicButtonBar::setButtonSpacing(int spacing)
{
    if (m_buttonSpacing == spacing)
        return;
    m_buttonSpacing = spacing;
    m_layout->setSpacing(spacing);
    emit buttonSpacingChanged(spacing);
    updateButtonWidths();
}

void DynamicButtonBar::setUniformSize(bool uniform)
{
    if (m_uniformSize == uniform)
        return;
    m_uniformSize = uniform;
    emit uniformSizeChanged(uniform);
    updateButtonWidths();
}

void DynamicButtonBar::setMinimumButtonWidth(int width)
{
    if (m_minimumButtonWidth == width)
        return;
    m_minimumButtonWidth = width;
    emit minimumButtonWidthChanged(width);
    updateButtonWidths();
}

void DynamicButtonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refitButtonHeights();
    updateButtonWidths();
}

void DynamicButtonBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refitButtonHeights();
    updateButtonWidths();
}

void DynamicButtonBar::refitButtonHeights()
{
    const int h = contentsRect().height();
    for (GradientBorderButton *button : qAsConst(m_buttons)) {
        button->setFixedHeight(h);
        if (!button->icon().isNull())
            button->setIconSize(QSize(h / 2, h / 2));
    }
}

void DynamicButtonBar::updateButtonWidths()
{
    if (m_buttons.isEmpty())
        return;
    if (!m_uniformSize) {
        for (GradientBorderButton *button : qAsConst(m_buttons)) {
            // Undoes an earlier setFixedWidth, which pinned both limits to one value.
            button->setMinimumWidth(0);
            button->setMaximumWidth(QWIDGETSIZE_MAX);
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
        return;
    }
    const int n = count();
    const int room = contentsRect().width() - m_buttonSpacing * (n - 1);
    // With 302 pixels of room and 3 buttons, w is 100 and the remainder 2, giving 101, 101 and
    // 100. If the minimum wins, as with 100 pixels and a minimum of 50, the remainder is -50, no
    // button gets an extra pixel and the row needs 150.
    const int w = qMax(m_minimumButtonWidth, room / n);
    // The first buttons take one pixel more each, so the row fills the room exactly.
    const int remainder = room - w * n;
    for (int i = 0; i < n; ++i) {
        m_buttons[i]->setFixedWidth(i < remainder ? w + 1 : w);
        m_buttons[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}
