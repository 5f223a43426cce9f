/*
 * Checks when widgets receive their Polish and StyleChange events while a LazyPolish watches a
 * stacked widget. Probe labels count the events that get through, and the sheet's colour and
 * minimum height show whether the styling took effect. Tests build their widgets while the watch
 * is on, call pagesBuilt() to end the building phase, then show, switch or reparent things and
 * compare the counts. The application-wide sheet is shared state, so init() sets it again before
 * each test.
 */
#include "LazyPolish.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts what reaches the widget itself, past any event filter.
class Probe : public QLabel
{
public:
    using QLabel::QLabel;
    int polishes = 0;
    int styleChanges = 0;

protected:
    // Event filters run before event(), so an event that a filter swallows is not counted.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            ++polishes;
        else if (event->type() == QEvent::StyleChange)
            ++styleChanges;
        // Passed on after counting, so the label still gets its normal handling.
        return QLabel::event(event);
    }
};

QString sheetWithColour(const char *colour)
{
    // The colour tells which sheet was applied; the minimum height of 41 tells whether it was
    // applied early enough to affect the size.
    return QStringLiteral("QLabel { color: %1; min-height: 41px; }").arg(QLatin1String(colour));
}

QColor textColour(const QWidget *widget)
{
    // The sheet's colour reaches the palette only when the widget is polished, so an unpolished
    // widget still reports its old colour.
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// Pages of the stack are polished when they first show, under the sheet in force then; the page shown
// first and everything outside the pages are polished as usual.
class TestLazyPolish : public QObject
{
    Q_OBJECT

    struct Window
    {
        QWidget top;
        QStackedWidget *stack = new QStackedWidget(&top);
        QVector<Probe *> probes;
        // Members are initialised in declaration order: the stack exists when the watch receives
        // it, and the watch is active before the constructor body creates the first page.
        LazyPolish lazy { stack };

        explicit Window(int pages)
        {
            new QVBoxLayout(&top);
            top.layout()->addWidget(stack);
            for (int index = 0; index < pages; ++index) {
                auto *page = new QWidget;
                auto *layout = new QVBoxLayout(page);
                probes << new Probe(QStringLiteral("page %1").arg(index), page);
                layout->addWidget(probes.last());
                // Asks for the polish while the page has no parent yet. Without the watch the
                // probe would count one here; the tests expect zero.
                probes.last()->ensurePolished();
                stack->addWidget(page);
            }
            lazy.pagesBuilt();
        }
    };

private slots:
    // Set before the test builds its widgets, and again each time because some tests replace the
    // sheet.
    void init() { qApp->setStyleSheet(sheetWithColour("rgb(1, 2, 3)")); }
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    void pagesArePolishedWhenTheyFirstShow()
    {
        Window window(3);
        // Page 0 is current from the start, yet its polish also waits until the window shows.
        QCOMPARE(window.probes[0]->polishes, 0);
        window.top.show();
        QVERIFY(TestHelpers::waitExposed(&window.top));
        QCOMPARE(window.probes[0]->polishes, 1);
        QCOMPARE(textColour(window.probes[0]), QColor(1, 2, 3));
        QCOMPARE(window.probes[1]->polishes, 0);
        QCOMPARE(window.probes[2]->polishes, 0);
        QVERIFY(window.lazy.isUnseen(window.stack->widget(1)));

        window.stack->setCurrentIndex(1);
        // No events are processed after the switch, so the polish must happen within
        // setCurrentIndex(), before the page can be painted unstyled.
        QCOMPARE(window.probes[1]->polishes, 1);
        QCOMPARE(textColour(window.probes[1]), QColor(1, 2, 3));
        QVERIFY(window.probes[1]->isVisible());
        QCOMPARE(window.probes[1]->minimumHeight(), 41);
        QCOMPARE(window.probes[2]->polishes, 0);

        // Seen once is seen: showing it again polishes nothing.
        window.stack->setCurrentIndex(0);
        window.stack->setCurrentIndex(1);
        QCOMPARE(window.probes[1]->polishes, 1);
    }

    void aSheetChangedWhileUnseenTakesEffectOnFirstShow()
    {
        Window window(2);
        window.top.show();
        QVERIFY(TestHelpers::waitExposed(&window.top));
        // Building may already have delivered some style changes, so only the difference from this
        // number is checked.
        const int styleChanges = window.probes[1]->styleChanges;
        qApp->setStyleSheet(sheetWithColour("rgb(200, 100, 50)"));
        QCOMPARE(textColour(window.probes[0]), QColor(200, 100, 50));
        // The sheet change reaches the visible page at once, while the unseen page hears nothing
        // of it.
        QCOMPARE(window.probes[1]->styleChanges, styleChanges);

        window.stack->setCurrentIndex(1);
        QCOMPARE(textColour(window.probes[1]), QColor(200, 100, 50));
        // The missed change arrives as a single event with the first show.
        QCOMPARE(window.probes[1]->styleChanges, styleChanges + 1);
    }

    void widgetsAddedLaterAndDialogsOfUnseenPages()
    {
        Window window(3);
        window.top.show();
        QVERIFY(TestHelpers::waitExposed(&window.top));
        QWidget *page = window.stack->widget(1);
        auto *late = new Probe(QStringLiteral("late"), page);
        late->ensurePolished();
        // A dialog is a window of its own, but through its parent it belongs to the unseen page
        // and waits with it.
        QDialog dialog(page);
        auto *inDialog = new Probe(QStringLiteral("dialog"), &dialog);
        inDialog->ensurePolished();
        QCOMPARE(late->polishes, 0);
        QCOMPARE(inDialog->polishes, 0);

        window.stack->setCurrentIndex(1);
        QCOMPARE(late->polishes, 1);
        QCOMPARE(textColour(late), QColor(1, 2, 3));
        // The dialog itself was not shown; its contents are polished because their page was seen.
        QCOMPARE(inDialog->polishes, 1);

        // A dialog that shows while its page is unseen is polished before it is sized.
        QDialog shown(window.stack->widget(2));
        auto *inShown = new Probe(QStringLiteral("shown"), &shown);
        (new QVBoxLayout(&shown))->addWidget(inShown);
        inShown->ensurePolished();
        QCOMPARE(inShown->polishes, 0);
        shown.show();
        QCOMPARE(inShown->polishes, 1);
        // If the polish came after the layout had sized the dialog, the label would keep its
        // unstyled height instead of 41.
        QCOMPARE(inShown->height(), inShown->minimumHeight());
        QCOMPARE(inShown->minimumHeight(), 41);
        // Showing the dialog counts as seeing its page, although the stack has not switched to it.
        QVERIFY(!window.lazy.isUnseen(window.stack->widget(2)));
    }

    // Widgets of the window outside the pages, and windows built with the pages, wait for the window's own
    // polish; windows built afterwards do not.
    void heldPolishesHappenWithTheWindows()
    {
        QWidget top;
        auto *stack = new QStackedWidget(&top);
        LazyPolish lazy(stack);
        auto *outside = new Probe(QStringLiteral("outside"), &top);
        outside->ensurePolished();
        // It has no parent, so only its creation before pagesBuilt() makes it wait.
        QDialog builtWithPages;
        auto *inEarlyDialog = new Probe(QStringLiteral("early"), &builtWithPages);
        inEarlyDialog->ensurePolished();
        lazy.pagesBuilt();
        QDialog builtLater;
        auto *inLateDialog = new Probe(QStringLiteral("late"), &builtLater);
        // With building over, a separate window is polished on request, as Qt normally does.
        inLateDialog->ensurePolished();
        QCOMPARE(inLateDialog->polishes, 1);
        QCOMPARE(outside->polishes, 0);
        QCOMPARE(inEarlyDialog->polishes, 0);

        // grab() renders the window without showing it, and that is enough to end the wait for the
        // early dialog as well.
        top.grab();
        QCOMPARE(outside->polishes, 1);
        QCOMPARE(textColour(outside), QColor(1, 2, 3));
        QCOMPARE(inEarlyDialog->polishes, 1);
        // The late dialog was already polished and must not be polished twice.
        QCOMPARE(inLateDialog->polishes, 1);
    }

    // A part built aside (a plain widget without parent) waits until it is put into a seen place or shows on its own; a
    // sheet applied meanwhile reaches it with that polish.
    void detachedPartsArePolishedWhenTheyJoinOrShow()
    {
        Window window(2);
        window.top.show();
        QVERIFY(TestHelpers::waitExposed(&window.top));
        const auto detached = [](const char *name) {
            auto *part = new QWidget;
            auto *probe = new Probe(QLatin1String(name), part);
            probe->ensurePolished();
            return probe;
        };
        Probe *toWindow = detached("to window");
        Probe *toPage = detached("to unseen page");
        Probe *shownAlone = detached("shown alone");
        (new QVBoxLayout(shownAlone->parentWidget()))->addWidget(shownAlone);
        qApp->setStyleSheet(sheetWithColour("rgb(9, 8, 7)"));
        // The sum is zero only if neither a polish nor the new sheet has reached the part.
        for (const Probe *probe : { toWindow, toPage, shownAlone })
            QCOMPARE(probe->polishes + probe->styleChanges, 0);

        window.top.layout()->addWidget(toWindow->parentWidget());
        // The window has been seen, so joining its layout polishes the part immediately, under the
        // newer sheet.
        QCOMPARE(toWindow->polishes, 1);
        QCOMPARE(textColour(toWindow), QColor(9, 8, 7));

        window.stack->widget(1)->layout()->addWidget(toPage->parentWidget());
        // Joining an unseen page only prolongs the wait, until that page is switched to.
        QCOMPARE(toPage->polishes, 0);
        window.stack->setCurrentIndex(1);
        QCOMPARE(toPage->polishes, 1);
        QCOMPARE(textColour(toPage), QColor(9, 8, 7));

        QWidget *alone = shownAlone->parentWidget();
        alone->show();
        QCOMPARE(shownAlone->polishes, 1);
        QCOMPARE(shownAlone->minimumHeight(), 41);
        QCOMPARE(shownAlone->height(), shownAlone->minimumHeight());
        // This part stayed without a parent, so it is deleted by hand; the other two now belong to
        // the window.
        delete alone;
    }

    // A window polished while the stack was still on its own ends the wait when it shows.
    void aWindowPolishedWhileBuildingEndsTheWaitOnShow()
    {
        QWidget top;
        auto *stack = new QStackedWidget;
        LazyPolish lazy(stack);
        // The stack is not in this window yet, so this polish cannot be taken for that of the
        // stack's window. Qt does not repeat it later, which leaves show() as the event that must
        // end the wait.
        top.ensurePolished();
        (new QVBoxLayout(&top))->addWidget(stack);
        auto *outside = new Probe(QStringLiteral("outside"), &top);
        outside->ensurePolished();
        lazy.pagesBuilt();
        QCOMPARE(outside->polishes, 0);

        top.show();
        QVERIFY(TestHelpers::waitExposed(&top));
        QCOMPARE(outside->polishes, 1);
        QCOMPARE(textColour(outside), QColor(1, 2, 3));
    }
};

HALVORIS_TEST_CLASS(TestLazyPolish)
#include "tst_lazypolish.moc"
