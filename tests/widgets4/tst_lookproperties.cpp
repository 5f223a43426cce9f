/*
 * Exercises the look properties of custom widgets through Qt's meta-object system instead of their
 * typed setters. Data rows carry factories, so that one test body can build each widget type
 * afresh. One test writes a different value to a property and then the same value again, counting
 * NOTIFY signals; otherValue supplies the differing value. The other sets a direction by
 * enumerator name from a style sheet and reads it back as a number.
 */
#include "DynamicButtonBar.h"
#include "GradientBorderButton.h"
#include "GradientButton.h"
#include "LinearGradientButton.h"
#include "RoundedWidget.h"
#include "SelectableRoundedWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

// A value of the property's type that differs from the current one.
QVariant otherValue(const QMetaProperty &property, const QVariant &current)
{
    // Enums are handled before the switch because the type id of an enum value may be its own and
    // match none of the cases. The result is 2 for a current value of 0, and 0 for anything else.
    if (property.isEnumType())
        return current.toInt() == 0 ? 2 : 0;
    switch (current.userType()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() + 7;
    case QMetaType::Double:
        return current.toDouble() + 1.5;
    case QMetaType::QColor:
        // Red is the usual replacement; blue steps in when the colour is already red, as writing
        // red again would be no change.
        return current.value<QColor>() == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
    case QMetaType::QString:
        return current.toString() + QStringLiteral("x");
    default:
        // An invalid value makes the caller fail with the property's name, so a property of a new
        // type needs a case here.
        return QVariant();
    }
}

} // namespace

// Lets QVariant hold a Factory, which QFETCH needs. The macro specialises a Qt template and
// therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Factory)

// The style sheets set every look property at each polish, so each NOTIFY signal fires on a real change only.
class TestLookProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy can record only argument types the meta-type system knows, so the enums are
        // registered before a spy is created.
        qRegisterMetaType<RoundedWidget::DrawDirection>();
        qRegisterMetaType<SelectableRoundedWidget::DrawDirection>();
        qRegisterMetaType<GradientButton::DrawDirection>();
        qRegisterMetaType<LinearGradientButton::DrawDirection>();
    }

    void notifyOnRealChangeOnly_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::newRow("RoundedWidget") << Factory([] { return std::make_unique<RoundedWidget>(); });
        QTest::newRow("SelectableRoundedWidget")
            << Factory([] { return std::make_unique<SelectableRoundedWidget>(false, Qt::black, 1.0); });
        QTest::newRow("SwitchButton") << Factory([] { return std::make_unique<SwitchButton>(); });
        QTest::newRow("SwitchButtonWidget") << Factory([] { return std::make_unique<SwitchButtonWidget>(); });
        QTest::newRow("GradientButton") << Factory(
            [] { return std::make_unique<GradientButton>(QStringLiteral("a"), QString()); });
        QTest::newRow("LinearGradientButton") << Factory([] { return std::make_unique<LinearGradientButton>(); });
        QTest::newRow("GradientBorderButton") << Factory([] { return std::make_unique<GradientBorderButton>(); });
        QTest::newRow("DynamicButtonBar") << Factory([] { return std::make_unique<DynamicButtonBar>(); });
    }

    void notifyOnRealChangeOnly()
    {
        QFETCH(Factory, make);
        std::unique_ptr<QWidget> widget = make();
        const QMetaObject *meta = widget->metaObject();
        int checked = 0;
        // Starting at propertyOffset() leaves out inherited properties, such as those of QWidget,
        // and tests just what the class itself declares.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // The current index is checked against the buttons in its own test.
            if (!property.hasNotifySignal() || !property.isWritable() || QByteArray(property.name()) == "currentIndex")
                continue;
            const QVariant value = otherValue(property, property.read(widget.get()));
            QVERIFY2(value.isValid(), property.name());
            // A new spy for each property keeps the counts apart: the first write must bring it to
            // 1 and the second, equal one must leave it there.
            QSignalSpy spy(widget.get(), property.notifySignal());
            QVERIFY(property.write(widget.get(), value));
            QCOMPARE(spy.count(), 1);
            QVERIFY(property.write(widget.get(), value));
            QVERIFY2(spy.count() == 1, property.name());
            ++checked;
        }
        // Without this the test would pass for a class whose properties were all skipped.
        QVERIFY(checked > 0);
    }

    void styleSheetsNameDirectionsByEnumerator_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::newRow("RoundedWidget") << Factory([] { return std::make_unique<RoundedWidget>(); });
        QTest::newRow("SelectableRoundedWidget")
            << Factory([] { return std::make_unique<SelectableRoundedWidget>(false, Qt::black, 1.0); });
        QTest::newRow("GradientButton") << Factory(
            [] { return std::make_unique<GradientButton>(QStringLiteral("a"), QString()); });
        QTest::newRow("LinearGradientButton") << Factory([] { return std::make_unique<LinearGradientButton>(); });
    }

    void styleSheetsNameDirectionsByEnumerator()
    {
        QFETCH(Factory, make);
        std::unique_ptr<QWidget> widget = make();
        // The name must be set before polishing, or the #styled selector would not match.
        widget->setObjectName(QStringLiteral("styled"));
        widget->setStyleSheet(QStringLiteral("#styled { qproperty-drawDirection: TopToBottom; }"));
        // qproperty- values are applied when a widget is polished. This one is never shown, so
        // polishing has to be forced before the property is read.
        widget->ensurePolished();
        QCOMPARE(widget->property("drawDirection").toInt(), 2);
    }
};

HALVORIS_TEST_CLASS(TestLookProperties)
#include "tst_lookproperties.moc"
