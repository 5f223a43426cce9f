/*
 * Turns a pointer position into a value and shows the value as a rounded chunk with centred text.
 * valueAt() maps pixels to values and chunkWidth() maps the current value back to pixels. Fill and
 * border are configured alike, each with two colours, a direction and a flag that chooses between
 * gradient and flat colour. Each setting is a Qt property with its own change signal, so it can be
 * set from code or from a style sheet.
 */
#pragma once

#include <QColor>
#include <QProgressBar>

// A horizontal progress bar set by pressing and dragging with the left button (a volume control).
class SlidableProgressBar : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(bool gradientEnabled READ gradientEnabled WRITE setGradientEnabled NOTIFY gradientEnabledChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(DrawDirection gradientDirection READ gradientDirection WRITE setGradientDirection NOTIFY
                   gradientDirectionChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double borderSize READ borderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(bool borderGradientEnabled READ borderGradientEnabled WRITE setBorderGradientEnabled NOTIFY
                   borderGradientEnabledChanged)
    Q_PROPERTY(QColor borderGradientColor0 READ borderGradientColor0 WRITE setBorderGradientColor0 NOTIFY
                   borderGradientColor0Changed)
    Q_PROPERTY(QColor borderGradientColor1 READ borderGradientColor1 WRITE setBorderGradientColor1 NOTIFY
                   borderGradientColor1Changed)
    Q_PROPERTY(DrawDirection borderGradientDirection READ borderGradientDirection WRITE setBorderGradientDirection
                   NOTIFY borderGradientDirectionChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)

public:
    // The numbers matter: they match the rows of the direction table in the source file. The first
    // two are diagonals and the last two run straight along the full height or width.
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    // Registers the names with the meta-object system, so a direction property can also be written
    // by its key, such as "LeftToRight".
    Q_ENUM(DrawDirection)

    explicit SlidableProgressBar(QWidget *parent = nullptr);
    ~SlidableProgressBar() override;

    bool gradientEnabled() const { return m_gradientEnabled; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    DrawDirection gradientDirection() const { return m_gradientDirection; }
    int radius() const { return m_radius; }
    double borderSize() const { return m_borderSize; }
    QColor borderColor() const { return m_borderColor; }
    bool borderGradientEnabled() const { return m_borderGradientEnabled; }
    QColor borderGradientColor0() const { return m_borderGradientColor0; }
    QColor borderGradientColor1() const { return m_borderGradientColor1; }
    DrawDirection borderGradientDirection() const { return m_borderGradientDirection; }
    QColor textColor() const { return m_textColor; }

    // Width of the chunk before the border inset; 0 when no chunk is drawn.
    int chunkWidth() const;
    // The value under a horizontal position, clamped to the range.
    int valueAt(int x) const;

public slots:
    void setGradientEnabled(bool enabled);
    // Changing either gradient colour also turns the gradient on; for a flat fill call
    // setGradientEnabled(false) afterwards.
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setGradientDirection(DrawDirection direction);
    // Sets the whole gradient in one step, turns it on and emits the four signals in any case.
    void setGradientColors(const QColor &color0, const QColor &color1, DrawDirection direction);
    // Uses RightTopToLeftBottom and resets a direction chosen earlier.
    void setGradientColors(const QColor &color0, const QColor &color1);
    void setRadius(int radius);
    void setBorderSize(double size);
    // Changing this colour turns the border gradient off.
    void setBorderColor(const QColor &color);
    void setBorderGradientEnabled(bool enabled);
    void setBorderGradientColor0(const QColor &color);
    void setBorderGradientColor1(const QColor &color);
    void setBorderGradientDirection(DrawDirection direction);
    void setBorderGradientColors(const QColor &color0, const QColor &color1, DrawDirection direction);
    void setBorderGradientColors(const QColor &color0, const QColor &color1);
    void setTextColor(const QColor &color);

signals:
    void gradientEnabledChanged(bool enabled);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    // The enum is written with its class name because moc compares signal types as text, and an
    // unqualified name would not match in a string-based connection.
    void gradientDirectionChanged(SlidableProgressBar::DrawDirection direction);
    void radiusChanged(int radius);
    void borderSizeChanged(double size);
    void borderColorChanged(const QColor &color);
    void borderGradientEnabledChanged(bool enabled);
    void borderGradientColor0Changed(const QColor &color);
    void borderGradientColor1Changed(const QColor &color);
    void borderGradientDirectionChanged(SlidableProgressBar::DrawDirection direction);
    void textColorChanged(const QColor &color);
    // Sent for a press or drag that changes the value, not for setValue() from code, so a handler
    // can call setValue() without triggering itself.
    void valueChangedByUser(int value);
    // Sent at each release of the left button, which suits work too costly to repeat for every
    // step of a drag.
    void valueChangedOnRelease(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Defined in the source file, so it can be instantiated only there.
    template<typename T, typename Signal> bool assign(T &member, const T &value, Signal signal);
    void applyPointer(int x);

    // When off, the chunk is filled with m_gradientColor0 alone.
    bool m_gradientEnabled = true;
    QColor m_gradientColor0 { 211, 209, 209 };
    QColor m_gradientColor1 { 139, 138, 140 };
    DrawDirection m_gradientDirection = RightTopToLeftBottom;
    // Rounds the track, chunk and border alike; twice this value is the narrowest chunk drawn.
    int m_radius = 12;
    // Pen width of the border in pixels, which also insets the track and chunk by half of it; 0
    // means no border.
    double m_borderSize = 1.0;
    // Used while m_borderGradientEnabled is false; the two border gradient colours below apply
    // when it is true.
    QColor m_borderColor { 230, 230, 230 };
    bool m_borderGradientEnabled = false;
    QColor m_borderGradientColor0 { 230, 230, 230 };
    QColor m_borderGradientColor1 { 200, 200, 200 };
    DrawDirection m_borderGradientDirection = RightTopToLeftBottom;
    // The fourth number is the alpha: 204 of 255 makes the text 80 percent opaque.
    QColor m_textColor { 155, 155, 155, 204 };
};
