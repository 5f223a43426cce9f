#pragma once

#include "AppShell.h"
#include "NullPorts.h"

#include <QCoreApplication>

#include <QMap>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QVector>

// Records what an area asks of the shell and answers its questions from a script. Ports
// default to ports that answer nothing; a test sets its own fakes where the area calls a neighbour.
class FakeAppShell : public AppShell
{
public:
    struct ToastRecord
    {
        QString text;
        int durationMs;
        Toast::Status status;
    };

    void navigateTo(int code) override { navigations.append(code); }
    SideBar *familySideBar(int key) const override;
    void showFamilySideBar(int key) override { shownSideBars.append(key); }
    int shownFamilySideBar() const override { return shownSideBars.isEmpty() ? firstSideBar : shownSideBars.last(); }
    void setUserItem(const QString &name, const QPixmap &avatar) override;
    void selectOldItem(int sideBar) override { oldItemSelections.append(sideBar); }
    int oldSelectItem() const override { return oldItem; }

    void toast(const QString &text, int durationMs, Toast::Status status) override;
    bool confirm(const QString &title, const QString &text) override;
    void alert(const QString &title, const QString &text) override;
    AlertboxProgressDialog *progressDialog() override { return progress; }

    void applyCurrentProductSheet() override { ++currentSheetRequests; }
    void switchStylesheet(const QString &currDeviceName, int deviceState) override
    {
        stylesheetSwitches.append(currDeviceName + QLatin1Char('|') + QString::number(deviceState));
    }
    int effectiveTheme() const override { return theme; }
    QPixmap productPicture(const QString &model) const override;

    DeviceMonitorThread *deviceMonitor() const override { return monitor; }
    void runExternalTool(ProcessWorker *worker, const QString &program, const QString &workDir) override;
    void startCheckingUpgradeDevice(int mode, int intervalMs) override { probeStarts.append({ mode, intervalMs }); }
    void stopCheckingUpgradeDevice() override { ++probeStops; }
    void resumeCheckingUpgradeDevice(int intervalMs, const QString &) override { probeResumes.append(intervalMs); }
    int languageIndex() const override { return language; }
    void showHomeEqThumbnail(bool thumbnail) override { homeThumbnails.append(thumbnail); }
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override
    {
        effectDisplays.append(name + QLatin1Char('|') + iconPath);
    }
    QWidget *dialogParent() const override { return window; }
    QString applicationDir() const override
    {
        return appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
    }
    void selectSideBarItem(int, int) override { }
    QPixmap currentProductPicture() const override { return QPixmap(); }
    void showHomeProductPicture(const QPixmap &) override { }
    void showHomeEqCurve(const QVector<double> &, const QVector<double> &) override { }
    void selectHomeFilter(int) override { }
    void setTrayToolTip(const QString &) override { }
    void hideCustomMenu() override { }
    void reSizePixmap() override { }
    void refreshDeviceTypeCounts() override { }
    qint64 elapsedMs() const override { return 0; }
    void afterFirstPaint(QObject *, std::function<void()> work) override { work(); }

    DevicePagesPort &devicePages() override { return devicePagesPort ? *devicePagesPort : m_nullDevicePages; }
    SoundEffectPort &soundEffect() override { return soundEffectPort ? *soundEffectPort : m_nullSoundEffect; }
    SoundCardPort &soundCard() override { return soundCardPort ? *soundCardPort : m_nullSoundCard; }
    CloudPort &cloud() override { return cloudPort ? *cloudPort : m_nullCloud; }
    FirmwarePort &firmware() override { return firmwarePort ? *firmwarePort : m_nullFirmware; }

    // The last toast's text, or empty.
    QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.last().text; }

    // Recorded calls.
    QVector<int> navigations;
    QVector<int> shownSideBars;
    QVector<bool> homeThumbnails; // true: EQ thumbnail, false: effect picture
    QVector<ToastRecord> toasts;
    QStringList questions; // "title|text" of every confirm and alert
    int currentSheetRequests = 0;
    QStringList stylesheetSwitches; // "name|deviceState"
    QStringList toolRuns; // "program|workDir"
    QStringList effectDisplays; // "name|iconPath" of every current-effect caption update
    ProcessWorker *toolWorker = nullptr; // the last run's worker, handed over to the shell
    QVector<QPair<int, int>> probeStarts; // (mode, interval) of every probe (re)start
    int probeStops = 0;
    QVector<int> probeResumes; // interval of every resumption after a run that wrote the bootloader's earphone
    QString userName;
    QPixmap userAvatar;
    QVector<int> oldItemSelections; // side bar of every selectOldItem

    // Script.
    QQueue<bool> confirmAnswers; // empty: confirm answers defaultConfirm
    bool defaultConfirm = true;
    int theme = 0;
    int language = 0;
    int oldItem = 0;
    int firstSideBar = -1; // the family bar on display before any was placed; -1 none
    QMap<QString, QPixmap> pictures;
    QVector<SideBar *> sideBars;
    DeviceMonitorThread *monitor = nullptr;
    QWidget *window = nullptr;
    QString appDir;
    AlertboxProgressDialog *progress = nullptr;

    DevicePagesPort *devicePagesPort = nullptr;
    SoundEffectPort *soundEffectPort = nullptr;
    SoundCardPort *soundCardPort = nullptr;
    CloudPort *cloudPort = nullptr;
    FirmwarePort *firmwarePort = nullptr;

private:
    NullDevicePagesPort m_nullDevicePages;
    NullSoundEffectPort m_nullSoundEffect;
    NullSoundCardPort m_nullSoundCard;
    NullCloudPort m_nullCloud;
    NullFirmwarePort m_nullFirmware;
};
