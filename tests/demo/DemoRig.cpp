/*
 * Builds the simulated devices and the fake cloud behind the demo window, and moves the devices on
 * and off the simulated buses. start() brings up the cloud and the earphone's line,
 * windowOptions() hands the earphone's port and a cloud-stopping launcher to the window, and
 * connect() then creates the USB devices and plugs them in. The position of a device in
 * m_hidDevices is its Product value, which plug(), unplug() and sentCount() rely on, so they need
 * connect() first for the HID products. disconnect() undoes connect(), while the cloud and the
 * earphone's line stay up.
 */
#include "DemoRig.h"

#include "DemoLoaders.h"
#include "FeatureAreas.h"
#include "Monitor/BluetoothDeviceInfo.h"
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
#include "SimUsbPlaces.h"
#include "TUsbAudioApiDll.h"

#include <QDebug>
#include <QProcess>
#include <QUrl>

#include <iterator>

namespace {

// Both numbers also stand as text in the third entry of productIds(), so they change together.
constexpr quint16 DacVendor = 0x2FC6;
constexpr quint16 DacProduct = 0xF070;
constexpr int SoundCardReportsPerSecond = 10;
// The products' sockets, in the order of Product; the earphone is on no USB port.
const char *const GLOB_Places[] = { "1-1", "1-2", "1-3", "1-4", "" };

// Sets the variable unless the environment already names something.
void setDefault(const char *name, const QByteArray &value)
{
    // True for a variable that is unset and for one set to an empty text, so an empty value is
    // replaced too.
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

// A factory EQ as the dongles leave the maker: peaking bands over the audible range with a gentle V shape.
struct FactoryBand
{
    quint16 freq;
    // Whole numbers keep the table exact: a gain of 30 is 3.0 and a Q of 70 is 0.70.
    int gainTimes10;
    int qTimes100;
};
// The register dongle takes the first five rows and the DSP dongle all eight, so the table must
// not get shorter than eight.
const FactoryBand GLOB_FactoryBands[] = { { 32, 30, 70 },    { 125, 15, 100 },  { 500, 0, 100 },    { 2000, -10, 100 },
                                          { 6000, 20, 100 }, { 9000, 10, 120 }, { 12000, 15, 100 }, { 16000, 20, 70 } };

// The register dongle's five bands: gain and frequency in the even register, Q and type (0 peaking) in the odd.
void setFactoryEq(SimRegisterDongle &dongle)
{
    for (int band = 0; band < 5; ++band) {
        const FactoryBand &f = GLOB_FactoryBands[band];
        // Band 3 goes to register 0x2C: its gain of -10 passes through qint16 and is stored in
        // two's complement as 0xFFF6, beside the frequency 2000.
        dongle.setRegister(quint8(0x26 + 2 * band), quint16(qint16(f.gainTimes10)), f.freq);
        // Q goes from hundredths to thousandths, so 70 is stored as 700.
        dongle.setRegister(quint8(0x27 + 2 * band), quint16(f.qTimes100 * 10), 0);
    }
}

// The DSP dongle's eight bands as its band reads carry them after the coefficient words (left zero here):
// frequency, Q and gain in 1/256 steps, little-endian, then the peaking code 2, a reserved byte and the preset.
void setFactoryEq(SimDspDongle &dongle)
{
    for (int band = 0; band < 8; ++band) {
        const FactoryBand &f = GLOB_FactoryBands[band];
        // Multiplying before dividing keeps the fraction: a Q of 70 gives 17920 / 100 = 179, and a
        // gain of 15 gives 3840 / 10 = 384.
        const int q = f.qTimes100 * 256 / 100;
        const int gain = f.gainTimes10 * 256 / 10;
        // The nine bytes left off are the three two-byte words and the three single bytes appended
        // below, which bring the block to exactly BAND_BYTES.
        QByteArray bytes(SimDspDongle::BAND_BYTES - 9, '\0');
        // The masks also split a negative gain correctly: -10 becomes -256, which is written as 00
        // FF.
        for (int word : { int(f.freq), q, gain })
            bytes.append(char(word & 0xFF)).append(char((word >> 8) & 0xFF));
        bytes.append(char(2)).append(char(0)).append(char(0));
        dongle.setBand(band, bytes);
    }
}

} // namespace

const char *const DemoRig::EarphoneName = "HALVORIS-TAVI";
const char *const DemoRig::EarphoneAddress = "11:22:33:44:55:66";

const QStringList &DemoRig::productIds()
{
    // The entries repeat what connect() gives the simulated devices, such as 43D4 and 3 for the
    // DSP dongle, and the last one holds EarphoneName, EarphoneAddress and the 10 points that
    // unplug() reports. A change on one side needs the other.
    static const QStringList ids { QStringLiteral("USB_3302_43D4_3_8"), QStringLiteral("USB_31B2_1112_2_5"),
                                   QStringLiteral("USB_2FC6_F070_0_0"), QStringLiteral("USB_152A_8979_4_0"),
                                   QStringLiteral("BT_HALVORIS-TAVI_11:22:33:44:55:66_10") };
    return ids;
}

DemoRig::DemoRig()
    : m_earphonePorts(std::make_shared<ScriptedPortSource>())
{
    UsbPlaces::install(&SimUsbPlaces::instance());
}

DemoRig::~DemoRig()
{
    // The devices leave their buses while the simulated places are still installed.
    disconnect();
    UsbPlaces::install(nullptr);
}

bool DemoRig::start()
{
    const QUrl configured(qEnvironmentVariable("HALVORIS_API_BASE_URL"));
    // Only the literal loopback address counts: with port 8090 it gives 8090, while the name
    // localhost, or a URL without a port, gives 0 and so a free port.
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
    // Ties the pseudo-terminal to the same name and address that plug() feeds to the discovery.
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
    // The launcher keeps a pointer to this rig, so the rig must outlive any window that can still
    // restart. The cloud stops first because the new process may listen on the port at once.
    options.launcher = [this, launcher = std::move(launcher)](const QString &program, const QStringList &arguments) {
        m_cloud.server().stop();
        return launcher(program, arguments);
    };
    return options;
}

void DemoRig::connect(MainWindow &window, const QList<Product> &leftOut)
{
    // Each call builds fresh devices, so settings from an earlier connection are gone. Call
    // disconnect() before connecting again, as nothing here takes the former devices off the
    // buses.
    m_dspDongle = std::make_shared<SimDspDongle>(0x43D4, 3);
    // The signed gain is stored as its two's complement byte, 0xFB for -5.
    m_dspDongle->setSetting(0x02, quint8(qint8(-5))); // microphone gain, dB
    setFactoryEq(*m_dspDongle);
    m_registerDongle = std::make_shared<SimRegisterDongle>(0x1112, 2);
    m_registerDongle->setFirmwareVersion("1.1.8");
    setFactoryEq(*m_registerDongle);
    // The DAC/amplifier is found through its HID interface and driven through vendor requests.
    SimHidDevice::Identity dacIdentity(DacVendor, DacProduct, 0);
    dacIdentity.manufacturer = QStringLiteral("Halvoris");
    dacIdentity.product = QStringLiteral("HALVORIS KYRAL");
    m_dacControl = std::make_shared<SimDacAmp>(DacProduct);
    m_dacControl->setValue(SimDacAmp::FIRMWARE, 20);
    m_dacControl->setValue(0x04, 60); // volume
    // In the order of Product.
    m_hidDevices = { m_dspDongle, m_registerDongle, std::make_shared<SimHidDevice>(dacIdentity) };
    // Runs before anything is plugged in, so a device already has its socket when the program
    // first sees it: index 0 gets 1-1, index 2 gets 1-3.
    for (size_t product = 0; product < m_hidDevices.size(); ++product)
        m_hidDevices[product]->setPlace(place(Product(product)));
    if (m_simulateLoaders) {
        m_loaders = std::make_unique<DemoLoaders>(m_cloud, m_dspDongle, m_registerDongle);
        if (!m_loaders->open()) {
            // Failure here does not stop the connection: the window works without loaders, and
            // loaders() returns null for the caller to check.
            qWarning() << "demo: the serial bootloader's pseudo-terminal cannot be opened";
            m_loaders.reset();
        }
    }
    m_bluetoothWatcher = window.deviceMonitor()->bluetoothWatcher();
    // The rig never deletes the agent; it keeps the pointer only to feed it, and disconnect()
    // drops it.
    m_discovery = new SimBluetoothDiscovery;
    m_bluetoothWatcher->setDiscoveryAgent(m_discovery);
    // Comes after the agent is set, because plugging the earphone in means feeding that agent.
    for (int product = DspDongle; product < ProductCount; ++product) {
        if (!leftOut.contains(Product(product)))
            plug(Product(product));
    }
}

void DemoRig::plug(Product product)
{
    switch (product) {
    case DacAmp:
        // The control side goes on its bus before the HID interface, since finding the interface
        // is what leads the program to send vendor requests.
        SimUsbBus::instance().plug(m_dacControl);
        Q_FALLTHROUGH();
    case DspDongle:
    case RegisterDongle:
        SimHidBus::instance().plug(m_hidDevices.at(size_t(product)));
        break;
    case SoundCard:
        m_soundCard = std::make_unique<SimSoundCard>(place(SoundCard));
        m_soundCard->control().useModel(true);
        m_soundCard->setMusicLevels(true);
        m_soundCard->startReports(SoundCardReportsPerSecond);
        break;
    case Earphone:
        // Before connect() there is no agent, and plugging the earphone in does nothing.
        if (m_discovery)
            m_discovery->feed(QLatin1String(EarphoneName), QLatin1String(EarphoneAddress));
        break;
    case ProductCount:
        break;
    }
}

void DemoRig::unplug(Product product)
{
    switch (product) {
    case DacAmp:
        SimUsbBus::instance().unplug(m_dacControl);
        Q_FALLTHROUGH();
    case DspDongle:
    case RegisterDongle:
        SimHidBus::instance().unplug(m_hidDevices.at(size_t(product)));
        break;
    case SoundCard:
        if (m_soundCard) {
            // Reports stop before the card leaves and is destroyed, so none is sent from a card
            // that is gone.
            m_soundCard->stopReports();
            m_soundCard->unplug();
            m_soundCard.reset();
        }
        break;
    case Earphone:
        // The loss is told to the watcher directly, under the id the window lists, with the state
        // false.
        if (m_bluetoothWatcher) {
            BluetoothDeviceInfo earphone;
            earphone.deviceName = QLatin1String(EarphoneName);
            earphone.bluetoothAddress = QLatin1String(EarphoneAddress);
            earphone.eqPointCount = 10;
            m_bluetoothWatcher->updateBluetoothDeviceState(productIds().at(Earphone), false, earphone);
        }
        break;
    case ProductCount:
        break;
    }
}

QString DemoRig::place(Product product)
{
    // A product added to the enum without a socket here fails to compile instead of reading past
    // the array.
    static_assert(std::size(GLOB_Places) == ProductCount, "one place for each product");
    return product < ProductCount ? QLatin1String(GLOB_Places[product]) : QString();
}

int DemoRig::openHandleCount() const
{
    // The sound card counts on both its control and its status side; the DAC/amplifier counts only
    // through its HID interface, not its vendor requests.
    int count = 0;
    for (const auto &device : m_hidDevices)
        count += device->openHandleCount();
    if (m_soundCard)
        count += m_soundCard->control().openHandleCount() + m_soundCard->status().openHandleCount();
    return count;
}

int DemoRig::sentCount(Product product) const
{
    switch (product) {
    case DacAmp:
        // Adds the HID reports and the vendor requests, as the DAC/amplifier is reached both ways.
        return m_hidDevices.at(size_t(product))->writeCount() + (m_dacControl ? m_dacControl->requestCount() : 0);
    case DspDongle:
    case RegisterDongle:
        return m_hidDevices.at(size_t(product))->writeCount();
    case SoundCard:
        return m_soundCard ? m_soundCard->control().writeCount() : 0;
    case Earphone:
        return m_earphone.requests().size();
    case ProductCount:
        break;
    }
    return 0;
}

// Every USB product is checked for null, so this gives an empty list before connect() and after
// disconnect().
QList<QByteArray> DemoRig::settingWrites(Product product) const
{
    switch (product) {
    case DspDongle:
        return m_dspDongle ? m_dspDongle->settingWrites() : QList<QByteArray>();
    case RegisterDongle:
        return m_registerDongle ? m_registerDongle->settingWrites() : QList<QByteArray>();
    case DacAmp:
        return m_dacControl ? m_dacControl->settingWrites() : QList<QByteArray>();
    case SoundCard:
        return m_soundCard ? m_soundCard->control().settingWrites() : QList<QByteArray>();
    case Earphone:
        return m_earphone.settingWrites();
    case ProductCount:
        break;
    }
    return {};
}

void DemoRig::clearSent()
{
    for (const auto &device : m_hidDevices)
        device->clearWrites();
    if (m_dacControl)
        m_dacControl->clearRequests();
    if (m_soundCard) {
        m_soundCard->control().clearWrites();
        m_soundCard->control().clearCommands();
    }
    m_earphone.clearRequests();
}

// May be called repeatedly: once everything is released, the checks and the empty list leave
// nothing to do.
void DemoRig::disconnect()
{
    // The loaders were given both dongles, so they go first.
    m_loaders.reset();
    if (m_soundCard) {
        m_soundCard->stopReports();
        m_soundCard->unplug();
        m_soundCard.reset();
    }
    // Also reaches devices that were left out or already pulled, so the bus has to accept one it
    // does not hold.
    for (const auto &device : m_hidDevices)
        SimHidBus::instance().unplug(device);
    // The list and the named pointers share the same objects, so both must be cleared to let the
    // devices go.
    m_hidDevices.clear();
    m_dspDongle.reset();
    m_registerDongle.reset();
    if (m_dacControl) {
        SimUsbBus::instance().unplug(m_dacControl);
        m_dacControl.reset();
    }
    // Both pointers are only forgotten, not used, so this may run after the window has been
    // destroyed.
    m_bluetoothWatcher = nullptr;
    m_discovery = nullptr;
}
