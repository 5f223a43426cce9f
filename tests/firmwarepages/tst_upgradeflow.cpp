/*
 * Presses the upgrade button of a firmware page built over simulated dongles, loaders and a fake
 * cloud, then checks what the user is told, what the cloud was asked and what reached the disk or
 * the device. A typical row publishes a version record, connects a device or lets one wait in its
 * loader, and presses; the button becoming enabled again marks the end of the flow. Waiting
 * devices are announced through GLOB_ flags, and a serial one is found through the port enumerator
 * of the shared FirmwareUpdater, so both have to be set before the press. That updater outlives a
 * row: its enumerator is removed after each row, while its timings, set once, hold for the whole
 * class.
 */
#include "DatabaseManager.h"
#include "FirmwareAreaFixture.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProcessWorker.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimRegistryAccess.h"
#include "SimSerialBootloader.h"
#include "TestRegistry.h"
#include "UpgradeRecords.h"
#include "UpgradeRunControl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace TestHelpers;

namespace {

// TELRUNE's upgrade failed in the socket where the bootloader waits: its record tells the earphone there.
void recordTelruneAt(SimSerialBootloader &bootloader)
{
    // The four numbers reappear in the record's key below: 0x31B2, 0x1119, 2 and 5 make
    // USB_31B2_1119_2_5. Change them together.
    UsbDeviceInfo telrune(0x31B2, 0x1119, 2, 5);
    telrune.modelName = QStringLiteral("TELRUNE");
    UpgradeRecords::writePending(QStringLiteral("USB_31B2_1119_2_5"), telrune, QStringLiteral("1.0"),
                                 QStringLiteral("3-1"));
    // The same place as in the record. This match tells the port as TELRUNE; a test that moves the
    // bootloader afterwards breaks it.
    bootloader.setUsbPlace(QStringLiteral("3-1"));
}

// Bounds the wait for a whole press, download and device run included. It is a limit for a flow
// that hangs, not a pause.
constexpr int FLOW_LIMIT_MS = 20000;
// For a wait that nothing ends in time: that wait running out is what the row checks.
constexpr int QUIET_WAIT_MS = 50;
// Questions are compared as title and text joined by a bar, so the expected strings carry both.
// This one says that the newest version is installed already; the next, that the newest version
// could not be read.
const char *const NO_UPDATE = "固件更新|目前已是最新版本，无需更新";
const char *const UNREAD_NEWEST = "固件更新|读取最新固件版本失败";

// Takes the button's return as the end of the flow, which holds because the click disables it
// before click() returns; were it disabled later, the wait would end at once and the checks would
// run too early. Returns false when the limit runs out first.
bool pressAndWaitForButton(FirmwareAreaFixture &f)
{
    f.page->upgradeButton()->click();
    return waitUntil([&] { return f.page->upgradeButton()->isEnabled(); }, FLOW_LIMIT_MS);
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison tells
// it from a file that exists but is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Puts a shell script where the flow looks for a program, whatever the file's extension: the #!
// line names its interpreter. False means the script is not there or cannot be run.
bool writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        return false;
    // Closing flushes the buffered text, so the script is whole before it is made executable.
    file.close();
    // Adds the execute bits to the permissions the file already has; without them the system would
    // refuse to start it.
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

// The upgrade button: naming, version query and offer, the pending record, the download with its
// checks, and the hand-over to the in-program run or, for a DAC/amplifier, to the chip tool.
class TestUpgradeFlow : public QObject
{
    Q_OBJECT

private slots:
    // The updater is a singleton, so these values reach each test function below. The simulated
    // devices need no time to settle, hence the pauses of 0.
    void initTestCase()
    {
        FirmwareUpdater::Timings timings;
        timings.switchSettleMs = 0;
        timings.beforeStopMs = 0;
        timings.afterResetMs = 0;
        timings.replyTimeoutCapMs = 1000;
        FirmwareUpdater::instance().setTimings(timings);
    }

    // The enumerators come from a SimSerialBootloader local to a test function. Qt Test calls this
    // after each row, failed ones too, so the singleton does not carry one over into the next.
    void cleanup() { FirmwareUpdater::instance().setPortEnumerator(nullptr); }

    // With nothing connected the flow ends before the cloud comes into it: the toast says that no
    // device is connected, and the empty request list shows that no version was asked for.
    void noDeviceToast()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        QVERIFY(pressAndWaitForButton(f));
        QCOMPARE(f.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        QCOMPARE(f.shell.toasts.last().durationMs, 1500);
        QVERIFY(f.cloud.requests().isEmpty());
    }

    // The first two rows leave the query 500 ms, so the faulty answer ends it and not the
    // time-out. In the third the answer comes after 1500 ms against a limit of 50 ms, a gap wide
    // enough for a slow machine.
    void failedQuery_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("queryTimeoutMs");
        QTest::newRow("server error") << 500 << false << 0 << 500;
        QTest::newRow("cut body") << 0 << true << 0 << 500;
        QTest::newRow("later than the time-out") << 0 << false << 1500 << QUIET_WAIT_MS;
    }
    void failedQuery()
    {
        QFETCH(int, status);
        QFETCH(bool, cut);
        QFETCH(int, delayMs);
        QFETCH(int, queryTimeoutMs);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        // Starts from the type's defaults, not from f.timings, so what is not set here has its
        // default value.
        FirmwareTimings timings;
        timings.offerPauseMs = 0;
        timings.versionQueryTimeoutMs = queryTimeoutMs;
        f.area->setTimings(timings);
        f.connectRegisterDongle("1.0.0");
        // Newer than the connected 1.0.0, so a query that got through would bring up an offer. The
        // empty question list at the end therefore shows that the failure stopped the flow.
        f.publish("DRAVOM", "bytes", "1.0.1");
        FakeCloud::Fault fault;
        fault.status = status;
        fault.malformedBody = cut;
        fault.delayMs = delayMs;
        f.cloud.setFault(f.firmwareCloud->versionPath(), fault);
        QVERIFY(pressAndWaitForButton(f));
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("查询失败，请检查当前网络状况"));
        QVERIFY(f.shell.questions.isEmpty());
    }

    // Family 0 is the earphone at 1.0.0 and 1 the DSP dongle at 1.1. The question is the first
    // prompt the press must bring up; empty stands for no prompt.
    void offerDecisions_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("question");
        // 1.0.1 is newer than 1.0.0, but a URL of spaces leaves nothing to download, so the user
        // is told there is no update.
        QTest::newRow("blank url, newer version") << 0 << "1.0.1"
                                                  << "  " << NO_UPDATE;
        QTest::newRow("same version") << 0 << "1.0.0"
                                      << "fw/a.bin" << NO_UPDATE;
        // An empty version counts as nothing newer. Text that is there but cannot be compared gets
        // UNREAD_NEWEST instead, as in the last rows.
        QTest::newRow("empty version") << 0 << ""
                                       << "fw/a.bin" << NO_UPDATE;
        // Language 1 picks the English notes, "Fixes", where other tests see the Chinese ones; the
        // wording around them stays Chinese.
        QTest::newRow("older earphone, English notes")
            << 0 << "1.0.1"
            << "fw/a.bin"
            << "固件更新|有新固件版本(V1.0.1),固件更新内容:Fixes,如要更新请点击「确定」按钮";
        // 6 would be newer than 5, but without the device's own version there is nothing to
        // compare, so no prompt comes and the state line gives the reason.
        QTest::newRow("unread DAC/amplifier") << 2 << "6"
                                              << "fw/a.bin"
                                              << "";
        // No version number to compare with: no claim that the device is up to date.
        QTest::newRow("earphone, newest no version") << 0 << "v1.0.1"
                                                     << "fw/a.bin" << UNREAD_NEWEST;
        QTest::newRow("dongle, newest no version") << 1 << "new"
                                                   << "fw/a.bin" << UNREAD_NEWEST;
        // A DAC/amplifier counts in whole numbers, such as 5 and 6. A dotted version that would do
        // for an earphone is no number to it.
        QTest::newRow("DAC/amplifier, dotted newest") << 3 << "1.0.9"
                                                      << "fw/a.bin" << UNREAD_NEWEST;
    }
    void offerDecisions()
    {
        QFETCH(int, family);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, question);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.shell.language = 1;
        // Prompts are declined, so an offer ends at its question. The check that the file was not
        // requested rests on this.
        f.shell.defaultConfirm = false;
        // 2: a DAC/amplifier whose version cannot be read; 3: one that answers.
        if (family == 0)
            f.connectRegisterDongle("1.0.0", 0x0111, "TNML S");
        else if (family == 1)
            f.connectDspDongle("1.1", 0x43D4, "DRAVOM");
        else if (family == 2)
            f.connectDacAmp(5)->failNextFetches(SimUsbDevice::Always, -5);
        else
            f.connectDacAmp(5);
        // The published record gets the row's URL in place of its own and is stored under both
        // model names, so one body serves whichever family the row connects.
        QJsonObject record = f.publish("DRAVOM", "bytes", version);
        record.insert("url", url);
        f.firmwareCloud->setVersion("DRAVOM", record);
        f.firmwareCloud->setVersion("RUZ DAC", record);
        QVERIFY(pressAndWaitForButton(f));
        // value(0) gives an empty string when no question was asked, which is what the row with
        // the unread device expects.
        QCOMPARE(f.shell.questions.value(0), question);
        // The label repeats the cloud's text even where it cannot be compared, such as "new" or
        // "v1.0.1"; an empty version is shown as the word for none.
        QCOMPARE(f.page->newestVersionLabel()->text(), version.isEmpty() ? QStringLiteral("无") : version);
        if (family == 2)
            QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("读取设备固件版本失败"));
        QVERIFY(f.cloud.requests("/files/fw/a.bin").isEmpty());
    }

    void pendingRecordOnlyForEarphones()
    {
        // A new fixture for each pass: the second expects 0 records, so nothing of the earphone's
        // pass may be left in the database.
        for (const bool earphone : { true, false }) {
            FirmwareAreaFixture f;
            QVERIFY(f.isValid());
            f.shell.defaultConfirm = false;
            if (earphone)
                f.connectRegisterDongle("1.0.0", 0x0111, "TNML S");
            else
                f.connectDspDongle("1.1", 0x43D4, "DRAVOM");
            // Newer for either device, 1.0.1 over 1.0.0 and 1.2 over 1.1. Both passes thus reach
            // the prompt, and the record is the difference between them.
            f.publish("DRAVOM", "bytes", earphone ? "1.0.1" : "1.2");
            QVERIFY(pressAndWaitForButton(f));
            QCOMPARE(f.shell.questions.size(), 1);
            QVERIFY(f.shell.questions[0].startsWith("固件更新|有新固件版本"));
            const QList<UpgradeDeviceInfo> records = DatabaseManager::instance()->getAllUpgradeDevices();
            QCOMPARE(records.size(), earphone ? 1 : 0);
            if (earphone) {
                QCOMPARE(records[0].deviceUniqueId, QStringLiteral("USB_31B2_0111_2_5"));
                // The ids are stored as lower-case hex without padding, while the key above has
                // four upper-case digits: 0x0111 is 0111 there and 111 in the product id here.
                QCOMPARE(records[0].usbVid, QStringLiteral("31b2"));
                QCOMPARE(records[0].usbPid, QStringLiteral("111"));
                // The model the version was published under is kept beside the name the dongle was
                // connected with. They differ here, so fields that were swapped would show.
                QCOMPARE(records[0].usbDeviceName, QStringLiteral("DRAVOM"));
                QCOMPARE(records[0].deviceName, QStringLiteral("TNML S"));
                QCOMPARE(records[0].firmwareVersion, QStringLiteral("1.0.0"));
                // Declined: no run switched it, so its record names no earphone in the bootloader.
                QCOMPARE(records[0].upgradeStatus, QStringLiteral("ended"));
            }
        }
    }

    // Another product made current during the pause before the prompt gets nothing of the offer.
    void anOfferEndsWithItsProduct()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        // 300 ms leave room to change the product after the click and before the prompt.
        f.timings.offerPauseMs = 300;
        f.area->setTimings(f.timings);
        f.connectRegisterDongle("1.0.0", 0x0111, "TNML S");
        f.publish("DRAVOM", "bytes", "1.0.1");
        f.page->upgradeButton()->click();
        // Shows that the press is under way before the product changes; otherwise the wait for the
        // button below would prove nothing.
        QVERIFY(!f.page->upgradeButton()->isEnabled());
        f.devicePages.key = QStringLiteral("USB_2FC6_F070_0_0");
        QVERIFY(waitUntil([&] { return f.page->upgradeButton()->isEnabled(); }, FLOW_LIMIT_MS));
        QVERIFY(f.shell.questions.isEmpty());
        // A declined offer for an earphone leaves a record, so an empty table shows that the flow
        // ended before the offer was made.
        QVERIFY(DatabaseManager::instance()->getAllUpgradeDevices().isEmpty());
        QVERIFY(f.cloud.requests("/files/fw.bin").isEmpty());
    }

    // A press for TELRUNE, told by its record where it waits, goes on only while its port is still told as TELRUNE:
    // replugged into another socket during the pause before the prompt, it is another earphone, and nothing is
    // offered, downloaded or written.
    void aPressForAnEarphoneEndsOnceItIsAnotherOne_data()
    {
        QTest::addColumn<bool>("replugged");
        QTest::newRow("replugged elsewhere meanwhile") << true;
        // The control row: the same steps without the move must reach the prompt, so the silence
        // of the first row is due to the move alone.
        QTest::newRow("look-alike: staying where it is") << false;
    }
    void aPressForAnEarphoneEndsOnceItIsAnotherOne()
    {
        QFETCH(bool, replugged);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.shell.defaultConfirm = false;
        f.timings.offerPauseMs = 300;
        f.area->setTimings(f.timings);
        f.publish("TELRUNE", "bytes", "999");
        SimSerialBootloader bootloader;
        QVERIFY(bootloader.open());
        recordTelruneAt(bootloader);
        bootloader.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
        GLOB_is_dsp_ear_on_upgrade_state = true;
        f.page->upgradeButton()->click();
        // Once the version query has arrived the press has settled on TELRUNE, and the 300 ms
        // pause is still to come. The move below falls between the two.
        QVERIFY(waitUntil([&] { return f.cloud.requests(f.firmwareCloud->versionPath()).size() == 1; }));
        // The record says 3-1, so at 3-2 it no longer tells this port as TELRUNE.
        if (replugged)
            bootloader.setUsbPlace(QStringLiteral("3-2"));
        QVERIFY(waitUntil([&] { return f.page->upgradeButton()->isEnabled(); }, FLOW_LIMIT_MS));
        QCOMPARE(f.shell.questions.size(), replugged ? 0 : 1);
        // Holds for both rows: where the prompt does come it is declined, so the bootloader is not
        // spoken to either way.
        QVERIFY(bootloader.steps().empty());
    }

    // A press is for the device the window waits for before the current product, and for the product again once
    // that device is over: the page names it, its version is asked for, and nothing of the current product is
    // compared or recorded for it.
    void aPressIsForTheDeviceNamed_data()
    {
        QTest::addColumn<QString>("waiting"); // "loader", "bootloader", "loader gone" once named, or "mute loader"
        QTest::addColumn<QString>("queried");
        QTest::addColumn<QString>("named");
        QTest::newRow("loader, register dongle current") << "loader"
                                                         << "GRELO"
                                                         << "HALVORIS-GRELO";
        QTest::newRow("bootloader, DSP dongle current") << "bootloader"
                                                        << "TELRUNE"
                                                        << "HALVORIS-TELRUNE";
        QTest::newRow("loader gone once named, DSP dongle current") << "loader gone"
                                                                    << "WENDMOOR II"
                                                                    << "HALVORIS-WENDMOOR II";
        // A loader that never answers holds nothing to write.
        QTest::newRow("mute loader, DSP dongle current") << "mute loader"
                                                         << "WENDMOOR II"
                                                         << "HALVORIS-WENDMOOR II";
    }
    void aPressIsForTheDeviceNamed()
    {
        QFETCH(QString, waiting);
        QFETCH(QString, queried);
        QFETCH(QString, named);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.shell.defaultConfirm = false;
        if (waiting == "loader")
            f.connectRegisterDongle("1.0.0", 0x0111, "TNML S");
        else
            f.connectDspDongle("1.1", 0x43D4, "WENDMOOR II");
        // The page starts out with the current product's name. A row that expects this name at the
        // end checks that the page came back to it or kept it.
        f.area->showDeviceProduct(QPixmap(), "HALVORIS-WENDMOOR II");
        // Each model has a version newer than its device's, so an offer comes whichever is asked
        // for, and the name in the query shows which device the press was for.
        for (const char *model : { "GRELO", "TELRUNE", "WENDMOOR II", "DRAVOM" })
            f.publish(model, "bytes", "999");
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setRestartedDongle(0xC222);
        // Plugged in for the bootloader row as well, where the test does not set the loader's
        // flag: its presence alone must not draw the press away from TELRUNE.
        SimHidBus::instance().plug(loader);
        SimSerialBootloader bootloader;
        QVERIFY(bootloader.open());
        FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
        if (waiting == "bootloader") {
            // Writes the one record that the bootloader row finds at the end; the other rows
            // expect none.
            recordTelruneAt(bootloader);
            bootloader.setPresent(true);
            GLOB_is_dsp_ear_on_upgrade_state = true;
        } else if (waiting == "mute loader") {
            // 0x110 is the handshake. Left without an answer from the start, the loader cannot be
            // named, and the press falls back to the current product.
            loader->setFault(0x110, SimOtaLoader::Fault::Silent);
            GLOB_is_wendmoor2_on_upgrade_state = true;
        } else {
            GLOB_is_wendmoor2_on_upgrade_state = true;
            // Names the loader before the press, so the page shows GRELO in both rows that come
            // here and the "loader gone" row has a name to give up.
            QVERIFY(f.nameWaitingDevice());
            QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-GRELO"));
            // "Gone" is played by clearing the flag; the simulated loader stays on the bus. The
            // press must then turn to the current product again.
            GLOB_is_wendmoor2_on_upgrade_state = waiting == "loader";
        }
        // Requests made while the device was being named are dropped, so the single one counted
        // below belongs to the press.
        f.cloud.clearRequests();

        QVERIFY(pressAndWaitForButton(f));
        const QList<FakeCloudRequest> requests = f.cloud.requests(f.firmwareCloud->versionPath());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].json().value("deviceName").toString(), queried);
        QCOMPARE(f.page->deviceNameLabel()->text(), named);
        QCOMPARE(f.shell.questions.value(0),
                 QStringLiteral("固件更新|有新固件版本(V999),固件更新内容:修复问题,如要更新请点击「确定」按钮"));
        // The current product's press would have written its own record.
        QCOMPARE(DatabaseManager::instance()->getAllUpgradeDevices().size(), waiting == "bootloader" ? 1 : 0);
    }

    // GRELO's loader, named on the page by its ids, no longer answers the press: its handshake, or the read of its
    // ids. The press says so and ends: the page keeps naming GRELO, the flag stays, and nothing is asked of the cloud
    // for the current product, which is sent nothing.
    void aNamedLoaderThatFallsSilentIsSaid_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("line");
        QTest::newRow("the handshake") << 0x110 << "握手失败";
        QTest::newRow("the read of its ids") << 0x123 << "读取设备信息失败";
    }
    void aNamedLoaderThatFallsSilentIsSaid()
    {
        QFETCH(int, command);
        QFETCH(QString, line);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        const auto current = f.connectRegisterDongle("1.0.0");
        f.publish("GERVA", "bytes", "999");
        f.publish("GRELO", "bytes", "999");
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setRestartedDongle(0xC222);
        SimHidBus::instance().plug(loader);
        GLOB_is_wendmoor2_on_upgrade_state = true;
        // Naming needs the loader's answers, so it has to come before the fault is set.
        QVERIFY(f.nameWaitingDevice());
        QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-GRELO"));
        // The count of this command so far makes the fault begin with the next one. If naming sent
        // 0x110 once, that one was answered and the second, sent by the press, meets silence.
        loader->setFault(quint16(command), SimOtaLoader::Fault::Silent, loader->commands().count(quint16(command)));
        f.cloud.clearRequests();

        QVERIFY(pressAndWaitForButton(f));
        QCOMPARE(f.page->deviceNameLabel()->text(), QStringLiteral("HALVORIS-GRELO"));
        QCOMPARE(f.page->stateLabel()->text(), line);
        QVERIFY(f.page->stateIconLabel()->isVisibleTo(f.page));
        // The flag staying set keeps the loader waiting, so a later press is for it again and not
        // for the current product.
        QVERIFY(GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(f.cloud.requests().isEmpty());
        QVERIFY(f.shell.questions.isEmpty());
        QCOMPARE(current->switchCount(), 0);
        SimHidBus::instance().unplug(loader);
    }

    void loaderProducts_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("queried");
        QTest::newRow("OLVA ZY DSP") << 0xC235 << "OLVA ZY DSP";
        // This id belongs to no model, so there is no name to ask the cloud about. The press ends
        // in a prompt saying that the device's firmware is damaged.
        QTest::newRow("outside the table") << 0x1111 << "";
    }
    void loaderProducts()
    {
        QFETCH(int, productId);
        QFETCH(QString, queried);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.shell.defaultConfirm = false;
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setRestartedDongle(quint16(productId));
        SimHidBus::instance().plug(loader);
        GLOB_is_wendmoor2_on_upgrade_state = true;
        f.publish("OLVA ZY DSP", "bytes", "2.0");
        QVERIFY(pressAndWaitForButton(f));
        const QList<FakeCloudRequest> requests = f.cloud.requests(f.firmwareCloud->versionPath());
        // value(0) does not fail on an empty list, so the row without a model may end with no
        // query sent.
        QCOMPARE(requests.value(0).json().value("deviceName").toString(), queried);
        if (queried.isEmpty())
            QVERIFY(f.shell.questions.value(0).startsWith("设备固件已损坏|"));
        else
            QCOMPARE(f.shell.questions.value(0),
                     QStringLiteral("固件更新|有新固件版本(V2.0),固件更新内容:修复问题,如要更新请点击「确定」按钮"));
    }

    // Goes the whole way: query, accepted offer, download, check and serial run. The button stays
    // disabled through the run, so once it is back the bootloader holds the finished image and can
    // be compared.
    void checkedDownloadStartsTheSerialRun()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        recordTelruneAt(loader);
        loader.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        GLOB_is_dsp_ear_on_upgrade_state = true;
        const QByteArray image = SimSerialBootloader::sampleImage(16 * 1024);
        // The service spells the key in lower case; the check compares upper-cased.
        f.publish("TELRUNE", image, "1.0.1", "TELRUNE_V101.bin");
        QVERIFY(pressAndWaitForButton(f));
        QCOMPARE(loader.image(), image);
        const QString path = f.dir.filePath("firmware/TELRUNE_V101.bin");
        QCOMPARE(readAll(path), image);
        // Nothing may remain under the .download name once the checked image stands under its own.
        QVERIFY(!QFile::exists(path + ".download"));
        QCOMPARE(f.area->runControl()->firmwarePath(), path);
        // Cleared by the successful run; left set, it would aim the next press at a bootloader
        // that the earphone has left.
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state);
    }

    // Two kinds of rows: transfers that go wrong under the plain name dac.bin, and names that are
    // refused although their transfer has no fault. A wrong MD5 shares the "file damaged" toast
    // with the refused names; the other transfer faults show on the state line.
    void badDownloadsLeaveEarlierFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fault"); // "md5", "404", "302", "close", "stall" or empty
        QTest::addColumn<bool>("damagedToast");
        QTest::newRow("MD5 mismatch") << "dac.bin"
                                      << "md5" << true;
        QTest::newRow("missing file") << "dac.bin"
                                      << "404" << false;
        QTest::newRow("connection dropped") << "dac.bin"
                                            << "close" << false;
        QTest::newRow("redirect") << "dac.bin"
                                  << "302" << false;
        QTest::newRow("server stalls") << "dac.bin"
                                       << "stall" << false;
        QTest::newRow("control character") << "a\tb.bin"
                                           << "" << true;
        // A backslash separates folders on Windows, so such a name could lead out of the firmware
        // folder.
        QTest::newRow("backslash") << "a\\b.bin"
                                   << "" << true;
        // As a file name this would stand for the parent folder.
        QTest::newRow("dot dot") << ".."
                                 << "" << true;
        // Differs from the tool's own name, halvoris_Tool_V1.2.exe, in letter case alone. Where
        // the file system ignores case, such a download would replace the tool, so the name has to
        // be refused without regard to case.
        QTest::newRow("the tool") << "HALVORIS_TOOL_V1.2.EXE"
                                  << "" << true;
    }
    void badDownloadsLeaveEarlierFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, fault);
        QFETCH(bool, damagedToast);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.connectDacAmp(5);
        FirmwareUpgradeFlow *flow = f.area->upgradeFlow();
        QVERIFY(QDir().mkpath(flow->firmwareFolder()));
        // What writeScript leaves in the file: its #! line, then the body.
        const QByteArray tool = "#!/bin/sh\nexit 0\n";
        QVERIFY(writeScript(flow->toolPath(), "exit 0\n"));
        // Has the name that the transfer rows download to, so a transfer written straight to its
        // final place would destroy it.
        const QString earlier = flow->firmwareFolder() + "/dac.bin";
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        QJsonObject record = f.publish("RUZ DAC", "new firmware", "6", fileName);
        // The key is compared with the MD5 of the downloaded bytes. This one has the form of an
        // MD5 but does not fit them.
        if (fault == "md5")
            record.insert("fileKey", "00112233445566778899aabbccddeeff");
        f.firmwareCloud->setVersion("RUZ DAC", record);
        // The fields go by position: first the delay in ms, then the HTTP status, then whether the
        // connection is dropped.
        if (fault == "404")
            f.cloud.setFault("/files/*", { 0, 404, false, false, 0 });
        if (fault == "302")
            f.cloud.setFault("/files/*", { 0, 302, false, false, 0 });
        if (fault == "close")
            f.cloud.setFault("/files/*", { 0, 0, true, false, 0 });
        // The answer is held back for 60000 ms while the flow gives up after 50 ms without data,
        // so the row ends long before the server would speak.
        if (fault == "stall") {
            f.cloud.setFault("/files/*", { 60000, 0, false, false, 0 });
            f.timings.downloadInactivityMs = QUIET_WAIT_MS;
            f.area->setTimings(f.timings);
        }

        QVERIFY(pressAndWaitForButton(f));
        // Comparing two booleans checks both directions: the toast comes where it is expected and
        // stays away elsewhere.
        QCOMPARE(f.shell.lastToast() == QStringLiteral("文件已损坏！"), damagedToast);
        // A download that fails says so on the state line, beside the failure icon.
        const bool downloadFailed = !damagedToast;
        QCOMPARE(f.page->stateLabel()->text() == QStringLiteral("固件升级失败"), downloadFailed);
        QCOMPARE(f.page->stateIconLabel()->isVisibleTo(f.page), downloadFailed);
        QCOMPARE(readAll(earlier), QByteArray("earlier"));
        QCOMPARE(readAll(flow->toolPath()), tool);
        // The exact list shows that the earlier file and the tool are still there and that no
        // partial download lies beside them.
        QCOMPARE(QDir(flow->firmwareFolder()).entryList(QDir::Files),
                 (QStringList { "dac.bin", "halvoris_Tool_V1.2.exe" }));
        QVERIFY(!QFile::exists(f.dir.filePath("x.bin")));
        QVERIFY(f.shell.toolRuns.isEmpty());
    }

    void dacAmpToolHandOver_data()
    {
        QTest::addColumn<bool>("toolPresent");
        QTest::addColumn<QString>("service"); // registry "Service" of the device; empty: none
        QTest::addColumn<bool>("setupPresent");
        QTest::addColumn<bool>("setupRuns");
        QTest::addColumn<bool>("toolRuns");
        QTest::newRow("tool missing") << false << "" << true << false << false;
        QTest::newRow("driver in place") << true << "sxuac2" << true << false << true;
        // A service other than sxuac2 means that the device runs on another driver, so the setup
        // program has to run before the tool.
        QTest::newRow("driver missing: setup, then tool") << true << "usbaudio" << true << true << true;
        QTest::newRow("setup program missing") << true << "" << false << false << false;
    }
    void dacAmpToolHandOver()
    {
        QFETCH(bool, toolPresent);
        QFETCH(QString, service);
        QFETCH(bool, setupPresent);
        QFETCH(bool, setupRuns);
        QFETCH(bool, toolRuns);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        SimRegistryAccess registry;
        // Windows keeps the name of a device's driver in "Service" under its USB key. The path
        // carries the device's vendor and product ids, and an empty column leaves the value out
        // altogether.
        if (!service.isEmpty())
            registry.setValue("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2FC6&PID_F0A1&MI_00\\7&1",
                              "Service", service);
        f.connectDacAmp(5);
        FirmwareUpgradeFlow *flow = f.area->upgradeFlow();
        flow->setDriverCheckEnabled(true);
        QVERIFY(QDir().mkpath(flow->firmwareFolder()));
        QVERIFY(QDir().mkpath(flow->driverFolder()));
        if (toolPresent)
            QVERIFY(writeScript(flow->toolPath(), "exit 0\n"));
        const QString setupLog = f.dir.filePath("setup.log");
        // The script logs its working folder, its arguments and their number. Expected is
        // folder|folder|1: started in the driver folder with that folder as its single argument.
        // The number would give away a path split at a space.
        if (setupPresent)
            QVERIFY(writeScript(flow->driverSetupPath(), "echo \"$PWD|$*|$#\" > '" + setupLog.toUtf8() + "'\n"));
        f.publish("RUZ DAC", "dac firmware", "6", "RUZ_DAC.bin");

        f.page->upgradeButton()->click();
        // pressAndWaitForButton will not do here: after a hand-over the button stays disabled
        // until the tool ends. Either sign, button or tool run, ends the wait.
        const bool ended = waitUntil(
            [&] { return f.page->upgradeButton()->isEnabled() || !f.shell.toolRuns.isEmpty(); }, FLOW_LIMIT_MS);
        QVERIFY(ended);
        // The log exists only if the script ran, so the file itself is the evidence.
        QCOMPARE(QFile::exists(setupLog), setupRuns);
        if (setupRuns)
            QCOMPARE(readAll(setupLog).trimmed(), (flow->driverFolder() + "|" + flow->driverFolder() + "|1").toUtf8());
        QCOMPARE(!f.shell.toolRuns.isEmpty(), toolRuns);
        // The toast names the full path of what was not found, the tool here and the setup program
        // below, so the user knows where to put it.
        if (!toolPresent)
            QCOMPARE(f.shell.lastToast(), "升级工具未在以下目录中找到 : " + flow->toolPath());
        if (toolPresent && !setupPresent)
            QCOMPARE(f.shell.lastToast(), "升级工具未在以下目录中找到 : " + flow->driverSetupPath());
        if (!toolRuns)
            return;
        QCOMPARE(f.shell.toolRuns, QStringList { flow->toolPath() + "|" + flow->firmwareFolder() });
        // The tool is given the folder and not a file, so the image must already lie there under
        // its published name.
        QCOMPARE(readAll(flow->firmwareFolder() + "/RUZ_DAC.bin"), QByteArray("dac firmware"));
        // The button waits for the tool.
        QVERIFY(!f.page->upgradeButton()->isEnabled());
        QVERIFY(f.shell.toolWorker);
        // The worker belongs to another thread, so waiting for the tool does not hold up the
        // window.
        QVERIFY(f.shell.toolWorker->thread() != QThread::currentThread());
        // A QPointer turns null when its object is destroyed, which lets the last check see that
        // the worker is released.
        QPointer<ProcessWorker> worker = f.shell.toolWorker;
        // The test announces the tool's end itself, with exit code 0. The button's return and the
        // worker's deletion may take further turns of the event loop, hence the two waits.
        emit worker->processFinished(0);
        QVERIFY(waitUntil([&] { return f.page->upgradeButton()->isEnabled(); }));
        QVERIFY(waitUntil([&] { return worker.isNull(); }));
    }
};

HALVORIS_TEST_CLASS(TestUpgradeFlow)
#include "tst_upgradeflow.moc"
