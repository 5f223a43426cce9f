#pragma once

#include "EqDeviceTarget.h"
#include "EqDeviceWriter.h"
#include "EqFileExporter.h"
#include "EqModel.h"
#include "FeatureArea.h"
#include "GameEqInfo.h"
#include "SelectableCardClearing.h"
#include "SoundEffectItem.h"
#include "SoundEffectPort.h"
#include "VscpEqPreset.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <functional>

class AppShell;
class EqEditorColumn;
class GameEqPages;
class LibraryColumn;
class PendingFlashSave;
class PeqBandPanel;
class TacticalAwarenessPage;
class VirtualSurroundPage;
class QWidget;

// The sound-effect area: the one device EQ, the sound-effect page with its band panel and editor column,
// reading the device EQ and sending each band edit to the device, and the curve redraw. Other areas reach
// it through SoundEffectPort; the shell's home plot and the device page's Type-C plot follow eqCurveChanged.
class SoundEffectPages : public QObject, public FeatureArea, public SoundEffectPort
{
    Q_OBJECT

public:
    explicit SoundEffectPages(AppShell &shell, QObject *parent = nullptr);
    ~SoundEffectPages() override;

    // FeatureArea
    QVector<PageBuilder> pageBuilders() override;
    void pageShown(int code) override;
    QVector<PopupMenu> popupMenus() override;

    // SoundEffectPort
    void slotReplotEQ(int globGain = 0) override;
    void readDefultEqData() override;
    QString formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                        const QVector<double> &qs) const override;
    QString formatIirStr(const QVector<int> &types) const override;
    QString currentEqStr() const override;
    QString currentIirStr() const override;
    bool isCurrentEqMatched(const SoundEffectItem &item) const override;
    void showBandRows(int n) override;
    int onSoundEffectItemSelected(int pageIndex, int itemIndex) override;
    int applySoundEffectItem(int pageIndex, int itemIndex, const SoundEffectItem &item) override;
    bool deviceTakesPreset(int pageIndex, int itemIndex) const override;
    void clearOtherSelectableWidgetStatus(const void *keep) override;
    void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items) override;
    void clearSoundEffectItems(int pageKey) override;
    bool getSoundEffectItem(int pageKey, int index, SoundEffectItem &item) const override;
    void saveEqToDeviceFlashAfter(int delayMs) override;
    void storePendingFlashSave() override;
    void readDefultEqData4Device() override;
    void applyThemeIcons(int theme) override;
    void clearPageSelection(int pageKey) override { clearOtherSelectableWidgetStatus(pageKey); }
    void resetAllCardGradients() override;
    double preampGain() const override { return m_eq.m_d_dac_gain; }
    // FeatureArea: a caption broadcast; only this page's caption follows it.
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override;
    int eqBandType(int band) const override;
    void setGamePlatform(int platform) override;
    void setCurrentEffectTexts(const QString &name, const QString &detail) override;
    void setCurrentEarphoneIndex(int index) override;
    bool eqListTabExists(int tab, bool visibleOnly) const override;
    void clickEqListTab(int tab) override;
    bool firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const override;
    void applyComputedBands(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                            const QVector<double> &qs) override;
    void showComputedCurve(const QVector<double> &xs, const QVector<double> &ys) override;
    void eqEditorBands(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                       QVector<double> &qs) const override
    {
        types = m_eq.m_vec_dynamic_type;
        freqs = m_eq.m_vec_dynamic_freq;
        gains = m_eq.m_vec_dynamic_gain;
        qs = m_eq.m_vec_dynamic_q;
    }
    QString earModelSelectorText() const override;
    void setEarModelSelectorVisible(bool visible) override;
    void setOfficialEqTabVisible(bool visible) override;
    void setGameEqTabVisible(bool visible) override;
    void setCurrentEqListTab(int tab) override;
    void setLibraryBarShown(int bar) override;
    void showLibrarySearchView() override;
    void showLibraryGroupView(int group) override;
    int currentEarphoneIndex() const override;
    void setAuthorAvatar(const QPixmap &picture) override;
    void setSortLabelText(const QString &text) override;
    void setEarModelSelectorItems(const QStringList &names) override;
    QStringList earModelSelectorItems() const override;
    QString librarySearchText() const override;
    // The reference-curve pickers (SoundEffectPages_curves.cpp).
    void addCurveRow(int side, int tab, const QString &text, const QVariant &userData) override;
    void clearCurveRows(int side, int tab) override;
    void removeCurveRow(int side, int tab, int row) override;
    QStringList curveRowTexts(int side, int tab) const override;
    QVariant curveRowData(int side, int tab, int row) const override;
    void selectCurveRow(int side, int tab, int row, bool emitSignals) override;
    void setCurvePicker(int side, const QString &caption, int curveId) override;
    int curvePickerId(int side) const override;
    void setCurveGraph(int side, const QVector<QPointF> &points) override;
    void clearTCCheckedStatus() override;
    void selectTacticalReserveOfDeviceEq() override;
    void dropTacticalReserve() override;
    // The editor's share of adapting to a shown device.
    void clearCurveMenus() override;
    void setSourceCurveButtonEnabled(bool enabled) override;
    void showRegisterPreampGain(bool shown) override;
    void setPeqScaleRange(int min, int max) override;

    // The bands of the current device's EQ (N).
    int bandCount() const;
    // The EQ applying item from page pageIndex puts into the editor; false when the item brings no band or the
    // current device cannot take its first N bands whole, and nothing would be sent.
    bool presetForDevice(const SoundEffectItem &item, int pageIndex, EqModel &eq) const;
    // Item index of page pageIndex, or a default item.
    SoundEffectItem getSoundEffectItem(int pageIndex, int itemIndex) const;
    // Writes the first N bands of eq to the device; 0 on success, else the first failure or -1. taken receives
    // the bands the device took as sent (EqDeviceWriter::writeEq).
    int applyEqToDevice(int family, const EqModel &eq, QVector<int> *taken);
    // A preset the device did not take: the user is told, and the editor shows what the device plays: the bands
    // it held, those of sent it took and plays, and what a register dongle answers for the others; no caption,
    // mark or match changes.
    void showUntakenPreset(const EqModel &sent, const QVector<int> &taken, int result);
    // Deselects the cards of one page of the item store.
    void clearOtherSelectableWidgetStatus(int pageKey);

    // The actions of the editor column on the EQ stored in the device.
    void onResetClicked();
    void onSaveClicked();
    void onDacGainReleased(double x);
    bool exportEqToText();
    // Tests answer the save dialog and shorten the reset's read-back wait.
    void setFileChooser(EqFileExporter::FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setResetReadDelay(int ms) { m_resetTimer.setInterval(ms); }
    const VscpEqPreset &vscpRestoreEq() const { return m_vscp_restore_eq; }
    const QVector<VscpEqPreset> &vscpPresets() const { return m_list_vscp_presets; }
    // Writes gain set `index` of a surround preset (or the restore snapshot) to the device; the EQ model stays.
    // 0 success, -1 no device, otherwise the first failure.
    int setVirtualSurroundEQ(int index, const VscpEqPreset &preset);

    VirtualSurroundPage *surroundPage() const { return m_surround; }
    TacticalAwarenessPage *tacticalPage() const { return m_tactical; }
    // Writes the first N tactical bands, the apply command and the -6 dB DAC gain, then runs the DAC gain
    // handler with -6; 0, or the first failure.
    int applyTacticalEq(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                        const QVector<double> &qs);
    // The library tab the user last chose (0 official .. 4 favourites), kept by the library column.
    void setCurrGroupIndex(int index) { m_i_curr_group_index = index; }
    int currGroupIndex() const { return m_i_curr_group_index; }
    // The game platform shown last (0 Phone, 1 PC, 2 Switch), by both game bars.
    void setCurrGamePlatform(int index) { m_i_curr_game_platform = index; }
    int currGamePlatform() const { return m_i_curr_game_platform; }
    QMap<int, SoundEffectItem> soundEffectItems(int pageKey) const { return m_map_all_sedata_items.value(pageKey); }
    LibraryColumn *library() const { return m_library; }
    GameEqPages *games() const { return m_games; }
    // Marks the game card of this cloud id; its name when newly marked, else empty.
    Q_INVOKABLE QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId);

    // Dragging band points on the editor curve.
    void onScatterPointPressed(int i, double freq, double gain);
    void onScatterPointDragged(int i, double freq, double gain);
    void onScatterPointDragFinished();
    // The shown curve of the current EQ; false unless both vectors hold the same number (> 1) of points.
    bool buildShownEqCurve(QVector<double> &freqs, QVector<double> &db) const;
    void reloadEqCurveData();
    void snapScatterPointsToCurve(bool replot);
    // Writes band i during (final false) or at the end of a drag.
    void sendBandToDevice(int i, bool final);
    // Milliseconds of a monotonic clock; the drag writes at most once every 40 ms of it.
    void setDragClock(std::function<qint64()> clock) { m_dragClock = std::move(clock); }
    int draggedPoint() const { return m_i_curr_dragged_point; }

    // The text forms with the family and band count of the connected device.
    QString formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding) const;
    QVector<int> parseIirStr(int family, const QString &text, int maxCount) const;
    int getEqBandTypeByDeviceCode(int family, int code) const;

    // The sound-effect page (stack page 3): library panel and editor column.
    QWidget *createSoundEffectPage();
    void setEqRangeByDeviceFamily(int family);
    // Slot of the redraw requests; ignores its arguments.
    void offsetGraphAndScatters();
    void clearOtherEQItemSelectedStatus(int pageindex = -1, bool isVscp = false, bool isTc = false) override;

    EqModel &eq() { return m_eq; }
    const QVector<double> &curveDb() const { return m_vec_curve_db; }
    PeqBandPanel *bandPanel() const { return m_panel; }
    EqEditorColumn *editorColumn() const { return m_column; }
    // Hands the curve menus' clicks to the cloud area.
    void connectCurveMenus();

signals:
    void signalReplotEQ(int globGain);
    void signalReplotEQ();
    // The drawn EQ curve, for the plots of other pages.
    void eqCurveChanged(const QVector<double> &xs, const QVector<double> &ys);
    // The page was shown again: the library column clicks this tab, the game page selects this platform.
    void libraryTabRequested(int tab);
    void gamePlatformRequested(int platform);

private:
    // The pre-amplifier ruler and slider: range, major tick step, single and minor step; slider shown; ticks drawn
    // and the gain being edited shown.
    struct DacGainRange
    {
        double min, max, majorStep, step;
        bool slider, ticks;
    };
    void applyDacGainRange(const DacGainRange &range);
    // The earphone selector named another model than before: the EQ is drawn again, on that model's curve.
    void redrawForAnotherModel(const QString &before);
    // The game and preset cards' previews follow the current product, model, curve and DAC gain.
    void followCurrentProduct();

    EqDeviceTarget currentTarget() const;
    EqDeviceWriter::Band band(int i) const;
    // Sends band i; -1 when no device is connected (nothing sent).
    int sendBand(int i, EqDeviceWriter::Part part, bool applyNow = true);
    // A change made here: the page's own caption, then every caption through the shell (which comes back
    // to updateCurrentEffectDisplay, not here).
    void showCurrentEffect(const QString &name, const QString &iconPath);
    // What the device did with the writes of one edit or gesture on band i (a gain slider or a point drag):
    // whether it wrote at all, took one of them, the last one's failure, the band as the device last took it and
    // the source tag from before the edit, which an edit the device took none of leaves in place.
    struct BandGesture
    {
        int band = -1;
        bool wrote = false;
        bool taken = false;
        int failure = 0;
        EqDeviceWriter::Band held {};
        int tag = 0;
        bool staged = false; // a band written without its apply: the device plays held until one comes
    };
    BandGesture startGesture(int i) const;

    // After an edit the device took: the user's own effect (and no cloud match, where the edit drops it), no
    // preset marked, the curve redrawn.
    void finishCustomEdit(bool clearsMatch);
    // The end of a band edit: the custom ending once the device holds another band than before; otherwise the
    // editor shows what the device holds and the user is told. Without a device the edit stays as it is.
    void settleWrite(int i, const BandGesture &start, int result, bool clearsMatch = false);
    // After a failed write of band i: the row shows what the device holds. A write that timed out is read back,
    // since the device may have taken it; unread, the row keeps the new band and the user hears that it may not
    // have arrived. True when the device now holds another band than held.
    bool settleFailedWrite(int i, const BandGesture &gesture, int result);
    // A write of the gesture; one that only stages the band on a device that applies at the gesture's end is not
    // taken: the device plays the band it held until the apply.
    void noteGestureWrite(BandGesture &gesture, int i, int result, bool applied = true) const;
    // The end of a gesture: settles its last failure; the custom ending when the device took a write (or nothing
    // was written, as without a device), else the source tag from before it.
    void endGesture(int i, const BandGesture &gesture);
    bool settleGesture(int i, const BandGesture &gesture);
    // A DSP dongle keeps a band written without its apply and plays it at the next apply: after a write or an
    // apply it did not take, band i goes back to the band it plays (one band write, no apply), so that the next
    // apply plays what the editor shows. Other families play what they take and get nothing. True when sent.
    bool restageBand(int i, const EqDeviceWriter::Band &held);
    // The same for a gesture that staged a band, with the gesture's source tag.
    bool restageHeldBand(int i, const BandGesture &gesture);
    // Band i could not be sent: the editor shows the band the device holds (and says why).
    void showHeldBand(int i, const EqDeviceWriter::Band &held);
    void showUnwrittenBand(int i, const EqDeviceWriter::Band &held, int result);
    // Why a band was not written: the device cannot hold it, or the write failed (with its result).
    void toastUnwrittenBand(int result);

    void onFilterTypeChanged(int i, int index);
    void onFrequencyEdited(int i);
    void onGainEdited(int i);
    void onQEdited(int i);
    void onGainSliderMoved(int i, double value);
    void onGainSliderReleased(int i, double value);
    void alertIfOutOfRange(int i, int which);
    // The editor's curve of the first n bands: the plain response on the grid (plain set, without the DAC
    // gain), or the model's stored curve with the EQ and the DAC gain applied.
    void shownCurve(int n, QVector<double> &xs, QVector<double> &ys, bool &plain) const;
    void showBandInRow(int i);
    // The texts a band row shows for a gain and a Q.
    QString rowGainText(double gain) const;
    QString rowQText(double q) const;
    // The cards of every stored list page.
    SelectableCardClearing::CardPages cardPages() const;
    void setDacGainShown(double value, const QString &text);
    void finishReset(int result);
    // Tells the monitor that the product restarts (a store to flash).
    void markRebooting(const QString &productKey);
    void saveEqToDeviceFlash(const EqDeviceTarget &target, const QString &productKey);
    void createSurround();
    void createLibrary();
    void applyGameThemeIcons(int theme);
    void createTactical();
    bool fetchTacticalReserve(QVector<GameEqInfo> &entries);
    void showSoundEffectPage();
    void showVirtualSurroundPage();

    AppShell &m_shell;
    EqModel m_eq;
    QVector<double> m_vec_curve_freq;
    QVector<double> m_vec_curve_db;
    int m_i_curr_dragged_point = -1;
    PeqBandPanel *m_panel = nullptr;
    EqEditorColumn *m_column = nullptr;
    GameEqPages *m_games = nullptr;
    LibraryColumn *m_library = nullptr;
    QPointer<QWidget> m_page;
    QMap<int, QMap<int, SoundEffectItem>> m_map_all_sedata_items;
    int m_i_curr_game_platform = 1;
    VscpEqPreset m_vscp_restore_eq;
    QVector<VscpEqPreset> m_list_vscp_presets;
    VirtualSurroundPage *m_surround = nullptr;
    TacticalAwarenessPage *m_tactical = nullptr;
    int m_i_curr_group_index = 0;
    EqFileExporter::FileChooser m_fileChooser;
    // The reset reads the device back once its flash store has settled; save and reset wait for each other.
    QTimer m_resetTimer;
    int m_i_reset_result = 0;
    bool m_b_flash_busy = false;
    PendingFlashSave *m_pendingFlashSave = nullptr;

    QVector<double> m_vec_shown_curve_freq;
    QVector<double> m_vec_shown_curve_db;
    double m_d_drag_press_freq = 1e-6;
    double m_d_drag_press_gain = 0.0;
    double m_d_drag_band_freq = 0.0;
    double m_d_drag_band_gain = 0.0;
    double m_d_drag_curve_gain = 0.0;
    bool m_b_drag_changed = false;
    std::function<qint64()> m_dragClock;
    qint64 m_i_drag_last_write_ms = 0;
    BandGesture m_drag_gesture;
    BandGesture m_slider_gesture;
};
