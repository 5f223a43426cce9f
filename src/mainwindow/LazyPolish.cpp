#include "LazyPolish.h"

#include <QApplication>
#include <QEvent>
#include <QStackedWidget>

#include <utility>

namespace {

// Delivers a polish that this filter swallowed: the swallowed one left the widget marked as done.
void deliverPolish(QWidget *widget)
{
    widget->ensurePolished();
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
    }
}

} // namespace

LazyPolish::LazyPolish(QStackedWidget *pages, QObject *parent)
    : QObject(parent)
    , m_pages(pages)
{
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QWidget *page = m_pages->widget(index); page && m_unseen.contains(page))
            release(page);
    });
    qApp->installEventFilter(this);
}

LazyPolish::~LazyPolish()
{
    qApp->removeEventFilter(this);
}

void LazyPolish::pagesBuilt()
{
    m_building = false;
    // Every widget built so far posted itself a polish request. The window's widgets are polished with the
    // window and the pages as they show: the requests would only walk each page's tree once more, before the
    // first frame.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    for (int index = 0; index < m_pages->count(); ++index) {
        QWidget *page = m_pages->widget(index);
        if (index == m_pages->currentIndex())
            continue;
        m_unseen.insert(page);
        forgetWhenDestroyed(m_unseen, page);
    }
}

bool LazyPolish::isUnseen(const QWidget *page) const
{
    return m_unseen.contains(const_cast<QWidget *>(page));
}

bool LazyPolish::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (!watched->isWidgetType())
            return false;
        if (m_holding) {
            auto *widget = static_cast<QWidget *>(watched);
            if (isPagesWindow(widget)) {
                polishWindowAndHeld(widget);
                return true;
            }
            // Pages under construction are windows of their own too; other windows are not held up.
            if (m_building || widget->window() == m_pages->window()) {
                m_held.append(widget);
                return true;
            }
            return holdDetached(widget);
        }
        return unseenPageOf(static_cast<QWidget *>(watched)) != nullptr || holdDetached(static_cast<QWidget *>(watched));
    case QEvent::StyleChange:
        if (!watched->isWidgetType())
            return false;
        if (QWidget *page = unseenPageOf(static_cast<QWidget *>(watched))) {
            m_missedStyleChange.insert(page);
            return true;
        }
        // A widget of a detached part that was never polished takes the sheets in force with its polish.
        if (auto *widget = static_cast<QWidget *>(watched); !widget->testAttribute(Qt::WA_WState_Polished)) {
            if (QWidget *root = detachedRootOf(widget)) {
                watchDetached(root);
                m_missedStyleChange.insert(root);
                return true;
            }
        }
        return false;
    case QEvent::ParentChange:
        if (watched->isWidgetType() && m_detached.contains(static_cast<QWidget *>(watched)))
            joined(static_cast<QWidget *>(watched));
        return false;
    case QEvent::ZOrderChange:
        // The stack raises a page just before it shows it, and shows it only after it is laid out.
        if (!m_holding && watched->isWidgetType() && m_unseen.contains(static_cast<QWidget *>(watched)))
            release(static_cast<QWidget *>(watched));
        return false;
    case QEvent::Show:
    case QEvent::WinIdChange:
        // Should the window's own polish have come while its pages were built, its show ends the wait.
        if (m_holding && isPagesWindow(watched)) {
            polishWindowAndHeld(m_pages->window());
            return false;
        }
        // A dialog of an unseen page gets its window before it is polished and sized for its first show, and so
        // does a detached part that shows on its own.
        if (!m_holding && watched->isWidgetType()) {
            if (QWidget *page = unseenPageOf(static_cast<QWidget *>(watched)))
                release(page);
            else if (m_detached.contains(static_cast<QWidget *>(watched)))
                release(static_cast<QWidget *>(watched));
        }
        return false;
    default:
        return false;
    }
}

bool LazyPolish::isPagesWindow(const QObject *object) const
{
    // The stack is a window of its own until it is laid into the main window.
    return object == m_pages->window() && object != m_pages;
}

QWidget *LazyPolish::unseenPageOf(QWidget *widget) const
{
    if (m_unseen.isEmpty())
        return nullptr;
    // Menus, pop-ups and dialogs of a page's widgets belong to the page.
    for (QWidget *child = widget; child; child = child->parentWidget()) {
        if (child->parentWidget() == m_pages)
            return m_unseen.contains(child) ? child : nullptr;
    }
    return nullptr;
}

QWidget *LazyPolish::detachedRootOf(QWidget *widget) const
{
    QWidget *root = widget;
    while (QWidget *parent = root->parentWidget())
        root = parent;
    const bool detached = root->windowType() == Qt::Window && root != m_pages->window() && !root->isVisible()
        && !root->testAttribute(Qt::WA_WState_Created);
    return detached ? root : nullptr;
}

bool LazyPolish::holdDetached(QWidget *widget)
{
    QWidget *root = detachedRootOf(widget);
    if (root)
        watchDetached(root);
    return root != nullptr;
}

void LazyPolish::watchDetached(QWidget *root)
{
    if (m_detached.contains(root))
        return;
    m_detached.insert(root);
    forgetWhenDestroyed(m_detached, root);
}

void LazyPolish::forgetWhenDestroyed(QSet<QWidget *> &watched, QWidget *widget)
{
    connect(widget, &QObject::destroyed, this, [this, &watched, widget] {
        watched.remove(widget);
        m_missedStyleChange.remove(widget);
        stopWatchingWhenAllSeen();
    });
}

void LazyPolish::joined(QWidget *part)
{
    if (!part->parentWidget())
        return;
    m_detached.remove(part);
    const bool missedStyleChange = m_missedStyleChange.remove(part);
    if (QWidget *page = unseenPageOf(part)) {
        if (missedStyleChange)
            m_missedStyleChange.insert(page);
        return;
    }
    if (QWidget *root = detachedRootOf(part)) {
        watchDetached(root);
        if (missedStyleChange)
            m_missedStyleChange.insert(root);
        return;
    }
    // While the window waits for its own polish, the part is polished with it.
    if (!m_holding)
        polishTree(part, missedStyleChange);
    stopWatchingWhenAllSeen();
}

QVector<QWidget *> LazyPolish::seenTreeOf(QWidget *root) const
{
    QVector<QWidget *> widgets { root };
    for (int next = 0; next < widgets.size(); ++next) {
        for (QObject *object : widgets.at(next)->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !m_unseen.contains(child))
                widgets.append(child);
        }
    }
    return widgets;
}

void LazyPolish::polishWindowAndHeld(QWidget *window)
{
    m_holding = false;
    for (QWidget *widget : seenTreeOf(window))
        deliverPolish(widget);
    // Held widgets outside the window's tree: its dialogs and menus, other windows built meanwhile.
    const QVector<QPointer<QWidget>> held = std::exchange(m_held, {});
    for (const QPointer<QWidget> &widget : held) {
        if (widget && !unseenPageOf(widget) && !holdDetached(widget))
            deliverPolish(widget);
    }
    stopWatchingWhenAllSeen();
}

void LazyPolish::release(QWidget *root)
{
    m_unseen.remove(root);
    m_detached.remove(root);
    polishTree(root, m_missedStyleChange.remove(root));
    stopWatchingWhenAllSeen();
}

void LazyPolish::polishTree(QWidget *top, bool missedStyleChange)
{
    const QVector<QWidget *> widgets = seenTreeOf(top);
    for (QWidget *widget : widgets)
        deliverPolish(widget);
    if (missedStyleChange) {
        for (QWidget *widget : widgets) {
            if (!widget->testAttribute(Qt::WA_SetStyle)) {
                QEvent change(QEvent::StyleChange);
                QCoreApplication::sendEvent(widget, &change);
            }
        }
    }
}

void LazyPolish::stopWatchingWhenAllSeen()
{
    if (!m_holding && m_unseen.isEmpty() && m_detached.isEmpty())
        qApp->removeEventFilter(this);
}
