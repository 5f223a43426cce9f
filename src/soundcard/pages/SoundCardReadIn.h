#pragma once

#include "SoundCardStatusLayout.h"

#include <QMap>
#include <optional>

class AudioHidCtrl;
class QButtonGroup;
class QPushButton;
class SoundCardConsole;

namespace Quarnel {
struct Config;
struct ConfigScheme;
enum class ConfigSlot : int;
} // namespace Quarnel

// Reading the card into the console: the status into the mirror, the live configuration and every
// page; the stored configurations into a scheme.
class SoundCardReadIn
{
public:
    explicit SoundCardReadIn(SoundCardConsole &console);

    // Reads the card's status and shows it; 0 when the status read succeeded. Without a card nothing.
    int querySoundCardDeviceStatus();
    // Checks the preset colour button that the card's colour matches, or none.
    void selectRgbPresetByColor(int red, int green, int blue);
    // Reads the stored configurations A and B (with the live mixers) into scheme, and writes the scheme
    // file into the scheme folder when there is none yet.
    void querySoundCardDeviceDefaultConfig(Quarnel::ConfigScheme &scheme);
    // Reads again what the card stores as its configuration of slot (or of both), the record the scheme list
    // compares the card with; after the card stored its settings or restored its defaults. A read that fails leaves
    // stored when given (what the card was just told to store), else nothing known.
    void readCardStoredConfig(Quarnel::ConfigSlot slot, const std::optional<Quarnel::Config> &stored);
    void readCardStoredConfigs();
    // The texts of the pages that a configuration takes.
    SoundCardStatusLayout::PageTexts pageTexts() const;
    // The mixer tab on screen: the first selected switch button, -1 when none.
    int selectedMixerTab() const;

private:
    // The card's stored configuration m (0 for A, 1 for B) into config; false when the read fails or is short.
    static bool readStoredStatus(AudioHidCtrl &card, int m, Quarnel::Config &config,
                                 const SoundCardStatusLayout::PageTexts &texts, const char *caller);
    void showDevicePage();
    void showInputs();
    void showOutputs();
    void showMonitoring();
    // Byte `key` of the mirror, added as 0 when missing.
    int status(int key);
    // Shows a source on both source buttons and checks its rows; an index outside 0..15 falls back to the
    // button's current text and, failing that, shows nothing.
    void showSource(int sourceIndex, QPushButton *buttonLR, QPushButton *buttonS, QButtonGroup *groupLR,
                    QButtonGroup *groupS);

    SoundCardConsole &m_console;
};
