#pragma once

#include "TColor.h"

#include <QColor>
#include <QString>
#include <cstdint>

// Conversions the form needs where the tool relied on its original class library.
namespace VclTypes {

// Blue-green-red TColor to QColor; the system colours map to the palette's.
QColor toQColor(uint32_t tcolor);

// A hex entry read as "0x" followed by the text; false (nothing written) when it is no number.
bool hexEntry(const QString &text, int *value);

QString hex2(int value);

} // namespace VclTypes
