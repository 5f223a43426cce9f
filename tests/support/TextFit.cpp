#include "TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

#include "MultiLineLabel.h"
#include "NavItem.h"

namespace {

// Classes that scroll or elide their text on purpose, so a long text is not cut by accident.
const char *const GLOB_ElidingClasses[] = { "MarqueeLabel", "MultiLineLabel" };

// The language choices name each language in its own script as well, whatever the interface's language.
const char *const GLOB_OwnScriptPrefix = "languge_dialog_radio_";

// A pixel of rounding either way.
constexpr int GLOB_Slack = 1;

bool elides(const QWidget *widget)
{
    for (const char *name : GLOB_ElidingClasses) {
        if (widget->inherits(name))
            return true;
    }
    return false;
}

QString plainText(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain;
}

// The room a text needs on one line per paragraph: the widest line's advance and the lines' ink height.
QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const int ink = metrics.tightBoundingRect(lines.first()).height();
    return { width, lines.size() == 1 ? ink : metrics.height() * (lines.size() - 1) + ink };
}

QString describe(const QWidget *widget, const QString &text, const QSize &needed, const QSize &available)
{
    return QStringLiteral("%1 %2 \"%3\" needs %4 x %5 in %6 x %7")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(available.width())
        .arg(available.height());
}

bool fits(const QSize &needed, const QSize &available)
{
    return needed.width() <= available.width() + GLOB_Slack && needed.height() <= available.height() + GLOB_Slack;
}

QString labelFault(const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return QString();
    const int margin = label->margin();
    const QSize available = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    const bool rich
        = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(available.width());
        needed = QSize(qCeil(label->wordWrap() ? 0 : document.idealWidth()), qCeil(document.size().height()));
    } else if (label->wordWrap()) {
        // The wrapped lines as the label lays them out; the last line's descent may be left blank.
        const QFontMetrics metrics(label->font());
        const QRect boxes = metrics.boundingRect(QRect(0, 0, available.width(), 100000),
                                                 int(label->alignment()) | Qt::TextWordWrap, text);
        needed = QSize(0, boxes.height() - metrics.descent());
    } else {
        // A label with a buddy shows its mnemonic underlined, not its "&".
        needed = textSize(label->font(), label->buddy() ? plainText(text) : text);
    }
    return fits(needed, available) ? QString() : describe(label, text, needed, available);
}

QString buttonFault(QAbstractButton *button)
{
    const QString text = plainText(button->text());
    if (text.isEmpty())
        return QString();
    QSize needed = textSize(button->font(), text);
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    QSize available;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        const QSize hint = tool->sizeHint();
        return hint.width() <= tool->width() + GLOB_Slack ? QString() : describe(tool, text, hint, tool->size());
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    available = button->style()->subElementRect(contents, &option, button).size();
    return fits(needed, available) ? QString() : describe(button, text, needed, available);
}

// A side-bar entry draws its caption itself, in bold once selected.
QString navItemFault(const NavItem *item)
{
    if (!item->isExpanded() || item->text().isEmpty())
        return QString();
    QFont bold = item->font();
    bold.setWeight(QFont::Bold);
    const QRect available = item->captionRect();
    const QSize needed = QFontMetrics(bold).boundingRect(available, NavItem::CaptionFlags, item->text()).size();
    return fits(needed, available.size()) ? QString() : describe(item, item->text(), needed, available.size());
}

// A label that elides on purpose cuts only a text its width cannot hold on one line.
QString cutFault(const MultiLineLabel *label)
{
    if (label->text() == label->fullText())
        return QString();
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->fullText());
    const QSize available = label->contentsRect().size();
    return needed < available.width()
        ? describe(label, label->fullText(), QSize(needed, 0), available) + QStringLiteral(", shown cut")
        : QString();
}

QString fault(QWidget *widget)
{
    if (const auto *label = qobject_cast<const MultiLineLabel *>(widget))
        return cutFault(label);
    if (elides(widget))
        return QString();
    if (const auto *item = qobject_cast<const NavItem *>(widget))
        return navItemFault(item);
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelFault(label);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonFault(button);
    return QString();
}

// A size or font just changed (a carousel's current dot, a new sheet) is laid out on the next pass, and a laid
// out child can ask its parent for another: judge the settled layout. The last passes lay out alone: a timer that
// fires while events are processed (the carousel moving to its next product) changes sizes again.
void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The visible widgets a layout and its nested layouts place.
void placedWidgets(const QLayout *layout, QVector<QWidget *> &widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->isVisible())
                widgets << widget;
        } else if (const QLayout *inner = item->layout()) {
            placedWidgets(inner, widgets);
        }
    }
}

QString name(const QWidget *widget)
{
    const QString objectName = widget->objectName();
    return QLatin1String(widget->metaObject()->className())
        + (objectName.isEmpty() ? QString() : QLatin1Char(' ') + objectName);
}

// The texts a widget shows on its own: a window its title, a side-bar entry its caption, a list its rows' texts.
QStringList shownTexts(const QWidget *widget)
{
    if (widget->isWindow())
        return { widget->windowTitle() };
    if (const auto *item = qobject_cast<const NavItem *>(widget))
        return { item->text() };
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return { label->text() };
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return { button->text() };
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return { edit->placeholderText() };
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return { combo->currentText() };
    QStringList texts;
    if (const auto *list = qobject_cast<const QListWidget *>(widget)) {
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->isHidden())
                texts << list->item(row)->text();
        }
    }
    return texts;
}

QString rect(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

namespace TextFit {

bool holdsChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return true;
    }
    return false;
}

QStringList faults(QWidget *root)
{
    settle();
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : qAsConst(widgets)) {
        // Only what is on screen: a hidden page or an elided parent's children are not seen.
        if (!widget->isVisible() || widget->window() != root->window())
            continue;
        bool elidedAbove = false;
        for (const QWidget *up = widget->parentWidget(); up && !elidedAbove; up = up->parentWidget())
            elidedAbove = elides(up);
        if (elidedAbove)
            continue;
        const QString problem = fault(widget);
        if (!problem.isEmpty())
            found << problem;
    }
    return found;
}

QStringList layoutFaults(QWidget *root)
{
    settle();
    QStringList found;
    QList<QWidget *> parents = root->findChildren<QWidget *>();
    parents.prepend(root);
    for (const QWidget *parent : qAsConst(parents)) {
        if (!parent->isVisible() || parent->window() != root->window() || !parent->layout())
            continue;
        QVector<QWidget *> placed;
        placedWidgets(parent->layout(), placed);
        for (int i = 0; i < placed.size(); ++i) {
            const QRect area = placed.at(i)->geometry();
            if (!parent->rect().contains(area))
                found << QStringLiteral("%1 %2 is cut by %3 %4, whose layout needs %5 x %6")
                             .arg(name(placed.at(i)), rect(area), name(parent), rect(parent->rect()))
                             .arg(parent->layout()->minimumSize().width())
                             .arg(parent->layout()->minimumSize().height());
            for (int j = i + 1; j < placed.size(); ++j) {
                if (area.intersects(placed.at(j)->geometry()))
                    found << QStringLiteral("%1 %2 lies over %3 %4 in %5")
                                 .arg(name(placed.at(i)), rect(area), name(placed.at(j)),
                                      rect(placed.at(j)->geometry()), name(parent));
            }
        }
    }
    // Contents stacked top to bottom that are wider than their scroll area's view: cut at its right edge, with a
    // bar under them or without. Contents laid out in a row scroll sideways by design.
    for (const QScrollArea *area : root->findChildren<QScrollArea *>()) {
        const QWidget *contents = area->widget();
        const auto *box = contents ? qobject_cast<const QBoxLayout *>(contents->layout()) : nullptr;
        const bool row
            = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
        if (area->isVisible() && area->window() == root->window() && contents && !row
            && (contents->width() > area->viewport()->width() || area->horizontalScrollBar()->isVisible()))
            found << QStringLiteral("%1 %2 is wider than the view of %3 (%4 px)")
                         .arg(name(contents), rect(contents->geometry()), name(area))
                         .arg(area->viewport()->width());
    }
    return found;
}

QStringList chineseTexts(QWidget *root)
{
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (const QWidget *widget : qAsConst(widgets)) {
        if (!widget->isVisible() || widget->window() != root->window()
            || widget->objectName().startsWith(QLatin1String(GLOB_OwnScriptPrefix)))
            continue;
        for (const QString &text : shownTexts(widget)) {
            if (holdsChinese(text))
                found << QStringLiteral("%1: \"%2\"").arg(name(widget), text);
        }
    }
    return found;
}

QVector<QWidget *> windowDialogs(QWidget *window)
{
    QVector<QWidget *> dialogs;
    for (QDialog *dialog : window->findChildren<QDialog *>()) {
        if (dialog->isWindow())
            dialogs << dialog;
    }
    return dialogs;
}

} // namespace TextFit
