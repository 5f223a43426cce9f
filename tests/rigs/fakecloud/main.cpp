#include "FakeCloud.h"

#include <QCoreApplication>
#include <QTextStream>

// Serves the fake cloud on a fixed port for trying the program by hand: halvoris_fakecloud <port>
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    bool ok = false;
    const uint port = app.arguments().value(1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "usage: halvoris_fakecloud <port>\n";
        return 2;
    }
    FakeCloud cloud;
    if (!cloud.start(quint16(port)))
        return 1;
    QTextStream(stdout) << "fake cloud at " << cloud.url().toString() << Qt::endl;
    return app.exec();
}
