#pragma once

#include "AreaRegistry.h"
#include "MainWindow.h"
#include "NullPorts.h"
#include "ShellNotices.h"

#include <QStringList>
#include <QVector>
#include <functional>

// Records the shell's toasts and answers its dialogs.
class RecordingNotices : public ShellNotices
{
public:
    void toast(const QString &text, int durationMs, Toast::Status status) override;
    bool confirm(QWidget *parent, const QString &title, const QString &text) override;
    void alert(QWidget *parent, const QString &title, const QString &text) override;
    bool ask(QWidget *parent, const QString &title, const QString &text, const QString &cancelText,
             const QString &confirmText) override;

    QStringList toasts;
    QVector<int> durations;
    QStringList questions;
    bool answer = true;
};

// A feature area that builds the pages it is given, answers the device and cloud ports from a script
// and records what the shell asked of it.
class ScriptedArea : public NullPortsArea
{
public:
    QVector<PageBuilder> pageBuilders() override { return builders; }
    QVector<PopupMenu> popupMenus() override { return popups; }
    void refreshPictures() override { ++pictureRefreshes; }
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override
    {
        effects.append(name + QLatin1Char('|') + iconPath);
    }
    void start() override;
    void pageShown(int code) override { shownCodes.append(code); }
    void shutdown() override { ++shutdowns; }
    int devicePageForCurrentProduct() override { return devicePage; }
    QString getCurrDeviceName() const override { return deviceKey; }
    QVector<int> deviceTypeCounts() const override { return counts; }
    QString markDacFilter(int index) override { return QStringLiteral("filter %1").arg(index); }
    void setCurrentProductPicture(const QString &path) override { picturePath = path; }
    void onUserItemClicked(QWidget *anchor) override;
    bool requireLogin(const QString &title, const QString &text) override
    {
        loginQuestions.append(title + QLatin1Char('|') + text);
        return false;
    }

    QVector<PageBuilder> builders;
    std::function<void()> onStart;
    std::function<void()> onUserItem;
    QVector<PopupMenu> popups;
    QStringList effects;
    int pictureRefreshes = 0;
    QVector<int> shownCodes;
    int devicePage = 1;
    QString deviceKey;
    QVector<int> counts = QVector<int>(4, 0);
    QString picturePath;
    int userItemClicks = 0;
    QStringList loginQuestions;
    int shutdowns = 0;
};

// The whole window with one scripted area and recorded notices; each test builds its own.
struct ShellFixture
{
    ShellFixture(const std::function<void(ScriptedArea &)> &script = {}, int trayAvailable = 1);

    std::shared_ptr<RecordingNotices> notices;
    ScriptedArea *area = nullptr;
    std::unique_ptr<MainWindow> window;
    int quits = 0;
};

// Sets the connected-device globals for the life of the object and clears them afterwards.
class DeviceState
{
public:
    DeviceState(int family, bool record, bool upgrading = false);
    ~DeviceState();
};
