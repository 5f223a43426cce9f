#pragma once

#include "Bluetooth/ButtonAssignment.h"

#include <QObject>
#include <functional>

class AppShell;
class QListWidgetItem;
class TaviHeadphones;
class TwsDevicePage;

// The Bluetooth earphone page's handlers. Changes reach the earphone only for an open TAVI model
// under the current key; results are logged, never shown.
class TwsPageControls : public QObject
{
    Q_OBJECT

public:
    using TaviLookup = std::function<TaviHeadphones *()>;

    TwsPageControls(TwsDevicePage &page, AppShell &shell, TaviLookup tavi, QObject *parent = nullptr);

    // The noise modes a refresh read; an ear the user has not touched since is sent back as read.
    void rememberNoiseModes(int leftMode, int rightMode);

    void onSoundModeChanged(int index);
    void onNoiseControlClicked(int earGroup);
    void onVolumeChanged(int value);
    void onMemoryChanged(bool on);
    void onFunctionRowClicked(QListWidgetItem *item);
    void onSaveAndApply();
    void onHover(bool entered);

private:
    // A read of the six assignments that returned 0 and filled every one.
    bool readAssignments(TaviHeadphones *tavi, ButtonAssignments &assignments, int *result = nullptr) const;
    int noiseCode(int earGroup) const;
    void connectPage();

    TwsDevicePage &m_page;
    AppShell &m_shell;
    TaviLookup m_tavi;
    int m_keptMode[2] = { -1, -1 };
    bool m_touched[2] = { true, true };
};
