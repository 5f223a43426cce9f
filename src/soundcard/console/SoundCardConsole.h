#pragma once

#include "FeatureArea.h"
#include "SoundCardPort.h"
#include "SoundCardState.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class AppShell;
class AudioHidCtrl;
class AutoGainCheck;
class CardChangeWatch;
class SoundCardInputPage;
class SoundCardWorkspace;
class WorkspaceAutoSave;
class SoundCardMixerPage;
class SoundCardOutputPage;
class SoundCardDevicePage;
class SoundCardDialogs;
class SchemeList;
class SchemeFileOperations;
struct SoundCardDeviceInfo;
class QWidget;

// The sound-card console: the card's four pages (stack 9 to 12), the state they share and the
// card lookup every operation starts with. The shell builds the pages through pageBuilders and
// never touches a console widget; other areas reach the console through SoundCardPort.
class SoundCardConsole : public QObject, public FeatureArea, public SoundCardPort
{
    Q_OBJECT

public:
    // window parents the console's dialogs (none given: the shell's dialog parent at initState).
    explicit SoundCardConsole(AppShell &shell, QWidget *window = nullptr);
    ~SoundCardConsole() override;

    // FeatureArea
    void initState() override;
    QVector<PageBuilder> pageBuilders() override;
    // Watches the input, mixer and output pages for the workspace auto-save.
    void start() override;
    QVector<PopupMenu> popupMenus() override;
    void applyProductLook(const ProductLookState &state) override;
    void shutdown() override;

    // SoundCardPort
    void setProductPicture(const QPixmap &picture) override { setProductPixmap(picture); }
    void showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber) override;
    void showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                           const QList<uint> &bufferSizes, uint preferredSize) override;
    void setAsioTargets(uint handle, uint asioInstance) override;
    void setAsioSettingsAvailable(bool available) override;
    void showAsioSampleRate(uint rate) override;
    void setAsioBufferSizes(const QList<uint> &sizes) override;
    void showAsioBufferSize(uint size) override;
    void setAsioSafeMode(bool on) override;
    int querySoundCardDeviceStatus() override;
    void querySoundCardDeviceDefaultConfig() override;
    void setMixerConfigByStatus(const QByteArray &status, int index) override;
    void markWorkspaceSaved() override;
    void connectStatusReports(AudioHidCtrl *card) override;
    void enableAutoSaveAfterDeviceConnected() override;
    void dropStatusConnection() override;
    void saveWorkspaceBeforeCardGoes(AudioHidCtrl *card) override;
    void loadConfigSchemesFromDir() override;
    void checkMatchingSchemeSlot() override;
    void readSoundCardAgain() override;

    // The console's half of linking a card: status reports connected, device information, status and
    // live mixers read, the stored configurations read into the current scheme, the schemes listed and
    // matched, the baseline set and the auto-save switched on.
    void onSoundCardLinked(const SoundCardDeviceInfo &info);
    // One level report of card; reports of any other card object, and short ones, are dropped.
    void onSoundCardStatusReport(AudioHidCtrl *card, const QVector<quint8> &report);
    // The folder of the scheme files.
    QString schemeFolder() const;

    // While a long run (an apply) is under way, further applies are refused and a read-in asked for by a
    // status report waits until the run ends.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // Runs a modal dialog with the console busy, so that no read-in, idle save or scheme operation starts inside
    // it; false without asking when something else is running, else the dialog's answer.
    bool whileBusy(const std::function<bool()> &dialog);
    SoundCardWorkspace &workspace();
    WorkspaceAutoSave &autoSave() const { return *m_autoSave; }
    SchemeList &schemeList() const { return *m_schemeList; }
    SchemeFileOperations &schemeFiles() const { return *m_schemeFiles; }
    CardChangeWatch &cardChanges() const { return *m_cardChanges; }

    // The device page's entry points.
    // "v" + the controller firmware, and the serial number.
    void showDeviceInfo(const SoundCardDeviceInfo &info);
    // "v%X.%02X" of the USB revision's high and low byte.
    void showFirmwareVersion(int usbRevision);
    void showAsioChoices(const QList<uint> &rates, uint currentRate, const QList<uint> &sizes, uint preferredSize);
    void setProductPixmap(const QPixmap &picture);

    // The console's dialogs; tests put scripted ones in.
    SoundCardDialogs &dialogs() const { return *m_dialogs; }
    void setDialogs(std::unique_ptr<SoundCardDialogs> dialogs);
    QWidget *dialogParent() const;

    // The current device's card, looked up afresh; null when the entry is missing or gone.
    AudioHidCtrl *currentCard() const;

    AppShell &shell() const { return m_shell; }
    SoundCardState &state() { return m_state; }
    AutoGainCheck *autoGainCheck() const { return m_autoGainCheck.get(); }
    SoundCardInputPage *inputPage() const { return m_inputPage.get(); }
    SoundCardMixerPage *mixerPage() const { return m_mixerPage.get(); }
    SoundCardOutputPage *outputPage() const { return m_outputPage.get(); }
    SoundCardDevicePage *devicePage() const { return m_devicePage.get(); }

    QWidget *createSoundCardDevicePage();
    QWidget *createSoundCardInputPage();
    QWidget *createSoundCardMixerPage();
    QWidget *createSoundCardOutputPage();

    // A change that the pages' event watch cannot see (a choice in a popup menu) asks the workspace
    // comparison to run; nothing while the workspace watch is not set up.
    void restartWorkspaceChangeTimer();

public slots:
    // The firmware area's download progress, shown on the device page.
    void showFirmwareDownloadText(const QString &text);
    void showFirmwareDownloadProgress(int percent);

signals:
    // The firmware button: the chosen file for the firmware area to download.
    void firmwareDownloadRequested(const QString &path);

private:
    // The card's four live mixers into the live configuration.
    void readLiveMixers(AudioHidCtrl &card);
    // The read-in that a change of the card asks for: its status, and the scheme slot it plays.
    void readChangedCard();
    // The pages as a configuration.
    Quarnel::Config shownWorkspace();
    // After a read-in: what it changed on the pages is judged once the card has settled (see CardChangeWatch).
    void followCardChange(const Quarnel::Config &shownBefore);

    AppShell &m_shell;
    QWidget *m_window;
    SoundCardState m_state;
    std::unique_ptr<AutoGainCheck> m_autoGainCheck;
    std::unique_ptr<SoundCardInputPage> m_inputPage;
    std::unique_ptr<SoundCardMixerPage> m_mixerPage;
    std::unique_ptr<SoundCardOutputPage> m_outputPage;
    std::unique_ptr<SoundCardDevicePage> m_devicePage;
    std::unique_ptr<SoundCardDialogs> m_dialogs;
    QMetaObject::Connection m_soundcard_status_connection;
    // The card whose status the console reads, and whose workspace its pages show.
    QPointer<AudioHidCtrl> m_linkedCard;
    bool m_shortReportLogged = false;
    bool m_busy = false;
    bool m_readInPending = false;
    std::unique_ptr<SoundCardWorkspace> m_workspace;
    std::unique_ptr<SchemeList> m_schemeList;
    std::unique_ptr<SchemeFileOperations> m_schemeFiles;
    std::unique_ptr<WorkspaceAutoSave> m_autoSave;
    std::unique_ptr<CardChangeWatch> m_cardChanges;
    // The watched pages' root widgets, as the builders returned them.
    QPointer<QWidget> m_soundcard_input_page, m_soundcard_mixer_page, m_soundcard_output_page;
};
