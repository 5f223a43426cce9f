/*
 * Turns presence reports into the entries behind the product menus, then finds, counts and
 * re-themes them. makeUsbEntry and makeBluetoothEntry start from toProductDisplayInfo and
 * overwrite the fields that the vendor's rules or the Bluetooth table decide. They do not touch
 * the list; the caller appends what they return. The lookups give an index into m_entries, which a
 * removal shifts, so an index must not be kept across removeAt. Product id 0x0111 with interface 2
 * is singled out in registerDongleModel, makeUsbEntry and deviceTypeCounts, and the three tests
 * have to agree.
 */
#include "ProductList.h"

#include "DeviceFamily.h"
#include "Monitor/DeviceInfo.h"

#include <QStringList>

namespace {

// The vendor ids that makeUsbEntry, familyOfVendor and deviceTypeCounts branch on. A further
// vendor needs a case in all three, as their defaults leave it without naming rules, family or
// count.
constexpr quint16 VendorRegisterDongle = 0x31B2;
constexpr quint16 VendorDspDongle = 0x3302;
constexpr quint16 VendorDacAmp = 0x2FC6;
constexpr quint16 VendorSoundCard = 0x152A;

// Two names can share one row's pictures and point count; an unused second name is nullptr.
struct BluetoothProduct
{
    const char *names[2];
    const char *lightPicture;
    const char *darkPicture;
    int eqPointCount;
};

// Names are compared whole, so "HALVORIS-TAVI ZY" does not fall into the "HALVORIS-TAVI" row and
// the order of the rows has no effect.
const BluetoothProduct GLOB_BluetoothProducts[] = {
    { { "HALVORIS-TAVI", "HALVORIS-TAVI i" },
      ":/icons/halvoris_product_picture/tavi/tavi-white/tavi-white_theme_white.png",
      ":/icons/halvoris_product_picture/tavi/tavi-white/tavi-white_theme_black.png",
      10 },
    { { "HALVORIS-TAVI ZY", nullptr },
      ":/icons/halvoris_product_picture/tavi/tavi-white/tavi-zy.png",
      ":/icons/halvoris_product_picture/tavi/tavi-white/tavi-zy.png",
      10 },
    { { "HALVORIS-ZUND", nullptr },
      ":/icons/halvoris_product_picture/zund/ZUND_theme_white.png",
      ":/icons/halvoris_product_picture/zund/ZUND_theme_black.png",
      8 },
    { { "HALVORIS-OLVA", nullptr },
      ":/icons/halvoris_product_picture/olva/OLVA_theme_white.png",
      ":/icons/halvoris_product_picture/olva/OLVA_theme_black.png",
      12 },
    { { "HALVORIS-BRIN", nullptr },
      ":/icons/halvoris_product_picture/brin/BRIN_theme_white.png",
      ":/icons/halvoris_product_picture/brin/BRIN_theme_black.png",
      0 },
};

// The result points into the static table, so it stays valid and must not be deleted; nullptr
// means that no row has this name.
const BluetoothProduct *bluetoothProduct(const QString &name)
{
    for (const BluetoothProduct &product : GLOB_BluetoothProducts) {
        for (const char *candidate : product.names) {
            // The null test comes first: an unused slot would otherwise compare as an empty string
            // and match an empty name.
            if (candidate && name == QLatin1String(candidate))
                return &product;
        }
    }
    return nullptr;
}

struct Keyword
{
    const char *needle;
    const char *model;
};

// Case-sensitive "contains" tests in order; a later match replaces an earlier one.
QString keywordModel(std::initializer_list<Keyword> keywords, const QString &productString, const QString &fallback)
{
    // The loop has no early exit, so the order of the list is the priority. With KAVEL, EBBO,
    // NUVO, a string holding both "EBBO" and "NUVO" ends as "NUVO".
    QString model = fallback;
    for (const Keyword &keyword : keywords) {
        if (productString.contains(QLatin1String(keyword.needle)))
            model = QLatin1String(keyword.model);
    }
    return model;
}

QString secondPiece(const QString &text)
{
    // "A-B-C" gives "B"; text without a hyphen gives an empty string, which makeUsbEntry then
    // stores as an empty model name.
    const QStringList pieces = text.split(QLatin1Char('-'));
    return pieces.size() >= 2 ? pieces.at(1) : QString();
}

} // namespace

ProductDisplayInfo ProductList::toProductDisplayInfo(const DeviceInfo &deviceInfo)
{
    ProductDisplayInfo entry;
    entry.deviceId = deviceInfo.deviceId;
    entry.productName = deviceInfo.deviceName;
    entry.displayText = deviceInfo.deviceName;
    entry.modelName = deviceInfo.shortName;
    // A report carries presence only; a product is linked once its object opens.
    entry.productLinkStatus = false;
    entry.vid = deviceInfo.usbInfo.vendorId;
    entry.pid = deviceInfo.usbInfo.productId;
    entry.interfaceNumber = deviceInfo.usbInfo.interfaceNumber;
    entry.bluetoothAddress = QBluetoothAddress(deviceInfo.bluetoothInfo.bluetoothAddress);
    switch (deviceInfo.connectionType) {
    case DeviceInfo::ConnectionUsb:
        entry.connectionType = QStringLiteral("USB");
        entry.eqPointCount = deviceInfo.usbInfo.eqPointCount;
        break;
    case DeviceInfo::ConnectionBluetooth:
        entry.connectionType = QStringLiteral("BLUETOOTH");
        entry.eqPointCount = deviceInfo.bluetoothInfo.eqPointCount;
        break;
    // Without a known connection there is no point count to read, so the entry gets 5, the same as
    // the default in ProductDisplayInfo.
    default:
        entry.connectionType = QStringLiteral("UNKNOWN");
        entry.eqPointCount = 5;
        break;
    }
    return entry;
}

QString ProductList::ownerText(const QString &userName, const QString &productName)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the user name stays
    // as text. "Guest" and "HALVORIS-VEXA" give "Guest's HALVORIS-VEXA".
    return userName.isEmpty() ? productName : QStringLiteral("%1's %2").arg(userName, productName);
}

QString ProductList::registerDongleModel(quint16 productId, int interfaceNumber, const QString &productString,
                                         const QString &fallback)
{
    // The product string and the fallback matter for 0x0111, 0x1123 and 0x1124 alone; the other
    // ids have a fixed name, chosen by interface for 0x1113.
    switch (productId) {
    case 0x0111:
        // Tested before the keywords, so this interface is "TNML S" whatever the product string
        // says.
        if (interfaceNumber == 2)
            return QStringLiteral("TNML S");
        return keywordModel({ { "UVO", "UVO" }, { "BRASOL", "YEKO BRASOL" }, { "YEKO", "YEKO" }, { "MIREH", "MIREH" } },
                            productString, fallback);
    case 0x1112:
        return QStringLiteral("GERVA");
    case 0x1113:
        return interfaceNumber == 3 ? QStringLiteral("YEKO BRASOL") : QStringLiteral("MIREH");
    case 0x0113:
        return QStringLiteral("YEKO BRASOL");
    case 0x1119:
        return QStringLiteral("TELRUNE");
    case 0x1121:
        return QStringLiteral("NUVO");
    case 0x1123:
        return keywordModel({ { "KAVEL", "PELMO KAVEL" }, { "EBBO", "EBBO" }, { "NUVO", "NUVO" } }, productString,
                            fallback);
    case 0x1124:
        return keywordModel({ { "TALVEK ZY", "TALVEK ZY" } }, productString, fallback);
    case 0x0101:
        return QStringLiteral("TELRUNE-Steadfast Edition");
    // An unlisted id takes this name and not the fallback.
    default:
        return QStringLiteral("YEKO BRASOL");
    }
}

ProductDisplayInfo ProductList::makeUsbEntry(const DeviceInfo &deviceInfo, bool isConn, const QString &userName)
{
    ProductDisplayInfo entry = toProductDisplayInfo(deviceInfo);
    const UsbDeviceInfo &usb = deviceInfo.usbInfo;
    const QString &productString = usb.deviceName;
    // Set again because toProductDisplayInfo goes by the reported connection type, which may be
    // neither USB nor known.
    entry.connectionType = QStringLiteral("USB");
    entry.vid = usb.vendorId;
    entry.pid = usb.productId;
    entry.interfaceNumber = usb.interfaceNumber;
    entry.productLinkStatus = isConn;
    // Keeps the scanned name even where productName is replaced below.
    entry.deviceName = usb.deviceName;
    // toProductDisplayInfo put the device name here. From now on a filled displayText means that
    // one of the branches below set an owner text.
    entry.displayText.clear();
    entry.pictureModel.clear();
    switch (usb.vendorId) {
    case VendorRegisterDongle: {
        const bool dravom = usb.productId == 0x0111 && usb.interfaceNumber == 2;
        // The replaced name needs the id, the interface and "TNML S" in the string; a device that
        // lacks the last keeps its reported name, though its model is still "TNML S".
        entry.productName = dravom && productString.contains(QLatin1String("TNML S"))
            ? QStringLiteral("HALVORIS-DRAVOM")
            : productString;
        entry.modelName = registerDongleModel(usb.productId, usb.interfaceNumber, productString, deviceInfo.shortName);
        if (dravom)
            entry.displayText = ownerText(userName, entry.productName);
        entry.pictureModel = entry.modelName;
        entry.eqPointCount = usb.eqPointCount;
        break;
    }
    case VendorDacAmp:
        switch (usb.productId) {
        case 0xF070:
            entry.productName = QStringLiteral("HALVORIS-KYRAL");
            break;
        case 0xF072:
            entry.productName = QStringLiteral("HALVORIS-VEXA");
            break;
        case 0xF0F0:
            entry.productName = QStringLiteral("HALVORIS-VEXA ZY");
            break;
        default:
            entry.productName = productString;
            break;
        }
        // Taken from the reported string, not from the name chosen above, so both can differ.
        entry.modelName = secondPiece(productString);
        entry.displayText = ownerText(userName, entry.productName);
        // Other products of this vendor keep an empty pictureModel, and followTheme then leaves
        // their picture path alone.
        if (usb.productId == 0xF070 || usb.productId == 0xF072 || usb.productId == 0xF0F0)
            entry.pictureModel = entry.modelName;
        entry.eqPointCount = 0;
        break;
    case VendorDspDongle:
        entry.productName = productString;
        entry.modelName = usb.modelName;
        entry.pictureModel = entry.modelName;
        // Replaces the reported point count: 10 for these three ids, 8 for the rest of the
        // vendor's products.
        entry.eqPointCount = (usb.productId == 0x4307 || usb.productId == 0x4367 || usb.productId == 0x4381) ? 10 : 8;
        break;
    case VendorSoundCard:
        entry.productName = productString;
        entry.modelName = secondPiece(productString);
        entry.displayText = ownerText(userName, entry.productName);
        entry.pictureModel = entry.modelName;
        entry.eqPointCount = 0;
        break;
    // An unknown vendor keeps the name, model and point count of the report, with no owner text
    // and no picture model.
    default:
        break;
    }
    return entry;
}

ProductDisplayInfo ProductList::makeBluetoothEntry(const DeviceInfo &deviceInfo, int theme)
{
    ProductDisplayInfo entry = toProductDisplayInfo(deviceInfo);
    // An earphone that is not in the table keeps its reported point count and an empty
    // picturePath.
    if (const BluetoothProduct *product = bluetoothProduct(deviceInfo.bluetoothInfo.deviceName)) {
        // A theme other than 1 counts as light.
        entry.picturePath = QLatin1String(theme == 1 ? product->darkPicture : product->lightPicture);
        entry.eqPointCount = product->eqPointCount;
    }
    return entry;
}

void ProductList::followTheme(int theme)
{
    // Bluetooth entries are looked up by productName; one without a table row keeps the path it
    // has.
    for (ProductDisplayInfo &entry : m_entries) {
        if (entry.connectionType == QLatin1String("BLUETOOTH")) {
            if (const BluetoothProduct *product = bluetoothProduct(entry.productName))
                entry.picturePath = QLatin1String(theme == 1 ? product->darkPicture : product->lightPicture);
        } else if (!entry.pictureModel.isEmpty()) {
            // The model's picture is looked up in the current theme again.
            entry.picturePath.clear();
        }
    }
}

int ProductList::familyOfVendor(quint16 vendorId)
{
    switch (vendorId) {
    case VendorRegisterDongle:
        return DeviceFamily::RegisterDongle;
    case VendorDspDongle:
        return DeviceFamily::DspDongle;
    case VendorDacAmp:
        return DeviceFamily::DacAmp;
    case VendorSoundCard:
        return DeviceFamily::SoundCard;
    default:
        return DeviceFamily::None;
    }
}

int ProductList::indexOfUsb(quint16 vid, quint16 pid, int interfaceNumber) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const ProductDisplayInfo &entry = m_entries.at(i);
        // The interface number is part of the identity, since one vendor and product id pair can
        // stand for different products, as 0x0111 does.
        if (entry.connectionType == QLatin1String("USB") && entry.vid == vid && entry.pid == pid
            && entry.interfaceNumber == interfaceNumber)
            return i;
    }
    return -1;
}

int ProductList::indexOfId(const QString &deviceId) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).deviceId == deviceId)
            return i;
    }
    return -1;
}

// Searches the opposite way to indexOfId: the id is sought inside the text. Ids must not be empty,
// because a text contains the empty string and such an entry would match at once.
int ProductList::indexContainedIn(const QString &text) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (text.contains(m_entries.at(i).deviceId))
            return i;
    }
    return -1;
}

int ProductList::bluetoothCount() const
{
    int count = 0;
    for (const ProductDisplayInfo &entry : m_entries)
        count += entry.connectionType == QLatin1String("BLUETOOTH") ? 1 : 0;
    return count;
}

QVector<int> ProductList::deviceTypeCounts() const
{
    // The size is fixed at 4, so a row without products still reports 0.
    QVector<int> counts(4, 0);
    counts[0] = bluetoothCount();
    for (const ProductDisplayInfo &entry : m_entries) {
        switch (entry.vid) {
        case VendorDacAmp:
            ++counts[2];
            break;
        case VendorRegisterDongle:
            // A 0x0111 entry on interface 2 goes to row 2; on interface 0 it goes to row 1 with
            // the vendor's other ids.
            ++counts[entry.pid == 0x0111 && entry.interfaceNumber == 2 ? 2 : 1];
            break;
        case VendorDspDongle: {
            // These product ids count in row 1, the vendor's other ids in row 2.
            static const quint16 earDongles[] = { 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C };
            bool ear = false;
            for (quint16 pid : earDongles)
                ear = ear || entry.pid == pid;
            ++counts[ear ? 1 : 2];
            break;
        }
        case VendorSoundCard:
            ++counts[3];
            break;
        default:
            break;
        }
    }
    return counts;
}
