#pragma once

#include "NullPortLog.h"

#include <QString>
#include <QStringList>
#include <QVector>

class CustomToolButton;
class OlvaHeadphones;
class SideBar;
struct SoundEffectItem;
class QWidget;
class TaviHeadphones;

// Operations of the device pages area that other areas call. The defaults stand in until
// the area is built: they do nothing and log once.
class DevicePagesPort
{
public:
    virtual ~DevicePagesPort() = default;

    // Key of the current USB product ("USB_VVVV_PPPP_..."), empty when none.
    virtual QString getCurrDeviceName() const
    {
        null("getCurrDeviceName");
        return QString();
    }
    // Device ids of the connected products, in the product list's order.
    virtual QStringList connectedProductIds() const
    {
        null("connectedProductIds");
        return {};
    }
    // Page shown for navigation code 1: 1 the USB device page, 2 the Bluetooth earphone page.
    virtual int devicePageForCurrentProduct()
    {
        null("devicePageForCurrentProduct");
        return 1;
    }
    // EQ band count of the current earphone or dongle.
    virtual int getCurrEarDeviceEQPointCount() const
    {
        null("getCurrEarDeviceEQPointCount");
        return 0;
    }
    // The home page chose a DAC filter that the device took: the DAC page checks its filter button silently
    // and shows it; returns the button's text (empty when the page does not exist).
    virtual QString markDacFilter(int index)
    {
        Q_UNUSED(index)
        null("markDacFilter");
        return QString();
    }
    // Stores the current product's picture path in its product list entry.
    virtual void setCurrentProductPicture(const QString &path)
    {
        Q_UNUSED(path)
        null("setCurrentProductPicture");
    }
    // True when the current product is a register-protocol WENDMOOR2 or DRAVOM dongle.
    virtual bool isWendmoor2ORDravom() const
    {
        null("isWendmoor2ORDravom");
        return false;
    }
    // The family side-bar key (0..3) of the current product.
    virtual int getCurrFamilySideBar() const
    {
        null("getCurrFamilySideBar");
        return 0;
    }
    // The product selector (one of the four that act on the same current product) for a page.
    virtual CustomToolButton *productSelector(int which)
    {
        Q_UNUSED(which)
        null("productSelector");
        return nullptr;
    }

    // The product button and the link switch of a page's product selector (0 home, 1 DAC/amplifier,
    // 2 Bluetooth earphone, 3 sound card); the page that places them takes them over.
    virtual QWidget *productButton(int which) { Q_UNUSED(which) null("productButton"); return nullptr; }
    virtual QWidget *linkSwitch(int which) { Q_UNUSED(which) null("linkSwitch"); return nullptr; }
    // Device counts of the home page's device list, rows 0 (Bluetooth) to 3 (sound cards).
    virtual QVector<int> deviceTypeCounts() const { null("deviceTypeCounts"); return QVector<int>(4, 0); }
    // The TAVI and OLVA model objects under a device key; null when there is none.
    virtual TaviHeadphones *taviDevice(const QString &deviceKey) const
    {
        Q_UNUSED(deviceKey)
        null("taviDevice");
        return nullptr;
    }
    virtual OlvaHeadphones *olvaDevice(const QString &deviceKey) const
    {
        Q_UNUSED(deviceKey)
        null("olvaDevice");
        return nullptr;
    }
    // Makes row `row` of the device page's preset list current, which applies that preset.
    virtual void selectDevicePresetRow(int row)
    {
        Q_UNUSED(row)
        null("selectDevicePresetRow");
    }
    // Checks radio `index` of the device page's preset list again.
    virtual void resetCheckedStatus(int index)
    {
        Q_UNUSED(index)
        null("resetCheckedStatus");
    }
    // Unchecks the device page's preset radios (and the EQ filter type of three DSP dongles).
    virtual void cancelAllCheckedStatus() { null("cancelAllCheckedStatus"); }
    // The model name of the EQ list and curve queries and the key of the stored frequency-response curves
    // (the earphone selector's text where the product names none); empty for families without EQ presets.
    virtual QString getCurrEarDeviceName() const
    {
        null("getCurrEarDeviceName");
        return QString();
    }
    // Lists the device's official presets (the items of page key 1000) as the device page's preset radios.
    virtual void createDevicePresetSoundEffectDisplay(const QString &model, const QVector<SoundEffectItem> &items)
    {
        Q_UNUSED(model) Q_UNUSED(items) null("createDevicePresetSoundEffectDisplay");
    }
    // Checks the device preset whose cloud EQ id ("eqid") the match found.
    virtual void checkDevicePresetByEqId(const QString &eqId) { Q_UNUSED(eqId) null("checkDevicePresetByEqId"); }

    // The three DSP dongles' second preset group: checks, without signals, the first button whose "eqid" is
    // eqId, shows its text on the group's label and returns it; empty when none has it.
    virtual QString checkQuickPresetByEqId(const QString &eqId)
    {
        Q_UNUSED(eqId) null("checkQuickPresetByEqId");
        return QString();
    }

protected:
    static void null(const char *op) { logNullPortCall("DevicePagesPort", op); }
};
