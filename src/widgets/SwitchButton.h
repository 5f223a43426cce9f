#pragma once

#include <QColor>
#include <QWidget>

class QPropertyAnimation;

// An animated on/off toggle: a rounded track with a round knob sliding from the left end (off) to the
// right end (on).
class SwitchButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double offset READ offset WRITE setOffset)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)

public:
    explicit SwitchButton(QWidget *parent = nullptr);
    ~SwitchButton() override;

    // Animates the knob and emits stateChanged; an unchanged state does nothing.
    void setChecked(bool checked);
    // Sets the state without a signal or animation: the knob jumps to its end.
    void setCheckedSilently(bool checked);
    bool isChecked() const { return m_checked; }
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

    double offset() const { return m_offset; }
    void setOffset(double offset);
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);

signals:
    void stateChanged(bool checked);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double endOffset(bool checked) const;

    bool m_checked = false;
    bool m_clickable = true;
    double m_offset = 2.0;
    QColor m_gradientColor0;
    QColor m_gradientColor1;
    QPropertyAnimation *m_animation = nullptr;
};
