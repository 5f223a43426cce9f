#pragma once

#include "GameEqInfo.h"

#include <QString>
#include <QVector>

#include <functional>

// The five fixed tactics of the tactical page and the two pure operations on them: packing the ticked ones
// into a 12-band EQ, and finding which tactics an EQ text holds. Widget-free.
class TacticTable
{
public:
    static constexpr int TacticCount = 5;
    static constexpr int BandCount = 12;

    struct Band
    {
        double freq;
        double gain;
        double q;
    };

    // The peaking bands of tactic t (0..4), in order.
    static QVector<Band> bands(int t);

    // Fills the four arrays with the ticked tactics' bands packed at the front in tactic order, the rest
    // neutral; true when any tactic is ticked.
    static bool getTacticalAwarenessEQData(const QVector<bool> &ticked, QVector<int> &types, QVector<double> &freqs,
                                           QVector<double> &gains, QVector<double> &qs);

    // eqStr of bands (gains, freqs, qs) in the connected device's form.
    using Formatter
        = std::function<QString(const QVector<double> &gains, const QVector<double> &freqs, const QVector<double> &qs)>;
    // Whether each tactic's band text occurs in eqStr as whole values: "15 3000 1" does not hold tactic 1's
    // "5 3000 1".
    static QVector<bool> tacticsIn(const QString &eqStr, const Formatter &format);
};

// Whether a reserve entry's EQ text matches another EQ text: one begins with the other. An empty text never
// matches, since it would begin every text.
bool tacticalTextsMatch(const QString &a, const QString &b);

// The first reserve entry whose EQ text matches text, or whose id equals matchId (not when either is empty);
// -1 when none.
int findTacticalReserve(const QVector<GameEqInfo> &entries, const QString &text, const QString &matchId = QString());
