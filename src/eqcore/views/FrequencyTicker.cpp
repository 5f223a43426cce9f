#include "FrequencyTicker.h"

#include <QFontMetrics>
#include <QtMath>

#include <algorithm>

namespace {

// Room kept free between two labels.
constexpr int kLabelGap = 6;

struct Span
{
    double left;
    double right;
};

bool collides(const Span &span, const QVector<Span> &taken)
{
    return std::any_of(taken.cbegin(), taken.cend(),
                       [&span](const Span &other) { return span.left < other.right && other.left < span.right; });
}

} // namespace

FrequencyTicker::FrequencyTicker(QCPAxis *axis, const QSet<QString> &preferred)
    : m_axis(axis)
    , m_preferred(preferred)
{
}

// The axis rect is laid out after the ticks are made, so its width of the last layout is stale after a resize:
// the plot's viewport less the margins gives the width the axis is about to take.
double FrequencyTicker::axisWidth() const
{
    const QMargins margins = m_axis->axisRect()->margins();
    return m_axis->parentPlot()->viewport().width() - margins.left() - margins.right();
}

void FrequencyTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                               QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    QCPAxisTickerText::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    if (!tickLabels || tickLabels->size() != ticks.size() || range.lower <= 0 || range.upper <= range.lower)
        return;
    const double width = axisWidth();
    const bool logarithmic = m_axis->scaleType() == QCPAxis::stLogarithmic;
    const QFontMetrics metrics(m_axis->tickLabelFont());
    QVector<Span> spans(ticks.size());
    for (int i = 0; i < ticks.size(); ++i) {
        const double share = logarithmic ? qLn(ticks.at(i) / range.lower) / qLn(range.upper / range.lower)
                                         : (ticks.at(i) - range.lower) / range.size();
        const double half = (metrics.horizontalAdvance(tickLabels->at(i)) + kLabelGap) / 2.0;
        spans[i] = { share * width - half, share * width + half };
    }
    // The preferred labels take their places first, the others where room is left, each from left to right.
    QVector<Span> taken;
    QVector<bool> kept(ticks.size(), false);
    for (const bool preferredPass : { true, false }) {
        for (int i = 0; i < ticks.size(); ++i) {
            const QString &label = tickLabels->at(i);
            if (kept.at(i) || label.isEmpty() || m_preferred.contains(label) != preferredPass
                || collides(spans.at(i), taken))
                continue;
            kept[i] = true;
            taken << spans.at(i);
        }
    }
    for (int i = 0; i < ticks.size(); ++i) {
        if (!kept.at(i))
            (*tickLabels)[i].clear();
    }
}
