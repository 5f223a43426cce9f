#pragma once

#include "NullPortLog.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QPixmap;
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
    // Marks the tactical reserve entry that holds the device's EQ (GLOB_CurrMatchEqID or GLOB_EQData4Device)
    // and ticks the tactics that EQ holds.
    virtual void selectTacticalReserveOfDeviceEq() { null("selectTacticalReserveOfDeviceEq"); }
    // Logout: the user's tactical reserve leaves the page; its next opening fetches it again.
    virtual void dropTacticalReserve() { null("dropTacticalReserve"); }
    // Puts the neutral gradient back on the cards of every EQ list page, so that selected cards are
    // painted again with the current accents (the map overload of clearOtherSelectableWidgetStatus).
    virtual void resetAllCardGradients() { null("resetAllCardGradients"); }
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
    // The text of the sound-effect page's earphone-model selector.
    virtual QString earModelSelectorText() const
    {
        null("earModelSelectorText");
        return QString();
    }
    // Removes a list page's items from the item store.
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
    // The pre-amplifier (DAC) gain being edited, in dB.
    virtual double preampGain() const
    {
        null("preampGain");
        return 0.0;
    }
    virtual void setEarModelSelectorVisible(bool visible)
    {
        Q_UNUSED(visible)
        null("setEarModelSelectorVisible");
    }
    // The official-presets tab button `gbtn_office_eq`.
    virtual void setOfficialEqTabVisible(bool visible)
    {
        Q_UNUSED(visible)
        null("setOfficialEqTabVisible");
    }
    // The EQ list tab that holds the preset the cloud matched.
    virtual void setCurrentEqListTab(int tab)
    {
        Q_UNUSED(tab)
        null("setCurrentEqListTab");
    }
    // Files the items of one cloud list page (page key as the library numbers them) in the item map that the
    // apply path reads, replacing what the key held.
    virtual void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items)
    {
        Q_UNUSED(pageKey) Q_UNUSED(items) null("setSoundEffectItems");
    }
    // Deselects, without signals, the cards of one of the sound-effect area's list pages (2001..2003).
    virtual void clearPageSelection(int pageKey) { Q_UNUSED(pageKey) null("clearPageSelection"); }
    // The bar above the library lists: -1 none, 0 the sort bar, 1 the status-filter bar of the my list.
    virtual void setLibraryBarShown(int bar) { Q_UNUSED(bar) null("setLibraryBarShown"); }
    // The library content stack shows the search results' view.
    virtual void showLibrarySearchView() { null("showLibrarySearchView"); }
    // The library content stack shows a group's list view (4: favourites).
    virtual void showLibraryGroupView(int group) { Q_UNUSED(group) null("showLibraryGroupView"); }
    // The four band arrays of the EQ being edited.
    virtual void eqEditorBands(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                               QVector<double> &qs) const
    {
        Q_UNUSED(types) Q_UNUSED(freqs) Q_UNUSED(gains) Q_UNUSED(qs) null("eqEditorBands");
    }
    // Current index of the earphone model selector; -1 when none.
    virtual int currentEarphoneIndex() const { null("currentEarphoneIndex"); return -1; }
    // The author picture beside the current preset's name (80 x 80).
    virtual void setAuthorAvatar(const QPixmap &picture) { Q_UNUSED(picture) null("setAuthorAvatar"); }
    // Empties the product-curve menu's pages 0 and 1 and the target-curve menu's pages 0 to 2 (a device is shown;
    // its curves are requested again).
    virtual void clearCurveMenus() { null("clearCurveMenus"); }
    // The product-curve picker `pushbutton_select_add_customplot_source`.
    virtual void setSourceCurveButtonEnabled(bool enabled)
    {
        Q_UNUSED(enabled) null("setSourceCurveButtonEnabled");
    }
    // The game-presets tab button `gbtn_game_eq`.
    virtual void setGameEqTabVisible(bool visible) { Q_UNUSED(visible) null("setGameEqTabVisible"); }
    // The pre-amplifier block beside the band panel: shown with the register dongles' range (-18 to -3 dB) and the
    // gain being edited, or hidden.
    virtual void showRegisterPreampGain(bool shown) { Q_UNUSED(shown) null("showRegisterPreampGain"); }
    // The gain scale beside the PEQ plot `customscale_peq_text`, in dB.
    virtual void setPeqScaleRange(int min, int max)
    {
        Q_UNUSED(min) Q_UNUSED(max) null("setPeqScaleRange");
    }

    // The editor's reference-curve pickers and their menus; side 0 is the product curve, 1 the target curve.
    virtual void addCurveRow(int side, int tab, const QString &text, const QVariant &userData)
    {
        Q_UNUSED(side) Q_UNUSED(tab) Q_UNUSED(text) Q_UNUSED(userData) null("addCurveRow");
    }
    virtual void clearCurveRows(int side, int tab) { Q_UNUSED(side) Q_UNUSED(tab) null("clearCurveRows"); }
    virtual void removeCurveRow(int side, int tab, int row)
    {
        Q_UNUSED(side) Q_UNUSED(tab) Q_UNUSED(row) null("removeCurveRow");
    }
    virtual QStringList curveRowTexts(int side, int tab) const
    {
        Q_UNUSED(side) Q_UNUSED(tab) null("curveRowTexts");
        return {};
    }
    virtual QVariant curveRowData(int side, int tab, int row) const
    {
        Q_UNUSED(side) Q_UNUSED(tab) Q_UNUSED(row) null("curveRowData");
        return {};
    }
    // Makes a row current; with emitSignals the menu reports it as a click would.
    virtual void selectCurveRow(int side, int tab, int row, bool emitSignals)
    {
        Q_UNUSED(side) Q_UNUSED(tab) Q_UNUSED(row) Q_UNUSED(emitSignals) null("selectCurveRow");
    }
    // The picker's caption and the id of the curve it took ("USE_CURVE_ID", 0 before any choice).
    virtual void setCurvePicker(int side, const QString &caption, int curveId)
    {
        Q_UNUSED(side) Q_UNUSED(caption) Q_UNUSED(curveId) null("setCurvePicker");
    }
    virtual int curvePickerId(int side) const
    {
        Q_UNUSED(side) null("curvePickerId");
        return 0;
    }
    // The side's graph of the editor plot (2 product, 3 target), redrawn with the refresh hint.
    virtual void setCurveGraph(int side, const QVector<QPointF> &points)
    {
        Q_UNUSED(side) Q_UNUSED(points) null("setCurveGraph");
    }
    // The sort bar's label text.
    virtual void setSortLabelText(const QString &text) { Q_UNUSED(text) null("setSortLabelText"); }
    // Replaces the ear-model selector's items; it has no current item afterwards.
    virtual void setEarModelSelectorItems(const QStringList &names)
    {
        Q_UNUSED(names) null("setEarModelSelectorItems");
    }
    virtual QStringList earModelSelectorItems() const
    {
        null("earModelSelectorItems");
        return {};
    }
    // The library search field's text.
    virtual QString librarySearchText() const
    {
        null("librarySearchText");
        return {};
    }

    // ---- matching the device EQ with a cloud preset
    // Filter type of band `band` of the EQ being edited; 0 when there is none.
    virtual int eqBandType(int band) const { Q_UNUSED(band) null("eqBandType"); return 0; }
    // The current preset's name and description labels beside the author picture.
    virtual void setCurrentEffectTexts(const QString &name, const QString &detail)
    {
        Q_UNUSED(name) Q_UNUSED(detail) null("setCurrentEffectTexts");
    }
    // Makes an item of the earphone selector current without emitting activated; -1 clears it.
    virtual void setCurrentEarphoneIndex(int index) { Q_UNUSED(index) null("setCurrentEarphoneIndex"); }
    // The EQ list tab buttons (0 official, 1 community, 2 game, 3 own, 4 favourites): whether one exists (and is
    // visible when asked), and a click on it.
    virtual bool eqListTabExists(int tab, bool visibleOnly) const
    {
        Q_UNUSED(tab) Q_UNUSED(visibleOnly) null("eqListTabExists");
        return false;
    }
    virtual void clickEqListTab(int tab) { Q_UNUSED(tab) null("clickEqListTab"); }
    // The game page's platform of the matched game preset: 0 phone, 1 PC, 2 console.
    virtual void setGamePlatform(int platform) { Q_UNUSED(platform) null("setGamePlatform"); }
    // The name of the game whose preset has this id, its card selected; empty when none.
    virtual QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId)
    {
        Q_UNUSED(eqId) null("queryGameNameAndUpdateSelectedStatusByEQId");
        return QString();
    }

    // ---- automatic EQ
    // The first band's gain-slider and Q-edit limits; false when the editor has no band.
    virtual bool firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const
    {
        Q_UNUSED(gainLow) Q_UNUSED(gainHigh) Q_UNUSED(qLow) Q_UNUSED(qHigh) null("firstBandLimits");
        return false;
    }
    // Computed bands into the editor without edit signals: the types of every band, the values of the first
    // freqs.size() bands, each of those then written to the device (no flash save).
    virtual void applyComputedBands(const QVector<int> &types, const QVector<double> &freqs,
                                    const QVector<double> &gains, const QVector<double> &qs)
    {
        Q_UNUSED(types) Q_UNUSED(freqs) Q_UNUSED(gains) Q_UNUSED(qs) null("applyComputedBands");
    }
    // A computed curve as the editor's response graph, each band's marker on it (at 0 dB without a curve),
    // without the editor's own redraw.
    virtual void showComputedCurve(const QVector<double> &xs, const QVector<double> &ys)
    {
        Q_UNUSED(xs) Q_UNUSED(ys) null("showComputedCurve");
    }
    // Deselects the presets of every list except page `pageindex` (-1: all), the surround and tactical lists
    // unless told.
    virtual void clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc)
    {
        Q_UNUSED(pageindex) Q_UNUSED(isVscp) Q_UNUSED(isTc) null("clearOtherEQItemSelectedStatus");
    }

protected:
    static void null(const char *op) { logNullPortCall("SoundEffectPort", op); }
};
