#include "TestRegistry.h"
#include "UiHooks.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>

class TestUiHooks : public QObject
{
    Q_OBJECT

private slots:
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
