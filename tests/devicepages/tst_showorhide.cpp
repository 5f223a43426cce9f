#include "DacDevicePage.h"
#include "DeviceCheckerControl.h"
#include "DevicePagesRig.h"
#include "DeviceReadBack.h"
#include "Globals.h"
#include "SideBar.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimUsbBus.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

// The device page built and the area started, so that announcements adapt the window.
struct ShowFixture
{
    ShowFixture()
    {
        page.reset(qobject_cast<DacDevicePage *>(rig.pages->createTypecDevicePage()));
        rig.pages->start();
    }
    DevicePagesRig rig;
    std::unique_ptr<DacDevicePage> page;
};

} // namespace

class TestShowOrHide : public QObject
{
    Q_OBJECT

private slots:
    void dspReadBack_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("filterCode");
        QTest::addColumn<QString>("balanceText");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("filter");
        QTest::newRow("left 250, code 0") << 250 << 0 << 0 << "6.0" << 12 << "低延迟快速陡降";
        QTest::newRow("right 250, code 1") << 0 << 250 << 1 << "6.0" << -12 << "低延迟快速陡降";
        QTest::newRow("even, code 5") << 0 << 0 << 5 << "0.0" << 0 << "NOS非过采样滤波器";
        QTest::newRow("code 6") << 0 << 0 << 6 << "0.0" << 0 << "未知";
    }

    void dspReadBack()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, filterCode);
        ShowFixture fixture;
        auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
        dongle->setBalance(0, quint8(left));
        dongle->setBalance(1, quint8(right));
        dongle->setSetting(0x11, quint8(filterCode));
        SimHidBus::instance().plug(dongle);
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
        dac->setValue(0x01, 4);
        SimUsbBus::instance().plug(dac);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp")));
        QCOMPARE(fixture.page->settingValues[2]->text(), QStringLiteral("Class AB"));
        QVERIFY(!fixture.page->dreSwitch->switchButton()->isChecked());
        QCOMPARE(fixture.page->settingValues[1]->text(), QStringLiteral("NOS非过采样滤波器"));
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
        QCOMPARE(fixture.page->adcValue->text(), QStringLiteral("-3dB"));
        QCOMPARE(fixture.page->adcSlider->value(), -3);
        QCOMPARE(cable->registerWords(0x65).first, quint16(quint8(qint8(-7))));
        QVERIFY(GLOB_EQData4Device == QStringLiteral("1,2,3"));
        QVERIFY(!fixture.rig.pages->checker().isRunning());
        QCOMPARE(fixture.rig.shell.shownSideBars.last(), 0);
    }

    void aRemovalDuringTheMatchTouchesNoPage()
    {
        ShowFixture fixture;
        auto dongle = std::make_shared<SimDspDongle>(0x4367, 3);
        SimHidBus::instance().plug(dongle);
        const DeviceInfo report = DevicePagesRig::usbReport(0x3302, 0x4367, 3, 8, QStringLiteral("DSP"));
        fixture.rig.cloud.duringMatch = [&] {
            // Queued by the pass; released here as a nested loop would let an unplug through.
            GLOB_map_zove_hid.setNull(report.deviceId);
        };
        fixture.rig.pages->onUsbDeviceOnline(report);
        QVERIFY(fixture.rig.shell.shownSideBars.isEmpty());
        QVERIFY(!fixture.rig.pages->checker().isRunning());
        QVERIFY(!fixture.rig.soundEffect.calls.contains(QStringLiteral("tab 3")));
    }
};

HALVORIS_TEST_CLASS(TestShowOrHide)
#include "tst_showorhide.moc"
