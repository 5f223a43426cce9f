/*
 * Serves one member and ten official presets from memory and prints the base URLs and login to use
 * with them. All data is added before start(), so the first request already finds it. The exit
 * code is 2 for a bad port and 1 when the server cannot start.
 */
#include "FakeCloud.h"
#include "FakeCloudService.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

// Serves the fake cloud on a fixed port for trying the program by hand: halvoris_fakecloud <port>
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    bool ok = false;
    // A missing argument gives an empty string, which fails to convert, so it ends at the usage
    // line like a non-number.
    const uint port = app.arguments().value(1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "usage: halvoris_fakecloud <port>\n";
        return 2;
    }
    FakeCloud cloud;
    FakeCloudService service(cloud);
    service.addMember(QStringLiteral("13800000000"), QStringLiteral("halvoris123"), QStringLiteral("试用账号"));
    // Official presets of a five-band dongle: two pages of the library list.
    const QStringList names { QStringLiteral("流行"), QStringLiteral("摇滚"), QStringLiteral("古典"),
                              QStringLiteral("爵士"), QStringLiteral("人声"), QStringLiteral("低音增强"),
                              QStringLiteral("电子"), QStringLiteral("民谣"), QStringLiteral("游戏"),
                              QStringLiteral("影院") };
    for (int i = 0; i < names.size(); ++i) {
        FakeCloudService::Preset preset;
        preset.deviceName = QStringLiteral("GERVA DSP");
        preset.eqName = names.at(i);
        preset.eqDetail = QStringLiteral("官方调音 %1").arg(i + 1);
        // The first number runs from -2 to 2 and the thirteenth from 3 down to 0: i = 4 gives 2
        // and 3, i = 7 gives 0 and 0. The pair repeats only after 20 presets, so these ten all
        // differ.
        preset.eqData
            = QStringLiteral("%1 100 0.7 -1 1000 1.0 2 3000 1.2 0 6000 0.7 %2 10000 0.7").arg(i % 5 - 2).arg(3 - i % 4);
        preset.iirStr = QStringLiteral("0 0 0 0 0");
        preset.likeCnt = 10 * i;
        service.addOfficialPreset(preset);
    }
    if (!cloud.start(quint16(port)))
        return 1;
    QTextStream(stdout) << "fake cloud at " << cloud.url().toString() << "\n"
                        << "  HALVORIS_API_BASE_URL=" << cloud.url(QStringLiteral("/api/")).toString() << "\n"
                        << "  HALVORIS_FILE_BASE_URL=" << cloud.url(QStringLiteral("/files/")).toString() << "\n"
                        << "  account 13800000000, password halvoris123" << Qt::endl;
    return app.exec();
}
