#pragma once

#include "FirmwareTarget.h"
#include "FirmwareTimings.h"
#include "FirmwareUpdater.h"
#include "RestartedDeviceSearch.h"
#include "UpgradeRecords.h"
#include "WaitingDeviceNames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class AppShell;
class FirmwarePageDisplay;
class WaitingDevices;
class Wendmoor2Ota;

// The loader object of the latest over-the-air run; null once its run's thread has deleted it.
extern QPointer<Wendmoor2Ota> GLOB_wendmoor2_ota;

// Starts an in-program firmware upgrade of the device the firmware page names once its file is at hand
// (a device waiting in a loader, else the current product): the serial bootloader of the register-protocol
// earphones or the over-the-air loader of the DSP dongles, each run in a thread of its own; tells the device
// monitor that the device will disappear and come back, and says progress and outcome on the firmware page under
// the device the run is for. GUI thread.
class UpgradeRunControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int REBOOT_GRACE_END_MS = 20;

    UpgradeRunControl(AppShell &shell, FirmwarePageDisplay &display, WaitingDevices &waiting,
                      QObject *parent = nullptr);
    ~UpgradeRunControl() override;

    void setTimings(const FirmwareTimings &timings) { m_timings = timings; }
    void setFirmwarePath(const QString &path) { m_upgrade_firmware_path = path; }
    QString firmwarePath() const { return m_upgrade_firmware_path; }
    // The thread of the latest run while it exists.
    QThread *runThread() const { return m_upgrade_thread; }
    // From a press's hand-over until the run's end has been reported (or no run could start).
    bool isRunUnderWay() const { return m_runUnderWay; }
    // The product that a run sent into a loader or the bootloader: the runs that write the device waiting there are
    // its own. Empty when the latest run restarted no product, or wrote another device that waited.
    QString restartedProduct() const { return m_restartedDeviceId; }
    bool restartedProductIsBack() const { return m_restartedBack; }
    // The device pages have the product running again.
    void productBack(const QString &deviceId);
    // The product's own run, over or failing, left its device waiting where it wrote it, and it waits there still.
    bool leftWaitingByItsRun(const QString &deviceId);
    // What the latest run was started for: a device waiting in a loader, or the current product then.
    const FirmwareTarget &runTarget() const { return m_runTarget; }
    // Where the latest run wrote its device: the loader a product's own run restarted it into once the run knows it
    // for its own (no node before), or the waiting device it was started for. No node once that device has been seen
    // gone from it, or the node at another USB place: what stands there then is another device.
    FirmwareTarget runWroteAt() const;
    // The waiting devices have forgotten the device at the node.
    void forgetDevice(const FirmwareTarget &device);

    // Reads the ids kept in the flash of the dongle waiting in the loader; the model they name is remembered for it.
    // A loader that did not answer is not asked again while it stays: its silence costs one wait.
    WaitingDeviceNames::LoaderIds readLoader(const FirmwareTarget &loader, quint16 *vendorId, quint16 *productId);

    // Where the product is plugged in, as the monitor knows its node; empty when that cannot be told.
    QString productPlace(const QString &deviceId) const;

    // Waits for the run's thread to end (shutdown).
    void waitForRun(int timeoutMs);

public slots:
    void onStartUpgrade();
    void onUpgradeStatusMessage(const QString &message, int state);
    void onUpgradeProgress(qlonglong percent, qlonglong totalStep);
    void onSerialUpgradeFinished(bool success);
    void onSerialUpgradeError(const QString &text);
    void onOtaUpgradeFinished(bool success);
    void onOtaUpgradeError(const QString &text);
    // The earphone that the run switched has come to its bootloader at this port.
    void onBootloaderFound(const QString &port);

signals:
    // A run's thread has started (for tests and logs).
    void runStarted();
    // A run has ended through its finish or error handler.
    void runEnded(bool success);

private:
    // A loader object with the area's reply waits, talking to the loader at the node alone.
    Wendmoor2Ota *createOta(const QString &node) const;
    // The current product is of the family and has its device object.
    bool currentProductIs(int family) const;
    // The current register dongle, to be sent into the bootloader: by its ids and the node the monitor knows.
    FirmwareUpdater::RunTarget currentProductSwitch() const;
    // The product's HID node as the monitor knows it; empty when it does not.
    QByteArray nodeOf(const QString &deviceId) const;
    void startSerialRun(FirmwareUpdater::RunTarget target);
    void restartStarted(const QString &deviceId);
    // The device the run restarted has shown up at the node: the run writes it there, and the page names it so.
    void foundRestartedDevice(const QString &node, const QString &model);
    // sendToLoader: the current dongle is restarted into its loader first.
    void startOtaRun(bool sendToLoader);
    // After the loader pause: the loader is looked for until it is found or the restart's bound has passed.
    void continueOtaRun();
    // The loader that the restarted dongle came to, once it is known: one that came after the restart where the
    // dongle is plugged in and keeps the dongle's own ids, or, where no ids can be read, the one loader that came
    // there; empty until then, and while several came there.
    QString restartedDongleLoader();
    // What a loader says it is: the restarted dongle's, another's, nothing of itself, or not a word.
    enum class LoaderOwner { Restarted, Another, Unread, Mute };
    LoaderOwner ownerOf(const QString &node);
    // A run that ends before its thread starts; a loader there waits for its image all the same.
    void failBeforeRun(const QString &text);
    // Whether any loader waits for its image now.
    void noteLoadersWaiting();
    // The device waiting is the one the latest run restarted: where the run wrote it, or plugged in again where the
    // product was.
    bool isRestartedDevice(const FirmwareTarget &target) const;
    QThread *newRunThread();
    void showRunFailure(const QString &text);
    // Steps shared by both finish handlers after their own.
    void finishRun(bool success);
    void settleAfterRun(bool success);
    void endRun(bool success);
    // The product the run restarted stays held as restarting while the run goes on, however long it takes.
    void holdRestartedProduct();
    // A failed run holds its product no longer: one that never left answers still and is back; one away is reported
    // gone at the monitor's next scan unless it is back by then.
    void releaseRestartedProduct();
    QString currentDeviceId() const;
    // The current product's model as the cloud knows it.
    QString currentModel() const;

    AppShell &m_shell;
    FirmwarePageDisplay &m_display;
    FirmwareTimings m_timings;
    QString m_upgrade_firmware_path;
    QPointer<QThread> m_upgrade_thread;
    WaitingDevices &m_waiting;
    FirmwareTarget m_runTarget;
    FirmwareTarget m_runWroteAt;
    bool m_wroteAtForgotten = false; // the device at m_runWroteAt's node is no longer the one the run wrote
    QString m_restartedDeviceId;
    QString m_restartedModel; // as the cloud knows it
    quint16 m_restartedProductId = 0;
    QString m_restartedPlace; // where it was plugged in; empty when that cannot be told
    RestartedDeviceSearch m_loaderSearch; // for the loader of the dongle the run restarted
    QHash<QString, LoaderOwner> m_loaderOwners; // of each loader that came since the restart
    // The upgrade records the serial run under way ends when it succeeds: those that named the port it writes, or the
    // unit's own.
    QList<UpgradeRecords::Unit> m_runRecords;
    UpgradeRecords::Unit m_productRecord; // the record of the unit the latest product's own serial run was for
    QElapsedTimer m_sinceLoaderRestart; // invalid when the run sent no dongle to its loader
    QElapsedTimer m_sinceHold; // since the restarted product's hold was last renewed
    bool m_restartedBack = false;
    bool m_runUnderWay = false;
    bool m_runFailing = false; // the run under way has said its failure
};
