/*
 * Looks up how the page is laid out from fixed values, without touching a widget. settingsRows()
 * goes by the USB ids, while arrangement() goes by the product look and asks hasMicrophoneRow()
 * only for the normal one. Both results carry an applies flag that stays false where the page is
 * to be left alone.
 */
#include "DacPageLook.h"

#include <QStringList>

// The first two branches test the product id alone; the vendor id counts only in the last. Each
// branch sorts rows 2 to 5 into shown or hidden and names neither row 0 nor row 1, so a new branch
// should place all four.
DacPageLook::SettingsRows DacPageLook::settingsRows(quint16 vendorId, quint16 productId)
{
    SettingsRows rows;
    if (productId == 0xF070) {
        rows.applies = true;
        rows.shown = { 3 };
        rows.hidden = { 2, 4, 5 };
        rows.rowsWithoutSeparator = { 3 };
        rows.listHeight = 230;
        rows.zySampleRateRowShown = true;
    } else if (productId == 0xF072 || productId == 0xF0F0) {
        rows.applies = true;
        rows.shown = { 2 };
        rows.hidden = { 3, 4, 5 };
        rows.rowsWithoutSeparator = { 2 };
        rows.listHeight = 230;
        rows.zySampleRateRowShown = true;
        rows.micAdcVoiceHidden = true;
    } else if (vendorId == 0x3302 && (productId == 0x4307 || productId == 0x4367 || productId == 0x4381)) {
        rows.applies = true;
        rows.shown = { 2, 4, 5 };
        rows.hidden = { 3 };
        // Three rows are shown here against one in the branches above, hence the taller list.
        // rowsWithoutSeparator stays empty, which clears the delegate's set.
        rows.listHeight = 362;
        rows.currentSampleRateHidden = true;
    }
    return rows;
}

bool DacPageLook::hasMicrophoneRow(const QString &model, int deviceState, bool usbDeviceCurrent)
{
    static const QStringList models
        = { "GERVA DSP+", "GERVA FOR GAMING", "GRELO",       "OLVA ZY DSP", "OLVA DSP", "AZE II",      "KYRAL II",
            "KYRAL PRO",  "KYRAL PRO ZY",     "WENDMOOR II", "GERVA",       "MIREH",    "YEKO BRASOL", "YEKO",
            "UVO" };
    // The name must match whole and in the same case: "GERVA" is listed, "Gerva" would not match.
    return deviceState != 0 && usbDeviceCurrent && models.contains(model);
}

DacPageLook::Arrangement DacPageLook::arrangement(const ProductLookState &state)
{
    // The constants below are filled by position, so reordering these members means reordering the
    // values of each constant too.
    struct Row
    {
        int columns[2];
        bool columnVisible[3];
        int items[5];
        bool currentEffect, zyCurrentEffect, volume, micAdcVoice;
        int currentEffectBottomMargin; // -1: margins untouched
    };
    static const Row vexaKyral { { 60, 55 }, { false, true, true }, { 80, 20, 20, 25, 10 }, false, false, true, false,
                                 -1 };
    static const Row talvek {
        { 45, 55 }, { true, false, false }, { 70, 25, 20, 30, 10 }, false, true, false, false, -1
    };
    static const Row olva { { 45, 55 }, { true, false, false }, { 60, 30, 20, 30, 20 }, false, false, false, true, 0 };
    static const Row normalMic {
        { 45, 55 }, { true, false, false }, { 60, 30, 20, 30, 20 }, true, false, false, true, 0
    };
    static const Row normal {
        { 45, 55 }, { true, false, false }, { 60, 50, 20, 30, 10 }, true, false, false, false, 24
    };

    Arrangement result;
    // A look value that the switch does not name keeps the normal row.
    const Row *row = &normal;
    switch (state.look) {
    case ProductLook::VexaZy:
    case ProductLook::KyralProZy:
    case ProductLook::VexaKyral:
        row = &vexaKyral;
        break;
    case ProductLook::TalvekZy:
        row = &talvek;
        break;
    case ProductLook::OlvaZyDsp:
        row = &olva;
        break;
    case ProductLook::Normal:
        row = hasMicrophoneRow(state.modelName, state.deviceState, state.usbDeviceCurrent) ? &normalMic : &normal;
        break;
    case ProductLook::Quarnel:
        return result;
    }
    result.applies = true;
    std::copy(std::begin(row->columns), std::end(row->columns), result.columnStretch);
    std::copy(std::begin(row->columnVisible), std::end(row->columnVisible), result.columnVisible);
    std::copy(std::begin(row->items), std::end(row->items), result.itemStretch);
    result.currentEffect.visible = row->currentEffect;
    // Margins are set even where the panel is hidden, as in the olva row. The bottom margin is 24
    // for normal and 0 for normalMic and olva; -1 leaves setsMargins false.
    if (row->currentEffectBottomMargin >= 0) {
        result.currentEffect.setsMargins = true;
        result.currentEffect.margins = QMargins(24, 0, 24, row->currentEffectBottomMargin);
    }
    result.zyCurrentEffect.visible = row->zyCurrentEffect;
    result.volume.visible = row->volume;
    result.micAdcVoice.visible = row->micAdcVoice;
    return result;
}
