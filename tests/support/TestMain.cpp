#include "TestRegistry.h"

#include <QApplication>
#include <QByteArray>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>

namespace {

struct Shard
{
    int index = 0;
    int count = 1;
};

Shard parseShard(const QString &text, const char *option)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    const Shard shard { parts.value(0).toInt() - 1, parts.value(1).toInt() };
    if (shard.count < 1 || shard.index < 0 || shard.index >= shard.count)
        qFatal("%s takes K/N with K in 1..N", option);
    return shard;
}

// The class's test functions in declaration order: its private slots without arguments, but for the
// fixtures and the data functions.
QStringList testFunctions(const QObject &test)
{
    static const QStringList fixtures = { QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                          QStringLiteral("init"), QStringLiteral("cleanup") };
    QStringList functions;
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith(QLatin1String("_data")))
            functions << name;
    }
    return functions;
}

} // namespace

// Runs every registered test class, or only those named with "-class Name" (repeatable), all but those named
// with "-skipclass Name" (repeatable), or with "-shard K/N" only every N-th class from the K-th on (K in 1..N),
// so that CTest can run a long suite in N processes; with "-functionshard K/N" only every N-th test function of
// each class from the K-th on, for a class too long for one process.
// Other arguments go to each class's QTest::qExec, so "-v2" or a test function name still work.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList selected;
    QStringList skipped;
    QStringList passOn;
    Shard classShard;
    Shard functionShard;
    const QStringList args = app.arguments();
    passOn << args.value(0);
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-class") && i + 1 < args.size()) {
            selected << args[++i];
        } else if (args[i] == QLatin1String("-skipclass") && i + 1 < args.size()) {
            skipped << args[++i];
        } else if (args[i] == QLatin1String("-shard") && i + 1 < args.size()) {
            classShard = parseShard(args[++i], "-shard");
        } else if (args[i] == QLatin1String("-functionshard") && i + 1 < args.size()) {
            functionShard = parseShard(args[++i], "-functionshard");
        } else {
            passOn << args[i];
        }
    }

    int failedClasses = 0;
    int index = -1;
    for (const TestRegistry::Entry &entry : TestRegistry::entries()) {
        ++index;
        const QLatin1String name(entry.name);
        if ((!selected.isEmpty() && !selected.contains(name)) || skipped.contains(name))
            continue;
        if (index % classShard.count != classShard.index)
            continue;
        std::unique_ptr<QObject> test = entry.create();
        QStringList arguments = passOn;
        if (functionShard.count > 1) {
            const QStringList functions = testFunctions(*test);
            for (int function = functionShard.index; function < functions.size(); function += functionShard.count)
                arguments << functions.at(function);
            if (arguments.size() == passOn.size())
                continue;
        }
        if (QTest::qExec(test.get(), arguments) != 0)
            ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}
