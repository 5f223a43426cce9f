#pragma once

#include <QByteArray>
#include <QColor>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QVector>

class QSettings;
class QWidget;

// One parametric EQ band in text form.
struct EQFilterBand
{
    double freq = 0.0;
    double gain = 0.0;
    double q = 0.0;
    QString filterType;
    bool enabled = true;
};

// Frequencies first, levels second, of equal length.
using CurveResult = QPair<QVector<double>, QVector<double>>;

// Text form of an EQ band type code 0..4 ("Peaking", "LowPass", "HighPass", "LowShelf", "HighShelf");
// empty for another code.
QString eqFilterTypeText(int typeCode);

// Level change in dB of one band at a frequency. Low-pass and high-pass bands keep their response at any
// gain; a peaking or shelf band of 0 dB, an unknown type text or an unusable band gives 0.
double calcFilterResponseDb(int pointFreqHz, double bandFreqHz, double gainDb, double q, const QString &filterType,
                            double sampleRate);

// The curve with every enabled band's response and the offset added to each point.
CurveResult applyEQBandsToCurve(const QVector<QPointF> &curve, const QVector<EQFilterBand> &bands, double offsetDb,
                                double sampleRate);

// Same, from the parallel band arrays; bands beyond the shortest array are left out and a type code outside
// 0..4 adds nothing.
CurveResult applyEQToCurve(const QVector<QPointF> &curve, int bandCount, const QVector<double> &freqs,
                           const QVector<double> &gains, const QVector<double> &qs, const QVector<int> &typeCodes,
                           double offsetDb, double sampleRate);

// Reduces a curve to at most three points (lowest, highest, middle) in each of n logarithmic buckets.
CurveResult resampleCurve(const QVector<double> &freqs, const QVector<double> &levels, int n);

// Index of the value nearest to freqHz in an ascending vector (the lower one on a tie); -1 when empty.
int findNearestFrequencyIndex(const QVector<double> &ascendingFreqs, double freqHz);

// Reads the "frequency level ..." lines of a measurement text; true when at least one point was read.
bool parseFrequencyResponseText(const QByteArray &contents, QVector<double> &freqs, QVector<double> &levels);

// Sign byte (1 zero or positive, 2 negative), integer part and tenths digit; magnitudes above 255.9 are clamped.
QByteArray encodeSignedDecimal3(double value);
double decodeSignedDecimal3(const QByteArray &bytes);

// Whether the system's app theme is dark, read through the registry access; false where the value is absent.
bool isSystemDarkTheme();
// Reads the "AppsUseLightTheme" value of the theme settings given.
bool isSystemDarkTheme(const QSettings &personalize);

QColor getWidgetBackgroundColor(const QWidget *widget);
