#include "UpgradeDeviceProbe.h"

#include "AppShell.h"
#include "DevicePagesPort.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "SideBar.h"
#include "UsbPlaces.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

UpgradeDeviceProbe::UpgradeDeviceProbe(AppShell &shell, std::function<QStringList()> bootloaderPorts, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_bootloaderPorts(std::move(bootloaderPorts))
{
}

void UpgradeDeviceProbe::startCheckingUpgradeDevice(int mode, int intervalMs)
{
    stop();
    m_shown.clear();
    m_timer_check_upgrade_device = new QTimer(this);
    connect(m_timer_check_upgrade_device, &QTimer::timeout, this, [this, mode] { onCheckUpgradeDeviceTimer(mode); });
    m_timer_check_upgrade_device->start(intervalMs);
}

void UpgradeDeviceProbe::resumeCheckingUpgradeDevice(int intervalMs, const QString &writtenPort)
{
    startCheckingUpgradeDevice(0, intervalMs);
    // Its port may linger while it restarts; only its going and coming back is a new visit. Any other port is.
    if (!writtenPort.isEmpty())
        m_shown << visitOf(writtenPort);
}

QString UpgradeDeviceProbe::visitOf(const QString &port)
{
    return port + QLatin1Char('@') + UsbPlaces::current().placeOf(port);
}

void UpgradeDeviceProbe::stop()
{
    if (m_timer_check_upgrade_device) {
        m_timer_check_upgrade_device->stop();
        m_timer_check_upgrade_device->deleteLater();
        m_timer_check_upgrade_device = nullptr;
    }
}

bool UpgradeDeviceProbe::isActive() const
{
    return m_timer_check_upgrade_device && m_timer_check_upgrade_device->isActive();
}

UpgradeDeviceProbe::FirmwareEntry UpgradeDeviceProbe::firmwareEntryOf(const QString &deviceKey)
{
    static const struct
    {
        const char *prefix;
        FirmwareEntry entry;
    } entries[] = {
        { "USB_31B2_", { 0, 5 } }, { "USB_3302_", { 1, 7 } }, { "USB_2FC6_", { 2, 3 } }, { "USB_152A_", { 3, 6 } }
    };
    for (const auto &row : entries)
        if (deviceKey.contains(QLatin1String(row.prefix)))
            return row.entry;
    return { 0, 5 };
}

void UpgradeDeviceProbe::onCheckUpgradeDeviceTimer(int mode)
{
    if (mode != 0)
        return;
    const QStringList ports = m_bootloaderPorts();
    const bool present = !ports.isEmpty();
    // A state change is worth one line; every tick would flood the log.
    if (present != m_lastPresent)
        qDebug() << "bootloader present:" << present << ports;
    m_lastPresent = present;
    // A port at another USB place than before is another earphone, replugged there between two looks.
    QStringList visits;
    for (const QString &port : ports)
        visits << visitOf(port);
    const bool left = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                  [&visits](const QString &visit) { return !visits.contains(visit); });
    QStringList arrived;
    for (int i = 0; i < ports.size(); ++i) {
        if (!m_shown.contains(visits.at(i)))
            arrived << ports.at(i);
    }
    m_shown = visits;
    if (!present) {
        // The earphone that waited there has gone: nothing is named, offered or written for it any more.
        if (GLOB_is_dsp_ear_on_upgrade_state.exchange(false))
            m_shell.firmware().waitingDeviceLeft();
        return;
    }
    // One that went as another came is gone all the same, whatever a run's end made of the flag: what was said of it
    // goes first.
    if (left)
        m_shell.firmware().waitingDeviceLeft();
    if (!arrived.isEmpty())
        showWaitingDevice(arrived);
}

void UpgradeDeviceProbe::showWaitingDevice(const QStringList &arrived)
{
    // The normal look with no product current; a current product keeps its own.
    m_shell.applyCurrentProductSheet();
    GLOB_is_dsp_ear_on_upgrade_state.exchange(true);
    // Not for what a run the user walked away from left behind: that waits on the page.
    if (m_shell.firmware().mayShowPageForWaitingDevice(false, arrived)) {
        m_shell.navigateTo(7);
        const FirmwareEntry entry = firmwareEntryOf(m_shell.devicePages().getCurrDeviceName());
        if (SideBar *bar = m_shell.familySideBar(entry.sideBarKey))
            bar->setCurrentIndex(entry.index);
    }
    m_shell.firmware().waitingDeviceArrived(arrived);
}
