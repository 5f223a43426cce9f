/*
 * Sets up the sound-effect area for tests with a local fake cloud, a fake shell and simulated
 * devices. The constructor points the global base URLs at the fake server and builds the pages. A
 * connect method then opens a device model on its simulated counterpart and publishes it through
 * the globals and the fake device pages. The destructor undoes this in an order that leaves no
 * global pointing at a destroyed object. Because these globals are shared by the whole process,
 * two live rigs would overwrite each other's settings.
 */
#include "SoundEffectRig.h"

#include "Bluetooth/OlvaHeadphones.h"
#include "FakeCloudService.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ScriptedPortSource.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QBluetoothAddress>

namespace {

// Both the scripted port and the open call use this address, so the model finds the simulated
// earphone by it.
const QString kAddress = QStringLiteral("11:22:33:44:55:66");
// A silent dongle fails after this instead of the families' own time-outs of a second and more. The simulated
// dongles queue their replies as the command is written, so only a silent one waits it out.
constexpr int kSilentDongleTimeoutMs = 20;

// The simulated earphone is opened first because its port path goes into the port list. The model
// must have that list before it opens, as the list is where the earphone appears.
bool connectModel(BTSerialPortComm &model, SimEarphone &earphone)
{
    if (!earphone.open())
        return false;
    auto ports = std::make_shared<ScriptedPortSource>();
    BluetoothPortInfo port;
    port.portName = earphone.portPath();
    port.friendlyName = QStringLiteral("Standard Serial over Bluetooth link");
    port.address = kAddress;
    ports->addPort(port);
    model.setPortSource(ports);
    // Success is 1 here, while openHidDevice further down reports success as 0.
    if (model.openBTSerialDevice(QBluetoothAddress(kAddress)) != 1)
        return false;
    // Forgets the requests made while connecting, so a test sees just those that its own actions
    // cause.
    earphone.clearRequests();
    return true;
}

} // namespace

SoundEffectRig::SoundEffectRig(bool buildPage)
{
    // The server starts first, since the base URLs below are taken from it.
    server.start();
    games.reset(new FakeCloudGames(server, QStringLiteral("/api/")));
    server.serveFile(QStringLiteral("/files/*"), FakeCloudService::samplePicture());
    GLOB_ApiBaseUrl = server.url(QStringLiteral("/api/")).toString();
    GLOB_FileBaseUrl = server.url(QStringLiteral("/files/")).toString();
    // The ports are in place before the pages are built on this shell.
    shell.devicePagesPort = &devices;
    shell.cloudPort = &cloud;
    GLOB_CurrDeviceFamily = DeviceFamily::None;
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    GLOB_EqSourceTag = 0;
    pages.reset(new SoundEffectPages(shell));
    // With buildPage false the pages object exists but page stays null.
    if (buildPage) {
        page.reset(pages->createSoundEffectPage());
        page->resize(1400, 900);
    }
}

SoundEffectRig::~SoundEffectRig()
{
    // The page goes before the object that created it, and both go before the devices they may
    // use.
    page.reset();
    pages.reset();
    // The global maps hold plain pointers to objects the rig owns, so the entries are cleared
    // before those objects are deleted. An empty key means that no device was set up.
    if (!devices.key.isEmpty()) {
        GLOB_map_gerva_hid.setNull(devices.key);
        GLOB_map_zove_hid.setNull(devices.key);
    }
    m_gerva.reset();
    m_wendmoor.reset();
    if (m_register)
        SimHidBus::instance().unplug(m_register);
    if (m_dsp)
        SimHidBus::instance().unplug(m_dsp);
    tavi.reset();
    olva.reset();
    GLOB_CurrDeviceFamily = DeviceFamily::None;
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    // The fake server ends with the rig, so the URLs go back to the first configured cloud line.
    GLOB_ApiBaseUrl = GLOB_CloudLines.first().apiBaseUrl;
    GLOB_FileBaseUrl = GLOB_CloudLines.first().fileBaseUrl;
}

// The record and the device key are made from the same numbers, so that the globals and the fake
// device pages describe one device.
void SoundEffectRig::setRecord(int family, quint16 vendorId, quint16 productId, const QString &model, int bandCount)
{
    auto info = QSharedPointer<UsbDeviceInfo>::create(vendorId, productId, 2, bandCount);
    info->modelName = model;
    GLOB_CurrConnDeviceInfo = info;
    GLOB_CurrDeviceFamily = family;
    devices.key = makeUsbDeviceId(vendorId, productId, 2, bandCount);
    devices.bandCount = bandCount;
}

std::shared_ptr<SimRegisterDongle> SoundEffectRig::connectRegisterDongle(const QString &model, quint16 productId)
{
    m_register = std::make_shared<SimRegisterDongle>(productId, 2);
    // The dongle has to be on the simulated bus before openHidDevice looks for it.
    SimHidBus::instance().plug(m_register);
    m_gerva.reset(new GervaHid);
    m_gerva->setMaxTimeout(kSilentDongleTimeoutMs);
    // The simulated dongle answers at once; it needs no pause between its register reads.
    m_gerva->setMaxPause(0);
    // On failure the method returns before setRecord, so the globals don't name a device that
    // never opened. The destructor still unplugs the dongle.
    if (m_gerva->openHidDevice(0x31B2, productId, 2) != 0)
        return nullptr;
    setRecord(DeviceFamily::RegisterDongle, 0x31B2, productId, model, 5);
    // Must follow setRecord, which sets the key used here.
    GLOB_map_gerva_hid.assign(devices.key, m_gerva.get());
    return m_register;
}

std::shared_ptr<SimDspDongle> SoundEffectRig::connectDspDongle(quint16 productId, int bandCount)
{
    m_dsp = std::make_shared<SimDspDongle>(productId, 3);
    SimHidBus::instance().plug(m_dsp);
    m_wendmoor.reset(new Wendmoor2Hid);
    m_wendmoor->setMaxTimeout(kSilentDongleTimeoutMs);
    m_wendmoor->setMaxPause(0);
    if (m_wendmoor->openHidDevice(0x3302, productId, 3) != 0)
        return nullptr;
    setRecord(DeviceFamily::DspDongle, 0x3302, productId, QStringLiteral("WENDMOOR II"), bandCount);
    GLOB_map_zove_hid.assign(devices.key, m_wendmoor.get());
    return m_dsp;
}

bool SoundEffectRig::connectEarphone(int family)
{
    // Key and family are set before the connection is tried, so they stay set even when this
    // returns false.
    devices.key = QStringLiteral("BT_HALVORIS-EAR_1122");
    GLOB_CurrDeviceFamily = family;
    if (family == DeviceFamily::Tavi) {
        simTavi.reset(new SimTavi);
        tavi.reset(new TaviHeadphones);
        devices.tavi = tavi.get();
        devices.bandCount = 10;
        return connectModel(*tavi, *simTavi);
    }
    // Any family other than Tavi ends up here and gets an OLVA earphone with 12 bands.
    simOlva.reset(new SimZundOlva(SimZundOlva::Olva));
    olva.reset(new OlvaHeadphones);
    devices.olva = olva.get();
    devices.bandCount = 12;
    return connectModel(*olva, *simOlva);
}

void SoundEffectRig::setFamily(int family, int bandCount)
{
    GLOB_CurrDeviceFamily = family;
    devices.bandCount = bandCount;
}

QList<QByteArray> commandsOf(const QList<QByteArray> &writes, quint8 code)
{
    QList<QByteArray> found;
    for (const QByteArray &write : writes) {
        // char may be signed, so without the cast a byte such as 0x90 would read as -112 and never
        // equal the code. Each write needs at least three bytes for at(2).
        if (quint8(write.at(2)) == code)
            found << write;
    }
    return found;
}
