#pragma once

#include "FirmwareTarget.h"
#include "FirmwareTimings.h"
#include "FirmwareVersionRecord.h"
#include "UpgradeRecords.h"
#include "WaitingDeviceNames.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AppShell;
class FirmwarePageDisplay;
class HttpDownloader;
class UpgradeRunControl;
class WaitingDevices;

// What a press of the firmware page's upgrade button does: names the device it is for (one waiting in a
// loader, else the current product), asks the cloud for its newest firmware, offers it, downloads the file
// into the firmware folder and checks its MD5; then starts the in-program upgrade, or for a DAC/amplifier
// makes sure its USB audio driver is in place and hands the folder to the chip tool through the shell.
// GUI thread.
class FirmwareUpgradeFlow : public QObject
{
    Q_OBJECT

public:
    static const char *const TOOL_FILE_NAME;
    static const char *const DRIVER_SETUP_FILE_NAME;
    static constexpr int DRIVER_SETUP_START_MS = 30000;
    static constexpr int DRIVER_SETUP_FINISH_MS = 30000;

    FirmwareUpgradeFlow(AppShell &shell, FirmwarePageDisplay &display, UpgradeRunControl &runControl,
                        WaitingDevices &waiting, QObject *parent = nullptr);

    void setTimings(const FirmwareTimings &timings) { m_timings = timings; }
    // The folder of the running program by default; the firmware and driver folders are below it.
    void setAppFolder(const QString &folder) { m_appFolder = folder; }
    // Whether the DAC/amplifier's USB audio driver is looked up in the registry. On Linux the chip
    // tool reaches the chip through libusb and there is no such driver, so it counts as in place.
    void setDriverCheckEnabled(bool enabled) { m_driverCheckEnabled = enabled; }

    // A press for a device waiting in a loader or the bootloader is under way: its offer, prompt or download.
    bool isPressForWaitingDevice() const { return m_activePress != 0 && m_pressTarget.isWaitingDevice(); }

    QString firmwareFolder() const;
    QString toolPath() const;
    QString driverFolder() const;
    QString driverSetupPath() const;

public slots:
    // The clicked handler of the upgrade button.
    void onUpgradeClicked();
    // Another product has become current (or none is), or a device has started or stopped waiting in a
    // loader: a press made for the device named before ends here, its download cancelled and its file
    // dropped, and nothing is run for it.
    void dropOfferOfAnotherProduct();

signals:
    // The press has come to an end that needs no further step (for tests and logs).
    void flowEnded();
    // The dongle waiting in the loader, which the press was for, did not answer; the state line says so.
    void waitingDeviceUnanswered(const FirmwareTarget &device, const QString &line);

private:
    struct Offer
    {
        quint64 press = 0; // the press it was made for, and so the device named then (m_pressTarget)
        FirmwareVersionRecord record;
        int family = -1;
        QString deviceVersion;
    };

    FirmwareTarget currentTarget();
    // Names the target on the page and gives its model; false when the press has ended here, or has begun anew
    // for the current product since the loader it named does not answer.
    bool nameTarget(const FirmwareTarget &target, QString *name);
    void nameWaitingDevice(const FirmwareTarget &target, const WaitingDeviceNames::Named &waiting);
    // The loader asked at the press did not answer: the press ends said for the dongle known there, else it is for
    // what waits besides, or the current product.
    void failUnansweredLoader(const FirmwareTarget &loader, WaitingDeviceNames::LoaderIds read);
    void onNewestVersion(Offer offer);
    bool decideOffer(Offer &offer);
    void continueAfterPause(const Offer &offer);
    void startDownload(const Offer &offer);
    void onDownloadFinished(const Offer &offer, const QString &stagedPath, const QString &finalPath);
    // True while the offer's press goes on with its device named. A press whose device is no longer the
    // one named ends here; one that has already ended is left alone.
    bool keepsItsProduct(const Offer &offer);
    // The press is over without a further step: the download goes and the button comes back.
    void endPress();
    // The press has handed its file to a run, which brings the button back at its end.
    void handOver()
    {
        m_activePress = 0;
        m_recordWritten = {};
    }
    // The press is for the current product, a DAC/amplifier, which the chip tool upgrades.
    bool isDacAmpTarget() const;
    bool dacAmpUsesDriver();
    void runDriverSetup(const Offer &offer);
    void startTool();
    void endWithButton();
    // A download that brought no usable file: said on the state line, and the button comes back.
    void failDownload();
    QString currentKey() const;
    QString promptText(const FirmwareVersionRecord &record) const;

    AppShell &m_shell;
    FirmwarePageDisplay &m_display;
    UpgradeRunControl &m_runControl;
    WaitingDevices &m_waiting;
    FirmwareTimings m_timings;
    QString m_appFolder;
    bool m_driverCheckEnabled;
    QPointer<HttpDownloader> m_downloader;
    quint64 m_pressCount = 0;
    quint64 m_activePress = 0; // the press under way; 0 for none
    FirmwareTarget m_pressTarget; // the device it was made for
    QString m_pressModel; // and the model it was taken for
    QString m_stagedPath; // the file the download under way is written to
    UpgradeRecords::Unit m_recordWritten; // the unit whose upgrade record the press under way wrote
};
