#pragma once

#include <QMap>

class AudioHidCtrl;
class QAbstractButton;
class QButtonGroup;
class QWidget;
class SoundCardConsole;

namespace Quarnel {
struct Config;
}

// One configuration onto the pages and, through the pages' own operations, onto the card; and the
// pages back into a configuration.
class SoundCardWorkspace
{
public:
    explicit SoundCardWorkspace(SoundCardConsole &console);

    // Applies config; refused while another apply runs. Without a card nothing is applied.
    void applyWorkspaceConfig(const Quarnel::Config &config);
    void captureWorkspaceConfig(Quarnel::Config &config) const;

    // Brings a switch to wanted through its own click; false when its operation refused.
    static bool syncButtonToState(QAbstractButton *button, QMap<int, int> &stateMap, int key, bool wanted);
    void applyInputInstState(int strip, bool left, bool right, bool stereo);
    void applyAutoGain(AudioHidCtrl *card, QAbstractButton *button, int channelId, bool enable);

private:
    void applyInputs(const Quarnel::Config &config, AudioHidCtrl *card);
    void applyMixers(const Quarnel::Config &config);
    void applyMonitor(const Quarnel::Config &config);
    void applyOutputs(const Quarnel::Config &config);
    // Chooses a source through the strip's own operation when it differs from the shown one.
    void chooseOutputSource(bool loopback, int strip, int sourceIndex);
    void chooseMonitorSource(int sourceIndex);
    // The family and row of a source list index in the menus, false when none offers it.
    bool menuPlace(int sourceIndex, int &family, int &row) const;

    SoundCardConsole &m_console;
};
