#pragma once

#include "DevicePages.h"
#include "FakeAppShell.h"
#include "SimRegistryAccess.h"
#include "TestHelpers.h"
#include "ToolRunner.h"

#include "Monitor/DeviceInfo.h"

#include <QStringList>
#include <QVector>
#include <memory>

class SideBar;

// Records the external tools instead of running them.
class RecordingToolRunner : public ToolRunner
{
public:
    RecordingToolRunner();
    ~RecordingToolRunner() override;
    Result run(const Run &run) override;
    // "program arg1 arg2 ..." of every run, the program's file name only.
    QStringList runs;
    int exitCode = 0;
};

// A shell whose toasts let events through, as the window's do.
class FlushingShell : public FakeAppShell
{
public:
    void toast(const QString &text, int durationMs, Toast::Status status) override;
};

// The device pages over a recording shell with four family side bars, a recording tool runner, an
// in-memory registry and clean buses and globals.
class DevicePagesRig
{
public:
    explicit DevicePagesRig(const DevicePages::Options &options = defaultOptions());
    ~DevicePagesRig();

    static DevicePages::Options defaultOptions();
    static void resetGlobals();

    // A monitor report for a USB product named as the monitor names it.
    static DeviceInfo usbReport(quint16 vid, quint16 pid, int interfaceNumber, int eqPoints,
                                const QString &productString, bool online = true);
    static DeviceInfo bluetoothReport(const QString &name, const QString &address, int eqPoints);

    FlushingShell shell;
    SimRegistryAccess registry;
    RecordingToolRunner tools;
    int filterInstalls = 0;
    bool filterInstallResult = true;
    QVector<SideBar *> sideBars;
    std::unique_ptr<DevicePages> pages;
    TestHelpers::ScopedWorkDir workDir;
};
