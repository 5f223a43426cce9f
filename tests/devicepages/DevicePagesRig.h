#pragma once

#include "CloudPort.h"
#include "DevicePages.h"
#include "FakeAppShell.h"
#include "SimRegistryAccess.h"
#include "SoundCardPort.h"
#include "SoundEffectPort.h"
#include "TestHelpers.h"
#include "ToolRunner.h"

#include "Monitor/DeviceInfo.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class SideBar;

// Records what the device pages ask of the cloud; the match answers `matchTab` after running `duringMatch`
// (standing for the events a nested loop lets through).
class RecordingCloud : public NullCloudPort
{
public:
    void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString) override;
    int queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                   const DeviceInfo &device) override;
    void queryEarCurves() override { calls << QStringLiteral("ear curves"); }
    void loadMissingDeviceCurves() override { calls << QStringLiteral("curve cache"); }
    QStringList calls;
    QStringList matchIdsSeen; // GLOB_CurrMatchEqID when each match was asked
    int matchTab = 3;
    std::function<void()> duringMatch;
};

class RecordingSoundEffect : public NullSoundEffectPort
{
public:
    void readDefultEqData() override { calls << QStringLiteral("readDefultEqData"); }
    QString currentIirStr() const override { return QStringLiteral("0,0"); }
    QString currentEqStr() const override { return eqText; }
    double preampGain() const override { return gain; }
    void showBandRows(int count) override { calls << QStringLiteral("rows %1").arg(count); }
    void setEarModelSelectorVisible(bool visible) override { calls << QStringLiteral("selector %1").arg(visible); }
    void setOfficialEqTabVisible(bool visible) override { calls << QStringLiteral("official %1").arg(visible); }
    void setCurrentEqListTab(int tab) override { calls << QStringLiteral("tab %1").arg(tab); }
    void clearTCCheckedStatus() override { calls << QStringLiteral("clearTCCheckedStatus"); }
    void readDefultEqData4Device() override { calls << QStringLiteral("restore"); }
    void clearCurveMenus() override { calls << QStringLiteral("clear curves"); }
    void setSourceCurveButtonEnabled(bool enabled) override { calls << QStringLiteral("source %1").arg(enabled); }
    void setGameEqTabVisible(bool visible) override { calls << QStringLiteral("game %1").arg(visible); }
    void showRegisterPreampGain(bool shown) override { calls << QStringLiteral("preamp %1").arg(shown); }
    void setPeqScaleRange(int min, int max) override { calls << QStringLiteral("peq %1 %2").arg(min).arg(max); }
    int onSoundEffectItemSelected(int pageIndex, int itemIndex) override
    {
        calls << QStringLiteral("apply %1 %2").arg(pageIndex).arg(itemIndex);
        return 0;
    }
    int eqBandType(int band) const override { return band == 4 ? fifthBandType : 0; }
    QStringList calls;
    int fifthBandType = 0;
    QString eqText = QStringLiteral("1,2,3");
    double gain = 0;
};

class RecordingSoundCard : public NullSoundCardPort
{
public:
    int querySoundCardDeviceStatus() override;
    void dropStatusConnection() override { calls << QStringLiteral("drop"); }
    void connectStatusReports(AudioHidCtrl *card) override;
    void showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                           const QList<uint> &bufferSizes, uint preferredSize) override;
    void setAsioTargets(uint handle, uint asioInstance) override
    {
        calls << QStringLiteral("asio targets %1 %2").arg(handle).arg(asioInstance);
    }
    void setAsioSettingsAvailable(bool available) override
    {
        calls << QStringLiteral("asio settings %1").arg(available ? "available" : "refused");
    }
    QStringList calls;
};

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
    RecordingCloud cloud;
    RecordingSoundEffect soundEffect;
    RecordingSoundCard soundCard;
    SimRegistryAccess registry;
    RecordingToolRunner tools;
    int filterInstalls = 0;
    bool filterInstallResult = true;
    QVector<SideBar *> sideBars;
    std::unique_ptr<DevicePages> pages;
    TestHelpers::ScopedWorkDir workDir;
};
