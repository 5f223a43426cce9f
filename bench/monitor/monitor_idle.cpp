// Runs the device monitor over the real hidapi for the given number of seconds (default 30) and exits,
// so that its idle cost can be measured from outside, e.g. /usr/bin/time -v.
#include "Monitor/DeviceMonitorThread.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    DeviceMonitorThread monitor;
    monitor.startMonitoring();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    const int result = app.exec();
    monitor.stopMonitoring();
    return result;
}
