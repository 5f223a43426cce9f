#pragma once

#include "NullPortLog.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>

class AudioHidCtrl;

// Operations of the sound-card console that other areas call. The defaults stand in until
// the console is built: they do nothing and log once.
class SoundCardPort
{
public:
    virtual ~SoundCardPort() = default;

    // Reads configuration names, scheme, lighting, brightness and link states; 0 on success.
    virtual int querySoundCardDeviceStatus()
    {
        null("querySoundCardDeviceStatus");
        return -1;
    }
    // Reads the card's scheme and mixer status into the workspace configuration.
    virtual void querySoundCardDeviceDefaultConfig() { null("querySoundCardDeviceDefaultConfig"); }
    // Reloads the schemes from their folder and matches the card's configurations A and B.
    virtual void loadConfigSchemesFromDir() { null("loadConfigSchemesFromDir"); }
    // Turns the workspace auto-save on.
    virtual void enableAutoSaveAfterDeviceConnected() { null("enableAutoSaveAfterDeviceConnected"); }
    // The sound card's firmware download: the device page's bar value (0..100) and its suggestion text.
    virtual void showFirmwareDownloadProgress(int value) { Q_UNUSED(value) null("showFirmwareDownloadProgress"); }
    virtual void showFirmwareDownloadText(const QString &text) { Q_UNUSED(text) null("showFirmwareDownloadText"); }
    // Drops the connection from the card's status reports to the console (card removed).
    virtual void dropStatusConnection() { null("dropStatusConnection"); }

    // The sound-card device page's product picture (null: cleared).
    virtual void setProductPicture(const QPixmap &picture) { Q_UNUSED(picture) null("setProductPicture"); }
    // Connects the card's status reports to the console, dropping the previous connection first.
    virtual void connectStatusReports(AudioHidCtrl *card) { Q_UNUSED(card) null("connectStatusReports"); }
    // The device page's hardware-version label ("v" + controller firmware) and serial-number label.
    virtual void showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber)
    {
        Q_UNUSED(hardwareVersion) Q_UNUSED(serialNumber) null("showDeviceInformation");
    }
    // Fills mixer `index` (0..3) of the workspace configuration from the card's mixer status reply.
    virtual void setMixerConfigByStatus(const QByteArray &status, int index)
    {
        Q_UNUSED(status) Q_UNUSED(index) null("setMixerConfigByStatus");
    }
    // The workspace as read from the card becomes the saved copy; the unsaved-changes flag clears.
    virtual void markWorkspaceSaved() { null("markWorkspaceSaved"); }
    // Checks the A/B button of the checked scheme whose configuration equals the workspace.
    virtual void checkMatchingSchemeSlot() { null("checkMatchingSchemeSlot"); }
    // The driver's results: firmware revision label, the sample-rate and buffer-size menus (ascending)
    // with the current values selected and shown on their labels.
    virtual void showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                                   const QList<uint> &bufferSizes, uint preferredSize)
    {
        Q_UNUSED(revision) Q_UNUSED(sampleRates) Q_UNUSED(currentRate) Q_UNUSED(bufferSizes)
        Q_UNUSED(preferredSize) null("showDriverSession");
    }

    // The driver handle and ASIO instance that the device page's ASIO choices go to.
    virtual void setAsioTargets(uint handle, uint asioInstance)
    {
        Q_UNUSED(handle) Q_UNUSED(asioInstance) null("setAsioTargets");
    }
    // The checker's ASIO report: the rate and preferred size shown (menus select their text, none when absent;
    // the rate label ends in " Hz") and the buffer-size menu rebuilt from ascending sizes, each only when it
    // changed; the safe-mode state on every report (the switch is set, signals blocked, when it differs).
    virtual void showAsioSampleRate(uint rate) { Q_UNUSED(rate) null("showAsioSampleRate"); }
    virtual void setAsioBufferSizes(const QList<uint> &sizes) { Q_UNUSED(sizes) null("setAsioBufferSizes"); }
    virtual void showAsioBufferSize(uint size) { Q_UNUSED(size) null("showAsioBufferSize"); }
    virtual void setAsioSafeMode(bool on) { Q_UNUSED(on) null("setAsioSafeMode"); }

protected:
    static void null(const char *op) { logNullPortCall("SoundCardPort", op); }
};
