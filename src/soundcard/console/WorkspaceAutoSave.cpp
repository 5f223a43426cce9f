/*
 * Saves the workspace by itself once the user has stopped editing. Input events on the watched
 * pages restart a short debounce timer; when it fires, the pages are captured and compared with
 * the baseline in the console's state. A difference sets the dirty mark, which keeps a poll timer
 * running until a save succeeds or the pages match the baseline again. The timers exist only after
 * watchWorkspacePages, and before that change requests and poll updates do nothing.
 */
#include "WorkspaceAutoSave.h"

#include "SoundCardConsole.h"
#include "SoundCardWorkspace.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"

#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// An empty clock falls back to the system time in milliseconds; passing one in lets the idle time
// be driven without waiting.
WorkspaceAutoSave::WorkspaceAutoSave(SoundCardConsole &console, std::function<bool()> save,
                                     std::function<qint64()> clock, Timing timing)
    : m_console(console)
    , m_save(std::move(save))
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_timing(timing)
{
}

void WorkspaceAutoSave::watchWorkspacePages(const QVector<QWidget *> &pages)
{
    // The timers are made once, so a later call only adds pages.
    if (!m_workspace_change_timer) {
        m_workspace_change_timer = new QTimer(this);
        m_workspace_change_timer->setSingleShot(true);
        m_workspace_change_timer->setInterval(m_timing.debounceMs);
        connect(m_workspace_change_timer, &QTimer::timeout, this, &WorkspaceAutoSave::detectWorkspaceChange);
        m_auto_save_timer = new QTimer(this);
        m_auto_save_timer->setInterval(m_timing.pollMs);
        connect(m_auto_save_timer, &QTimer::timeout, this, &WorkspaceAutoSave::pollAutoSave);
        syncPoll();
    }
    for (QWidget *page : pages) {
        if (!page)
            continue;
        m_pages.append(page);
        watchTree(page);
    }
}

void WorkspaceAutoSave::setTiming(const Timing &timing)
{
    m_timing = timing;
    if (m_workspace_change_timer) {
        // QTimer restarts a running timer when its interval is set, so a wait under way begins
        // again.
        m_workspace_change_timer->setInterval(timing.debounceMs);
        m_auto_save_timer->setInterval(timing.pollMs);
    }
}

void WorkspaceAutoSave::watchTree(QWidget *widget)
{
    // findChildren goes through all levels. Qt keeps one entry per filter object, so watching a
    // widget twice does not deliver its events twice.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void WorkspaceAutoSave::setSwitch(SwitchButtonWidget *autoSaveSwitch)
{
    m_switch = autoSaveSwitch;
    if (m_switch)
        connect(m_switch, &SwitchButtonWidget::linkedChanged, this, &WorkspaceAutoSave::onAutoSaveSwitched);
}

bool WorkspaceAutoSave::switchOn() const
{
    return m_switch && m_switch->switchButton()->isChecked();
}

// Drops the mark and stops the poll, but leaves the baseline alone.
void WorkspaceAutoSave::clearDirty()
{
    m_workspace_dirty = false;
    syncPoll();
}

bool WorkspaceAutoSave::isPolling() const
{
    return m_auto_save_timer && m_auto_save_timer->isActive();
}

void WorkspaceAutoSave::syncPoll()
{
    // Nothing unsaved, nothing to poll for: an idle console would wake the program every second for nothing.
    if (!m_auto_save_timer)
        return;
    if (!m_workspace_dirty)
        m_auto_save_timer->stop();
    else if (!m_auto_save_timer->isActive())
        m_auto_save_timer->start();
}

void WorkspaceAutoSave::restartChangeTimer()
{
    // Restarting the single-shot timer folds a burst of edits into one comparison after the last
    // of them.
    if (m_workspace_change_timer)
        m_workspace_change_timer->start();
}

bool WorkspaceAutoSave::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Faces and containers placed later (a linked strip's S face, put in by the read-in or a link)
    // are watched from then on; a watched widget only ever gets children inside the pages.
    if (type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            watchTree(static_cast<QWidget *>(child));
        return QObject::eventFilter(watched, event);
    }
    // These events end an edit, so a drag is compared on release and not at every move.
    if (m_workspace_change_timer && watched->isWidgetType()
        && (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease || type == QEvent::FocusOut
            || type == QEvent::Wheel)) {
        const auto *widget = static_cast<QWidget *>(watched);
        for (const QPointer<QWidget> &page : qAsConst(m_pages)) {
            // isAncestorOf stops at window borders, so events in a popup or dialog opened from a
            // page do not count; restartChangeTimer serves such cases.
            if (page && (widget == page || page->isAncestorOf(widget))) {
                m_workspace_change_timer->start();
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void WorkspaceAutoSave::detectWorkspaceChange()
{
    // An apply or a scheme operation in progress is not the user's work.
    if (m_console.isBusy())
        return;
    Quarnel::Config captured;
    m_console.workspace().captureWorkspaceConfig(captured);
    SoundCardState &state = m_console.state();
    state.curr_device_config = captured;
    // An edit that the user has taken back matches the baseline again and needs no save.
    if (Quarnel::sameConfig(state.curr_use_worksp_config, captured)) {
        clearDirty();
        return;
    }
    m_workspace_dirty = true;
    // Set at each comparison that finds a difference, so further input on a dirty workspace
    // postpones the save.
    m_last_workspace_change_ms = m_clock();
    qDebug() << "workspace config changed, dirty=true";
    if (m_switch)
        m_auto_save_enabled = switchOn();
    qDebug() << "auto save: enabled" << m_auto_save_enabled << "timerActive" << isPolling();
    if (!isPolling()) {
        syncPoll();
        qDebug() << "auto save: timer started by dirty detection";
    }
}

void WorkspaceAutoSave::pollAutoSave()
{
    if (m_switch)
        m_auto_save_enabled = switchOn();
    // A held mouse button means a drag may be under way, so the save waits for a later poll.
    if (!m_auto_save_enabled || !m_workspace_dirty || QApplication::mouseButtons() != Qt::NoButton
        || m_console.isBusy())
        return;
    const qint64 now = m_clock();
    // With idleMs 60000 and a change at 100000, a poll at 159000 returns and one at 160000 saves.
    // A time of 0 or less means no change has been timed.
    if (m_last_workspace_change_ms <= 0 || now - m_last_workspace_change_ms < m_timing.idleMs)
        return;
    qDebug() << "auto save: idle 60s, saving silently...";
    const bool saved = m_save && m_save();
    qDebug() << "auto save result:" << saved;
    if (saved)
        clearDirty();
    else
        m_last_workspace_change_ms = now; // the next attempt a full idle time later
}

// Saves without waiting for the idle time, through the caller's save function, which must not be
// empty. On failure the mark stays, so the poll can try again.
void WorkspaceAutoSave::savePending(const std::function<bool()> &save)
{
    // An edit still inside the debounce time has not been compared yet, so the comparison runs
    // now; otherwise that edit would be missed.
    if (m_workspace_change_timer && m_workspace_change_timer->isActive()) {
        m_workspace_change_timer->stop();
        detectWorkspaceChange();
    }
    if (m_switch)
        m_auto_save_enabled = switchOn();
    if (!m_auto_save_enabled || !m_workspace_dirty || m_console.isBusy())
        return;
    qDebug() << "auto save: saving the pending change now";
    const bool saved = save();
    qDebug() << "auto save result:" << saved;
    if (saved)
        clearDirty();
}

void WorkspaceAutoSave::onAutoSaveSwitched(bool on)
{
    m_auto_save_enabled = on;
    qDebug() << "auto save switch:" << on << "timerExists" << (m_auto_save_timer != nullptr);
    // Switching off leaves the poll running; its ticks return at the enabled check.
    if (!m_auto_save_timer || !on)
        return;
    // An old unsaved change gets a full idle time from now instead of being saved at the next
    // poll.
    if (m_workspace_dirty)
        m_last_workspace_change_ms = m_clock();
    syncPoll();
    qDebug() << "auto save: timer interval(ms)" << m_auto_save_timer->interval() << "active" << isPolling();
}

void WorkspaceAutoSave::enableAutoSaveAfterDeviceConnected()
{
    if (!m_switch)
        return;
    if (!switchOn()) {
        m_switch->switchButton()->setChecked(true);
        m_switch->updateStatusLabel();
    }
    // Set directly, so that it also holds when the switch was already on and setChecked was
    // skipped.
    m_auto_save_enabled = true;
    syncPoll();
    qDebug() << "auto save enabled after device connected";
}
