#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QTimer;
class SoundCardConsole;
class SwitchButtonWidget;

// The comparison's debounce, the idle check's poll and the idle time before a save.
struct WorkspaceAutoSaveTiming
{
    int debounceMs = 150;
    int pollMs = 1000;
    qint64 idleMs = 60000;
};

// Watches the input, mixer and output pages: shortly after each interaction the pages are compared with the
// workspace baseline; a workspace that stays changed for a minute is saved silently.
class WorkspaceAutoSave : public QObject
{
    Q_OBJECT

public:
    using Timing = WorkspaceAutoSaveTiming;

    // save runs the silent save and tells whether it succeeded; clock gives the time in ms.
    WorkspaceAutoSave(SoundCardConsole &console, std::function<bool()> save, std::function<qint64()> clock = nullptr,
                      Timing timing = Timing());

    // Creates the timers and watches the pages and every widget in them, now and as it is added. The idle
    // check polls only while the workspace is dirty.
    void watchWorkspacePages(const QVector<QWidget *> &pages);
    void setSwitch(SwitchButtonWidget *autoSaveSwitch);
    // Other intervals from now on; tests shorten them.
    void setTiming(const Timing &timing);

    bool isDirty() const { return m_workspace_dirty; }
    void clearDirty();
    bool isPolling() const;
    // Restarts the comparison's debounce; nothing before the pages are watched.
    void restartChangeTimer();

    void detectWorkspaceChange();
    void pollAutoSave();
    // Saves an unsaved workspace with save at once, whatever the idle time, when the auto-save is on: the
    // program closes or the card goes. A comparison still waiting for its pause runs first.
    void savePending(const std::function<bool()> &save);
    void onAutoSaveSwitched(bool on);
    void enableAutoSaveAfterDeviceConnected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool switchOn() const;
    // Runs the idle check's poll while something is unsaved and stops it otherwise.
    void syncPoll();
    // Filters widget and every widget inside it.
    void watchTree(QWidget *widget);

    SoundCardConsole &m_console;
    std::function<bool()> m_save;
    std::function<qint64()> m_clock;
    Timing m_timing;
    QVector<QPointer<QWidget>> m_pages;
    QPointer<SwitchButtonWidget> m_switch;
    QTimer *m_workspace_change_timer = nullptr;
    QTimer *m_auto_save_timer = nullptr;
    bool m_auto_save_enabled = false;
    bool m_workspace_dirty = false;
    qint64 m_last_workspace_change_ms = 0;
};
