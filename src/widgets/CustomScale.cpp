/*
 * Paints a scale of major and minor ticks with value labels, laid out horizontally or vertically,
 * over a range of floats. Setters store a value, recompute the size constraints where the value
 * affects them, and ask for a repaint. Painting does nothing beyond the background unless the
 * range is finite and ascending; it then maps values linearly to pixels between the margins. Both
 * directions send their ticks through forEachTick, which bounds the work, and labels mark only the
 * two ends and zero.
 */
#include "CustomScale.h"

#include "StyleSheetBackground.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

// Repeated float addition drifts: ten steps of 0.1 end slightly above 1. The slack keeps such a
// last tick from being dropped.
constexpr float GLOB_LoopSlack = 0.001f;

// Calls visit(value) for start, start + step, ... while the value stays at or below last + slack.
// A family with more values than the pixels it spreads over would only paint a solid block, and a
// step too small to move a float would never end, so both are skipped as a whole.
template<typename Visit> void forEachTick(float start, float step, float last, int pixels, Visit visit)
{
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!(step > 0.0f) || pixels <= 0)
        return;
    // Counted in double before the loop starts. From -12 to 12 in steps of 3 the count is just
    // over 9, so the family needs at least 10 pixels to be painted.
    const double count = (double(last) + GLOB_LoopSlack - double(start)) / double(step) + 1.0;
    if (!std::isfinite(count) || count > double(pixels))
        return;
    for (float value = start; value <= last + GLOB_LoopSlack;) {
        visit(value);
        const float next = value + step;
        // A float can absorb a small step: 16777216 + 1 stays 16777216. The loop ends there
        // instead of visiting the same value forever.
        if (!(next > value))
            return;
        value = next;
    }
}

QPen tickPen(const QColor &color, int width, Qt::PenCapStyle cap)
{
    return QPen(QBrush(color), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

} // namespace

CustomScale::CustomScale(QWidget *parent)
    : QWidget(parent)
    , m_valueColor(QStringLiteral("#8c8c8c"))
    , m_majorTickColor(0, 0, 0, 76)
    , m_minorTickColor(0, 0, 0, 38)
    , m_backgroundColor(Qt::white)
    , m_unitText(QStringLiteral("dB"))
    , m_labelFont(QApplication::font())
{
    qRegisterMetaType<CustomScale::Direction>();
    m_labelFont.setWeight(QFont::Bold);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumWidth(20);
    // Must follow the font's weight, since the vertical minimum width is measured with
    // m_labelFont.
    updateSizeConstraints();
}

CustomScale::~CustomScale() = default;

void CustomScale::setValueColor(const QColor &color)
{
    // Always announced: the theme switch relies on the signal to refresh dependent labels.
    m_valueColor = color;
    emit valueColorChanged(color);
    update();
}

void CustomScale::setMajorTickColor(const QColor &color)
{
    if (color == m_majorTickColor)
        return;
    m_majorTickColor = color;
    emit majorTickColorChanged(color);
    update();
}

void CustomScale::setMinorTickColor(const QColor &color)
{
    if (color == m_minorTickColor)
        return;
    m_minorTickColor = color;
    emit minorTickColorChanged(color);
    update();
}

void CustomScale::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    emit backgroundColorChanged(color);
    update();
}

void CustomScale::setDirection(Direction direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    emit directionChanged(direction);
    updateSizeConstraints();
    update();
}

void CustomScale::setRange(float minimum, float maximum)
{
    // Stored unchecked, so an inverted or infinite range is accepted here and held back by
    // hasDrawableRange when painting.
    m_minimum = minimum;
    m_maximum = maximum;
    updateSizeConstraints();
    update();
}

void CustomScale::setMajorTickStep(float step)
{
    // Zero, negative and NaN steps leave the old one in place, because painting divides by the
    // step and takes remainders with it.
    if (!(step > 0.0f) || qFuzzyCompare(step, m_majorStep))
        return;
    m_majorStep = step;
    update();
}

void CustomScale::setMinorTickStep(float step)
{
    if (!(step > 0.0f) || qFuzzyCompare(step, m_minorStep))
        return;
    m_minorStep = step;
    update();
}

// Shared by the four tick setters. A negative or unchanged value is ignored; geometry is passed as
// true for the one value that the minimum size is computed from.
void CustomScale::setTickSize(int &stored, int value, bool geometry)
{
    if (value < 0 || value == stored)
        return;
    stored = value;
    if (geometry)
        updateSizeConstraints();
    update();
}

void CustomScale::setMajorTickWidth(int width)
{
    setTickSize(m_majorTickWidth, width, false);
}

void CustomScale::setMinorTickWidth(int width)
{
    setTickSize(m_minorTickWidth, width, false);
}

void CustomScale::setMajorTickLength(int length)
{
    setTickSize(m_majorTickLength, length, true);
}

void CustomScale::setMinorTickLength(int length)
{
    setTickSize(m_minorTickLength, length, false);
}

// The four margin setters each pass the current margins with one side replaced, so the comparison
// and the refresh are kept in one place.
void CustomScale::applyMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    updateSizeConstraints();
    update();
}

void CustomScale::setLeftMargin(int margin)
{
    if (margin >= 0)
        applyMargins(QMargins(margin, m_margins.top(), m_margins.right(), m_margins.bottom()));
}

void CustomScale::setRightMargin(int margin)
{
    if (margin >= 0)
        applyMargins(QMargins(m_margins.left(), m_margins.top(), margin, m_margins.bottom()));
}

void CustomScale::setTopMargin(int margin)
{
    if (margin >= 0)
        applyMargins(QMargins(m_margins.left(), margin, m_margins.right(), m_margins.bottom()));
}

void CustomScale::setBottomMargin(int margin)
{
    if (margin >= 0)
        applyMargins(QMargins(m_margins.left(), m_margins.top(), m_margins.right(), margin));
}

void CustomScale::setLabelInsets(const QMargins &insets)
{
    // One negative side rejects the whole set, so the insets are never partly applied.
    if (insets.left() < 0 || insets.top() < 0 || insets.right() < 0 || insets.bottom() < 0 || insets == m_labelInsets)
        return;
    m_labelInsets = insets;
    updateSizeConstraints();
    update();
}

void CustomScale::setValueLabelsVisible(bool visible)
{
    if (visible == m_valueLabelsVisible)
        return;
    m_valueLabelsVisible = visible;
    updateSizeConstraints();
    update();
}

void CustomScale::setUnitText(const QString &text)
{
    if (text == m_unitText)
        return;
    m_unitText = text;
    updateSizeConstraints();
    update();
}

QString CustomScale::labelText(float value) const
{
    // Values next to zero skip the number formatting, which could print a tiny negative value as
    // "-0".
    if (std::fabs(value) < 1e-5f)
        return QStringLiteral("0") + m_unitText;
    // Only a vertical scale marks positive values: 12 reads "+12dB" there and "12dB" on a
    // horizontal one. Digits after the point are rounded away.
    const QString sign = (!isHorizontal() && value > 0.0f) ? QStringLiteral("+") : QString();
    return sign + QString::number(double(value), 'f', 0) + m_unitText;
}

int CustomScale::verticalLabelSpace() const
{
    if (!m_valueLabelsVisible)
        return 0;
    // The end labels are the widest ("+12dB", "-12dB"); a fixed allowance clipped them.
    const QFontMetrics metrics(m_labelFont);
    const int widest = qMax(metrics.horizontalAdvance(labelText(m_minimum)), metrics.horizontalAdvance(labelText(m_maximum)));
    // Text narrower than 35 pixels still reserves 35, so short ranges don't make the scale
    // thinner. With insets of 4 and 4, a 48 pixel label needs 56 and a 20 pixel one 43.
    return m_labelInsets.left() + m_labelInsets.right() + qMax(35, widest);
}

void CustomScale::updateSizeConstraints()
{
    if (isHorizontal()) {
        const int labels = m_valueLabelsVisible ? m_labelInsets.top() + m_labelInsets.bottom() + 20 : 0;
        // The policy is set again along with the minimum because a change of direction swaps the
        // axis that may grow. With margins of 5 and 5, a major length of 10 and label insets of 2
        // and 2, the minimum height is 44.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumSize(50, m_margins.top() + m_margins.bottom() + m_majorTickLength + labels);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMinimumSize(m_margins.left() + m_margins.right() + m_majorTickLength + verticalLabelSpace(), 50);
    }
}

QSize CustomScale::sizeHint() const
{
    if (isHorizontal()) {
        const int labels = m_valueLabelsVisible ? m_labelInsets.top() + m_labelInsets.bottom() + 20 : 0;
        return QSize(500, m_margins.top() + m_margins.bottom() + m_majorTickLength + labels);
    }
    return QSize(m_margins.left() + m_margins.right() + m_majorTickWidth + verticalLabelSpace(), 500);
}

bool CustomScale::hasDrawableRange() const
{
    // Equal ends are refused too, since the span is a divisor in every mapping from value to
    // pixel.
    return std::isfinite(m_minimum) && std::isfinite(m_maximum) && m_minimum < m_maximum;
}

void CustomScale::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    StyleSheetBackground::paint(painter, this);
    // Comes after the style sheet's background, so an opaque m_backgroundColor covers it.
    painter.fillRect(rect(), m_backgroundColor);
    // An empty or inverted range has no place for any value.
    if (!hasDrawableRange())
        return;
    // The order decides what lies on top where they overlap: labels on a horizontal scale, ticks
    // on a vertical one.
    if (isHorizontal()) {
        paintHorizontalTicks(painter);
        paintLabels(painter);
    } else {
        paintLabels(painter);
        paintVerticalTicks(painter);
    }
}

void CustomScale::paintHorizontalTicks(QPainter &painter) const
{
    const float usable = float(width() - m_margins.left() - m_margins.right());
    if (usable <= 0.0f)
        return;
    const float span = m_maximum - m_minimum;
    const int h = height();
    // With a range of -12 to 12, 240 usable pixels and a left margin of 10, the value 0 lands at x
    // 130.
    auto xOf = [&](float v) { return int(usable * (v - m_minimum) / span + float(m_margins.left())); };

    if (m_majorTickLength > 0 && m_majorTickWidth > 0) {
        painter.setPen(tickPen(m_majorTickColor, m_majorTickWidth, Qt::SquareCap));
        forEachTick(m_minimum, m_majorStep, m_maximum, int(usable), [&](float v) {
            const int x = xOf(v);
            painter.drawLine(x, h - m_majorTickLength, x, h);
        });
    }
    if (m_minorTickLength > 0 && m_minorTickWidth > 0) {
        painter.setPen(tickPen(m_minorTickColor, m_minorTickWidth, Qt::SquareCap));
        // Density is judged for each family alone. Over 100 pixels, a range of 0 to 200 with a
        // minor step of 1 has 201 values and is left out, while majors every 10 still show.
        forEachTick(m_minimum, m_minorStep, m_maximum, int(usable), [&](float v) {
            if (std::fmod(v, m_majorStep) == 0.0f)
                return;
            const int x = xOf(v);
            painter.drawLine(x, h - m_minorTickLength, x, h);
        });
    }
}

void CustomScale::paintVerticalTicks(QPainter &painter) const
{
    const float usable = float(height() - m_margins.bottom() - m_margins.top());
    if (usable <= 0.0f)
        return;
    const float span = m_maximum - m_minimum;
    const int right = width() - m_margins.right();
    auto yOf = [&](float v) { return int((1.0f - (v - m_minimum) / span) * usable + float(m_margins.bottom())); };
    // Vertical ticks sit on whole multiples of their step.
    auto family = [&](float step, int tickWidth, const QColor &color, int penWidth, bool skipMajors) {
        // Flat caps end the line at its end points; square ones would carry a thick pen past the
        // right margin.
        painter.setPen(tickPen(color, penWidth, Qt::FlatCap));
        // Rounds up to the first multiple inside the range: a minimum of -10 with a step of 3
        // starts at -9.
        const float first = std::ceil(m_minimum / step) * step;
        forEachTick(first, step, m_maximum, int(usable), [&](float v) {
            // A minor tick on a multiple of the major step is left out, as the major one is
            // already painted there and translucent colours would add up. With a major step of 6,
            // the value 6 is skipped and 3 is drawn.
            if (v < m_minimum - GLOB_LoopSlack || (skipMajors && std::fmod(v, m_majorStep) == 0.0f))
                return;
            const int y = yOf(v);
            painter.drawLine(right - tickWidth, y, right, y);
        });
    };
    if (m_majorTickLength > 0)
        family(m_majorStep, m_majorTickWidth, m_majorTickColor, m_majorTickLength, false);
    if (m_minorTickLength > 0 && m_minorStep > 0.0f)
        family(m_minorStep, m_minorTickWidth, m_minorTickColor, m_minorTickLength, true);
}

void CustomScale::paintLabels(QPainter &painter) const
{
    if (!m_valueLabelsVisible)
        return;
    const bool horizontal = isHorizontal();
    const float usable = horizontal ? float(width() - m_margins.left() - m_margins.right())
                                    : float(height() - m_margins.bottom() - m_margins.top());
    if (usable <= 0.0f)
        return;

    float values[3];
    int count = 0;
    values[count++] = m_minimum;
    // Zero gets its own label only when neither end already reads as zero: -12 to 12 has three
    // labels, 0 to 60 has two.
    if (m_minimum <= 0.0f && m_maximum >= 0.0f && std::fabs(m_minimum) >= 1e-5f && std::fabs(m_maximum) >= 1e-5f)
        values[count++] = 0.0f;
    values[count++] = m_maximum;

    painter.setFont(m_labelFont);
    painter.setPen(m_valueColor);
    const QFontMetrics metrics(m_labelFont);
    const float span = m_maximum - m_minimum;
    const int right = width() - m_margins.right();
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        const QString text = labelText(v);
        if (horizontal) {
            const int x = int(usable * (v - m_minimum) / span + float(m_margins.left()));
            const int textWidth = metrics.boundingRect(text).width();
            // Centred on the value, then kept inside the insets. A 40 pixel text at x 10 would
            // start at -10 and moves to the left inset; at x 290 in a width of 300 with a right
            // inset of 4 it starts at 256 instead of 270.
            int left = x - textWidth / 2;
            if (left < m_labelInsets.left())
                left = m_labelInsets.left();
            else
                left = qMin(left, width() - m_labelInsets.right() - textWidth);
            painter.drawText(QPoint(left, height() - m_labelInsets.bottom() - m_majorTickLength), text);
        } else {
            const int y = int((1.0f - (v - m_minimum) / span) * usable + float(m_margins.bottom()));
            // Starts at the left inset, but moves further left when the text would reach the
            // ticks. With right at 55, a right inset of 4, a tick width of 6 and a 40 pixel text,
            // it starts at 5 even if the left inset is 8.
            const int left = qMin(m_labelInsets.left(),
                                  right - m_labelInsets.right() - m_majorTickWidth - metrics.horizontalAdvance(text));
            // drawText takes the baseline, not the top. With an ascent of 12 and a height of 16, a
            // value at y 100 gets its baseline at 104, which centres the text on it.
            int baseline = y - metrics.height() / 2 + metrics.ascent();
            baseline = qMax(baseline, m_labelInsets.top() + metrics.ascent());
            // Applied last, so in a widget too low for both limits the bottom one wins.
            baseline = qMin(baseline, height() - m_labelInsets.bottom() - metrics.descent());
            painter.drawText(QPoint(left, baseline), text);
        }
    }
}
