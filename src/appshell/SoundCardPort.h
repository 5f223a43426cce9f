#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>

class AudioHidCtrl;

// Operations of the sound-card console that other areas call; the owner implements every one.
class SoundCardPort
{
public:
    virtual ~SoundCardPort() = default;

    // Reads configuration names, scheme, lighting, brightness and link states; 0 on success.
    virtual int querySoundCardDeviceStatus() = 0;
    // Reads the card's scheme and mixer status into the workspace configuration.
    virtual void querySoundCardDeviceDefaultConfig() = 0;
    // Reloads the schemes from their folder and matches the card's configurations A and B.
    virtual void loadConfigSchemesFromDir() = 0;
    // Turns the workspace auto-save on.
    virtual void enableAutoSaveAfterDeviceConnected() = 0;
    // The sound card's firmware download: the device page's bar value (0..100) and its suggestion text.
    virtual void showFirmwareDownloadProgress(int value) = 0;
    virtual void showFirmwareDownloadText(const QString &text) = 0;
    // Drops the connection from the card's status reports to the console (card removed).
    virtual void dropStatusConnection() = 0;
    // The card is about to be closed (removed, unlinked, or the program ends): a workspace change the
    // auto-save has not written yet is written now, into the card too while it is the current device.
    virtual void saveWorkspaceBeforeCardGoes(AudioHidCtrl *card) = 0;

    // The sound-card device page's product picture (null: cleared).
    virtual void setProductPicture(const QPixmap &picture) = 0;
    // Connects the card's status reports to the console, dropping the previous connection first.
    virtual void connectStatusReports(AudioHidCtrl *card) = 0;
    // The device page's hardware-version label ("v" + controller firmware) and serial-number label.
    virtual void showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber) = 0;
    // Fills mixer `index` (0..3) of the workspace configuration from the card's mixer status reply.
    virtual void setMixerConfigByStatus(const QByteArray &status, int index) = 0;
    // The workspace as read from the card becomes the saved copy; the unsaved-changes flag clears.
    virtual void markWorkspaceSaved() = 0;
    // Checks the A/B button of the checked scheme whose configuration equals the workspace.
    virtual void checkMatchingSchemeSlot() = 0;
    // The card is current again after another product was: its reports are connected, its live status and
    // mixers are read into the pages as at its arrival and, when the card changed meanwhile, the scheme slot
    // follows what it plays. The workspace baseline and its unsaved flag stay as they are.
    virtual void readSoundCardAgain() = 0;
    // The driver's results: firmware revision label, the sample-rate and buffer-size menus (ascending)
    // with the current values selected and shown on their labels.
    virtual void showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                                   const QList<uint> &bufferSizes, uint preferredSize)
        = 0;

    // The driver handle and ASIO instance that the device page's ASIO choices go to.
    virtual void setAsioTargets(uint handle, uint asioInstance) = 0;
    // Whether the driver has ASIO settings for the card. Without them the device page shows the rate without
    // offering a change, and its buffer-size and safe-mode controls disabled.
    virtual void setAsioSettingsAvailable(bool available) = 0;
    // The checker's ASIO report: the rate and preferred size shown (menus select their text, none when absent;
    // the rate label ends in " Hz") and the buffer-size menu rebuilt from ascending sizes, each only when it
    // changed; the safe-mode state on every report (the switch is set, signals blocked, when it differs). A rate
    // or size of 0 (none: a card that plays nothing, no ASIO) leaves its label empty and no row selected.
    virtual void showAsioSampleRate(uint rate) = 0;
    virtual void setAsioBufferSizes(const QList<uint> &sizes) = 0;
    virtual void showAsioBufferSize(uint size) = 0;
    virtual void setAsioSafeMode(bool on) = 0;
};
