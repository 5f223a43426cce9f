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
    Q_PROPERTY(QColor outerRingColor READ outerRingColor WRITE setOuterRingColor NOTIFY outerRingColorChanged)
    Q_PROPERTY(int outerRingWidth READ outerRingWidth WRITE setOuterRingWidth NOTIFY outerRingWidthChanged)
    Q_PROPERTY(int progressWidth READ progressWidth WRITE setProgressWidth NOTIFY progressWidthChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
    Q_PROPERTY(int trackWidth READ trackWidth WRITE setTrackWidth NOTIFY trackWidthChanged)
    Q_PROPERTY(QColor knobColor READ knobColor WRITE setKnobColor NOTIFY knobColorChanged)
    Q_PROPERTY(int knobRadius READ knobRadius WRITE setKnobRadius NOTIFY knobRadiusChanged)
    Q_PROPERTY(int majorTickCount READ majorTickCount WRITE setMajorTickCount NOTIFY majorTickCountChanged)
    Q_PROPERTY(int majorTickLength READ majorTickLength WRITE setMajorTickLength NOTIFY majorTickLengthChanged)
    Q_PROPERTY(int majorTickWidth READ majorTickWidth WRITE setMajorTickWidth NOTIFY majorTickWidthChanged)
    Q_PROPERTY(QColor majorTickColor READ majorTickColor WRITE setMajorTickColor NOTIFY majorTickColorChanged)
    Q_PROPERTY(int minorTickCount READ minorTickCount WRITE setMinorTickCount NOTIFY minorTickCountChanged)
    Q_PROPERTY(int minorTickLength READ minorTickLength WRITE setMinorTickLength NOTIFY minorTickLengthChanged)
    Q_PROPERTY(int minorTickWidth READ minorTickWidth WRITE setMinorTickWidth NOTIFY minorTickWidthChanged)
    Q_PROPERTY(QColor minorTickColor READ minorTickColor WRITE setMinorTickColor NOTIFY minorTickColorChanged)
    Q_PROPERTY(int tickOffset READ tickOffset WRITE setTickOffset NOTIFY tickOffsetChanged)
    Q_PROPERTY(int tickGap READ tickGap WRITE setTickGap NOTIFY tickGapChanged)

public:
    explicit GradientDial(QWidget *parent = nullptr);
    ~GradientDial() override;

    QColor gradientStartColor() const { return m_gradientStartColor; }
    QColor gradientMidColor() const { return m_gradientMidColor; }
    QColor gradientEndColor() const { return m_gradientEndColor; }
    QColor outerRingColor() const { return m_outerRingColor; }
    int outerRingWidth() const { return m_outerRingWidth; }
    int progressWidth() const { return m_progressWidth; }
    QColor trackColor() const { return m_trackColor; }
    int trackWidth() const { return m_trackWidth; }
    QColor knobColor() const { return m_knobColor; }
    int knobRadius() const { return m_knobRadius; }
    int majorTickCount() const { return m_majorTickCount; }
    int majorTickLength() const { return m_majorTickLength; }
    int majorTickWidth() const { return m_majorTickWidth; }
    QColor majorTickColor() const { return m_majorTickColor; }
    int minorTickCount() const { return m_minorTickCount; }
    int minorTickLength() const { return m_minorTickLength; }
    int minorTickWidth() const { return m_minorTickWidth; }
    QColor minorTickColor() const { return m_minorTickColor; }
    int tickOffset() const { return m_tickOffset; }
    int tickGap() const { return m_tickGap; }

    QSize sizeHint() const override { return QSize(240, 240); }
    QSize minimumSizeHint() const override { return QSize(120, 120); }

public slots:
    void setGradientStartColor(const QColor &color);
    void setGradientMidColor(const QColor &color);
    void setGradientEndColor(const QColor &color);
    void setOuterRingColor(const QColor &color);
    void setOuterRingWidth(int width);
    void setTrackColor(const QColor &color);
    void setTrackWidth(int width);
    void setProgressWidth(int width);
    void setKnobColor(const QColor &color);
    void setKnobRadius(int radius);
    void setMajorTickCount(int count);
    void setMajorTickLength(int length);
    void setMajorTickWidth(int width);
    void setMajorTickColor(const QColor &color);
    void setMinorTickCount(int count);
    void setMinorTickLength(int length);
    void setMinorTickWidth(int width);
    void setMinorTickColor(const QColor &color);
    void setTickOffset(int offset);
    void setTickGap(int gap);

signals:
    void gradientStartColorChanged(const QColor &color);
    void gradientMidColorChanged(const QColor &color);
    void gradientEndColorChanged(const QColor &color);
    void outerRingColorChanged(const QColor &color);
    void outerRingWidthChanged(int width);
    void trackColorChanged(const QColor &color);
    void trackWidthChanged(int width);
    void progressWidthChanged(int width);
    void knobColorChanged(const QColor &color);
    void knobRadiusChanged(int radius);
    void majorTickCountChanged(int count);
    void majorTickLengthChanged(int length);
    void majorTickWidthChanged(int width);
    void majorTickColorChanged(const QColor &color);
    void minorTickCountChanged(int count);
    void minorTickLengthChanged(int length);
    void minorTickWidthChanged(int width);
    void minorTickColorChanged(const QColor &color);
    void tickOffsetChanged(int offset);
    void tickGapChanged(int gap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_gradientStartColor { 0xA0, 0xD8, 0xFF };
    QColor m_gradientMidColor { 0xF0, 0xF0, 0xF0 };
    QColor m_gradientEndColor { 0xFF, 0xB0, 0x60 };
    QColor m_outerRingColor { 0x05, 0x05, 0x05 };
    int m_outerRingWidth = 22;
    int m_progressWidth = 14;
    QColor m_trackColor { 0x88, 0x88, 0x88 };
    int m_trackWidth = 5;
    QColor m_knobColor { 0x90, 0x90, 0x90 };
    int m_knobRadius = 10;
    int m_majorTickCount = 5;
    int m_majorTickLength = 14;
    int m_majorTickWidth = 4;
    QColor m_majorTickColor { 0x55, 0x55, 0x55 };
    int m_minorTickCount = 1;
    int m_minorTickLength = 7;
    int m_minorTickWidth = 2;
    QColor m_minorTickColor { 0x55, 0x55, 0x55 };
    int m_tickOffset = 3;
    int m_tickGap = 3;
};
