/*
 * Composes a button from two labels in a layout of its own and leaves the button's own text unset.
 * The size hints therefore combine the layout's needs with those of the plain button.
 */
#include "TextIconButton.h"

#include <QHBoxLayout>
#include <QLabel>

TextIconButton::TextIconButton(const QString &text, QWidget *parent)
    : QPushButton(parent)
    , m_textLabel(new QLabel(this))
    , m_arrowLabel(new QLabel(this))
{
    m_textLabel->setObjectName(QStringLiteral("label_TextIconButton_text"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_arrowLabel->setObjectName(QStringLiteral("label_TextIconButton_expand_arrow"));
    m_arrowLabel->setContentsMargins(0, 0, 0, 0);
    m_arrowLabel->setAlignment(Qt::AlignCenter);
    m_arrowLabel->setFixedSize(18, 18);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 20, 0);
    // The stretches on both sides centre the caption in the room left of the arrow.
    layout->addStretch();
    layout->addWidget(m_textLabel);
    layout->addStretch();
    layout->addWidget(m_arrowLabel);

    m_textLabel->setText(text);
    setIcon(QIcon());
}

TextIconButton::~TextIconButton() = default;

QSize TextIconButton::sizeHint() const
{
    // The larger value wins in each direction: 120x24 from the layout and 80x30 from QPushButton
    // give 120x30.
    return layout()->sizeHint().expandedTo(QPushButton::sizeHint());
}

QSize TextIconButton::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo(QPushButton::minimumSizeHint());
}
