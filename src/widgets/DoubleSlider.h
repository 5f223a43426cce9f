#pragma once

#include <QColor>
#include <QSlider>

class QTimer;

// A slider with a floating-point range and a value rounded to one decimal, release and double-click
// signals carrying that value, and an optional gradient border around the handle. The release signal ends every
// gesture that moved it: a mouse press, wheel steps (after a quiet time) and key steps (when the key is let go).
class DoubleSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(double doubleMinimum READ doubleMinimum WRITE setDoubleMinimum)
    Q_PROPERTY(double doubleMaximum READ doubleMaximum WRITE setDoubleMaximum)
    Q_PROPERTY(double doubleValue READ doubleValue WRITE setDoubleValue NOTIFY doubleValueChanged)
    Q_PROPERTY(double doubleSingleStep READ doubleSingleStep WRITE setDoubleSingleStep)
    Q_PROPERTY(double doublePageStep READ doublePageStep WRITE setDoublePageStep)
    Q_PROPERTY(QColor borderGradientColor0 READ borderGradientColor0 WRITE setBorderGradientColor0 NOTIFY
                   borderGradientColor0Changed)
    Q_PROPERTY(QColor borderGradientColor1 READ borderGradientColor1 WRITE setBorderGradientColor1 NOTIFY
                   borderGradientColor1Changed)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)

public:
    static constexpr int DefaultSteps = 10000;

    explicit DoubleSlider(QWidget *parent = nullptr);
    ~DoubleSlider() override;

    double doubleMinimum() const { return m_minimum; }
    double doubleMaximum() const { return m_maximum; }
    double doubleValue() const;
    double doubleSingleStep() const { return m_singleStep; }
    double doublePageStep() const { return pageStep() / m_scale; }
    QColor borderGradientColor0() const { return m_borderGradientColor0; }
    QColor borderGradientColor1() const { return m_borderGradientColor1; }
    double borderWidth() const { return m_borderWidth; }
    double scale() const { return m_scale; }

    void setDoubleRange(double min, double max, int steps);
    void setDoubleMinimum(double min) { setDoubleRange(min, m_maximum, DefaultSteps); }
    void setDoubleMaximum(double max) { setDoubleRange(m_minimum, max, DefaultSteps); }
    void setDoubleSingleStep(double step);
    void setDoublePageStep(double step);
    void setDoubleValue(double value);
    void setDoubleValueSilently(double value);
    void setBorderGradientColor0(const QColor &color);
    void setBorderGradientColor1(const QColor &color);
    void setBorderWidth(double width);

    // Quiet time after the last wheel step before the release signal; 256 ms unless changed.
    void setWheelReleaseInterval(int ms);
    // The handle's rectangle in widget coordinates.
    QRect handleRect() const;

signals:
    void doubleValueChanged(double value);
    void doubleRangeChanged(double min, double max);
    void dsliderReleased(double value);
    void doubleClicked(double value);
    void doubleClickedHandle(double value);
    void borderGradientColor0Changed(const QColor &color);
    void borderGradientColor1Changed(const QColor &color);
    void borderWidthChanged(double width);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    void applyRange(double min, double max, int steps);
    // The keys stepped the value: their gesture ends with the release signal.
    void endKeySteps();

    double m_minimum = 0.0;
    double m_maximum = 1.0;
    double m_singleStep = 0.01;
    double m_scale = 100.0;
    int m_wheelCount = 0;
    bool m_keyPressing = false;
    bool m_keyStepped = false;
    bool m_settingRange = false;
    QTimer *m_wheelReleaseTimer = nullptr;
    QColor m_borderGradientColor0;
    QColor m_borderGradientColor1;
    double m_borderWidth = 0.0;
};
