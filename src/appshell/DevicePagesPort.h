#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class OlvaHeadphones;
class SideBar;
struct SoundEffectItem;
class QWidget;
class TaviHeadphones;

// Operations of the device pages area that other areas call; the owner implements every one.
class DevicePagesPort
{
public:
    virtual ~DevicePagesPort() = default;

    // Key of the current USB product ("USB_VVVV_PPPP_..."), empty when none.
    virtual QString getCurrDeviceName() const = 0;
    // Device ids of the connected products, in the product list's order.
    virtual QStringList connectedProductIds() const = 0;
    // True when the current product is a Bluetooth earphone whose serial link is open.
    virtual bool currentEarphoneLinked() const = 0;
    // Page shown for navigation code 1: 1 the USB device page, 2 the Bluetooth earphone page.
    virtual int devicePageForCurrentProduct() = 0;
    // EQ band count of the current earphone or dongle.
    virtual int getCurrEarDeviceEQPointCount() const = 0;
    // The home page chose a DAC filter that the device took: the DAC page checks its filter button silently
    // and shows it; returns the button's text (empty when the page does not exist).
    virtual QString markDacFilter(int index) = 0;
    // The device page's microphone and ADC gain sliders, ruler and limit labels take the family's range; a family
    // without microphone settings leaves them as they are.
    virtual void setMicGainRangeByDeviceFamily(int family) = 0;
    // Stores the current product's picture path in its product list entry.
    virtual void setCurrentProductPicture(const QString &path) = 0;
    // True when the current product is a register-protocol WENDMOOR2 or DRAVOM dongle.
    virtual bool isWendmoor2ORDravom() const = 0;
    // The family side-bar key (0..3) of the current product.
    virtual int getCurrFamilySideBar() const = 0;

    // The product button and the link switch of a page's product selector (0 home, 1 DAC/amplifier,
    // 2 Bluetooth earphone, 3 sound card); the page that places them takes them over.
    virtual QWidget *productButton(int which) = 0;
    virtual QWidget *linkSwitch(int which) = 0;
    // Device counts of the home page's device list, rows 0 (Bluetooth) to 3 (sound cards).
    virtual QVector<int> deviceTypeCounts() const = 0;
    // The TAVI and OLVA model objects under a device key; null when there is none.
    virtual TaviHeadphones *taviDevice(const QString &deviceKey) const = 0;
    virtual OlvaHeadphones *olvaDevice(const QString &deviceKey) const = 0;
    // Makes row `row` of the device page's preset list current, which applies that preset; 0 when the device took
    // it, else the apply's failure (the device's refusal, -8, included) or -1 when there was nothing to apply.
    virtual int selectDevicePresetRow(int row) = 0;
    // Checks radio `index` of the device page's preset list again.
    virtual void resetCheckedStatus(int index) = 0;
    // Unchecks the device page's preset radios (and the EQ filter type of three DSP dongles).
    virtual void cancelAllCheckedStatus() = 0;
    // The model name of the EQ list and curve queries and the key of the stored frequency-response curves
    // (the earphone selector's text where the product names none); empty for families without EQ presets.
    virtual QString getCurrEarDeviceName() const = 0;
    // The earphone model the user chose in the earphone selector for the current product; it stays with the product
    // until the product leaves (empty when none was chosen).
    virtual QString chosenEarModel() const = 0;
    virtual void setChosenEarModel(const QString &model) = 0;
    // Lists the device's official presets (the items of page key 1000) as the device page's preset radios.
    virtual void createDevicePresetSoundEffectDisplay(const QString &model, const QVector<SoundEffectItem> &items) = 0;
    // Checks the device preset whose cloud EQ id ("eqid") the match found.
    virtual void checkDevicePresetByEqId(const QString &eqId) = 0;

    // The three DSP dongles' second preset group: checks, without signals, the first button whose "eqid" is
    // eqId, shows its text on the group's label and returns it; empty when none has it.
    virtual QString checkQuickPresetByEqId(const QString &eqId) = 0;
};
