/*
 * Converts cloud records and locally saved favourites into the items that the card pages show and
 * apply. Cloud replies go through convert and toItem, local entries through fromFavorite, and both
 * routes file an item under its page and index in the map and append a copy to out. Neither
 * container is cleared here, so the caller decides what they hold beforehand. convertEqData reads
 * the band text for the cloud route and yields either the complete set of bands or none.
 */
#include "EqItemConversion.h"

#include "EqBandLimits.h"
#include "EqTextForms.h"
#include "FavoriteEQPaginator.h"
#include "PresetBands.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace EqItemConversion {

namespace {

// Free functions have no tr of their own, so the translation context is named here; it has to
// match the one in the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("EqItemConversion", text);
}

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// The model name is put in front only when modelGroup is set. Device presets use the display name
// where the others use the earphone name, and any key other than the two tested gets the community
// title.
QString titlePrefix(int pageKey, const EqConversionContext &context)
{
    const QString model = context.modelGroup ? context.earModelName : QString();
    if (pageKey == OfficialPage)
        return model + tr("官方配置");
    if (pageKey == DevicePresets)
        return (context.modelGroup ? context.displayModelName : QString()) + tr("官方配置");
    return model + tr("音效社区");
}

SoundEffectItem toItem(const EQListItem &record, int pageKey, const EqConversionContext &context)
{
    SoundEffectItem item;
    double trailing = 0.0;
    if (!convertEqData(record.eqData, item.freqs, item.gains, item.qs, trailing))
        convertEqData(record.eqData, item.freqs, item.gains, item.qs, trailing);
    // Bands that could not be read are not made up: such an item brings none, and is not applied as a flat EQ.
    const double defaultQ = context.family == 1 ? 0.75 : 0.7;
    // Fills the item up to the device's band count with zero-gain bands: five bands on a device
    // with eight get three more at 20 Hz. eqPointNum below keeps the record's own count, so the
    // lists can be longer than it says.
    while (PresetBands::bringsBands(item) && item.freqs.size() < context.bandCount) {
        item.gains.append(0.0);
        item.freqs.append(20.0);
        item.qs.append(defaultQ);
    }
    item.userName = record.memberName;
    // The storage base is added here, so userIconPath is a full address from now on and must not
    // be prefixed again.
    item.userIconPath = record.memberAvatar.isEmpty() ? defaultAvatarUrl(context.storageBase)
                                                      : context.storageBase + record.memberAvatar;
    item.eqIcon = record.eqIcon;
    item.effectName = record.eqName;
    // A missing translation takes the base name, so no language shows a blank title unless the
    // base name is empty too.
    item.effectNameZhHant = orFallback(record.eqNameZhHant, record.eqName);
    item.effectNameEn = orFallback(record.eqNameEn, record.eqName);
    item.effectNameJa = orFallback(record.eqNameJa, record.eqName);
    item.effectDescription = record.eqDetail;
    item.effectDescriptionZhHant = orFallback(record.eqDetailZhHant, record.eqDetail);
    item.effectDescriptionEn = orFallback(record.eqDetailEn, record.eqDetail);
    item.effectDescriptionJa = orFallback(record.eqDetailJa, record.eqDetail);
    item.filterTypes = parseIirStr(context.family, record.iirStr, record.eqPointNum);
    item.eqData = record.eqData;
    item.iirStr = record.iirStr;
    item.iirStrSource = record.iirStrSource;
    item.iirStrFormat = record.iirStrFormat;
    item.currentDeviceName = record.currentDeviceName;
    item.eqPointNum = record.eqPointNum;
    item.preamp = record.preamp;
    item.downloadCnt = record.downloadCnt;
    item.likeCnt = record.likeCnt;
    item.favoriteCnt = record.favoriteCnt;
    item.eqId = record.id;
    item.userId = record.userId;
    item.downloaded = record.downloaded;
    item.liked = record.liked;
    item.favorited = record.favorited;
    // Built last because nameIn reads the names filled in above.
    item.title = titlePrefix(pageKey, context) + QStringLiteral(" - ") + item.nameIn(context.language);
    return item;
}

// Builds the favourites row from both forms: texts and counts from the record, author, avatar and
// bands from the item, where the fallbacks and the padding are already in place.
FavoriteEQData toFavorite(const EQListItem &record, const SoundEffectItem &item, const EqConversionContext &context)
{
    FavoriteEQData row;
    row.name = record.eqName;
    // Goes through a number, so an id that does not read as one is stored as "0".
    row.userId = QString::number(record.userId.toLongLong());
    row.description = record.eqDetail;
    row.author = item.userName;
    row.avatarServerPath = item.userIconPath;
    row.eqId = record.id;
    row.filterTypes = QVector<int>(context.bandCount, 0);
    row.frequencies = item.freqs;
    row.gains = item.gains;
    row.qValues = item.qs;
    row.dacGain = record.preamp;
    row.eqData = record.eqData;
    row.deviceName = context.localDeviceKey();
    row.applyCount = record.downloadCnt;
    row.likeCount = record.likeCnt;
    row.favoriteCnt = record.favoriteCnt;
    row.downloaded = record.downloaded;
    row.liked = record.liked;
    row.favorited = record.favorited;
    return row;
}

// A failed or empty reply leaves map, out and favorites untouched, so whatever the page held
// before stays.
void convert(const ApiResponse &reply, int pageKey, const EqConversionContext &context,
             QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out,
             QList<FavoriteEQData> *favorites)
{
    if (reply.code != 0) {
        qDebug() << "parseEQData2SoundEffectItem error" << reply.code << " msg " << reply.msg;
        return;
    }
    if (reply.content.isEmpty()) {
        qDebug() << "parseEQData2SoundEffectItem error eqcount = " << reply.content.size();
        return;
    }
    // Entries are overwritten by index. Four records filed over nine replace 0 to 3 and leave 4 to
    // 8 as they were.
    QMap<int, SoundEffectItem> &page = map[pageKey];
    for (int i = 0; i < reply.content.size(); ++i) {
        const EQListItem &record = reply.content.at(i);
        SoundEffectItem item = toItem(record, pageKey, context);
        page[i] = item;
        if (favorites)
            favorites->append(toFavorite(record, item, context));
        // Moved last, since the map copy and toFavorite still need the item's content.
        out.append(std::move(item));
    }
}

// A saved favourite has one name and one description, so each language field gets the same text.
SoundEffectItem fromFavorite(const FavoriteEQItem &entry, const EqConversionContext &context)
{
    SoundEffectItem item;
    item.title = entry.deviceName + tr("音效收藏") + QStringLiteral(" - ") + entry.name;
    item.userName = entry.author;
    item.userIconPath = entry.userIconPath;
    item.effectName = item.effectNameZhHant = item.effectNameEn = item.effectNameJa = entry.name;
    item.effectDescription = item.effectDescriptionZhHant = item.effectDescriptionEn = item.effectDescriptionJa
        = entry.description;
    // An entry without filter types gets type 0 for each of the device's bands.
    item.filterTypes = entry.filterTypes.isEmpty() ? QVector<int>(context.bandCount, 0) : entry.filterTypes;
    for (int &type : item.filterTypes) {
        // The cast covers negative values in the same test: -1 becomes a very large unsigned
        // number and is set to 0 like a 5.
        if (unsigned(type) > 4)
            type = 0;
    }
    item.freqs = entry.frequencies;
    item.gains = entry.gains;
    item.qs = entry.qValues;
    item.eqData = entry.eqData;
    // Counts the filter types after the fallback, not the frequencies. drawPreview draws nothing
    // if the frequencies, gains or Q values are fewer than this.
    item.eqPointNum = item.filterTypes.size();
    item.preamp = entry.dacGain;
    item.downloadCnt = entry.applyCount;
    item.likeCnt = entry.likeCount;
    item.favoriteCnt = entry.favoriteCnt;
    item.eqId = entry.eqId;
    item.userId = entry.userId;
    item.downloaded = entry.downloaded;
    item.liked = entry.liked;
    item.favorited = entry.favorited;
    return item;
}

// The copy for the map has to be made before the move, which may leave the item empty.
void fileItem(SoundEffectItem item, int pageKey, int index, QMap<int, QMap<int, SoundEffectItem>> &map,
              QVector<SoundEffectItem> &out)
{
    map[pageKey][index] = item;
    out.append(std::move(item));
}

} // namespace

// Reads groups of three in the order gain, frequency, Q. If the limits allow it, "3 1000 0.7 -2"
// gives one band with gain 3, frequency 1000 and Q 0.7, and trailing becomes -2. Blank text
// succeeds with no bands. On failure the lists are empty and trailing keeps its former value.
bool convertEqData(const QString &text, QVector<double> &freqs, QVector<double> &gains, QVector<double> &qs,
                   double &trailing)
{
    freqs.clear();
    gains.clear();
    qs.clear();
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<double> numbers;
    numbers.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        // "nan" and "inf" read as numbers, but no device or curve can take them.
        if (!ok || !std::isfinite(value)) {
            qWarning() << "Failed to convert:" << part;
            return false;
        }
        numbers.append(value);
    }
    const int bands = numbers.size() / 3;
    for (int band = 0; band < bands; ++band) {
        const double gain = numbers.at(3 * band);
        const double freq = numbers.at(3 * band + 1);
        const double q = numbers.at(3 * band + 2);
        if (!EqBandLimits::holds(freq, gain, q)) {
            qWarning() << "Failed to convert: band" << band << "gain" << gain << "freq" << freq << "q" << q
                       << "is out of range";
            // Earlier bands may already have been added, so the lists are emptied; a caller must
            // not get the first part of a preset as if it were whole.
            gains.clear();
            freqs.clear();
            qs.clear();
            return false;
        }
        gains.append(gain);
        freqs.append(freq);
        qs.append(q);
    }
    // With one or two numbers left over, the last one is taken; with none left, trailing is 0.
    trailing = numbers.size() % 3 ? numbers.last() : 0.0;
    return true;
}

void parseEQData2SoundEffectItem(const ApiResponse &reply, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out)
{
    convert(reply, pageKey, context, map, out, nullptr);
}

void parseEQData2SoundEffectItem(const ApiResponse &reply, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out,
                                 QList<FavoriteEQData> &favorites)
{
    convert(reply, pageKey, context, map, out, &favorites);
}

void parseEQData2SoundEffectItem(const QList<FavoriteEQItem> &entries, int pageKey, const EqConversionContext &context,
                                 QMap<int, QMap<int, SoundEffectItem>> &map, QVector<SoundEffectItem> &out)
{
    for (int i = 0; i < entries.size(); ++i)
        fileItem(fromFavorite(entries.at(i), context), pageKey, i, map, out);
}

// Files rows from index first onwards, so a page that is partly filled can be completed. With
// first 4, slotCount 5 and seven rows, five rows go to indexes 4 to 8 and the other two are left
// out.
void parseEQData2SoundEffectItem(const QList<FavoriteEQData> &rows, int pageKey, int first, int slotCount,
                                 const EqConversionContext &context, QMap<int, QMap<int, SoundEffectItem>> &map,
                                 QVector<SoundEffectItem> &out)
{
    const int count = qMin(slotCount, rows.size());
    for (int i = 0; i < count; ++i) {
        fileItem(fromFavorite(FavoriteEQPaginator::toFavoriteEQItem(rows.at(i), 1), context), pageKey, first + i, map,
                 out);
    }
}

// An unknown page or index gives a default item, and the map gains no entry from the lookup.
SoundEffectItem getSoundEffectItem(const QMap<int, QMap<int, SoundEffectItem>> &map, int pageKey, int index)
{
    return map.value(pageKey).value(index);
}

QString defaultAvatarUrl(const QString &storageBase)
{
    return storageBase + QStringLiteral("img/2025-11-06/halvoris_icon.png");
}

// Any code other than 1, 2 or 3 gets the base description.
QString localizedDescription(const SoundEffectItem &item, int language)
{
    switch (language) {
    case 1:
        return item.effectDescriptionEn;
    case 2:
        return item.effectDescriptionJa;
    case 3:
        return item.effectDescriptionZhHant;
    default:
        return item.effectDescription;
    }
}

} // namespace EqItemConversion
