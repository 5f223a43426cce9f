#include "PageStack.h"
#include "TestRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

namespace {

// A page of a fixed hint that counts how often it is measured.
class CountedPage : public QWidget
{
public:
    explicit CountedPage(QSize hint)
        : m_hint(hint)
    {
    }

    QSize sizeHint() const override
    {
        ++measures;
        return m_hint;
    }
    QSize minimumSizeHint() const override { return m_hint / 2; }

    mutable int measures = 0;

private:
    QSize m_hint;
};

// A page of two labels, the second wrapping its words when asked, with the given size policy.
QWidget *labelPage(bool wrapping, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    auto *page = new QWidget;
    page->setSizePolicy(horizontal, vertical);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("A title over the page")));
    auto *text = new QLabel(QStringLiteral("Some longer text that wraps over several lines when it may, and so "
                                           "trades its height for the width it is given."));
    text->setWordWrap(wrapping);
    layout->addWidget(text);
    return page;
}

} // namespace

class TestPageStack : public QObject
{
    Q_OBJECT

private slots:
    // Pages never current are not measured; a page counts once it has been current, also for the layout the
    // stack is in, and no longer once it is gone.
    void sizedFromPagesThatHaveBeenCurrent()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stack = new PageStack;
        layout->addWidget(stack);
        auto *small = new CountedPage(QSize(100, 80));
        auto *big = new CountedPage(QSize(300, 240));
        stack->addWidget(small);
        stack->addWidget(big);

        QCOMPARE(stack->sizeHint(), QSize(100, 80));
        QCOMPARE(stack->minimumSizeHint(), QSize(50, 40));
        QCOMPARE(window.minimumSizeHint(), QSize(50, 40));
        QCOMPARE(big->measures, 0);

        stack->setCurrentWidget(big);
        stack->setCurrentWidget(small);
        QCOMPARE(stack->sizeHint(), QSize(300, 240));
        QCOMPARE(window.minimumSizeHint(), QSize(150, 120));

        delete big;
        QCOMPARE(stack->sizeHint(), QSize(100, 80));
    }

    // Over the same pages, all of them once current, the hints are the stock stack's, height for width included.
    void hintsAreTheStockStacksOverShownPages_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::addColumn<bool>("ignoredWidth");
        QTest::addColumn<bool>("ignoredHeight");
        QTest::addColumn<int>("margin"); // left; top, right and bottom grow from it

        QTest::newRow("plain") << false << false << false << 0;
        QTest::newRow("margins") << false << false << false << 3;
        QTest::newRow("ignored width") << false << true << false << 0;
        QTest::newRow("ignored height") << false << false << true << 0;
        QTest::newRow("height for width") << true << false << false << 2;
    }

    void hintsAreTheStockStacksOverShownPages()
    {
        QFETCH(bool, wrapping);
        QFETCH(bool, ignoredWidth);
        QFETCH(bool, ignoredHeight);
        QFETCH(int, margin);
        const QSizePolicy::Policy horizontal = ignoredWidth ? QSizePolicy::Ignored : QSizePolicy::Preferred;
        const QSizePolicy::Policy vertical = ignoredHeight ? QSizePolicy::Ignored : QSizePolicy::Preferred;

        PageStack stack;
        QStackedWidget stock;
        for (QStackedWidget *each : { static_cast<QStackedWidget *>(&stack), &stock }) {
            each->setContentsMargins(margin, margin + 2, margin + 4, margin + 6);
            each->addWidget(labelPage(false, QSizePolicy::Preferred, QSizePolicy::Preferred));
            each->addWidget(labelPage(wrapping, horizontal, vertical));
            each->setCurrentIndex(1);
        }
        QCOMPARE(stack.sizeHint(), stock.sizeHint());
        QCOMPARE(stack.minimumSizeHint(), stock.minimumSizeHint());
        QVERIFY(!stack.hasHeightForWidth());
    }
};

HALVORIS_TEST_CLASS(TestPageStack)
#include "tst_pagestack.moc"
