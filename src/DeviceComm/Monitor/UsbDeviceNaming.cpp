/*
 * Chooses a device's names in a fixed order: interface rules for two products, words in the
 * product string, fixed names by ids, then a fallback by vendor. The first step that covers the
 * product settles it through the named flag, and later steps are skipped. The chosen model then
 * gets the brand prefix, unless its row says otherwise or the fallback has already written both
 * names itself.
 */
#include "UsbDeviceNaming.h"

#include "UsbDeviceInfo.h"

#include <QStringList>

namespace {

constexpr quint16 VendorDacAmp = 0x2FC6;
constexpr quint16 VendorRegisterDongle = 0x31B2;
constexpr quint16 VendorDspDongle = 0x3302;
constexpr quint16 VendorSoundCard = 0x152A;

const QString GLOB_NamePrefix = QStringLiteral("HALVORIS-");

struct FixedName
{
    quint16 vendorId;
    quint16 productId;
    const char *model;
    bool prefixed; // false: the model word is the whole display name
};

// Consulted after the interface and keyword rules, so a row added here for a product they cover
// would have no effect.
const FixedName GLOB_FixedNames[] = {
    { VendorDacAmp, 0xF070, "KYRAL", true },
    { VendorDacAmp, 0xF072, "VEXA", true },
    { VendorDacAmp, 0xF0F0, "VEXA ZY", true },
    { VendorRegisterDongle, 0x1112, "GERVA", true },
    { VendorRegisterDongle, 0x0113, "YEKO BRASOL", true },
    { VendorRegisterDongle, 0x1119, "TELRUNE", true },
    { VendorRegisterDongle, 0x1121, "NUVO", true },
    { VendorRegisterDongle, 0x0101, "TELRUNE-Steadfast Edition", false },
    { VendorDspDongle, 0x43D4, "WENDMOOR II", true },
    { VendorDspDongle, 0xF3D4, "WENDMOOR II", true },
    { VendorDspDongle, 0x129D, "TNML M", true },
    { VendorDspDongle, 0xC20C, "AZE II", true },
    { VendorDspDongle, 0xC222, "GRELO", true },
    { VendorDspDongle, 0xC23C, "GERVA DSP+", true },
    { VendorDspDongle, 0xC226, "GERVA FOR GAMING", false },
    { VendorDspDongle, 0xC22A, "OLVA DSP", true },
    { VendorDspDongle, 0xC235, "OLVA ZY DSP", true },
    { VendorDspDongle, 0x4307, "KYRAL PRO ZY", true },
    { VendorDspDongle, 0x4367, "KYRAL PRO", true },
    { VendorDspDongle, 0x4381, "KYRAL II", true },
    { VendorSoundCard, 0x8979, "QUARNEL", true },
};

struct Keyword
{
    const char *needle;
    const char *model;
};

// Products named by words in their product string; every matching word replaces the earlier result.
struct KeywordName
{
    quint16 vendorId;
    quint16 productId;
    // Unused places are zero-filled; their null needle marks them as empty.
    Keyword keywords[4];
};

const KeywordName GLOB_KeywordNames[] = {
    // Interface 2 of this product is named before the keywords are consulted.
    { VendorRegisterDongle,
      0x0111,
      { { "UVO", "UVO" }, { "BRASOL", "YEKO BRASOL" }, { "YEKO", "YEKO" }, { "MIREH", "MIREH" } } },
    { VendorRegisterDongle, 0x1123, { { "KAVEL", "PELMO KAVEL" }, { "EBBO", "EBBO" }, { "NUVO", "NUVO" } } },
    { VendorRegisterDongle, 0x1124, { { "TALVEK ZY", "TALVEK ZY" } } },
};

// Later keywords outrank earlier ones, so their order matters: for product 0x1123, a string with
// both KAVEL and NUVO gives NUVO. Without a match the result is empty.
QString keywordModel(const KeywordName &rule, const QString &productString)
{
    QString model;
    for (const Keyword &keyword : rule.keywords) {
        if (keyword.needle && productString.contains(QLatin1String(keyword.needle), Qt::CaseInsensitive))
            model = QLatin1String(keyword.model);
    }
    return model;
}

} // namespace

// Reads the ids and interface number from the record, so these must be set before the call.
void UsbDeviceNaming::apply(UsbDeviceInfo &device, const QString &productString)
{
    const quint16 vendor = device.vendorId;
    const quint16 product = device.productId;
    QString model;
    bool prefixed = true;
    bool named = false;

    if (vendor == VendorRegisterDongle && product == 0x0111 && device.interfaceNumber == 2) {
        model = QStringLiteral("TNML S");
        named = true;
    } else if (vendor == VendorRegisterDongle && product == 0x1113) {
        model = device.interfaceNumber == 3 ? QStringLiteral("YEKO BRASOL") : QStringLiteral("MIREH");
        named = true;
    }
    for (const KeywordName &rule : GLOB_KeywordNames) {
        if (!named && rule.vendorId == vendor && rule.productId == product) {
            model = keywordModel(rule, productString);
            // Set even when no keyword matched: such a product keeps empty names instead of taking
            // the vendor's fallback.
            named = true;
        }
    }
    for (const FixedName &fixed : GLOB_FixedNames) {
        if (!named && fixed.vendorId == vendor && fixed.productId == product) {
            model = QLatin1String(fixed.model);
            prefixed = fixed.prefixed;
            named = true;
        }
    }

    if (!named) {
        switch (vendor) {
        // Unlisted products of these two vendors keep both names empty.
        case VendorDacAmp:
        case VendorSoundCard:
            break;
        case VendorRegisterDongle:
            model = QStringLiteral("YEKO BRASOL");
            break;
        case VendorDspDongle: {
            // Unknown DSP products show their own product string; the model is its second "-" piece.
            const QStringList pieces = productString.split(QLatin1Char('-'), Qt::KeepEmptyParts);
            // Without a "-" the model is empty while the display name still shows the whole
            // string. "HALVORIS-AZE II" gives the model "AZE II".
            device.modelName = pieces.size() >= 2 ? pieces.at(1) : QString();
            device.deviceName = productString;
            // Returns before the prefix is added, since the product string is shown as it came.
            return;
        }
        default:
            // Reached by 0x0666/0x0888, which has no rule above: the string "ABC" becomes the
            // model and is shown as "HALVORIS-ABC".
            model = productString;
            break;
        }
    }

    device.modelName = model;
    // An empty model must not leave the bare prefix as a display name.
    device.deviceName = model.isEmpty() ? QString() : (prefixed ? GLOB_NamePrefix + model : model);
}
