/*
 * Checks which cards a clearing call reaches: those of the page or pages it is given, and none at
 * all when the call comes from a worker thread. init() rebuilds the same starting state before
 * each test, with every card selected and its gradient set to TopToBottom, so a change in either
 * shows that a call took effect. The single-page call is judged by isSelected(), the page-list
 * call by drawDirection().
 */
#include "SelectableCardClearing.h"
#include "SelectableRoundedWidget.h"
#include "TestRegistry.h"

#include <QTest>
#include <QRegularExpression>
#include <QThread>

using SelectableCardClearing::CardPages;

class TestCardClearing : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_parent = std::make_unique<QWidget>();
        m_pages.clear();
        for (int page = 0; page < 3; ++page) {
            for (int item = 0; item < 2; ++item) {
                // Cards under one parent select exclusively; each gets a holder of its own here.
                auto *card = new SelectableRoundedWidget(false, Qt::white, 1.0, new QWidget(m_parent.get()));
                card->setSelectedSilently(true);
                card->setDrawDirection(SelectableRoundedWidget::TopToBottom);
                // Keys are 0, 10 and 20 rather than 0, 1 and 2, so a key such as 5 lies between
                // real pages and matches none.
                m_pages[page * 10][item] = card;
            }
        }
    }

    void deselectsOnePageOnly()
    {
        SelectableCardClearing::clearOtherSelectableWidgetStatus(m_pages, 10);
        QVERIFY(!m_pages[10][0]->isSelected() && !m_pages[10][1]->isSelected());
        QVERIFY(m_pages[0][0]->isSelected() && m_pages[20][1]->isSelected());

        SelectableCardClearing::clearOtherSelectableWidgetStatus(m_pages, 5); // no such page
        QVERIFY(m_pages[0][0]->isSelected());
    }

    void gradientsResetOnListedPagesPastAnEmptyOne()
    {
        CardPages pages = m_pages;
        // Only the copy loses its cards; m_pages still reaches them for the last comparison.
        pages[10].clear();
        delete m_pages[20][1].data(); // a destroyed card is skipped
        SelectableCardClearing::clearOtherSelectableWidgetStatus(pages, QList<int> { 20, 10, 0 });
        // The card keeps its own colours; the reset puts the diagonal gradient back.
        QCOMPARE(m_pages[0][0]->drawDirection(), SelectableRoundedWidget::LeftTopToRightBottom);
        QCOMPARE(m_pages[20][0]->drawDirection(), SelectableRoundedWidget::LeftTopToRightBottom);
        QCOMPARE(m_pages[10][0]->drawDirection(), SelectableRoundedWidget::TopToBottom); // listed without cards
    }

    void workerThreadChangesNothing()
    {
        // An expected message that does not arrive fails the test, so this also checks that the
        // warning is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("跨线程访问 QWidget"));
        std::unique_ptr<QThread> worker(QThread::create([this] {
            SelectableCardClearing::clearOtherSelectableWidgetStatus(m_pages, 0);
            SelectableCardClearing::clearOtherSelectableWidgetStatus(m_pages, QList<int> { 0 });
        }));
        worker->start();
        // The cards are read only after the worker has ended.
        QVERIFY(worker->wait(5000));
        QVERIFY(m_pages[0][0]->isSelected());
        QCOMPARE(m_pages[0][0]->drawDirection(), SelectableRoundedWidget::TopToBottom);
    }

private:
    std::unique_ptr<QWidget> m_parent;
    CardPages m_pages;
};

HALVORIS_TEST_CLASS(TestCardClearing)
#include "tst_cardclearing.moc"
