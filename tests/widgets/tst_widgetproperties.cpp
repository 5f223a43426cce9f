/*
 * Builds five widgets by name, one per data row, and walks through the meta-properties each adds
 * on top of its nearest Qt base class. For each property it reads the current value, has a helper
 * make a different value of the same type, writes that and counts notifications through a signal
 * spy. It then writes the stored value back and expects the count to stay. A property of a type
 * the helper can't vary fails the test instead of being passed over, so the helper has to grow
 * with the widgets.
 */
#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "ApplicationTitleBar.h"
#include "RoundedProgressBar.h"
#include "TestRegistry.h"
#include "Toast.h"

#include <QColor>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

std::unique_ptr<QWidget> makeWidget(const QString &kind)
{
    if (kind == QLatin1String("Toast"))
        return std::make_unique<Toast>();
    if (kind == QLatin1String("AlertboxDialog"))
        return std::make_unique<AlertboxDialog>();
    if (kind == QLatin1String("AlertboxProgressDialog"))
        return std::make_unique<AlertboxProgressDialog>();
    if (kind == QLatin1String("ApplicationTitleBar"))
        return std::make_unique<ApplicationTitleBar>();
    // A kind not matched above ends up here, so a new data row without its own branch would test
    // this widget under another name.
    return std::make_unique<RoundedProgressBar>();
}

// A value of the property's type that differs from the current one.
QVariant otherValue(const QMetaProperty &property, const QVariant &current)
{
    // Enums go by key, since adding to the number could give a value that no key has. The first
    // key value unlike the current one is taken.
    if (property.isEnumType()) {
        const QMetaEnum meta = property.enumerator();
        for (int i = 0; i < meta.keyCount(); ++i) {
            if (meta.value(i) != current.toInt())
                return meta.value(i);
        }
    }
    switch (current.userType()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() + 7;
    case QMetaType::Double:
        return current.toDouble() + 1.5;
    case QMetaType::QColor:
        return current.value<QColor>() == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
    case QMetaType::QString:
        // Adding a suffix makes the result differ from whatever string is there now.
        return current.toString() + QStringLiteral(":/icons/windows_title_icons/ic_close_black.png");
    default:
        return QVariant();
    }
}

} // namespace

// Every look property of the widgets has a NOTIFY signal named after it that fires on a real change only,
// because the style sheets set them at every polish.
class TestWidgetProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Spies made from signatures find enum parameters only once their types are registered.
        qRegisterMetaType<Toast::Status>();
        qRegisterMetaType<Toast::Position>();
        qRegisterMetaType<RoundedProgressBar::DrawDirection>();
    }

    void notifyOnRealChangeOnly_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             { "Toast", "AlertboxDialog", "AlertboxProgressDialog", "ApplicationTitleBar", "RoundedProgressBar" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void notifyOnRealChangeOnly()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<QWidget> widget = makeWidget(kind);
        const QMetaObject *meta = widget->metaObject();
        // Our own classes start below the first Qt class.
        const QMetaObject *qtBase = meta;
        // The walk ends at the first class name that starts with Q, so a class of our own named
        // that way would hide its properties from the test.
        while (!QByteArray(qtBase->className()).startsWith('Q'))
            qtBase = qtBase->superClass();
        QVERIFY(meta->propertyCount() > qtBase->propertyCount());
        // Property indexes count the inherited ones first: with 60 in the Qt base and 64 in all,
        // 60 to 63 are tested.
        for (int i = qtBase->propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QByteArray name = property.name();
            QVERIFY2(property.hasNotifySignal(), name);
            QCOMPARE(property.notifySignal().name(), name + "Changed");
            const QVariant changed = otherValue(property, property.read(widget.get()));
            QVERIFY2(changed.isValid(), name);

            // The 2 in front is the code that the SIGNAL macro puts before a signature; the spy
            // needs it because the signal is known only at run time.
            QSignalSpy spy(widget.get(), QByteArray("2" + property.notifySignal().methodSignature()).constData());
            QVERIFY2(property.write(widget.get(), changed), name);
            QVERIFY2(spy.count() == 1, name);
            // Reads the value back instead of reusing the one written, so a setter that adjusts
            // its input still gets exactly what it stored.
            QVERIFY2(property.write(widget.get(), property.read(widget.get())), name);
            QVERIFY2(spy.count() == 1, name);
        }
    }
};

HALVORIS_TEST_CLASS(TestWidgetProperties)
#include "tst_widgetproperties.moc"
