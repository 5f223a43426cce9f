/*
 * Turns mouse presses on a QLabel into clicks or a repeating long press, and fits its text to its
 * width. A left press starts a single-shot timer; if the release comes first, the checked flag
 * flips, otherwise each timeout emits and rearms the timer. The full text is kept apart from the
 * shown one, which is derived again whenever the text, width, font, style or elide mode changes.
 */
#include "ClickableLabel.h"

#include <QDateTime>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {
// A drag longer than this during the repeat stops it.
constexpr int GLOB_CancelDistance = 10;
} // namespace

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_longPressTimer(new QTimer(this))
    , m_fullText(text)
    , m_savedSizePolicy(sizePolicy())
    , m_savedMinimumWidth(minimumWidth())
{
    m_longPressTimer->setSingleShot(true);
    // A precise timer keeps the repeat from being skipped by the minimum-gap check.
    m_longPressTimer->setTimerType(Qt::PreciseTimer);
    connect(m_longPressTimer, &QTimer::timeout, this, &ClickableLabel::onLongPressTimeout);
    setMouseTracking(false);
    // Callers show names that come from devices and the cloud: never guess rich text.
    setTextFormat(Qt::PlainText);
}

void ClickableLabel::setText(const QString &text)
{
    m_fullText = text;
    updateElidedText();
}

void ClickableLabel::setLongPressIntervals(int initialDelayMs, int repeatIntervalMs)
{
    // A timer already running keeps its old interval; the new values apply from its next start.
    m_initialDelay = initialDelayMs;
    m_repeatInterval = repeatIntervalMs;
}

void ClickableLabel::setElideEnabled(bool enabled)
{
    if (enabled == m_elideEnabled) {
        updateElidedText();
        return;
    }
    m_elideEnabled = enabled;
    if (enabled) {
        // Saved only on the change from off to on, so a repeated enable can't overwrite the
        // caller's policy with Ignored.
        m_savedSizePolicy = sizePolicy();
        m_savedMinimumWidth = minimumWidth();
        setSizePolicy(QSizePolicy::Ignored, m_savedSizePolicy.verticalPolicy());
        setMinimumWidth(0);
    } else {
        setSizePolicy(m_savedSizePolicy);
        setMinimumWidth(m_savedMinimumWidth);
    }
    updateElidedText();
    updateGeometry();
}

void ClickableLabel::updateElidedText()
{
    if (m_fullText.isEmpty()) {
        if (!text().isEmpty())
            QLabel::setText(QString());
        if (!toolTip().isEmpty())
            setToolTip(QString());
        m_elided = false;
        return;
    }
    const int available = contentsRect().width() - 2 * margin();
    // With no usable width, as before a first layout, the full text is set without a tooltip. With
    // 100 pixels of contents and a margin of 4, 92 are available.
    if (m_elideEnabled && available > 0) {
        const QFontMetrics metrics(font());
        m_elided = metrics.horizontalAdvance(m_fullText) > available;
        const QString shown = m_elided ? metrics.elidedText(m_fullText, Qt::ElideRight, available) : m_fullText;
        if (text() != shown)
            QLabel::setText(shown);
        const QString tip = m_elided ? m_fullText : QString();
        if (toolTip() != tip)
            setToolTip(tip);
        return;
    }
    if (text() != m_fullText)
        QLabel::setText(m_fullText);
    if (!toolTip().isEmpty())
        setToolTip(QString());
    m_elided = false;
}

bool ClickableLabel::shrinksBelowText() const
{
    return m_elideEnabled && !m_fullText.isEmpty();
}

QSize ClickableLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (shrinksBelowText())
        hint.setWidth(0);
    return hint;
}

QSize ClickableLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    if (shrinksBelowText())
        hint.setWidth(0);
    return hint;
}

void ClickableLabel::onLongPressTimeout()
{
    // A receiver of longPressTriggered may run its own event loop and see the release there; the
    // timer is then rearmed after the release, and this check ends the repeat.
    if (!m_pressed) {
        m_longPressActive = false;
        m_lastLongPressMs = 0;
        return;
    }
    m_longPressActive = true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastLongPressMs == 0 || now - m_lastLongPressMs >= m_repeatInterval) {
        m_lastLongPressMs = now;
        emit longPressTriggered(m_checked);
    }
    // Rearmed only after the receivers return, so slow ones delay the repeat instead of piling up
    // timeouts.
    m_longPressTimer->start(m_repeatInterval);
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_longPressActive = false;
    m_pressPos = event->pos();
    m_longPressTimer->start(m_initialDelay);
    event->accept();
}

void ClickableLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Movement cancels only once the long press has fired. A move of 6 across and 5 down counts as
    // 11 and cancels, 10 in all does not. Clearing m_pressed makes the later release skip the
    // click.
    if (m_pressed && m_longPressActive && (event->pos() - m_pressPos).manhattanLength() > GLOB_CancelDistance) {
        m_longPressTimer->stop();
        m_pressed = false;
        m_longPressActive = false;
    }
    QLabel::mouseMoveEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    m_longPressTimer->stop();
    if (!m_longPressActive) {
        // Flipped before the signals, so both carry the new state, toggled first.
        m_checked = !m_checked;
        emit toggled(m_checked);
        emit clicked(m_checked);
    }
    m_longPressActive = false;
    event->accept();
}

void ClickableLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateElidedText();
}

void ClickableLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateElidedText();
}
