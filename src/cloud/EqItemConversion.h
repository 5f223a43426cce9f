#pragma once

#include "ApiResponse.h"
#include "FavoriteEQData.h"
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
};

// Cloud EQ list records to sound-effect items (and favourite rows). Widget-free.
namespace EqItemConversion {

// Page keys of the cloud lists in the item map.
enum PageKey { OfficialPage = 0, DevicePresets = 1000, MyListBase = 10000, SearchBase = 19999, FavoritesBase = 30000 };

// Bands of an eqData text ("gain freq q ..."); a count not divisible by three leaves a trailing value.
// False, with empty vectors, when a part is not a number.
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

// The default author picture below the storage base.
QString defaultAvatarUrl(const QString &storageBase);
// The description of an item in an interface language (its name: SoundEffectItem::nameIn).
QString localizedDescription(const SoundEffectItem &item, int language);

} // namespace EqItemConversion
