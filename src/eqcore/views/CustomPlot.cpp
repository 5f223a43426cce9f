/*
 * Turns the look held in the plot's members into pens, brushes and item styles, and turns mouse
 * input on the band points into signals. A setter stores a changed value, emits its signal and
 * then calls the apply method of its group. The apply methods find graphs by fixed index and skip
 * missing ones, so they have to run again once the graphs exist. A press picks a point by pixel
 * distance, the moves that follow report axis coordinates, and the owner answers with new
 * positions that carry the hover ring along. The response's gradient starts from the widget's
 * width and is corrected to the axis rect during each layout.
 */
#include "CustomPlot.h"

#include "PropertyAssign.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QtMath>
#include <algorithm>

// These start equal to the initial values of the matching members in the class, so a changed
// default has to be changed in both places.
QColor GLOB_PlotGradientColor0(209, 221, 233, 255);
QColor GLOB_PlotGradientColor1(232, 219, 196, 255);
QColor GLOB_PlotSourceCurveColor(0, 0, 0, 63);
QColor GLOB_PlotDescCurveColor(0, 0, 0, 114);

namespace {

// Compared exactly in penHasGradient: a response pen built with another width would never match
// there and would be rebuilt on every layout.
constexpr double kCurvePenWidth = 1.6;

// Replaces the colour's own alpha instead of scaling it. The clamp serves callers that multiply: 5
// * 0.3 gives 1.5, which becomes 1.0, fully opaque.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(qBound(0.0, alpha, 1.0));
    return color;
}

// Takes a brush so that plain colours, which convert to one, and gradients share the same cap and
// join. The square cap lengthens each dash by half the pen width at both ends.
QPen stylePen(const QBrush &brush, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(brush, width, style, Qt::SquareCap, Qt::BevelJoin);
}

// Right edge in the first colour, left edge in the second, across [left, right].
QPen horizontalGradientPen(double left, double right, const QColor &rightColor, const QColor &leftColor)
{
    // Runs from right to left in widget pixels, so stop 0 lies at the right edge. penHasGradient
    // tests for this same direction, so the two must change together.
    QLinearGradient gradient(right, 0, left, 0);
    gradient.setColorAt(0, rightColor);
    gradient.setColorAt(1, leftColor);
    return stylePen(QBrush(gradient), kCurvePenWidth);
}

// The redraw during a drag calls this for every step: compare before building a new gradient pen.
bool penHasGradient(const QPen &pen, double left, double right, const QColor &rightColor, const QColor &leftColor)
{
    // The pointer leads into brush data the pen shares, so it outlives the temporary brush for as
    // long as the pen is unchanged.
    const QGradient *gradient = pen.brush().gradient();
    // A plain colour pen has no gradient and counts as different. The type test also makes the
    // cast below valid.
    if (!gradient || gradient->type() != QGradient::LinearGradient || pen.widthF() != kCurvePenWidth)
        return false;
    const auto *linear = static_cast<const QLinearGradient *>(gradient);
    const QGradientStops stops = linear->stops();
    // Stop positions are not compared, because horizontalGradientPen puts its two stops at 0 and 1
    // every time.
    return linear->start() == QPointF(right, 0) && linear->finalStop() == QPointF(left, 0) && stops.size() == 2
        && stops.at(0).second == rightColor && stops.at(1).second == leftColor;
}

} // namespace

CustomPlot::CustomPlot(QWidget *parent)
    : QCustomPlot(parent)
    , m_scatterTextFont(QStringLiteral("Consolas"), 10, QFont::Bold)
{
    setObjectName(QStringLiteral("CustomPlotQss"));
    // The base posted itself a replot. A new plot is replotted anyway by its first resize, which comes when it
    // first shows or renders; the posted one would draw every hidden page's plot before the window's first frame.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // With the posted call gone, a flag left true would make later queued replots believe one is
    // still on its way, and they would be skipped.
    mReplotQueued = false;
    // The response's gradient spans the axis rect: it follows each layout of the plot, before the replot that
    // laid it out draws the curve, whatever moved the rect (a resize, the axes' labels).
    connect(this, &QCustomPlot::afterLayout, this, &CustomPlot::updateResponseGradient);
    applyAxisStyle();
    // No graph exists yet, so this sets no pen. It takes effect when called again after the graphs
    // are added, by a later setter or by a style change.
    applyCurvePens();
}

CustomPlot::~CustomPlot() = default;

// Common part of the setters: returns false for an equal value, so that the caller skips its
// restyling. The signal goes out before the caller rebuilds any pen, so a directly connected slot
// still finds the old look on the graphs.
template<typename T, typename Signal> bool CustomPlot::assign(T &member, const T &value, Signal signal)
{
    if (!PropertyAssign::changed(member, value))
        return false;
    emit(this->*signal)(member);
    return true;
}

void CustomPlot::setUsePaintEvent(bool bUse)
{
    // No pen or item depends on this flag, so a repaint from the existing buffers is enough and no
    // replot is made.
    if (assign(m_usePaintEvent, bUse, &CustomPlot::usePaintEventChanged))
        update();
}

void CustomPlot::setGradientColor0(const QColor &color)
{
    // An equal colour returns here and leaves the global alone, even if another plot has written a
    // different one there since.
    if (!assign(m_gradientColor0, color, &CustomPlot::gradientColor0Changed))
        return;
    GLOB_PlotGradientColor0 = color;
    applyCurvePens();
}

void CustomPlot::setGradientColor1(const QColor &color)
{
    if (!assign(m_gradientColor1, color, &CustomPlot::gradientColor1Changed))
        return;
    GLOB_PlotGradientColor1 = color;
    applyCurvePens();
}

void CustomPlot::setSourceCurveColor(const QColor &color)
{
    if (!assign(m_sourceCurveColor, color, &CustomPlot::sourceCurveColorChanged))
        return;
    GLOB_PlotSourceCurveColor = color;
    applyCurvePens();
}

void CustomPlot::setDescCurveColor(const QColor &color)
{
    if (!assign(m_descCurveColor, color, &CustomPlot::descCurveColorChanged))
        return;
    GLOB_PlotDescCurveColor = color;
    applyCurvePens();
}

void CustomPlot::setXyLabelColor(const QColor &color)
{
    if (assign(m_xyLabelColor, color, &CustomPlot::xyLabelColorChanged))
        applyAxisStyle();
}

void CustomPlot::setXyAxisBasePenColor(const QColor &color)
{
    if (assign(m_xyAxisBasePenColor, color, &CustomPlot::xyAxisBasePenColorChanged))
        applyAxisStyle();
}

void CustomPlot::setXyAxisSubTickPen(const QColor &color)
{
    if (assign(m_xyAxisSubTickPen, color, &CustomPlot::xyAxisSubTickPenChanged))
        applyAxisStyle();
}

void CustomPlot::setXyAxisTickLabelColor(const QColor &color)
{
    if (assign(m_xyAxisTickLabelColor, color, &CustomPlot::xyAxisTickLabelColorChanged))
        applyAxisStyle();
}

void CustomPlot::setXyAxisZeroLinePen(const QColor &color)
{
    if (assign(m_xyAxisZeroLinePen, color, &CustomPlot::xyAxisZeroLinePenChanged))
        applyAxisStyle();
}

void CustomPlot::setAlpha(double alpha)
{
    if (assign(m_alpha, alpha, &CustomPlot::alphaChanged))
        applyAxisStyle();
}

void CustomPlot::setScatterDiameter(int diameter)
{
    if (assign(m_scatterDiameter, diameter, &CustomPlot::scatterDiameterChanged))
        applyScatterStyle();
}

void CustomPlot::setScatterBorderColor(const QColor &color)
{
    if (assign(m_scatterBorderColor, color, &CustomPlot::scatterBorderColorChanged))
        applyScatterStyle();
}

void CustomPlot::setScatterBorderWidth(float width)
{
    // Compared as the float the property carries, so writing back what was read (or a style sheet
    // applied again) is no change.
    if (float(m_scatterBorderWidth) == width)
        return;
    // The default 1.6 is a double, while 1.6f widens to about 1.60000002. Compared as doubles the
    // two would differ, and writing back the value just read would emit a change.
    m_scatterBorderWidth = double(width);
    emit scatterBorderWidthChanged(m_scatterBorderWidth);
    applyScatterStyle();
}

void CustomPlot::setScatterGradientColor0(const QColor &color)
{
    if (assign(m_scatterGradientColor0, color, &CustomPlot::scatterGradientColor0Changed))
        applyScatterStyle();
}

void CustomPlot::setScatterGradientColor1(const QColor &color)
{
    if (assign(m_scatterGradientColor1, color, &CustomPlot::scatterGradientColor1Changed))
        applyScatterStyle();
}

void CustomPlot::setScatterAlpha(double alpha)
{
    if (assign(m_scatterAlpha, alpha, &CustomPlot::scatterAlphaChanged))
        applyScatterStyle();
}

void CustomPlot::setScatterTextColor(const QColor &color)
{
    if (assign(m_scatterTextColor, color, &CustomPlot::scatterTextColorChanged))
        applyScatterTextStyle();
}

void CustomPlot::setScatterTextSelectedColor(const QColor &color)
{
    if (assign(m_scatterTextSelectedColor, color, &CustomPlot::scatterTextSelectedColorChanged))
        applyScatterTextStyle();
}

void CustomPlot::setScatterTextFont(const QFont &font)
{
    if (assign(m_scatterTextFont, font, &CustomPlot::scatterTextFontChanged))
        applyScatterTextStyle();
}

void CustomPlot::setScatterTextAlpha(double alpha)
{
    if (assign(m_scatterTextAlpha, alpha, &CustomPlot::scatterTextAlphaChanged))
        applyScatterTextStyle();
}

void CustomPlot::setScatterSelectedDiameter(int diameter)
{
    // No style built here uses this diameter. hitTestScatterPoint reads it on the next mouse
    // event, so nothing has to be rebuilt.
    if (assign(m_scatterSelectedDiameter, diameter, &CustomPlot::scatterSelectedDiameterChanged))
        replotUnlessResizePending();
}

void CustomPlot::setScatterSelectedBorderColor(const QColor &color)
{
    if (assign(m_scatterSelectedBorderColor, color, &CustomPlot::scatterSelectedBorderColorChanged))
        applyScatterStyle();
}

void CustomPlot::setScatterSelectedGradientColor0(const QColor &color)
{
    if (assign(m_scatterSelectedGradientColor0, color, &CustomPlot::scatterSelectedGradientColor0Changed))
        applyScatterStyle();
}

void CustomPlot::setScatterSelectedGradientColor1(const QColor &color)
{
    if (assign(m_scatterSelectedGradientColor1, color, &CustomPlot::scatterSelectedGradientColor1Changed))
        applyScatterStyle();
}

void CustomPlot::setScatterHoverDiameter(int diameter)
{
    if (!assign(m_scatterHoverDiameter, diameter, &CustomPlot::scatterHoverDiameterChanged))
        return;
    // The ring's corners are computed from the diameter, so they must be placed again before the
    // replot. With no hovered point the index is -1 and the ring stays hidden.
    updateHoverMarker(m_hoverIndex);
    replotUnlessResizePending();
}

void CustomPlot::setScatterHoverBorderColor(const QColor &c)
{
    if (assign(m_scatterHoverBorderColor, c, &CustomPlot::scatterHoverBorderColorChanged))
        applyHoverMarkerStyle();
}

// Derives the axis opacities from the one m_alpha, so the parts keep their relative strength when
// it changes. The alpha channels of the base, tick, tick label and zero line colours are
// overwritten by this.
void CustomPlot::applyAxisStyle()
{
    const QColor base = withAlpha(m_xyAxisBasePenColor, 3 * m_alpha);
    const QColor tick = withAlpha(m_xyAxisSubTickPen, 2 * m_alpha);
    const QColor tickLabel = withAlpha(m_xyAxisTickLabelColor, 5 * m_alpha);
    const QColor zeroLine = withAlpha(m_xyAxisZeroLinePen, m_alpha);
    // The grid follows the label colour's own alpha, not m_alpha: an opaque label colour gives a
    // half transparent grid.
    const QColor grid = withAlpha(m_xyLabelColor, m_xyLabelColor.alphaF() / 2);

    const QPen basePen = stylePen(base, 2.0);
    const QPen tickPen = stylePen(tick, 1.0);
    const QPen zeroPen = stylePen(zeroLine, 2.0, Qt::DotLine);
    const QPen gridPen = stylePen(grid, 1.0, Qt::DotLine);

    const struct
    {
        QCPAxis *axis;
        bool labelled; // bottom and left carry the label colour and the grid
        bool zeroLine; // only the vertical axes draw the 0-value line
    } axes[] = { { xAxis, true, false }, { yAxis, true, true }, { xAxis2, false, false }, { yAxis2, false, true } };
    for (const auto &entry : axes) {
        // QCustomPlot sets these pointers to null when their axis is removed from the layout.
        if (!entry.axis)
            continue;
        if (entry.labelled) {
            entry.axis->setLabelColor(m_xyLabelColor);
            entry.axis->grid()->setPen(gridPen);
        }
        entry.axis->setBasePen(basePen);
        entry.axis->setTickPen(tickPen);
        entry.axis->setSubTickPen(tickPen);
        entry.axis->setTickLabelColor(tickLabel);
        // The horizontal axes need the explicit empty pen, since a grid draws its zero line with a
        // grey pen by default.
        entry.axis->grid()->setZeroLinePen(entry.zeroLine ? zeroPen : QPen(Qt::NoPen));
    }
    update();
}

// Rebuilds the pens of whichever curves exist and asks for a replot. Graph 1 is left out, because
// applyScatterStyle draws it as points without a line.
void CustomPlot::applyCurvePens()
{
    if (QCPGraph *source = graphAt(2)) {
        QPen pen = stylePen(m_sourceCurveColor, kCurvePenWidth, Qt::CustomDashLine);
        // Dash lengths count in pen widths: 4 * 1.6 is a 6.4 px dash and 3 * 1.6 a 4.8 px gap. The
        // square caps then move 1.6 px from the gap to the dash, so about 8 and 3.2 px show.
        pen.setDashPattern({ 4, 3 });
        source->setPen(pen);
    }
    if (QCPGraph *target = graphAt(3))
        target->setPen(stylePen(m_descCurveColor, kCurvePenWidth));
    if (QCPGraph *green = graphAt(4)) {
        // Both stops hold the same green, so the stroke looks plain and need not follow a change
        // of width.
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, Qt::green);
        gradient.setColorAt(1, Qt::green);
        green->setPen(stylePen(QBrush(gradient), kCurvePenWidth));
    }
    if (QCPGraph *response = graphAt(0))
        response->setPen(horizontalGradientPen(0, width(), m_gradientColor0, m_gradientColor1));
    replotUnlessResizePending();
}

void CustomPlot::replotUnlessResizePending()
{
    // The buffer now, the screen with the window's next paint: a sheet switch restyles each plot several
    // times, and an immediate refresh would repaint the window under the plot for every one of them.
    if (!testAttribute(Qt::WA_PendingResizeEvent))
        replot(QCustomPlot::rpQueuedRefresh);
}

// Runs within a replot, after the layout and before the drawing. It therefore only swaps the pen;
// asking for a replot here would start one from inside another.
void CustomPlot::updateResponseGradient()
{
    QCPGraph *response = graphAt(0);
    QCPAxisRect *rect = axisRect();
    if (!response || !rect)
        return;
    // An axis rect from 40 to 600 px gives a gradient that starts at 600 with m_gradientColor0 and
    // ends at 40 with m_gradientColor1.
    const double left = rect->left();
    const double right = rect->right();
    if (penHasGradient(response->pen(), left, right, m_gradientColor0, m_gradientColor1))
        return;
    response->setPen(horizontalGradientPen(left, right, m_gradientColor0, m_gradientColor1));
}

// Styles graph 1 as filled circles. Without that graph it does nothing, not even a replot, so it
// has to be called again once the graph is added.
void CustomPlot::applyScatterStyle()
{
    QCPGraph *points = graphAt(1);
    if (!points)
        return;
    // In object bounding mode the corners are fractions of the shape, so each circle shades from
    // its own top right to its bottom left, wherever it lies in the plot.
    QLinearGradient gradient(1, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, withAlpha(m_scatterGradientColor0, m_scatterAlpha));
    gradient.setColorAt(1, withAlpha(m_scatterGradientColor1, m_scatterAlpha));
    const QPen border = stylePen(withAlpha(m_scatterBorderColor, m_scatterAlpha), m_scatterBorderWidth);

    points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, border, QBrush(gradient), m_scatterDiameter));
    points->setLineStyle(QCPGraph::lsNone);
    // Selection by QCustomPlot is switched off for the points, since the mouse handlers here do
    // their own hit test.
    points->setSelectionDecorator(nullptr);
    points->setSelectable(QCP::stNone);
    replotUnlessResizePending();
}

// Goes through the items of the plot, not through m_textItems, so each text item gets the same
// look. The cast skips others, such as the hover ring.
void CustomPlot::applyScatterTextStyle()
{
    const QColor color = withAlpha(m_scatterTextColor, m_scatterTextAlpha);
    const QColor selected = withAlpha(m_scatterTextSelectedColor, m_scatterTextAlpha);
    for (int i = 0; i < itemCount(); ++i) {
        if (auto *text = qobject_cast<QCPItemText *>(item(i))) {
            text->setColor(color);
            text->setSelectedColor(selected);
            text->setFont(m_scatterTextFont);
        }
    }
    replotUnlessResizePending();
}

// Does nothing before the ring exists. updateHoverMarker calls it on creation, so a border colour
// set earlier is not lost.
void CustomPlot::applyHoverMarkerStyle()
{
    if (!m_hoverMarker)
        return;
    m_hoverMarker->setPen(QPen(m_scatterHoverBorderColor, 1.5));
    m_hoverMarker->setBrush(Qt::NoBrush);
}

// Places the ring around a point, or hides it for an index outside the list. It does not replot,
// so the caller decides when the change is drawn.
void CustomPlot::updateHoverMarker(int index)
{
    if (!isPointIndex(index)) {
        if (m_hoverMarker)
            m_hoverMarker->setVisible(false);
        return;
    }
    if (!m_hoverMarker) {
        // The plot registers the item and owns it from here on. One ring is created on first need
        // and reused for every later point.
        m_hoverMarker = new QCPItemEllipse(this);
        m_hoverMarker->setLayer(QStringLiteral("overlay"));
        m_hoverMarker->setClipToAxisRect(true);
        m_hoverMarker->setClipAxisRect(axisRect());
        applyHoverMarkerStyle();
    }
    const QPointF &point = m_scatterPoints.at(index);
    // The size is in pixels but the corners are kept in plot coordinates, so it converts there and
    // back. With a diameter of 32 and a point at pixel (100, 50) the corners lie at (84, 34) and
    // (116, 66). Converting each corner by itself also holds on a logarithmic axis.
    const double px = xAxis->coordToPixel(point.x());
    const double py = yAxis->coordToPixel(point.y());
    const double half = m_scatterHoverDiameter / 2.0;
    m_hoverMarker->topLeft->setCoords(xAxis->pixelToCoord(px - half), yAxis->pixelToCoord(py - half));
    m_hoverMarker->bottomRight->setCoords(xAxis->pixelToCoord(px + half), yAxis->pixelToCoord(py + half));
    m_hoverMarker->setVisible(true);
}

int CustomPlot::hitTestScatterPoint(const QPointF &pos) const
{
    if (graphCount() < 2 || !graphAt(1) || m_scatterPoints.isEmpty())
        return -1;
    // Starts as the hit radius and shrinks to the nearest distance found. The default diameters 20
    // and 28 give 28 / 2 + 4 = 18 px.
    double best = std::max(m_scatterDiameter, m_scatterSelectedDiameter) / 2.0 + 4.0;
    int result = -1;
    for (int i = 0; i < m_scatterPoints.size(); ++i) {
        const QPointF &point = m_scatterPoints.at(i);
        const double dx = xAxis->coordToPixel(point.x()) - pos.x();
        const double dy = yAxis->coordToPixel(point.y()) - pos.y();
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison makes a point exactly on the radius a miss and lets the lower
        // index win between two equally near points.
        if (distance < best) {
            best = distance;
            result = i;
        }
    }
    return result;
}

// Replaces the list and looks for the hovered point again by position, because its index may
// differ in the new list. If 1000 Hz, 3 dB was hovered at index 2 and now stands at 0, the hover
// index becomes 0.
void CustomPlot::setScatterPoints(const QVector<QPointF> &points)
{
    const bool hadHover = isPointIndex(m_hoverIndex);
    const QPointF hovered = hadHover ? m_scatterPoints.at(m_hoverIndex) : QPointF();
    m_scatterPoints = points;

    if (hadHover) {
        int found = -1;
        // In plot units, so only a practically unmoved point matches. If none does, the hover ends
        // and the ring is hidden.
        double best = 1e-6;
        for (int i = 0; i < m_scatterPoints.size(); ++i) {
            const QPointF delta = m_scatterPoints.at(i) - hovered;
            const double distance = std::sqrt(delta.x() * delta.x() + delta.y() * delta.y());
            if (distance < best) {
                best = distance;
                found = i;
            }
        }
        m_hoverIndex = found;
        updateHoverMarker(found);
    } else if (m_hoverIndex >= m_scatterPoints.size()) {
        // Reached when moveScatterPointsTo left a list too short for the hover index, so there was
        // no old position to search for.
        m_hoverIndex = -1;
        updateHoverMarker(-1);
    }
    // A drag keeps its index and is not matched by position. Once cleared here, the release emits
    // no scatterPointDragFinished.
    if (m_dragIndex >= m_scatterPoints.size())
        m_dragIndex = -1;
}

// Expects the points in the same order as before, since the hover index is taken over unchecked by
// position. setScatterPoints would drop the hover here, because the dragged point has moved.
void CustomPlot::moveScatterPointsTo(const QVector<QPointF> &points)
{
    m_scatterPoints = points;
    if (isPointIndex(m_hoverIndex))
        updateHoverMarker(m_hoverIndex);
}

void CustomPlot::setCurveGradientQuietly(const QColor &color0, const QColor &color1)
{
    m_gradientColor0 = color0;
    m_gradientColor1 = color1;
    GLOB_PlotGradientColor0 = color0;
    GLOB_PlotGradientColor1 = color1;
    // Runs even for unchanged colours, as nothing is compared here.
    applyCurvePens();
}

bool CustomPlot::event(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        GLOB_PlotSourceCurveColor = m_sourceCurveColor;
        GLOB_PlotDescCurveColor = m_descCurveColor;
        // The setters skip equal values, so a new style sheet may call none of the apply methods.
        // Here the look is rebuilt from the members in any case.
        applyAxisStyle();
        applyCurvePens();
        applyScatterStyle();
        applyScatterTextStyle();
        return QWidget::event(event);
    }
    return QCustomPlot::event(event);
}

void CustomPlot::mousePressEvent(QMouseEvent *event)
{
    // The condition covers both tests: another button or a missing graph 1 gives -1, and the press
    // goes to QCustomPlot for its own dragging and selecting.
    const int hit
        = event->button() == Qt::LeftButton && graphCount() >= 2 ? hitTestScatterPoint(event->localPos()) : -1;
    if (hit < 0) {
        QCustomPlot::mousePressEvent(event);
        return;
    }
    // Set before the signal below, so a slot that asks dragIndex() already sees the held point.
    m_dragIndex = hit;
    setCursor(Qt::ClosedHandCursor);
    m_pressFreq = xAxis->pixelToCoord(event->localPos().x());
    m_pressGain = yAxis->pixelToCoord(event->localPos().y());
    updateHoverMarker(hit);
    replot(QCustomPlot::rpQueuedReplot);
    emit scatterPointPressed(hit, m_pressFreq, m_pressGain);
    event->accept();
}

void CustomPlot::mouseMoveEvent(QMouseEvent *event)
{
    // Tested against the current list, because the owner may have replaced the points since the
    // press. A stale index falls through to the hover handling.
    if (isPointIndex(m_dragIndex)) {
        setCursor(Qt::ClosedHandCursor);
        const QRect area = axisRect()->rect();
        // Keeps a drag inside the axis rect, so the reported values stay within the visible
        // ranges: with a rect from 40 to 600 px, a cursor at 650 counts as 600.
        const double x = qBound<double>(area.left(), event->localPos().x(), area.right());
        const double y = qBound<double>(area.top(), event->localPos().y(), area.bottom());
        emit scatterPointDragged(m_dragIndex, xAxis->pixelToCoord(x), yAxis->pixelToCoord(y));
        event->accept();
        return;
    }
    const int hit = hitTestScatterPoint(event->localPos());
    // Works only on a change, so moving about within one point or over empty space causes no
    // replot.
    if (hit != m_hoverIndex) {
        m_hoverIndex = hit;
        updateHoverMarker(hit);
        // Mouse moves come in bursts: one redraw per event-loop turn is enough.
        replot(QCustomPlot::rpQueuedReplot);
    }
    if (hit >= 0)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
    QCustomPlot::mouseMoveEvent(event);
}

void CustomPlot::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragIndex >= 0) {
        const int index = m_dragIndex;
        // Cleared before the signal, so a slot that replaces the points or asks dragIndex() finds
        // the drag over.
        m_dragIndex = -1;
        // Read before the signal as well. It is the position the owner last handed over, not the
        // cursor's.
        const QPointF point = isPointIndex(index) ? m_scatterPoints.at(index) : QPointF();
        if (hitTestScatterPoint(event->localPos()) >= 0)
            setCursor(Qt::OpenHandCursor);
        else
            unsetCursor();
        emit scatterPointDragFinished(index, point.x(), point.y());
        replot(QCustomPlot::rpQueuedReplot);
    }
    QCustomPlot::mouseReleaseEvent(event);
}

