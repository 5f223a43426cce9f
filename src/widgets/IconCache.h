#pragma once

#include <QIcon>
#include <QString>

// Icons by file name, each decoded once for the application's life, when first drawn or measured. A QIcon made
// from a file decodes the whole picture at once, and the same few icons stand on many rows, bars and pages.
namespace IconCache {

QIcon icon(const QString &path);

} // namespace IconCache
