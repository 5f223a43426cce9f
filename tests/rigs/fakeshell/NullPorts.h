/*
 * Implements five port interfaces with commands that do nothing and queries that return fixed,
 * mostly empty values. The classes add no state, so a value given to a setter does not come back
 * from the matching getter, and calls may come in any order. Output parameters stay as the caller
 * passed them. FakeAppShell holds one object of each port class and hands it out where a test has
 * set no port of its own. That needs the classes to be concrete, so a pure virtual added to a port
 * must be answered here too.
 */
#pragma once

#include "CloudPort.h"
#include "DevicePagesPort.h"
#include "FeatureArea.h"
#include "FirmwarePort.h"
#include "SoundCardPort.h"
#include "SoundEffectPort.h"

#include <QPixmap>

// Ports that answer every operation with nothing, for tests whose area does not reach that neighbour;
// a test fake derives from one and overrides what its test checks.

class NullDevicePagesPort : public DevicePagesPort
{
public:
    // The string is null as well as empty, so a caller that looks something up by the device name
    // does so with an empty key.
    QString getCurrDeviceName() const override { return QString(); }
    QStringList connectedProductIds() const override { return {}; }
    bool currentEarphoneLinked() const override { return false; }
    // Answers 1, unlike the other integer queries of this class, which give 0 or -1. A test that
    // depends on the page should override it.
    int devicePageForCurrentProduct() override { return 1; }
    // With zero points a loop over them runs no times, and a caller that divides by the count has
    // to check it first.
    int getCurrEarDeviceEQPointCount() const override { return 0; }
    QString markDacFilter(int index) override
    {
        Q_UNUSED(index)
        return QString();
    }
    // Q_UNUSED brings its own semicolon, which is why the one-line bodies compile without one.
    void setMicGainRangeByDeviceFamily(int family) override { Q_UNUSED(family) }
    void setCurrentProductPicture(const QString &path) override { Q_UNUSED(path) }
    bool isWendmoor2ORDravom() const override { return false; }
    // 0 does not say that no bar is shown; FakeAppShell::firstSideBar uses -1 for that.
    int getCurrFamilySideBar() const override { return 0; }
    // There is no widget for any value of which, so callers have to test the pointer before they
    // use it.
    QWidget *productButton(int which) override
    {
        Q_UNUSED(which)
        return nullptr;
    }
    QWidget *linkSwitch(int which) override
    {
        Q_UNUSED(which)
        return nullptr;
    }
    // Four zeros rather than an empty vector, so a caller may index entries 0 to 3 without a size
    // check; at(3) gives 0.
    QVector<int> deviceTypeCounts() const override { return QVector<int>(4, 0); }
    TaviHeadphones *taviDevice(const QString &deviceKey) const override
    {
        Q_UNUSED(deviceKey)
        return nullptr;
    }
    OlvaHeadphones *olvaDevice(const QString &deviceKey) const override
    {
        Q_UNUSED(deviceKey)
        return nullptr;
    }
    // The row is not echoed back: asking for row 2 still gives -1, which must not be used as an
    // index.
    int selectDevicePresetRow(int row) override
    {
        Q_UNUSED(row)
        return -1;
    }
    void resetCheckedStatus(int index) override { Q_UNUSED(index) }
    void cancelAllCheckedStatus() override { }
    QString getCurrEarDeviceName() const override { return QString(); }
    QString chosenEarModel() const override { return QString(); }
    // The model is dropped, so chosenEarModel() stays empty after this call. A fake that needs the
    // round trip overrides both methods.
    void setChosenEarModel(const QString &) override { }
    void createDevicePresetSoundEffectDisplay(const QString &model, const QVector<SoundEffectItem> &items) override
    {
        Q_UNUSED(model)
        Q_UNUSED(items)
    }
    void checkDevicePresetByEqId(const QString &eqId) override { Q_UNUSED(eqId) }
    // Returns an empty string for any id, including one that was just passed to
    // checkDevicePresetByEqId.
    QString checkQuickPresetByEqId(const QString &eqId) override
    {
        Q_UNUSED(eqId)
        return QString();
    }
};

// Holds no presets, bands, curve rows or selector entries. A fake for a test that writes and then
// reads back has to override both halves of a pair, such as setEarModelSelectorItems and
// earModelSelectorItems.
class NullSoundEffectPort : public SoundEffectPort
{
public:
    // C++ takes a default argument from the static type of the call, not from the override that
    // runs. A fake that overrides this should repeat the default of 0, or calls through its own
    // type will not compile without an argument.
    void slotReplotEQ(int globGain = 0) override { Q_UNUSED(globGain) }
    void readDefultEqData() override { }
    void readDefultEqData4Device() override { }
    bool deviceTakesPreset(int pageIndex, int itemIndex) const override
    {
        Q_UNUSED(pageIndex)
        Q_UNUSED(itemIndex)
        return false;
    }
    // -1 comes back for any page and item, even for the pair 0, 0, so the result tells nothing
    // about whether the indexes were in range.
    int onSoundEffectItemSelected(int pageIndex, int itemIndex) override
    {
        Q_UNUSED(pageIndex)
        Q_UNUSED(itemIndex)
        return -1;
    }
    int applySoundEffectItem(int pageIndex, int itemIndex, const SoundEffectItem &item) override
    {
        Q_UNUSED(pageIndex)
        Q_UNUSED(itemIndex)
        Q_UNUSED(item)
        return -1;
    }
    // keep is never dereferenced, so any address will do, nullptr included.
    void clearOtherSelectableWidgetStatus(const void *keep) override { Q_UNUSED(keep) }
    void clearTCCheckedStatus() override { }
    void selectTacticalReserveOfDeviceEq() override { }
    void dropTacticalReserve() override { }
    void resetAllCardGradients() override { }
    void applyThemeIcons(int theme) override { Q_UNUSED(theme) }
    // The three vectors are not read, so their lengths need not agree and empty ones are accepted.
    QString formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                        const QVector<double> &qs) const override
    {
        Q_UNUSED(gains)
        Q_UNUSED(freqs)
        Q_UNUSED(qs)
        return QString();
    }
    QString formatIirStr(const QVector<int> &types) const override
    {
        Q_UNUSED(types)
        return QString();
    }
    QString currentEqStr() const override { return QString(); }
    QString currentIirStr() const override { return QString(); }
    // Nothing is compared. An item whose strings are empty does not match either, although
    // currentEqStr() and currentIirStr() are empty too.
    bool isCurrentEqMatched(const SoundEffectItem &item) const override
    {
        Q_UNUSED(item)
        return false;
    }
    QString earModelSelectorText() const override { return QString(); }
    void clearSoundEffectItems(int pageKey) override { Q_UNUSED(pageKey) }
    // item is not cleared on the false return. A caller that ignores the result goes on with
    // whatever item held before the call.
    bool getSoundEffectItem(int pageKey, int index, SoundEffectItem &item) const override
    {
        Q_UNUSED(pageKey)
        Q_UNUSED(index)
        Q_UNUSED(item)
        return false;
    }
    // No timer is started, whatever the delay, so no save can fire later in the test and
    // storePendingFlashSave has nothing to store.
    void saveEqToDeviceFlashAfter(int delayMs) override { Q_UNUSED(delayMs) }
    void storePendingFlashSave() override { }
    void showBandRows(int n) override { Q_UNUSED(n) }
    double preampGain() const override { return 0.0; }
    void setEarModelSelectorVisible(bool visible) override { Q_UNUSED(visible) }
    void setOfficialEqTabVisible(bool visible) override { Q_UNUSED(visible) }
    void setCurrentEqListTab(int tab) override { Q_UNUSED(tab) }
    void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items) override
    {
        Q_UNUSED(pageKey)
        Q_UNUSED(items)
    }
    void clearPageSelection(int pageKey) override { Q_UNUSED(pageKey) }
    void setLibraryBarShown(int bar) override { Q_UNUSED(bar) }
    void showLibrarySearchView() override { }
    void showLibraryGroupView(int group) override { Q_UNUSED(group) }
    // The vectors are neither filled nor cleared: empty ones stay empty, and ones that already
    // hold three bands still hold them afterwards.
    void eqEditorBands(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                       QVector<double> &qs) const override
    {
        Q_UNUSED(types)
        Q_UNUSED(freqs)
        Q_UNUSED(gains)
        Q_UNUSED(qs)
    }
    // Stays at -1 even after setCurrentEarphoneIndex(2), since that index is dropped. Check for a
    // negative value before using it on a list.
    int currentEarphoneIndex() const override { return -1; }
    void setAuthorAvatar(const QPixmap &picture) override { Q_UNUSED(picture) }
    void clearCurveMenus() override { }
    void setSourceCurveButtonEnabled(bool enabled) override { Q_UNUSED(enabled) }
    void setGameEqTabVisible(bool visible) override { Q_UNUSED(visible) }
    void showRegisterPreampGain(bool shown) override { Q_UNUSED(shown) }
    void setPeqScaleRange(int min, int max) override
    {
        Q_UNUSED(min)
        Q_UNUSED(max)
    }
    // The row is not kept, so curveRowTexts for the same side and tab still returns an empty list,
    // and a row number worked out from its size stays 0.
    void addCurveRow(int side, int tab, const QString &text, const QVariant &userData) override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
        Q_UNUSED(text)
        Q_UNUSED(userData)
    }
    void clearCurveRows(int side, int tab) override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
    }
    void removeCurveRow(int side, int tab, int row) override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
        Q_UNUSED(row)
    }
    QStringList curveRowTexts(int side, int tab) const override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
        return {};
    }
    // The empty braces make an invalid QVariant, on which toInt() gives 0 and toString() an empty
    // string; only isValid() tells it from stored data.
    QVariant curveRowData(int side, int tab, int row) const override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
        Q_UNUSED(row)
        return {};
    }
    // Nothing is emitted even with emitSignals true, so a test that waits for a reaction to the
    // selection needs its own override.
    void selectCurveRow(int side, int tab, int row, bool emitSignals) override
    {
        Q_UNUSED(side)
        Q_UNUSED(tab)
        Q_UNUSED(row)
        Q_UNUSED(emitSignals)
    }
    void setCurvePicker(int side, const QString &caption, int curveId) override
    {
        Q_UNUSED(side)
        Q_UNUSED(caption)
        Q_UNUSED(curveId)
    }
    int curvePickerId(int side) const override
    {
        Q_UNUSED(side)
        return 0;
    }
    void setCurveGraph(int side, const QVector<QPointF> &points) override
    {
        Q_UNUSED(side)
        Q_UNUSED(points)
    }
    void setSortLabelText(const QString &text) override { Q_UNUSED(text) }
    void setEarModelSelectorItems(const QStringList &names) override { Q_UNUSED(names) }
    QStringList earModelSelectorItems() const override { return {}; }
    QString librarySearchText() const override { return {}; }
    int eqBandType(int band) const override
    {
        Q_UNUSED(band)
        return 0;
    }
    void setCurrentEffectTexts(const QString &name, const QString &detail) override
    {
        Q_UNUSED(name)
        Q_UNUSED(detail)
    }
    void setCurrentEarphoneIndex(int index) override { Q_UNUSED(index) }
    // No tab exists here, whether or not visibleOnly is set, so a caller that checks before
    // clickEqListTab skips the click.
    bool eqListTabExists(int tab, bool visibleOnly) const override
    {
        Q_UNUSED(tab)
        Q_UNUSED(visibleOnly)
        return false;
    }
    void clickEqListTab(int tab) override { Q_UNUSED(tab) }
    void setGamePlatform(int platform) override { Q_UNUSED(platform) }
    QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId) override
    {
        Q_UNUSED(eqId)
        return QString();
    }
    // The four limits are not written on the false return. A caller that passes uninitialised
    // doubles must test the result before reading them.
    bool firstBandLimits(double &gainLow, double &gainHigh, double &qLow, double &qHigh) const override
    {
        Q_UNUSED(gainLow)
        Q_UNUSED(gainHigh)
        Q_UNUSED(qLow)
        Q_UNUSED(qHigh)
        return false;
    }
    void applyComputedBands(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                            const QVector<double> &qs) override
    {
        Q_UNUSED(types)
        Q_UNUSED(freqs)
        Q_UNUSED(gains)
        Q_UNUSED(qs)
    }
    void showComputedCurve(const QVector<double> &xs, const QVector<double> &ys) override
    {
        Q_UNUSED(xs)
        Q_UNUSED(ys)
    }
    void clearOtherEQItemSelectedStatus(int pageindex, bool isVscp, bool isTc) override
    {
        Q_UNUSED(pageindex)
        Q_UNUSED(isVscp)
        Q_UNUSED(isTc)
    }
};

// Plays a sound card neighbour that reports no status and ignores what it is told to show. Nothing
// is emitted or called back, so code that waits for an answer to a query gets none.
class NullSoundCardPort : public SoundCardPort
{
public:
    // A caller sees -1 on each call, however often it polls.
    int querySoundCardDeviceStatus() override { return -1; }
    void querySoundCardDeviceDefaultConfig() override { }
    void loadConfigSchemesFromDir() override { }
    void enableAutoSaveAfterDeviceConnected() override { }
    void showFirmwareDownloadProgress(int value) override { Q_UNUSED(value) }
    void showFirmwareDownloadText(const QString &text) override { Q_UNUSED(text) }
    void dropStatusConnection() override { }
    // The pointer is not dereferenced, so a test without a card object can pass nullptr; the same
    // goes for connectStatusReports.
    void saveWorkspaceBeforeCardGoes(AudioHidCtrl *card) override { Q_UNUSED(card) }
    void setProductPicture(const QPixmap &picture) override { Q_UNUSED(picture) }
    void connectStatusReports(AudioHidCtrl *card) override { Q_UNUSED(card) }
    void showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber) override
    {
        Q_UNUSED(hardwareVersion)
        Q_UNUSED(serialNumber)
    }
    // The status bytes are not parsed, so a QByteArray of any length, even an empty one, is
    // accepted with any index.
    void setMixerConfigByStatus(const QByteArray &status, int index) override
    {
        Q_UNUSED(status)
        Q_UNUSED(index)
    }
    void markWorkspaceSaved() override { }
    void checkMatchingSchemeSlot() override { }
    void readSoundCardAgain() override { }
    void showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                           const QList<uint> &bufferSizes, uint preferredSize) override
    {
        Q_UNUSED(revision)
        Q_UNUSED(sampleRates)
        Q_UNUSED(currentRate)
        Q_UNUSED(bufferSizes)
        Q_UNUSED(preferredSize)
    }
    void setAsioTargets(uint handle, uint asioInstance) override
    {
        Q_UNUSED(handle)
        Q_UNUSED(asioInstance)
    }
    void setAsioSettingsAvailable(bool available) override { Q_UNUSED(available) }
    void showAsioSampleRate(uint rate) override { Q_UNUSED(rate) }
    void setAsioBufferSizes(const QList<uint> &sizes) override { Q_UNUSED(sizes) }
    void showAsioBufferSize(uint size) override { Q_UNUSED(size) }
    void setAsioSafeMode(bool on) override { Q_UNUSED(on) }
};

// Sends no requests: queries, uploads and clicks end here without network traffic or a later
// callback. A test that expects curves or list data to arrive must deliver them from its own fake.
class NullCloudPort : public CloudPort
{
public:
    void onUserItemClicked(QWidget *anchor) override { Q_UNUSED(anchor) }
    void queryCurrUserLogin() override { }
    // Opens no dialog and answers false, so code that goes on only after true stops at this point.
    // Override it with true to test what comes behind the login.
    bool requireLogin(const QString &title, const QString &text) override
    {
        Q_UNUSED(title)
        Q_UNUSED(text)
        return false;
    }
    void queryEarCurves() override { }
    void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString) override
    {
        Q_UNUSED(deviceName)
        Q_UNUSED(vendorId)
        Q_UNUSED(productString)
    }
    void initOrQueryOfficialDefaultEQData(const QString &deviceName) override { Q_UNUSED(deviceName) }
    // There is no list view for any group, so a caller that puts the result into a layout has to
    // check for nullptr first.
    QWidget *libraryListView(int group) override
    {
        Q_UNUSED(group)
        return nullptr;
    }
    void onLibraryGroupPressed(int group) override { Q_UNUSED(group) }
    void onLibrarySearchTriggered(const QString &text) override { Q_UNUSED(text) }
    void onLibraryStatusChanged(int index, const QString &searchText) override
    {
        Q_UNUSED(index)
        Q_UNUSED(searchText)
    }
    void onSubmitEqClicked() override { }
    void onCollectCustomEqClicked() override { }
    void resetExcellentQuery() override { }
    void selectDefaultSourceCurve(bool load) override { Q_UNUSED(load) }
    void forgetProductCurve() override { }
    void followCurrentProduct() override { }
    // The mode is a constant 0, both before and after resetEqListSelection().
    int eqListSelectionMode() const override { return 0; }
    void resetEqListSelection() override { }
    // An empty curve for any model name; first() or at(0) on it is out of range, so check
    // isEmpty() before reading points.
    QVector<QPointF> sourceCurve(const QString &modelName) const override
    {
        Q_UNUSED(modelName)
        return {};
    }
    // Returns 0 where onSoundEffectItemSelected and applySoundEffectItem return -1, so a check for
    // a negative result does not catch this answer.
    int queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                   const DeviceInfo &device) override
    {
        Q_UNUSED(connectDevice)
        Q_UNUSED(iirStr)
        Q_UNUSED(eqStr)
        Q_UNUSED(device)
        return 0;
    }
    void loadMissingDeviceCurves() override { }
    void onCurveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData) override
    {
        Q_UNUSED(side)
        Q_UNUSED(navIndex)
        Q_UNUSED(row)
        Q_UNUSED(text)
        Q_UNUSED(userData)
    }
    void onCurveUploadClicked(int side, int navIndex) override
    {
        Q_UNUSED(side)
        Q_UNUSED(navIndex)
    }
    void onCurveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData) override
    {
        Q_UNUSED(side)
        Q_UNUSED(navIndex)
        Q_UNUSED(row)
        Q_UNUSED(text)
        Q_UNUSED(userData)
    }
    void onSortEqGroupSelected(int index, const QString &text) override
    {
        Q_UNUSED(index)
        Q_UNUSED(text)
    }
    void onAutoEqClicked() override { }
    void loadAuthorAvatar(const QString &url) override { Q_UNUSED(url) }
};

// Plays a firmware neighbour that finds no bootloader port and starts no download, but raises no
// objection to a page being shown.
class NullFirmwarePort : public FirmwarePort
{
public:
    void checkDeviceFirmwareVersion(const QString &deviceName) override { Q_UNUSED(deviceName) }
    QStringList bootloaderPorts() override { return {}; }
    void startSoundCardFirmwareDownload(const QString &firmwarePath) override { Q_UNUSED(firmwarePath) }
    // Leaving the parameter unnamed avoids the unused warning just as Q_UNUSED does elsewhere.
    void waitingDeviceArrived(const QStringList &) override { }
    void showDeviceProduct(const QPixmap &picture, const QString &name) override
    {
        Q_UNUSED(picture)
        Q_UNUSED(name)
    }
    void showDeviceVersion(const QString &version) override { Q_UNUSED(version) }
    void clearDeviceVersions() override { }
    void waitingDeviceLeft() override { }
    void productLeft(const QString &deviceId) override { Q_UNUSED(deviceId) }
    void productBack(const QString &deviceId) override { Q_UNUSED(deviceId) }
    bool keepsPageForNextProduct(const QString &leavingId) override
    {
        Q_UNUSED(leavingId)
        return false;
    }
    // The one yes-or-no query here that answers true: with false, an area that asks first would
    // hold its page back in tests that have nothing to do with firmware.
    bool mayShowPageForWaitingDevice(bool overTheAir, const QStringList &nodes) override
    {
        Q_UNUSED(overTheAir)
        Q_UNUSED(nodes)
        return true;
    }
};

// An area that answers every port with nothing: a window test that builds only some areas adds it first,
// and the areas added after it take over the ports they answer.
class NullPortsArea : public FeatureArea,
                      public NullDevicePagesPort,
                      public NullSoundEffectPort,
                      public NullSoundCardPort,
                      public NullCloudPort,
                      public NullFirmwarePort
{
};
