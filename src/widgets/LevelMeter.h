/*
 * Declares a meter widget that keeps the level its caller sets apart from the values it draws. A
 * level enters through setLevel; the bar, peak line and clip indicator each have their own stored
 * value, hold counter and decay rate, and a LevelMeterTicker moves them on through the private
 * advance. Painting is split as well: parts that stay put are cached as pixmaps, along with the
 * track geometry on which the moving parts are drawn, so the cache has to be filled before the
 * rest can be painted. The settings are Qt properties with a getter, a setter and a change signal.
 */
#pragma once

#include "LevelMeterStyle.h"

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <QVector>

// A forward declaration is enough for the pointers used here; code that calls the ticker or
// assigns it to m_ticker needs the complete type.
class LevelMeterTicker;
class QPainter;

// Audio level meter: a bar that falls back smoothly, a peak-hold line, a clip indicator at the top
// (or right) end and an optional scale. Of the progress bar only the orientation is used.
class LevelMeter : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(double minimumLevel READ minimumLevel WRITE setMinimumLevel NOTIFY minimumLevelChanged)
    Q_PROPERTY(double maximumLevel READ maximumLevel WRITE setMaximumLevel NOTIFY maximumLevelChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool scaleVisible READ scaleVisible WRITE setScaleVisible NOTIFY scaleVisibleChanged)
    Q_PROPERTY(bool tickLabelsVisible READ tickLabelsVisible WRITE setTickLabelsVisible NOTIFY tickLabelsVisibleChanged)
    Q_PROPERTY(ScalePosition scalePosition READ scalePosition WRITE setScalePosition NOTIFY scalePositionChanged)
    Q_PROPERTY(int tickLength READ tickLength WRITE setTickLength NOTIFY tickLengthChanged)
    Q_PROPERTY(QVector<double> tickValues READ tickValues WRITE setTickValues NOTIFY tickValuesChanged)
    Q_PROPERTY(double scaleExponent READ scaleExponent WRITE setScaleExponent NOTIFY scaleExponentChanged)
    Q_PROPERTY(BarStyle barStyle READ barStyle WRITE setBarStyle NOTIFY barStyleChanged)
    Q_PROPERTY(QColor colorLow READ colorLow WRITE setColorLow NOTIFY colorLowChanged)
    Q_PROPERTY(QColor colorMid READ colorMid WRITE setColorMid NOTIFY colorMidChanged)
    Q_PROPERTY(QColor colorHigh READ colorHigh WRITE setColorHigh NOTIFY colorHighChanged)
    Q_PROPERTY(double midThreshold READ midThreshold WRITE setMidThreshold NOTIFY midThresholdChanged)
    Q_PROPERTY(double highThreshold READ highThreshold WRITE setHighThreshold NOTIFY highThresholdChanged)
    Q_PROPERTY(QColor grooveColor READ grooveColor WRITE setGrooveColor NOTIFY grooveColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QColor tickColor READ tickColor WRITE setTickColor NOTIFY tickColorChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY labelColorChanged)
    Q_PROPERTY(int segmentLength READ segmentLength WRITE setSegmentLength NOTIFY segmentLengthChanged)
    Q_PROPERTY(int segmentGap READ segmentGap WRITE setSegmentGap NOTIFY segmentGapChanged)
    Q_PROPERTY(int barWidth READ barWidth WRITE setBarWidth NOTIFY barWidthChanged)
    Q_PROPERTY(int barHeight READ barHeight WRITE setBarHeight NOTIFY barHeightChanged)
    Q_PROPERTY(bool barSizeFixed READ barSizeFixed WRITE setBarSizeFixed NOTIFY barSizeFixedChanged)
    Q_PROPERTY(int barPadding READ barPadding WRITE setBarPadding NOTIFY barPaddingChanged)
    Q_PROPERTY(
        bool levelSmoothEnabled READ levelSmoothEnabled WRITE setLevelSmoothEnabled NOTIFY levelSmoothEnabledChanged)
    Q_PROPERTY(int levelHoldTime READ levelHoldTime WRITE setLevelHoldTime NOTIFY levelHoldTimeChanged)
    Q_PROPERTY(double levelDecayRate READ levelDecayRate WRITE setLevelDecayRate NOTIFY levelDecayRateChanged)
    Q_PROPERTY(bool clipIndicatorEnabled READ clipIndicatorEnabled WRITE setClipIndicatorEnabled NOTIFY
                   clipIndicatorEnabledChanged)
    Q_PROPERTY(
        QColor clipIndicatorColor READ clipIndicatorColor WRITE setClipIndicatorColor NOTIFY clipIndicatorColorChanged)
    Q_PROPERTY(int clipIndicatorSize READ clipIndicatorSize WRITE setClipIndicatorSize NOTIFY clipIndicatorSizeChanged)
    Q_PROPERTY(int clipGap READ clipGap WRITE setClipGap NOTIFY clipGapChanged)
    Q_PROPERTY(int clipHoldTime READ clipHoldTime WRITE setClipHoldTime NOTIFY clipHoldTimeChanged)
    Q_PROPERTY(double clipDecayRate READ clipDecayRate WRITE setClipDecayRate NOTIFY clipDecayRateChanged)
    Q_PROPERTY(int clipWidth READ clipWidth WRITE setClipWidth NOTIFY clipWidthChanged)
    Q_PROPERTY(int clipHeight READ clipHeight WRITE setClipHeight NOTIFY clipHeightChanged)
    Q_PROPERTY(
        bool levelMarkerVisible READ levelMarkerVisible WRITE setLevelMarkerVisible NOTIFY levelMarkerVisibleChanged)
    Q_PROPERTY(QColor levelMarkerColor READ levelMarkerColor WRITE setLevelMarkerColor NOTIFY levelMarkerColorChanged)
    Q_PROPERTY(bool peakHoldEnabled READ peakHoldEnabled WRITE setPeakHoldEnabled NOTIFY peakHoldEnabledChanged)
    Q_PROPERTY(QColor peakColor READ peakColor WRITE setPeakColor NOTIFY peakColorChanged)
    Q_PROPERTY(int peakHoldTime READ peakHoldTime WRITE setPeakHoldTime NOTIFY peakHoldTimeChanged)
    Q_PROPERTY(double peakDecayRate READ peakDecayRate WRITE setPeakDecayRate NOTIFY peakDecayRateChanged)
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)

public:
    // The numbers are written out, so a new entry must not renumber the old ones for code that
    // passes or saves the property as an integer.
    enum ScalePosition { ScaleLeft = 0, ScaleRight = 1, ScaleTop = 2, ScaleBottom = 3 };
    // Registers the names with the meta-object system, which lets the property be set by key as
    // well as by number, for example from a style sheet's qproperty- entry.
    Q_ENUM(ScalePosition)
    enum BarStyle { SmoothBar = 0, SegmentedBar = 1 };
    Q_ENUM(BarStyle)

    explicit LevelMeter(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);
    ~LevelMeter() override;

    double minimumLevel() const { return m_minimumLevel; }
    // Moving one bound at a time can pass through a reversed range: going from -60..0 to 10..20
    // with the minimum first would give 10..0. setRange takes both together. It also hides the
    // integer setRange of QProgressBar, which a call through a QProgressBar pointer still reaches
    // without touching these bounds.
    void setMinimumLevel(double v);
    double maximumLevel() const { return m_maximumLevel; }
    void setMaximumLevel(double v);
    // Both bounds at once; ignored unless minimum < maximum.
    void setRange(double minimum, double maximum);
    // Returns the stored level, not what is on screen: during a fall displayedLevel still differs
    // from it.
    double level() const { return m_level; }
    // May be called from any thread; it then re-posts itself to the widget's thread.
    void setLevel(double v);

    bool scaleVisible() const { return m_scaleVisible; }
    void setScaleVisible(bool v);
    bool tickLabelsVisible() const { return m_tickLabelsVisible; }
    void setTickLabelsVisible(bool v);
    ScalePosition scalePosition() const;
    void setScalePosition(ScalePosition v);
    int tickLength() const { return m_tickLength; }
    void setTickLength(int v);
    // Returns a copy, which implicit sharing keeps cheap. Changing that copy does not touch the
    // meter; the list has to go back through setTickValues.
    QVector<double> tickValues() const { return m_tickValues; }
    void setTickValues(const QVector<double> &v);
    double scaleExponent() const { return m_scaleExponent; }
    void setScaleExponent(double v);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle v);
    QColor colorLow() const { return m_colorLow; }
    void setColorLow(const QColor &c);
    QColor colorMid() const { return m_colorMid; }
    void setColorMid(const QColor &c);
    QColor colorHigh() const { return m_colorHigh; }
    void setColorHigh(const QColor &c);
    double midThreshold() const { return m_midThreshold; }
    void setMidThreshold(double v);
    double highThreshold() const { return m_highThreshold; }
    void setHighThreshold(double v);
    QColor grooveColor() const { return m_grooveColor; }
    void setGrooveColor(const QColor &c);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    QColor tickColor() const { return m_tickColor; }
    void setTickColor(const QColor &c);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &c);
    int segmentLength() const { return m_segmentLength; }
    void setSegmentLength(int v);
    int segmentGap() const { return m_segmentGap; }
    void setSegmentGap(int v);
    int barWidth() const { return m_barWidth; }
    void setBarWidth(int v);
    int barHeight() const { return m_barHeight; }
    void setBarHeight(int v);
    bool barSizeFixed() const { return m_barSizeFixed; }
    void setBarSizeFixed(bool v);
    int barPadding() const { return m_barPadding; }
    void setBarPadding(int v);
    bool levelSmoothEnabled() const { return m_levelSmoothEnabled; }
    void setLevelSmoothEnabled(bool v);
    int levelHoldTime() const { return m_levelHoldTime; }
    void setLevelHoldTime(int v);
    double levelDecayRate() const { return m_levelDecayRate; }
    void setLevelDecayRate(double v);
    bool clipIndicatorEnabled() const { return m_clipIndicatorEnabled; }
    void setClipIndicatorEnabled(bool v);
    QColor clipIndicatorColor() const { return m_clipIndicatorColor; }
    void setClipIndicatorColor(const QColor &c);
    int clipIndicatorSize() const { return m_clipIndicatorSize; }
    void setClipIndicatorSize(int v);
    int clipGap() const { return m_clipGap; }
    void setClipGap(int v);
    int clipHoldTime() const { return m_clipHoldTime; }
    void setClipHoldTime(int v);
    double clipDecayRate() const { return m_clipDecayRate; }
    void setClipDecayRate(double v);
    int clipWidth() const { return m_clipWidth; }
    void setClipWidth(int v);
    int clipHeight() const { return m_clipHeight; }
    void setClipHeight(int v);
    bool levelMarkerVisible() const { return m_levelMarkerVisible; }
    void setLevelMarkerVisible(bool v);
    QColor levelMarkerColor() const { return m_levelMarkerColor; }
    void setLevelMarkerColor(const QColor &c);
    bool peakHoldEnabled() const { return m_peakHoldEnabled; }
    void setPeakHoldEnabled(bool v);
    QColor peakColor() const { return m_peakColor; }
    void setPeakColor(const QColor &c);
    int peakHoldTime() const { return m_peakHoldTime; }
    void setPeakHoldTime(int v);
    double peakDecayRate() const { return m_peakDecayRate; }
    void setPeakDecayRate(double v);
    int borderRadius() const { return m_borderRadius; }
    void setBorderRadius(int v);

    // The values the painting shows: the bar (following the level down at the decay rate), the
    // peak line and the clip indicator's level.
    double displayedLevel() const { return m_displayedLevel; }
    double peakLevel() const { return m_peakLevel; }
    double clipLevel() const { return m_clipLevel; }
    bool isClipLit() const;
    // Position of a level along the bar, 0 at the bottom (left) end to 1 at the top (right) end.
    double fraction(double v) const;
    // The text a tick label of the value shows.
    static QString tickLabelText(double v);

    // The tick that drives the fall-back; the shared one unless a test gives its own.
    LevelMeterTicker *ticker() const;
    // Gives tests control of time: with a ticker of their own they can step the fall-back without
    // waiting for the shared one.
    void setTicker(LevelMeterTicker *ticker);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Each signal is named by a NOTIFY entry in the property list above, so the name has to be
    // changed in both places. The argument carries the property's value, which spares a slot from
    // calling the getter.
    void minimumLevelChanged(double v);
    void maximumLevelChanged(double v);
    void levelChanged(double v);
    void scaleVisibleChanged(bool v);
    void tickLabelsVisibleChanged(bool v);
    // The enum is written with its class name because the meta-object system compares signatures
    // as text; string-based connections and queued delivery look the type up by its qualified
    // name.
    void scalePositionChanged(LevelMeter::ScalePosition v);
    void tickLengthChanged(int v);
    void tickValuesChanged(const QVector<double> &v);
    void scaleExponentChanged(double v);
    void barStyleChanged(LevelMeter::BarStyle v);
    void colorLowChanged(const QColor &c);
    void colorMidChanged(const QColor &c);
    void colorHighChanged(const QColor &c);
    void midThresholdChanged(double v);
    void highThresholdChanged(double v);
    void grooveColorChanged(const QColor &c);
    void borderColorChanged(const QColor &c);
    void tickColorChanged(const QColor &c);
    void labelColorChanged(const QColor &c);
    void segmentLengthChanged(int v);
    void segmentGapChanged(int v);
    void barWidthChanged(int v);
    void barHeightChanged(int v);
    void barSizeFixedChanged(bool v);
    void barPaddingChanged(int v);
    void levelSmoothEnabledChanged(bool v);
    void levelHoldTimeChanged(int v);
    void levelDecayRateChanged(double v);
    void clipIndicatorEnabledChanged(bool v);
    void clipIndicatorColorChanged(const QColor &c);
    void clipIndicatorSizeChanged(int v);
    void clipWidthChanged(int v);
    void clipHeightChanged(int v);
    void clipGapChanged(int v);
    void clipHoldTimeChanged(int v);
    void clipDecayRateChanged(double v);
    void levelMarkerVisibleChanged(bool v);
    void levelMarkerColorChanged(const QColor &c);
    void peakHoldEnabledChanged(bool v);
    void peakColorChanged(const QColor &c);
    void peakHoldTimeChanged(int v);
    void peakDecayRateChanged(double v);
    void borderRadiusChanged(int v);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Qt reports style, font, palette and enabled-state changes here. They matter because the
    // cached pixmaps contain the sheet background and the scale's text, which would otherwise keep
    // the former look.
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The ticker needs friendship because advance and tickerGone, its two ways into the meter, are
    // private.
    friend class LevelMeterTicker;

    // Tells assign what has to follow a changed setting. A setting that alters the size hint needs
    // Geometry, since a repaint alone would leave the parent layout working with the former size.
    enum class Effect { Repaint, Geometry, Silent };
    // Powers of two, so that several falls can be held in the one integer m_animations: bar and
    // clip together are 1 | 4 = 5, and taking out the bar leaves 4. A further entry would have to
    // be 8.
    enum Animation { LevelFall = 1, PeakFall = 2, ClipFall = 4 };

    // What a paint shows of the moving values, in whole pixels along the bar.
    struct Shown
    {
        // Pixels rather than levels, so a movement too small to see compares as equal. If 60 units
        // were spread evenly over 120 pixels, a pixel would be half a unit and a step of 0.1 would
        // usually leave this number as it was.
        int bar = 0;
        int marker = 0;
        int peak = 0;
        // The two flags can change while the pixel positions stay the same, for example when the
        // clip lamp goes out above a resting bar, so they are compared too.
        bool peakVisible = false;
        bool clipLit = false;
        bool operator==(const Shown &o) const
        {
            // Compares all five fields. A field added to the struct has to be added here as well,
            // otherwise updateIfMoved would take a visible change for none and skip the repaint.
            return bar == o.bar && marker == o.marker && peak == o.peak && peakVisible == o.peakVisible
                && clipLit == o.clipLit;
        }
    };

    // Geometry worked out once by layout() and handed to the painting helpers, so that the bar,
    // scale and marker agree on the same rectangles and the same side.
    struct Layout
    {
        bool vertical = true;
        ScalePosition side = ScaleRight;
        QRect content;
        QRect track;
    };

    // T is deduced from both the member and the value, so the two must have exactly the same type:
    // an integer literal for a double member does not compile. Arg is separate because a QColor
    // member goes with a signal taking const QColor &. The definition has to be visible wherever
    // this is instantiated.
    template<typename T, typename Arg>
    void assign(T &member, const T &value, void (LevelMeter::*signal)(Arg), Effect effect);

    // Take this snapshot before changing a moving value and pass it to updateIfMoved afterwards.
    // Taken after the change, it would equal the new state and the repaint would be skipped.
    Shown shown() const;
    // Repaints only when a pixel would change: dozens of meters fall back at once.
    void updateIfMoved(const Shown &before);
    double clamp(double v) const;
    // Needed after a change of bounds, because the moving values are stored separately: narrowing
    // -60..0 to -40..0 would leave a stored -60 below the new floor.
    void clampLevels();
    // Ticker side: advance one interval; false once nothing falls or holds any more.
    bool advance(int intervalMs);
    // Takes the pointer so that a meter can tell its current ticker from one it has already left
    // through setTicker.
    void tickerGone(LevelMeterTicker *ticker);
    void startAnimation(Animation animation);
    void stopAnimation(Animation animation);
    void startPeakAnimation();
    void settlePeak();

    // Returns a reference to the cached m_sheetStyle, whose content is replaced when another sheet
    // is read, so don't keep it across a style change. The method is const, hence the mutable
    // members behind it.
    const LevelMeterStyle &sheetStyle() const;
    int scaleExtent(bool vertical) const;
    QRect barRect(const QRect &area, const Layout &layout, int extent) const;
    // Qt's layouts use this as the lower limit for the widget unless an explicit minimum size is
    // set.
    Layout layout() const;
    int indicatorLength(int explicitLength, int crossSize) const;
    // The bar, peak, scale and marker helpers are const and get their geometry as arguments.
    // paintStill is not const because it sets that geometry, so on an empty cache it has to run
    // before the inner rectangle and track path passed here are usable.
    void paintBar(QPainter &painter, const QRect &inner, const QPainterPath &trackPath, int radius,
                  bool vertical) const;
    void paintPeak(QPainter &painter, const QRect &inner, bool vertical) const;
    // The lamp state is a parameter instead of a call to isClipLit, so the picture drawn always
    // belongs to the cache entry being filled, even if the level moves on.
    void paintClip(QPainter &painter, const QRect &track, int radius, bool vertical, bool lit) const;
    void paintScale(QPainter &painter, const Layout &layout, const QRect &inner) const;
    void paintMarker(QPainter &painter, const Layout &layout, const QRect &inner) const;
    int scaleBase(const Layout &layout) const;
    // What does not move with the level (sheet background, track, clip lamp, scale), painted once per size,
    // look and lamp state; sets the track geometry the moving parts use.
    QPixmap paintStill(const Layout &layout, bool clipLit, qreal ratio);
    // Drops the painted still parts after a change of look.
    void restyle();
    // Sizes are given across and along the bar rather than as width and height, so one method can
    // serve both orientations.
    QSize hintFor(int crossDefault, int lengthDefault, bool withScale) const;

    // The five moving levels, from m_level to m_clipLevel, start at this same -60. Changing the
    // default here alone would start them outside the range or above its floor.
    double m_minimumLevel = -60.0;
    double m_maximumLevel = 0.0;
    double m_level = -60.0;
    bool m_scaleVisible = true;
    bool m_tickLabelsVisible = true;
    ScalePosition m_scalePosition = ScaleRight;
    int m_tickLength = 6;
    QVector<double> m_tickValues;
    // Belongs to m_tickValues and has to be rebuilt whenever those change, or the scale would show
    // the former numbers beside the new ticks.
    QStringList m_tickLabels;
    double m_scaleExponent = 2.0;
    BarStyle m_barStyle = SmoothBar;
    // The colours have no initialiser here, and a default QColor is invalid, so usable defaults
    // have to come from the constructor.
    QColor m_colorLow;
    QColor m_colorMid;
    QColor m_colorHigh;
    double m_midThreshold = -4.0;
    // Equal to the default maximum, so within the default range no stretch of the bar lies above
    // it; the part from -4 to 0 is the topmost one until this is lowered.
    double m_highThreshold = 0.0;
    QColor m_grooveColor;
    QColor m_borderColor;
    QColor m_tickColor;
    QColor m_labelColor;
    // Segment and gap repeat together, every 4 + 2 = 6 pixels by default, so an inside length of
    // 60 has room for ten.
    int m_segmentLength = 4;
    int m_segmentGap = 2;
    int m_barWidth = 0;
    int m_barHeight = 0;
    bool m_barSizeFixed = true;
    int m_barPadding = 0;
    bool m_levelSmoothEnabled = true;
    int m_levelHoldTime = 0;
    double m_levelDecayRate = 16.0;
    bool m_clipIndicatorEnabled = true;
    QColor m_clipIndicatorColor;
    int m_clipIndicatorSize = 12;
    int m_clipGap = 3;
    int m_clipHoldTime = 1500;
    double m_clipDecayRate = 16.0;
    int m_clipWidth = 0;
    int m_clipHeight = 0;
    bool m_levelMarkerVisible = true;
    QColor m_levelMarkerColor;
    bool m_peakHoldEnabled = true;
    QColor m_peakColor;
    int m_peakHoldTime = 850;
    double m_peakDecayRate = 16.0;
    int m_borderRadius = 0;

    // Separate from m_level so that a drop can be shown gradually: when the level goes from -10 to
    // -40 with smoothing on, this starts at -10 and comes down over several ticks.
    double m_displayedLevel = -60.0;
    double m_targetLevel = -60.0;
    double m_peakLevel = -60.0;
    double m_clipLevel = -60.0;
    // One counter for each moving part, so a new peak can restart its own hold without lengthening
    // that of the bar or the clip indicator.
    int m_levelHoldCount = 0;
    int m_peakHoldCount = 0;
    int m_clipHoldCount = 0;
    // Ticker time from which a peak resting on its floor keeps counting its hold; -1 when not resting.
    qint64 m_peakRestingSince = -1;
    // Combined Animation flags; 0 means that nothing is falling or holding and the meter needs no
    // ticks.
    int m_animations = 0;
    // Does not own the ticker. The pointer turns null when the ticker is destroyed, so test it
    // before use.
    QPointer<LevelMeterTicker> m_ticker;

    // Length of the bar's inside at the last paint; -1 before the first one.
    int m_paintedLength = -1;
    // Indexed by the lamp state, false being 0 and true 1. Both entries share the one size and
    // ratio below, so a change of either makes both stale; keeping the entry not in use would
    // bring back a picture of the former size when the lamp next switches.
    QPixmap m_still[2]; // clip lamp dark, lit
    QSize m_stillSize;
    // No screen has a pixel ratio of 0, so the first paint cannot mistake the empty cache for a
    // match.
    qreal m_stillRatio = 0;
    // This rectangle, the path and the radius must stay in step with the cached pixmaps: a paint
    // that reuses a pixmap draws its moving parts with the values left from when it was made.
    QRect m_inner;
    QPainterPath m_trackPath;
    int m_radius = 0;
    // The sheet text that m_sheetStyle was read from; comparing it with the current text avoids
    // running the regular expressions on every paint.
    mutable QString m_sheetKey;
    mutable LevelMeterStyle m_sheetStyle;
    // Tells "not read yet" from "read, and there was no sheet", since the key is empty in both
    // cases.
    mutable bool m_sheetRead = false;
};
