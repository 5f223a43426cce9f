/*
 * Holds the device path texts by which products and update identities are recognised, and turns
 * such a text into numeric USB ids.
 */
#include "ChipModels.h"

#include <QRegularExpression>
#include <QString>

namespace ChipModels {

const std::array<ModelRow, 5> ModelTable { {
    { "vid_2fc6&pid_f070", "HALVORIS KYRAL", "HALVORIS_KYRAL" },
    { "vid_2fc6&pid_f071", "HALVORIS KYRAL Lite", "HALVORIS_KYRAL_Lite" },
    { "vid_2fc6&pid_f072", "HALVORIS VEXA", "HALVORIS_VEXA" },
    { "vid_2fc6&pid_f0f0", "HALVORIS VEXA ZY", "HALVORIS_VEXA_ZY" },
    { "vid_2fc6&pid_f0f1", "HALVORIS KYRAL PRO", "HALVORIS_KYRAL_PRO" },
} };

const char *const VendorProductMatch = "vid_2fc6&pid_6000";
const char *const VendorChipMatch = "vid_0ea0&pid_6000";

// "vid_2fc6&pid_f070" gives 0x2FC6 and 0xF070. Hex digits must be lower case and nothing may
// surround the text; otherwise both outputs stay untouched.
bool idsOfMatch(const char *match, quint16 *vendorId, quint16 *productId)
{
    static const QRegularExpression pattern(QStringLiteral("^vid_([0-9a-f]{4})&pid_([0-9a-f]{4})$"));
    const QRegularExpressionMatch found = pattern.match(QLatin1String(match));
    if (!found.hasMatch())
        return false;
    *vendorId = quint16(found.captured(1).toUShort(nullptr, 16));
    *productId = quint16(found.captured(2).toUShort(nullptr, 16));
    return true;
}

} // namespace ChipModels
