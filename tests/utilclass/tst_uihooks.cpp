/*
 * Checks the free functions that load a style sheet for the whole application, give a widget a
 * drop shadow and repolish a widget after a property change. The two sheet tests touch
 * process-wide state, the database singleton and the application's sheet, so they make a work dir,
 * then a reset guard, then open the database. The shadow and repolish tests use only widgets of
 * their own and need no database.
 */
#include "DatabaseManager.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UiHooks.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Closes the store and drops the sheet even when a check fails half-way.
struct StoreAndSheetReset
{
    ~StoreAndSheetReset()
    {
        delete DatabaseManager::instance();
        qApp->setStyleSheet(QString());
    }
};

// Counts the style changes a widget is told of.
struct StyleChangeCounter : QObject
{
    // The widget does not own the counter; Qt drops the filter by itself when the counter is
    // destroyed.
    explicit StyleChangeCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        // Returning false lets the event go on to the widget, so counting does not disturb the
        // restyling being measured.
        return false;
    }
    int count = 0;
};

} // namespace

class TestUiHooks : public QObject
{
    Q_OBJECT

private slots:
    void loadGlobalStyleAppliesAndRemembersTheSheet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("sheet") << QByteArray("/* 样式 */ QLabel { color: #123456; }");
        // An empty file is a valid sheet: it must return 0, clear the application's sheet and
        // still be remembered, unlike a missing file, which returns -1.
        QTest::newRow("empty file") << QByteArray();
    }

    void loadGlobalStyleAppliesAndRemembersTheSheet()
    {
        QFETCH(QByteArray, content);
        TestHelpers::ScopedWorkDir dir;
        // Declared after the work dir and so destroyed before it: the store is deleted while the
        // dir object still exists.
        const StoreAndSheetReset reset;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        // A known path and sheet are in place first, so that the failed load below can be seen to
        // leave both alone.
        QVERIFY(DatabaseManager::instance()->setCurrentQssPath(QStringLiteral(":/styles/old.qss")));
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));

        QCOMPARE(loadGlobalStyle(dir.filePath(QStringLiteral("missing.qss"))), -1);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));
        QCOMPARE(DatabaseManager::instance()->getCurrentQssPath(), QStringLiteral(":/styles/old.qss"));

        const QString path = dir.filePath(QStringLiteral("product.qss"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes, which must be on disk before the sheet is loaded
        // by its path.
        file.close();
        QCOMPARE(loadGlobalStyle(path), 0);
        // The Chinese comment in the first row makes this fail if the bytes are read as anything
        // but UTF-8.
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(content));
        QCOMPARE(DatabaseManager::instance()->getCurrentQssPath(), path);
    }

    // A sheet that takes another's place reaches a shown window's widgets, deep ones and those never polished
    // (added after the show), and gives each its rules a few times at most however deep it sits.
    void aReplacingSheetReachesEveryWidgetOfAShownWindow()
    {
        TestHelpers::ScopedWorkDir dir;
        const StoreAndSheetReset reset;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        // Names the file after the colour without its '#', so "#102030" becomes 102030.qss and the
        // two loads use different paths. The file is closed when the lambda returns, before the
        // sheet is loaded.
        const auto sheet = [&dir](const QString &colour) {
            const QString path = dir.filePath(colour.mid(1) + QStringLiteral(".qss"));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QStringLiteral("QLabel { color: %1; }").arg(colour).toUtf8());
            return path;
        };
        QCOMPARE(loadGlobalStyle(sheet(QStringLiteral("#102030"))), 0);

        QWidget window;
        QWidget *parent = &window;
        // The label ends up thirteen levels below the window. Were each ancestor to restyle its
        // whole subtree, the label would be told about once per level, well over the limit of 3
        // checked below.
        for (int depth = 0; depth < 12; ++depth)
            parent = new QWidget(parent);
        auto *deep = new QLabel(QStringLiteral("deep"), parent);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        auto *late = new QLabel(QStringLiteral("late"), &window);
        QVERIFY(!late->testAttribute(Qt::WA_WState_Polished));
        // Counting starts after the first sheet and the show, so only the second sheet's changes
        // are counted.
        StyleChangeCounter deepChanges(deep);

        QCOMPARE(loadGlobalStyle(sheet(QStringLiteral("#405060"))), 0);
        QCOMPARE(deep->palette().color(QPalette::WindowText), QColor(0x40, 0x50, 0x60));
        QCOMPARE(late->palette().color(QPalette::WindowText), QColor(0x40, 0x50, 0x60));
        QVERIFY2(deepChanges.count <= 3, qPrintable(QString::number(deepChanges.count)));
    }

    void dropShadowLiesEvenlyAndReplacesTheFirst()
    {
        QWidget widget;
        addDropShadow(&widget, 18, 50);
        // The QPointer turns null when the effect is deleted, which is how the second call's
        // clean-up is seen.
        QPointer<QGraphicsEffect> first = widget.graphicsEffect();
        QVERIFY(first);

        addDropShadow(&widget, 24, 30);
        QVERIFY2(first.isNull(), "the first effect must be deleted");
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(widget.graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 24.0);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 30));
        QCOMPARE(shadow->offset(), QPointF(0, 0));
    }

    void repolishAppliesDynamicPropertySelector()
    {
        QLabel label(QStringLiteral("x"));
        label.setStyleSheet(
            QStringLiteral("QLabel { color: #000000; } QLabel[state=\"selected\"] { color: #ff0000; }"));
        // The label is never shown, so its sheet has to be applied by hand before the palette is
        // read.
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));

        label.setProperty("state", "selected");
        // Qt does not evaluate property selectors again when a dynamic property changes, so the
        // colour stays black until the repolish.
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
        repolishWidget(&label);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));

        // The way back matters too: no rule names "normal", so the general black rule must win
        // again.
        label.setProperty("state", "normal");
        repolishWidget(&label);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }
};

HALVORIS_TEST_CLASS(TestUiHooks)
#include "tst_uihooks.moc"
