#pragma once

#include "NullPortLog.h"

#include <QString>

// Operations of the sound-effect area that other areas call. The defaults stand in until
// the area is built: they do nothing and log once.
class SoundEffectPort
{
public:
    virtual ~SoundEffectPort() = default;

    // Recomputes and redraws the EQ curve from the bands being edited.
    virtual void slotReplotEQ(int globGain = 0)
    {
        Q_UNUSED(globGain)
        null("slotReplotEQ");
    }
    // Reads the current device's EQ into the editor and redraws.
    virtual void readDefultEqData() { null("readDefultEqData"); }
    // Restores the device's EQ, including the virtual-surround room, after a product change.
    virtual void readDefultEqData4Device() { null("readDefultEqData4Device"); }
    // Applies item itemIndex of library page pageIndex to the device.
    virtual void onSoundEffectItemSelected(int pageIndex, int itemIndex)
    {
        Q_UNUSED(pageIndex)
        Q_UNUSED(itemIndex)
        null("onSoundEffectItemSelected");
    }
    // Unchecks every selectable card except the one given (nullptr: all).
    virtual void clearOtherSelectableWidgetStatus(const void *keep)
    {
        Q_UNUSED(keep)
        null("clearOtherSelectableWidgetStatus");
    }
    // Unchecks every item of the tactical-combination list.
    virtual void clearTCCheckedStatus() { null("clearTCCheckedStatus"); }
    // The theme's pictures: the virtual-surround room icons and backgrounds and the game-platform icons
    // (theme 0 light, 1 dark).
    virtual void applyThemeIcons(int theme)
    {
        Q_UNUSED(theme)
        null("applyThemeIcons");
    }

protected:
    static void null(const char *op) { logNullPortCall("SoundEffectPort", op); }
};
