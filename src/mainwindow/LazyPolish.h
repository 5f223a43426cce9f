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
//
// A detached part (a plain widget without parent, hidden, with its children and their menus) is polished when it
// is put into a window outside the unseen pages or shows on its own, not when it is built: parts kept aside, such
// as the faces of a strip not shown, may never show. A part goes in whole; a widget taken out of a part is not
// looked after.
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
    // The widget's detached part, or null: its topmost ancestor when that is a hidden, never shown plain widget.
    QWidget *detachedRootOf(QWidget *widget) const;
    // Holds the polish of a widget of a detached part; false when the widget is in none.
    bool holdDetached(QWidget *widget);
    void watchDetached(QWidget *root);
    // Takes the widget out of watched, and out of the missed style changes, when it is destroyed.
    void forgetWhenDestroyed(QSet<QWidget *> &watched, QWidget *widget);
    // A detached part got a parent: it is polished now when its new place is seen, else with that place.
    void joined(QWidget *part);
    void polishTree(QWidget *top, bool missedStyleChange);
    // The widget and its descendants, parents first, with their menus and dialogs, leaving out unseen pages.
    QVector<QWidget *> seenTreeOf(QWidget *root) const;
    void polishWindowAndHeld(QWidget *window);
    // Polishes an unseen page or a detached part, parents first, and delivers the style change it missed.
    void release(QWidget *root);
    void stopWatchingWhenAllSeen();

    QStackedWidget *m_pages;
    bool m_building = true;
    bool m_holding = true;
    QVector<QPointer<QWidget>> m_held;
    QSet<QWidget *> m_unseen;
    QSet<QWidget *> m_detached;
    QSet<QWidget *> m_missedStyleChange;
};
