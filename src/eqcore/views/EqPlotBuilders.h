#pragma once

#include <QColor>
#include <QPointF>
#include <QStringList>
#include <QVector>

class CustomPlot;
class QCPItemText;

// The three kinds of EQ plot and the functions that fill them. Builders return plots without a parent; the
// page that lays one out owns it.

// The editor plot: graph 0 response, 1 band points, 2 source curve, 3 target curve, 4 and 5 further curves;
// tick i of the frequency axis is labelled labels[i].
CustomPlot *createSoundEffectEqPlot(const QVector<double> &ticks, const QStringList &labels);

// The Type-C device page's curve: graph 0 only, ten of the 19 frequency ticks labelled, no interaction.
CustomPlot *createTypecEqPlot();

// A card's read-only thumbnail: only the curve shows, 20..20000 Hz by yMin..yMax dB.
CustomPlot *createEqPreviewPlot(double yMin, double yMax);
// The thumbnail's gain range: yMin..yMax, widened to the whole of its curve where the curve leaves it.
void fitPreviewRange(CustomPlot *plot, double yMin, double yMax);

// Graph 0 = the response of the bands on the 1000-point grid; missing types are peaking.
void updateEqResponseCurve(CustomPlot *plot, QVector<int> types, const QVector<double> &freqs,
                           const QVector<double> &gains, const QVector<double> &qs, double sampleRate);

// Graph 0 = (xs, ys); nothing for a missing plot, no points or lengths that differ.
void updateCurvePoints(CustomPlot *plot, const QVector<double> &xs, const QVector<double> &ys);

// New band points on graph 1 with their number labels "1".."n" (property "index" 0..n-1); the old labels
// in `labels` are deleted and the list refilled.
void updateScatterPoints(CustomPlot *plot, const QVector<double> &xs, const QVector<double> &ys,
                         QVector<QCPItemText *> &labels);

// Moves existing band points and their labels; nothing for an empty list.
void moveScatterPoints(CustomPlot *plot, const QVector<QPointF> &points, bool replot);

// The response colours of a plot, also for plots built later.
void setPlotCurveGradient(CustomPlot *plot, const QColor &color0, const QColor &color1);
