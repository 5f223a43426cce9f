/*
 * Declares a plot widget with two sides: a look made of Qt properties, which style sheets can set,
 * and a list of band points the user can drag. Each property pairs a plain getter with a setter
 * that restyles the plot when the value changes. Band points come in through setScatterPoints or
 * moveScatterPointsTo, and user actions go out through the three scatterPoint signals, in the
 * order pressed, dragged, finished. The apply methods are public because graphs and labels are
 * added from outside, and new ones take on the look only when these run.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QVector>
#include <qcustomplot.h>

// The last curve colours set on any plot; plots built later start with them.
extern QColor GLOB_PlotGradientColor0;
extern QColor GLOB_PlotGradientColor1;
extern QColor GLOB_PlotSourceCurveColor;
extern QColor GLOB_PlotDescCurveColor;

// EQ curve plot: style-sheet driven look and draggable band points on graph 1. Graph 0 is the
// response, 2 the source curve, 3 the target curve, 4 a further green curve. The plot never moves
// a point itself; it reports press, drag and release and its owner hands back new positions.
class CustomPlot : public QCustomPlot
{
    Q_OBJECT
    Q_PROPERTY(bool usePaintEvent READ usePaintEvent WRITE setUsePaintEvent NOTIFY usePaintEventChanged)
    Q_PROPERTY(QColor gradientColor0 READ gradientColor0 WRITE setGradientColor0 NOTIFY gradientColor0Changed)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1 NOTIFY gradientColor1Changed)
    Q_PROPERTY(QColor sourceCurveColor READ sourceCurveColor WRITE setSourceCurveColor NOTIFY sourceCurveColorChanged)
    Q_PROPERTY(QColor descCurveColor READ descCurveColor WRITE setDescCurveColor NOTIFY descCurveColorChanged)
    Q_PROPERTY(QColor xyLabelColor READ xyLabelColor WRITE setXyLabelColor NOTIFY xyLabelColorChanged)
    Q_PROPERTY(
        QColor xyAxisBasePenColor READ xyAxisBasePenColor WRITE setXyAxisBasePenColor NOTIFY xyAxisBasePenColorChanged)
    Q_PROPERTY(QColor xyAxisSubTickPen READ xyAxisSubTickPen WRITE setXyAxisSubTickPen NOTIFY xyAxisSubTickPenChanged)
    Q_PROPERTY(QColor xyAxisTickLabelColor READ xyAxisTickLabelColor WRITE setXyAxisTickLabelColor NOTIFY
                   xyAxisTickLabelColorChanged)
    Q_PROPERTY(
        QColor xyAxisZeroLinePen READ xyAxisZeroLinePen WRITE setXyAxisZeroLinePen NOTIFY xyAxisZeroLinePenChanged)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha NOTIFY alphaChanged)
    Q_PROPERTY(int scatterDiameter READ scatterDiameter WRITE setScatterDiameter NOTIFY scatterDiameterChanged)
    Q_PROPERTY(
        QColor scatterBorderColor READ scatterBorderColor WRITE setScatterBorderColor NOTIFY scatterBorderColorChanged)
    Q_PROPERTY(
        float scatterBorderWidth READ scatterBorderWidth WRITE setScatterBorderWidth NOTIFY scatterBorderWidthChanged)
    Q_PROPERTY(QColor scatterGradientColor0 READ scatterGradientColor0 WRITE setScatterGradientColor0 NOTIFY
                   scatterGradientColor0Changed)
    Q_PROPERTY(QColor scatterGradientColor1 READ scatterGradientColor1 WRITE setScatterGradientColor1 NOTIFY
                   scatterGradientColor1Changed)
    Q_PROPERTY(double scatterAlpha READ scatterAlpha WRITE setScatterAlpha NOTIFY scatterAlphaChanged)
    Q_PROPERTY(QColor scatterTextColor READ scatterTextColor WRITE setScatterTextColor NOTIFY scatterTextColorChanged)
    Q_PROPERTY(QColor scatterTextSelectedColor READ scatterTextSelectedColor WRITE setScatterTextSelectedColor NOTIFY
                   scatterTextSelectedColorChanged)
    Q_PROPERTY(QFont scatterTextFont READ scatterTextFont WRITE setScatterTextFont NOTIFY scatterTextFontChanged)
    Q_PROPERTY(double scatterTextAlpha READ scatterTextAlpha WRITE setScatterTextAlpha NOTIFY scatterTextAlphaChanged)
    Q_PROPERTY(int scatterSelectedDiameter READ scatterSelectedDiameter WRITE setScatterSelectedDiameter NOTIFY
                   scatterSelectedDiameterChanged)
    Q_PROPERTY(QColor scatterSelectedBorderColor READ scatterSelectedBorderColor WRITE setScatterSelectedBorderColor
                   NOTIFY scatterSelectedBorderColorChanged)
    Q_PROPERTY(QColor scatterSelectedGradientColor0 READ scatterSelectedGradientColor0 WRITE
                   setScatterSelectedGradientColor0 NOTIFY scatterSelectedGradientColor0Changed)
    Q_PROPERTY(QColor scatterSelectedGradientColor1 READ scatterSelectedGradientColor1 WRITE
                   setScatterSelectedGradientColor1 NOTIFY scatterSelectedGradientColor1Changed)
    Q_PROPERTY(int scatterHoverDiameter READ scatterHoverDiameter WRITE setScatterHoverDiameter NOTIFY
                   scatterHoverDiameterChanged)
    Q_PROPERTY(QColor scatterHoverBorderColor READ scatterHoverBorderColor WRITE setScatterHoverBorderColor NOTIFY
                   scatterHoverBorderColorChanged)

public:
    // Creates no graphs. The owner adds them in the index order given above and then calls
    // applyCurvePens and applyScatterStyle to style them.
    explicit CustomPlot(QWidget *parent = nullptr);
    ~CustomPlot() override;

    bool usePaintEvent() const { return m_usePaintEvent; }
    QColor gradientColor0() const { return m_gradientColor0; }
    QColor gradientColor1() const { return m_gradientColor1; }
    QColor sourceCurveColor() const { return m_sourceCurveColor; }
    QColor descCurveColor() const { return m_descCurveColor; }
    QColor xyLabelColor() const { return m_xyLabelColor; }
    QColor xyAxisBasePenColor() const { return m_xyAxisBasePenColor; }
    QColor xyAxisSubTickPen() const { return m_xyAxisSubTickPen; }
    QColor xyAxisTickLabelColor() const { return m_xyAxisTickLabelColor; }
    QColor xyAxisZeroLinePen() const { return m_xyAxisZeroLinePen; }
    double alpha() const { return m_alpha; }
    int scatterDiameter() const { return m_scatterDiameter; }
    QColor scatterBorderColor() const { return m_scatterBorderColor; }
    // The property is a float although the member is a double, so the value read may differ
    // slightly from the one stored.
    float scatterBorderWidth() const { return float(m_scatterBorderWidth); }
    QColor scatterGradientColor0() const { return m_scatterGradientColor0; }
    QColor scatterGradientColor1() const { return m_scatterGradientColor1; }
    double scatterAlpha() const { return m_scatterAlpha; }
    QColor scatterTextColor() const { return m_scatterTextColor; }
    QColor scatterTextSelectedColor() const { return m_scatterTextSelectedColor; }
    QFont scatterTextFont() const { return m_scatterTextFont; }
    double scatterTextAlpha() const { return m_scatterTextAlpha; }
    int scatterSelectedDiameter() const { return m_scatterSelectedDiameter; }
    QColor scatterSelectedBorderColor() const { return m_scatterSelectedBorderColor; }
    QColor scatterSelectedGradientColor0() const { return m_scatterSelectedGradientColor0; }
    QColor scatterSelectedGradientColor1() const { return m_scatterSelectedGradientColor1; }
    int scatterHoverDiameter() const { return m_scatterHoverDiameter; }
    QColor scatterHoverBorderColor() const { return m_scatterHoverBorderColor; }

    void setUsePaintEvent(bool bUse);
    // Colour at the right end of the response curve; setGradientColor1 sets the left end.
    void setGradientColor0(const QColor &color);
    void setGradientColor1(const QColor &color);
    void setSourceCurveColor(const QColor &color);
    void setDescCurveColor(const QColor &color);
    void setXyLabelColor(const QColor &color);
    void setXyAxisBasePenColor(const QColor &color);
    void setXyAxisSubTickPen(const QColor &color);
    void setXyAxisTickLabelColor(const QColor &color);
    void setXyAxisZeroLinePen(const QColor &color);
    // Base opacity of the axis parts: the zero line uses it once, ticks twice, axis lines three
    // times and tick labels five times. Axis labels and the grid do not depend on it.
    void setAlpha(double alpha);
    void setScatterDiameter(int diameter);
    void setScatterBorderColor(const QColor &color);
    void setScatterBorderWidth(float width);
    void setScatterGradientColor0(const QColor &color);
    void setScatterGradientColor1(const QColor &color);
    // Applies to fill and border together and overrides the alpha channel of their colours, so
    // transparency written into those colours has no effect.
    void setScatterAlpha(double alpha);
    void setScatterTextColor(const QColor &color);
    void setScatterTextSelectedColor(const QColor &color);
    void setScatterTextFont(const QFont &font);
    // Overrides the alpha channel of both the normal and the selected text colour.
    void setScatterTextAlpha(double alpha);
    // Takes part in the hit radius as well: the larger of this and the normal diameter counts, for
    // all points alike.
    void setScatterSelectedDiameter(int diameter);
    void setScatterSelectedBorderColor(const QColor &color);
    void setScatterSelectedGradientColor0(const QColor &color);
    void setScatterSelectedGradientColor1(const QColor &color);
    void setScatterHoverDiameter(int diameter);
    void setScatterHoverBorderColor(const QColor &c);

    // Hands over new band point positions (x Hz, y dB); the hover ring follows its point.
    void setScatterPoints(const QVector<QPointF> &points);
    // Refers to the live list, which the next setScatterPoints or moveScatterPointsTo replaces.
    // Take a copy to build changed positions from.
    const QVector<QPointF> &scatterPoints() const { return m_scatterPoints; }
    // Moves the band points while one is dragged: the hover index stays, and its ring follows its point.
    void moveScatterPointsTo(const QVector<QPointF> &points);

    // The number labels of the band points, owned by the plot as QCustomPlot items.
    void setTextItems(const QVector<QCPItemText *> &items) { m_textItems = items; }
    // Only stores the list for the owner: styling goes by the text items found in the plot, listed
    // or not.
    const QVector<QCPItemText *> &textItems() const { return m_textItems; }

    // -1 when the cursor is over no point. It is not updated while a point is dragged.
    int hoverIndex() const { return m_hoverIndex; }
    // -1 outside a drag. Already set when scatterPointPressed arrives, and already cleared when
    // scatterPointDragFinished does.
    int dragIndex() const { return m_dragIndex; }
    // Null until a point is first hovered or pressed. The plot owns the item, so callers must not
    // delete it.
    QCPItemEllipse *hoverMarker() const { return m_hoverMarker; }

    // Index of the band point within the hit radius of pos (pixels), the nearest one; -1 none.
    int hitTestScatterPoint(const QPointF &pos) const;

    // The response colours set by the program (a preset's look), not by a style sheet: no Changed signals.
    void setCurveGradientQuietly(const QColor &color0, const QColor &color1);

    void applyAxisStyle();
    // Call after adding curve graphs, which keep QCustomPlot's default pen until then.
    void applyCurvePens();
    // Called by the plot itself after each layout. A call from elsewhere changes the pen but shows
    // only with the next replot.
    void updateResponseGradient();
    // Replots the buffer now, unless the plot still waits for a resize: that resize replots it before it is first
    // drawn, so a plot filled and styled on a page no one has opened yet is drawn once.
    void replotUnlessResizePending();
    // Call after adding graph 1: besides the circles it turns off the connecting line and the
    // graph's selection.
    void applyScatterStyle();
    // Call after adding number labels, since new text items keep their own colours and font until
    // then.
    void applyScatterTextStyle();

signals:
    void usePaintEventChanged(bool bUse);
    void gradientColor0Changed(QColor color);
    void gradientColor1Changed(QColor color);
    void sourceCurveColorChanged(QColor color);
    void descCurveColorChanged(QColor color);
    void xyLabelColorChanged(QColor color);
    void xyAxisBasePenColorChanged(QColor color);
    void xyAxisSubTickPenChanged(QColor color);
    void xyAxisTickLabelColorChanged(QColor color);
    void xyAxisZeroLinePenChanged(QColor color);
    void alphaChanged(double alpha);
    void scatterDiameterChanged(int diameter);
    void scatterBorderColorChanged(QColor color);
    // Carries the stored double, unlike the float property: setting 1.6f reports about 1.60000002.
    void scatterBorderWidthChanged(double width);
    void scatterGradientColor0Changed(QColor color);
    void scatterGradientColor1Changed(QColor color);
    void scatterAlphaChanged(double alpha);
    void scatterTextColorChanged(QColor color);
    void scatterTextSelectedColorChanged(QColor color);
    void scatterTextFontChanged(QFont font);
    void scatterTextAlphaChanged(double alpha);
    void scatterSelectedDiameterChanged(int diameter);
    void scatterSelectedBorderColorChanged(QColor color);
    void scatterSelectedGradientColor0Changed(QColor color);
    void scatterSelectedGradientColor1Changed(QColor color);
    void scatterHoverDiameterChanged(int diameter);
    void scatterHoverBorderColorChanged(QColor c);

    // The values are the cursor's place in axis coordinates, not the point's centre. The two can
    // differ by up to the hit radius.
    void scatterPointPressed(int index, double freq, double gain);
    // Sent for each mouse move during a drag, with the cursor held inside the axis rect. The point
    // stays where it is until the owner hands back new positions and replots.
    void scatterPointDragged(int index, double freq, double gain);
    // Carries the point's stored position, so any limit or rounding the owner applied during the
    // drag is included.
    void scatterPointDragFinished(int index, double freq, double gain);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Defined in the source file, which suffices because only this class's own setters use it. The
    // signal is passed as a member pointer and emitted on this plot.
    template<typename T, typename Signal> bool assign(T &member, const T &value, Signal signal);
    void applyHoverMarkerStyle();
    // An index outside the list hides the ring, so callers can pass -1 or the hover index without
    // checking.
    void updateHoverMarker(int index);
    // QCustomPlot::graph logs out-of-range indexes; a missing graph is normal here.
    QCPGraph *graphAt(int index) const { return index < graphCount() ? graph(index) : nullptr; }
    // Asks the current list each time, since a kept hover or drag index can outlive the points it
    // was taken from.
    bool isPointIndex(int index) const { return index >= 0 && index < m_scatterPoints.size(); }

    bool m_usePaintEvent = true;
    QColor m_gradientColor0 { 209, 221, 233, 255 };
    QColor m_gradientColor1 { 232, 219, 196, 255 };
    QColor m_sourceCurveColor { 0, 0, 0, 63 };
    QColor m_descCurveColor { 0, 0, 0, 114 };
    QColor m_xyLabelColor { 140, 140, 140, 255 };
    QColor m_xyAxisBasePenColor { 0, 0, 0, 255 };
    QColor m_xyAxisSubTickPen { 0, 0, 0, 255 };
    QColor m_xyAxisTickLabelColor { 0, 0, 0, 255 };
    QColor m_xyAxisZeroLinePen { 0, 0, 0, 255 };
    // Multiplied by up to 5 in applyAxisStyle, so from 0.2 on the tick labels are fully opaque and
    // raising it further strengthens only the other parts.
    double m_alpha = 0.1;
    int m_scatterDiameter = 20;
    QColor m_scatterBorderColor { 0, 0, 0, 255 };
    double m_scatterBorderWidth = 1.6;
    QColor m_scatterGradientColor0 { 237, 244, 255, 255 };
    QColor m_scatterGradientColor1 { 205, 221, 247, 255 };
    double m_scatterAlpha = 0.6;
    QColor m_scatterTextColor { 0, 0, 0, 255 };
    QColor m_scatterTextSelectedColor { 255, 255, 255, 255 };
    // Has no initial value here because the constructor sets it.
    QFont m_scatterTextFont;
    double m_scatterTextAlpha = 1.0;
    // Larger than m_scatterDiameter by default, so it decides the hit radius unless the normal
    // diameter grows beyond it.
    int m_scatterSelectedDiameter = 28;
    QColor m_scatterSelectedBorderColor { 255, 255, 255, 255 };
    QColor m_scatterSelectedGradientColor0 { 77, 163, 255, 255 };
    QColor m_scatterSelectedGradientColor1 { 26, 110, 224, 255 };
    // In pixels. Around a point of the default diameter 20 the ring runs about (32 - 20) / 2 = 6
    // px outside the circle.
    int m_scatterHoverDiameter = 32;
    QColor m_scatterHoverBorderColor { 255, 255, 255, 180 };

    // Hit tests and the hover ring use this list, not the data of graph 1. The owner must fill
    // both alike, or the clickable places drift away from the drawn circles.
    QVector<QPointF> m_scatterPoints;
    // Pointers without ownership: hand over a new list when the items are removed from the plot.
    QVector<QCPItemText *> m_textItems;
    // Index into m_scatterPoints, or -1. setScatterPoints finds it again by position, while
    // moveScatterPointsTo leaves it unchanged.
    int m_hoverIndex = -1;
    // Index of the held point, or -1. It survives a new list as long as that list is long enough.
    int m_dragIndex = -1;
    // Refers to an item in the plot's own list, so there is nothing to delete in the destructor.
    QCPItemEllipse *m_hoverMarker = nullptr;
    // The cursor's axis coordinates at the last press that hit a point. They keep their values
    // after the release.
    double m_pressFreq = 0.0;
    double m_pressGain = 0.0;
};
