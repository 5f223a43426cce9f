#include "TestRegistry.h"

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QTest>

// Runs every registered test class, or only those named with "-class Name" (repeatable).
// Other arguments go to each class's QTest::qExec, so "-v2" or a test function name still work.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList selected;
    QStringList passOn;
    const QStringList args = app.arguments();
    passOn << args.value(0);
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-class") && i + 1 < args.size())
            selected << args[++i];
        else
            passOn << args[i];
    }

    int failedClasses = 0;
    for (const TestRegistry::Entry &entry : TestRegistry::entries()) {
        if (!selected.isEmpty() && !selected.contains(QLatin1String(entry.name)))
            continue;
        std::unique_ptr<QObject> test = entry.create();
        if (QTest::qExec(test.get(), passOn) != 0)
            ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}
