#pragma once

#include "VscpEqPreset.h"

#include <QVector>

// The six virtual-surround presets, index = mode x 3 + room (mode 0 5.1, 1 7.1; room 0 large, 1 normal,
// 2 small). They share five bands and differ in their gains; preset j carries all six gain vectors and the
// eqStr of its own.
QVector<VscpEqPreset> buildVscpPresets();
