/*
 * Pairs a switch with a text label that names its state. Each stateChanged from the switch
 * refreshes the label and then goes out as linkedChanged. updateStatusLabel is the one place that
 * picks text and colour; the constructor, the text setter and the colour setters go through it,
 * and it asks the switch for the state instead of keeping a copy.
 */
#include "SwitchButtonWidget.h"

#include "PropertyAssign.h"
#include "SwitchButton.h"

#include <QHBoxLayout>
#include <QLabel>

SwitchButtonWidget::SwitchButtonWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("switchButtonWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    m_switch = new SwitchButton();
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignRight);
    // A fixed width keeps the layout's size the same whichever text is shown.
    m_label->setFixedWidth(116);
    connect(m_switch, &SwitchButton::stateChanged, this, [this](bool checked) {
        updateStatusLabel();
        emit linkedChanged(checked);
    });
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    layout->setContentsMargins(4, 2, 4, 2);
    m_onText = tr("已连接");
    m_offText = tr("未连接");
    updateStatusLabel();
}

SwitchButtonWidget::~SwitchButtonWidget() = default;

void SwitchButtonWidget::setStatusTexts(const QString &onText, const QString &offText)
{
    m_onText = onText;
    m_offText = offText;
    updateStatusLabel();
}

void SwitchButtonWidget::updateStatusLabel()
{
    const bool on = m_switch->isChecked();
    m_label->setText(on ? m_onText : m_offText);
    // The alpha is part of the name: 255, 255, 255 with alpha 204 becomes #ccffffff.
    const QString color = (on ? m_checkTextColor : m_notCheckTextColor).name(QColor::HexArgb);
    m_label->setStyleSheet(
        QStringLiteral("QLabel {  color: %1;  font-weight: 550;  font-size: 15px;  padding-left: 2px;}").arg(color));
}

void SwitchButtonWidget::setTextColor(QColor &member, const QColor &color,
                                      void (SwitchButtonWidget::*signal)(const QColor &))
{
    if (!PropertyAssign::changed(member, color))
        return;
    // The label is restyled before the signal, so slots find it up to date.
    updateStatusLabel();
    emit(this->*signal)(color);
    update();
}

void SwitchButtonWidget::setCheckTextColor(const QColor &color)
{
    setTextColor(m_checkTextColor, color, &SwitchButtonWidget::checkTextColorChanged);
}

void SwitchButtonWidget::setNotCheckTextColor(const QColor &color)
{
    setTextColor(m_notCheckTextColor, color, &SwitchButtonWidget::notCheckTextColorChanged);
}
