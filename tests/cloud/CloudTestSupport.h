#pragma once

#include <QStringList>

// Toasts are top-level widgets that hide themselves later; tests read and hide the visible ones.
namespace CloudTestSupport {

QStringList toastTexts();
void hideToasts();

} // namespace CloudTestSupport

#include "DevicePagesPort.h"
#include "SoundEffectItem.h"
#include "SoundEffectPort.h"

#include <QMap>
#include <QPixmap>
#include <QVector>

// The sound-effect area as the cloud area sees it: records what it is asked and answers from a script.
class FakeSoundEffectPort : public SoundEffectPort
{
public:
    void onSoundEffectItemSelected(int pageIndex, int itemIndex) override { selected.append({ pageIndex, itemIndex }); }
    void setSoundEffectItems(int pageKey, const QMap<int, SoundEffectItem> &items) override { pages[pageKey] = items; }
    void clearPageSelection(int pageKey) override { clearedPages.append(pageKey); }
    void setLibraryBarShown(int bar) override { bars.append(bar); }
    void setAuthorAvatar(const QPixmap &picture) override { avatars.append(picture); }
    double preampGain() const override { return preamp; }
    bool isCurrentEqMatched(const SoundEffectItem &item) const override { return matchedEqData == item.eqData; }
    void saveEqToDeviceFlash() override { ++flashSaves; }
    void showLibrarySearchView() override { ++searchViewShown; }
    int currentEarphoneIndex() const override { return earphoneIndex; }
    void dropTacticalReserve() override { ++reserveDrops; }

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
};

// The device pages as the cloud area sees them.
class FakeDevicePagesPort : public DevicePagesPort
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
