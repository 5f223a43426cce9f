/*
 * Adds three arc colours and the painting to DialBase, which keeps the value. The colours are Qt
 * properties with a setter slot and a change signal apiece, and paintEvent spreads them round the
 * progress arc. No input handler is declared here, so mouse and key events go to the base class.
 */
#pragma once

#include "DialBase.h"

#include <QColor>

// Rotary control for an integer value: outer ring, a three-colour progress arc, a track circle, a
// knob and ticks. Press, drag, wheel and keys set the value.
class GradientDial : public DialBase
{
    Q_OBJECT
    Q_PROPERTY(
        QColor gradientStartColor READ gradientStartColor WRITE setGradientStartColor NOTIFY gradientStartColorChanged)
    Q_PROPERTY(QColor gradientMidColor READ gradientMidColor WRITE setGradientMidColor NOTIFY gradientMidColorChanged)
    Q_PROPERTY(QColor gradientEndColor READ gradientEndColor WRITE setGradientEndColor NOTIFY gradientEndColorChanged)

public:
    explicit GradientDial(QWidget *parent = nullptr);
    ~GradientDial() override;

    QColor gradientStartColor() const { return m_gradientStartColor; }
    QColor gradientMidColor() const { return m_gradientMidColor; }
    QColor gradientEndColor() const { return m_gradientEndColor; }

    QSize sizeHint() const override { return QSize(240, 240); }
    // Matches the minimum the constructor sets, which layouts prefer to this hint; keep the two
    // equal.
    QSize minimumSizeHint() const override { return QSize(120, 120); }

public slots:
    void setGradientStartColor(const QColor &color);
    void setGradientMidColor(const QColor &color);
    void setGradientEndColor(const QColor &color);

signals:
    void gradientStartColorChanged(const QColor &color);
    void gradientMidColorChanged(const QColor &color);
    void gradientEndColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Also used for the last stop, so the colour circle closes where it begins.
    QColor m_gradientStartColor { 0xA0, 0xD8, 0xFF };
    QColor m_gradientMidColor { 0xF0, 0xF0, 0xF0 };
    QColor m_gradientEndColor { 0xFF, 0xB0, 0x60 };
};
