/*
 * Answers naming and version questions from constant tables and plain comparisons, keeping no
 * state between calls. Names are found by a first-match scan, either of a recorded USB name or of
 * a product id once the vendor id has matched. A miss gives an empty string, except where the
 * page's variant puts a default name in its place. Version texts are parsed by the rule of the
 * device's family and reduced to one three-way result.
 */
#include "FirmwareModelTables.h"

#include "DeviceFamily.h"
#include "VersionString.h"

#include <array>
#include <utility>

namespace FirmwareModelTables {

namespace {

constexpr quint16 DSP_VENDOR_ID = 0x3302;

const std::array<std::pair<quint16, const char *>, 12> LOADER_PRODUCTS { {
    { 0x129D, "TNML M" },
    { 0xC20C, "AZE II" },
    { 0xC222, "GRELO" },
    { 0xC226, "GERVA FOR GAMING" },
    { 0xC22A, "OLVA DSP" },
    { 0xC235, "OLVA ZY DSP" },
    { 0xC23C, "GERVA DSP+" },
    { 0xF3D4, "WENDMOOR II" },
    { 0x43D4, "WENDMOOR II" },
    { 0x4381, "KYRAL II" },
    { 0x4367, "KYRAL PRO" },
    { 0x4307, "KYRAL PRO ZY" },
} };

} // namespace

// Order matters because the first contained name wins: with "YEKO" ahead of "YEKO BRASOL", the
// longer name could never be returned.
const QStringList &waitingModelNames()
{
    // "NUVO" twice, as the maker's list has it; the second never matches.
    static const QStringList names { "DRAVOM", "UVO", "YEKO BRASOL", "YEKO", "MIREH", "GERVA",
                                     "TELRUNE-Steadfast Edition", "TELRUNE", "NUVO", "PELMO KAVEL",
                                     "EBBO", "NUVO", "TALVEK ZY" };
    return names;
}

QString waitingModelFor(const QString &usbDeviceName)
{
    for (const QString &name : waitingModelNames()) {
        // The match is case-sensitive and may sit anywhere in the recorded name.
        if (usbDeviceName.contains(name))
            return name;
    }
    return QString();
}

QString loaderModelName(quint16 vendorId, quint16 productId)
{
    if (vendorId != DSP_VENDOR_ID)
        return QString();
    for (const auto &product : LOADER_PRODUCTS) {
        if (product.first == productId)
            return QString::fromLatin1(product.second);
    }
    return QString();
}

QString loaderModelNameForPage(quint16 vendorId, quint16 productId)
{
    if (vendorId != DSP_VENDOR_ID)
        return QString();
    const QString name = loaderModelName(vendorId, productId);
    // With the vendor id matched, an unlisted product id such as 0x0001 still gets a name; another
    // vendor id has already returned empty.
    return name.isEmpty() ? QStringLiteral("KYRAL PRO") : name;
}

QString cloudModelName(const QString &displayModelName)
{
    return displayModelName == QLatin1String("TNML S") ? QStringLiteral("DRAVOM") : displayModelName;
}

QString releaseNotesKey(int languageIndex)
{
    switch (languageIndex) {
    case 1:
        return QStringLiteral("remarkEn");
    case 2:
        return QStringLiteral("remarkJa");
    case 3:
        return QStringLiteral("remarkZhHant");
    default:
        return QStringLiteral("remarkZh");
    }
}

VersionOrder compareDeviceVersion(int family, const QString &deviceVersion, const QString &newestVersion)
{
    if (family != DeviceFamily::RegisterDongle && family != DeviceFamily::DspDongle && family != DeviceFamily::DacAmp)
        return VersionOrder::Unknown;
    // Tested before any parsing, so an empty newest version gives NotOlder and not Unknown.
    if (newestVersion.trimmed().isEmpty())
        return VersionOrder::NotOlder;
    // Equal versions count as NotOlder.
    const auto order
        = [](auto device, auto newest) { return device < newest ? VersionOrder::Older : VersionOrder::NotOlder; };
    bool deviceRead = false;
    bool newestRead = false;
    // Both texts must parse: "1.2" against "1.3" gives Older here, while "1.0.9" on either side
    // sends both to the integer comparison at the end.
    if (family == DeviceFamily::DspDongle) {
        const double device = deviceVersion.toDouble(&deviceRead);
        const double newest = newestVersion.toDouble(&newestRead);
        if (deviceRead && newestRead)
            return order(device, newest);
    } else if (family == DeviceFamily::DacAmp) {
        const int device = deviceVersion.toInt(&deviceRead);
        const int newest = newestVersion.toInt(&newestRead);
        if (deviceRead && newestRead)
            return order(device, newest);
        // A one-byte version has no dotted form to fall back on.
        return VersionOrder::Unknown;
    }
    const int newest = versionStringToInt(newestVersion);
    if (newest < 0)
        return VersionOrder::Unknown;
    // Only the newest is checked for a negative result; a negative device value is below any
    // newest that got here and gives Older.
    return order(versionStringToInt(deviceVersion), newest);
}

} // namespace FirmwareModelTables
