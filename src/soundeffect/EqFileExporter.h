#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The EQ parameter text file: one "Filter: ON <code> Fc <Hz> Hz Gain <dB> dB Q <q>" line per band.
class EqFileExporter
{
public:
    // Asks for the file to write (caption, suggested name, filter); empty when cancelled.
    using FileChooser = std::function<QString(const QString &caption, const QString &suggested, const QString &filter)>;

    // The lines of the first n bands for a device family.
    static QStringList lines(int family, int n, const QVector<int> &types, const QVector<double> &freqs,
                             const QVector<double> &gains, const QVector<double> &qs);
    // A file name from a model name: no path separators or control characters.
    static QString suggestedName(const QString &modelName);
    // Writes the lines, replacing the file only once all of them are written; empty on success, otherwise the
    // reason (an earlier file is then left as it was).
    static QString write(const QString &path, const QStringList &lines);
};
