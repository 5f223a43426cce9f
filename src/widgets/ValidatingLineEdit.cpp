/*
 * Validates a numeric field once its editing has ended. The event filter spots Return and the
 * focus changes that count as an end and queues validateInput, which sorts the text into accepted,
 * badly formed or out of range. Two flags carry state between calls: one remembers a rejection
 * already reported, the other whether the text came from typing.
 */
#include "ValidatingLineEdit.h"

#include "FrequencyValidator.h"
#include "GainValidator.h"
#include "QValueValidator.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {
enum class Reason { None, Format, Range };

// Whether a numeric text lies outside the validator's limits; texts that are no number pass.
bool outOfRange(const QValidator *validator, const QString &text)
{
    // Whole numbers only: "1e3" does not parse as an integer, so it is not reported as out of
    // range. The limits themselves are allowed.
    bool ok = false;
    if (const auto *frequency = qobject_cast<const FrequencyValidator *>(validator)) {
        const int value = text.toInt(&ok, 10);
        return ok && (value < frequency->min() || value > frequency->max());
    }
    double min = 0, max = 0;
    if (const auto *gain = qobject_cast<const GainValidator *>(validator)) {
        min = gain->min();
        max = gain->max();
    } else if (const auto *q = qobject_cast<const QValueValidator *>(validator)) {
        min = q->min();
        max = q->max();
    } else {
        return false;
    }
    // Reads the C locale, so "0,7" is no number here and passes.
    const double value = text.toDouble(&ok);
    return ok && (value < min || value > max);
}
} // namespace

ValidatingLineEdit::ValidatingLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The field filters its own events, which lets it swallow one before QLineEdit handles it.
    installEventFilter(this);
    // textEdited comes from user edits only, not from setText.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
}

void ValidatingLineEdit::setText(const QString &text)
{
    // Cleared first, so a textChanged handler run by the base call already sees the new state.
    m_typed = false;
    QLineEdit::setText(text);
}

void ValidatingLineEdit::setValidator(const QValidator *validator)
{
    QLineEdit::setValidator(validator);
    // Held in a QPointer: once the validator is deleted, validateInput returns early and
    // isFrequency is false.
    m_validator = validator;
}

bool ValidatingLineEdit::isFrequency() const
{
    return qobject_cast<const FrequencyValidator *>(m_validator.data()) != nullptr;
}

void ValidatingLineEdit::queueValidation()
{
    // Runs from the event loop, after QLineEdit has finished with the key or focus event.
    QTimer::singleShot(0, this, &ValidatingLineEdit::validateInput);
}

bool ValidatingLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QLineEdit::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            queueValidation();
    } else if (event->type() == QEvent::FocusOut) {
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
            // Leaving the field with the keyboard ends its editing as Return does.
            queueValidation();
            break;
        case Qt::MouseFocusReason:
            if (isFrequency())
                queueValidation();
            break;
        default:
            // The window or a popup took the focus for a while: the editing goes on when it comes back.
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void ValidatingLineEdit::validateInput()
{
    if (!m_validator)
        return;
    const QString current = text();
    // validate may change the text and position it is given, so it works on copies.
    QString copy = current;
    int pos = cursorPosition();
    Reason reason = Reason::None;
    if (m_validator->validate(copy, pos) == QValidator::Invalid)
        reason = Reason::Format;
    else if (!current.isEmpty() && outOfRange(m_validator, current))
        reason = Reason::Range;

    // Intermediate counts as accepted as long as the number is within the limits.
    if (reason == Reason::None) {
        if (m_invalid) {
            setStyleSheet(QString());
            m_invalid = false;
        }
        if (isFrequency())
            emit editingFinished();
        return;
    }
    if (!m_invalid) {
        emit inputRejected();
        m_invalid = true;
        if (isFrequency())
            emit editingFinished();
    }
    // A badly formed text stays as it is for the user to correct.
    if (reason != Reason::Range || current.isEmpty())
        return;
    QString fixed = current;
    m_validator->fixup(fixed);
    // If fixup changes nothing, the field remains rejected.
    if (fixed == current)
        return;
    {
        const QSignalBlocker blocker(this);
        setText(fixed);
        setCursorPosition(0);
    }
    m_invalid = false;
    setStyleSheet(QString());
}
