// The sound card: its control object, the console's read-in and the driver session.
#include "DevicePages.h"

#include "AppShell.h"
#include "DacStatusDisplay.h"
#include "DeviceCheckerControl.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardPort.h"
#include "USBDevice/AudioHidCtrl.h"
#include "VersionString.h"

#include <QDebug>

namespace {

// Commands go through interface 4, which OpenHidDevice opens, while the reader thread is given
// interface 5.
constexpr quint16 CommandInterface = 4;
constexpr int StatusInterface = 5;

// Writes two hex digits and a space for each byte, so 0A FF comes out as "0A FF ". A line ends
// after every 32nd byte, at i = 31, 63 and so on.
QString hexDump(const quint8 *bytes, int length)
{
    QString dump;
    for (int i = 0; i < length; ++i) {
        dump += QString::asprintf("%02X ", bytes[i]);
        if (i % 32 == 31)
            dump += QLatin1Char('\n');
    }
    return dump;
}

} // namespace

// True only when this call started the card; an id that already has a card object is left running
// and gives false.
bool DevicePages::arriveSoundCard(const DeviceInfo &info, const QSharedPointer<UsbDeviceInfo> &record)
{
    const QString &id = info.deviceId;
    qDebug() << "0x152A GLOB_map_soundcard_libusb[" << id << "]" << GLOB_map_soundcard_libusb.value(id).data();
    if (GLOB_map_soundcard_libusb.value(id))
        return false;
    // Whatever object the id still holds is released before the new card takes its place in the
    // map.
    releaseDeviceObject(id, info.usbInfo.vendorId);
    auto *card = new AudioHidCtrl;
    GLOB_map_soundcard_libusb.assign(id, card);
    return startSoundCard(card, info, record, 0) == CardStarted;
}

// Links a listed card on request. A card object already in the map is closed and used again, so
// that startSoundCard can open its HID interface afresh.
bool DevicePages::linkSoundCard(const ProductDisplayInfo &entry, int index)
{
    const QString &id = entry.deviceId;
    AudioHidCtrl *card = GLOB_map_soundcard_libusb.value(id);
    qDebug() << "0x152A GLOB_map_soundcard_libusb[" << id << "]" << card << "handleDeviceLinkStatusChanged";
    if (card) {
        card->CloseHidDevice();
    } else {
        card = new AudioHidCtrl;
        GLOB_map_soundcard_libusb.assign(id, card);
    }
    const QSharedPointer<UsbDeviceInfo> record = makeRecord(entry, true);
    const CardStep step = startSoundCard(card, DeviceInfo::fromUsb(id, *record), record, index);
    // Only a HID interface that did not open marks the entry as failed; a driver session that did
    // not open just ends the link.
    if (step == CardHidFailed)
        markLinkFailed(index);
    if (step != CardStarted)
        return false; // ends the link without the switch
    emit signalDeviceConnSucc(record, 1);
    return true;
}

// Brings a card up in a fixed order: HID interface, current-device globals, reader thread, console
// read-in, driver session, checker. The result tells the caller which of the two openings failed.
DevicePages::CardStep DevicePages::startSoundCard(AudioHidCtrl *card, const DeviceInfo &listed,
                                                  const QSharedPointer<UsbDeviceInfo> &record, int index)
{
    const UsbDeviceInfo &usb = listed.usbInfo;
    const int opened = card->OpenHidDevice(usb.vendorId, usb.productId, CommandInterface);
    // Nothing global has changed yet, so a failure here leaves the current device as it was.
    if (opened != 0) {
        qWarning() << "GLOB_map_soundcard_libusb OpenHidDevice fail, errCode" << opened;
        return CardHidFailed;
    }
    GLOB_CurrDeviceFamily = DeviceFamily::SoundCard;
    GLOB_CurrConnDeviceInfo = record;
    // An index outside the display list skips only this mark; the list update after it still runs.
    if (index >= 0 && index < m_product_display_list.size())
        m_product_display_list[index].productLinkStatus = true;
    updateUsbDeviceInfo2ProductDisplayList(listed, true);

    // Set before the thread starts, so that the reader has its interface number from the outset.
    card->setReaderInterfaceNumber(StatusInterface);
    card->start(QThread::InheritPriority);
    SoundCardPort &console = m_shell.soundCard();
    console.connectStatusReports(card);

    qDebug().noquote() << QStringLiteral("\n") + QString(42, QLatin1Char('-'));
    SoundCardDeviceInfo information;
    // This log statement also makes the query that fills information, and the version label and
    // serial number below depend on it.
    qDebug() << "DevicePages queryDeviceInfo" << card->queryDeviceInfo(information) << "控制器固件版本号"
             << information.controllerFirmwareVersion << "解码器固件版本号" << information.decoderFirmwareVersion
             << "硬件版本号" << information.hardwareVersion << "设备型号" << information.deviceModel << "设备SN"
             << information.serialNumber;
    console.showDeviceInformation(versionLabelText(information.controllerFirmwareVersion), information.serialNumber);
    console.querySoundCardDeviceStatus();

    quint8 buffer[256] = {};
    int length = 0;
    for (int mixer = 0; mixer < 4; ++mixer) {
        // A mixer that does not answer is passed over and the remaining ones are still read.
        if (card->queryMixerSchemeStatus(mixer, buffer, int(sizeof buffer), length) != 0)
            continue;
        qDebug().noquote() << QStringLiteral("queryMixerSchemeStatus[%1] :%2").arg(mixer + 10).arg(length) << '\n'
                           << hexDump(buffer, length);
        // The byte array copies its bytes, so the next round may overwrite buffer.
        console.setMixerConfigByStatus(QByteArray(reinterpret_cast<const char *>(buffer), length), mixer);
    }
    console.querySoundCardDeviceDefaultConfig();
    console.loadConfigSchemesFromDir();
    // Comes after the card's state and the stored schemes are in, and before auto save is switched
    // on, so the read-in itself does not count as an edit.
    console.markWorkspaceSaved();
    console.enableAutoSaveAfterDeviceConnected();
    console.checkMatchingSchemeSlot();

    // On failure the HID interface stays open, the reader runs on and the card remains the current
    // device; only the driver details and the checker are left out.
    if (!m_cardSession.open())
        return CardDriverFailed;
    console.showDriverSession(m_cardSession.revision(), m_cardSession.sampleRates(), m_cardSession.currentSampleRate(),
                              m_cardSession.bufferSizes(), m_cardSession.preferredBufferSize());
    console.setAsioTargets(m_cardSession.handle(), m_cardSession.asioInstance());
    console.setAsioSettingsAvailable(m_cardSession.asioAvailable());
    if (m_statusDisplay)
        m_statusDisplay->rememberAsio(m_cardSession.currentSampleRate(), m_cardSession.bufferSizes(),
                                      m_cardSession.preferredBufferSize());
    // Has to follow the opening of the session, whose handle it passes on.
    serveSoundCardChecker();
    qDebug() << "sound card" << card->getManufacturerString() << card->getProductString()
             << card->getSerialNumberString() << Qt::hex << card->getVendorId() << card->getProductId()
             << card->getCurrentFirmware();
    return CardStarted;
}

// Ends the driver session only; the card object and its HID interface are not touched.
void DevicePages::closeSoundCardSession()
{
    m_cardSession.close();
}

void DevicePages::serveSoundCardChecker()
{
    // Without the session's handle a checker started for the card (it becomes current again) reads no card.
    m_checker->serveSoundCard(getCurrDeviceName(), m_cardSession.handle(), m_cardSession.asioInstance());
}
