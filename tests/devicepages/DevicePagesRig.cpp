/*
 * Surrounds DevicePages with recorders and a fake shell, so that tests can drive the pages and
 * read what they asked for. Most recorders note a call as one line of text and return an answer
 * the test has set. The rig wires them into the shell before it builds the pages, and helpers
 * build USB and Bluetooth device reports. The GLOB_ variables and the simulated buses are shared
 * by the whole process, so the rig resets them before the pages exist and again after they are
 * gone.
 */
#include "DevicePagesRig.h"

#include "Globals.h"
#include "Monitor/UsbDeviceNaming.h"
#include "SideBar.h"
#include "SimHidBus.h"
#include "SimUsbBus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>

// The runner puts itself in place for the whole process, and its destructor installs null, not the
// runner that was there before, so two of them should not overlap.
RecordingToolRunner::RecordingToolRunner()
{
    ToolRunner::install(this);
}

RecordingToolRunner::~RecordingToolRunner()
{
    ToolRunner::install(nullptr);
}

ToolRunner::Result RecordingToolRunner::run(const Run &run)
{
    // Nothing is started: the folder is dropped and the rest joined with spaces, so /opt/x/tool
    // with -a and 1 is noted as "tool -a 1". An argument holding a space looks like two.
    runs.append((QStringList { QFileInfo(run.program).fileName() } + run.arguments).join(QLatin1Char(' ')));
    Result result;
    result.started = true;
    result.exitCode = exitCode;
    return result;
}

void RecordingCloud::requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString)
{
    // The vendor is noted in lower-case hex without a prefix, 0x31B2 as 31b2.
    calls << QStringLiteral("ears %1 %2 %3").arg(deviceName).arg(vendorId, 0, 16).arg(productString);
}

int RecordingCloud::queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr,
                                               const QString &eqStr, const DeviceInfo &device)
{
    calls << QStringLiteral("match %1 %2 %3 %4").arg(connectDevice, iirStr, eqStr, device.deviceName);
    // The global is copied at the moment of the call, before duringMatch can change it.
    matchIdsSeen << GLOB_CurrMatchEqID;
    // Lets a test make something happen in the middle of the query, before the pages get their
    // answer.
    if (duringMatch)
        duringMatch();
    return matchTab;
}

int RecordingSoundCard::querySoundCardDeviceStatus()
{
    calls << QStringLiteral("status");
    return 0;
}

void RecordingSoundCard::connectStatusReports(AudioHidCtrl *card)
{
    // Notes whether a card was given, not which one.
    calls << QStringLiteral("connect %1").arg(card != nullptr);
}

void RecordingSoundCard::showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                                           const QList<uint> &bufferSizes, uint preferredSize)
{
    QStringList rates, sizes;
    for (uint rate : sampleRates)
        rates << QString::number(rate);
    for (uint size : bufferSizes)
        sizes << QString::number(size);
    // Gives for example "driver 1.0 [44100,48000] 48000 [256,512] 256"; an empty list shows as [].
    calls << QStringLiteral("driver %1 [%2] %3 [%4] %5")
                 .arg(revision, rates.join(QLatin1Char(',')))
                 .arg(currentRate)
                 .arg(sizes.join(QLatin1Char(',')))
                 .arg(preferredSize);
}

void FlushingShell::toast(const QString &text, int durationMs, Toast::Status status)
{
    FakeAppShell::toast(text, durationMs, status);
    // Pending events run before toast() returns, so the calling code meets whatever they change
    // while it is still at work.
    QCoreApplication::processEvents();
}

DevicePages::Options DevicePagesRig::defaultOptions()
{
    DevicePages::Options options;
    // A folder that is not there keeps the tests off any real driver files, and the short times
    // below keep them quick.
    options.driverFolder = QStringLiteral("/nonexistent/Driver/");
    options.checkerIntervalMs = 20;
    options.dacOpenRetryPauseMs = 1;
    options.maxDevicePauseMs = 0;
    return options;
}

void DevicePagesRig::resetGlobals()
{
    GLOB_CurrDeviceFamily = DeviceFamily::None;
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    GLOB_CurrDeviceName.clear();
    GLOB_CurrMatchEqID.clear();
    GLOB_ShowDeviceToast = true;
    GLOB_is_wendmoor2_on_upgrade_state = false;
    GLOB_is_filter_driver_on_install_state = false;
    GLOB_IsLogged = false;
    GLOB_UserName.clear();
    SimHidBus::instance().reset();
    SimUsbBus::instance().reset();
}

DevicePagesRig::DevicePagesRig(const DevicePages::Options &options)
{
    resetGlobals();
    for (int key = 0; key < 4; ++key) {
        // A bar's position in the list is its key; the rows are labelled 0 to 7. The bars belong
        // to the rig, which deletes them in its destructor.
        auto *bar = new SideBar;
        for (int row = 0; row < 8; ++row)
            bar->addItem(QIcon(), QIcon(), QIcon(), QString::number(row));
        sideBars.append(bar);
    }
    shell.sideBars = sideBars;
    shell.cloudPort = &cloud;
    shell.soundEffectPort = &soundEffect;
    shell.soundCardPort = &soundCard;
    DevicePages::Options withInstaller = options;
    // Replaces any installer in the caller's options. The paths are ignored, and the result is
    // read at each call, so a test may change it after construction.
    withInstaller.filterInstaller = [this](const QString &, const QString &, const QString &) {
        ++filterInstalls;
        return filterInstallResult;
    };
    pages = std::make_unique<DevicePages>(shell, withInstaller);
}

DevicePagesRig::~DevicePagesRig()
{
    // The pages go first, while the shell, ports and side bars they use still exist. Objects they
    // left to deleteLater() are then deleted explicitly, without waiting for an event loop, before
    // the bars and globals go.
    pages.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(sideBars);
    resetGlobals();
}

DeviceInfo DevicePagesRig::usbReport(quint16 vid, quint16 pid, int interfaceNumber, int eqPoints,
                                     const QString &productString, bool online)
{
    UsbDeviceInfo usb(vid, pid, interfaceNumber, eqPoints);
    UsbDeviceNaming::apply(usb, productString);
    // Copied after the naming step, so that it holds the name settled there.
    usb.reportedName = usb.deviceName;
    usb.isOnline = online;
    return DeviceInfo::fromUsb(usb.deviceId, usb);
}

DeviceInfo DevicePagesRig::bluetoothReport(const QString &name, const QString &address, int eqPoints)
{
    DeviceInfo info;
    info.connectionType = DeviceInfo::ConnectionBluetooth;
    info.deviceName = name;
    info.shortName = DeviceInfo::shortNameOf(name, name);
    info.bluetoothInfo.deviceName = name;
    info.bluetoothInfo.bluetoothAddress = address;
    info.bluetoothInfo.eqPointCount = eqPoints;
    info.bluetoothInfo.isOnline = true;
    // Comes last because the id is made from the fields filled in above.
    info.deviceId = info.makeDeviceId();
    return info;
}
