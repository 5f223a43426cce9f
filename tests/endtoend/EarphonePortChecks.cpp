/*
 * Drives the window's firmware page against simulated serial bootloaders and checks which port, if
 * any, takes an image. A test sets the scene with a failed run, a replugged port or a stored
 * record, then presses the button through one of the verify functions. These compare the page, the
 * firmware requests and the ports' step counts. Their QtTest macros return only from the helper on
 * failure, so the calling test runs on unless it checks for that.
 */
#include "EarphonePortChecks.h"

#include "DatabaseManager.h"
#include "DemoRig.h"
#include "EndToEndKit.h"
#include "FirmwarePages.h"
#include "MainWindow.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "UpgradeDeviceInfo.h"

#include <QTest>

namespace EndToEnd {

using Product = DemoRig::Product;
using TestHelpers::waitUntil;

const Waiting &gerva()
{
    static const Waiting waiting { dongle(Product::RegisterDongle).model, dongle(Product::RegisterDongle).newest,
                                   false };
    return waiting;
}

std::function<bool(const FirmwarePageView &)> untold(const QString &line, int icon)
{
    // The line and icon are captured by value, so the predicate can be polled after the caller's
    // arguments are gone.
    return [line, icon](const FirmwarePageView &view) {
        return view.shown && view.name == Untold && view.current.isEmpty() && view.newest.isEmpty() && view.line == line
            && view.icon == icon && view.button && !view.bar;
    };
}

void lookOften(FirmwareDemo &f)
{
    f.demo.window().startCheckingUpgradeDevice(0, 20);
}

bool failGervasRun(FirmwareDemo &f)
{
    if (!showOffer(f, Product::RegisterDongle))
        return false;
    restartDongleInto(f, Product::RegisterDongle, AtOnce, gerva().newest);
    f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Refuse);
    f.press();
    const bool ended = f.runEnded();
    // Cleared before the outcome is judged, so the early return below leaves no refusal armed for
    // the next run.
    f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
    // In its bootloader it runs no more: the window takes it off the list of products. The window looks often from
    // now on, and, as the run's end left it, has seen the port: its going is told however soon it goes.
    if (!ended || f.outcome != HandshakeFailed
        || !waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000))
        return false;
    f.demo.window().resumeCheckingUpgradeDevice(20, f.bootloader.portPath());
    return portsLookedAt(*f.bootloader.portList());
}

void replug(SimSerialBootloader &port, const QString &socket)
{
    // The socket changes while the port is absent, so it comes back already at its new place.
    // Nothing here waits between the steps, so a periodic look may miss the absence.
    port.setPresent(false);
    port.setUsbPlace(socket);
    port.setPresent(true);
}

void verifyPressRefused(FirmwareDemo &f, const QString &line, const QList<SimSerialBootloader *> &ports)
{
    // Step counts are taken before the press and compared at the end: a port that had 4 steps must
    // still have 4, which shows the refused press did not reach it.
    QList<int> steps;
    for (const SimSerialBootloader *port : ports)
        steps << int(port->steps().size());
    QVERIFY(f.pressToItsEnd());
    QVERIFY2(settles(f.page(), untold(line, FirmwareUpgradePage::Failure)), qPrintable(describeNow(f)));
    // The page looking again at what waits (a port listed, its own look as it is brought up) keeps the refusal said.
    f.firmware().waitUpgradeDevieList();
    QVERIFY2(settles(f.page(), untold(line, FirmwareUpgradePage::Failure)), qPrintable(describeNow(f)));
    QCOMPARE(firmwareRequests(f.rig()), QStringList());
    for (int i = 0; i < ports.size(); ++i)
        QCOMPARE(int(ports[i]->steps().size()), steps[i]);
}

void verifyPressWrites(FirmwareDemo &f, SimSerialBootloader &port, const Waiting &waiting,
                       const QList<SimSerialBootloader *> &others)
{
    QList<int> steps;
    for (const SimSerialBootloader *other : others)
        steps << int(other->steps().size());
    // Set before the press, so the port is gone as soon as the run ends. The port is captured by
    // reference and must outlive that run.
    f.atRunsEnd([&port] { port.setPresent(false); });
    QVERIFY(f.pressToItsEnd());
    QCOMPARE(f.outcome, Succeeded);
    QCOMPARE(firmwareRequests(f.rig()), askedFor(waiting.model));
    // An image is told by one character, which must equal the first of the waiting product's model
    // name.
    QCOMPARE(imageIn(port), waiting.model.at(0));
    for (int i = 0; i < others.size(); ++i)
        QCOMPARE(int(others[i]->steps().size()), steps[i]);
}

void verifyOwnImagesOnly(const QList<QPair<const SimSerialBootloader *, QChar>> &owners)
{
    for (const auto &owner : owners) {
        const QChar image = imageIn(*owner.first);
        // A null image means the port took none, which passes; only an image of another owner
        // fails.
        QVERIFY2(image.isNull() || image == owner.second,
                 qPrintable(QStringLiteral("%1's bootloader took %2's image").arg(owner.second).arg(image)));
    }
}

void recordThePreviousWay(const QString &key)
{
    UpgradeDeviceInfo record;
    record.deviceUniqueId = key;
    record.deviceName = gerva().model;
    record.deviceType = QStringLiteral("usb");
    record.usbVid = QStringLiteral("31b2");
    record.usbPid = QStringLiteral("1112");
    record.usbDeviceName = gerva().model;
    // The record carries the version the dongle holds, not the newest one, together with a pending
    // status.
    record.firmwareVersion = dongle(Product::RegisterDongle).holds;
    record.upgradeStatus = QStringLiteral("pending");
    // One clock reading fills all three times, so they are equal.
    record.lastUpgradeTime = record.createdAt = record.updatedAt = QDateTime::currentDateTime();
    QVERIFY(DatabaseManager::instance()->insertOrUpdateUpgradeDevice(record));
}

} // namespace EndToEnd
