#pragma once

#include "ProductLook.h"

#include <QMargins>
#include <QVector>

// How the DAC/amplifier page is arranged for a product look: the settings list's rows per product id,
// the column and item stretches, the panels shown, and the products with a microphone row.
class DacPageLook
{
public:
    // Rows of the settings list: 0 gain, 1 filter, 2 DAC output mode, 3 lighting, 4 microphone gain,
    // 5 official presets.
    struct SettingsRows
    {
        bool applies = false; // false: an unlisted product, the list stays as it is
        QVector<int> shown;
        QVector<int> hidden;
        QVector<int> rowsWithoutSeparator; // the delegate's set, replaced whole (empty: cleared)
        int listHeight = 0; // of "rwidget_dacamp_device_settings_item"
        bool zySampleRateRowShown = false;
        bool micAdcVoiceHidden = false; // "widget_mic_adc_voice"
        bool currentSampleRateHidden = false; // "rwidget_curr_sample_rate"
    };

    // A panel's visibility and, where the look sets them, its margins.
    struct Panel
    {
        bool visible = false;
        bool setsMargins = false;
        QMargins margins;
    };

    struct Arrangement
    {
        bool applies = false; // false under the QUARNEL look: the page is not touched
        int columnStretch[2] = { 0, 0 };
        bool columnVisible[3] = { false, false, false }; // columns 1, 2 and 3 of the main row
        int itemStretch[5] = { 0, 0, 0, 0, 0 }; // the product column's items 0..4
        Panel currentEffect;
        Panel zyCurrentEffect;
        Panel volume;
        Panel micAdcVoice;
    };

    // Only for the VEXA/KYRAL family with a USB device current.
    static SettingsRows settingsRows(quint16 vendorId, quint16 productId);
    // The 15 display model names with a microphone row; it counts only for a device state other than 0
    // with a USB device current.
    static bool hasMicrophoneRow(const QString &model, int deviceState, bool usbDeviceCurrent);
    static Arrangement arrangement(const ProductLookState &state);
};
