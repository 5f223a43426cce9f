#pragma once

#include "EqCurveUtils.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVector>

// The limits the editor puts on the bands of the current device.
struct AutoEqLimits
{
    static constexpr int FreqLow = 20;
    static constexpr int FreqHigh = 20000;

    int bandCount = 0;
    double gainLow = 0.0;
    double gainHigh = 0.0;
    double qLow = 0.0;
    double qHigh = 0.0;
};

// The automatic EQ's answer as the cloud sends it.
struct AutoEqReply
{
    struct Range
    {
        double low = 0.0;
        double high = 0.0;
        bool present = false;
    };

    double preamp = 0.0;
    int maxFilters = 0;
    int fs = 0;
    Range gain;
    Range freq;
    Range q;
    QList<QString> types;
    QList<int> fcs;
    QList<double> gains;
    QList<double> qs;
    QJsonObject params;
};

// The bands an answer gives the editor.
struct AutoEqBands
{
    bool ok = false; // false when the answer has fewer filters than it announced
    QVector<int> types; // every band of the editor; -1 for a filter name no band type has
    QVector<double> freqs; // the first filters, rounded and limited
    QVector<double> gains;
    QVector<double> qs;
    QVector<EQFilterBand> curveBands; // the same filters as received, drawn as the device plays them
};

// Widget-free mapping between the editor's bands and the cloud's automatic EQ.
namespace AutoEqMapping {

QJsonObject request(int selectId, int targetId, const AutoEqLimits &limits);
AutoEqReply parseReply(const QJsonObject &data);
// family 1 (DSP dongles) keeps two Q decimals, the others one.
AutoEqBands mapReply(const AutoEqReply &reply, const AutoEqLimits &limits, int family);
// Rounding half away from zero: -0.25 to one decimal is -0.3.
double roundHalfAway(double value, int decimals);

} // namespace AutoEqMapping
