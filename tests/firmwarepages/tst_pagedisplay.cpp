#include "FirmwarePageDisplay.h"
#include "FirmwareUpgradePage.h"
#include "RoundedProgressBar.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

int shownIcon(const FirmwareUpgradePage &page)
{
    return page.stateIconLabel()->isHidden() ? 0 : page.stateIconLabel()->property("stateIcon").toInt();
}

} // namespace

// What the firmware page shows is said for a device and shown only while that device is named: nothing said of one
// device ever stands under another's name, and what was said comes back when it is named again.
class TestPageDisplay : public QObject
{
    Q_OBJECT

private slots:
    void whatIsSaidStaysWithItsDevice()
    {
        FirmwareUpgradePage page;
        FirmwarePageDisplay display(&page);
        const FirmwareTarget gerva = FirmwareTarget::product("USB_31B2_1");
        const FirmwareTarget dsp = FirmwareTarget::product("USB_3302_1");
        // A waiting device is the same device whichever product is current.
        const FirmwareTarget telrune = FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, "/dev/ttyACM0");
        FirmwareTarget bootloader = telrune;
        bootloader.productKey = "USB_3302_1";

        display.setIdentity(gerva, QPixmap(), "HALVORIS-GERVA");
        display.setIdentity(dsp, QPixmap(), "HALVORIS-WENDMOOR II");
        display.setIdentity(telrune, QPixmap(), "HALVORIS-TELRUNE");
        // Another earphone waiting in the bootloader at another port is another device.
        display.say(FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, "/dev/ttyACM1"), "other",
                    FirmwareUpgradePage::Failure);
        display.name(gerva);
        display.setCurrentVersion(gerva, "1.1.8");
        display.say(gerva, "claim", FirmwareUpgradePage::NoIcon, FirmwarePageDisplay::Line::Claim);
        // Said for devices not named: kept, not shown.
        display.showProgress(bootloader, 3, 10);
        display.say(bootloader, "writing", FirmwareUpgradePage::InProgress);
        display.setNewestVersion(dsp, "120");
        QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-GERVA"));
        QCOMPARE(page.currentVersionLabel()->text(), QStringLiteral("1.1.8"));
        QCOMPARE(page.newestVersionLabel()->text(), QString());
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("claim"));
        QCOMPARE(shownIcon(page), 0);
        QVERIFY(page.progressBar()->isHidden());

        display.name(telrune);
        QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-TELRUNE"));
        QCOMPARE(page.currentVersionLabel()->text(), QString());
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("writing"));
        QCOMPARE(shownIcon(page), int(FirmwareUpgradePage::InProgress));
        QVERIFY(!page.progressBar()->isHidden());
        QCOMPARE(page.progressBar()->value(), 3);
        QCOMPARE(page.progressBar()->maximum(), 10);

        display.name(gerva);
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("claim"));
        QCOMPARE(shownIcon(page), 0);
        QVERIFY(page.progressBar()->isHidden());
        QCOMPARE(page.currentVersionLabel()->text(), QStringLiteral("1.1.8"));
    }

    // A line goes, with its icon, only for its own reason; forgetting a device keeps how it is named.
    void linesGoForTheirOwnReason()
    {
        FirmwareUpgradePage page;
        FirmwarePageDisplay display(&page);
        const FirmwareTarget gerva = FirmwareTarget::product("USB_31B2_1");
        display.setIdentity(gerva, QPixmap(), "HALVORIS-GERVA");
        display.name(gerva);
        display.say(gerva, "failed", FirmwareUpgradePage::Failure, FirmwarePageDisplay::Line::Outcome);
        display.withdraw(gerva, FirmwarePageDisplay::Line::Claim);
        QCOMPARE(page.stateLabel()->text(), QStringLiteral("failed"));
        QCOMPARE(shownIcon(page), int(FirmwareUpgradePage::Failure));
        display.withdraw(gerva, FirmwarePageDisplay::Line::Outcome);
        QCOMPARE(page.stateLabel()->text(), QString());
        QCOMPARE(shownIcon(page), 0);

        display.setCurrentVersion(gerva, "1.1.8");
        display.say(gerva, "succeeded", FirmwareUpgradePage::Success, FirmwarePageDisplay::Line::Outcome);
        display.forgetSaid(gerva);
        QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-GERVA"));
        QCOMPARE(page.currentVersionLabel()->text(), QString());
        QCOMPARE(page.stateLabel()->text(), QString());
        QCOMPARE(shownIcon(page), 0);
    }
};

HALVORIS_TEST_CLASS(TestPageDisplay)
#include "tst_pagedisplay.moc"
