#include "TestRegistry.h"

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QTest>

// Runs every registered test class, or only those named with "-class Name" (repeatable), all but those named
// with "-skipclass Name" (repeatable), or with "-shard K/N" only every N-th class from the K-th on (K in 1..N),
// so that CTest can run a long suite in N processes.
// Other arguments go to each class's QTest::qExec, so "-v2" or a test function name still work.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList selected;
    QStringList skipped;
    QStringList passOn;
    int shard = 0;
    int shardCount = 1;
    const QStringList args = app.arguments();
    passOn << args.value(0);
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-class") && i + 1 < args.size()) {
            selected << args[++i];
        } else if (args[i] == QLatin1String("-skipclass") && i + 1 < args.size()) {
            skipped << args[++i];
        } else if (args[i] == QLatin1String("-shard") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(QLatin1Char('/'));
            shard = parts.value(0).toInt() - 1;
            shardCount = parts.value(1).toInt();
            if (shardCount < 1 || shard < 0 || shard >= shardCount)
                qFatal("-shard takes K/N with K in 1..N");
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
        if (index % shardCount != shard)
            continue;
        std::unique_ptr<QObject> test = entry.create();
        if (QTest::qExec(test.get(), passOn) != 0)
            ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}
