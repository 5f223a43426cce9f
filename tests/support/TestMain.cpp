#include "TestRegistry.h"

#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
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

// The class's test items in declaration order, as Qt Test lists them: a function, or "function:tag" for each
// row of a data-driven one. A run of its own lists them, since Qt Test ends the process that lists. It ends it
// with exit(), so the test object is never destroyed: whatever it made in the temporary folder goes into one of
// ours, removed when the listing is read.
QStringList testItems(const QString &program, const QString &className)
{
    const QTemporaryDir listingTemp;
    QProcess listing;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (listingTemp.isValid())
        environment.insert(QStringLiteral("TMPDIR"), listingTemp.path());
    listing.setProcessEnvironment(environment);
    listing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listing.start(program, { QStringLiteral("-class"), className, QStringLiteral("-datatags") });
    if (!listing.waitForFinished(-1) || listing.exitStatus() != QProcess::NormalExit || listing.exitCode() != 0)
        qFatal("listing the test functions of %s failed", qPrintable(className));
    QStringList items;
    const QString prefix = className + QLatin1Char(' ');
    for (const QString &line : QString::fromUtf8(listing.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix))
            continue;
        const QString item = line.mid(prefix.size());
        const int space = item.indexOf(QLatin1Char(' '));
        items << (space < 0 ? item : item.left(space) + QLatin1Char(':') + item.mid(space + 1));
    }
    return items;
}

} // namespace

// Runs every registered test class, or only those named with "-class Name" (repeatable), all but those named
// with "-skipclass Name" (repeatable), or with "-shard K/N" only every N-th class from the K-th on (K in 1..N),
// so that CTest can run a long suite in N processes; with "-functionshard K/N" only every N-th test function
// (each row of a data-driven one counting on its own) of each class from the K-th on, for a class too long for
// one process.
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
    // Only the classes that run are dealt out, so that the classes split off into processes of their own
    // leave no gaps in the shards.
    int index = -1;
    for (const TestRegistry::Entry &entry : TestRegistry::entries()) {
        const QLatin1String name(entry.name);
        if ((!selected.isEmpty() && !selected.contains(name)) || skipped.contains(name))
            continue;
        if (++index % classShard.count != classShard.index)
            continue;
        QStringList arguments = passOn;
        if (functionShard.count > 1) {
            const QStringList items = testItems(QCoreApplication::applicationFilePath(), name);
            for (int item = functionShard.index; item < items.size(); item += functionShard.count)
                arguments << items.at(item);
            if (arguments.size() == passOn.size())
                continue;
        }
        std::unique_ptr<QObject> test = entry.create();
        if (QTest::qExec(test.get(), arguments) != 0)
            ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}
