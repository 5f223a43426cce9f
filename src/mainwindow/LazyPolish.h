#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>

class QStackedWidget;
class QWidget;

// Polishes a page of the window's stack when it first shows, not when it is built. Polishing is where the
// style sheet engine matches its rules against a widget; the window builds thirteen pages and then swaps the
// theme's sheet in, so every hidden page would be matched twice before anyone looks at it.
//
// From construction until the window itself is polished (when it is first shown or rendered), the polish of
// the pages under construction and of the window's widgets waits: the theme's sheet goes on just before the
// show, and what would be polished before it would be polished again under it. Then the window and the
// waiting widgets outside unseen pages are polished. A page counts as seen from the moment it is raised to
// show, something inside it shows, it becomes the stack's current page, or a dialog of its widgets gets its
// window: then its widgets, menus and dialogs are polished, parent first, under the sheets in force, and a
// style change it missed is delivered again.
class LazyPolish : public QObject
{
    Q_OBJECT
public:
    explicit LazyPolish(QStackedWidget *pages, QObject *parent = nullptr);
    ~LazyPolish() override;

    // The pages are all in the stack: all but the current one are unseen.
    void pagesBuilt();

    bool isUnseen(const QWidget *page) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isPagesWindow(const QObject *object) const;
    QWidget *unseenPageOf(QWidget *widget) const;
    // The widget and its descendants, parents first, with their menus and dialogs, leaving out unseen pages.
    QVector<QWidget *> seenTreeOf(QWidget *root) const;
    void polishWindowAndHeld(QWidget *window);
    void release(QWidget *page);
    void stopWatchingWhenAllSeen();

    QStackedWidget *m_pages;
    bool m_building = true;
    bool m_holding = true;
    QVector<QPointer<QWidget>> m_held;
    QSet<QWidget *> m_unseen;
    QSet<QWidget *> m_missedStyleChange;
};
