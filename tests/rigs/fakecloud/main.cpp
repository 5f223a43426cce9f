#include "FakeCloud.h"
#include "FakeCloudService.h"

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
    FakeCloudService service(cloud);
    service.addMember(QStringLiteral("13800000000"), QStringLiteral("halvoris123"), QStringLiteral("试用账号"));
    if (!cloud.start(quint16(port)))
        return 1;
    QTextStream(stdout) << "fake cloud at " << cloud.url().toString() << "\n"
                        << "  HALVORIS_API_BASE_URL=" << cloud.url(QStringLiteral("/api/")).toString() << "\n"
                        << "  HALVORIS_FILE_BASE_URL=" << cloud.url(QStringLiteral("/files/")).toString() << "\n"
                        << "  account 13800000000, password halvoris123" << Qt::endl;
    return app.exec();
}
