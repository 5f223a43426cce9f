/*
 * Drives the firmware page through FirmwareAreaFixture with simulated devices and a fake cloud,
 * then reads the page's labels as a user would see them. A test connects or plugs a device,
 * publishes a version under a product name, starts a check and compares name, current version,
 * newest version and state line. Faults set on the cloud hold or break an answer, so that checks
 * can be made to overlap or fail. The upgrade-state flags, the simulated HID bus and the updater's
 * port enumerator are shared beyond a single test. A flag has to be set before the page is asked
 * to look for a waiting device.
 */
#include "DatabaseManager.h"
#include "FirmwareAreaFixture.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "RoundedProgressBar.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace TestHelpers;

namespace {

// Both texts are narrow UTF-8 literals, so comparisons with a label go through QString::fromUtf8.
// This one is also expected when the cloud's version is blank, not just when the versions are
// equal.
const char *const ALREADY_NEWEST = "目前已是最新版本，无需更新";
const char *const WAITING_TEXT = "当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级";

// Stores a pending upgrade for a USB device, which the earphone test expects the page to take its
// name from. The QVERIFY at the end leaves only this helper: a failed insert marks the test as
// failed, but the caller carries on.
void addWaitingRecord(const QString &uniqueId, const QString &vid, const QString &usbName, const QString &place)
{
    UpgradeDeviceInfo record;
    record.deviceUniqueId = uniqueId;
    record.deviceName = usbName;
    record.deviceType = QStringLiteral("usb");
    record.usbVid = vid;
    record.usbPid = QStringLiteral("111");
    record.usbDeviceName = usbName;
    record.upgradeStatus = QStringLiteral("pending");
    // One reading of the clock fills all three times, so a record's age is the same whichever of
    // them it is sorted by.
    record.lastUpgradeTime = record.createdAt = record.updatedAt = QDateTime::currentDateTime();
    record.usbPlace = place;
    QVERIFY(DatabaseManager::instance()->insertOrUpdateUpgradeDevice(record));
}

// A loader on simhid whose id record holds the given vendor and product id.
std::shared_ptr<SimOtaLoader> plugLoader(quint16 vendorId, quint16 productId)
{
    // The id record is in the flash before the loader is plugged, so whoever finds it on the bus
    // can already read it. Tests that ignore the returned pointer rely on the bus to keep the
    // loader; the mute-loader test keeps it to set a fault and to unplug it.
    auto loader = std::make_shared<SimOtaLoader>();
    loader->setChipId(0x49004080);
    QByteArray ids;
    // Low byte first for both ids: vendor 0x3302 and product 0xC235 give the bytes 02 33 35 C2.
    ids.append(char(vendorId & 0xFF))
        .append(char(vendorId >> 8))
        .append(char(productId & 0xFF))
        .append(char(productId >> 8));
    loader->setFlash(0x3F000, ids);
    SimHidBus::instance().plug(loader);
    return loader;
}

} // namespace

// The firmware page's version display and the naming of a device that waits in a loader.
class TestVersionChecks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs versionDisplayByFamily once for each row. The family
    // picks the simulated device, and with it the way versions are compared; offered tells whether
    // the newest version must be announced as an upgrade.
    void versionDisplayByFamily_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QByteArray>("deviceVersion");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("shownCurrent");
        QTest::addColumn<bool>("offered");
        // The parts count as numbers here: 10 is above 9, although as text 1.2.10 would sort
        // before 1.2.9.
        QTest::newRow("family 0: 1.2.10 newer than 1.2.9") << 0 << QByteArray("1.2.9") << "1.2.10"
                                                           << "1.2.9" << true;
        QTest::newRow("family 0: same") << 0 << QByteArray("1.2.9") << "1.2.9"
                                        << "1.2.9" << false;
        QTest::newRow("family 1: 1.9 newer than 1.1") << 1 << QByteArray("1.1") << "1.9"
                                                      << "1.1" << true;
        // Unlike family 0, this family does not take the part after the dot as a whole number:
        // 1.10 ranks below 1.9, so nothing is offered.
        QTest::newRow("family 1: 1.10 older than 1.9") << 1 << QByteArray("1.9") << "1.10"
                                                       << "1.9" << false;
        // The device may report its version without dots. Plain text order would put 101 after
        // 1.0.9, since '0' sorts after '.', and the upgrade would be missed.
        QTest::newRow("family 1: 101 older than dotted 1.0.9") << 1 << QByteArray("101") << "1.0.9"
                                                               << "101" << true;
        // This family's version is a single raw byte, shown as a decimal number: byte 0x05 becomes
        // the text 5.
        QTest::newRow("family 2: byte 5, newest 6") << 2 << QByteArray("\x05") << "6"
                                                    << "5" << true;
        QTest::newRow("family 2: byte 6") << 2 << QByteArray("\x06") << "6"
                                          << "6" << false;
    }
    void versionDisplayByFamily()
    {
        QFETCH(int, family);
        QFETCH(QByteArray, deviceVersion);
        QFETCH(QString, newest);
        QFETCH(QString, shownCurrent);
        QFETCH(bool, offered);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        // The register dongle gets its version padded with spaces to five characters; 1.2.9 is
        // five long already and passes unchanged. The DAC takes only the first byte of the row's
        // value.
        if (family == 0)
            f.connectRegisterDongle(deviceVersion.leftJustified(5, ' '));
        else if (family == 1)
            f.connectDspDongle(deviceVersion);
        else
            f.connectDacAmp(quint8(deviceVersion.at(0)));
        f.publish("MODEL", "bytes", newest);

        QVERIFY(f.checkVersion("MODEL"));
        QCOMPARE(f.page->newestVersionLabel()->text(), newest);
        QCOMPARE(f.page->currentVersionLabel()->text(), shownCurrent);
        const QString state = f.page->stateLabel()->text();
        // One comparison covers both outcomes: the announcement must be there when offered is true
        // and absent when it is false. For the first row the text has to begin with
        // 有新固件版本(V1.2.10.
        QCOMPARE(state.startsWith(QStringLiteral("有新固件版本(V") + newest), offered);
        if (offered)
            QVERIFY(state.contains("修复问题"));
        else
            QCOMPARE(state, QString::fromUtf8(ALREADY_NEWEST));
        // Compared before the header below on purpose. If no request was sent, value(0) gives a
        // default one whose name does not match, so the test stops here instead of passing on a
        // header that is empty anyway.
        QCOMPARE(f.cloud.requests(f.firmwareCloud->versionPath()).value(0).json().value("deviceName").toString(),
                 QStringLiteral("MODEL"));
        // The version question is asked without credentials.
        QVERIFY(f.cloud.requests(f.firmwareCloud->versionPath()).value(0).header("Authorization").isEmpty());
    }

    // A version of only a space is shown as 无 and counts as nothing newer. When a later check
    // fails, the page may no longer claim to be up to date, so the state line is emptied while the
    // newest version label keeps its text.
    void emptyVersionShowsNoneAndFailuresClaimNothing()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        QVERIFY(f.page->stateLabel()->text().isEmpty());
        f.connectRegisterDongle("1.0.0");
        f.firmwareCloud->setVersion("MODEL", QJsonObject { { "version", " " } });
        for (const FakeCloud::Fault &fault :
             { FakeCloud::Fault { 0, 500, false, false, 0 }, FakeCloud::Fault { 0, 0, false, true, 0 },
               FakeCloud::Fault { 0, 0, true, false, 0 } }) {
            // Each round starts with a check that succeeds and writes the state line. Without it
            // the line would still be empty from the round before, and the test after the fault
            // would prove nothing.
            f.cloud.clearFaults();
            QVERIFY(f.checkVersion("MODEL"));
            QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("无"));
            QCOMPARE(f.page->stateLabel()->text(), QString::fromUtf8(ALREADY_NEWEST));
            // The comparison made before is withdrawn; the labels stay.
            f.cloud.setFault(f.firmwareCloud->versionPath(), fault);
            // A true result means that the check came to its end, not that the cloud answered
            // well: it is expected under every one of these faults.
            QVERIFY(f.checkVersion("MODEL"));
            QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("无"));
            QVERIFY(f.page->stateLabel()->text().isEmpty());
        }
        // A text that is no comparison, such as a run's state, stays.
        f.page->stateLabel()->setText("before");
        // The fault of the last round has not been cleared, so this is again a check set up to
        // fail, the case that emptied the state line above.
        QVERIFY(f.checkVersion("MODEL"));
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("before"));
    }

    // An answer overtaken by another product made current, or by a later check, is dropped: the page keeps what
    // the current product's own check showed.
    void overtakenAnswersAreDropped_data()
    {
        QTest::addColumn<bool>("laterCheck"); // else another product becomes current
        QTest::newRow("another product current") << false;
        QTest::newRow("a later check") << true;
    }
    void overtakenAnswersAreDropped()
    {
        QFETCH(bool, laterCheck);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.connectRegisterDongle("1.0.0");
        f.publish("FIRST", "bytes", "1.0.1");
        f.publish("SECOND", "bytes", "1.0.2");
        // The first answer is kept back in the cloud, which gives the test time to overtake it.
        FakeCloud::Fault held;
        held.held = true;
        f.cloud.setFault(f.firmwareCloud->versionPath(), held);
        QSignalSpy ended(f.area.get(), &FirmwarePages::versionCheckEnded);
        f.area->checkDeviceFirmwareVersion("FIRST");
        // The request has to reach the cloud while the fault is set. Clearing the fault earlier
        // could let the first answer through at once, and nothing would be overtaken.
        QVERIFY(waitUntil([&] { return f.cloud.requests(f.firmwareCloud->versionPath()).size() == 1; }));
        // This lets new requests be answered normally; the answer already held stays back until
        // releaseHeld.
        f.cloud.clearFaults();
        if (laterCheck) {
            QVERIFY(f.checkVersion("SECOND"));
        } else {
            // The key of the current product changes first and the page's versions are cleared
            // after it, with no new check started.
            f.devicePages.key = QStringLiteral("USB_2FC6_F070_0_0");
            f.area->clearDeviceVersions();
        }
        // The later check leaves 1.0.2 on the page, while the change of product leaves the label
        // empty. The 1.0.1 of the first check must appear in neither case. The state line is noted
        // before the release, so that any change made by the late answer shows.
        const QString newest = laterCheck ? QStringLiteral("1.0.2") : QString();
        const QString state = f.page->stateLabel()->text();
        f.cloud.releaseHeld();
        // A dropped answer still ends its check with the signal, so the later check brings the
        // count to two and the change of product leaves it at one. Waiting for the full count
        // makes sure the late answer has been handled before the labels are read.
        QVERIFY(waitUntil([&] { return ended.size() == (laterCheck ? 2 : 1); }));
        QCOMPARE(f.page->newestVersionLabel()->text(), newest);
        QCOMPARE(f.page->stateLabel()->text(), state);
    }

    // A device waiting in its loader is named while its answer is on its way; the product read again (back from
    // its restart) or another product made current meanwhile overtakes no check of the device's.
    void aWaitingDevicesAnswerOutlivesTheProductsChecks_data()
    {
        QTest::addColumn<bool>("productReadAgain"); // else another product becomes current
        QTest::newRow("the product read again") << true;
        QTest::newRow("another product current") << false;
    }
    void aWaitingDevicesAnswerOutlivesTheProductsChecks()
    {
        QFETCH(bool, productReadAgain);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.connectRegisterDongle("1.0.0");
        f.publish("MODEL", "bytes", "1.0.1");
        // Published under the name that the loader's ids lead to, without the HALVORIS- prefix the
        // page puts in front.
        f.publish("OLVA ZY DSP", "bytes", "2.0");
        plugLoader(0x3302, 0xC235);
        GLOB_is_wendmoor2_on_upgrade_state = true;
        FakeCloud::Fault held;
        held.held = true;
        f.cloud.setFault(f.firmwareCloud->versionPath(), held);
        QSignalSpy ended(f.area.get(), &FirmwarePages::versionCheckEnded);
        f.area->waitUpgradeDevieList();
        QVERIFY(waitUntil([&] { return f.cloud.requests(f.firmwareCloud->versionPath()).size() == 1; }));
        // The name comes from the loader alone, so it is on the page while the cloud's answer is
        // still held.
        QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-OLVA ZY DSP"));
        f.cloud.clearFaults();
        if (productReadAgain) {
            f.area->checkDeviceFirmwareVersion("MODEL");
        } else {
            f.devicePages.key = QStringLiteral("USB_2FC6_F070_0_0");
            f.area->clearDeviceVersions();
        }
        f.cloud.releaseHeld();
        // With the product read again two checks end, the product's and the device's. The page
        // must then show 2.0, the waiting device's version, and not the product's 1.0.1.
        QVERIFY(waitUntil([&] { return ended.size() == (productReadAgain ? 2 : 1); }));
        QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-OLVA ZY DSP"));
        QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("2.0"));
        QCOMPARE(f.page->stateLabel()->text(), QString::fromUtf8(WAITING_TEXT));
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    void unreadDacAmpIsNotReportedUpToDate()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        auto dac = f.connectDacAmp(5);
        // Set after the connection and before the check, so the dongle is present but its version
        // cannot be read. Version 6 is published, yet with nothing to compare it to the page must
        // report the failed reading.
        dac->failNextFetches(SimUsbDevice::Always, -5);
        f.publish("RUZ DAC", "bytes", "6");
        QVERIFY(f.checkVersion("RUZ DAC"));
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("读取设备固件版本失败"));
    }

    void notesFollowTheLanguage()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        // Language 3 brings the notes in traditional characters, 修復問題, where
        // versionDisplayByFamily finds the simplified 修复问题 without setting a language. It is set
        // before the check, which builds the state line.
        f.shell.language = 3;
        f.connectRegisterDongle("1.0.0");
        f.publish("MODEL", "bytes", "1.0.1");
        QVERIFY(f.checkVersion("MODEL"));
        QVERIFY(f.page->stateLabel()->text().contains("修復問題"));
        QVERIFY(f.page->stateLabel()->text().contains("\r\n"));
    }

    // The name comes from the newest record that fits both the vendor 31b2 and the port 3-1. A
    // name without a brand gets the HALVORIS- prefix, as MIREH becomes HALVORIS-MIREH, while
    // TELRUNE-Steadfast Edition stays as it is.
    void waitingEarphoneNamedFromRecords_data()
    {
        QTest::addColumn<QStringList>("records"); // "vid|usb name|place", oldest first; the port is at 3-1
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("line");
        const QString waiting = QString::fromUtf8(WAITING_TEXT);
        const QString untold = QStringLiteral("未识别的设备");
        QTest::newRow("DRAVOM with its picture")
            << QStringList { "31b2|HALVORIS-DRAVOM|3-1" } << "HALVORIS-DRAVOM" << true << waiting;
        QTest::newRow("Steadfast without prefix")
            << QStringList { "31b2|TELRUNE-Steadfast Edition|3-1" } << "TELRUNE-Steadfast Edition" << false << waiting;
        // The newer record was made at the same port but by vendor 3302, so the search goes on to
        // the older one.
        QTest::newRow("another vendor skipped")
            << QStringList { "31b2|MIREH|3-1", "3302|DRAVOM|3-1" } << "HALVORIS-MIREH" << true << waiting;
        // The record's port 3-2 is not the 3-1 where the earphone waits. The model stays unknown,
        // but since a record exists the user is told to go back to the port used for the upgrade;
        // with no record at all the line speaks of damaged firmware.
        QTest::newRow("a record made elsewhere")
            << QStringList { "31b2|MIREH|3-2" } << untold << false
            << QStringLiteral("无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试");
        QTest::newRow("no record") << QStringList {} << untold << false
                                   << QStringLiteral("设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。");
    }
    void waitingEarphoneNamedFromRecords()
    {
        QFETCH(QStringList, records);
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(QString, line);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        QPixmap dravom(40, 20);
        dravom.fill(Qt::red);
        f.shell.pictures.insert("DRAVOM", dravom);
        // The index serves as the unique id, so each record of a row has its own. The pause keeps
        // the millisecond times apart, without which the order of two records could be left to
        // chance.
        for (int i = 0; i < records.size(); ++i) {
            const QStringList record = records[i].split('|');
            addWaitingRecord(QString::number(i), record[0], record[1], record[2]);
            QTest::qWait(2); // newest first by time
        }
        // The earphone waits at its port.
        SimSerialBootloader bootloader;
        QVERIFY(bootloader.open());
        bootloader.setUsbPlace(QStringLiteral("3-1"));
        bootloader.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
        // Restores the enumerator even when a failed comparison returns early. Being declared
        // after the bootloader it runs before the bootloader is destroyed, so the updater does not
        // keep the simulated ports beyond their life.
        const auto systemPorts = qScopeGuard([] { FirmwareUpdater::instance().setPortEnumerator(nullptr); });
        GLOB_is_dsp_ear_on_upgrade_state = true;
        // On screen, where the picture's label has its 300 pixels.
        f.page->resize(560, 1000);
        f.page->show();
        QVERIFY(TestHelpers::waitExposed(f.page));
        f.area->pageShown(FirmwarePages::PAGE_CODE);
        // Naming may finish after pageShown returns. An unknown device gets a text too, 未识别的设备, so
        // the wait can end in every row.
        QVERIFY(waitUntil([&] { return !f.page->deviceNameLabel()->text().isEmpty(); }));
        QCOMPARE(f.page->deviceNameLabel()->text(), name);
        QCOMPARE(f.page->stateLabel()->text(), line);
        const QPixmap shown = f.page->devicePictureLabel()->pixmap(Qt::ReturnByValue);
        QCOMPARE(!shown.isNull(), picture);
        // Scaled to fill its square label (at most 300 pixels, less on a short window), keeping its aspect: the
        // 40 x 20 stand-in becomes as wide as the label and half as high.
        const int side = f.page->devicePictureLabel()->contentsRect().width();
        QVERIFY(side >= 160 && side <= 300);
        // Width is checked for any picture, the exact size only for DRAVOM, whose 40 x 20 shape is
        // set above: a label 300 wide must show it as 300 x 150.
        if (picture)
            QCOMPARE(shown.width(), side);
        if (name.endsWith(QLatin1String("DRAVOM")))
            QCOMPARE(shown.size(), QSize(side, side / 2));
    }

    // A known vendor with an unknown product falls back to KYRAL PRO. With another vendor even a
    // known product id gives no name, and only the prefix is left.
    void waitingDongleNamedFromItsLoader_data()
    {
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("name");
        QTest::newRow("OLVA ZY DSP") << 0x3302 << 0xC235 << "HALVORIS-OLVA ZY DSP";
        QTest::newRow("unknown product") << 0x3302 << 0x1111 << "HALVORIS-KYRAL PRO";
        QTest::newRow("another vendor") << 0x1234 << 0xC235 << "HALVORIS-";
    }
    void waitingDongleNamedFromItsLoader()
    {
        QFETCH(int, vendorId);
        QFETCH(int, productId);
        QFETCH(QString, name);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        plugLoader(quint16(vendorId), quint16(productId));
        // HALVORIS- is nine characters long, so mid(9) leaves the name the cloud is asked for:
        // OLVA ZY DSP in the first row, and an empty name in the last, for which the version must
        // still be shown.
        f.publish(name.mid(9), "bytes", "2.0");
        GLOB_is_wendmoor2_on_upgrade_state = true;
        QVERIFY(f.nameWaitingDevice());
        QCOMPARE(f.page->deviceNameLabel()->text(), name);
        QCOMPARE(f.page->stateLabel()->text(), QString::fromUtf8(WAITING_TEXT));
        QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("2.0"));
    }

    // A device waiting in its loader is named before the current product, with no version of the product's and
    // no answer for it; once it is over the page names the product the device pages showed last, read again.
    void theWaitingDeviceIsNamedBeforeTheProduct()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.connectDspDongle("1.1", 0x43D4, "WENDMOOR II");
        f.publish("WENDMOOR II", "bytes", "1.2");
        f.publish("GRELO", "bytes", "999");
        f.area->showDeviceProduct(QPixmap(), "HALVORIS-WENDMOOR II");
        QVERIFY(f.checkVersion("WENDMOOR II"));
        // Shows that a current version was on the page, so that its absence in showsGrelo means it
        // was taken away.
        QCOMPARE(f.page->currentVersionLabel()->text(), QStringLiteral("1.1"));

        plugLoader(0x3302, 0xC222);
        GLOB_is_wendmoor2_on_upgrade_state = true;
        QVERIFY(f.nameWaitingDevice());
        // The comparisons return only from the lambda, so after a failure in it the test still
        // runs on. It is called twice to show that the product's activity in between changes
        // nothing.
        const auto showsGrelo = [&] {
            QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-GRELO"));
            QCOMPARE(f.page->currentVersionLabel()->text(), QString());
            QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("999"));
            QCOMPARE(f.page->stateLabel()->text(), QString::fromUtf8(WAITING_TEXT));
        };
        showsGrelo();
        // The device pages show another product meanwhile.
        f.area->showDeviceProduct(QPixmap(), "HALVORIS-WENDMOOR II ZY");
        // This 7 and the check after it belong to the product and must stay off the page while the
        // loader waits.
        f.area->showDeviceVersion("7");
        QVERIFY(f.checkVersion("WENDMOOR II"));
        showsGrelo();

        GLOB_is_wendmoor2_on_upgrade_state = false;
        QVERIFY(f.nameWaitingDevice());
        QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-WENDMOOR II ZY"));
        // The 1.1 comes from the connected dongle and not from the 7 handed over before, which
        // shows that the version was read again. The name is the one shown last, WENDMOOR II ZY.
        QCOMPARE(f.page->currentVersionLabel()->text(), QStringLiteral("1.1"));
        QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("1.2"));
    }

    // A loader that does not answer waits for no image: the flag drops and the page is the current product's, its
    // versions read again; with no product it names none and asks nothing. With no loader at all the page gives up
    // and leaves the flag to the device pages, which hear of the loader's going.
    void aSilentLoaderLeavesThePageToTheProduct_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<bool>("muteLoader"); // else none at all
        QTest::newRow("no product, no loader") << false << false;
        QTest::newRow("no product, a mute loader") << false << true;
        QTest::newRow("a product, a mute loader") << true << true;
    }

    void aSilentLoaderLeavesThePageToTheProduct()
    {
        QFETCH(bool, product);
        QFETCH(bool, muteLoader);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        std::shared_ptr<SimOtaLoader> loader;
        if (muteLoader) {
            loader = plugLoader(0x3302, 0xC222);
            // The loader stays on the bus but gives no answer, which the page must tell apart from
            // no loader at all.
            loader->setFault(0x110, SimOtaLoader::Fault::Silent);
        }
        GLOB_is_wendmoor2_on_upgrade_state = true;
        if (!product) {
            f.area->waitUpgradeDevieList();
            // The labels and the flag are read straight after the call, so the search for a loader
            // has to be finished within it.
            QVERIFY(f.page->deviceNameLabel()->text().isEmpty());
            QVERIFY(f.page->stateLabel()->text().isEmpty());
            QVERIFY(f.cloud.requests().isEmpty());
            // The flag drops for a mute loader and stays set when there is none. The cast gives
            // the comparison two plain bools.
            QCOMPARE(bool(GLOB_is_wendmoor2_on_upgrade_state), !muteLoader);
        } else {
            f.connectDspDongle("1.1", 0x43D4, "WENDMOOR II");
            f.publish("WENDMOOR II", "bytes", "1.2");
            f.area->showDeviceProduct(QPixmap(), "HALVORIS-WENDMOOR II");
            // Asked while the loader is taken for waiting, the answer is the product's, which the page still names.
            QVERIFY(f.checkVersion("WENDMOOR II"));
            QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-WENDMOOR II"));
            QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("1.2"));

            QVERIFY(f.nameWaitingDevice());
            QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state);
            QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-WENDMOOR II"));
            QCOMPARE(f.page->currentVersionLabel()->text(), QStringLiteral("1.1"));
            QCOMPARE(f.page->newestVersionLabel()->text(), QStringLiteral("1.2"));
            // With the flag down the ordinary comparison is back: 1.2 is newer than the device's
            // 1.1, so the upgrade is offered in place of the waiting text.
            QVERIFY(f.page->stateLabel()->text().startsWith(QStringLiteral("有新固件版本(V1.2)")));
        }
        // The pointer is null in the row without a loader.
        if (loader)
            SimHidBus::instance().unplug(loader);
    }

    // Fills the page by hand as in the middle of an upgrade, with no device and no cloud answer,
    // and saves it in both themes for a person to look at. Beyond a valid fixture, only a failed
    // save makes it fail.
    void looks()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.page->resize(1200, 1000);
        f.page->deviceNameLabel()->setText("HALVORIS-DRAVOM");
        f.page->currentVersionLabel()->setText("1.2.9");
        f.page->newestVersionLabel()->setText("1.2.10");
        f.page->progressBar()->setMaximum(100);
        f.page->progressBar()->setValue(40);
        f.page->progressBar()->show();
        f.page->showState("正在进行固件升级，请勿断开连接", FirmwareUpgradePage::InProgress);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(f.page, QStringLiteral("firmware_page")));
    }
};

// The class declares Q_OBJECT inside a source file, so the code that moc generates for it has to
// be included here, after the full definition; without it the class would not link.
HALVORIS_TEST_CLASS(TestVersionChecks)
#include "tst_versionchecks.moc"
