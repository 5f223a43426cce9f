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

    // Text forms of the bands being edited: the filter types, and gains, frequencies and Qs.
    virtual QString formatIirStr() const { null("formatIirStr"); return QString(); }
    virtual QString formatEqStr() const { null("formatEqStr"); return QString(); }
    // The pre-amplifier (DAC) gain being edited, in dB.
    virtual double preampGain() const { null("preampGain"); return 0.0; }
    // Shows the editor's first `count` band rows of twelve and hides the rest.
    virtual void setEqBandRowCount(int count) { Q_UNUSED(count) null("setEqBandRowCount"); }
    virtual void setEarModelSelectorVisible(bool visible) { Q_UNUSED(visible) null("setEarModelSelectorVisible"); }
    // The official-presets tab button `gbtn_office_eq`.
    virtual void setOfficialEqTabVisible(bool visible) { Q_UNUSED(visible) null("setOfficialEqTabVisible"); }
    // The EQ list tab that holds the preset the cloud matched.
    virtual void setCurrentEqListTab(int tab) { Q_UNUSED(tab) null("setCurrentEqListTab"); }

protected:
    static void null(const char *op) { logNullPortCall("SoundEffectPort", op); }
};
