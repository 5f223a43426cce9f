#pragma once

#include <QByteArray>
#include <QVector>

// The array columns of the store: a 32-bit big-endian count, then 32-bit integers or 64-bit doubles,
// big-endian, as a QDataStream of Qt 5.15 with default settings writes them.
namespace ListBlob {

QByteArray fromInts(const QVector<int> &values);
QByteArray fromDoubles(const QVector<double> &values);

// NULL, empty or short data gives an empty array; a partly read array is dropped.
QVector<int> toInts(const QByteArray &blob);
QVector<double> toDoubles(const QByteArray &blob);

} // namespace ListBlob
