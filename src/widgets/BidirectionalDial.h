/*
 * Declares a dial that adds an origin, two pairs of gradient colours, a knob shape and tick labels
 * to what DialBase offers for range, value, ticks and rings. Each added setting is a Qt property
 * with a getter, a setter slot and a change signal. Setting the range can also move the origin, so
 * a listener may hear originChanged without a call to setOrigin.
 */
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
    Q_PROPERTY(KnobShape knobShape READ knobShape WRITE setKnobShape NOTIFY knobShapeChanged)
    Q_PROPERTY(bool showMajorTickLabels READ showMajorTickLabels WRITE setShowMajorTickLabels NOTIFY
                   showMajorTickLabelsChanged)
    Q_PROPERTY(bool showMinorTickLabels READ showMinorTickLabels WRITE setShowMinorTickLabels NOTIFY
                   showMinorTickLabelsChanged)
    Q_PROPERTY(QColor tickLabelColor READ tickLabelColor WRITE setTickLabelColor NOTIFY tickLabelColorChanged)
    Q_PROPERTY(QFont tickLabelFont READ tickLabelFont WRITE setTickLabelFont NOTIFY tickLabelFontChanged)
    Q_PROPERTY(int tickLabelGap READ tickLabelGap WRITE setTickLabelGap NOTIFY tickLabelGapChanged)
    Q_PROPERTY(int progressTrackGap READ progressTrackGap WRITE setProgressTrackGap NOTIFY progressTrackGapChanged)
    Q_PROPERTY(int trackKnobGap READ trackKnobGap WRITE setTrackKnobGap NOTIFY trackKnobGapChanged)

public:
    // A new shape needs its own case in paintKnob, which draws nothing for a value it does not
    // know.
    enum KnobShape { CircleShape = 0, TriangleShape = 1, DiamondShape = 2, SquareShape = 3 };
    Q_ENUM(KnobShape)

    explicit BidirectionalDial(QWidget *parent = nullptr);
    ~BidirectionalDial() override;

    int origin() const { return m_origin; }
    QColor leftGradientStartColor() const { return m_leftGradientStartColor; }
    QColor leftGradientEndColor() const { return m_leftGradientEndColor; }
    QColor rightGradientStartColor() const { return m_rightGradientStartColor; }
    QColor rightGradientEndColor() const { return m_rightGradientEndColor; }
    KnobShape knobShape() const { return m_knobShape; }
    bool showMajorTickLabels() const { return m_showMajorTickLabels; }
    bool showMinorTickLabels() const { return m_showMinorTickLabels; }
    QColor tickLabelColor() const { return m_tickLabelColor; }
    QFont tickLabelFont() const { return m_tickLabelFont; }
    int tickLabelGap() const { return m_tickLabelGap; }
    int progressTrackGap() const { return m_progressTrackGap; }
    int trackKnobGap() const { return m_trackKnobGap; }

    // Grows with the label font, the label gap and the tick lengths, since labels lie outside the
    // rings.
    QSize sizeHint() const override;
    // In layouts an explicit minimum size, such as the 128 x 128 set in the constructor, takes
    // precedence over this hint.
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
    // Takes the value through the current range first, so origin() may differ from what was
    // passed.
    void setOrigin(int value);
    // Left means values below the origin and right values above it. Start and end follow the
    // direction in which the arc is drawn: below the origin, the start colour lies at the value
    // and the end colour at the origin.
    void setLeftGradientStartColor(const QColor &color);
    void setLeftGradientEndColor(const QColor &color);
    void setRightGradientStartColor(const QColor &color);
    void setRightGradientEndColor(const QColor &color);
    void setKnobShape(KnobShape shape);
    void setShowMajorTickLabels(bool show);
    void setShowMinorTickLabels(bool show);
    void setTickLabelColor(const QColor &color);
    // The font decides how much room the labels take, so a larger one shrinks the rings at a fixed
    // widget size.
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
    // The type is written with its class because string-based connections compare the signature as
    // text.
    void knobShapeChanged(BidirectionalDial::KnobShape shape);
    void showMajorTickLabelsChanged(bool show);
    void showMinorTickLabelsChanged(bool show);
    void tickLabelColorChanged(const QColor &color);
    void tickLabelFontChanged(const QFont &font);
    void tickLabelGapChanged(int value);
    void progressTrackGapChanged(int value);
    void trackKnobGapChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // R is the base radius that paintEvent computes once per pass; passing it on keeps labels and
    // rings on the same geometry.
    void paintLabels(QPainter &painter, double R);
    // Draws nothing while the value equals the origin.
    void paintProgress(QPainter &painter, double R);
    // Takes the knob's centre in widget coordinates and turns the shape by its direction to the
    // dial's centre.
    void paintKnob(QPainter &painter, const QPointF &knob);

    // Starts at 0. A setRange call that leaves 0 outside moves it to the middle of the new range.
    int m_origin = 0;
    // Start and end are equal by default, so each side shows a plain colour until one of the pair
    // is changed.
    QColor m_leftGradientStartColor { 0xFF, 0xB0, 0x60 };
    QColor m_leftGradientEndColor { 0xFF, 0xB0, 0x60 };
    QColor m_rightGradientStartColor { 0xA0, 0xD8, 0xFF };
    QColor m_rightGradientEndColor { 0xA0, 0xD8, 0xFF };
    KnobShape m_knobShape = CircleShape;
    bool m_showMajorTickLabels = true;
    bool m_showMinorTickLabels = false;
    QColor m_tickLabelColor { 0xCC, 0xCC, 0xCC };
    QFont m_tickLabelFont { QStringLiteral("Microsoft YaHei"), 10 };
    // Distance from the outer end of a tick to the near edge of its label, measured along the
    // radius for a label above or below the dial.
    int m_tickLabelGap = 4;
    // Distance from the inner edge of the progress arc to the outer edge of the track.
    int m_progressTrackGap = 9;
    // Distance from the inner edge of the track to a round knob; the tips or corners of other
    // shapes can reach into it.
    int m_trackKnobGap = 10;
};
