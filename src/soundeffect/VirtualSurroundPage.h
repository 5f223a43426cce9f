#pragma once

#include "VscpEqPreset.h"

#include <QObject>
#include <QStringList>
#include <QVector>
#include <functional>

class AppShell;
class DynamicButtonBar;
class QButtonGroup;
class QRadioButton;
class QWidget;
class RoundedWidget;
class SwitchButtonWidget;

// The virtual-surround page (stack page 6): the mode bar, the on/off switch and the three rooms. Each choice
// writes a preset; turning the effect off writes back the snapshot. The handlers drive each other through the
// widgets' own signals, so a programmatic change runs the same handler as the user's.
class VirtualSurroundPage : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // setVirtualSurroundEQ: writes gain vector `index` of the preset to the device.
        std::function<int(int index, const VscpEqPreset &preset)> write;
        // The current-effect caption of every page.
        std::function<void(const QString &caption)> showCaption;
    };

    VirtualSurroundPage(AppShell &shell, const QVector<VscpEqPreset> &presets, const VscpEqPreset &restore, Hooks hooks,
                        QObject *parent = nullptr);

    QWidget *createVirtualSurroundChannelPage();

    void onVscpModeChanged(int mode);
    void onVscpSwitchChanged(bool on);
    void onVscpRoomClicked(int room);
    // Shows which preset the device text holds (the last of several wins), writing it again.
    void reflectDeviceEq(const QString &deviceEqText);
    // Another page applied an EQ: the switch goes off without a write and the rooms are unchecked.
    void clearSelection();
    // The theme's picture lists; the picture shown stays until a handler changes it.
    void applyTheme(int theme);

    int lastResult() const { return m_vscp_last_result; }
    const QStringList &pictures(int mode) const { return mode == 1 ? m_list_vscp71_images : m_list_vscp51_images; }

    DynamicButtonBar *m_dynamic_btndyc_bar = nullptr;
    SwitchButtonWidget *m_switch_vscp = nullptr;
    QButtonGroup *m_buttongroup_room = nullptr;
    QRadioButton *m_btn_bigroom = nullptr;
    QRadioButton *m_btn_midroom = nullptr;
    QRadioButton *m_btn_smaroom = nullptr;
    RoundedWidget *m_rwidget_page = nullptr;

private:
    QString modeText(int mode) const;
    QString roomName(int room) const;
    QString caption(int mode, int room) const { return modeText(mode) + QLatin1Char('-') + roomName(room); }
    bool switchOn() const;
    // Turns the switch on (its handler runs when it was off) and shows the state's text.
    void turnSwitchOn();
    void applyPreset(int mode, int room);
    void resultToast(bool infoOnSuccess);
    void uncheckRooms();
    void alertChooseMode();

    AppShell &m_shell;
    const QVector<VscpEqPreset> &m_presets;
    const VscpEqPreset &m_restore;
    Hooks m_hooks;
    int m_vscp_last_result = -1;
    QStringList m_list_vscp51_images;
    QStringList m_list_vscp71_images;
};
