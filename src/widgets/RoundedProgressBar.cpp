/*
 * Paints a progress bar as stacked layers and works out each layer's brush afresh at every paint.
 * paintEvent wraps the widget's own style sheet once, then layerBrush and baseColor choose between
 * its keys, the stored properties and the palette. The setters store a value, emit its signal and
 * ask for a repaint, or return early when nothing changes. The size hints use the same radius rule
 * as painting, so that the corners have room. Arrays indexed by layer or direction must keep the
 * order of the enums.
 */
#include "RoundedProgressBar.h"

#include "GradientLine.h"
#include "RoundedPainting.h"
#include "StyleSheetBackground.h"
#include "StyleSheetReader.h"

#include <QEvent>
#include <QMetaEnum>
#include <QPainter>

namespace {

using Bar = RoundedProgressBar;

// Plain function pointers, not member-function pointers: GCC 12's bounds sanitizer miscompiles a
// call through a member pointer read from an array element.
struct LayerSignals
{
    void (*color)(Bar *, const QColor &);
    void (*direction)(Bar *, Bar::DrawDirection);
    void (*enabled)(Bar *, bool);
    void (*gradient[2])(Bar *, const QColor &);
};

// Rows follow LayerId. The setters index the table with the id, and gradient with 0 or 1, so a
// swapped row would announce the wrong property. The lambdas capture nothing, which is what lets
// them convert to plain function pointers.
const LayerSignals GLOB_LayerSignals[3] = {
    { [](Bar *b, const QColor &c) { emit b->grooveColorChanged(c); },
      [](Bar *b, Bar::DrawDirection d) { emit b->grooveDrawDirectionChanged(d); },
      [](Bar *b, bool on) { emit b->grooveGradientEnabledChanged(on); },
      { [](Bar *b, const QColor &c) { emit b->grooveGradientColor0Changed(c); },
        [](Bar *b, const QColor &c) { emit b->grooveGradientColor1Changed(c); } } },
    { [](Bar *b, const QColor &c) { emit b->chunkColorChanged(c); },
      [](Bar *b, Bar::DrawDirection d) { emit b->chunkDrawDirectionChanged(d); },
      [](Bar *b, bool on) { emit b->chunkGradientEnabledChanged(on); },
      { [](Bar *b, const QColor &c) { emit b->chunkGradientColor0Changed(c); },
        [](Bar *b, const QColor &c) { emit b->chunkGradientColor1Changed(c); } } },
    { [](Bar *b, const QColor &c) { emit b->borderColorChanged(c); },
      [](Bar *b, Bar::DrawDirection d) { emit b->borderDrawDirectionChanged(d); },
      [](Bar *b, bool on) { emit b->borderGradientEnabledChanged(on); },
      { [](Bar *b, const QColor &c) { emit b->borderGradientColor0Changed(c); },
        [](Bar *b, const QColor &c) { emit b->borderGradientColor1Changed(c); } } },
};

const QPalette::ColorRole GLOB_LayerPaletteRoles[3] = { QPalette::Base, QPalette::Highlight, QPalette::Mid };

// Rows follow the values of DrawDirection, as a direction is handed to GradientLine::make as a
// number: LeftToRight is 3 and needs the fourth row.
const GradientLine::Table GLOB_GradientTable = { {
    { GradientLine::TopLeft, GradientLine::BottomRight },
    { GradientLine::TopRight, GradientLine::BottomLeft },
    { GradientLine::TopCentre, GradientLine::BottomCentre },
    { GradientLine::LeftCentre, GradientLine::RightCentre },
} };

// Its one capture group takes a hex value, an rgb or rgba call up to the closing bracket, or a
// bare word. From "chunk-color: rgba(0, 0, 0, 50%)" it takes "rgba(0, 0, 0, 50%)". The call has to
// stand before the bare word, which would otherwise match first and stop after "rgba".
const QString GLOB_ColourValue = QStringLiteral(R"(\s*:\s*(#[0-9a-fA-F]{3,8}|rgba?\s*\([^\)]+\)|[a-zA-Z]+))");

// The style-sheet keys of one layer, compiled once.
struct LayerKeys
{
    explicit LayerKeys(const char *part, const char *solidKey)
        : solid(QLatin1String(solidKey) + GLOB_ColourValue)
        , gradientSwitch(QLatin1String(part) + QStringLiteral(R"(-gradient\s*:\s*(true|1|on|yes))"),
                         QRegularExpression::CaseInsensitiveOption)
        , gradient0(QLatin1String(part) + QStringLiteral("-gradient-color0") + GLOB_ColourValue)
        , gradient1(QLatin1String(part) + QStringLiteral("-gradient-color1") + GLOB_ColourValue)
        , direction(QLatin1String(part) + QStringLiteral(R"(-gradient-direction\s*:\s*([a-zA-Z]+))"))
    {
    }
    QRegularExpression solid;
    // Matches only true, 1, on and yes, so "chunk-gradient: off" counts as no switch at all. The
    // colon right after the word keeps "chunk-gradient-color0" from being taken for the switch.
    QRegularExpression gradientSwitch;
    QRegularExpression gradient0;
    QRegularExpression gradient1;
    QRegularExpression direction;
};

const LayerKeys &layerKeys(int layer)
{
    static const LayerKeys keys[3] = { LayerKeys("groove", "background-color"), LayerKeys("chunk", "chunk-color"),
                                       LayerKeys("border", "border-color") };
    return keys[layer];
}

int sheetRadius(const StyleSheetReader &sheet)
{
    static const QRegularExpression pattern(QStringLiteral(R"(border-radius\s*:\s*(\d+))"));
    return sheet.integer(pattern, 0);
}

// A border-width key decides even when it says 0, which is why -1 marks it as absent. Otherwise
// the first pixel number of the shorthand counts: "border: 3px solid red" gives 3. For a result of
// 0 paintEvent falls back to a 2 pixel pen.
int sheetBorderWidth(const StyleSheetReader &sheet)
{
    static const QRegularExpression widthKey(QStringLiteral(R"(border-width\s*:\s*(\d+)px)"));
    static const QRegularExpression shorthand(QStringLiteral(R"(border\s*:[^;]*?(\d+)px)"));
    const int width = sheet.integer(widthKey, -1);
    return width >= 0 ? width : sheet.integer(shorthand, 0);
}

// rgba is tried before rgb; a text that fits neither function form is read as a colour name.
QColor readColour(const QString &captured)
{
    const QString text = captured.trimmed();
    // The invalid colour tells baseColor and layerBrush to go on to their next source.
    if (text.isEmpty())
        return QColor();
    if (text.startsWith(QLatin1Char('#')))
        return StyleSheetReader::namedColor(text);
    bool matched = false;
    if (text.startsWith(QLatin1String("rgba"))) {
        const QColor color = StyleSheetReader::rgbaFunction(text, &matched);
        if (matched)
            return color;
    }
    if (text.startsWith(QLatin1String("rgb"))) {
        const QColor color = StyleSheetReader::rgbFunction(text, &matched);
        if (matched)
            return color;
    }
    return StyleSheetReader::namedColor(text);
}

// Compares the word with the enumerator names, ignoring case, so "lefttoright" gives 3. An empty
// or unknown word gives the diagonal from the top right.
int sheetDirection(const QString &word)
{
    const QMetaEnum meta = QMetaEnum::fromType<Bar::DrawDirection>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (word.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0)
            return meta.value(i);
    }
    return Bar::RightTopToLeftBottom;
}

} // namespace

RoundedProgressBar::RoundedProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    m_layers[Groove].direction = RightTopToLeftBottom;
    m_layers[Chunk].direction = LeftToRight;
    m_layers[Border].direction = TopToBottom;
}

RoundedProgressBar::~RoundedProgressBar() = default;

void RoundedProgressBar::setBorderRadius(int radius)
{
    // Bounded before the comparison, so setting -5 on a bar whose radius is 0 changes nothing and
    // emits nothing.
    radius = qMax(0, radius);
    if (radius == m_borderRadius)
        return;
    m_borderRadius = radius;
    emit borderRadiusChanged(radius);
    update();
}

void RoundedProgressBar::setLayerColor(LayerId id, const QColor &c)
{
    Layer &layer = m_layers[id];
    // A solid colour always wins over the property gradient, also when the colour is unchanged.
    if (layer.gradientEnabled) {
        layer.gradientEnabled = false;
        GLOB_LayerSignals[id].enabled(this, false);
        update();
    }
    if (layer.color == c)
        return;
    layer.color = c;
    GLOB_LayerSignals[id].color(this, c);
    update();
}

void RoundedProgressBar::setLayerDirection(LayerId id, DrawDirection direction)
{
    Layer &layer = m_layers[id];
    if (layer.direction == direction)
        return;
    layer.direction = direction;
    GLOB_LayerSignals[id].direction(this, direction);
    update();
}

void RoundedProgressBar::setLayerGradientEnabled(LayerId id, bool enabled)
{
    Layer &layer = m_layers[id];
    if (layer.gradientEnabled == enabled)
        return;
    layer.gradientEnabled = enabled;
    GLOB_LayerSignals[id].enabled(this, enabled);
    update();
}

void RoundedProgressBar::setLayerGradientColor(LayerId id, int index, const QColor &c)
{
    QColor &stored = index == 0 ? m_layers[id].gradient0 : m_layers[id].gradient1;
    if (stored == c)
        return;
    stored = c;
    GLOB_LayerSignals[id].gradient[index](this, c);
    update();
}

QColor RoundedProgressBar::baseColor(LayerId id, const StyleSheetReader &sheet) const
{
    const QColor fromSheet = readColour(sheet.capture(layerKeys(id).solid));
    if (fromSheet.isValid())
        return fromSheet;
    if (m_layers[id].color.isValid())
        return m_layers[id].color;
    return palette().color(GLOB_LayerPaletteRoles[id]);
}

// The sheet's gradient comes first but needs both its switch and a readable color0. Failing
// either, the property gradient is used if enabled, and after that the plain base colour, for
// which the sheet again outranks the property and the property outranks the palette.
QBrush RoundedProgressBar::layerBrush(LayerId id, const StyleSheetReader &sheet, const QRectF &bar) const
{
    const LayerKeys &keys = layerKeys(id);
    if (sheet.contains(keys.gradientSwitch)) {
        const QColor color0 = readColour(sheet.capture(keys.gradient0));
        if (color0.isValid()) {
            const QColor color1 = readColour(sheet.capture(keys.gradient1));
            return QBrush(GradientLine::make(bar, GLOB_GradientTable, sheetDirection(sheet.capture(keys.direction)),
                                             RightTopToLeftBottom, color0, color1));
        }
    }
    const QColor base = baseColor(id, sheet);
    const Layer &layer = m_layers[id];
    if (layer.gradientEnabled) {
        return QBrush(GradientLine::make(bar, GLOB_GradientTable, layer.direction, RightTopToLeftBottom,
                                         layer.gradient0.isValid() ? layer.gradient0 : base,
                                         layer.gradient1.isValid() ? layer.gradient1 : base));
    }
    return QBrush(base);
}

// The property wins over the sheet; with neither, a thickness of 16 gives 8. The result is not
// limited here: paintEvent bounds it to half the thickness, while adjustedHint needs the full
// value to ask for enough room.
int RoundedProgressBar::radiusFor(int thickness, const StyleSheetReader &sheet) const
{
    if (m_borderRadius > 0)
        return m_borderRadius;
    const int fromSheet = sheetRadius(sheet);
    return fromSheet > 0 ? fromSheet : thickness / 2;
}

void RoundedProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);

    // The border is stroked centred on the path, so its outer half needs this gap. A 100 x 20
    // widget without margins gets a 96 x 16 bar.
    const QRect bar = contentsRect().adjusted(2, 2, -2, -2);
    if (bar.width() < 4 || bar.height() < 4)
        return;

    const StyleSheetReader sheet(styleSheet());
    const bool vertical = orientation() == Qt::Vertical;
    const int thickness = vertical ? bar.width() : bar.height();
    const int radius = qBound(0, radiusFor(thickness, sheet), thickness / 2);
    const QPainterPath path = RoundedPainting::roundedPath(bar, radius);
    const QRectF barF(bar);

    painter.setPen(Qt::NoPen);
    painter.setBrush(layerBrush(Groove, sheet, barF));
    painter.drawPath(path);

    double fraction = 0.0;
    if (maximum() > minimum()) {
        // In double: the int differences overflow for ranges wider than half the int range.
        fraction = (double(value()) - minimum()) / (double(maximum()) - minimum());
        if (invertedAppearance())
            fraction = 1.0 - fraction;
        // QProgressBar::reset() leaves the value one below the minimum, which gives a share just
        // under 0, or just over 1 when inverted. The bound keeps the chunk within the bar.
        fraction = qBound(0.0, fraction, 1.0);
    }
    if (fraction > 0.0) {
        QRect chunk;
        if (vertical) {
            const int h = int(bar.height() * fraction);
            // bottom() is the last row inside, hence the + 1: with top 2, height 96 and a share of
            // 0.25, h is 24 and the chunk covers rows 74 to 97.
            chunk = QRect(bar.left(), bar.bottom() + 1 - h, bar.width(), h);
        } else {
            chunk = QRect(bar.left(), bar.top(), int(bar.width() * fraction), bar.height());
        }
        painter.save();
        // The chunk is a plain rectangle that gets the bar's rounded ends from this clip; the
        // restore lifts it, or the border's outer half would be cut away. The brush is made for
        // the whole bar, so a point keeps its colour while the value changes.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.fillRect(chunk, layerBrush(Chunk, sheet, barF));
        painter.restore();
    }

    const int sheetWidth = sheetBorderWidth(sheet);
    painter.setPen(QPen(layerBrush(Border, sheet, barF), sheetWidth > 0 ? sheetWidth : 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    const QString label = text();
    if (isTextVisible() && !label.isEmpty()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, label);
    }
}

// Grows the hint across the bar until two radii and the 2 pixel gaps of paintEvent fit. A radius
// of 20 needs 44, which without margins leaves a bar 40 thick, just enough for paintEvent not to
// reduce the radius.
QSize RoundedProgressBar::adjustedHint(QSize hint) const
{
    const StyleSheetReader sheet(styleSheet());
    const bool vertical = orientation() == Qt::Vertical;
    const int thickness = vertical ? hint.width() : hint.height();
    const int least = 2 * radiusFor(thickness, sheet) + 4;
    if (vertical)
        hint.setWidth(qMax(hint.width(), least));
    else
        hint.setHeight(qMax(hint.height(), least));
    return hint;
}

QSize RoundedProgressBar::sizeHint() const
{
    return adjustedHint(QProgressBar::sizeHint());
}

QSize RoundedProgressBar::minimumSizeHint() const
{
    return adjustedHint(QProgressBar::minimumSizeHint());
}

void RoundedProgressBar::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::LanguageChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // Setting a style sheet arrives here as StyleChange, and the hints depend on the sheet's
        // radius and on the font, so the layout has to ask for them again.
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
