#pragma once

#include <QPushButton>

class QLabel;

// The product-menu button: a centred caption and a small expand arrow at the right.
class TextIconButton : public QPushButton
{
public:
    explicit TextIconButton(const QString &text, QWidget *parent = nullptr);
    ~TextIconButton() override;

    // Owners set the caption through the label.
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *arrowLabel() const { return m_arrowLabel; }

    // The caption and arrow are children, not the button's text: the button is as large as they need.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel *m_textLabel = nullptr;
    QLabel *m_arrowLabel = nullptr;
};
