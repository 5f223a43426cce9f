/*
 * Checks the notify signals of the Qt properties that five widget classes declare, without naming
 * a single property. A data row gives the class name, makeWidget builds the widget, and the test
 * walks its meta-object: it writes each property's own value back, then a different one from
 * otherValue, and counts the signals. A property added to one of these classes is thus covered
 * without a change here, as long as otherValue knows its type.
 */
#include "CustomMenu.h"
#include "NavItem.h"
#include "PagedWidget.h"
#include "SideBar.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

std::unique_ptr<QWidget> makeWidget(const QString &kind)
{
    if (kind == QLatin1String("StyledListWidget"))
        return std::make_unique<StyledListWidget>();
    if (kind == QLatin1String("CustomMenu"))
        return std::make_unique<CustomMenu>();
    if (kind == QLatin1String("PagedWidget"))
        return std::make_unique<PagedWidget>();
    if (kind == QLatin1String("NavItem"))
        return std::make_unique<NavItem>(QIcon(), QIcon(), QIcon(), QStringLiteral("x"), false);
    // Any other kind ends up here, so a new class needs its own branch as well as its data row.
    return std::make_unique<SideBar>();
}

// Gives a valid value that differs from the current one, or an invalid QVariant for a type without
// a case. An enum steps to its next value and wraps: with three keys, 2 becomes 0. This takes the
// enum's values to run from 0 without gaps.
QVariant otherValue(const QMetaProperty &property, const QVariant &current)
{
    if (property.isEnumType())
        return (current.toInt() + 1) % property.enumerator().keyCount();
    switch (current.userType()) {
    case QMetaType::Int:
        return current.toInt() + 7;
    case QMetaType::QColor:
        return current.value<QColor>() == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
    case QMetaType::QString:
        return current.toString() + QStringLiteral(":/icons/halvoris_res_icon/ic_game_grey.png");
    default:
        return QVariant();
    }
}

} // namespace

// The style sheets set these at every polish: each notifies on a real change only.
class TestLookProperties : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps signal arguments as QVariants, so the meta-type system must know this enum
    // before a spy meets it; initTestCase runs ahead of the tests.
    void initTestCase() { qRegisterMetaType<NavItem::DrawDirection>(); }

    void notifyOnRealChangeOnly_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "StyledListWidget", "CustomMenu", "PagedWidget", "NavItem", "SideBar" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void notifyOnRealChangeOnly()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> widget = makeWidget(kind);
        const QMetaObject *meta = widget->metaObject();
        int checked = 0;
        // The class's own properties, not those of its Qt base.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY2(property.hasNotifySignal(), property.name());
            QCOMPARE(property.notifySignal().name(), QByteArray(property.name()) + "Changed");
            // "2" is the prefix that the SIGNAL() macro puts before a signature; adding it by hand
            // allows a signal found at run time.
            QSignalSpy spy(widget.get(), QByteArray("2") + property.notifySignal().methodSignature());
            QVERIFY(property.write(widget.get(), property.read(widget.get())));
            QCOMPARE(spy.size(), 0);
            const QVariant next = otherValue(property, property.read(widget.get()));
            QVERIFY2(next.isValid(), property.name());
            QVERIFY(property.write(widget.get(), next));
            QCOMPARE(spy.size(), 1);
            ++checked;
        }
        // Without this, a class that declares no properties would pass with nothing tested.
        QVERIFY(checked > 0);
    }
};

HALVORIS_TEST_CLASS(TestLookProperties)
#include "tst_lookproperties.moc"
