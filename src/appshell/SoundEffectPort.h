#pragma once

#include "NullPortLog.h"

#include <QMap>
#include <QString>
#include <QVector>

struct SoundEffectItem;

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

    // eqStr and iirStr of bands, with the connected device's family and band count.
    virtual QString formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                                const QVector<double> &qs) const
    {
        Q_UNUSED(gains)
        Q_UNUSED(freqs)
        Q_UNUSED(qs)
        null("formatEqStr");
        return QString();
    }
    virtual QString formatIirStr(const QVector<int> &types) const
    {
        Q_UNUSED(types)
        null("formatIirStr");
        return QString();
    }
    // The same of the device EQ being edited.
    virtual QString currentEqStr() const
    {
        null("currentEqStr");
        return QString();
    }
    virtual QString currentIirStr() const
    {
        null("currentIirStr");
        return QString();
    }
    // Whether the device EQ equals the preset's bands.
    virtual bool isCurrentEqMatched(const SoundEffectItem &item) const
    {
        Q_UNUSED(item)
        null("isCurrentEqMatched");
        return false;
    }
    // The item store of the preset lists: a list page's items by position, replaced or removed as a whole.
    virtual void storeSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items)
    {
        Q_UNUSED(pageKey)
        Q_UNUSED(items)
        null("storeSoundEffectItems");
    }
    virtual void clearSoundEffectItems(int pageKey)
    {
        Q_UNUSED(pageKey)
        null("clearSoundEffectItems");
    }
    // A copy of a stored item; false (item untouched) when there is none.
    virtual bool getSoundEffectItem(int pageKey, int index, SoundEffectItem &item) const
    {
        Q_UNUSED(pageKey)
        Q_UNUSED(index)
        Q_UNUSED(item)
        null("getSoundEffectItem");
        return false;
    }
    // Stores the device's EQ in its flash without a message (after a cloud preset's apply icon).
    virtual void saveEqToDeviceFlash() { null("saveEqToDeviceFlash"); }
    // Shows the band rows below n and hides the others.
    virtual void showBandRows(int n)
    {
        Q_UNUSED(n)
        null("showBandRows");
    }

protected:
    static void null(const char *op) { logNullPortCall("SoundEffectPort", op); }
};
