/*
 * Gives rotary dials one store of settings, published as Qt properties with change signals. The
 * fields are private: a subclass reads them through the getters and changes them through the
 * setters or the protected helpers. Plain settings go through assign, while range, value and
 * angles have paths of their own. For painting, a subclass takes its radius from ringRadius, draws
 * the scale with paintScale and places its own parts using centre and angleOf. The input handlers
 * call the virtual setValue, so an override also sees pointer, wheel and key changes.
 */
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

// Value, range, steps, sweep, ring, track, knob and ticks shared by the rotary dials, with the press/drag,
// wheel and key handling that sets the value. Subclasses own their progress arc and painting.
class DialBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY rangeChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY rangeChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep NOTIFY singleStepChanged)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep NOTIFY pageStepChanged)
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(double spanAngle READ spanAngle WRITE setSpanAngle NOTIFY spanAngleChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)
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
    ~DialBase() override;

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // While rangeChanged is being emitted this can still lie outside the new range; boundValue
    // corrects it right afterwards.
    int value() const { return m_value; }
    int singleStep() const { return m_singleStep; }
    int pageStep() const { return m_pageStep; }
    double startAngle() const { return m_startAngle; }
    double spanAngle() const { return m_spanAngle; }
    int margin() const { return m_margin; }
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

public slots:
    void setMinimum(int minimum);
    // On 0..100, setMaximum(-20) swaps the ends and gives -20..0.
    void setMaximum(int maximum);
    // Announces the range before correcting the value.
    virtual void setRange(int minimum, int maximum);
    // Announces only a real change.
    virtual void setValue(int value);
    // Both steps are raised to at least 1, and the signals carry the raised number.
    void setSingleStep(int step);
    void setPageStep(int step);
    // Stored as given, without wrapping. DialGeometry::valueAt compares it with a pointer angle
    // from 0 up to 360, so it should lie in that span.
    void setStartAngle(double angle);
    // A sweep of 0 or less is accepted: arcs are then not drawn and every pointer position maps to
    // the minimum.
    void setSpanAngle(double angle);
    // Free space in pixels between the outer tick ends and the nearer widget edge, taken off in
    // ringRadius.
    void setMargin(int margin);
    void setOuterRingColor(const QColor &color);
    // A width of 0 or less leaves the outer ring out.
    void setOuterRingWidth(int width);
    void setTrackColor(const QColor &color);
    void setTrackWidth(int width);
    void setProgressWidth(int width);
    void setKnobColor(const QColor &color);
    void setKnobRadius(int radius);
    // Counts both ends of the sweep and is raised to at least 2: 5 ticks over 270 degrees stand
    // 67.5 degrees apart.
    void setMajorTickCount(int count);
    // A length of 0 or less hides the major ticks, but the minor ones keep their places between
    // them.
    void setMajorTickLength(int length);
    void setMajorTickWidth(int width);
    void setMajorTickColor(const QColor &color);
    // Counts the ticks inside one major interval, not on the whole dial: 1 with 5 major ticks
    // draws 4. Negative counts become 0, which draws none.
    void setMinorTickCount(int count);
    void setMinorTickLength(int length);
    void setMinorTickWidth(int width);
    void setMinorTickColor(const QColor &color);
    // Distance from the base radius to the inner tick ends; a larger one shrinks R, as ringRadius
    // subtracts it.
    void setTickOffset(int offset);
    void setTickGap(int gap);

signals:
    void valueChanged(int value);
    // Serves as the change signal of both minimum and maximum, so one setRange call emits it once.
    void rangeChanged(int minimum, int maximum);
    void singleStepChanged(int step);
    void pageStepChanged(int step);
    void startAngleChanged(double angle);
    void spanAngleChanged(double angle);
    void marginChanged(int margin);
    void outerRingColorChanged(const QColor &color);
    void outerRingWidthChanged(int width);
    void trackColorChanged(const QColor &color);
    void trackWidthChanged(int width);
    void progressWidthChanged(int width);
    void knobColorChanged(const QColor &color);
    void knobRadiusChanged(int radius);
    // Carries the count after the lower limit: setMajorTickCount(1) on a dial with 5 ticks emits
    // 2.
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
    // Widths and gaps whose defaults differ between the dials.
    struct Proportions
    {
        // A braced initialiser fills these fields in this order, and all four are ints, so swapped
        // numbers would compile.
        int outerRingWidth;
        int progressWidth;
        int tickOffset;
        int tickGap;
    };
    // Protected, so a dial exists only as a subclass that has chosen its proportions.
    DialBase(const Proportions &proportions, QWidget *parent);

    // None suits settings that do not alter the picture, Repaint those that do, and Relayout those
    // that also alter the size hint.
    enum class Refresh { None, Repaint, Relayout };

    // Stores, emits and refreshes only on a real change.
    template<typename T, typename Owner, typename Arg>
    void assign(T &member, const T &value, void (Owner::*signal)(Arg), Refresh refresh = Refresh::Repaint)
    {
        // The setters apply their limits before the call, so the comparison is with the number
        // that would really be stored.
        if (member == value)
            return;
        // Stored before the signal, so a receiver reading the getter sees the new state, and one
        // that sets the same value again ends at the comparison above. The cast to Owner lets a
        // subclass pass signals it declares itself.
        member = value;
        (static_cast<Owner *>(this)->*signal)(value);
        // Tells the parent layout to ask for the size hint again; a repaint alone would leave the
        // old geometry.
        if (refresh == Refresh::Relayout)
            updateGeometry();
        if (refresh != Refresh::None)
            update();
    }
    // Relies on minimum <= maximum. In 0..100, 120 gives 100 and -5 gives 0.
    int bounded(int value) const { return qMax(m_minimum, qMin(value, m_maximum)); }
    // Swaps reversed ends; false when the range stays as it is.
    bool storeRange(int minimum, int maximum);
    // Moves a value left outside the range to its nearer end and announces it.
    void boundValue();
    // Stores, emits and repaints whether or not the value moved.
    void announceValue(int value);
    // Value angle for a number in the range.
    double angleOf(int number) const;
    // Base radius R of the rings for the current size, leaving room for what lies beyond the ticks; at least 10.
    double ringRadius(double beyondTicks) const;
    // Major and minor ticks outside the base radius R, then the outer ring inside it.
    void paintScale(QPainter &painter, double R) const;
    QPointF centre() const { return m_centre; }
    // Must run after each size change, or pointer angles and drawing would refer to the old
    // middle.
    void recentre() { m_centre = rect().center(); }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // An override has to call this one or recentre() itself.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shared by press and drag, so both map the pointer in the same way.
    void applyPointer(const QPoint &pos);

    // storeRange is the one place that writes both ends, which keeps minimum <= maximum.
    int m_minimum = 0;
    int m_maximum = 100;
    // Written only by announceValue, so each store comes with a signal.
    int m_value = 0;
    int m_singleStep = 1;
    int m_pageStep = 10;
    // Lower left of the dial.
    double m_startAngle = 135.0;
    // Ends at 135 + 270 = 405, which is 45 degrees at the lower right, and leaves a 90 degree gap
    // at the bottom.
    double m_spanAngle = 270.0;
    int m_margin = 8;
    QColor m_outerRingColor { 0x05, 0x05, 0x05 };
    int m_outerRingWidth;
    int m_progressWidth;
    QColor m_trackColor { 0x88, 0x88, 0x88 };
    // Track, progress, knob and tick gap settings are only kept here; the shared painting does not
    // read them.
    int m_trackWidth = 5;
    QColor m_knobColor { 0x90, 0x90, 0x90 };
    int m_knobRadius = 10;
    int m_majorTickCount = 5;
    // ringRadius reserves room for the longer of the two tick lengths, here 14 rather than 7.
    int m_majorTickLength = 14;
    int m_majorTickWidth = 4;
    QColor m_majorTickColor { 0x55, 0x55, 0x55 };
    int m_minorTickCount = 1;
    int m_minorTickLength = 7;
    int m_minorTickWidth = 2;
    QColor m_minorTickColor { 0x55, 0x55, 0x55 };
    int m_tickOffset;
    int m_tickGap;
    QPointF m_centre;
    // True from a left press until the left button is released.
    bool m_dragging = false;
};
