#include "DemoRig.h"

#include "FeatureAreas.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ScriptedPortSource.h"
#include "SimBluetoothDiscovery.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSoundCard.h"
#include "SimUsbBus.h"
#include "TUsbAudioApiDll.h"

#include <QDebug>
#include <QProcess>
#include <QUrl>

namespace {

constexpr quint16 DacVendor = 0x2FC6;
constexpr quint16 DacProduct = 0xF070;
constexpr int SoundCardReportsPerSecond = 10;

// Sets the variable unless the environment already names something.
void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

} // namespace

const char *const DemoRig::EarphoneName = "HALVORIS-TAVI";
const char *const DemoRig::EarphoneAddress = "11:22:33:44:55:66";

const QStringList &DemoRig::productIds()
{
    static const QStringList ids { QStringLiteral("USB_3302_43D4_3_8"), QStringLiteral("USB_31B2_1112_2_5"),
                                   QStringLiteral("USB_2FC6_F070_0_0"), QStringLiteral("USB_152A_8979_4_0"),
                                   QStringLiteral("BT_HALVORIS-TAVI_11:22:33:44:55:66_10") };
    return ids;
}

DemoRig::DemoRig()
    : m_earphonePorts(std::make_shared<ScriptedPortSource>())
{
}

DemoRig::~DemoRig()
{
    disconnect();
}

bool DemoRig::start()
{
    const QUrl configured(qEnvironmentVariable("HALVORIS_API_BASE_URL"));
    const quint16 cloudPort = configured.host() == QLatin1String("127.0.0.1") ? quint16(configured.port(0)) : 0;
    if (!m_cloud.start(cloudPort)) {
        qWarning() << "demo: the fake cloud cannot listen on port" << cloudPort;
        return false;
    }
    setDefault(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
    setDefault("HALVORIS_TUSBAUDIO_SIM", HALVORIS_DEMO_CARD_INI);
    if (!m_earphone.open()) {
        qWarning() << "demo: the earphone's pseudo-terminal cannot be opened";
        return false;
    }
    BluetoothPortInfo port;
    port.portName = m_earphone.portPath();
    port.address = QLatin1String(EarphoneAddress);
    port.deviceName = QLatin1String(EarphoneName);
    m_earphonePorts->addPort(port);
    return true;
}

MainWindow::Options DemoRig::windowOptions(const QString &dataFolder, Launcher launcher)
{
    DevicePages::Options devicePages;
    devicePages.bluetoothPorts = m_earphonePorts;
    devicePages.maxDevicePauseMs = 0; // the simulated devices answer at once
    MainWindow::Options options;
    options.areas = featureAreasWith(devicePages);
    options.applicationDir = dataFolder;
    if (!launcher)
        launcher = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    options.launcher = [this, launcher = std::move(launcher)](const QString &program, const QStringList &arguments) {
        m_cloud.server().stop();
        return launcher(program, arguments);
    };
    return options;
}

void DemoRig::connect(MainWindow &window)
{
    auto dspDongle = std::make_shared<SimDspDongle>(0x43D4, 3);
    dspDongle->setSetting(0x02, quint8(qint8(-5))); // microphone gain, dB
    auto registerDongle = std::make_shared<SimRegisterDongle>(0x1112, 2);
    registerDongle->setFirmwareVersion("1.1.8");
    // The DAC/amplifier is found through its HID interface and driven through vendor requests.
    SimHidDevice::Identity dacIdentity(DacVendor, DacProduct, 0);
    dacIdentity.manufacturer = QStringLiteral("Halvoris");
    dacIdentity.product = QStringLiteral("HALVORIS KYRAL");
    m_dacControl = std::make_shared<SimDacAmp>(DacProduct);
    m_dacControl->setValue(SimDacAmp::FIRMWARE, 20);
    m_dacControl->setValue(0x04, 60); // volume
    SimUsbBus::instance().plug(m_dacControl);
    m_hidDevices = { dspDongle, registerDongle, std::make_shared<SimHidDevice>(dacIdentity) };
    for (const auto &device : m_hidDevices)
        SimHidBus::instance().plug(device);

    m_soundCard = std::make_unique<SimSoundCard>();
    m_soundCard->control().useModel(true);
    m_soundCard->setMusicLevels(true);
    m_soundCard->startReports(SoundCardReportsPerSecond);

    auto *discovery = new SimBluetoothDiscovery;
    window.deviceMonitor()->bluetoothWatcher()->setDiscoveryAgent(discovery);
    discovery->feed(QLatin1String(EarphoneName), QLatin1String(EarphoneAddress));
}

int DemoRig::openHandleCount() const
{
    int count = 0;
    for (const auto &device : m_hidDevices)
        count += device->openHandleCount();
    if (m_soundCard)
        count += m_soundCard->control().openHandleCount() + m_soundCard->status().openHandleCount();
    return count;
}

void DemoRig::disconnect()
{
    if (m_soundCard) {
        m_soundCard->stopReports();
        m_soundCard->unplug();
        m_soundCard.reset();
    }
    for (const auto &device : m_hidDevices)
        SimHidBus::instance().unplug(device);
    m_hidDevices.clear();
    if (m_dacControl) {
        SimUsbBus::instance().unplug(m_dacControl);
        m_dacControl.reset();
    }
}
