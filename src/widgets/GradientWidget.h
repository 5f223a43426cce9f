#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A rounded panel showing the product picture under a vertical four-stop gradient, so the picture
// fades in towards the bottom.
class GradientWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor gradientColor2 READ gradientColor2 WRITE setGradientColor2 NOTIFY gradientColor2Changed)
    Q_PROPERTY(QColor gradientColor3 READ gradientColor3 WRITE setGradientColor3 NOTIFY gradientColor3Changed)

public:
    explicit GradientWidget(QWidget *parent = nullptr);
    ~GradientWidget() override;

    QColor gradientColor0() const { return m_colors[0]; }
    QColor gradientColor1() const { return m_colors[1]; }
    QColor gradientColor2() const { return m_colors[2]; }
    QColor gradientColor3() const { return m_colors[3]; }

    // These always store, emit and repaint, also for an unchanged colour.
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setGradientColor2(const QColor &color);
    void setGradientColor3(const QColor &color);

signals:
    void gradientColor0Changed(const QColor &color);
    void gradientColor1Changed(const QColor &color);
    void gradientColor2Changed(const QColor &color);
    void gradientColor3Changed(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &background();

    // Read at the first paint: the panel sits on pages that may never show.
    QImage m_background;
    bool m_backgroundRead = false;
    QColor m_colors[4];
};
