#pragma once

#include <QString>
#include <QVector>

class EqModel;
struct SoundEffectItem;

// The text forms through which the device EQ is compared with the cloud library and stored presets. The
// device family and the band count N in use are parameters, so each function is pure.

// One number: "NaN"/"Inf"/"-Inf"; otherwise fixed notation. deviceRounding with at least 2 decimals (not
// for families 3 and 4) rounds to one decimal fewer. The rounding paths keep "-0" from a small negative
// value with decimals; the plain path writes "0".
QString formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding, int family);

// "gain freq q gain freq q ..." of the first min(N, size) bands; empty when the three sizes differ.
QString formatEqStr(int family, int bandCount, const QVector<double> &gains, const QVector<double> &freqs,
                    const QVector<double> &qs);

// The device filter codes of the first min(N, size) band types, joined by blanks; empty without a family.
QString formatIirStr(int family, int bandCount, const QVector<int> &types);

// Band types of the first maxCount pieces of an iirStr; -1 for a code the family does not know, nothing
// for a piece that is not an integer; empty without a family.
QVector<int> parseIirStr(int family, const QString &text, int maxCount);

// Band type of a filter code read from a device; codes the family does not list give peaking.
int getEqBandTypeByDeviceCode(int family, int code);

// Band types of the filter names of an automatic EQ reply ("PEAK", "LOW_SHELF", ...); -1 for other names.
QVector<int> parseTextFilterTypes(const QString &text, int maxCount);

// Whether the first N bands of the device EQ equal the item's bands (0.5 Hz, 0.02 dB, 0.02 Q), the bands
// the item does not cover being neutral.
bool isCurrentEqMatched(const EqModel &eq, int bandCount, const SoundEffectItem &item);
