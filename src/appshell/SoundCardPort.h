#pragma once

#include "NullPortLog.h"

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
    // Drops the connection from the card's status reports to the console (card removed).
    virtual void dropStatusConnection() { null("dropStatusConnection"); }

protected:
    static void null(const char *op) { logNullPortCall("SoundCardPort", op); }
};
