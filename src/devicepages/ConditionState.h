#pragma once

#include <QList>
#include <QString>

// One row of the table that turns an earbud's three noise-control check boxes ("关闭噪音管理",
// "允许外部声音", "阻隔外部声音", in this order) into the mode value the earphone takes.
struct ConditionState
{
    bool condition1 = false;
    bool condition2 = false;
    bool condition3 = false;
    QString description; // plain text for the log, never shown
    int value = 0;
};

// The eight rows, in table order.
QList<ConditionState> ConditionStateTable();

// The first row whose three conditions equal the arguments; the "no condition" row when none does.
ConditionState findConditionState(const QList<ConditionState> &table, bool condition1, bool condition2,
                                  bool condition3);
