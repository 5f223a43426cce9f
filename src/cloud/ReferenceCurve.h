#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVector>

// A measured response brought to the form the pickers draw and the cache stores: 0 dB at the point
// nearest 1 kHz, the points from the one nearest 20 Hz up to (not including) the one nearest 20 kHz,
// thinned to 600 log-frequency buckets.
struct NormalisedCurve
{
    QVector<QPointF> points;
    int baselineIndex = -1;
    double baselineFreq = 0.0;
    double baseline = 0.0;
    int keptCount = 0;
};

// False when the text holds no numeric frequency/level pair.
bool normaliseCurveFile(const QByteArray &contents, NormalisedCurve &curve);

// Which curve-menu tab a row of a grouped curve reply goes to; -1 for no row. array: 0 test_curve.my,
// 1 test_curve.sys, 2 target.my, 3 target.sys. allCurves picks the target menu, otherwise the product menu.
int curveMenuTab(bool allCurves, int array, bool isTestCurve);

// Whether the dongle (USB vendor id and product string) drives wired earphones the cloud has a list for.
bool isEarListDongle(int vendorId, const QString &productString);
