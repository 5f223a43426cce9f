#pragma once

#include "ApiResponse.h"
#include "FavoriteEQData.h"
#include "FavoriteEQItem.h"
#include "SoundEffectItem.h"

#include <QMap>
#include <QString>
#include <QVector>

// What a conversion needs to know of the device, the interface and the storage.
struct EqConversionContext
{
    int family = -1; // GLOB_CurrDeviceFamily
    int bandCount = 5; // the current device's band count
    int language = 0; // 0 zh, 1 en, 2 ja, 3 zh_HK
    bool modelGroup = false; // the current product is a WENDMOOR2/DRAVOM dongle
    QString earModelName; // the model name of the EQ list queries
    QString displayModelName; // the connected product's display model name; empty without a record
    QString storageBase; // the fixed object-storage base of the first line

    // The device name that local favourites are kept under; the ear model name without a product record.
    QString localDeviceKey() const
    {
        return modelGroup || displayModelName.isEmpty() ? earModelName : displayModelName;
    }
};

// Cloud EQ list records to sound-effect items (and favourite rows). Widget-free.
namespace EqItemConversion {

// Page keys of the cloud lists in the item map.
enum PageKey { OfficialPage = 0, DevicePresets = 1000, MyListBase = 10000, SearchBase = 19999, FavoritesBase = 30000 };

// Bands of an eqData text ("gain freq q ..."); a count not divisible by three leaves a trailing value.
// False, with empty vectors, when a part is not a finite number or a band lies outside EqBandLimits: the
// record's item then brings no bands and is not applied.
bool convertEqData(const QString &text, QVector<double> &freqs, QVector<double> &gains, QVector<double> &qs,
                   double &trailing);

// Converts every record of the reply: filed as map[pageKey][i] and appended to out. A failed reply or an
// empty page changes nothing.
void parseEQData2SoundEffectItem(const ApiResponse &reply, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out);
// The favourite form: one favourite row per record as well.
void parseEQData2SoundEffectItem(const ApiResponse &reply, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out,
                                 QList<FavoriteEQData> &favorites);

// Favourite entries: entry i filed as map[pageKey][i].
void parseEQData2SoundEffectItem(const QList<FavoriteEQItem> &entries, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out);
// Local favourite rows: the first min(slotCount, size) rows, row i filed as map[pageKey][first + i].
void parseEQData2SoundEffectItem(const QList<FavoriteEQData> &rows, int pageKey, int first, int slotCount,
                                 const EqConversionContext &context, QMap<int, QMap<int, SoundEffectItem>> &map,
                                 QVector<SoundEffectItem> &out);

// A copy of the item under (pageKey, index); a default item when there is none.
SoundEffectItem getSoundEffectItem(const QMap<int, QMap<int, SoundEffectItem>> &map, int pageKey, int index);

// The default author picture below the storage base.
QString defaultAvatarUrl(const QString &storageBase);
// The description of an item in an interface language (its name: SoundEffectItem::nameIn).
QString localizedDescription(const SoundEffectItem &item, int language);

} // namespace EqItemConversion
