/*
 * Maps a device family code and USB ids to the answers the pages need. The functions store
 * nothing, and an unknown code or an absent record gets a default instead of an error. Families 0
 * and 1 and the register-protocol check compare exact vendor and product ids.
 */
#include "CurrentDeviceRules.h"

namespace {

bool isOneOf(quint16 value, std::initializer_list<quint16> values)
{
    for (quint16 candidate : values) {
        if (candidate == value)
            return true;
    }
    return false;
}

} // namespace

int CurrentDeviceRules::eqPointCount(int family, int liveDspBands)
{
    switch (family) {
    case 1:
        // Zero is a valid live count and is returned as it stands; only a negative one gives 5.
        return liveDspBands >= 0 ? liveDspBands : 5;
    case 2:
        return 0;
    case 3:
        return 10;
    case 4:
        return 12;
    case 5:
        return 8;
    default:
        return 5;
    }
}

QString CurrentDeviceRules::earDeviceName(int family, const Record &record, const QString &selectorText)
{
    switch (family) {
    case -1:
        return selectorText;
    case 0:
        if (!record.present)
            return QString();
        // The register-protocol dongle without a model of its own asks for the earphone chosen by the user.
        if (record.vendorId == 0x31B2 && record.productId == 0x0111 && record.interfaceNumber == 2)
            return selectorText;
        return record.modelName;
    case 1:
        // An absent record falls back to the selector text here, whereas family 0 gives an empty
        // name.
        if (record.present && record.vendorId == 0x3302
            && isOneOf(record.productId, { 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C }))
            return record.modelName;
        return selectorText;
    case 3:
        return QStringLiteral("TAVI");
    case 4:
        return QStringLiteral("OLVA");
    default:
        return QString();
    }
}

bool CurrentDeviceRules::isWendmoor2ORDravom(const Record &record)
{
    if (!record.present)
        return false;
    // Product and interface decide together for this vendor: 0x0111 matches on interface 2 but not
    // on 3, and the list below is not consulted.
    if (record.vendorId == 0x31B2)
        return (record.productId == 0x0111 && record.interfaceNumber == 2)
            || (record.productId == 0x0119 && record.interfaceNumber == 3);
    return record.vendorId == 0x3302
        && isOneOf(record.productId, { 0x43D4, 0xF3D4, 0x129D, 0x4307, 0x4367, 0x4381 });
}

QString CurrentDeviceRules::firmwareModelName(const QString &modelName)
{
    return modelName.contains(QLatin1String("TNML S"), Qt::CaseInsensitive) ? QStringLiteral("DRAVOM") : modelName;
}

int CurrentDeviceRules::familySideBarKey(int family)
{
    switch (family) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 7:
        return 3;
    default:
        return 0;
    }
}
