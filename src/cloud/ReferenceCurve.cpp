/*
 * Turns the text of a measured frequency response into a curve relative to its own level near 1
 * kHz, and answers two lookups for the curve and earphone lists from fixed tables. The functions
 * share no state and do not call one another.
 */
#include "ReferenceCurve.h"

#include "EqCurveUtils.h"

#include <QStringList>

namespace {

constexpr int kBuckets = 600;

} // namespace

bool normaliseCurveFile(const QByteArray &contents, NormalisedCurve &curve)
{
    QVector<double> freqs;
    QVector<double> levels;
    if (!parseFrequencyResponseText(contents, freqs, levels))
        return false;
    // Reached after a successful parse, so a failed one leaves the caller's curve as it was.
    curve = NormalisedCurve();
    curve.baselineIndex = findNearestFrequencyIndex(freqs, 1000.0);
    curve.baselineFreq = freqs[curve.baselineIndex];
    curve.baseline = levels[curve.baselineIndex];
    const int lo = findNearestFrequencyIndex(freqs, 20.0);
    const int hi = findNearestFrequencyIndex(freqs, 20000.0);
    QVector<double> keptFreqs;
    QVector<double> keptLevels;
    // When lo and hi fall on the same point nothing is kept: keptCount is 0, yet the result is
    // still true.
    for (int i = lo; i < hi; ++i) {
        keptFreqs.append(freqs[i]);
        keptLevels.append(levels[i] - curve.baseline);
    }
    curve.keptCount = keptFreqs.size();
    const CurveResult reduced = resampleCurve(keptFreqs, keptLevels, kBuckets);
    curve.points.reserve(reduced.first.size());
    for (int i = 0; i < reduced.first.size(); ++i)
        curve.points.append(QPointF(reduced.first[i], reduced.second[i]));
    return true;
}

int curveMenuTab(bool allCurves, int array, bool isTestCurve)
{
    // Rows: the four arrays; columns: product curve, target curve.
    static const int targetMenu[4][2] = { { -1, 2 }, { 1, 2 }, { -1, 2 }, { -1, 0 } };
    static const int productMenu[4][2] = { { 1, -1 }, { 0, -1 }, { 1, -1 }, { 1, -1 } };
    if (array < 0 || array > 3)
        return -1;
    // Example: a test curve of array 1 gives tab 1 in the target menu and tab 0 in the product
    // menu.
    return (allCurves ? targetMenu : productMenu)[array][isTestCurve ? 0 : 1];
}

bool isEarListDongle(int vendorId, const QString &productString)
{
    static const QStringList tnmlWords { QStringLiteral("TNML S") };
    static const QStringList dongleWords { QStringLiteral("WENDMOOR II"), QStringLiteral("TNML M"),
                                           QStringLiteral("KYRAL II"), QStringLiteral("KYRAL PRO"),
                                           QStringLiteral("KYRAL PRO ZY") };
    const QStringList *words = vendorId == 0x31B2 ? &tnmlWords : vendorId == 0x3302 ? &dongleWords : nullptr;
    if (!words)
        return false;
    // A substring match, so a short word also accepts longer product names that contain it.
    for (const QString &word : *words) {
        if (productString.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
