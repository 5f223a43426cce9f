#include "AlsaUsbStream.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// The rates ALSA knows by name; a continuous range offers those inside it.
const uint KnownRates[] = { 5512,  8000,  11025, 12000,  16000,  22050,  24000,  32000,  44100,  48000,
                            64000, 88200, 96000, 128000, 176400, 192000, 352800, 384000, 705600, 768000 };

// A listed number that is not one of ALSA's rates is no rate: a text cut short reads "44" or "9600" for 44100
// or 96000, and a garbled one may read any number.
bool isKnownRate(uint hz)
{
    return std::find(std::begin(KnownRates), std::end(KnownRates), hz) != std::end(KnownRates);
}

// A momentary frequency lies near a rate, so within ALSA's rates' span; one outside it was cut short.
bool isPlausibleFrequency(uint hz)
{
    return hz >= KnownRates[0] && hz <= KnownRates[std::size(KnownRates) - 1];
}

// How far a running stream's momentary frequency may lie from its nominal rate: an asynchronous card's feedback
// moves it by a few hertz, never by the step between two rates.
constexpr double MomentaryTolerance = 0.01;

// The leading decimal number of a text, as in "48000 Hz (0x6.0000)"; 0 when there is none.
uint leadingNumber(const QString &text)
{
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return text.left(digits).toUInt();
}

// The value after "<key>" (a key keeps its separator, as in "Channels: ").
bool valueOf(const QString &item, const QLatin1String &key, QString *value)
{
    if (!item.startsWith(key))
        return false;
    *value = item.mid(key.size());
    return true;
}

// "44100, 48000, 96000", or "8000 - 192000 (continuous)".
QVector<uint> parseRates(const QString &text)
{
    static const QRegularExpression range(QStringLiteral("^(\\d+)\\s*-\\s*(\\d+)\\s*\\(continuous\\)$"));
    QVector<uint> rates;
    const QRegularExpressionMatch match = range.match(text);
    if (match.hasMatch()) {
        const uint low = match.captured(1).toUInt();
        const uint high = match.captured(2).toUInt();
        for (uint rate : KnownRates) {
            if (rate >= low && rate <= high)
                rates << rate;
        }
        return rates;
    }
    for (const QString &item : text.split(QLatin1Char(','))) {
        bool ok = false;
        const uint rate = item.trimmed().toUInt(&ok);
        if (ok && isKnownRate(rate))
            rates << rate;
    }
    return rates;
}

} // namespace

QVector<uint> AlsaStreamDirection::rates() const
{
    QVector<uint> all;
    for (const AlsaAltSetting &alt : altSettings) {
        for (uint rate : alt.rates) {
            if (!all.contains(rate))
                all << rate;
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

const AlsaAltSetting *AlsaStreamDirection::runningAltSettingEntry() const
{
    if (!running)
        return nullptr;
    for (const AlsaAltSetting &alt : altSettings) {
        if (alt.interfaceNumber == runningInterface && alt.altSetting == runningAltSetting)
            return &alt;
    }
    return nullptr;
}

uint AlsaStreamDirection::runningRate() const
{
    const QVector<uint> listed = rates();
    if (!running || listed.isEmpty() || !isPlausibleFrequency(momentaryHz))
        return 0;
    const auto distance = [this](uint rate) { return std::llabs(qint64(rate) - qint64(momentaryHz)); };
    const uint nearest = *std::min_element(listed.cbegin(), listed.cend(),
                                           [&distance](uint a, uint b) { return distance(a) < distance(b); });
    return distance(nearest) <= qint64(nearest * MomentaryTolerance) ? nearest : 0;
}

AlsaUsbStream AlsaUsbStream::parse(const QByteArray &text)
{
    AlsaUsbStream stream;
    const QList<QByteArray> lines = text.split('\n');
    stream.name = QString::fromUtf8(lines.first()).trimmed();
    AlsaStreamDirection *direction = nullptr;
    AlsaAltSetting *alt = nullptr;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const QString item = line.trimmed();
        QString value;
        if (line == QLatin1String("Playback:") || line == QLatin1String("Capture:")) {
            direction = &stream.directions[line == QLatin1String("Playback:") ? Playback : Capture];
            direction->present = true;
            alt = nullptr;
        } else if (!direction) {
            continue;
        } else if (item == QLatin1String("Status: Running")) {
            direction->running = true;
        } else if (item == QLatin1String("Status: Stop")) {
            direction->running = false;
        } else if (valueOf(item, QLatin1String("Interface = "), &value)) {
            direction->runningInterface = int(leadingNumber(value));
        } else if (valueOf(item, QLatin1String("Altset = "), &value)) {
            direction->runningAltSetting = int(leadingNumber(value));
        } else if (valueOf(item, QLatin1String("Momentary freq = "), &value)) {
            direction->momentaryHz = leadingNumber(value);
        } else if (valueOf(item, QLatin1String("Interface "), &value)) {
            direction->altSettings.append(AlsaAltSetting());
            alt = &direction->altSettings.last();
            alt->interfaceNumber = int(leadingNumber(value));
        } else if (!alt) {
            continue;
        } else if (valueOf(item, QLatin1String("Altset "), &value)) {
            alt->altSetting = int(leadingNumber(value));
        } else if (valueOf(item, QLatin1String("Format: "), &value)) {
            alt->formats = value;
        } else if (valueOf(item, QLatin1String("Channels: "), &value)) {
            alt->channels = leadingNumber(value);
        } else if (valueOf(item, QLatin1String("Bits: "), &value)) {
            alt->bits = leadingNumber(value);
        } else if (valueOf(item, QLatin1String("Rates: "), &value)) {
            alt->rates = parseRates(value.trimmed());
        }
    }
    return stream;
}
