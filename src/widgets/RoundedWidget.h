/*
 * Declares a panel widget whose look is a set of plain values, kept as members and exposed as Qt
 * properties so that code and style sheets can set them by name. Each property follows one
 * pattern: an inline getter returns the member, a slot with "set" before the name writes it, and a
 * signal ending in "Changed" reports it. Mouse and hover state sits apart from the properties, in
 * private flags beside a timer. A background picture is held twice, as loaded and as scaled, so
 * that repeated painting need not read or resize it again.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Naming the class is enough here because the header holds just a pointer to it; source that calls
// the timer must include the QTimer header itself.
class QTimer;

// The rounded panel most pages are laid out on: a rounded two-colour fill whose transparency follows one
// opacity, an optional border that grows and changes colour on hover and press, and an optional
// background image clipped to the rounded shape.
class RoundedWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool gradientEnabled READ gradientEnabled WRITE setGradientEnabled NOTIFY gradientEnabledChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor solidColor0 READ solidColor0 WRITE setSolidColor0 NOTIFY solidColor0Changed)
    Q_PROPERTY(QColor solidColor1 READ solidColor1 WRITE setSolidColor1 NOTIFY solidColor1Changed)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double borderSize READ borderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(bool gradientBorderEnabled READ gradientBorderEnabled WRITE setGradientBorderEnabled NOTIFY
                   gradientBorderEnabledChanged)
    Q_PROPERTY(QColor borderGradientColor0 READ borderGradientColor0 WRITE setBorderGradientColor0 NOTIFY
                   borderGradientColor0Changed)
    Q_PROPERTY(QColor borderGradientColor1 READ borderGradientColor1 WRITE setBorderGradientColor1 NOTIFY
                   borderGradientColor1Changed)
    Q_PROPERTY(DrawDirection borderDrawDirection READ borderDrawDirection WRITE setBorderDrawDirection NOTIFY
                   borderDrawDirectionChanged)
    Q_PROPERTY(
        bool hoverEffectEnabled READ hoverEffectEnabled WRITE setHoverEffectEnabled NOTIFY hoverEffectEnabledChanged)
    Q_PROPERTY(double hoverBorderSize READ hoverBorderSize WRITE setHoverBorderSize NOTIFY hoverBorderSizeChanged)
    Q_PROPERTY(
        QColor hoverBorderColor0 READ hoverBorderColor0 WRITE setHoverBorderColor0 NOTIFY hoverBorderColor0Changed)
    Q_PROPERTY(
        QColor hoverBorderColor1 READ hoverBorderColor1 WRITE setHoverBorderColor1 NOTIFY hoverBorderColor1Changed)
    Q_PROPERTY(
        QColor pressBorderColor0 READ pressBorderColor0 WRITE setPressBorderColor0 NOTIFY pressBorderColor0Changed)
    Q_PROPERTY(
        QColor pressBorderColor1 READ pressBorderColor1 WRITE setPressBorderColor1 NOTIFY pressBorderColor1Changed)
    Q_PROPERTY(QString backgroundImage READ backgroundImage WRITE setBackgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(bool keepAspectRatioByExpanding READ keepAspectRatioByExpanding WRITE setKeepAspectRatioByExpanding
                   NOTIFY keepAspectRatioByExpandingChanged)
    Q_PROPERTY(bool useBackgroundMargin READ useBackgroundMargin WRITE setUseBackgroundMargin NOTIFY
                   useBackgroundMarginChanged)
    Q_PROPERTY(DrawDirection drawDirection READ drawDirection WRITE setDrawDirection NOTIFY drawDirectionChanged)

public:
    // The numbers are written out because the properties can also be set by value, so renumbering
    // would change what a stored 0 to 3 means. Q_ENUM lets the meta-object system accept the names
    // as well.
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    Q_ENUM(DrawDirection)

    explicit RoundedWidget(QWidget *parent = nullptr);
    ~RoundedWidget() override;

    // The getters return the members as they stand. Colours come back without the opacity worked
    // in, and borderSize() gives the configured size, which can differ from
    // effectiveBorderWidth().
    bool gradientEnabled() const { return m_gradientEnabled; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    QColor solidColor0() const { return m_solidColor0; }
    QColor solidColor1() const { return m_solidColor1; }
    double opacity() const { return m_opacity; }
    double radius() const { return m_radius; }
    double borderSize() const { return m_borderSize; }
    QColor borderColor() const { return m_borderColor; }
    bool gradientBorderEnabled() const { return m_gradientBorderEnabled; }
    QColor borderGradientColor0() const { return m_borderGradientColor0; }
    QColor borderGradientColor1() const { return m_borderGradientColor1; }
    DrawDirection borderDrawDirection() const { return m_borderDrawDirection; }
    bool hoverEffectEnabled() const { return m_hoverEffectEnabled; }
    double hoverBorderSize() const { return m_hoverBorderSize; }
    QColor hoverBorderColor0() const { return m_hoverBorderColor0; }
    QColor hoverBorderColor1() const { return m_hoverBorderColor1; }
    QColor pressBorderColor0() const { return m_pressBorderColor0; }
    QColor pressBorderColor1() const { return m_pressBorderColor1; }
    QString backgroundImage() const { return m_backgroundImage; }
    bool keepAspectRatioByExpanding() const { return m_keepAspectRatioByExpanding; }
    bool useBackgroundMargin() const { return m_useBackgroundMargin; }
    DrawDirection drawDirection() const { return m_drawDirection; }
    // The colour the panel paints all of area (in its own coordinates) with, when that is one opaque colour:
    // the fill is uniform and opaque, and area lies inside the rounded outline, clear of the widest border
    // the panel draws. Otherwise an invalid colour.
    QColor insideFill(const QRect &area) const;

public slots:
    // The enum parameters are spelled RoundedWidget::DrawDirection because string-based
    // connections compare signatures as text, and the unqualified name would not match.
    void setGradientEnabled(bool enabled);
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setSolidColor0(const QColor &color);
    void setSolidColor1(const QColor &color);
    void setOpacity(double opacity);
    void setDrawDirection(RoundedWidget::DrawDirection direction);
    // Leaving out the last arguments does not keep the current values: setGradientColors(a, b)
    // passes RightTopToLeftBottom and 0.2, although a new panel starts at opacity 1.0. To keep the
    // opacity, pass opacity() explicitly, which means giving the direction too.
    void setGradientColors(const QColor &color0, const QColor &color1,
                           RoundedWidget::DrawDirection direction = RightTopToLeftBottom, double opacity = 0.2);
    void setSolidColors(const QColor &color0, const QColor &color1);
    void setRadius(double radius);
    void setBorderSize(double size);
    void setBorderColor(const QColor &color);
    // As above, an omitted direction arrives as RightTopToLeftBottom and not as the current border
    // direction.
    void setBorderGradientColor(const QColor &color0, const QColor &color1,
                                RoundedWidget::DrawDirection direction = RightTopToLeftBottom);
    void setBorderSolidColor(const QColor &color);
    void setHoverEffectEnabled(bool enabled);
    void setGradientBorderEnabled(bool enabled);
    void setBorderGradientColor0(const QColor &color);
    void setBorderGradientColor1(const QColor &color);
    void setBorderDrawDirection(RoundedWidget::DrawDirection direction);
    void setHoverBorderSize(double size);
    void setHoverBorderColor0(const QColor &color);
    void setHoverBorderColor1(const QColor &color);
    void setPressBorderColor0(const QColor &color);
    void setPressBorderColor1(const QColor &color);
    // This overload is the property's WRITE function. Since the name is overloaded, a
    // pointer-to-member connection has to pick one with qOverload.
    void setBackgroundImage(const QString &imagePath);
    void setKeepAspectRatioByExpanding(bool enabled);
    void setUseBackgroundMargin(bool enabled);
    // None of the three arguments has a default, so a call with a path alone can only mean the
    // overload above.
    void setBackgroundImage(const QString &imagePath, bool keepAspectRatioByExpanding, bool useBackgroundMargin);

signals:
    // The signals down to useBackgroundMarginChanged belong to the properties. Each carries one
    // value of its property's type, so it can drive the matching setter of another panel directly.
    void gradientEnabledChanged(bool enabled);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void solidColor0Changed(const QColor &color);
    void solidColor1Changed(const QColor &color);
    void opacityChanged(double opacity);
    void drawDirectionChanged(RoundedWidget::DrawDirection direction);
    void radiusChanged(double radius);
    void borderSizeChanged(double size);
    void borderColorChanged(const QColor &color);
    void gradientBorderEnabledChanged(bool enabled);
    void borderGradientColor0Changed(const QColor &color);
    void borderGradientColor1Changed(const QColor &color);
    void borderDrawDirectionChanged(RoundedWidget::DrawDirection direction);
    void hoverEffectEnabledChanged(bool enabled);
    void hoverBorderSizeChanged(double size);
    void hoverBorderColor0Changed(const QColor &color);
    void hoverBorderColor1Changed(const QColor &color);
    void pressBorderColor0Changed(const QColor &color);
    void pressBorderColor1Changed(const QColor &color);
    void backgroundImageChanged(const QString &imagePath);
    void keepAspectRatioByExpandingChanged(bool enabled);
    void useBackgroundMarginChanged(bool enabled);
    // From here on the signals carry no arguments, so a slot shared by several panels has to find
    // out which one sent them, for example by a lambda capture.
    void clicked();
    void pressed();
    void released();
    void hoverEntered();
    void hoverLeft();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The override compiles only where QWidget declares enterEvent with a plain QEvent; a Qt that
    // passes QEnterEvent rejects this line.
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Const, so asking for the width cannot alter the panel's state, whereas scaledBackground()
    // may refill its cache and is not const.
    double effectiveBorderWidth() const;
    // The image scaled for the current target; loaded once per path and scaled once per target size.
    const QPixmap &scaledBackground(const QSize &target);

    // The gradient is on from the start with two different colours, so a new panel's fill is not
    // uniform.
    bool m_gradientEnabled = true;
    QColor m_gradientColor0 { 209, 221, 233 };
    QColor m_gradientColor1 { 235, 219, 196 };
    // Both solid colours are white and differ in alpha alone, 255 against 0, so a blend from one
    // to the other fades out without changing hue.
    QColor m_solidColor0 { 255, 255, 255, 255 };
    QColor m_solidColor1 { 255, 255, 255, 0 };
    double m_opacity = 1.0;
    double m_radius = 24.0;
    // A new panel has no border at rest, while m_hoverBorderSize starts at 2.0.
    double m_borderSize = 0.0;
    QColor m_borderColor { 0, 0, 0, 25 };
    bool m_gradientBorderEnabled = false;
    // Both ends equal each other and m_borderColor, black at alpha 25 or about 10%, so the
    // gradient border starts out in the same flat colour as the plain one.
    QColor m_borderGradientColor0 { 0, 0, 0, 25 };
    QColor m_borderGradientColor1 { 0, 0, 0, 25 };
    DrawDirection m_borderDrawDirection = RightTopToLeftBottom;
    bool m_hoverEffectEnabled = true;
    double m_hoverBorderSize = 2.0;
    // The two ends are equal, which gives an even blue at alpha 150, about 59%; set different ends
    // for a visible gradient.
    QColor m_hoverBorderColor0 { 100, 150, 230, 150 };
    QColor m_hoverBorderColor1 { 100, 150, 230, 150 };
    // Darker and denser than the hover pair, alpha 180 or about 71%, so that a press stands out
    // from a hover.
    QColor m_pressBorderColor0 { 80, 120, 200, 180 };
    QColor m_pressBorderColor1 { 80, 120, 200, 180 };
    QString m_backgroundImage;
    bool m_keepAspectRatioByExpanding = true;
    bool m_useBackgroundMargin = false;
    DrawDirection m_drawDirection = RightTopToLeftBottom;

    // These two flags are not properties, so style sheets cannot select on them.
    bool m_hovered = false;
    bool m_pressed = false;
    // Starts null, so code that may run before a timer is assigned has to check it.
    QTimer *m_releaseTimer = nullptr;

    // Kept apart from m_image because a null pixmap alone cannot tell a picture not yet loaded
    // from one that failed to load. It has to be reset whenever the path changes, or the old
    // result would stand for the new path.
    bool m_imageLoaded = false;
    QPixmap m_image;
    QPixmap m_scaledImage;
    // The target size m_scaledImage was made for. It starts as an invalid size of -1 by -1, which
    // no real target equals.
    QSize m_scaledFor;
    // The scaling mode recorded beside the size: the same target can need a different pixmap in
    // each mode, so the size alone cannot show that m_scaledImage still fits.
    bool m_scaledExpanding = false;
};
