#pragma once

#include <QString>

// The dotted version as the integer versions are compared by: every "." removed, the rest read as a
// decimal int ("1.0.0.1" gives 1001, "1.2.10" gives 1210). -1, with a warning, when the rest is not
// a valid int (empty, other characters, too large).
int versionStringToInt(const QString &versionStr);

// A version as the pages show it, "v" before it; empty when the device gave none, so no bare "v" shows.
QString versionLabelText(const QString &version);
