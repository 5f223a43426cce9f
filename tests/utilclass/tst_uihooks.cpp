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

class TestUiHooks : public QObject
{
    Q_OBJECT

private slots:
    void loadGlobalStyleAppliesAndRemembersTheSheet_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("sheet") << QByteArray("/* 样式 */ QLabel { color: #123456; }");
        QTest::newRow("empty file") << QByteArray();
    }

    void loadGlobalStyleAppliesAndRemembersTheSheet()
    {
        QFETCH(QByteArray, content);
        TestHelpers::ScopedWorkDir dir;
        // Closes the store and drops the sheet even when a check fails half-way.
        struct Reset
        {
            ~Reset()
            {
                delete DatabaseManager::instance();
                qApp->setStyleSheet(QString());
            }
        } reset;
        QVERIFY(DatabaseManager::instance()->initDatabase());
        QVERIFY(DatabaseManager::instance()->setCurrentQssPath(QStringLiteral(":/styles/old.qss")));
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));

        QCOMPARE(loadGlobalStyle(dir.filePath(QStringLiteral("missing.qss"))), -1);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));
        QCOMPARE(DatabaseManager::instance()->getCurrentQssPath(), QStringLiteral(":/styles/old.qss"));

        const QString path = dir.filePath(QStringLiteral("product.qss"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(loadGlobalStyle(path), 0);
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(content));
        QCOMPARE(DatabaseManager::instance()->getCurrentQssPath(), path);
    }

    void dropShadowLiesEvenlyAndReplacesTheFirst()
    {
        QWidget widget;
        addDropShadow(&widget, 18, 50);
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
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));

        label.setProperty("state", "selected");
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
        repolishWidget(&label);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));

        label.setProperty("state", "normal");
        repolishWidget(&label);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }
};

HALVORIS_TEST_CLASS(TestUiHooks)
#include "tst_uihooks.moc"
