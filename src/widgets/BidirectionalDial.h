#pragma once

#include "DialBase.h"

#include <QColor>
#include <QFont>

// Rotary control for an integer value around a neutral origin: the progress arc runs from the origin
// to the value on either side, each side with its own gradient, beside ticks with optional labels.
class BidirectionalDial : public DialBase
{
    Q_OBJECT
    Q_PROPERTY(int origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(QColor leftGradientStartColor READ leftGradientStartColor WRITE setLeftGradientStartColor NOTIFY
                   leftGradientStartColorChanged)
    Q_PROPERTY(QColor leftGradientEndColor READ leftGradientEndColor WRITE setLeftGradientEndColor NOTIFY
                   leftGradientEndColorChanged)
    Q_PROPERTY(QColor rightGradientStartColor READ rightGradientStartColor WRITE setRightGradientStartColor NOTIFY
                   rightGradientStartColorChanged)
    Q_PROPERTY(QColor rightGradientEndColor READ rightGradientEndColor WRITE setRightGradientEndColor NOTIFY
                   rightGradientEndColorChanged)
    Q_PROPERTY(QColor outerRingColor READ outerRingColor WRITE setOuterRingColor NOTIFY outerRingColorChanged)
    Q_PROPERTY(int outerRingWidth READ outerRingWidth WRITE setOuterRingWidth NOTIFY outerRingWidthChanged)
    Q_PROPERTY(int progressWidth READ progressWidth WRITE setProgressWidth NOTIFY progressWidthChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
    Q_PROPERTY(int trackWidth READ trackWidth WRITE setTrackWidth NOTIFY trackWidthChanged)
    Q_PROPERTY(QColor knobColor READ knobColor WRITE setKnobColor NOTIFY knobColorChanged)
    Q_PROPERTY(int knobRadius READ knobRadius WRITE setKnobRadius NOTIFY knobRadiusChanged)
    Q_PROPERTY(KnobShape knobShape READ knobShape WRITE setKnobShape NOTIFY knobShapeChanged)
    Q_PROPERTY(int majorTickCount READ majorTickCount WRITE setMajorTickCount NOTIFY majorTickCountChanged)
    Q_PROPERTY(int majorTickLength READ majorTickLength WRITE setMajorTickLength NOTIFY majorTickLengthChanged)
    Q_PROPERTY(int majorTickWidth READ majorTickWidth WRITE setMajorTickWidth NOTIFY majorTickWidthChanged)
    Q_PROPERTY(QColor majorTickColor READ majorTickColor WRITE setMajorTickColor NOTIFY majorTickColorChanged)
    Q_PROPERTY(bool showMajorTickLabels READ showMajorTickLabels WRITE setShowMajorTickLabels NOTIFY
                   showMajorTickLabelsChanged)
    Q_PROPERTY(int minorTickCount READ minorTickCount WRITE setMinorTickCount NOTIFY minorTickCountChanged)
    Q_PROPERTY(int minorTickLength READ minorTickLength WRITE setMinorTickLength NOTIFY minorTickLengthChanged)
    Q_PROPERTY(int minorTickWidth READ minorTickWidth WRITE setMinorTickWidth NOTIFY minorTickWidthChanged)
    Q_PROPERTY(QColor minorTickColor READ minorTickColor WRITE setMinorTickColor NOTIFY minorTickColorChanged)
    Q_PROPERTY(bool showMinorTickLabels READ showMinorTickLabels WRITE setShowMinorTickLabels NOTIFY
                   showMinorTickLabelsChanged)
    Q_PROPERTY(int tickOffset READ tickOffset WRITE setTickOffset NOTIFY tickOffsetChanged)
    Q_PROPERTY(int tickGap READ tickGap WRITE setTickGap NOTIFY tickGapChanged)
    Q_PROPERTY(QColor tickLabelColor READ tickLabelColor WRITE setTickLabelColor NOTIFY tickLabelColorChanged)
    Q_PROPERTY(QFont tickLabelFont READ tickLabelFont WRITE setTickLabelFont NOTIFY tickLabelFontChanged)
    Q_PROPERTY(int tickLabelGap READ tickLabelGap WRITE setTickLabelGap NOTIFY tickLabelGapChanged)
    Q_PROPERTY(int progressTrackGap READ progressTrackGap WRITE setProgressTrackGap NOTIFY progressTrackGapChanged)
    Q_PROPERTY(int trackKnobGap READ trackKnobGap WRITE setTrackKnobGap NOTIFY trackKnobGapChanged)

public:
    enum KnobShape { CircleShape = 0, TriangleShape = 1, DiamondShape = 2, SquareShape = 3 };
    Q_ENUM(KnobShape)

    explicit BidirectionalDial(QWidget *parent = nullptr);
    ~BidirectionalDial() override;

    int origin() const { return m_origin; }
    QColor leftGradientStartColor() const { return m_leftGradientStartColor; }
    QColor leftGradientEndColor() const { return m_leftGradientEndColor; }
    QColor rightGradientStartColor() const { return m_rightGradientStartColor; }
    QColor rightGradientEndColor() const { return m_rightGradientEndColor; }
    QColor outerRingColor() const { return m_outerRingColor; }
    int outerRingWidth() const { return m_outerRingWidth; }
    int progressWidth() const { return m_progressWidth; }
    QColor trackColor() const { return m_trackColor; }
    int trackWidth() const { return m_trackWidth; }
    QColor knobColor() const { return m_knobColor; }
    int knobRadius() const { return m_knobRadius; }
    KnobShape knobShape() const { return m_knobShape; }
    int majorTickCount() const { return m_majorTickCount; }
    int majorTickLength() const { return m_majorTickLength; }
    int majorTickWidth() const { return m_majorTickWidth; }
    QColor majorTickColor() const { return m_majorTickColor; }
    bool showMajorTickLabels() const { return m_showMajorTickLabels; }
    int minorTickCount() const { return m_minorTickCount; }
    int minorTickLength() const { return m_minorTickLength; }
    int minorTickWidth() const { return m_minorTickWidth; }
    QColor minorTickColor() const { return m_minorTickColor; }
    bool showMinorTickLabels() const { return m_showMinorTickLabels; }
    int tickOffset() const { return m_tickOffset; }
    int tickGap() const { return m_tickGap; }
    QColor tickLabelColor() const { return m_tickLabelColor; }
    QFont tickLabelFont() const { return m_tickLabelFont; }
    int tickLabelGap() const { return m_tickLabelGap; }
    int progressTrackGap() const { return m_progressTrackGap; }
    int trackKnobGap() const { return m_trackKnobGap; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Radial room the tick labels take beyond the ticks; 0 without labels.
    double labelExtent() const;
    // Base radius of the rings for the current size.
    double baseRadius() const;
    // Label text at a position 0..1 along the sweep.
    QString labelText(double t) const;

    // Re-centres an origin left outside the range and announces the range after the corrections.
    void setRange(int minimum, int maximum) override;
    // Announces every call, also without a change.
    void setValue(int value) override;

public slots:
    void setOrigin(int value);
    void setLeftGradientStartColor(const QColor &color);
    void setLeftGradientEndColor(const QColor &color);
    void setRightGradientStartColor(const QColor &color);
    void setRightGradientEndColor(const QColor &color);
    void setOuterRingColor(const QColor &color);
    void setOuterRingWidth(int value);
    void setProgressWidth(int value);
    void setTrackColor(const QColor &color);
    void setTrackWidth(int value);
    void setKnobColor(const QColor &color);
    void setKnobRadius(int value);
    void setKnobShape(KnobShape shape);
    void setMajorTickCount(int value);
    void setMajorTickLength(int value);
    void setMajorTickWidth(int value);
    void setMajorTickColor(const QColor &color);
    void setShowMajorTickLabels(bool show);
    void setMinorTickCount(int value);
    void setMinorTickLength(int value);
    void setMinorTickWidth(int value);
    void setMinorTickColor(const QColor &color);
    void setShowMinorTickLabels(bool show);
    void setTickOffset(int value);
    void setTickGap(int value);
    void setTickLabelColor(const QColor &color);
    void setTickLabelFont(const QFont &font);
    void setTickLabelGap(int value);
    void setProgressTrackGap(int value);
    void setTrackKnobGap(int value);

signals:
    void originChanged(int value);
    void leftGradientStartColorChanged(const QColor &color);
    void leftGradientEndColorChanged(const QColor &color);
    void rightGradientStartColorChanged(const QColor &color);
    void rightGradientEndColorChanged(const QColor &color);
    void outerRingColorChanged(const QColor &color);
    void outerRingWidthChanged(int value);
    void progressWidthChanged(int value);
    void trackColorChanged(const QColor &color);
    void trackWidthChanged(int value);
    void knobColorChanged(const QColor &color);
    void knobRadiusChanged(int value);
    void knobShapeChanged(BidirectionalDial::KnobShape shape);
    void majorTickCountChanged(int value);
    void majorTickLengthChanged(int value);
    void majorTickWidthChanged(int value);
    void majorTickColorChanged(const QColor &color);
    void showMajorTickLabelsChanged(bool show);
    void minorTickCountChanged(int value);
    void minorTickLengthChanged(int value);
    void minorTickWidthChanged(int value);
    void minorTickColorChanged(const QColor &color);
    void showMinorTickLabelsChanged(bool show);
    void tickOffsetChanged(int value);
    void tickGapChanged(int value);
    void tickLabelColorChanged(const QColor &color);
    void tickLabelFontChanged(const QFont &font);
    void tickLabelGapChanged(int value);
    void progressTrackGapChanged(int value);
    void trackKnobGapChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLabels(QPainter &painter, double R);
    void paintProgress(QPainter &painter, double R);
    void paintKnob(QPainter &painter, const QPointF &knob);

    int m_origin = 0;
    QColor m_leftGradientStartColor { 0xFF, 0xB0, 0x60 };
    QColor m_leftGradientEndColor { 0xFF, 0xB0, 0x60 };
    QColor m_rightGradientStartColor { 0xA0, 0xD8, 0xFF };
    QColor m_rightGradientEndColor { 0xA0, 0xD8, 0xFF };
    QColor m_outerRingColor { 0x05, 0x05, 0x05 };
    int m_outerRingWidth = 20;
    int m_progressWidth = 20;
    QColor m_trackColor { 0x88, 0x88, 0x88 };
    int m_trackWidth = 5;
    QColor m_knobColor { 0x90, 0x90, 0x90 };
    int m_knobRadius = 10;
    KnobShape m_knobShape = CircleShape;
    int m_majorTickCount = 5;
    int m_majorTickLength = 14;
    int m_majorTickWidth = 4;
    QColor m_majorTickColor { 0x55, 0x55, 0x55 };
    bool m_showMajorTickLabels = true;
    int m_minorTickCount = 1;
    int m_minorTickLength = 7;
    int m_minorTickWidth = 2;
    QColor m_minorTickColor { 0x55, 0x55, 0x55 };
    bool m_showMinorTickLabels = false;
    int m_tickOffset = 4;
    int m_tickGap = 0;
    QColor m_tickLabelColor { 0xCC, 0xCC, 0xCC };
    QFont m_tickLabelFont { QStringLiteral("Microsoft YaHei"), 10 };
    int m_tickLabelGap = 4;
    int m_progressTrackGap = 9;
    int m_trackKnobGap = 10;
};
