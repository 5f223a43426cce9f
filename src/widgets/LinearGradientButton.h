/*
 * Declares a push button that paints its own rounded shape from a set of stored look values. Each
 * value is a Qt property with a getter, a setter slot and a change signal, so it can be set by
 * name as well as from code. Two flags choose between the gradient pair and the solid colour,
 * separately for background and border; one direction and one corner radius serve both.
 * setGradientColors() replaces colours, flags and direction together, leaving border width and
 * radius alone.
 */
#pragma once

#include <QColor>
#include <QPushButton>

// An action button whose background and border are each a linear gradient or one colour, with the
// style's usual push-button label on top.
class LinearGradientButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool gradientBackgroundEnabled READ gradientBackgroundEnabled WRITE setGradientBackgroundEnabled NOTIFY
                   gradientBackgroundEnabledChanged)
    Q_PROPERTY(QColor gradientBackgroundColor0 READ gradientBackgroundColor0 WRITE setGradientBackgroundColor0 NOTIFY
                   gradientBackgroundColor0Changed)
    Q_PROPERTY(QColor gradientBackgroundColor1 READ gradientBackgroundColor1 WRITE setGradientBackgroundColor1 NOTIFY
                   gradientBackgroundColor1Changed)
    Q_PROPERTY(QColor solidBackgroundColor READ solidBackgroundColor WRITE setSolidBackgroundColor NOTIFY
                   solidBackgroundColorChanged)
    Q_PROPERTY(bool gradientBorderEnabled READ gradientBorderEnabled WRITE setGradientBorderEnabled NOTIFY
                   gradientBorderEnabledChanged)
    Q_PROPERTY(QColor gradientBorderColor0 READ gradientBorderColor0 WRITE setGradientBorderColor0 NOTIFY
                   gradientBorderColor0Changed)
    Q_PROPERTY(QColor gradientBorderColor1 READ gradientBorderColor1 WRITE setGradientBorderColor1 NOTIFY
                   gradientBorderColor1Changed)
    Q_PROPERTY(QColor solidBorderColor READ solidBorderColor WRITE setSolidBorderColor NOTIFY solidBorderColorChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)
    Q_PROPERTY(DrawDirection drawDirection READ drawDirection WRITE setDrawDirection NOTIFY drawDirectionChanged)

public:
    // One direction is used for the background and the border gradient alike. It has no effect on
    // a part that is drawn in its solid colour.
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    // Registers the names with the meta-object system, so the drawDirection property can be read
    // and written by enumerator name.
    Q_ENUM(DrawDirection)

    explicit LinearGradientButton(QWidget *parent = nullptr);
    ~LinearGradientButton() override;

    bool gradientBackgroundEnabled() const { return m_gradientBackgroundEnabled; }
    QColor gradientBackgroundColor0() const { return m_gradientBackgroundColor0; }
    QColor gradientBackgroundColor1() const { return m_gradientBackgroundColor1; }
    QColor solidBackgroundColor() const { return m_solidBackgroundColor; }
    bool gradientBorderEnabled() const { return m_gradientBorderEnabled; }
    QColor gradientBorderColor0() const { return m_gradientBorderColor0; }
    QColor gradientBorderColor1() const { return m_gradientBorderColor1; }
    QColor solidBorderColor() const { return m_solidBorderColor; }
    double borderWidth() const { return m_borderWidth; }
    // May be negative: that is the stored marker for half the height, not the radius in pixels
    // that gets painted.
    double borderRadius() const { return m_borderRadius; }
    DrawDirection drawDirection() const { return m_drawDirection; }

public slots:
    void setGradientBackgroundEnabled(bool enabled);
    void setGradientBackgroundColor0(const QColor &color);
    void setGradientBackgroundColor1(const QColor &color);
    void setSolidBackgroundColor(const QColor &color);
    void setGradientBorderEnabled(bool enabled);
    void setGradientBorderColor0(const QColor &color);
    void setGradientBorderColor1(const QColor &color);
    void setSolidBorderColor(const QColor &color);
    void setBorderWidth(double width);
    void setBorderRadius(double radius);
    // The enum is written with its class name here and in the signal because moc compares
    // signatures as text; string-based connections need the qualified form.
    void setDrawDirection(LinearGradientButton::DrawDirection direction);
    // Emits all nine look signals once when any of the values changed, else nothing.
    void setGradientColors(bool gradientBackgroundEnabled, const QColor &gradientBackgroundColor0,
                           const QColor &gradientBackgroundColor1, const QColor &solidBackgroundColor,
                           bool gradientBorderEnabled, const QColor &gradientBorderColor0,
                           const QColor &gradientBorderColor1, const QColor &solidBorderColor,
                           LinearGradientButton::DrawDirection direction = RightTopToLeftBottom);

signals:
    void gradientBackgroundEnabledChanged(bool enabled);
    void gradientBackgroundColor0Changed(const QColor &color);
    void gradientBackgroundColor1Changed(const QColor &color);
    void solidBackgroundColorChanged(const QColor &color);
    void gradientBorderEnabledChanged(bool enabled);
    void gradientBorderColor0Changed(const QColor &color);
    void gradientBorderColor1Changed(const QColor &color);
    void solidBorderColorChanged(const QColor &color);
    void borderWidthChanged(double width);
    void borderRadiusChanged(double radius);
    void drawDirectionChanged(LinearGradientButton::DrawDirection direction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // With both gradient flags off, a new button shows the solid colours until a caller enables a
    // gradient.
    bool m_gradientBackgroundEnabled = false;
    QColor m_gradientBackgroundColor0 { 240, 240, 240 };
    QColor m_gradientBackgroundColor1 { 220, 220, 220 };
    QColor m_solidBackgroundColor { 245, 245, 245 };
    bool m_gradientBorderEnabled = false;
    QColor m_gradientBorderColor0 { 200, 200, 200 };
    QColor m_gradientBorderColor1 { 180, 180, 180 };
    QColor m_solidBorderColor { 200, 200, 200 };
    // Half of this is taken off each side of the painted rectangle, so 2.0 insets the shape by 1
    // pixel.
    double m_borderWidth = 2.0;
    // Negative means fully round ends: half the height is worked out at paint time, so a button 32
    // pixels high gets 16.
    double m_borderRadius = -1.0;
    // Also the default argument of setGradientColors(): a call without a direction resets this
    // member instead of keeping the current one.
    DrawDirection m_drawDirection = RightTopToLeftBottom;
};
