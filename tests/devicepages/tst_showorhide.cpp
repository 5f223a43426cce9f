#include "DacDevicePage.h"
#include "DeviceCheckerControl.h"
#include "DevicePagesRig.h"
#include "DevicePresetList.h"
#include "DeviceReadBack.h"
#include "Globals.h"
#include "SideBar.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSoundCard.h"
#include "SimUsbBus.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TUsbAudioApiDll.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include "SoundEffectItem.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

namespace {

// The device page built and the area started, so that announcements adapt the window.
struct ShowFixture
{
    ShowFixture()
    {
        // The cast yields null if the created page is of another type, and every use of page in
        // the tests would then fail. The fixture takes ownership of the page.
        page.reset(qobject_cast<DacDevicePage *>(rig.pages->createTypecDevicePage()));
        rig.pages->start();
    }
    // Declared before page so that it is destroyed after it: members go in reverse order, and the
    // page must not outlive the rig that created it.
    DevicePagesRig rig;
    std::unique_ptr<DacDevicePage> page;
};

// What the pass last asked of the sound-effect area under a call's name ("game 1" -> "1"); "-" when never.
QString lastCall(const QStringList &calls, const QString &name)
{
    // The caret and the trailing space keep out calls that merely contain or begin with the name:
    // "game" finds "game 1" but not "games 1". The name goes into the pattern unescaped, so it has
    // to be plain text without pattern characters.
    const QStringList found = calls.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char(' ')));
    // The last match counts, since a later call overrides an earlier one. The cut skips the name
    // and the space: for "game 1" it starts at 4 + 1 = 5 and leaves "1".
    return found.isEmpty() ? QStringLiteral("-") : found.last().mid(name.size() + 1);
}

// Plugs a simulated product with recognisable settings: balance 6 dB (DSP) or 1.5 dB (DAC) on the left, and a
// microphone at -5 dB (DSP) or -7 half-dB (register dongle).
std::shared_ptr<void> plugProduct(quint16 vid, quint16 pid, int interfaceNumber)
{
    // The vendor id alone picks the kind of product; product id and interface are passed through
    // where the simulator takes them. The result is a shared_ptr<void>, which still destroys the
    // concrete type, so a caller can hold any product without knowing its class.
    switch (vid) {
    case 0x3302: {
        auto dongle = std::make_shared<SimDspDongle>(pid, interfaceNumber);
        // Channel 0 is the left one. The byte 250 is -6 when read as signed, and the page shows it
        // as "6.0".
        dongle->setBalance(0, 250);
        dongle->setSetting(0x02, quint8(qint8(-5)));
        SimHidBus::instance().plug(dongle);
        return dongle;
    }
    case 0x31B2: {
        auto cable = std::make_shared<SimRegisterDongle>(pid, interfaceNumber);
        // The cast through quint8 keeps the high byte of the register zero: -7 becomes 0x00F9,
        // whereas widening the signed value directly would give 0xFFF9.
        cable->setRegister(0x65, quint16(quint8(qint8(-7))));
        SimHidBus::instance().plug(cable);
        return cable;
    }
    case 0x2FC6: {
        auto dac = std::make_shared<SimDacAmp>(pid);
        // Three half-dB steps on the left channel, which the page shows as "1.5".
        dac->setBalance(3, 0);
        SimUsbBus::instance().plug(dac);
        return dac;
    }
    default:
        // Nothing is plugged into a bus here. The returned pointer is the one reference to the
        // card, so the caller has to hold it for as long as the card is needed.
        return std::make_shared<SimSoundCard>();
    }
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. The driver session is opened once for the whole class and closed after its last
// test.
class TestShowOrHide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The sound card's driver session runs against the stand-in library and its simulated card.
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        // The library path has to be in the environment before this call. A mismatch here fails
        // initTestCase, and Qt Test then runs none of the tests of the class. Both sides are cast
        // to uint because QCOMPARE needs operands of one type.
        QCOMPARE(uint(GLOB_TUsbAudioApiDll.LoadByGUID(QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}"),
                                                      false, 0, 0)),
                 uint(TUSBAUDIO_STATUS_SUCCESS));
    }

    void cleanupTestCase()
    {
        // Undone in reverse order: the library is unloaded while its path is still set.
        GLOB_TUsbAudioApiDll.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
    }

    void dspReadBack_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("filterCode");
        QTest::addColumn<QString>("balanceText");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("filter");
        // The slider has two steps per dB: 250 is -6 as a signed byte, shown as 6.0 and as 12
        // steps. A balance on the left moves the slider to the positive side and one on the right
        // to the negative side, while the text carries no sign. Codes 0 and 1 share one filter
        // text.
        QTest::newRow("left 250, code 0") << 250 << 0 << 0 << "6.0" << 12 << "低延迟快速陡降";
        QTest::newRow("right 250, code 1") << 0 << 250 << 1 << "6.0" << -12 << "低延迟快速陡降";
        QTest::newRow("even, code 5") << 0 << 0 << 5 << "0.0" << 0 << "NOS非过采样滤波器";
        // A code without a name of its own still has to replace the label's text, so that no
        // earlier filter name stays on show.
        QTest::newRow("code 6") << 0 << 0 << 6 << "0.0" << 0 << "未知";
    }

    void dspReadBack()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, filterCode);
        ShowFixture fixture;
        auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
        // Both channels are written, zero included, so the row alone decides the balance and not
        // the start values of the simulator.
        dongle->setBalance(0, quint8(left));
        dongle->setBalance(1, quint8(right));
        dongle->setSetting(0x11, quint8(filterCode));
        SimHidBus::instance().plug(dongle);
        // Vendor, product and interface number have to agree with the dongle just plugged, since
        // the report names the device whose settings are read. The 8 is the number of EQ points.
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x3302, 0x4367, 3, 8, QStringLiteral("DSP")));
        QTEST(fixture.page->balanceLabels[0]->text(), "balanceText");
        QTEST(fixture.page->balanceSliders[1]->value(), "slider");
        QTEST(fixture.page->settingValues[1]->text(), "filter");
        QVERIFY(fixture.rig.pages->checker().isRunning());
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 1);
        QVERIFY(fixture.rig.soundEffect.calls.contains(QStringLiteral("readDefultEqData")));
        QVERIFY(GLOB_EQData4Device.endsWith(QStringLiteral(" 0")));
    }

    void dacWithOldFirmwareReadsNoDre()
    {
        ShowFixture fixture;
        auto dac = std::make_shared<SimDacAmp>(0xF070);
        dac->setValue(SimDacAmp::FIRMWARE, 8);
        dac->setValue(0x09, 0);
        // Value 0x01 holds the filter code. The amplifier numbers its filters differently from the
        // DSP dongle: the NOS text belongs to code 4 here and to code 5 there.
        dac->setValue(0x01, 4);
        SimUsbBus::instance().plug(dac);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp")));
        QCOMPARE(fixture.page->settingValues[2]->text(), QStringLiteral("Class AB"));
        QVERIFY(!fixture.page->dreSwitch->switchButton()->isChecked());
        QCOMPARE(fixture.page->settingValues[1]->text(), QStringLiteral("NOS非过采样滤波器"));
        // Text and button are set separately, so both are checked for the same code.
        QVERIFY(fixture.page->filterGroup->button(4)->isChecked());
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 2);
        QVERIFY(fixture.rig.pages->checker().isRunning());
    }

    void registerMicGainIsShownNotWritten()
    {
        ShowFixture fixture;
        auto cable = std::make_shared<SimRegisterDongle>(0x1112, 2);
        cable->setRegister(0x65, quint16(quint8(qint8(-7))));
        SimHidBus::instance().plug(cable);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("Cable")));
        // The register counts half dB, and -7 / 2 truncates toward zero to -3.
        QCOMPARE(fixture.page->adcValue->text(), QStringLiteral("-3dB"));
        QCOMPARE(fixture.page->adcSlider->value(), -3);
        // Shows that filling the slider was not taken for a user's change. The rounding makes an
        // echo visible: writing the shown -3 dB back would store -6, that is 0xFA, in place of
        // 0xF9.
        QCOMPARE(cable->registerWords(0x65).first, quint16(quint8(qint8(-7))));
        QVERIFY(GLOB_EQData4Device == QStringLiteral("1,2,3"));
        QVERIFY(!fixture.rig.pages->checker().isRunning());
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 0);
    }

    // One row per product: what a complete pass leaves on the window.
    void everyProductAdaptsTheWindow_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("interfaceNumber");
        QTest::addColumn<int>("eqPoints");
        // 0 is the bar of the register dongles, 1 that of the DSP dongles, 2 that of the amplifier
        // and 3 that of the sound card.
        QTest::addColumn<int>("bar");
        QTest::addColumn<bool>("withEq"); // EQ read, match, surround restore; EQ thumbnail on the home page
        // Here and in preamp, rows and selector the text is the argument of the last such call, as
        // lastCall returns it; "-" means that the pass never made the call.
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("preamp");
        QTest::addColumn<QString>("subItems"); // "shown", "hidden" (both with row 0) or "-" unchanged
        QTest::addColumn<QString>("rows");
        // Compared with two calls, "selector" and "official", which have to carry the same value.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("checker");
        QTest::addColumn<QString>("balance"); // read-back A or D; empty: unchanged
        QTest::addColumn<QString>("mic");     // read-back B or C; empty: unchanged
        // Of the three register rows this is the one that expects the pre-amplifier.
        QTest::newRow("register with pre-amplifier") << 0x31B2 << 0x1112 << 2 << 5 << 0 << true << "1" << "1"
                                                     << "-" << "5" << "0" << false << "" << "-3dB";
        QTest::newRow("register without") << 0x31B2 << 0x0101 << 1 << 5 << 0 << true << "1" << "0" << "-" << "5"
                                          << "0" << false << "" << "-3dB";
        QTest::newRow("register 0x0111/2") << 0x31B2 << 0x0111 << 2 << 5 << 0 << true << "1" << "0" << "-" << "5"
                                           << "1" << false << "" << "-3dB";
        // Of the three DSP rows this one alone expects the sub-items shown, ten rows, a running
        // checker and a balance read back. The other two keep the balance label as it was.
        QTest::newRow("dsp 0x4367") << 0x3302 << 0x4367 << 3 << 8 << 1 << true << "0" << "-" << "shown" << "10"
                                    << "1" << true << "6.0" << "-5dB";
        QTest::newRow("dsp 0x43D4") << 0x3302 << 0x43D4 << 3 << 8 << 1 << true << "0" << "-" << "-" << "8" << "1"
                                    << false << "" << "-5dB";
        QTest::newRow("dsp 0xC222") << 0x3302 << 0xC222 << 3 << 8 << 1 << true << "0" << "-" << "-" << "8"
                                    << "0" << false << "" << "-5dB";
        // An amplifier has no device EQ: zero points, no EQ read, no surround restore and no EQ
        // thumbnail.
        QTest::newRow("dac") << 0x2FC6 << 0xF070 << 0 << 0 << 2 << false << "0" << "0" << "hidden" << "-" << "-"
                             << true << "1.5" << "";
        QTest::newRow("sound card") << 0x152A << 0x8979 << 4 << 0 << 3 << false << "-" << "-" << "-" << "-" << "-"
                                    << true << "" << "";
    }

    void everyProductAdaptsTheWindow()
    {
        QFETCH(int, vid);
        QFETCH(int, pid);
        QFETCH(int, interfaceNumber);
        QFETCH(int, eqPoints);
        QFETCH(bool, withEq);
        QFETCH(QString, subItems);
        QFETCH(QString, balance);
        QFETCH(QString, mic);
        // Set before the pass and removed right after it. No check stands in between, because a
        // failing QCOMPARE returns from the function and would leave the variable set for the
        // tests that follow.
        qputenv("HALVORIS_TUSBAUDIO_SIM",
                QFile::encodeName(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini"))));
        ShowFixture fixture;
        // Held until the end of the test; for the sound card this is what keeps the simulated card
        // alive during the pass.
        const std::shared_ptr<void> product = plugProduct(quint16(vid), quint16(pid), interfaceNumber);
        DacDevicePage &page = *fixture.page;
        QWidget *subItemColumn = page.columns[DacDevicePage::SubItemColumn];
        // Starts in the state opposite to the expected one, so that a pass that does nothing
        // fails: visible for "hidden", hidden for "shown". For "-" it starts hidden and has to
        // stay so.
        subItemColumn->setHidden(subItems != QLatin1String("hidden"));
        // Row 1 makes a reset to row 0 visible; with "-" the row has to remain 1.
        page.settingsList->setCurrentRow(1);
        // Taken before the pass, for the rows in which an empty column means that the text must
        // not change.
        const QString balanceBefore = page.balanceLabels[0]->text();
        const QString micBefore = page.adcValue->text();

        fixture.rig.pages->onUsbDeviceOnline(
            DevicePagesRig::usbReport(quint16(vid), quint16(pid), interfaceNumber, eqPoints, QStringLiteral("P")));
        qunsetenv("HALVORIS_TUSBAUDIO_SIM");

        const QStringList &calls = fixture.rig.soundEffect.calls;
        QFETCH(int, bar);
        // The whole list is compared, not just its last entry, so placing the bar twice in one
        // pass also fails.
        QCOMPARE(fixture.rig.shell.shownSideBars, QVector<int>({ bar }));
        QCOMPARE(fixture.rig.shell.homeThumbnails, QVector<bool>({ withEq }));
        QCOMPARE(calls.contains(QStringLiteral("readDefultEqData")), withEq);
        QCOMPARE(fixture.rig.cloud.calls.contains(QStringLiteral("curve cache")), withEq);
        QCOMPARE(calls.contains(QStringLiteral("clear curves")), withEq);
        // The surround restore runs once, after the device EQ was read.
        QCOMPARE(calls.count(QStringLiteral("restore")), withEq ? 1 : 0);
        // indexOf returns -1 for a call never made, so this order check relies on the two checks
        // above having proved that both calls exist.
        if (withEq)
            QVERIFY(calls.indexOf(QStringLiteral("restore")) > calls.indexOf(QStringLiteral("readDefultEqData")));
        QTEST(lastCall(calls, QStringLiteral("game")), "game");
        QTEST(lastCall(calls, QStringLiteral("preamp")), "preamp");
        QTEST(lastCall(calls, QStringLiteral("rows")), "rows");
        QTEST(lastCall(calls, QStringLiteral("selector")), "selector");
        QTEST(lastCall(calls, QStringLiteral("official")), "selector");
        QTEST(fixture.rig.pages->checker().isRunning(), "checker");
        QCOMPARE(subItemColumn->isHidden(), subItems != QLatin1String("shown"));
        QCOMPARE(page.settingsList->currentRow(), subItems == QLatin1String("-") ? 1 : 0);
        QCOMPARE(page.balanceLabels[0]->text(), balance.isEmpty() ? balanceBefore : balance);
        QCOMPARE(page.adcValue->text(), mic.isEmpty() ? micBefore : mic);
    }

    void aNewModelEmptiesTheMatchedPresetBeforeTheMatch_data()
    {
        QTest::addColumn<bool>("sameModel");
        QTest::addColumn<QString>("idAtMatch");
        QTest::newRow("same model") << true << "42";
        QTest::newRow("another model") << false << "";
    }

    void aNewModelEmptiesTheMatchedPresetBeforeTheMatch()
    {
        QFETCH(bool, sameModel);
        ShowFixture fixture;
        plugProduct(0x3302, 0x4367, 3);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x3302, 0x4367, 3, 8, QStringLiteral("P")));
        // Set after the first pass, as if its match had found this preset. The second pass then
        // either keeps it or empties it.
        GLOB_CurrMatchEqID = QStringLiteral("42");
        // A copy, so that changing the model name below does not alter the record the pages took
        // from the first pass.
        QSharedPointer<UsbDeviceInfo> again(new UsbDeviceInfo(*GLOB_CurrConnDeviceInfo.get()));
        // The model name is the one thing that differs; the ids remain those of the plugged
        // dongle, whose settings can still be read.
        if (!sameModel)
            again->modelName = QStringLiteral("KYRAL II");
        GLOB_CurrConnDeviceInfo = again;
        fixture.rig.pages->slotUiShowOrHide(again, 1);
        QTEST(fixture.rig.cloud.matchIdsSeen.last(), "idAtMatch");
        QCOMPARE(GLOB_CurrDeviceName, again->modelName);
    }

    // The preset the match found is marked only while the fifth band is peaking: a low-pass one is a game preset's.
    void matchedDevicePresetNeedsAPeakingFifthBand_data()
    {
        QTest::addColumn<int>("fifthBandType");
        QTest::addColumn<bool>("marked");
        QTest::newRow("peaking") << 0 << true;
        QTest::newRow("low-pass") << 1 << false;
    }

    void matchedDevicePresetNeedsAPeakingFifthBand()
    {
        QFETCH(int, fifthBandType);
        ShowFixture fixture;
        // Ids eq-0 to eq-2, so the id the match reports, eq-1, belongs to radio button 1.
        QVector<SoundEffectItem> items(3);
        for (int i = 0; i < items.size(); ++i)
            items[i].eqId = QStringLiteral("eq-%1").arg(i);
        fixture.rig.pages->createDevicePresetSoundEffectDisplay(QString(), items);
        fixture.rig.soundEffect.fifthBandType = fifthBandType;
        // Runs in place of the server's match and stores the id a successful match would leave.
        // Marking the radio button is left to the pages.
        fixture.rig.cloud.duringMatch = [] { GLOB_CurrMatchEqID = QStringLiteral("eq-1"); };
        plugProduct(0x31B2, 0x1112, 2);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("C")));
        // The id stays in both rows: the type of the fifth band decides the mark, not the result
        // of the match.
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("eq-1"));
        QTEST(fixture.rig.pages->devicePresetList().radio(1)->isChecked(), "marked");
    }

    // The row shown on the DSP bar carries over to the DAC bar placed for a DAC plugged in alone.
    void theShownRowCarriesOverToThePlacedBar_data()
    {
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<int>("dacBarRows");
        QTest::addColumn<int>("placedRow");
        QTest::newRow("row 2") << 2 << 8 << 2;
        // Row 6 does not exist on a bar of three rows. The bar then shows row 1, and not its last
        // row, 2.
        QTest::newRow("past the end") << 6 << 3 << 1;
    }

    void theShownRowCarriesOverToThePlacedBar()
    {
        QFETCH(int, shownRow);
        QFETCH(int, dacBarRows);
        ShowFixture fixture;
        // Makes the DSP bar the one on display before any product is placed, so its row is the one
        // to carry over.
        fixture.rig.shell.firstSideBar = 1;
        fixture.rig.sideBars.at(1)->setCurrentIndex(shownRow);
        SideBar *dacBar = fixture.rig.sideBars.at(2);
        // The bar is refilled so that its length comes from the row of the test, not from the
        // items the rig gave it.
        dacBar->clearItems();
        for (int row = 0; row < dacBarRows; ++row)
            dacBar->addItem(QIcon(), QIcon(), QIcon(), QString::number(row));
        plugProduct(0x2FC6, 0xF070, 0);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("P")));
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 2);
        QTEST(dacBar->currentIndex(), "placedRow");
    }

    void aMenuSwitchKeepsTheMenusRow()
    {
        ShowFixture fixture;
        plugProduct(0x3302, 0x43D4, 3);
        plugProduct(0x31B2, 0x1112, 2);
        const DeviceInfo dsp = DevicePagesRig::usbReport(0x3302, 0x43D4, 3, 8, QStringLiteral("P"));
        const DeviceInfo cable = DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("P"));
        fixture.rig.pages->onUsbDeviceOnline(dsp);
        fixture.rig.pages->onUsbDeviceOnline(cable);
        fixture.rig.sideBars.at(1)->setCurrentIndex(2);
        // The home menu asks for row 0, whatever the bar on display shows.
        fixture.rig.pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, QStringLiteral("x"), cable.deviceId);
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 0);
        // A row carried over from the DSP bar would be 2 here.
        QCOMPARE(fixture.rig.sideBars.at(0)->currentIndex(), 0);
    }

    void aDacWithoutItsObjectKeepsTheBar()
    {
        ShowFixture fixture;
        const std::shared_ptr<void> dac = plugProduct(0x2FC6, 0xF070, 0);
        const DeviceInfo report = DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("P"));
        fixture.rig.pages->onUsbDeviceOnline(report);
        // Stopped by hand, so that a running checker at the end could only have been started by
        // the second pass.
        fixture.rig.pages->checker().stopDeviceChecker();
        const int placed = fixture.rig.shell.shownSideBars.size();
        // The device is still reported and current, but its entry in the map holds no object any
        // more.
        GLOB_map_ruz_libusb.setNull(report.deviceId);
        fixture.rig.pages->slotUiShowOrHide(GLOB_CurrConnDeviceInfo.get(), 1);
        // The number of placements is compared, because placing bar 2 again would leave the last
        // entry the same.
        QCOMPARE(fixture.rig.shell.shownSideBars.size(), placed);
        QVERIFY(!fixture.rig.pages->checker().isRunning());
    }

    void aRemovalDuringTheMatchTouchesNoPage()
    {
        ShowFixture fixture;
        auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
        SimHidBus::instance().plug(dongle);
        const DeviceInfo report = DevicePagesRig::usbReport(0x3302, 0x4367, 3, 8, QStringLiteral("DSP"));
        // Captures by reference, which holds because the hook runs inside the onUsbDeviceOnline
        // call below, while report is still in scope.
        fixture.rig.cloud.duringMatch = [&] {
            // Queued by the pass; released here as a nested loop would let an unplug through.
            GLOB_map_zove_hid.setNull(report.deviceId);
        };
        fixture.rig.pages->onUsbDeviceOnline(report);
        // This is the first product of the fixture, so an empty list shows that the pass stopped
        // after the match instead of going on to place a bar.
        QVERIFY(fixture.rig.shell.shownSideBars.isEmpty());
        QVERIFY(!fixture.rig.pages->checker().isRunning());
        QVERIFY(!fixture.rig.soundEffect.calls.contains(QStringLiteral("tab 3")));
    }
};

// The Q_OBJECT class is defined in a source file, so its moc code has to be included in the same
// file, after the class.
HALVORIS_TEST_CLASS(TestShowOrHide)
#include "tst_showorhide.moc"
