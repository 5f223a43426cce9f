/*
 * Tests a pager that shows a row of page buttons between two arrows, with ellipses where pages are
 * left out. The helper row() turns the pager's layout into a short text, so that a whole state can
 * be compared with one string, and button() finds a button in the same layout to click it. The
 * pager rebuilds its buttons when the page changes, so a button is looked up afresh before each
 * click. The silent setter prepares a state without a pageChanged signal, which leaves the spies
 * to count just what a test is about.
 */
#include "PagedWidget.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The bar as text: "<" and ">" for the arrows (lower-case when disabled), "[n]" for the checked page.
QString row(PagedWidget &pager)
{
    QStringList parts;
    QLayout *layout = pager.layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(layout->itemAt(i)->widget());
        if (!button)
            continue;
        // Arrows are told apart by object name, and a disabled one is put in parentheses. An
        // ellipsis is a button too and goes in with its own text.
        const QString name = button->objectName();
        if (name == QLatin1String("btn_pagenumber_prev"))
            parts << (button->isEnabled() ? QStringLiteral("<") : QStringLiteral("(<)"));
        else if (name == QLatin1String("btn_pagenumber_next"))
            parts << (button->isEnabled() ? QStringLiteral(">") : QStringLiteral("(>)"));
        else if (button->isChecked())
            parts << QLatin1Char('[') + button->text() + QLatin1Char(']');
        else
            parts << button->text();
    }
    return parts.join(QLatin1Char(' '));
}

// Searches the layout rather than the pager's children: replaced buttons remain children until
// their deferred deletion, so findChild could return one that is no longer in the row. Gives null
// if the row has no such button, for instance a page hidden behind an ellipsis.
QPushButton *button(PagedWidget &pager, const QString &name)
{
    QLayout *layout = pager.layout();
    for (int i = 0; i < layout->count(); ++i) {
        auto *b = qobject_cast<QPushButton *>(layout->itemAt(i)->widget());
        if (b && b->objectName() == name)
            return b;
    }
    return nullptr;
}

} // namespace

class TestPagedWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowForPagesAndCurrent_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("expected");
        // Up to 10 pages are all shown. Beyond that, nine page buttons are shown around the
        // current one, four on each side: 7 of 20 gives 3 to 11. Near an end the nine stay against
        // it, so 6 gives 1 to 9 and 15 gives 12 to 20. The first and last page are added behind an
        // ellipsis.
        QTest::newRow("1 page") << 1 << 1 << "(<) [1] (>)";
        QTest::newRow("7 pages") << 7 << 3 << "< 1 2 [3] 4 5 6 7 >";
        QTest::newRow("8 pages, last") << 8 << 8 << "< 1 2 3 4 5 6 7 [8] (>)";
        QTest::newRow("10 pages") << 10 << 1 << "(<) [1] 2 3 4 5 6 7 8 9 10 >";
        QTest::newRow("20 pages at 6") << 20 << 6 << "< 1 2 3 4 5 [6] 7 8 9 ... 20 >";
        QTest::newRow("20 pages at 7") << 20 << 7 << "< 1 ... 3 4 5 6 [7] 8 9 10 11 ... 20 >";
        QTest::newRow("20 pages at 14") << 20 << 14 << "< 1 ... 10 11 12 13 [14] 15 16 17 18 ... 20 >";
        QTest::newRow("20 pages at 15") << 20 << 15 << "< 1 ... 12 13 14 [15] 16 17 18 19 20 >";
        QTest::newRow("50 pages at 1") << 50 << 1 << "(<) [1] 2 3 4 5 6 7 8 9 ... 50 >";
        QTest::newRow("50 pages at 25") << 50 << 25 << "< 1 ... 21 22 23 24 [25] 26 27 28 29 ... 50 >";
        QTest::newRow("50 pages at 50") << 50 << 50 << "< 1 ... 42 43 44 45 46 47 48 49 [50] (>)";
    }

    void rowForPagesAndCurrent()
    {
        QFETCH(int, total);
        QFETCH(int, current);
        QFETCH(QString, expected);
        PagedWidget pager;
        // The total has to come first, because a current page beyond the total is ignored.
        pager.setTotalPages(total);
        pager.setCurrentPageSilently(current);
        QCOMPARE(row(pager), expected);
    }

    void newPagerShowsOnePage()
    {
        PagedWidget pager;
        QCOMPARE(pager.objectName(), QStringLiteral("PagedWidget_class"));
        QCOMPARE(row(pager), QStringLiteral("(<) [1] (>)"));
        QCOMPARE(pager.prevIcon(), QStringLiteral(":/icons/halvoris_res_icon/ic_arrow_left_1x.png"));
    }

    void buttonsArrowsAndEllipsesSwitchPages()
    {
        PagedWidget pager;
        pager.setTotalPages(20);
        pager.setCurrentPageSilently(7);
        QSignalSpy changed(&pager, &PagedWidget::pageChanged);

        // An ellipsis leads to the page just outside the shown ones. At page 7 these are 3 to 11,
        // so the left one goes to 2 and the right one to 12.
        button(pager, QStringLiteral("btn_pagenumber_prevEllipsis"))->click();
        // takeFirst empties the spy again, so each check reads the signal of the click just before
        // it.
        QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
        pager.setCurrentPageSilently(7);
        button(pager, QStringLiteral("btn_pagenumber_nextEllipsis"))->click();
        QCOMPARE(changed.takeFirst().at(0).toInt(), 12);

        button(pager, QStringLiteral("btn_pagenumber_next"))->click();
        QCOMPARE(changed.takeFirst().at(0).toInt(), 13);
        button(pager, QStringLiteral("btn_pagenumber_prev"))->click();
        QCOMPARE(changed.takeFirst().at(0).toInt(), 12);
        button(pager, QStringLiteral("btn_pagenumber_20"))->click();
        QCOMPARE(changed.takeFirst().at(0).toInt(), 20);
        QCOMPARE(row(pager), QStringLiteral("< 1 ... 12 13 14 15 16 17 18 19 [20] (>)"));

        // The current page's button and setCurrentPage with the current page report it again.
        button(pager, QStringLiteral("btn_pagenumber_20"))->click();
        pager.setCurrentPage(20);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(0).toInt(), 20);

        // Replaced buttons are deleted once control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pager.findChildren<QPushButton *>().size(), pager.layout()->count());
    }

    void invalidRequestsAreIgnored()
    {
        PagedWidget pager;
        pager.setTotalPages(5);
        QSignalSpy changed(&pager, &PagedWidget::pageChanged);
        // Pages run from 1 to 5 here, so 0, 6 and 9 are refused, as is a visible count of 0. Page
        // 4 is accepted, but the silent setter does not report it.
        pager.setCurrentPage(0);
        pager.setCurrentPage(6);
        pager.setCurrentPageSilently(9);
        pager.setVisiblePageCount(0);
        pager.setCurrentPageSilently(4);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(row(pager), QStringLiteral("< 1 2 3 [4] 5 >"));
        pager.setVisiblePageCount(3);
        QCOMPARE(row(pager), QStringLiteral("< 1 ... [4] 5 >"));
    }

    void shrunkTotalKeepsTheCurrentPage()
    {
        PagedWidget pager;
        pager.setTotalPages(8);
        pager.setCurrentPageSilently(5);
        // The current page stays 5 although the total is now 3, so no button is checked and the
        // next arrow is disabled.
        pager.setTotalPages(3);
        QCOMPARE(row(pager), QStringLiteral("< 1 2 3 (>)"));

        pager.setTotalPages(0);
        QCOMPARE(row(pager), QStringLiteral("< 1 (>)"));
        QSignalSpy changed(&pager, &PagedWidget::pageChanged);
        button(pager, QStringLiteral("btn_pagenumber_1"))->click();
        QCOMPARE(changed.size(), 0);
    }

    void ellipsisSlotStepsHalfTheWindow()
    {
        PagedWidget pager;
        pager.setTotalPages(20);
        pager.setCurrentPageSilently(10);
        QSignalSpy changed(&pager, &PagedWidget::pageChanged);
        // The pager's own connection goes to last + 1; the slot steps from the current page instead.
        QPushButton *next = button(pager, QStringLiteral("btn_pagenumber_nextEllipsis"));
        // Removes every connection from this button's clicked signal to the pager. Otherwise one
        // click would run both handlers, while a single report is expected.
        disconnect(next, &QPushButton::clicked, &pager, nullptr);
        connect(next, &QPushButton::clicked, &pager, &PagedWidget::onEllipsisButtonClicked);
        QMetaObject::invokeMethod(&pager, "onEllipsisButtonClicked"); // no sender: nothing
        QCOMPARE(changed.size(), 0);
        // A real click gives the slot a sender, from which it knows the direction: from page 10 it
        // goes 5 forward, to 15.
        next->click();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 15);
    }

    void iconPathsNotifyOnChangeOnly()
    {
        PagedWidget pager;
        QSignalSpy prev(&pager, &PagedWidget::prevIconChanged);
        QSignalSpy next(&pager, &PagedWidget::nextIconChanged);
        pager.setPrevIcon(pager.prevIcon());
        QCOMPARE(prev.size(), 0);
        // setProperty returns true only for a property the class declares, so this also proves
        // that nextIcon can be set by name, as a style sheet does.
        QVERIFY(pager.setProperty("nextIcon", QStringLiteral(":/icons/x.png")));
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.at(0).at(0).toString(), QStringLiteral(":/icons/x.png"));
    }

    void looks()
    {
        PagedWidget pager;
        pager.setTotalPages(50);
        // Page 25 of 50 lies far from both ends, so both ellipses are in the row along with the
        // checked button.
        pager.setCurrentPageSilently(25);
        pager.resize(640, 40);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&pager, QStringLiteral("PagedWidget")));
        QVERIFY(button(pager, QStringLiteral("btn_pagenumber_25"))->isChecked());
    }
};

HALVORIS_TEST_CLASS(TestPagedWidget)
#include "tst_pagedwidget.moc"
