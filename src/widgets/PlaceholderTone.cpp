#include "PlaceholderTone.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Strength of the placeholder against typed text.
constexpr double GLOB_PlaceholderStrength = 0.45;

bool isTextField(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object)
        || qobject_cast<const QTextEdit *>(object);
}
} // namespace

void PlaceholderTone::install()
{
    static PlaceholderTone *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new PlaceholderTone(qApp);
    qApp->installEventFilter(filter);
}

QColor PlaceholderTone::toneOf(const QColor &text)
{
    QColor tone = text;
    tone.setAlphaF(text.alphaF() * GLOB_PlaceholderStrength);
    return tone;
}

bool PlaceholderTone::eventFilter(QObject *watched, QEvent *event)
{
    // A sheet sets the field's palette when it polishes the field. A field first polished under a sheet already
    // in force (a dialog built after the theme was applied) gets that palette after the Polish event, so the
    // palette's change is watched as well; the field's own dimmed palette changes nothing the second time.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::PaletteChange)
        && isTextField(watched))
        dim(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void PlaceholderTone::dim(QWidget *field)
{
    QPalette palette = field->palette();
    bool changed = false;
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const QColor tone = toneOf(palette.color(group, QPalette::Text));
        if (palette.color(group, QPalette::PlaceholderText) != tone) {
            palette.setColor(group, QPalette::PlaceholderText, tone);
            changed = true;
        }
    }
    if (changed)
        field->setPalette(palette);
}
