#pragma once

#include "Quarnel/Config.h"

#include <QString>

class QSettings;

namespace Quarnel {

enum class ConfigSlot : int { A = 0, B = 1 };

// "B" for B and "A" for any other value.
QString configSlotToText(ConfigSlot slot);
// B when the trimmed text is "B" in any case, A for every other text.
ConfigSlot configSlotFromText(const QString &text);

// False for a scheme name that cannot serve as a file name inside the scheme folder: an empty
// name, a path separator, "." or "..", a control character or a character Windows file names
// cannot hold.
bool isUsableSchemeName(const QString &name);

// A named pair of configurations A and B with the choice of the active one, stored as one INI
// file with the groups "Scheme", "ConfigA" and "ConfigB".
struct ConfigScheme
{
    QString schemeName;
    QString configAName = QStringLiteral("配置A");
    QString configBName = QStringLiteral("配置B");
    Config configA;
    Config configB;
    ConfigSlot activeConfig = ConfigSlot::A;

    Config &config(ConfigSlot slot) { return slot == ConfigSlot::B ? configB : configA; }
    const Config &config(ConfigSlot slot) const { return slot == ConfigSlot::B ? configB : configA; }
    QString configName(ConfigSlot slot) const { return slot == ConfigSlot::B ? configBName : configAName; }

    // Anything that is not a readable scheme with a usable name and undamaged values (see
    // Config::read) gives the default scheme and ok false; a byte-order mark and "#" comment
    // lines, which editors write, are no damage. The file's own keys are kept as data; its
    // location stays the caller's path.
    static ConfigScheme load(const QString &path, bool *ok);
    // Writes through a temporary file and a rename, so a failed save leaves the old file whole.
    // The file's other keys stay; its byte-order mark and comment lines do not.
    bool save(const QString &path) const;

    // Returns the keys with damaged values, as Config::read.
    QStringList read(QSettings &settings);
    void write(QSettings &settings) const;
};

} // namespace Quarnel
