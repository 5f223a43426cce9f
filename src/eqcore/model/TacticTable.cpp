/*
 * Packs ticked tactics into a 12-band EQ and finds tactics again in an EQ text. Both directions
 * use the same band table, so a value changed there also changes which texts are recognised.
 * Recognition relies on the caller's formatter writing numbers just as the searched text does.
 */
#include "TacticTable.h"

#include "EqBandType.h"
#include "EqModel.h"

QVector<TacticTable::Band> TacticTable::bands(int t)
{
    switch (t) {
    case 0:
        return { { 3000, 5, 1.0 } };
    case 1:
        return { { 4000, 4, 4.0 } };
    case 2:
        return { { 6000, -8, 0.7 } };
    case 3:
        return { { 8500, 4, 2.0 }, { 10000, 2, 1.5 } };
    case 4:
        return { { 150, 5, 1.0 } };
    default:
        return {};
    }
}

bool TacticTable::getTacticalAwarenessEQData(const QVector<bool> &ticked, QVector<int> &types, QVector<double> &freqs,
                                             QVector<double> &gains, QVector<double> &qs)
{
    // Filling also resizes the arrays to 12, so the indexes written below exist; all five tactics
    // together need only 6 bands.
    types.fill(EqBandPeaking, BandCount);
    freqs.fill(EqModel::NeutralFreq, BandCount);
    gains.fill(EqModel::NeutralGain, BandCount);
    qs.fill(EqModel::NeutralQ, BandCount);
    int next = 0;
    for (int t = 0; t < TacticCount && t < ticked.size(); ++t) {
        if (!ticked.at(t))
            continue;
        // With tactics 0 and 3 ticked, 3000 Hz goes to index 0, 8500 to 1 and 10000 to 2.
        for (const Band &band : bands(t)) {
            freqs[next] = band.freq;
            gains[next] = band.gain;
            qs[next] = band.q;
            ++next;
        }
    }
    return next > 0;
}

namespace {

bool containsAsValues(const QString &text, const QString &part)
{
    if (part.isEmpty())
        return false;
    // Searching on from at + 1 finds a true match after a false one: in "15 3000 1 5 3000 1" the
    // hit for "5 3000 1" at 1 follows a digit and is rejected, the one at 10 counts.
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
        const int end = at + part.size();
        if ((at == 0 || text.at(at - 1) == QLatin1Char(' ')) && (end == text.size() || text.at(end) == QLatin1Char(' ')))
            return true;
    }
    return false;
}

} // namespace

QVector<bool> TacticTable::tacticsIn(const QString &eqStr, const Formatter &format)
{
    QVector<bool> found(TacticCount, false);
    for (int t = 0; t < TacticCount; ++t) {
        QVector<double> gains;
        QVector<double> freqs;
        QVector<double> qs;
        for (const Band &band : bands(t)) {
            gains << band.gain;
            freqs << band.freq;
            qs << band.q;
        }
        found[t] = containsAsValues(eqStr, format(gains, freqs, qs));
    }
    return found;
}

bool tacticalTextsMatch(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.size() >= b.size() ? a.startsWith(b) : b.startsWith(a);
}

int findTacticalReserve(const QVector<GameEqInfo> &entries, const QString &text, const QString &matchId)
{
    for (int i = 0; i < entries.size(); ++i) {
        const GameEqInfo &entry = entries.at(i);
        // The first entry that fits either way wins, so an earlier text match is taken before a
        // later id match.
        if ((!matchId.isEmpty() && entry.id == matchId) || tacticalTextsMatch(text, entry.gameEqData))
            return i;
    }
    return -1;
}
