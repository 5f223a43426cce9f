/*
 * Covers all eight combinations of three flags in a table built afresh on each call, and scans a
 * given table for an exact match. noCondition supplies both the first row and the fallback.
 */
#include "ConditionState.h"

namespace {

ConditionState noCondition()
{
    return { false, false, false, QStringLiteral("无任何条件满足"), 0 };
}

} // namespace

QList<ConditionState> ConditionStateTable()
{
    return {
        noCondition(),
        { true, false, false, QStringLiteral("条件1满足"), 0 },
        { false, true, false, QStringLiteral("条件2满足"), 1 },
        { false, false, true, QStringLiteral("条件3满足"), 2 },
        { true, true, false, QStringLiteral("条件1和2满足"), 0 },
        { true, false, true, QStringLiteral("条件1和3满足"), 0 },
        { false, true, true, QStringLiteral("条件2和3满足"), 4 },
        { true, true, true, QStringLiteral("所有条件满足"), 3 },
    };
}

ConditionState findConditionState(const QList<ConditionState> &table, bool condition1, bool condition2, bool condition3)
{
    for (const ConditionState &row : table) {
        if (row.condition1 == condition1 && row.condition2 == condition2 && row.condition3 == condition3)
            return row;
    }
    // Reached only with a table that lacks the combination, such as an empty one.
    return noCondition();
}
