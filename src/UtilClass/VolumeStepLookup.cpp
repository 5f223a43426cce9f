/*
 * Maps volume bytes to steps and back through per-kind tables. Both lookups start with prepare,
 * which builds a kind's indexes on its first use and returns the kept ones afterwards, so either
 * may be called first.
 */
#include "VolumeStepLookup.h"

#include "ConstantTables.h"

#include <cmath>

const VolumeStepLookup::Index *VolumeStepLookup::prepare(int kind)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    Index &index = m_indexes[kind];
    if (index.ready)
        return &index;
    GLOB_VolumeStepTables[0] = GLOB_VolumeStepTableB;
    GLOB_VolumeStepTables[1] = GLOB_VolumeStepTableA;
    index.table = GLOB_VolumeStepTables.value(kind);
    index.byStep.fill(-1, index.table.size());
    for (int i = 0; i < index.table.size(); ++i) {
        const VolumeStep &record = index.table.at(i);
        // The first record of a duplicated step wins; a step outside the table's size gets no
        // entry.
        if (record.step >= 0 && record.step < index.byStep.size() && index.byStep.at(record.step) < 0)
            index.byStep[record.step] = i;
        if (!index.byByte.contains(record.value))
            index.byByte.insert(record.value, i);
    }
    index.ready = true;
    return &index;
}

int VolumeStepLookup::stepForVolumeByte(int kind, int volumeByte)
{
    const Index *index = prepare(kind);
    if (!index || index->table.isEmpty())
        return -1;
    const auto exact = index->byByte.constFind(volumeByte);
    if (exact != index->byByte.constEnd())
        return index->table.at(*exact).step;
    // No record has this byte, so compare in decibels: 25 becomes -12.5 dB.
    const double db = -volumeByte / 2.0;
    int best = 0;
    for (int i = 1; i < index->table.size(); ++i) {
        // Strictly smaller only, so the earlier record wins a tie.
        if (std::abs(index->table.at(i).db - db) < std::abs(index->table.at(best).db - db))
            best = i;
    }
    return index->table.at(best).step;
}

int VolumeStepLookup::volumeByteForStep(int kind, int step)
{
    const Index *index = prepare(kind);
    if (!index || index->table.isEmpty())
        return -1;
    const int clamped = qBound(0, step, 60);
    // A step without a record gives -1 here and falls back to the table's first record.
    const int position = clamped < index->byStep.size() ? index->byStep.at(clamped) : -1;
    const VolumeStep &record = index->table.at(position >= 0 ? position : 0);
    // Rounded, not truncated, so a decibel value stored slightly off still gives its whole byte:
    // -12.5 gives 25.
    return qRound(record.db * -2.0);
}
