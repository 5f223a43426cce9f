#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class AppShell;
class QTimer;

// Notices a device waiting in the serial bootloader and sends the user to the firmware page, and notices it
// leave: the firmware area lets it go, and the upgrade state drops with the last one. Each bootloader port is a
// device of its own. Asks in the GUI thread every interval; an
// upgrade run stops it and, when it has ended, restarts it (after a failure) or resumes it (after a success).
class UpgradeDeviceProbe : public QObject
{
    Q_OBJECT

public:
    UpgradeDeviceProbe(AppShell &shell, std::function<QStringList()> bootloaderPorts, QObject *parent = nullptr);

    // Restarts the probe; only mode 0 asks the bootloader.
    void startCheckingUpgradeDevice(int mode, int intervalMs = 2000);
    // Restarts it in mode 0 with the written port taken as shown: it is the earphone just written, restarting.
    void resumeCheckingUpgradeDevice(int intervalMs, const QString &writtenPort);
    void stop();
    bool isActive() const;

    // The family side bar (key) and its firmware entry (index) for a device key.
    struct FirmwareEntry
    {
        int sideBarKey;
        int index;
    };
    static FirmwareEntry firmwareEntryOf(const QString &deviceKey);

private:
    void onCheckUpgradeDeviceTimer(int mode);
    void showWaitingDevice(const QStringList &arrived);
    // A port as one earphone's visit: the port where it is plugged in.
    static QString visitOf(const QString &port);

    AppShell &m_shell;
    std::function<QStringList()> m_bootloaderPorts;
    QPointer<QTimer> m_timer_check_upgrade_device;
    bool m_lastPresent = false;
    // The visits (visitOf) found since they were last missing: shown waiting (or written).
    QStringList m_shown;
};
