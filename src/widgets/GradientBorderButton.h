/*
 * Declares a push button that carries a selected flag beside Qt's checked state and draws itself
 * from that flag, two colours and two border measures. The values are Qt properties, so a style
 * sheet can set them through the same slots that code calls. Changes are reported by the notify
 * signals, and paintEvent picks the values up.
 */
#pragma once

#include <QColor>
#include <QPushButton>

// A tab of the button bar: only its label while not selected; selected, a filled capsule inside a
// two-colour gradient outline.
class GradientBorderButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)

public:
    explicit GradientBorderButton(QWidget *parent = nullptr);
    ~GradientBorderButton() override;

    bool isSelected() const { return m_selected; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    double borderWidth() const { return m_borderWidth; }
    double borderRadius() const { return m_borderRadius; }

public slots:
    void setSelected(bool selected);
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setBorderWidth(double width);
    void setBorderRadius(double radius);
    // Takes both colours with a single repaint; once one differs, both change signals go out.
    void setGradientColors(const QColor &color0, const QColor &color1);

signals:
    void selectedChanged(bool selected);
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void borderWidthChanged(double width);
    void borderRadiusChanged(double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Separate from isChecked(); this class does not change it on a click.
    bool m_selected = false;
    QColor m_gradientColor0 { 250, 242, 223 };
    QColor m_gradientColor1 { 213, 228, 165 };
    double m_borderWidth = 2.0;
    // Negative stands for half the button's height, worked out at paint time so the ends stay
    // round after a resize.
    double m_borderRadius = -1.0;
};
