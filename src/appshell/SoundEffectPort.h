#pragma once

#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QPixmap;
struct SoundEffectItem;

// Operations of the sound-effect area that other areas call; the owner implements every one.
class SoundEffectPort
{
public:
    virtual ~SoundEffectPort() = default;

    // Recomputes and redraws the EQ curve from the bands being edited.
    virtual void slotReplotEQ(int globGain = 0) = 0;
    // Reads the current device's EQ into the editor and redraws.
    virtual void readDefultEqData() = 0;
    // Restores the device's EQ, including the virtual-surround room, after a product change.
    virtual void readDefultEqData4Device() = 0;
    // What an apply returns when the device cannot hold the preset whole: nothing was sent, and the device, the
    // editor and the captions keep the EQ the device has.
    static constexpr int PresetRefused = -8;
    // Applies item itemIndex of library page pageIndex to the device: 0 when the device took it, PresetRefused,
    // -1 without a device or such an item, or the device's failure code (the editor then shows what the device
    // plays, and no caption names the preset).
    virtual int onSoundEffectItemSelected(int pageIndex, int itemIndex) = 0;
    // The same apply of a preset record given by the caller, as item itemIndex of page pageIndex: a cloud card's
    // preset as it was when the card was pressed, whatever its page holds now. Its card link, where set, is the
    // card that shows it.
    virtual int applySoundEffectItem(int pageIndex, int itemIndex, const SoundEffectItem &item) = 0;
    // Whether the current device would take that item whole, as its apply would send it; nothing is sent. False
    // without a device or such an item.
    virtual bool deviceTakesPreset(int pageIndex, int itemIndex) const = 0;
    // Unchecks every selectable card except the one given (nullptr: all).
    virtual void clearOtherSelectableWidgetStatus(const void *keep) = 0;
    // Unchecks every item of the tactical-combination list.
    virtual void clearTCCheckedStatus() = 0;
    // Marks the tactical reserve entry that holds the device's EQ (GLOB_CurrMatchEqID or GLOB_EQData4Device)
    // and ticks the tactics that EQ holds.
    virtual void selectTacticalReserveOfDeviceEq() = 0;
    // Logout: the user's tactical reserve leaves the page; its next opening fetches it again.
    virtual void dropTacticalReserve() = 0;
    // Puts the neutral gradient back on the cards of every EQ list page, so that selected cards are
    // painted again with the current accents (the map overload of clearOtherSelectableWidgetStatus).
    virtual void resetAllCardGradients() = 0;
    // The theme's pictures: the virtual-surround room icons and backgrounds and the game-platform icons
    // (theme 0 light, 1 dark).
    virtual void applyThemeIcons(int theme) = 0;

    // eqStr and iirStr of bands, with the connected device's family and band count.
    virtual QString formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                                const QVector<double> &qs) const = 0;
    virtual QString formatIirStr(const QVector<int> &types) const = 0;
    // The same of the device EQ being edited.
    virtual QString currentEqStr() const = 0;
    virtual QString currentIirStr() const = 0;
    // Whether the device EQ equals the preset's bands.
    virtual bool isCurrentEqMatched(const SoundEffectItem &item) const = 0;
    // The text of the sound-effect page's earphone-model selector.
    virtual QString earModelSelectorText() const = 0;
    // Removes a list page's items from the item store.
    virtual void clearSoundEffectItems(int pageKey) = 0;
    // A copy of a stored item; false (item untouched) when there is none.
    virtual bool getSoundEffectItem(int pageKey, int index, SoundEffectItem &item) const = 0;
    // Stores the device's EQ in the current product's flash without a message, delayMs from now (after a cloud
    // preset's apply icon), while that product is current; a later call replaces a store still pending.
    virtual void saveEqToDeviceFlashAfter(int delayMs) = 0;
    // A store still pending is made now, into the product it is for: another product is about to become current.
    virtual void storePendingFlashSave() = 0;
    // Shows the band rows below n and hides the others.
    virtual void showBandRows(int n) = 0;
    // The pre-amplifier (DAC) gain being edited, in dB.
    virtual double preampGain() const = 0;
    virtual void setEarModelSelectorVisible(bool visible) = 0;
    // The official-presets tab button `gbtn_office_eq`.
    virtual void setOfficialEqTabVisible(bool visible) = 0;
    // The EQ list tab that holds the preset the cloud matched.
    virtual void setCurrentEqListTab(int tab) = 0;
    // Files the items of one cloud list page (page key as the library numbers them) in the item map that the
    // apply path reads, replacing what the key held.
    virtual void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items) = 0;
    // Deselects, without signals, the cards of one of the sound-effect area's list pages (2001..2003).
    virtual void clearPageSelection(int pageKey) = 0;
    // The bar above the library lists: -1 none, 0 the sort bar, 1 the status-filter bar of the my list.
    virtual void setLibraryBarShown(int bar) = 0;
    // The library content stack shows the search results' view.
    virtual void showLibrarySearchView() = 0;
    // The library content stack shows a group's list view (4: favourites).
    virtual void showLibraryGroupView(int group) = 0;
    // The four band arrays of the EQ being edited.
    virtual void eqEditorBands(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                               QVector<double> &qs) const = 0;
    // Current index of the earphone model selector; -1 when none.
    virtual int currentEarphoneIndex() const = 0;
    // The author picture beside the current preset's name (80 x 80).
    virtual void setAuthorAvatar(const QPixmap &picture) = 0;
    // Empties the product-curve menu's pages 0 and 1 and the target-curve menu's pages 0 to 2 (a device is shown;
    // its curves are requested again).
    virtual void clearCurveMenus() = 0;
    // The product-curve picker `pushbutton_select_add_customplot_source`.
    virtual void setSourceCurveButtonEnabled(bool enabled) = 0;
    // The game-presets tab button `gbtn_game_eq`.
    virtual void setGameEqTabVisible(bool visible) = 0;
    // The pre-amplifier block beside the band panel: shown with the register dongles' range (-18 to -3 dB) and the
    // gain being edited, or hidden.
    virtual void showRegisterPreampGain(bool shown) = 0;
    // The gain scale beside the PEQ plot `customscale_peq_text`, in dB.
    virtual void setPeqScaleRange(int min, int max) = 0;

    // The editor's reference-curve pickers and their menus; side 0 is the product curve, 1 the target curve.
    virtual void addCurveRow(int side, int tab, const QString &text, const QVariant &userData) = 0;
    virtual void clearCurveRows(int side, int tab) = 0;
    virtual void removeCurveRow(int side, int tab, int row) = 0;
    virtual QStringList curveRowTexts(int side, int tab) const = 0;
    virtual QVariant curveRowData(int side, int tab, int row) const = 0;
    // Makes a row current; with emitSignals the menu reports it as a click would.
    virtual void selectCurveRow(int side, int tab, int row, bool emitSignals) = 0;
    // The picker's caption and the id of the curve it took ("USE_CURVE_ID", 0 before any choice).
    virtual void setCurvePicker(int side, const QString &caption, int curveId) = 0;
    virtual int curvePickerId(int side) const = 0;
    // The side's graph of the editor plot (2 product, 3 target), redrawn with the refresh hint.
    virtual void setCurveGraph(int side, const QVector<QPointF> &points) = 0;
    // The sort bar's label text.
    virtual void setSortLabelText(const QString &text) = 0;
    // Replaces the ear-model selector's items; it has no current item afterwards.
    virtual void setEarModelSelectorItems(const QStringList &names) = 0;
    virtual QStringList earModelSelectorItems() const = 0;
    // The library search field's text.
    virtual QString librarySearchText() const = 0;

    // ---- matching the device EQ with a cloud preset
    // Filter type of band `band` of the EQ being edited; 0 when there is none.
    virtual int eqBandType(int band) const = 0;
    // The current preset's name and description labels beside the author picture.
    virtual void setCurrentEffectTexts(const QString &name, const QString &detail) = 0;
    // Makes an item of the earphone selector current without emitting activated; -1 clears it.
    virtual void setCurrentEarphoneIndex(int index) = 0;
    // The EQ list tab buttons (0 official, 1 community, 2 game, 3 own, 4 favourites): whether one exists (and is
    // visible when asked), and a click on it.
    virtual bool eqListTabExists(int tab, bool visibleOnly) const = 0;
    virtual void clickEqListTab(int tab) = 0;
    // The game page's platform of the matched game preset: 0 phone, 1 PC, 2 console.
    virtual void setGamePlatform(int platform) = 0;
    // The name of the game whose preset has this id, its card selected; empty when none.
    virtual QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId) = 0;

    // ---- automatic EQ
    // The first band's gain-slider and Q-edit limits; false when the editor has no band.
    virtual bool firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const = 0;
    // Computed bands into the editor without edit signals: the types of every band, the values of the first
    // freqs.size() bands, each of those then written to the device (no flash save).
    virtual void applyComputedBands(const QVector<int> &types, const QVector<double> &freqs,
                                    const QVector<double> &gains, const QVector<double> &qs)
        = 0;
    // A computed curve as the editor's response graph, each band's marker on it (at 0 dB without a curve),
    // without the editor's own redraw.
    virtual void showComputedCurve(const QVector<double> &xs, const QVector<double> &ys) = 0;
    // Deselects the presets of every list except page `pageindex` (-1: all), the surround and tactical lists
    // unless told.
    virtual void clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc) = 0;
};
