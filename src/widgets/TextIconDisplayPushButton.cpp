/*
 * Lays four labels out inside a push button: title, flag, caption and arrow, from left to right.
 * The title is passed in at construction, while setText and setFlagText change the caption and the
 * flag; the button's own text is not used here. Only the caption has a stretch factor, so the
 * spare width goes to it.
 */
#include "TextIconDisplayPushButton.h"

#include "MarqueeLabel.h"
#include "UiHooks.h"

#include <QHBoxLayout>
#include <QLabel>

TextIconDisplayPushButton::TextIconDisplayPushButton(const QString &title, const QString &text, QWidget *parent)
    : QPushButton(parent)
    , m_titleLabel(new QLabel(title, this))
    , m_flagLabel(new QLabel(this))
    , m_caption(new MarqueeLabel(this))
    , m_arrowLabel(new QLabel(this))
{
    m_titleLabel->setObjectName(QStringLiteral("tidp_label_title_text"));
    m_titleLabel->setAlignment(Qt::AlignVCenter);
    m_flagLabel->setTextFormat(Qt::PlainText);
    m_flagLabel->setAlignment(Qt::AlignVCenter);
    m_caption->setAlignment(Qt::AlignVCenter);
    // The caption takes the room that is left and scrolls, rather than pushing the arrow out.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setText(text);
    m_arrowLabel->setObjectName(QStringLiteral("tidp_label_expand_arrow_icon"));
    m_arrowLabel->setContentsMargins(0, 0, 0, 0);
    m_arrowLabel->setAlignment(Qt::AlignCenter);
    m_arrowLabel->setFixedSize(22, 22);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(4);
    layout->addWidget(m_titleLabel, 0, Qt::AlignLeft);
    layout->addWidget(m_flagLabel, 0, Qt::AlignLeft);
    layout->addWidget(m_caption, 1, Qt::AlignLeft);
    layout->addWidget(m_arrowLabel, 0, Qt::AlignRight);

    setIcon(QIcon());
}

TextIconDisplayPushButton::~TextIconDisplayPushButton() = default;

void TextIconDisplayPushButton::setText(const QString &text)
{
    // QPushButton's setText is not virtual: a call through a base pointer sets the button's own
    // text, not the caption.
    m_caption->setText(text);
}

void TextIconDisplayPushButton::setFlagText(const QString &text)
{
    m_flagLabel->setText(text);
}

void TextIconDisplayPushButton::setLabelObjectName(const QString &name)
{
    m_flagLabel->setObjectName(name);
    // Both labels now share one name, so a findChild for it cannot tell them apart; flagLabel and
    // captionLabel can.
    m_caption->setObjectName(name);
    // Rules on the new name apply only after the labels are polished again.
    for (QWidget *label : { static_cast<QWidget *>(m_flagLabel), static_cast<QWidget *>(m_caption) })
        repolishWidget(label);
}
