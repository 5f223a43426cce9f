#pragma once

#include <QString>
#include <QVector>

// One virtual-surround preset; also the snapshot of the device EQ that turning the surround off restores.
struct VscpEqPreset
{
    QString name;
    QString eqStr;
    QVector<int> types;
    QVector<double> freqs;
    QVector<QVector<double>> gainSets; // one gain vector per preset index
    QVector<double> qs;
    double preamp = 0.0; // only the restore snapshot fills it
};
