/*
 * Drives DevicePages through linking, unlinking, loss and reboot for USB amps, DSP and register
 * dongles, a sound card and Bluetooth earphones, all simulated. A case builds a DevicePagesRig,
 * puts a simulated device on a bus or a scripted port, and then hands the pages a device report or
 * flips the link state. The outcome is read from the global family, record and device maps, from
 * the four link switches, and from the calls that the rig's cloud, sound-effect and sound-card
 * recorders kept. A device that is meant to open has to be plugged in before its report arrives,
 * because the report is what triggers the open.
 */
#include "Bluetooth/BTSerialPortComm.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "DeviceCheckerControl.h"
#include "DevicePagesRig.h"
#include "Globals.h"
#include "ProductSelector.h"
#include "ScriptedPortSource.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSoundCard.h"
#include "SimTavi.h"
#include "SimUsbBus.h"
#include "SimZundOlva.h"
#include "SwitchButton.h"
#include "TUsbAudioApiDll.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString GLOB_Guid = QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}");

// Picks the balance writes out of the amp's request log. Bit 7 of the request type is clear for
// host-to-device transfers, so reads drop out, and the third data byte must be 0x05. The result
// holds bytes 3 and 4: data ending in 05 00 FF gives 00 FF. The size test comes first because it
// protects at(2) and makes sure that mid() returns two full bytes.
QList<QByteArray> balanceWrites(const SimDacAmp &dac)
{
    QList<QByteArray> writes;
    for (const SimUsbDevice::ControlRequest &request : dac.requests()) {
        if (!(request.requestType & 0x80) && request.data.size() >= 5 && quint8(request.data.at(2)) == 0x05)
            writes << request.data.mid(3, 2);
    }
    return writes;
}

// Arrival and removal reports for the card must name the same interface, so a test that passes 2
// for the arrival passes 2 again for the removal.
DeviceInfo cardReport(bool online = true, int interfaceNumber = 4)
{
    return DevicePagesRig::usbReport(0x152A, 0x8979, interfaceNumber, 0, QStringLiteral("Card"), online);
}

// The link switches of the four pages.
bool allSwitches(DevicePages &pages, bool on)
{
    // The first switch that differs ends the search. A mixed state therefore fails for both values
    // of on, which makes allSwitches(pages, false) stricter than the negation of
    // allSwitches(pages, true).
    for (int which = 0; which < 4; ++which) {
        if (pages.selector(which)->linkSwitch()->switchButton()->isChecked() != on)
            return false;
    }
    return true;
}

} // namespace

// The driver library is loaded once for all cases here, while the rig and the simulated devices
// are built anew inside each case or data row.
class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registering the pointer type lets queued connections and signal spies carry it as a
        // QVariant.
        qRegisterMetaType<QSharedPointer<UsbDeviceInfo>>();
        // The variable has to be set before LoadByGUID runs, since it names the library that the
        // load is to pick up.
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        QCOMPARE(uint(GLOB_TUsbAudioApiDll.LoadByGUID(GLOB_Guid, false, 0, 0)), uint(TUSBAUDIO_STATUS_SUCCESS));
    }

    void cleanupTestCase()
    {
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        // A failed check returns from its test function at once and skips the unset at that
        // function's end, so the variable is cleared here as well.
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
    }

    void dacLinkFixesAZeroBalance_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("zero balance") << false;
        QTest::newRow("failed read") << true;
    }

    // Covers both outcomes of reading the balance while linking. A balance of zero is answered
    // with two writes, a failed read with none, and in either case the amp ends up linked and
    // announced.
    void dacLinkFixesAZeroBalance()
    {
        QFETCH(bool, readFails);
        DevicePagesRig rig;
        auto dac = std::make_shared<SimDacAmp>(0xF070);
        SimUsbBus::instance().plug(dac);
        // The failure is armed before the report, because the link started by the report already
        // reads from the amp. EPIPE is the error that a stalled control transfer gives.
        if (readFails)
            dac->failNextFetches(SimUsbDevice::Always, -EPIPE);
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        // Listed alone and not linked: the switch links it.
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(
            DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp")), false);
        // One announcement is expected in both rows, so a failed balance read must not abort the
        // link.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DacAmp));
        if (readFails) {
            QVERIFY(balanceWrites(*dac).isEmpty());
        } else {
            // The order counts: 00 FF is written first and 00 00 after it. The explicit length of
            // 2 is needed because both values begin with a zero byte, and a plain C string would
            // end there and give an empty array.
            QCOMPARE(balanceWrites(*dac), (QList<QByteArray> { QByteArray("\x00\xff", 2), QByteArray("\x00\x00", 2) }));
        }
        QVERIFY(allSwitches(*rig.pages, true));
    }

    // Nothing is plugged into the HID bus, so the open fails. The product must still be listed,
    // but with its link status off, no family set and no announcement.
    void aFailedOpenShowsTheProductUnlinked()
    {
        DevicePagesRig rig;
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        const DeviceInfo report = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 8, QStringLiteral("DSP"));
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(report, false);
        QCOMPARE(announced.size(), 0);
        QVERIFY(!rig.pages->productList().at(0).productLinkStatus);
        QVERIFY(allSwitches(*rig.pages, false));
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        // value() gives null for an absent key too, so contains() is what shows that the entry
        // exists and merely has no object.
        QVERIFY(GLOB_map_zove_hid.contains(report.deviceId));
        QVERIFY(!GLOB_map_zove_hid.value(report.deviceId));
    }

    // Both rows report the same product string, "DSP", so the expected model name has to come from
    // the product ID.
    void dspRecordsTakeTheModelNameOfTheirProduct_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("model");
        QTest::newRow("override") << 0xC22A << "OLVA DSP";
        QTest::newRow("kept") << 0x43D4 << "WENDMOOR II";
    }

    void dspRecordsTakeTheModelNameOfTheirProduct()
    {
        QFETCH(int, pid);
        DevicePagesRig rig;
        // The dongle sits on interface 3, the same interface that the report names, so the open
        // finds it.
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>(quint16(pid), 3));
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(
            DevicePagesRig::usbReport(0x3302, quint16(pid), 3, 8, QStringLiteral("DSP")), false);
        // Checked first because the next line dereferences the current record, which a failed link
        // would not have filled.
        QVERIFY(rig.pages->productList().at(0).productLinkStatus);
        QTEST(GLOB_CurrConnDeviceInfo.get()->modelName, "model");
    }

    // Unlinks twice, once with the device object gone from the map and once with it present. The
    // record is cleared both times, but the family falls back to None only when there was an
    // object to close.
    void unlinkWithoutAnObjectStillClearsTheRecord()
    {
        DevicePagesRig rig;
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        const DeviceInfo report = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 8, QStringLiteral("DSP"));
        rig.pages->onUsbDeviceOnline(report);
        // The product still counts as linked after this, but the unlink that follows finds no
        // object for it.
        GLOB_map_zove_hid.setNull(report.deviceId);
        // Emptied so that the count below covers the unlink alone and not the calls made on
        // arrival.
        rig.cloud.calls.clear();
        rig.pages->handleDeviceLinkStatusChanged(false);
        // The family survives this unlink, in contrast to the one at the end of the test, which
        // has an object to close.
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DspDongle));
        QVERIFY(GLOB_CurrConnDeviceInfo.isNull());
        // The closing switch to the same product ran.
        QCOMPARE(rig.cloud.calls.size(), 1);
        QVERIFY(rig.cloud.calls.at(0).startsWith(QStringLiteral("ears ")));

        // With its object the unlink closes it.
        rig.pages->handleDeviceLinkStatusChanged(true);
        QVERIFY(GLOB_map_zove_hid.value(report.deviceId)->isOpen());
        rig.pages->handleDeviceLinkStatusChanged(false);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        QVERIFY(!GLOB_map_zove_hid.value(report.deviceId));
        QVERIFY(!rig.pages->productList().at(0).productLinkStatus);
    }

    // Works through the home page's switch instead of calling the link handler, so it also covers
    // the connection from the switch to the handler and back to the other three switches.
    void theLinkSwitchClosesAndReopensTheDongle()
    {
        DevicePagesRig rig;
        auto dongle = std::make_shared<SimDspDongle>();
        SimHidBus::instance().plug(dongle);
        const DeviceInfo report = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 8, QStringLiteral("DSP"));
        rig.pages->onUsbDeviceOnline(report);
        // The spy is created after the first link, so the single announcement counted below
        // belongs to the relink.
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        SwitchButton *homeSwitch = rig.pages->selector(DevicePages::SelectorHome)->linkSwitch()->switchButton();
        homeSwitch->setChecked(false);
        QVERIFY(!GLOB_map_zove_hid.value(report.deviceId));
        QVERIFY(allSwitches(*rig.pages, false));
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        homeSwitch->setChecked(true);
        QCOMPARE(announced.size(), 1);
        QVERIFY(GLOB_map_zove_hid.value(report.deviceId)->isOpen());
        QVERIFY(allSwitches(*rig.pages, true));
        // Objects released with deleteLater() stay children of the pages until their
        // DeferredDelete event is delivered. Without this flush the closed dongle object could
        // still be counted next to the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.pages->findChildren<Wendmoor2Hid *>().size(), 1);
    }

    // Follows one card through arrival, a repeated report, three relinks and removal. The
    // console's call log is the main evidence, because it shows how often a session was opened and
    // dropped.
    void soundCardArrivesWithItsDriverSession()
    {
        // The simulated driver's card description is put in place before the rig and the card
        // exist, so the link finds a driver session to open.
        qputenv("HALVORIS_TUSBAUDIO_SIM",
                QFile::encodeName(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini"))));
        DevicePagesRig rig;
        SimSoundCard card;
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        // The entry names interface 2; the card is opened on 4 all the same.
        const DeviceInfo report = cardReport(true, 2);
        rig.pages->onUsbDeviceOnline(report);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::SoundCard));
        QVERIFY(GLOB_map_soundcard_libusb.value(report.deviceId));
        QVERIFY(!card.control().commands().isEmpty());
        // Each bracketed list is followed by one of its own members, 48000 from the first and 256
        // from the second, so the call passes the choices together with the current value.
        QVERIFY(rig.soundCard.calls.contains(
            QStringLiteral("driver vA.05 [44100,48000,96000] 48000 [64,128,256,1024] 256")));
        // The console's ASIO choices go to the opened card, not to handle 0.
        const QStringList targets = rig.soundCard.calls.filter(QStringLiteral("asio targets"));
        // The size is checked before first() is used, since first() must not be called on an empty
        // list.
        QCOMPARE(targets.size(), 1);
        QVERIFY(!targets.first().startsWith(QStringLiteral("asio targets 0 ")));
        QVERIFY(rig.soundCard.calls.contains(QStringLiteral("asio settings available")));
        QVERIFY(rig.pages->checker().isRunning());

        // Reported again without a removal: nothing more happens.
        const int calls = rig.soundCard.calls.size();
        rig.pages->onUsbDeviceOnline(report);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(rig.soundCard.calls.size(), calls);

        // Three relinks: the console is asked to connect once per link, and told to drop on the way out.
        for (int i = 0; i < 3; ++i) {
            rig.pages->handleDeviceLinkStatusChanged(false);
            rig.pages->handleDeviceLinkStatusChanged(true);
        }
        // The arrival connects once and the three relinks once each, which makes 4. Drops come
        // only from the three unlinks so far, hence 3, and the removal below adds the fourth.
        QCOMPARE(rig.soundCard.calls.filter(QStringLiteral("connect")).size(), 4);
        QCOMPARE(rig.soundCard.calls.filter(QStringLiteral("drop")).size(), 3);
        QCOMPARE(announced.size(), 4);
        // Removal must also stop the checker that the arrival started.
        rig.pages->onUsbDeviceOffline(cardReport(false, 2));
        QCOMPARE(rig.soundCard.calls.filter(QStringLiteral("drop")).size(), 4);
        QVERIFY(!rig.pages->checker().isRunning());
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
    }

    // With no driver session the card still opens over HID, so the family and the link status are
    // set. The announcement, the checker and the driver calls depend on the session and must not
    // appear.
    void soundCardWithoutItsDriverStaysLinkedAtTheHidLevel()
    {
        // Unset before the rig is built, in case the previous case ended early and left it set.
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");
        DevicePagesRig rig;
        SimSoundCard card;
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        rig.pages->onUsbDeviceOnline(cardReport());
        QCOMPARE(announced.size(), 0);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::SoundCard));
        QVERIFY(rig.pages->productList().at(0).productLinkStatus);
        QVERIFY(!rig.pages->checker().isRunning());
        QVERIFY(rig.soundCard.calls.filter(QStringLiteral("driver")).isEmpty());
    }

    void bluetoothLink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        QTest::newRow("tavi zy") << "HALVORIS-TAVI ZY" << int(DeviceFamily::Tavi);
        QTest::newRow("zund") << "HALVORIS-ZUND" << int(DeviceFamily::Zund);
    }

    // Takes an earphone through connect, unlink, relink and a relink that gets no reply. Both rows
    // share these steps and differ in the simulated peer and in the class of the model object.
    void bluetoothLink()
    {
        QFETCH(QString, name);
        QFETCH(int, family);
        std::unique_ptr<SimEarphone> earphone;
        if (family == DeviceFamily::Tavi)
            earphone = std::make_unique<SimTavi>();
        else
            earphone = std::make_unique<SimZundOlva>(SimZundOlva::Zund);
        // The peer is opened before portPath() is read for the port entry below.
        QVERIFY(earphone->open());
        const QString address = QStringLiteral("11:22:33:44:55:66");
        auto ports = std::make_shared<ScriptedPortSource>();
        BluetoothPortInfo port;
        // The port entry ties the peer's path to the Bluetooth address. The report carries the
        // same address, and that is how the pages get from a device to its port.
        port.portName = earphone->portPath();
        port.address = address;
        ports->addPort(port);
        // The options are completed before the rig is built, because the rig receives them in its
        // constructor.
        DevicePages::Options options = DevicePagesRig::defaultOptions();
        options.bluetoothPorts = ports;
        DevicePagesRig rig(options);

        const DeviceInfo report = DevicePagesRig::bluetoothReport(name, address, 10);
        rig.pages->onBluetoothDeviceOnline(report);
        // Processes events until the model appears or the default timeout of the macro runs out,
        // so the link may take some turns of the event loop.
        QTRY_VERIFY(rig.pages->bluetoothModel(report.deviceId));
        BTSerialPortComm *model = rig.pages->bluetoothModel(report.deviceId);
        QVERIFY(model->isOpen());
        QCOMPARE(int(GLOB_CurrDeviceFamily), family);
        // The cast gives null for the Zund model, so the comparison checks both rows: true against
        // true for Tavi, false against false for Zund.
        QCOMPARE(bool(qobject_cast<TaviHeadphones *>(model)), family == DeviceFamily::Tavi);
        QVERIFY(rig.soundEffect.calls.contains(QStringLiteral("readDefultEqData")));
        QVERIFY(rig.soundEffect.calls.contains(QStringLiteral("tab 3")));
        // section() drops the part before the first hyphen, so "HALVORIS-TAVI ZY" is looked for as
        // "match TAVI ZY". Exactly one such call is allowed.
        QCOMPARE(rig.cloud.calls.filter(QStringLiteral("match ") + name.section(QLatin1Char('-'), 1)).size(), 1);
        QCOMPARE(rig.shell.stylesheetSwitches, QStringList { name + QStringLiteral("|1") });
        QVERIFY(allSwitches(*rig.pages, true));
        QVERIFY(rig.pages->currentEarphoneLinked());

        // Unlinking keeps the family; relinking reopens the same port with a new object.
        rig.pages->handleDeviceLinkStatusChanged(false);
        // Reads the old object through the saved pointer, so the unlink has to close it without
        // destroying it on the spot.
        QVERIFY(!model->isOpen());
        QCOMPARE(int(GLOB_CurrDeviceFamily), family);
        QVERIFY(allSwitches(*rig.pages, false));
        QVERIFY(!rig.pages->currentEarphoneLinked());
        rig.pages->handleDeviceLinkStatusChanged(true);
        // Checked without waiting, because the relink has finished by the time the handler
        // returns.
        QVERIFY(rig.pages->bluetoothModel(report.deviceId)->isOpen());
        QVERIFY(allSwitches(*rig.pages, true));

        // An earphone that no longer answers leaves every switch off. It stays silent on its line rather than
        // hanging up: a freed pseudo-terminal's path soon names another process's, which may well answer.
        earphone->setReplyTiming(PtyPeer::ReplyTiming::silent());
        rig.pages->handleDeviceLinkStatusChanged(true);
        QVERIFY(allSwitches(*rig.pages, false));
        QVERIFY(!rig.pages->currentEarphoneLinked());
    }

    // The name has the brand prefix but matches no known model, so no object is made and the
    // family stays None.
    void unknownEarphoneNameOpensNothing()
    {
        DevicePagesRig rig;
        const DeviceInfo report
            = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-OTHER"), QStringLiteral("11:22:33:44:55:67"), 5);
        rig.pages->onBluetoothDeviceOnline(report);
        QVERIFY(!rig.pages->bluetoothModel(report.deviceId));
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        QVERIFY(allSwitches(*rig.pages, false));
    }

    // A removal that comes in while the link is still running must not tear down the state the
    // link is using. It is queued, and it takes effect once the link is done.
    void aLossReportedDuringTheMatchIsHandledAfterTheLink()
    {
        auto earphone = std::make_unique<SimTavi>();
        QVERIFY(earphone->open());
        auto ports = std::make_shared<ScriptedPortSource>();
        BluetoothPortInfo port;
        port.portName = earphone->portPath();
        port.address = QStringLiteral("11:22:33:44:55:68");
        ports->addPort(port);
        DevicePages::Options options = DevicePagesRig::defaultOptions();
        options.bluetoothPorts = ports;
        DevicePagesRig rig(options);
        const DeviceInfo report = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-TAVI"), port.address, 10);
        // Runs inside the cloud's match call, in the middle of the link. It captures by reference,
        // so the rig and the report must outlive the call that triggers it.
        rig.cloud.duringMatch = [&] {
            rig.pages->onBluetoothDeviceOffline(report);
            QVERIFY(!rig.pages->productList().isEmpty()); // queued while the link runs
        };
        rig.pages->onBluetoothDeviceOnline(report);
        // No event loop runs in between, so the queued removal has to be handled before
        // onBluetoothDeviceOnline returns.
        QVERIFY(rig.pages->productList().isEmpty());
        QVERIFY(rig.soundEffect.calls.contains(QStringLiteral("tab 3")));
    }

    void rebootReconnection_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<QString>("eqText");
        QTest::newRow("register dongle") << 0x31B2 << true << "1,2,3";
        QTest::newRow("dsp dongle") << 0x3302 << true << "1,2,3 -4.5";
        QTest::newRow("dac") << 0x2FC6 << false << "";
    }

    // Reports a device as back after a reboot. The two dongles are reopened and their equalizer
    // text is stored in the global, while the amp is left as it is and the text stays empty.
    void rebootReconnection()
    {
        QFETCH(int, vid);
        QFETCH(bool, reopened);
        DevicePagesRig rig;
        // The gain shows up in the DSP row only, where the expected text is "1,2,3 -4.5" against
        // "1,2,3" for the register dongle.
        rig.soundEffect.gain = -4.5;
        // The global outlives a data row, so text left by a dongle row would spoil the amp row,
        // which expects an empty string.
        GLOB_EQData4Device.clear();
        DeviceInfo report;
        if (vid == 0x31B2) {
            SimHidBus::instance().plug(std::make_shared<SimRegisterDongle>(0x1112, 2));
            report = DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("Cable"));
        } else if (vid == 0x3302) {
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
            report = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 8, QStringLiteral("DSP"));
        } else {
            SimUsbBus::instance().plug(std::make_shared<SimDacAmp>(0xF070));
            report = DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp"));
        }
        rig.pages->onUsbDeviceOnline(report);
        rig.pages->onDeviceRebootReconnected(report.deviceId, report);
        // Delivers pending deletions, so that the child count below sees the reopened object and
        // not the one it replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTEST(GLOB_EQData4Device, "eqText");
        QCOMPARE(rig.soundEffect.calls.contains(QStringLiteral("tab 3")), reopened);
        if (reopened) {
            QCOMPARE(rig.pages->findChildren<UsbHidCommBase *>().size(), 1);
            QVERIFY(rig.pages->findChildren<UsbHidCommBase *>().at(0)->isOpen());
        }

        // After a removal the entry is cleared and a late report changes nothing.
        rig.pages->onUsbDeviceOffline(
            DevicePagesRig::usbReport(report.usbInfo.vendorId, report.usbInfo.productId, report.usbInfo.interfaceNumber,
                                      report.usbInfo.eqPointCount, QStringLiteral("x"), false));
        // Cleared after the removal, so any call found below could only come from the late report.
        rig.cloud.calls.clear();
        rig.pages->onDeviceRebootReconnected(report.deviceId, report);
        QVERIFY(rig.cloud.calls.isEmpty());
    }
};

// The moc output is included after the class, as Qt requires for a Q_OBJECT class defined in a
// .cpp file.
HALVORIS_TEST_CLASS(TestLink)
#include "tst_link.moc"
