#pragma once

#include "VolumeStep.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Tables that several modules must agree on. All fixed, except GLOB_VolumeStepTables, which is filled
// on the first volume lookup (VolumeStepLookup).

// Frequency axis of the EQ plots: label i belongs to tick i (19 each).
extern const QVector<double> GLOB_FreqAxisTicks;
extern const QStringList GLOB_FreqAxisLabels;
extern const QVector<double> GLOB_FreqAxisSparseTicks;
extern const QStringList GLOB_FreqAxisSparseLabels;

// Widths the image compressor tries, largest first.
extern const QList<int> GLOB_ImageWidthLadder;

// The two volume step tables (61 steps each, step = index).
extern const QVector<VolumeStep> GLOB_VolumeStepTableA;
extern const QVector<VolumeStep> GLOB_VolumeStepTableB;
// Table kind -> table: 0 is table B, 1 is table A.
extern QMap<int, QVector<VolumeStep>> GLOB_VolumeStepTables;

// Style-sheet fragments that a few widgets apply to themselves.
extern const QString GLOB_QssCheckBox;
extern const QString GLOB_QssRadioButton;
extern const QString GLOB_QssSliderHorizontal;
