#pragma once

#include "EqModel.h"
#include "SoundEffectItem.h"

#include <QVector>

// The bands a preset puts into the editor and onto the device; no widgets, no devices.
namespace PresetBands {

// Whether the item brings any band: one whose bands could not be read has none, and applying it would only
// flatten the device's EQ.
bool bringsBands(const SoundEffectItem &item);

// base with its bands replaced by the item's: each band the item brings with its type (types[i], peaking where
// none or invalid), then neutral peaking bands; a register dongle takes five. Band 5 of a game is a low-pass,
// but only when the game brings it: a neutral low-pass at 20 Hz would silence the device.
EqModel presetEq(const EqModel &base, const SoundEffectItem &item, const QVector<int> &types, bool game, int family);

// Whether the gains and Qs of the first n bands of eq that the item brings as its own (below its eqPointNum) lie
// within the family's editor ranges (any, for a family without band editors); the neutral bands filled in after
// them always do. Frequencies are the device's words' to limit.
bool fitsEditor(const EqModel &eq, const SoundEffectItem &item, int n, int family);

} // namespace PresetBands
