#include "MultiLineLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

// What that many lines of wrapped text measure at most: a font with a negative leading (the CJK fonts' Latin
// letters) makes one line taller than its line spacing.
int linesHeight(const QFontMetrics &metrics, int lines)
{
    return metrics.lineSpacing() * lines + qMax(0, -metrics.leading());
}

int wrappedHeight(const QFontMetrics &metrics, const QString &text, int width, int boxHeight)
{
    return metrics.boundingRect(QRect(0, 0, width, boxHeight), Qt::TextWordWrap, text).height();
}

// The longest start of word, at least one character, that fits width on one line.
int fittingPrefixLength(const QFontMetrics &metrics, const QString &word, int width)
{
    int length = 1;
    while (length < word.size() && metrics.horizontalAdvance(word.left(length + 1)) <= width)
        ++length;
    return length;
}

} // namespace

MultiLineLabel::MultiLineLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

MultiLineLabel::MultiLineLabel(const QString &text, QWidget *parent)
    : MultiLineLabel(parent)
{
    setText(text);
}

MultiLineLabel::~MultiLineLabel() = default;

void MultiLineLabel::setText(const QString &text)
{
    m_fullText = text;
    updateShownText();
    updateHeight();
    updateToolTip();
}

void MultiLineLabel::setMaxLines(int lines)
{
    if (lines <= 0 || lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateHeight();
    updateShownText();
}

void MultiLineLabel::setTooltipWidth(int width)
{
    if (width <= 0 || width == m_tooltipWidth)
        return;
    m_tooltipWidth = width;
    if (!m_fullText.isEmpty())
        updateToolTip();
}

void MultiLineLabel::updateHeight()
{
    const QFontMetrics metrics(font());
    setFixedHeight(metrics.leading() + metrics.lineSpacing() * m_maxLines);
}

void MultiLineLabel::updateToolTip()
{
    setToolTip(QStringLiteral("<div style='width:%1px;white-space:pre-wrap;'>%2</div>")
                   .arg(m_tooltipWidth)
                   .arg(m_fullText.toHtmlEscaped()));
}

QStringList MultiLineLabel::wrapIntoLines(int width, int boxHeight) const
{
    const QFontMetrics metrics(font());
    QStringList lines;
    QString current;
    const QStringList words = m_fullText.split(QLatin1Char(' '));
    for (QString word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (wrappedHeight(metrics, candidate, width, boxHeight) <= boxHeight) {
            current = candidate;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        // A word wider than the label (names without spaces), first or not: break it by characters
        // rather than leave an empty line or a line that overflows the box.
        while (lines.size() < m_maxLines - 1 && metrics.horizontalAdvance(word) > width) {
            const int length = fittingPrefixLength(metrics, word, width);
            lines << word.left(length);
            word.remove(0, length);
        }
        current = word;
        if (lines.size() >= m_maxLines - 1)
            break;
    }
    if (!current.isEmpty() && lines.size() < m_maxLines)
        lines << current;
    return lines.mid(0, m_maxLines);
}

void MultiLineLabel::updateShownText()
{
    if (m_fullText.isEmpty()) {
        m_shownText.clear();
        QLabel::setText(QString());
        return;
    }
    setTextFormat(Qt::PlainText);
    const QFontMetrics metrics(font());
    const int boxHeight = linesHeight(metrics, m_maxLines);
    const int w = width();

    if (wrappedHeight(metrics, m_fullText, w, boxHeight) <= boxHeight) {
        m_shownText = m_fullText;
    } else {
        QStringList lines = wrapIntoLines(w, boxHeight);
        // A wrapped box can measure taller than the line spacing allows (fallback fonts, negative leading):
        // lines that hold every word and fit the width are not cut.
        bool fits = lines.join(QLatin1Char(' ')) == m_fullText;
        for (const QString &line : qAsConst(lines))
            fits = fits && metrics.horizontalAdvance(line) <= w;
        const bool complete
            = fits || (lines.size() < m_maxLines && metrics.boundingRect(m_fullText).height() <= boxHeight);
        if (!complete && !lines.isEmpty()) {
            QString entry = lines.last();
            while (!entry.isEmpty()) {
                const QString tried = entry + QStringLiteral("...");
                if (metrics.horizontalAdvance(tried) <= w) {
                    lines.last() = tried;
                    break;
                }
                entry.chop(1);
            }
        }
        m_shownText = lines.join(QLatin1Char('\n'));
    }
    QLabel::setText(m_shownText);
}

bool MultiLineLabel::event(QEvent *event)
{
    // A sheet's font reaches the label when it is polished, often after its text was set.
    if (event->type() == QEvent::FontChange) {
        const bool handled = QLabel::event(event);
        updateHeight();
        updateShownText();
        return handled;
    }
    if (event->type() == QEvent::Enter) {
        const QFontMetrics metrics(font());
        const bool cut = metrics.boundingRect(m_fullText).height() > linesHeight(metrics, m_maxLines);
        setCursor(cut ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QLabel::event(event);
}

void MultiLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShownText();
}
