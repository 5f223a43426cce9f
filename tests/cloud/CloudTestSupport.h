#pragma once

#include <QStringList>
#include <QtGlobal>

class FakeCloud;

// Toasts are top-level widgets that hide themselves later; tests read and hide the visible ones.
namespace CloudTestSupport {

QStringList toastTexts();
void hideToasts();

// Rows "light" and "dark" with the columns sheet (the sheet's name) and theme (0, 1).
void addThemeRows();
// Puts a built-in sheet ("normal-white", "normal-black") on the application.
bool useSheet(const QString &sheet);

// Opens the store in the working folder as a scratch one: its writes skip the flushes to disk that keep
// a real store safe, which would make the cases wait on the disk.
bool openScratchStore();

// Starts the cloud and points the API, the file base and the cards' storage base at it.
bool startListCloud(FakeCloud &cloud);

// Every cloud exchange waits at most ms while it lives, so a case reaches a time-out without waiting out the
// real one. A fault's delay well past ms makes the reply late.
class TimeoutCap
{
public:
    explicit TimeoutCap(int ms);
    ~TimeoutCap();
    TimeoutCap(const TimeoutCap &) = delete;
    TimeoutCap &operator=(const TimeoutCap &) = delete;
};

// Records the log while it lives (one at a time).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // How many lines hold the text.
    int count(const QString &text) const;
    bool holds(const QString &text) const { return count(text) > 0; }

private:
    QtMessageHandler m_previous;
};

} // namespace CloudTestSupport

#include "NullPorts.h"
#include "SoundEffectItem.h"

#include <QMap>
#include <QPixmap>
#include <QVector>

// The sound-effect area as the cloud area sees it: records what it is asked and answers from a script.
class FakeSoundEffectPort : public NullSoundEffectPort
{
public:
    int onSoundEffectItemSelected(int pageIndex, int itemIndex) override
    {
        selected.append({ pageIndex, itemIndex });
        return 0;
    }
    int applySoundEffectItem(int pageIndex, int itemIndex, const SoundEffectItem &item) override
    {
        Q_UNUSED(item)
        return onSoundEffectItemSelected(pageIndex, itemIndex);
    }
    // The device takes every preset.
    bool deviceTakesPreset(int pageIndex, int itemIndex) const override
    {
        Q_UNUSED(pageIndex)
        Q_UNUSED(itemIndex)
        return true;
    }
    void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items) override { pages[pageKey] = items; }
    void clearPageSelection(int pageKey) override { clearedPages.append(pageKey); }
    void setLibraryBarShown(int bar) override { bars.append(bar); }
    void setAuthorAvatar(const QPixmap &picture) override { avatars.append(picture); }
    double preampGain() const override { return preamp; }
    bool isCurrentEqMatched(const SoundEffectItem &item) const override { return matchedEqData == item.eqData; }
    void saveEqToDeviceFlashAfter(int delayMs) override
    {
        Q_UNUSED(delayMs)
        ++flashSaves;
    }
    void showLibrarySearchView() override { ++searchViewShown; }
    int currentEarphoneIndex() const override { return earphoneIndex; }
    void showLibraryGroupView(int group) override { groupViews.append(group); }
    void eqEditorBands(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                       QVector<double> &qs) const override
    {
        types = editorTypes;
        freqs = editorFreqs;
        gains = editorGains;
        qs = editorQs;
    }
    QString formatEqStr(const QVector<double> &gains, const QVector<double> &, const QVector<double> &) const override
    {
        return QStringLiteral("bands%1").arg(gains.size());
    }
    void dropTacticalReserve() override { ++reserveDrops; }
    void clickEqListTab(int tab) override { clickedTabs.append(tab); }

    QVector<QPair<int, int>> selected;
    QMap<int, QMap<int, SoundEffectItem>> pages;
    QVector<int> clearedPages;
    QVector<int> bars;
    QVector<QPixmap> avatars;
    double preamp = 0.0;
    int flashSaves = 0;
    int searchViewShown = 0;
    int reserveDrops = 0;
    int earphoneIndex = 0;
    QString matchedEqData = QStringLiteral("-");
    QVector<int> groupViews;
    QVector<int> clickedTabs;
    QVector<int> editorTypes { 0, 0, 0, 0, 0 };
    QVector<double> editorFreqs { 100, 1000, 2000, 4000, 8000 };
    QVector<double> editorGains { 1, 0, 0, 0, 0 };
    QVector<double> editorQs { 1, 1, 1, 1, 1 };
};

// The device pages as the cloud area sees them.
class FakeDevicePagesPort : public NullDevicePagesPort
{
public:
    int getCurrEarDeviceEQPointCount() const override { return bandCount; }
    bool isWendmoor2ORDravom() const override { return modelGroup; }
    QString getCurrEarDeviceName() const override { return earName; }
    void createDevicePresetSoundEffectDisplay(const QString &model, const QVector<SoundEffectItem> &items) override
    {
        presetModel = model;
        presetItems = items;
    }

    int bandCount = 5;
    bool modelGroup = false;
    QString earName = QStringLiteral("GERVA DSP");
    QString presetModel;
    QVector<SoundEffectItem> presetItems;
};
