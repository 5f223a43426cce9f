/*
 * Follows products from arrival to removal through the device pages: the product list, the four
 * selectors, the current device with its family and record, the side bars and the firmware area.
 * Most tests put a simulated device on its bus and hand the pages an online or offline report
 * directly; the first two let a real monitor thread scan the simulated bus. A product that has to
 * open must be plugged before its online report. The pages keep much of their state in globals
 * shared by the whole process, so each test builds its own rig to start clean. The reports for
 * arrival and removal must give the same device id, because the pages find the entry by it.
 */
#include "Bluetooth/BTSerialPortComm.h"
#include "DeviceCheckerControl.h"
#include "DevicePagesRig.h"
#include "Globals.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProductSelector.h"
#include "ScriptedPortSource.h"
#include "SideBar.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimUsbBus.h"
#include "SwitchButton.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The name the selectors and toasts show for the dongle with product id 0x43D4. It differs from
// the report's product string, "DSP Dongle", so finding it proves that the pages put in their own
// name.
const QString GLOB_DspName = QStringLiteral("HALVORIS-WENDMOOR II");

// The device id comes from the numbers and not from `online`, so dspReport(false) removes what
// dspReport() added, and its id can be used for lookups.
DeviceInfo dspReport(bool online = true, quint16 pid = 0x43D4)
{
    return DevicePagesRig::usbReport(0x3302, pid, 3, 8, QStringLiteral("DSP Dongle"), online);
}

// Product id and interface match SimRegisterDongle(0x1112, 2). Tests that need the cable to open
// have to plug exactly that one.
DeviceInfo registerReport(bool online = true)
{
    return DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("Cable"), online);
}

DeviceInfo dacReport(bool online = true, quint16 pid = 0xF070)
{
    return DevicePagesRig::usbReport(0x2FC6, pid, 0, 0, QStringLiteral("Amp"), online);
}

// The bus keeps the device too, so a caller may drop the returned pointer; those that keep it can
// still change registers or faults after plugging.
std::shared_ptr<SimDacAmp> plugDac(quint16 pid = 0xF070)
{
    auto dac = std::make_shared<SimDacAmp>(pid);
    SimUsbBus::instance().plug(dac);
    return dac;
}

// Enters libusb0 as the upper filter of the device in the in-memory registry. With it an arrival
// finds the filter in place and installs nothing, so the install count stays at 0 unless opening
// the device fails.
void registerFilter(SimRegistryAccess &registry, const QString &hardwareId)
{
    const QString key
        = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\") + hardwareId + "\\1";
    registry.addKey(key);
    registry.setValue(key, QStringLiteral("UpperFilters"), QStringList { QStringLiteral("libusb0") });
}

// A TAVI earphone on a pseudo-terminal, and device-page options that find its port.
struct PortedTavi
{
    // The port is listed under the same Bluetooth address as the report, which is what ties the
    // two together. A failed open is only noted in `opened`: a QVERIFY here would leave the
    // constructor but not the test, so each test checks the flag first.
    PortedTavi()
        : report(
            DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-TAVI"), QStringLiteral("11:22:33:44:55:70"), 10))
    {
        opened = sim.open();
        BluetoothPortInfo port;
        port.portName = sim.portPath();
        port.address = report.bluetoothInfo.bluetoothAddress;
        ports->addPort(port);
        options.bluetoothPorts = ports;
    }

    SimTavi sim;
    std::shared_ptr<ScriptedPortSource> ports = std::make_shared<ScriptedPortSource>();
    DevicePages::Options options = DevicePagesRig::defaultOptions();
    DeviceInfo report;
    bool opened = false;
};

// True only if all four selectors agree with `on`. With mixed switches it is false for both
// values, so switchesOn(pages, false) is a stricter check than !switchesOn(pages, true).
bool switchesOn(DevicePages &pages, bool on)
{
    for (int which = 0; which < 4; ++which) {
        if (pages.selector(which)->linkSwitch()->switchButton()->isChecked() != on)
            return false;
    }
    return true;
}

// Records the products said to have left and those the page was asked about; answers whether the firmware page stays
// for the product shown next.
struct LeavingFirmware : NullFirmwarePort
{
    void productLeft(const QString &deviceId) override { left << deviceId; }
    bool keepsPageForNextProduct(const QString &leavingId) override
    {
        asked << leavingId;
        return keeps;
    }
    bool keeps = false;
    QStringList left;
    QStringList asked;
};

int removalToasts(const FakeAppShell &shell)
{
    // USB removals are recognised by the last word of the toast. The toast of a lost Bluetooth
    // earphone ends in another word and is not counted.
    return int(std::count_if(shell.toasts.cbegin(), shell.toasts.cend(), [](const FakeAppShell::ToastRecord &toast) {
        return toast.text.endsWith(QStringLiteral("拔出"));
    }));
}

int liveChildren(QObject *parent)
{
    // Objects given to deleteLater() remain children until their delete event is handled. Sending
    // those events first makes the count cover only the objects that are meant to stay.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return parent->findChildren<UsbHidCommBase *>().size();
}

} // namespace

class TestHotPlug : public QObject
{
    Q_OBJECT

private slots:
    // Reports carrying this pointer type cross from the monitor's thread to the GUI thread; a
    // queued signal can only copy types known to Qt's meta-type system.
    void initTestCase() { qRegisterMetaType<QSharedPointer<UsbDeviceInfo>>(); }

    void monitorReportsTakeTheDongleInAndOut()
    {
        // Made before the rig: the pages disconnect from it when the rig goes.
        DeviceMonitorThread monitor;
        DevicePagesRig rig;
        // One day between scans, so the scans that matter are those the test asks for itself.
        monitor.setUsbScanInterval(24 * 3600 * 1000);
        monitor.startMonitoring();
        rig.shell.monitor = &monitor;
        rig.pages->start();
        auto dongle = std::make_shared<SimDspDongle>();
        SimHidBus::instance().plug(dongle);
        monitor.scanUsbDevices();
        // The report comes from another thread, so the test has to wait for it instead of checking
        // right after the scan.
        QVERIFY(TestHelpers::waitUntil([&] { return GLOB_CurrDeviceFamily == DeviceFamily::DspDongle; }));
        const QString id = rig.pages->getCurrDeviceName();
        QVERIFY(id.startsWith(QStringLiteral("USB_3302_43D4_")));
        QVERIFY(GLOB_map_zove_hid.value(id)->isOpen());
        QCOMPARE(rig.pages->selector(DevicePages::SelectorHome)->rowText(0), GLOB_DspName);
        QVERIFY(rig.pages->selector(DevicePages::SelectorHome)->linkSwitch()->switchButton()->isChecked());

        SimHidBus::instance().unplug(dongle);
        monitor.scanUsbDevices();
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->productList().isEmpty(); }));
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        // With the last product gone, every selector goes back to its empty state. The link switch
        // is also made unclickable, since there is nothing left to link.
        for (int which = 0; which < 4; ++which) {
            ProductSelector *selector = rig.pages->selector(which);
            QVERIFY(!selector->button()->isEnabled());
            QCOMPARE(selector->button()->textLabel()->text(), QStringLiteral("请选择设备"));
            QVERIFY(!selector->linkSwitch()->switchButton()->isChecked());
            QVERIFY(!selector->linkSwitch()->switchButton()->isClickable());
            QCOMPARE(selector->rowCount(), 0);
        }
        rig.pages->shutdown();
        monitor.stopMonitoring();
    }

    // The monitor's pause takes both products off the list; the one pulled meanwhile is said to have left once the
    // first scan after the pause misses it, and nothing else of its removal comes again. The one still there did not
    // leave, and neither does the pulled one plugged back.
    void aProductPulledDuringTheMonitorsPauseLeavesOnce()
    {
        DeviceMonitorThread monitor;
        LeavingFirmware firmware;
        DevicePagesRig rig;
        rig.shell.firmwarePort = &firmware;
        monitor.setUsbScanInterval(24 * 3600 * 1000);
        monitor.startMonitoring();
        rig.shell.monitor = &monitor;
        rig.pages->start();
        auto dsp = std::make_shared<SimDspDongle>();
        auto cable = std::make_shared<SimRegisterDongle>();
        // The default register dongle is 0x0111 on interface 2 with 5 EQ points. Its id is worked
        // out here because the leaving is expected to name exactly this product.
        const QString cableId = makeUsbDeviceId(0x31B2, 0x0111, 2, 5);
        SimHidBus::instance().plug(dsp);
        SimHidBus::instance().plug(cable);
        monitor.scanUsbDevices();
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->productList().size() == 2; }));

        monitor.setMonitoringPaused(true);
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->productList().isEmpty(); }));
        // Both removal toasts come from the pause itself. The number must still be 2 at the end,
        // so the later discovery that the cable is gone adds no toast of its own.
        QCOMPARE(removalToasts(rig.shell), 2);
        // A copy taken after the pause has emptied the list. Comparing with it at the end shows
        // that neither the late leaving nor the two returns moved the window.
        const QVector<int> navigations = rig.shell.navigations;
        // Pulled while the monitor is paused, so no scan sees it go; only the scan after the pause
        // can find it missing.
        SimHidBus::instance().unplug(cable);
        monitor.setMonitoringPaused(false);
        monitor.scanUsbDevices();
        QVERIFY(TestHelpers::waitUntil([&] { return !firmware.left.isEmpty(); }));
        QCOMPARE(firmware.left, QStringList { cableId });
        QCOMPARE(rig.pages->productList().size(), 1);
        QCOMPARE(rig.pages->getCurrDeviceName(), rig.pages->productList().at(0).deviceId);

        SimHidBus::instance().plug(cable);
        monitor.scanUsbDevices();
        monitor.scanUsbDevices();
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->productList().size() == 2; }));
        // Still the one entry after two more scans: plugging the cable back does not report its
        // leaving a second time.
        QCOMPARE(firmware.left, QStringList { cableId });
        QCOMPARE(removalToasts(rig.shell), 2);
        QCOMPARE(rig.shell.navigations, navigations);
        rig.pages->shutdown();
        monitor.stopMonitoring();
    }

    void soleArrivalIsOpenedAndASecondIsOnlyListed()
    {
        DevicePagesRig rig;
        auto dongle = std::make_shared<SimDspDongle>();
        SimHidBus::instance().plug(dongle);
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);

        const DeviceInfo report = dspReport();
        rig.pages->onUsbDeviceOnline(report);
        QCOMPARE(rig.pages->productList().size(), 1);
        QVERIFY(rig.pages->productList().at(0).productLinkStatus);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DspDongle));
        QCOMPARE(GLOB_CurrConnDeviceInfo.get()->productId, quint16(0x43D4));
        // Linked means more than a flag on the entry: the device object is stored under the
        // report's id and is open.
        QVERIFY(GLOB_map_zove_hid.value(report.deviceId) && GLOB_map_zove_hid.value(report.deviceId)->isOpen());
        QCOMPARE(announced.size(), 1);
        QCOMPARE(rig.shell.lastToast(),
                 QStringLiteral("检测到设备 [") + GLOB_DspName + QStringLiteral("] 插入并连接成功"));
        QCOMPARE(rig.pages->getCurrDeviceName(), report.deviceId);
        QCOMPARE(rig.pages->selector(DevicePages::SelectorSoundCard)->button()->textLabel()->text(), GLOB_DspName);
        QVERIFY(rig.pages->selector(DevicePages::SelectorHome)->button()->isEnabled());

        auto cable = std::make_shared<SimRegisterDongle>(0x1112, 2);
        SimHidBus::instance().plug(cable);
        const DeviceInfo second = registerReport();
        // A product is already current, so the second is entered in the list and the selectors
        // only. It gets no device object, no announcement and no toast until the user chooses it.
        rig.pages->onUsbDeviceOnline(second);
        QCOMPARE(rig.pages->productList().size(), 2);
        QVERIFY(!rig.pages->productList().at(1).productLinkStatus);
        QVERIFY(!GLOB_map_gerva_hid.value(second.deviceId));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(rig.shell.toasts.size(), 1);
        for (int which = 0; which < 4; ++which)
            QCOMPARE(rig.pages->selector(which)->rowCount(), 2);
        // One product in each of the two middle places. Place 0 counts the Bluetooth earphones, as
        // bluetoothArrivalsAndLoss shows.
        QCOMPARE(rig.pages->deviceTypeCounts(), (QVector<int> { 0, 1, 1, 0 }));
    }

    void theSameProductUnderAnotherIdIsOneEntry()
    {
        DevicePagesRig rig;
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(dspReport(), false);
        // 10 EQ points instead of 8 give another device id for the same vendor, product and
        // interface. The second report has to update the existing entry, including its link
        // status, instead of adding a row.
        DeviceInfo again = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 10, QStringLiteral("DSP Dongle"));
        QVERIFY(again.deviceId != dspReport().deviceId);
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(again, true);
        QCOMPARE(rig.pages->productList().size(), 1);
        QVERIFY(rig.pages->productList().at(0).productLinkStatus);
        QCOMPARE(rig.pages->selector(DevicePages::SelectorHome)->rowCount(), 1);
    }

    // The window's picture for the current theme is kept on the current entry; an empty list keeps nothing.
    void currentEntryKeepsTheWindowsPicture()
    {
        DevicePagesRig rig;
        rig.pages->setCurrentProductPicture(QStringLiteral(":/nowhere.png"));
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(dspReport(), true);
        const QString dark = QStringLiteral(":/icons/halvoris_product_picture/dark.png");
        rig.pages->setCurrentProductPicture(dark);
        QCOMPARE(rig.pages->productList().at(0).picturePath, dark);
    }

    void dacArrival_data()
    {
        // The first open plus three retries make four attempts, so three refusals still end in
        // success without running a tool. If the device never opens there is a fifth attempt, and
        // the tools take the filter out and put it back.
        QTest::addColumn<int>("refusedOpens");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("openAttempts");
        QTest::addColumn<QStringList>("tools");
        QTest::newRow("third retry") << 3 << true << 4 << QStringList();
        QTest::newRow("never") << int(SimUsbDevice::Always) << false << 5
                               << QStringList { "install-filter.exe uninstall --device=USB\\VID_2fc6&PID_f070",
                                                "install-filter.exe uninstall --device=USB\\VID_2fc6&PID_f070",
                                                "sc stop libusb0",
                                                "install-filter.exe install --device=USB\\VID_2fc6&PID_f070",
                                                "reg add HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\"
                                                "RegEdit /v LastKey /d HKEY_CURRENT_USER /f" };
    }

    void dacArrival()
    {
        QFETCH(int, refusedOpens);
        QFETCH(bool, opened);
        DevicePagesRig rig;
        // The filter is registered beforehand, so the one install counted in the failing row
        // belongs to the repair and not to the check for a missing filter.
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F070&MI_00"));
        auto dac = plugDac();
        dac->setValue(SimDacAmp::FIRMWARE, 7);
        dac->refuseNextOpens(refusedOpens);
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        rig.pages->onUsbDeviceOnline(dacReport());
        QTEST(dac->openAttempts(), "openAttempts");
        // The whole list is compared, so the order of the commands counts, as does the uninstall
        // that appears twice.
        QTEST(rig.tools.runs, "tools");
        QCOMPARE(rig.filterInstalls, opened ? 0 : 1);
        QCOMPARE(announced.size(), opened ? 1 : 0);
        // The DAC is on the list in both rows. A failed open leaves it there unlinked, with no
        // announcement and no current family.
        QCOMPARE(rig.pages->productList().at(0).productLinkStatus, opened);
        QCOMPARE(int(GLOB_CurrDeviceFamily), opened ? int(DeviceFamily::DacAmp) : int(DeviceFamily::None));
        // Firmware 7 asks nothing; version 0 in dacWithInitialFirmwareOffersTheUpgrade brings up
        // the update question.
        QVERIFY(rig.shell.questions.isEmpty());
    }

    // The driver steps end with the arrival's open, whether the DAC opened or not.
    void filterDriverLoggingEndsWithTheOpen_data()
    {
        QTest::addColumn<int>("refusedOpens");
        QTest::newRow("opened") << 0;
        QTest::newRow("never opened") << int(SimUsbDevice::Always);
    }

    void filterDriverLoggingEndsWithTheOpen()
    {
        QFETCH(int, refusedOpens);
        DevicePagesRig rig; // no filter registered: the check installs one, logging in detail
        auto dac = plugDac();
        dac->refuseNextOpens(refusedOpens);
        rig.pages->onUsbDeviceOnline(dacReport());
        // Makes sure that the driver steps really ran; without an install the flag below would be
        // down for no reason worth testing.
        QVERIFY(rig.filterInstalls >= 1);
        QVERIFY(!GLOB_is_filter_driver_on_install_state);
    }

    void dacWithInitialFirmwareOffersTheUpgrade()
    {
        DevicePagesRig rig;
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F070&MI_00"));
        auto dac = plugDac();
        dac->setValue(SimDacAmp::FIRMWARE, 0);
        // The answer has to be queued before the arrival, because the question is asked while the
        // arrival is being handled.
        rig.shell.confirmAnswers.enqueue(true);
        rig.pages->onUsbDeviceOnline(dacReport());
        QCOMPARE(rig.shell.questions.size(), 1);
        QVERIFY(rig.shell.questions.at(0).startsWith(QStringLiteral("更新提示|")));
        QCOMPARE(rig.shell.navigations, QVector<int> { 7 });
        QCOMPARE(rig.sideBars.at(2)->currentIndex(), 3);
    }

    void dacWhoseFirmwareReadFailsIsStillLinked()
    {
        DevicePagesRig rig;
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F070&MI_00"));
        auto dac = plugDac();
        // Only the reads fail; the device opens. The arrival then goes on without a version: the
        // product is announced and gets its family and record, but no toast is shown.
        dac->failNextFetches(SimUsbDevice::Always, -EPIPE);
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);
        rig.pages->onUsbDeviceOnline(dacReport());
        QCOMPARE(announced.size(), 1);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DacAmp));
        QVERIFY(!GLOB_CurrConnDeviceInfo.isNull());
        QVERIFY(rig.shell.toasts.isEmpty());
    }

    void dspFlashRecordIsRewrittenUnlessItHoldsTheVendor()
    {
        DevicePagesRig rig;
        auto dongle = std::make_shared<SimDspDongle>();
        SimHidBus::instance().plug(dongle);
        const quint32 address = Wendmoor2Hid::getAddressByChipId(0x49014080);
        QVERIFY(address != 0);
        // The four bytes are still erased flash, so the first arrival finds no vendor there and
        // writes the record.
        QCOMPARE(dongle->flash(address, 4), QByteArray("\xff\xff\xff\xff", 4));
        rig.pages->onUsbDeviceOnline(dspReport());
        // Vendor and product id, low byte first: 0x3302 gives 02 33 and 0x43D4 gives d4 43.
        QCOMPARE(dongle->flash(address, 4), QByteArray("\x02\x33\xd4\x43", 4));
        const int firstWrites = dongle->writes().size();

        rig.pages->onUsbDeviceOffline(dspReport(false));
        SimHidBus::instance().unplug(dongle);
        SimHidBus::instance().plug(dongle);
        rig.pages->onUsbDeviceOnline(dspReport());
        // The simulated dongle keeps its flash and its list of writes across the unplugging, so
        // the first arrival's writes are subtracted. The second arrival makes one write fewer: the
        // record already holds the vendor and is left alone.
        QCOMPARE(dongle->writes().size() - firstWrites, firstWrites - 1);
    }

    // Only when the firmware area keeps its page (a run on it, or the product's own run left its device waiting) does
    // the window stay there as the product really leaves; a device waiting for another reason, or the monitor's
    // pause, is the normal return home.
    void removalOfTheShownProduct_data()
    {
        QTest::addColumn<bool>("leftWaiting"); // what the firmware area answers for the product
        QTest::addColumn<int>("row"); // of the side bars as it leaves; 7 is the DSP dongle's firmware entry
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("home");
        QTest::newRow("from another page") << false << 4 << false << true;
        QTest::newRow("its run left it waiting, from the firmware page") << true << 7 << false << false;
        QTest::newRow("another device waiting, from the firmware page") << false << 7 << false << true;
        QTest::newRow("the monitor's pause, from the firmware page") << true << 7 << true << true;
    }

    // A product nobody chose is about to be shown: the next one after the shown product left, USB or Bluetooth alike,
    // or one that came alone. The firmware area is asked, and told of every leaving. Kept, the firmware page stays on
    // screen under the shown bar, its firmware entry chosen; else a leaving returns home and an arrival keeps the
    // entry the window was on.
    void aProductNobodyChoseAsksForTheFirmwarePage_data()
    {
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<bool>("keeps");
        // Two products, coming or leaving, with the page kept or not: eight rows. The name is
        // formatted from the flags, so a failing row says which case it was.
        for (const bool bluetooth : { false, true }) {
            for (const bool arrives : { false, true }) {
                for (const bool keeps : { true, false })
                    QTest::addRow("%s %s, %s", bluetooth ? "the earphone" : "the DSP dongle",
                                  arrives ? "comes alone" : "leaves", keeps ? "page kept" : "page not kept")
                        << bluetooth << arrives << keeps;
            }
        }
    }

    void aProductNobodyChoseAsksForTheFirmwarePage()
    {
        QFETCH(bool, bluetooth);
        QFETCH(bool, arrives);
        QFETCH(bool, keeps);
        PortedTavi tavi;
        QVERIFY(tavi.opened);
        LeavingFirmware firmware;
        DevicePagesRig rig(tavi.options);
        rig.shell.firmwarePort = &firmware;
        rig.shell.firstSideBar = 0;
        // An announced product has its bar placed.
        rig.pages->start();
        const DeviceInfo report = bluetooth ? tavi.report : dspReport();
        const int bar = bluetooth ? 0 : 1;
        // The firmware entry sits at a different place in each bar: 5 in the earphone's, 7 in the
        // DSP dongle's.
        const int firmwareRow = bluetooth ? 5 : 7;
        if (!bluetooth)
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        const auto arrive = [&] {
            if (bluetooth)
                rig.pages->onBluetoothDeviceOnline(report);
            else
                rig.pages->onUsbDeviceOnline(report);
        };
        // For a leaving the product has to be there first. For an arrival the list must still be
        // empty, or the product would not be the only one.
        if (!arrives)
            arrive();
        QCOMPARE(rig.pages->productList().size(), arrives ? 0 : 1);
        // The window stands on the third entry of every bar.
        for (SideBar *each : rig.sideBars)
            each->setCurrentIndex(2);
        rig.shell.navigations.clear();
        // The arrival made as preparation has asked the firmware area too. Its question is
        // removed, and the answer under test is set only now.
        firmware.asked.clear();
        firmware.keeps = keeps;

        if (arrives)
            arrive();
        else if (bluetooth)
            rig.pages->onBluetoothDeviceOffline(report);
        else
            rig.pages->onUsbDeviceOffline(dspReport(false));
        // The question carries the id of the product that is leaving. An arrival has none, so the
        // id is empty; the leaving itself is reported only when a product really goes.
        QCOMPARE(firmware.asked, QStringList { arrives ? QString() : report.deviceId });
        QCOMPARE(firmware.left, arrives ? QStringList() : QStringList { report.deviceId });
        QCOMPARE(rig.pages->currentDeviceId(), arrives ? report.deviceId : QString());
        const bool home = !arrives && !keeps;
        QCOMPARE(rig.shell.shownFamilySideBar(), home ? 0 : bar);
        // Kept, the firmware entry is chosen for both directions. Not kept, an arrival stays on
        // entry 2 and a leaving goes to entry 0.
        QCOMPARE(rig.sideBars.at(bar)->currentIndex(), keeps ? firmwareRow : arrives ? 2 : 0);
        QCOMPARE(rig.shell.navigations.contains(0), home);
    }

    void removalOfTheShownProduct()
    {
        QFETCH(bool, leftWaiting);
        QFETCH(int, row);
        QFETCH(bool, paused);
        QFETCH(bool, home);
        LeavingFirmware firmware;
        firmware.keeps = leftWaiting;
        DevicePagesRig rig;
        rig.shell.firmwarePort = &firmware;
        rig.shell.firstSideBar = 1; // the DSP dongle's
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        rig.pages->onUsbDeviceOnline(dspReport());
        for (SideBar *bar : rig.sideBars)
            bar->setCurrentIndex(row);
        // A device waits in the loader, whatever put it there.
        GLOB_is_wendmoor2_on_upgrade_state = true;
        rig.pages->selector(DevicePages::SelectorHome)->linkSwitch()->setProperty("probe", 1);
        // The removal turns the link switch off from the program. The spy must stay empty, or the
        // change would be handled like a user unlinking the product.
        QSignalSpy linkHandling(rig.pages->selector(DevicePages::SelectorHome), &ProductSelector::linkedChanged);

        DeviceInfo gone = dspReport(false);
        gone.monitorPaused = paused;
        rig.pages->onUsbDeviceOffline(gone);
        // Kept, the firmware page is shown wherever the window was.
        QCOMPARE(rig.sideBars.at(1)->currentIndex(), home ? 0 : 7);
        QCOMPARE(rig.shell.navigations.contains(0), home);
        // What its runs ended with goes with a product that left, not with one the pause took off the list.
        QCOMPARE(firmware.left, paused ? QStringList() : QStringList { dspReport().deviceId });
        QVERIFY(rig.pages->productList().isEmpty());
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        QVERIFY(GLOB_CurrConnDeviceInfo.isNull());
        // The name does not become empty with the last product but goes back to this default,
        // while the family becomes None and the record null.
        QCOMPARE(GLOB_CurrDeviceName, QStringLiteral("WENDMOOR II"));
        QCOMPARE(linkHandling.size(), 0);
        QVERIFY(!rig.pages->selector(DevicePages::SelectorHome)->button()->isEnabled());
        QVERIFY(rig.pages->getCurrDeviceName().isEmpty());
        QVERIFY(rig.pages->currentDeviceId().isEmpty());
        QVERIFY(!GLOB_map_zove_hid.value(dspReport().deviceId));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("检测到设备 [") + GLOB_DspName + QStringLiteral(" ] 拔出"));
    }

    void removalOfAListedButUnlinkedProductKeepsTheFamily()
    {
        DevicePagesRig rig;
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        rig.pages->onUsbDeviceOnline(dspReport());
        // The cable is reported without being plugged. That is enough here, since a second product
        // is only listed and not opened.
        rig.pages->onUsbDeviceOnline(registerReport());
        rig.pages->onUsbDeviceOffline(registerReport(false));
        // The removed product was not the current one, so family and current id stay with the
        // dongle and only the row disappears.
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DspDongle));
        QCOMPARE(rig.pages->productList().size(), 1);
        QCOMPARE(rig.pages->selector(DevicePages::SelectorBluetooth)->rowCount(), 1);
        QCOMPARE(rig.pages->getCurrDeviceName(), dspReport().deviceId);
    }

    void twoProductsWithOneNameLoseTheRightRow()
    {
        DevicePagesRig rig;
        const DeviceInfo first = DevicePagesRig::usbReport(0x2FC6, 0xF0A1, 0, 0, QStringLiteral("Amp"));
        const DeviceInfo second = DevicePagesRig::usbReport(0x2FC6, 0xF0A2, 0, 0, QStringLiteral("Amp"));
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(first, false);
        rig.pages->updateUsbDeviceInfo2ProductDisplayList(second, false);
        // Both rows show the same text, so a removal that looked for the name would take the first
        // row. The second product is removed and the row left must carry the first one's id.
        QCOMPARE(rig.pages->selector(0)->rowText(0), rig.pages->selector(0)->rowText(1));
        rig.pages->onUsbDeviceOffline(DevicePagesRig::usbReport(0x2FC6, 0xF0A2, 0, 0, QStringLiteral("Amp"), false));
        QCOMPARE(rig.pages->productList().size(), 1);
        for (int which = 0; which < 4; ++which) {
            QCOMPARE(rig.pages->selector(which)->rowCount(), 1);
            QCOMPARE(rig.pages->selector(which)->menu()->itemData(0).toString(), first.deviceId);
        }
    }

    // The checker polls the current product only: another product's removal leaves it be, the current one's
    // stops it, as a switch to another product does.
    void checkerFollowsTheCurrentProductOnly()
    {
        DevicePagesRig rig;
        // Both DACs have their filter registered, so opening either of them does not go through an
        // installation.
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F070&MI_00"));
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F072&MI_00"));
        auto kyral = plugDac(0xF070);
        auto vexa = plugDac(0xF072);
        rig.pages->onUsbDeviceOnline(dacReport(true, 0xF070));
        rig.pages->onUsbDeviceOnline(dacReport(true, 0xF072));
        rig.pages->checker().serve(rig.pages->getCurrDeviceName());
        // Choosing the second DAC links it through the switch path.
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorDacAmp, 1, QStringLiteral("HALVORIS-VEXA"),
                                            dacReport(true, 0xF072).deviceId);
        QVERIFY(rig.pages->productList().at(1).productLinkStatus);
        // The switch has stopped the polling that served the first DAC. It is started again for
        // the second by hand, so that the two removals below meet a running checker.
        QVERIFY(!rig.pages->checker().isRunning());
        rig.pages->checker().serve(rig.pages->getCurrDeviceName());

        rig.pages->onUsbDeviceOffline(dacReport(false, 0xF070));
        QVERIFY(rig.pages->checker().isRunning());
        rig.pages->onUsbDeviceOffline(dacReport(false, 0xF072));
        QVERIFY(!rig.pages->checker().isRunning());
        QVERIFY(!rig.pages->checker().timer().isActive());
    }

    void checkerLifeCycle()
    {
        DevicePagesRig rig;
        DeviceCheckerControl &checker = rig.pages->checker();
        checker.serve(QStringLiteral("USB_2FC6_F070_0_0"));
        QThread *thread = checker.thread();
        QVERIFY(thread && thread->isRunning());
        // Serving another product while the checker runs keeps the thread; only the id being
        // polled changes.
        checker.serve(QStringLiteral("USB_2FC6_F072_0_0"));
        QCOMPARE(checker.thread(), thread);
        // A plain pointer would dangle once the thread object is deleted. That happens later, in
        // the event loop, which is why the pointer is still set right after the stop and becomes
        // null only in the wait at the end.
        QPointer<QThread> watched(thread);
        // An idle checker's thread has ended when the stop returns; it is not left to end on its own.
        checker.stopDeviceChecker();
        QVERIFY(watched && watched->isFinished());
        // A second stop with nothing running has to be harmless, because removal, switching and
        // shutdown may each ask for one.
        checker.stopDeviceChecker();
        QVERIFY(!checker.isRunning());
        QVERIFY(TestHelpers::waitUntil([&] { return watched.isNull(); }, 3000));
    }

    void aRemovalDuringAnArrivalToastRunsAfterTheArrival()
    {
        DevicePagesRig rig;
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        QStringList order;
        QObject::connect(rig.pages.get(), &DevicePages::signalDeviceConnSucc, [&] { order << "announced"; });
        // The removal is queued to the GUI thread, as the monitor's reports are.
        QMetaObject::invokeMethod(
            rig.pages.get(), [&] { rig.pages->onUsbDeviceOffline(dspReport(false)); }, Qt::QueuedConnection);
        QObject::connect(rig.pages.get(), &DevicePages::deviceTypeCountsChanged, [&] {
            // The counts change on arrival too, so only a change that leaves the list empty is
            // noted as the removal.
            if (rig.pages->productList().isEmpty())
                order << "removed";
        });
        rig.pages->onUsbDeviceOnline(dspReport());
        // Handles what the arrival put off, so both steps are done before the order is compared.
        QCoreApplication::processEvents();
        QCOMPARE(order, (QStringList { "announced", "removed" }));
        QVERIFY(rig.pages->productList().isEmpty());
    }

    void twentyPlugCyclesLeaveOneDeviceObject()
    {
        DevicePagesRig rig;
        auto cable = std::make_shared<SimRegisterDongle>(0x1112, 2);
        SimHidBus::instance().plug(cable);
        // The cable stays on the bus and only the reports repeat, so every round creates a device
        // object and has to get rid of it again. Zero children after the loop and one after a
        // further arrival show that none piled up.
        for (int cycle = 0; cycle < 20; ++cycle) {
            rig.pages->onUsbDeviceOnline(registerReport());
            QVERIFY(GLOB_map_gerva_hid.value(registerReport().deviceId));
            rig.pages->onUsbDeviceOffline(registerReport(false));
        }
        QCOMPARE(liveChildren(rig.pages.get()), 0);
        rig.pages->onUsbDeviceOnline(registerReport());
        QCOMPARE(liveChildren(rig.pages.get()), 1);
    }

    void switchingRules()
    {
        DevicePagesRig rig;
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
        SimHidBus::instance().plug(std::make_shared<SimRegisterDongle>(0x1112, 2));
        rig.pages->onUsbDeviceOnline(dspReport());
        rig.pages->onUsbDeviceOnline(registerReport());
        rig.sideBars.at(1)->setCurrentIndex(6);
        QSignalSpy announced(rig.pages.get(), &DevicePages::signalDeviceConnSucc);

        // The current product only applies the pending selection.
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorDacAmp, 0, GLOB_DspName, dspReport().deviceId);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(rig.sideBars.at(1)->currentIndex(), 6);

        // From the DAC page's menu: the row number carries over, falling back to min(count - 1, 1).
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorDacAmp, 1, QStringLiteral("x"),
                                            registerReport().deviceId);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::RegisterDongle));
        QCOMPARE(rig.pages->getCurrDeviceName(), registerReport().deviceId);
        SideBar *shortBar = rig.sideBars.at(1);
        // A bar rebuilt with three entries cannot hold a row above 2. The fallback is then min(3 -
        // 1, 1) = 1.
        shortBar->clearItems();
        shortBar->addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("a"));
        shortBar->addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("b"));
        shortBar->addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("c"));
        rig.sideBars.at(0)->setCurrentIndex(6);
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorDacAmp, 0, GLOB_DspName, dspReport().deviceId);
        rig.pages->applyPendingSideBarSelection(shortBar);
        QCOMPARE(shortBar->currentIndex(), 1);

        // From the home menu an out-of-range row falls back to row 0.
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, QStringLiteral("x"),
                                            registerReport().deviceId);
        // The menu that was used decides the fallback: an earlier choice from the DAC page ended
        // on row 1, this one from the home page ends on row 0.
        rig.pages->applyPendingSideBarSelection(rig.sideBars.at(0));
        QCOMPARE(rig.sideBars.at(0)->currentIndex(), 0);
    }

    // A loader arriving while a product is current leaves that product current, its record included; alone, it is
    // the record.
    void loaderArrivalAndRemoval_data()
    {
        QTest::addColumn<bool>("dongleCurrent");
        QTest::newRow("a DSP dongle current") << true;
        QTest::newRow("alone") << false;
    }

    void loaderArrivalAndRemoval()
    {
        QFETCH(bool, dongleCurrent);
        DevicePagesRig rig;
        if (dongleCurrent) {
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
            rig.pages->onUsbDeviceOnline(dspReport());
        }
        // Kept to compare the pointer itself: with a dongle current, the loader must not replace
        // the record, not even by an equal one.
        const QSharedPointer<UsbDeviceInfo> before = GLOB_CurrConnDeviceInfo.get();
        UsbDeviceInfo loader(0x0666, 0x0888, 0, 5);
        loader.isOnline = true;
        loader.modelName = QStringLiteral("LOADER");
        rig.pages->onUsbDeviceOnline(DeviceInfo::fromUsb(loader.deviceId, loader));
        QVERIFY(GLOB_is_wendmoor2_on_upgrade_state.load());
        if (dongleCurrent) {
            QCOMPARE(GLOB_CurrConnDeviceInfo.get(), before);
            QCOMPARE(rig.pages->getCurrDeviceName(), dspReport().deviceId);
            // The loader brings up the firmware entry of the bar in use: 7 in the dongle's bar, or
            // 5 in the first bar when no product is there.
            QCOMPARE(rig.sideBars.at(1)->currentIndex(), 7);
            QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DspDongle));
        } else {
            QCOMPARE(GLOB_CurrConnDeviceInfo.get()->vendorId, quint16(0x0666));
            QCOMPARE(rig.sideBars.at(0)->currentIndex(), 5);
        }
        // The loader is not a product: neither its arrival nor its removal changes the list. What
        // it changes is the upgrade flag, set when it comes and cleared when it goes.
        QCOMPARE(rig.pages->productList().size(), dongleCurrent ? 1 : 0);
        loader.isOnline = false;
        rig.pages->onUsbDeviceOffline(DeviceInfo::fromUsb(loader.deviceId, loader));
        QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state.load());
        QCOMPARE(rig.pages->productList().size(), dongleCurrent ? 1 : 0);
    }

    // After the removal the family is the earphone's and no record of the DAC is left.
    void removedDacLeavesTheFamilyToTheLinkedEarphone_data()
    {
        QTest::addColumn<bool>("dacShown");
        QTest::newRow("the DAC on show") << true;
        QTest::newRow("the earphone on show") << false;
    }

    void removedDacLeavesTheFamilyToTheLinkedEarphone()
    {
        QFETCH(bool, dacShown);
        PortedTavi tavi;
        QVERIFY(tavi.opened);
        DevicePagesRig rig(tavi.options);
        registerFilter(rig.registry, QStringLiteral("VID_2FC6&PID_F070&MI_00"));
        plugDac()->setValue(SimDacAmp::FIRMWARE, 7);
        rig.pages->onUsbDeviceOnline(dacReport());
        rig.pages->onBluetoothDeviceOnline(tavi.report);
        // The earphone came second and was only listed; this choice links it. The DAC remains
        // linked beside it, so two linked products exist when the DAC is pulled.
        rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, tavi.report.deviceName, tavi.report.deviceId);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::Tavi));
        if (dacShown) {
            rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 0, QStringLiteral("Amp"),
                                                dacReport().deviceId);
            QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DacAmp));
        }
        // The DAC on show has its record; the earphone, a current device too, has none.
        QCOMPARE(GLOB_CurrConnDeviceInfo.isNull(), !dacShown);
        // Both records are emptied so that the checks at the end see only what the removal itself
        // caused.
        rig.soundEffect.calls.clear();
        rig.shell.stylesheetSwitches.clear();

        rig.pages->onUsbDeviceOffline(dacReport(false));
        QCOMPARE(rig.pages->currentDeviceId(), tavi.report.deviceId);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::Tavi));
        QVERIFY(GLOB_CurrConnDeviceInfo.isNull());
        QVERIFY(rig.pages->currentEarphoneLinked());
        // An earphone that comes on show is read into the editor and takes its look.
        QCOMPARE(rig.soundEffect.calls.contains(QStringLiteral("readDefultEqData")), dacShown);
        QCOMPARE(rig.shell.stylesheetSwitches.contains(QStringLiteral("HALVORIS-TAVI|1")), dacShown);
    }

    // A lost earphone leaves as a removed USB product does: port closed, entry and caption gone, family reset or
    // taken by the product now shown.
    void lostEarphoneLeavesLikeARemovedProduct_data()
    {
        QTest::addColumn<bool>("withDongle");
        QTest::newRow("alone") << false;
        QTest::newRow("a linked dongle stays") << true;
    }

    void lostEarphoneLeavesLikeARemovedProduct()
    {
        QFETCH(bool, withDongle);
        PortedTavi tavi;
        QVERIFY(tavi.opened);
        DevicePagesRig rig(tavi.options);
        // The test owns the page. Declared after the rig, it is destroyed before it, while the
        // device pages still exist.
        const std::unique_ptr<QWidget> earphonePage(rig.pages->createTWSDevicePage());
        if (withDongle) {
            SimHidBus::instance().plug(std::make_shared<SimDspDongle>());
            rig.pages->onUsbDeviceOnline(dspReport());
        }
        rig.pages->onBluetoothDeviceOnline(tavi.report);
        if (withDongle)
            rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, tavi.report.deviceName,
                                                tavi.report.deviceId);
        QVERIFY(rig.pages->currentEarphoneLinked());
        QCOMPARE(rig.pages->twsPage()->productName->text(), QStringLiteral("HALVORIS-TAVI"));
        // Watches the port object through its end: closed and out of the lookup as soon as the
        // loss is handled, deleted only when the event loop gets to it. A guarded pointer makes
        // both stages testable.
        const QPointer<BTSerialPortComm> model = rig.pages->bluetoothModel(tavi.report.deviceId);
        // Moves the bars off the home entry, so that the 0 found after the loss is a real return.
        for (SideBar *bar : rig.sideBars)
            bar->setCurrentIndex(2);

        rig.pages->onBluetoothDeviceOffline(tavi.report);
        QVERIFY(!model->isOpen());
        QVERIFY(!rig.pages->bluetoothModel(tavi.report.deviceId));
        QCOMPARE(rig.pages->productList().size(), withDongle ? 1 : 0);
        QCOMPARE(rig.sideBars.at(0)->currentIndex(), 0);
        QVERIFY(rig.shell.navigations.contains(0));
        const QString caption = rig.pages->selector(DevicePages::SelectorBluetooth)->button()->textLabel()->text();
        if (withDongle) {
            // The dongle stayed linked behind the earphone, so it takes over at once: id, family,
            // record, caption and all four link switches are its own, without a new arrival.
            QCOMPARE(rig.pages->currentDeviceId(), dspReport().deviceId);
            QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DspDongle));
            QCOMPARE(GLOB_CurrConnDeviceInfo.get()->vendorId, quint16(0x3302));
            QCOMPARE(caption, GLOB_DspName);
            QVERIFY(switchesOn(*rig.pages, true));
        } else {
            QVERIFY(rig.pages->currentDeviceId().isEmpty());
            QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
            QCOMPARE(caption, QStringLiteral("请选择设备"));
            QVERIFY(rig.pages->twsPage()->productName->text().isEmpty());
            QVERIFY(switchesOn(*rig.pages, false));
        }
        // Runs the pending deletion, after which the guarded pointer has to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }

    void bluetoothArrivalsAndLoss()
    {
        DevicePagesRig rig;
        const DeviceInfo tavi
            = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-TAVI"), QStringLiteral("00:11:22:33:44:55"), 10);
        const DeviceInfo zund
            = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-ZUND"), QStringLiteral("00:11:22:33:44:56"), 8);
        // No port was set up for these earphones. The first is current and named in the selectors,
        // yet the family stays None, since it belongs to a linked product.
        rig.pages->onBluetoothDeviceOnline(tavi);
        rig.pages->onBluetoothDeviceOnline(zund);
        QCOMPARE(rig.pages->currentDeviceId(), tavi.deviceId);
        QCOMPARE(rig.pages->selector(DevicePages::SelectorBluetooth)->button()->textLabel()->text(),
                 QStringLiteral("HALVORIS-TAVI"));
        QCOMPARE(rig.pages->deviceTypeCounts().at(0), 2);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        rig.pages->onBluetoothDeviceOffline(tavi);
        QCOMPARE(rig.pages->productList().size(), 1);
        // The row of the remaining earphone moves up to place 0 in the selector, and the Bluetooth
        // count drops from 2 to 1.
        QCOMPARE(rig.pages->selector(DevicePages::SelectorHome)->rowText(0), QStringLiteral("HALVORIS-ZUND"));
        QCOMPARE(rig.pages->deviceTypeCounts().at(0), 1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("检测到蓝牙设备 [HALVORIS-TAVI ] 断开"));
    }
};

HALVORIS_TEST_CLASS(TestHotPlug)
#include "tst_hotplug.moc"
