#pragma once

#include "VolumeStepLookup.h"

#include <QObject>

class AppShell;
class DacDevicePage;
class DevicePages;
class QAbstractButton;
class QButtonGroup;

// The DAC/amplifier page's handlers: each turns a user action into commands for the current device
// of family 2 (DAC/amplifier), 1 (DSP dongle) or 0 (register dongle) and reports the outcome.
class DacPageControls : public QObject
{
    Q_OBJECT

public:
    DacPageControls(DacDevicePage &page, AppShell &shell, DevicePages &pages, QObject *parent = nullptr);

    // The five settings radios: one handler, told apart by the setting.
    enum Setting { Gain, Filter, OutputMode, Light, OfficialPreset };
    void onSettingClicked(Setting setting, int id);
    void onVolumeReleased(int bar, int value);
    void onBalanceChanged(int slider, int value, const char *signalName);
    void onMicGainChanged(bool micGainSlider, int value);
    void onDreSwitched(bool on);
    void onDreTipsClicked();
    void onSaveAndApply();
    void onEffectNavigation();

signals:
    // The home page's filter menu follows a filter set on a DAC/amplifier (row = filter id).
    void homeFilterRowChanged(int row);

private:
    bool noDevice();
    void toast(const QString &text, bool success);
    // Up to `attempts` firmware reads 50 ms apart; true on a read, the version in `version`.
    bool checkFirmware(quint8 &version, int attempts);
    void showDreUpgradePrompt();
    void connectPage();

    DacDevicePage &m_page;
    AppShell &m_shell;
    DevicePages &m_pages;
    VolumeStepLookup m_volumes;
};
