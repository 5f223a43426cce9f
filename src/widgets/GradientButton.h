/*
 * Declares a checkable button with one face for each checked state, given as icons or as texts
 * when it is built. The colours and the gradient direction are Qt properties with change signals,
 * so a style sheet can set them as well as code. Qt's own checked flag picks the face, the fill
 * and the text colour at paint time; no second copy of that state is kept here.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QLinearGradient>
#include <QPushButton>

// A checkable tab button: a solid fill unchecked, a gradient fill checked, always inside a gradient
// outline, showing a centred text or icon that follows the checked state.
class GradientButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool gradientEnabled READ gradientEnabled WRITE setGradientEnabled NOTIFY gradientEnabledChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor solidColor READ solidColor WRITE setSolidColor NOTIFY solidColorChanged)
    Q_PROPERTY(QColor textColorChecked READ textColorChecked WRITE setTextColorChecked NOTIFY textColorCheckedChanged)
    Q_PROPERTY(QColor textColorNotChecked READ textColorNotChecked WRITE setTextColorNotChecked NOTIFY
                   textColorNotCheckedChanged)
    Q_PROPERTY(DrawDirection drawDirection READ drawDirection WRITE setDrawDirection NOTIFY drawDirectionChanged)

public:
    // GradientLine's tables hold one row per direction value, 0 to 3, so numbers and rows must
    // stay in step.
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    // Registers the names with Qt's meta-object system, so drawDirection can be set by name.
    Q_ENUM(DrawDirection)

    GradientButton(const QIcon &icon, const QIcon &checkedIcon, QWidget *parent = nullptr);
    GradientButton(const QString &text, const QString &checkedText, QWidget *parent = nullptr);
    ~GradientButton() override;

    bool gradientEnabled() const { return m_gradientEnabled; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    QColor solidColor() const { return m_solidColor; }
    QColor textColorChecked() const { return m_textColorChecked; }
    QColor textColorNotChecked() const { return m_textColorNotChecked; }
    DrawDirection drawDirection() const { return m_drawDirection; }

    void setGradientEnabled(bool enabled);
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setSolidColor(const QColor &color);
    void setTextColorChecked(const QColor &color);
    void setTextColorNotChecked(const QColor &color);
    void setDrawDirection(GradientButton::DrawDirection direction);

signals:
    void gradientEnabledChanged(bool bChanged);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void solidColorChanged(const QColor &color);
    void textColorCheckedChanged(const QColor &color);
    void textColorNotCheckedChanged(const QColor &color);
    // The type name is qualified because string-based connections compare the signature as
    // written.
    void drawDirectionChanged(GradientButton::DrawDirection direction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Shared first step of the public constructors; private because on its own it leaves texts and
    // icons empty.
    GradientButton(bool iconMode, QWidget *parent);

    QString m_text;
    QString m_checkedText;
    QIcon m_icon;
    QIcon m_checkedIcon;
    bool m_iconMode = false;
    int m_iconSize = 22;
    // Made by paintEvent from the current size; the checked fill and the outline share it.
    QLinearGradient m_gradient;

    // Every button of the program gets both from the theme before it is painted.
    bool m_gradientEnabled = true;
    QColor m_gradientColor0 { 250, 242, 223 };
    QColor m_gradientColor1 { 198, 218, 147 };
    // Invalid until setSolidColor supplies the fill of the unchecked state.
    QColor m_solidColor;
    QColor m_textColorChecked { 115, 139, 96 };
    // Black at alpha 165 of 255, about 65 % opaque.
    QColor m_textColorNotChecked { 0, 0, 0, 165 };
    DrawDirection m_drawDirection = RightTopToLeftBottom;
};
