/*
 * Ties the sound card's pages, workspace, scheme list, scheme files and auto-save to the current
 * card and decides when the card is read. Linking a card reads it in, lists the schemes, takes the
 * result as the saved workspace and turns the auto-save on, in that order. After that the card's
 * status reports drive the meters, and a report that says something changed leads to a new read,
 * whose pages before and after go to the change watch. The busy flag holds such reads back during
 * an apply or a question and lets a single one follow. The calls that show ASIO or firmware values
 * pass to the device page and do nothing before it exists.
 */
#include "SoundCardConsole.h"

#include "AppShell.h"
#include "AutoGainCheck.h"
#include "CardChangeWatch.h"
#include "DevicePagesPort.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "MixerStatus.h"
#include "SchemeFileOperations.h"
#include "SchemeList.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "SoundCardInputPage.h"
#include "SoundCardMeters.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardReadIn.h"
#include "SoundCardWorkspace.h"
#include "SwitchButtonWidget.h"
#include "USBDevice/AudioHidCtrl.h"
#include "VersionString.h"
#include "WorkspaceAutoSave.h"

#include "ClickableLabel.h"
#include "RoundedProgressBar.h"
#include <QCoreApplication>
#include <QDebug>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

SoundCardConsole::SoundCardConsole(AppShell &shell, QWidget *window)
    : m_shell(shell)
    , m_window(window)
    , m_state(shell.applicationDir())
    , m_dialogs(std::make_unique<SoundCardDialogs>())
    , m_schemeList(std::make_unique<SchemeList>(*this))
    , m_schemeFiles(std::make_unique<SchemeFileOperations>(*this))
    , m_cardChanges(std::make_unique<CardChangeWatch>(*this))
{
    // The auto-save gets its save as a callback, run with false so that it works without messages.
    m_autoSave = std::make_unique<WorkspaceAutoSave>(*this, [this] { return m_schemeFiles->saveConfigScheme(false); });
    // The card's firmware download is the firmware area's; its progress comes back through this port.
    connect(this, &SoundCardConsole::firmwareDownloadRequested, this,
            [this](const QString &path) { m_shell.firmware().startSoundCardFirmwareDownload(path); });
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
SoundCardConsole::~SoundCardConsole() = default;

// Replaces the whole state and makes the gain check, whose presence tells createSoundCardInputPage
// that this has been done. The gain check gets a function instead of a pointer, so it finds the
// card that is current at the time of asking.
void SoundCardConsole::initState()
{
    m_state = SoundCardState(m_shell.applicationDir());
    m_state.curr_use_config_scheme.schemeName = tr("预设1");
    m_state.curr_use_config_scheme.configAName = tr("配置A");
    m_state.curr_use_config_scheme.configBName = tr("配置B");
    m_autoGainCheck = std::make_unique<AutoGainCheck>([this] { return currentCard(); }, dialogParent());
}

QVector<FeatureArea::PageBuilder> SoundCardConsole::pageBuilders()
{
    return {
        { 9, QStringLiteral("createSoundCardDevicePage"), [this] { return createSoundCardDevicePage(); } },
        { 10, QStringLiteral("createSoundCardInputPage"), [this] { return createSoundCardInputPage(); } },
        { 11, QStringLiteral("createSoundCardMixerPage"), [this] { return createSoundCardMixerPage(); } },
        { 12, QStringLiteral("createSoundCardOutputPage"), [this] { return createSoundCardOutputPage(); } },
    };
}

void SoundCardConsole::shutdown()
{
    // The device pages let the card go first; whatever is still unsaved goes into the scheme file.
    m_autoSave->savePending([this] { return m_schemeFiles->saveWorkspaceBeforeCardGoes(currentCard()); });
    dropStatusConnection();
    // initState makes the gain check, so there is none if that has not run.
    if (m_autoGainCheck)
        m_autoGainCheck->timer()->stop();
}

// Looked up afresh at each call, because the current product can change. A name that is not in the
// map gives a default entry and so null, which callers have to check; the pointer does not give
// them ownership.
AudioHidCtrl *SoundCardConsole::currentCard() const
{
    return GLOB_map_soundcard_libusb.value(m_shell.devicePages().getCurrDeviceName()).data();
}

QWidget *SoundCardConsole::createSoundCardInputPage()
{
    // The input page is the one that sets up the state, once; a later build of the page keeps what
    // is there.
    if (!m_autoGainCheck)
        initState();
    m_inputPage = std::make_unique<SoundCardInputPage>(*this);
    m_soundcard_input_page = m_inputPage->createSoundCardInputPage();
    return m_soundcard_input_page;
}

QWidget *SoundCardConsole::createSoundCardMixerPage()
{
    m_mixerPage = std::make_unique<SoundCardMixerPage>(*this);
    m_soundcard_mixer_page = m_mixerPage->createSoundCardMixerPage();
    return m_soundcard_mixer_page;
}

QWidget *SoundCardConsole::createSoundCardOutputPage()
{
    m_outputPage = std::make_unique<SoundCardOutputPage>(*this);
    m_soundcard_output_page = m_outputPage->createSoundCardOutputPage();
    return m_soundcard_output_page;
}

void SoundCardConsole::restartWorkspaceChangeTimer()
{
    m_autoSave->restartChangeTimer();
}

// Comes after the three pages are built, since it hands over their widgets.
void SoundCardConsole::start()
{
    m_autoSave->watchWorkspacePages({ m_soundcard_input_page, m_soundcard_mixer_page, m_soundcard_output_page });
}

void SoundCardConsole::enableAutoSaveAfterDeviceConnected()
{
    m_autoSave->enableAutoSaveAfterDeviceConnected();
}

QWidget *SoundCardConsole::dialogParent() const
{
    // The window given at construction comes first; the shell's parent stands in when there is
    // none.
    return m_window ? m_window : m_shell.dialogParent();
}

void SoundCardConsole::setDialogs(std::unique_ptr<SoundCardDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

QWidget *SoundCardConsole::createSoundCardDevicePage()
{
    // Stored in the member before anything is listed, because SchemeList reaches the layout and
    // the groups through it.
    m_devicePage = std::make_unique<SoundCardDevicePage>(*this);
    QWidget *page = m_devicePage->createSoundCardDevicePage();
    // The switch, the buttons and the import label are read from the page object only after its
    // create call has run.
    m_autoSave->setSwitch(m_devicePage->m_swbtnwidget_scdev_autosave);
    connect(m_devicePage->m_pbtn_scdev_new_config, &QPushButton::clicked, this,
            [this] { m_schemeFiles->newConfigScheme(); });
    connect(m_devicePage->m_pbtn_scdev_save_config, &QPushButton::clicked, this,
            [this] { m_schemeFiles->saveConfigScheme(true); });
    connect(m_devicePage->m_label_scdev_scheme_import, &ClickableLabel::clicked, this,
            [this] { m_schemeFiles->chooseImportFile(); });
    // A card already there: its schemes are listed and the auto-save is on, as after a connection.
    if (currentCard()) {
        loadConfigSchemesFromDir();
        enableAutoSaveAfterDeviceConnected();
    }
    return page;
}

void SoundCardConsole::loadConfigSchemesFromDir()
{
    m_schemeList->loadConfigSchemesFromDir();
}

void SoundCardConsole::checkMatchingSchemeSlot()
{
    m_schemeList->checkMatchingSchemeSlot();
}

void SoundCardConsole::showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber)
{
    if (m_devicePage)
        m_devicePage->showDeviceInformation(hardwareVersion, serialNumber);
}

void SoundCardConsole::showDeviceInfo(const SoundCardDeviceInfo &info)
{
    showDeviceInformation(versionLabelText(info.controllerFirmwareVersion), info.serialNumber);
}

void SoundCardConsole::showFirmwareVersion(int usbRevision)
{
    if (m_devicePage) {
        // High byte, dot, low byte in two hexadecimal digits: 0x0123 gives "v1.23" and 0x0205
        // gives "v2.05". Bits above the lower sixteen are masked off.
        m_devicePage->showFirmwareRevision(
            QString::asprintf("v%X.%02X", unsigned(usbRevision >> 8) & 0xFF, unsigned(usbRevision) & 0xFF));
    }
}

void SoundCardConsole::showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                                         const QList<uint> &bufferSizes, uint preferredSize)
{
    if (!m_devicePage)
        return;
    m_devicePage->showFirmwareRevision(revision);
    m_devicePage->showAsioChoices(sampleRates, currentRate, bufferSizes, preferredSize);
}

void SoundCardConsole::showAsioChoices(const QList<uint> &rates, uint currentRate, const QList<uint> &sizes,
                                       uint preferredSize)
{
    if (m_devicePage)
        m_devicePage->showAsioChoices(rates, currentRate, sizes, preferredSize);
}

void SoundCardConsole::setAsioTargets(uint handle, uint asioInstance)
{
    if (m_devicePage)
        m_devicePage->setAsioTargets(handle, asioInstance);
}

void SoundCardConsole::setAsioSettingsAvailable(bool available)
{
    if (m_devicePage)
        m_devicePage->setAsioSettingsAvailable(available);
}

void SoundCardConsole::showAsioSampleRate(uint rate)
{
    if (m_devicePage)
        m_devicePage->showAsioSampleRate(rate);
}

void SoundCardConsole::setAsioBufferSizes(const QList<uint> &sizes)
{
    if (m_devicePage)
        m_devicePage->setAsioBufferSizes(sizes);
}

void SoundCardConsole::showAsioBufferSize(uint size)
{
    if (m_devicePage)
        m_devicePage->showAsioBufferSize(size);
}

void SoundCardConsole::setAsioSafeMode(bool on)
{
    if (m_devicePage)
        m_devicePage->setAsioSafeMode(on);
}

void SoundCardConsole::applyProductLook(const ProductLookState &state)
{
    // Other looks leave the logo as it is.
    if (m_devicePage && state.look == ProductLook::Quarnel)
        m_devicePage->showRoundLogo();
}

void SoundCardConsole::setProductPixmap(const QPixmap &picture)
{
    if (m_devicePage)
        m_devicePage->setProductPixmap(picture);
}

QVector<FeatureArea::PopupMenu> SoundCardConsole::popupMenus()
{
    return m_devicePage ? m_devicePage->popupMenus() : QVector<PopupMenu>();
}

void SoundCardConsole::showFirmwareDownloadText(const QString &text)
{
    if (m_devicePage)
        m_devicePage->m_plaintextedit_suggest->setPlainText(text);
}

void SoundCardConsole::showFirmwareDownloadProgress(int percent)
{
    if (m_devicePage)
        m_devicePage->m_progressbar_upgrade_progress->setValue(percent);
}

QString SoundCardConsole::schemeFolder() const
{
    return m_shell.applicationDir() + QStringLiteral("/ConfigScheme");
}

int SoundCardConsole::querySoundCardDeviceStatus()
{
    // A reader is made for each query and dropped after it; what has to last lies in the console's
    // state.
    return SoundCardReadIn(*this).querySoundCardDeviceStatus();
}

void SoundCardConsole::querySoundCardDeviceDefaultConfig()
{
    SoundCardReadIn(*this).querySoundCardDeviceDefaultConfig(m_state.curr_use_config_scheme);
}

void SoundCardConsole::setMixerConfigByStatus(const QByteArray &status, int index)
{
    // Points into the buffer of status, so it is good only for this call.
    const auto *data = reinterpret_cast<const quint8 *>(status.constData());
    // The mixer page, once built, takes the status itself. Without it the mixer's entry in the
    // state is filled directly, and the check for 0 to 3 keeps the array access in range.
    if (m_mixerPage)
        m_mixerPage->setMixerConfigByStatus(m_state.curr_device_config, data, status.size(), index);
    else if (index >= 0 && index < 4)
        MixerStatus::setMixerConfigByStatus(m_state.curr_device_config.mixers[size_t(index)], data, status.size(), {});
}

// Takes the card's configuration as the saved one, so it belongs after a complete read of the
// card.
void SoundCardConsole::markWorkspaceSaved()
{
    m_state.curr_use_worksp_config = m_state.curr_device_config;
    m_autoSave->clearDirty();
}

void SoundCardConsole::connectStatusReports(AudioHidCtrl *card)
{
    // Dropped first even when the card is the same: a second connection beside the old one would
    // handle every report twice.
    dropStatusConnection();
    // What another card did by itself has nothing to do with this one.
    if (card != m_linkedCard)
        m_cardChanges->forget();
    // Remembered apart from currentCard(), for saveWorkspaceBeforeCardGoes to tell whether the
    // card that goes is the one the workspace belongs to.
    m_linkedCard = card;
    if (!card)
        return;
    // Reports come from the card's reader thread; they are handled here, on the GUI thread.
    m_soundcard_status_connection
        = connect(card, &AudioHidCtrl::sigDeviceStatusDataArrived, this,
                  [this, card](const QVector<quint8> &report) { onSoundCardStatusReport(card, report); });
}

// May be called with no connection made: disconnecting an empty one does nothing. m_linkedCard is
// left as it is.
void SoundCardConsole::dropStatusConnection()
{
    disconnect(m_soundcard_status_connection);
    m_soundcard_status_connection = QMetaObject::Connection();
}

void SoundCardConsole::saveWorkspaceBeforeCardGoes(AudioHidCtrl *card)
{
    // Another card's going leaves the workspace on the pages unsaved, as it is.
    if (!card || card != m_linkedCard)
        return;
    m_autoSave->savePending([this, card] { return m_schemeFiles->saveWorkspaceBeforeCardGoes(card); });
}

// The order counts. The card is read in full before the schemes are loaded, because the match
// compares them with the configuration just read, and the slot check comes last because it needs a
// checked scheme.
void SoundCardConsole::onSoundCardLinked(const SoundCardDeviceInfo &info)
{
    AudioHidCtrl *card = currentCard();
    if (!card)
        return;
    connectStatusReports(card);
    showDeviceInfo(info);
    querySoundCardDeviceStatus();
    readLiveMixers(*card);
    querySoundCardDeviceDefaultConfig();
    loadConfigSchemesFromDir();
    // Before the auto-save is enabled, so that it starts with nothing unsaved.
    markWorkspaceSaved();
    enableAutoSaveAfterDeviceConnected();
    checkMatchingSchemeSlot();
}

void SoundCardConsole::readLiveMixers(AudioHidCtrl &card)
{
    for (int mixer = 0; mixer < 4; ++mixer) {
        // Inside the loop, so that each mixer starts with a zeroed buffer and not with the bytes
        // of the one before.
        quint8 data[AudioHidCtrl::DATA_MAX] = {};
        int length = 0;
        // 0 means the query succeeded. A mixer that fails keeps its earlier values, and the others
        // are still read.
        if (card.queryMixerSchemeStatus(mixer, data, AudioHidCtrl::DATA_MAX, length) == 0)
            setMixerConfigByStatus(QByteArray(reinterpret_cast<const char *>(data), length), mixer);
    }
}

void SoundCardConsole::readSoundCardAgain()
{
    AudioHidCtrl *card = currentCard();
    if (!card)
        return;
    connectStatusReports(card);
    // The reports that came while another product was current were dropped; each only asks for this read, so
    // one read now stands for all of them. The workspace stays as the user left it: only its comparison with the
    // pages, after the user's next change, decides what is unsaved.
    if (m_busy) {
        // Only noted: setBusy does the read when the busy time ends.
        m_readInPending = true;
        return;
    }
    // Captured before the queries, because followCardChange captures the pages again afterwards
    // and the change is judged from the two.
    const Quarnel::Config shown = shownWorkspace();
    querySoundCardDeviceStatus();
    readLiveMixers(*card);
    followCardChange(shown);
}

void SoundCardConsole::onSoundCardStatusReport(AudioHidCtrl *card, const QVector<quint8> &report)
{
    // A card object that is no longer the current one (replaced or removed) drives nothing.
    if (!card || card != currentCard())
        return;
    SoundCardStatusLayout::Report parsed;
    if (!SoundCardStatusLayout::parseReport(report.constData(), report.size(), parsed)) {
        // Said once only; further short reports are dropped without a line in the log.
        if (!m_shortReportLogged)
            qWarning() << "sound card status report too short:" << report.size() << "bytes";
        m_shortReportLogged = true;
        return;
    }
    // The flag tells that something changed but not what, so the card's status is queried again.
    if (parsed.changed) {
        if (m_busy)
            m_readInPending = true; // read once the apply has ended
        else
            readChangedCard();
    }
    // The meters follow every report that can be parsed, also while the console is busy.
    SoundCardMeters(*this).apply(parsed);
}

// A plain flag and not a count: the first setBusy(false) ends the busy time. However many changes
// were noted meanwhile, one read follows.
void SoundCardConsole::setBusy(bool busy)
{
    m_busy = busy;
    if (!busy && m_readInPending) {
        // Cleared before the read, so that a change noted during it is not lost.
        m_readInPending = false;
        readChangedCard();
    }
}

// Returns false both for a refusal and for a dialog answered with no. Refusing when already busy
// also keeps this call from ending a busy time that someone else began.
bool SoundCardConsole::whileBusy(const std::function<bool()> &dialog)
{
    if (m_busy) {
        qWarning() << "dialog refused: the console is busy";
        return false;
    }
    setBusy(true);
    const bool answered = dialog();
    // Runs the read held back during the dialog before returning, so the caller may find another
    // slot current than when it asked.
    setBusy(false);
    return answered;
}

void SoundCardConsole::readChangedCard()
{
    const Quarnel::Config shown = shownWorkspace();
    querySoundCardDeviceStatus();
    followCardChange(shown);
}

// What the pages show, which may hold edits that are not in the saved workspace.
Quarnel::Config SoundCardConsole::shownWorkspace()
{
    Quarnel::Config config;
    workspace().captureWorkspaceConfig(config);
    return config;
}

void SoundCardConsole::followCardChange(const Quarnel::Config &shownBefore)
{
    // A card that announces the console's own settings too reads back what the pages already show: nothing changed
    // on the card by itself.
    m_cardChanges->changeReported(shownBefore, shownWorkspace());
}

// Made at the first call; later calls give back the same object.
SoundCardWorkspace &SoundCardConsole::workspace()
{
    if (!m_workspace)
        m_workspace = std::make_unique<SoundCardWorkspace>(*this);
    return *m_workspace;
}
