#pragma once

#include <QPushButton>

class MarqueeLabel;
class QLabel;

// The reference-curve source button: a fixed title, a short flag text, a scrolling caption and an
// expand arrow at the right. An icon, where a caller wants one, goes through QPushButton::setIcon.
class TextIconDisplayPushButton : public QPushButton
{
public:
    TextIconDisplayPushButton(const QString &title, const QString &text, QWidget *parent = nullptr);
    ~TextIconDisplayPushButton() override;

    // Hides QPushButton::setText: the text is the scrolling caption.
    void setText(const QString &text);
    void setFlagText(const QString &text);
    // One name for the flag and the caption, so one style-sheet rule styles both.
    void setLabelObjectName(const QString &name);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *flagLabel() const { return m_flagLabel; }
    MarqueeLabel *captionLabel() const { return m_caption; }
    QLabel *arrowLabel() const { return m_arrowLabel; }

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_flagLabel = nullptr;
    MarqueeLabel *m_caption = nullptr;
    QLabel *m_arrowLabel = nullptr;
};
