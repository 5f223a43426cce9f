/*
 * Translates in both directions between the editor's limits and bands and the cloud's JSON,
 * without state of its own. request writes the limits out, parseReply reads the answer into plain
 * lists without judging it, and mapReply does the judging. It checks the filter count, picks the
 * limits to hold the values to, and builds two sets of bands: rounded and limited ones for the
 * editor, unrounded ones for the curve.
 */
#include "AutoEqMapping.h"

#include "CloudJsonConvert.h"
#include "DeviceFamily.h"
#include "EqTextForms.h"

#include <QJsonArray>
#include <QVariant>
#include <cmath>

namespace AutoEqMapping {

namespace {

QJsonObject range(double low, double high)
{
    return { { QStringLiteral("low"), low }, { QStringLiteral("high"), high } };
}

// Through QVariant a number sent as text is read too; a missing bound reads as 0, and present
// tells that apart from a real 0.
AutoEqReply::Range readRange(const QJsonObject &data, const QString &key)
{
    const QJsonObject object = jsonValueAs<QJsonObject>(data, key);
    AutoEqReply::Range range;
    range.low = object.value(QStringLiteral("low")).toVariant().toDouble();
    range.high = object.value(QStringLiteral("high")).toVariant().toDouble();
    range.present = object.contains(QStringLiteral("low")) && object.contains(QStringLiteral("high"));
    return range;
}

// A range the answer left out, turned round or made unusable gives way to the request's own; frequencies
// and Qs must stay above 0, or the device would get a band it cannot play.
void usableRange(const AutoEqReply::Range &range, bool positive, double &low, double &high)
{
    // A Q range of 0 to 10 is dropped for its 0 and the caller's limits stand; a gain range of -12
    // to 12 replaces them.
    if (!range.present || !std::isfinite(range.low) || !std::isfinite(range.high) || range.low > range.high
        || (positive && range.low <= 0))
        return;
    low = range.low;
    high = range.high;
}

double limited(double value, double low, double high)
{
    if (value > high)
        value = high;
    // Written as a negation so that NaN, which fails every comparison, ends at low instead of
    // passing through.
    if (!(value > low))
        value = low;
    return value;
}

} // namespace

// For 10 bands, config becomes 10_PEAKING and max_filters 10.
QJsonObject request(int selectId, int targetId, const AutoEqLimits &limits)
{
    return {
        { QStringLiteral("selectId"), selectId },
        { QStringLiteral("targetId"), targetId },
        { QStringLiteral("eq_range"),
          QJsonObject { { QStringLiteral("low"), AutoEqLimits::FreqLow },
                        { QStringLiteral("high"), AutoEqLimits::FreqHigh } } },
        { QStringLiteral("fs"), 44100 },
        { QStringLiteral("config"), QString::number(limits.bandCount) + QStringLiteral("_PEAKING") },
        { QStringLiteral("preamp"), 0 },
        { QStringLiteral("max_filters"), limits.bandCount },
        { QStringLiteral("gain_range"), range(limits.gainLow, limits.gainHigh) },
        { QStringLiteral("q_range"), range(limits.qLow, limits.qHigh) },
    };
}

AutoEqReply parseReply(const QJsonObject &data)
{
    AutoEqReply reply;
    reply.preamp = data.value(QStringLiteral("preamp")).toVariant().toDouble();
    reply.maxFilters = data.value(QStringLiteral("max_filters")).toVariant().toInt();
    reply.fs = data.value(QStringLiteral("fs")).toVariant().toInt();
    reply.gain = readRange(data, QStringLiteral("gain_range"));
    reply.freq = readRange(data, QStringLiteral("eq_range"));
    reply.q = readRange(data, QStringLiteral("q_range"));
    // mapReply reads these lists at the same index, so entry i of each must belong to filter i.
    const QJsonArray filters = data.value(QStringLiteral("filters")).toArray();
    reply.types = jsonArrayFieldList<QString>(filters, QStringLiteral("type"));
    reply.fcs = jsonArrayFieldList<int>(filters, QStringLiteral("fc"));
    reply.gains = jsonArrayFieldList<double>(filters, QStringLiteral("gain"));
    reply.qs = jsonArrayFieldList<double>(filters, QStringLiteral("q"));
    reply.params = jsonValueAs<QJsonObject>(data, QStringLiteral("params"));
    return reply;
}

double roundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // std::round takes halves away from zero: 1.25 becomes 12.5, then 13, then 1.3.
    return std::round(value * scale) / scale;
}

AutoEqBands mapReply(const AutoEqReply &reply, const AutoEqLimits &limits, int family)
{
    AutoEqBands bands;
    if (reply.types.size() < reply.maxFilters)
        return bands;
    bands.ok = true;
    QString typeText;
    for (const QString &type : reply.types)
        typeText += type.toUpper() + QLatin1Char(' ');
    const QVector<int> codes = parseTextFilterTypes(typeText, reply.maxFilters);
    // Sized to the editor, not to the answer: with 10 bands and 6 filters the last four types stay
    // 0, while the value lists get 6 entries.
    bands.types.fill(0, limits.bandCount);
    for (int i = 0; i < limits.bandCount && i < reply.maxFilters && i < codes.size(); ++i)
        bands.types[i] = codes.at(i);

    // Start from the request's limits; usableRange overwrites a pair only when the answer's range
    // can be used.
    double gLow = limits.gainLow;
    double gHigh = limits.gainHigh;
    double fLow = AutoEqLimits::FreqLow;
    double fHigh = AutoEqLimits::FreqHigh;
    double qLow = limits.qLow;
    double qHigh = limits.qHigh;
    usableRange(reply.gain, false, gLow, gHigh);
    usableRange(reply.freq, true, fLow, fHigh);
    usableRange(reply.q, true, qLow, qHigh);
    // A Q of 0.707 becomes 0.71 with two decimals and 0.7 with one.
    const int qDecimals = family == DeviceFamily::DspDongle ? 2 : 1;
    // Filters beyond the editor's bands have nowhere to go, on the curve neither.
    const int count = qMin(reply.types.size(), limits.bandCount);
    for (int i = 0; i < count; ++i) {
        const int type = bands.types.at(i);
        // The type text needs a code from 0 to 4, so an unknown name, -1 in types, is drawn as
        // type 0.
        bands.curveBands.append({ double(reply.fcs.at(i)), reply.gains.at(i), reply.qs.at(i),
                                  eqFilterTypeText(type >= 0 && type <= 4 ? type : 0), true });
        // Rounded before limiting, so rounding cannot leave the range: with a high of 6.25, 6.27
        // becomes 6.3 and then 6.25, while the other order would end at 6.3.
        bands.gains.append(limited(roundHalfAway(reply.gains.at(i), 1), gLow, gHigh));
        // The bounds are cut to whole numbers like the frequencies themselves: a low of 20.7
        // admits 20.
        bands.freqs.append(limited(reply.fcs.at(i), int(fLow), int(fHigh)));
        bands.qs.append(limited(roundHalfAway(reply.qs.at(i), qDecimals), qLow, qHigh));
    }
    return bands;
}

} // namespace AutoEqMapping
