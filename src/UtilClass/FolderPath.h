#pragma once

#include <QString>

// Makes sure the folder exists, creating every missing parent; false when it cannot be created.
bool createPath(const QString &path);
