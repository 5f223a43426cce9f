#pragma once

#include "FeatureArea.h"
#include "FirmwarePort.h"
#include "FirmwareTarget.h"
#include "FirmwareTimings.h"
#include "FirmwareUpgradePage.h"
#include "RunLeftovers.h"
#include "WaitingDeviceNames.h"
#include "WaitingDevices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <memory>

class AppShell;
class FirmwarePageDisplay;
class FirmwareUpgradeFlow;
class SoundCardDfu;
class UpgradeRunControl;
struct FirmwareVersionRecord;

// The firmware area: builds the firmware page, shows the current device's versions and the device
// waiting in a loader, and owns the upgrade runs, the upgrade button's flow and the sound card's DFU.
class FirmwarePages : public QObject, public FeatureArea, public FirmwarePort
{
    Q_OBJECT

public:
    static constexpr int PAGE_CODE = 7;
    static constexpr int STACK_INDEX = 8;

    explicit FirmwarePages(AppShell &shell, QObject *parent = nullptr);
    ~FirmwarePages() override;

    void setTimings(const FirmwareTimings &timings);

    // FeatureArea
    QVector<PageBuilder> pageBuilders() override;
    void start() override;
    void pageShown(int code) override;
    void shutdown() override;

    // FirmwarePort
    void checkDeviceFirmwareVersion(const QString &deviceName) override;
    QStringList bootloaderPorts() override;
    void startSoundCardFirmwareDownload(const QString &firmwarePath) override;
    void waitingDeviceArrived(const QStringList &ports) override;
    void showDeviceProduct(const QPixmap &picture, const QString &name) override;
    void showDeviceVersion(const QString &version) override;
    void clearDeviceVersions() override;
    void waitingDeviceLeft() override;
    void productLeft(const QString &deviceId) override;
    void productBack(const QString &deviceId) override;
    bool keepsPageForNextProduct(const QString &leavingId) override;
    bool mayShowPageForWaitingDevice(bool overTheAir, const QStringList &nodes) override;

    QWidget *createFirmwareUpgradePage();
    // Names the device that waits in the serial bootloader or in the dongles' loader.
    void waitUpgradeDevieList();

    FirmwareUpgradePage *page() const;
    UpgradeRunControl *runControl() const { return m_runControl; }
    FirmwareUpgradeFlow *upgradeFlow() const { return m_flow; }
    SoundCardDfu *soundCardDfu() const { return m_dfu; }
    WaitingDevices &waitingDevices() { return m_waiting; }
    // What the latest run said last under the device it was for, shown or not.
    QString runOutcome() const;

protected:
    // Notes the page leaving the screen: shown again, it is the user coming back. Left with a run on it, what the run
    // leaves behind does not bring the window back to it.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A version check has come to its end: its answer shown, failed or dropped (for tests and logs).
    void versionCheckEnded();

private:
    FirmwareTarget currentTarget();
    // The current product itself, whatever waits.
    FirmwareTarget currentProduct() const;
    // Asks for the newest firmware of the model of the target; the answer is shown while the target stays.
    void checkVersion(const QString &deviceName, const FirmwareTarget &target);
    quint64 &versionCheck(const FirmwareTarget &target);
    void onVersionAnswer(quint64 check, const FirmwareTarget &target, const QString &deviceName,
                         const FirmwareVersionRecord &record);
    QString newVersionText(const QString &version, const QString &notes) const;
    // A run has ended: the page says what the device it wrote holds, once that device can tell, and holds its end
    // until the user moves on.
    void onRunEnded(bool success);
    // The current product's own run has ended: named with its outcome, its versions read once it answers.
    void endProductsOwnRun();
    // A press or a run for the waiting device has failed with it still there: it stays named, as the page knew it,
    // with the line until a press or its going.
    void keepWaitingDeviceWithOutcome(const FirmwareTarget &device, const QString &line);
    // A failed run of the product is said on its page while nothing waits: the line, with its offer usable.
    void sayProductFailure(const QString &productKey);
    // A press ends the page's hold on a device a run wrote: it names what the press is for.
    void onUpgradePressed();
    void showNewestVersion(const FirmwareVersionRecord &record, const FirmwareTarget &target);
    // The state line's word on the comparison of the device's version with the newest one; a run's outcome stays,
    // but for a success followed by an offer of the newest.
    void showVersionClaim(const FirmwareTarget &target, const QString &text, bool offersNewest);
    // The page names the product again: its versions are read, and a failed run of it is said.
    void readProductAgain(const FirmwareTarget &target);
    // What was said of waiting devices that have gone goes with them.
    void forgetGoneDevices();
    // The page names the run's device with its end until the user moves on, whatever waits beside it.
    void holdRunDevice();
    // While a run's end is held, whether naming the device would have to wait for the user to move on: the product,
    // the device of a failed run, or one that waited as the run ended.
    bool waitsForUserToMoveOn(const FirmwareTarget &target) const;
    // The page stops holding the device a run was for: its outcome may be replaced from now on.
    void releaseRunDevice();
    // The waiting devices have forgotten the device at a node (gone, or another one there): what was said of it goes,
    // but for a run's device, whose words stay until the user moves on.
    void onWaitingDeviceForgotten(const FirmwareTarget &device);
    // A run, or a press for a waiting device, is under way.
    bool isRunOnPage() const;
    // The page is the window's current one, also while the window is hidden to the tray or minimised.
    bool isUsersPage() const;
    // The product the latest run restarted, while the run control awaits it back, and where the run writes.
    RunLeftovers::Restart awaitedRestart() const;

    AppShell &m_shell;
    FirmwareTimings m_timings;
    WaitingDevices m_waiting;
    // What a run the user walked away from leaves behind, from the moment they left its page until they come back.
    RunLeftovers m_leftovers { m_waiting };
    QPointer<FirmwareUpgradePage> m_page;
    std::unique_ptr<FirmwarePageDisplay> m_display;
    UpgradeRunControl *m_runControl = nullptr;
    FirmwareUpgradeFlow *m_flow = nullptr;
    SoundCardDfu *m_dfu = nullptr;
    bool m_runSucceeded = false; // how the latest run ended
    bool m_pageHidden = true; // since it was last shown: a navigation to it now is the user coming back
    // What the failed runs of products ended with, by product, until a press for it or its going.
    QHash<QString, QString> m_productFailures;
    // The page names the device a run was for (the product itself, or the device as it waited: written and
    // restarting, or gone mid-write) with its outcome, whatever waits beside it, until the user moves on: the page
    // shown again, a press, another product chosen.
    bool m_holdsRunDevice = false;
    // The run's device was forgotten at its node while its words stayed: they go when the user moves on.
    bool m_runDeviceForgotten = false;
    // The devices waiting as the held run ended, but those seen gone since.
    QVector<FirmwareTarget> m_besideEnd;
    // The product shown next is nobody's choice (the shown one left, or one came with none shown) while a run is said
    // on the page: its device stays named.
    bool m_nextProductUnchosen = false;
    // A press is under way: from the button until it ends without a run, or its run ends.
    bool m_pressUnderWay = false;
    // A run has ended since the page was last shown.
    bool m_runEndedSinceShown = false;
    QString m_productModel; // the model the device pages last asked the versions of
    QString m_productModelKey; // and the product it is the model of
    // Number the checks, a product's apart from a waiting device's: an answer applies only to the latest of its
    // kind, so a product read again while a waiting device is named costs that device nothing.
    quint64 m_productCheck = 0;
    quint64 m_waitingDeviceCheck = 0;
};
