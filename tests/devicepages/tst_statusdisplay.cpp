/*
 * Feeds status values to the display of the device page and checks that labels, bars and buttons
 * follow them without anything being written back to the device. Most tests call the display's
 * slots directly with chosen raw values; one lets the checker poll a simulated amplifier and
 * inspects the requests that reached it. The current device family and the flag for a running
 * volume write are GLOB_ variables, which the tests set before they feed values that depend on
 * them. ASIO changes leave the page through the shell's sound card port, where AsioConsole records
 * them.
 */
#include "DacDevicePage.h"
#include "DacStatusDisplay.h"
#include "DeviceCheckerControl.h"
#include "DevicePagesRig.h"
#include "Globals.h"
#include "SimDacAmp.h"
#include "SimUsbBus.h"
#include "SlidableProgressBar.h"
#include "SoundCardPort.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Turns each call into a short text in the order of arrival, so one list comparison checks which
// calls came, with what values and in what order.
class AsioConsole : public NullSoundCardPort
{
public:
    void showAsioSampleRate(uint rate) override { calls << QStringLiteral("rate %1").arg(rate); }
    void setAsioBufferSizes(const QList<uint> &sizes) override
    {
        QStringList texts;
        for (uint size : sizes)
            texts << QString::number(size);
        calls << QStringLiteral("sizes ") + texts.join(QLatin1Char(','));
    }
    void showAsioBufferSize(uint size) override { calls << QStringLiteral("size %1").arg(size); }
    QStringList calls;
};

struct DisplayFixture
{
    DisplayFixture()
    {
        // The shell gets a plain pointer to a member of this fixture, and gets it before the page
        // and its display are used.
        rig.shell.soundCardPort = &console;
        page.reset(qobject_cast<DacDevicePage *>(rig.pages->createTypecDevicePage()));
        display = rig.pages->statusDisplay();
    }
    DevicePagesRig rig;
    AsioConsole console;
    std::unique_ptr<DacDevicePage> page;
    // Borrowed from the pages; the fixture does not delete it.
    DacStatusDisplay *display = nullptr;
};

TUsbAudioASIOInstanceInfo asioInfo(uint rate, uint preferred, std::initializer_list<uint> sizes)
{
    // The braces zero the whole structure, so the size count starts at 0 and the loop below can
    // use it as its write index. The loop does not check the array's capacity; callers pass short
    // lists.
    TUsbAudioASIOInstanceInfo info {};
    info.currentSampleRate = rate;
    info.preferredSize = preferred;
    for (uint size : sizes)
        info.supportedSizes[info.supportedSizesCount++] = size;
    return info;
}

} // namespace

class TestStatusDisplay : public QObject
{
    Q_OBJECT

private slots:
    void playingFormatAndVolume()
    {
        DisplayFixture fixture;
        DacDevicePage &page = *fixture.page;
        GLOB_CurrDeviceFamily = DeviceFamily::DacAmp;
        GLOB_is_dacamp_on_operate_state = false;
        // The fourth argument is the raw volume and runs against the bar: 255 gives 0 and 0 gives
        // 60.
        fixture.display->onStatusChecked(0, 0x20, 0, 255, 0, 0);
        QCOMPARE(page.sampleRateLabels[0]->text(), QStringLiteral("DSD DoP64"));
        QCOMPARE(page.sampleRateLabels[1]->text(), QStringLiteral("DSD DoP64"));
        QCOMPARE(page.volumeBars[0]->value(), 0);
        fixture.display->onStatusChecked(0, 0xFF, 0, 0, 0, 0);
        QCOMPARE(page.sampleRateLabels[0]->text(), QStringLiteral("未播放音乐"));
        QCOMPARE(page.volumeBars[1]->value(), 60);

        // While the user's own volume write runs, the bars stay.
        GLOB_is_dacamp_on_operate_state = true;
        // The raw volume 255 would pull the bars down to 0, so a bar still at 60 proves that it
        // was left alone while the format text moved on.
        fixture.display->onStatusChecked(0, 0x10, 0, 255, 0, 0);
        QCOMPARE(page.volumeBars[0]->value(), 60);
        QCOMPARE(page.sampleRateLabels[0]->text(), QStringLiteral("PCM 44.1K"));
        GLOB_is_dacamp_on_operate_state = false;
    }

    void settingsMirrorWithoutWrites()
    {
        DisplayFixture fixture;
        DacDevicePage &page = *fixture.page;
        GLOB_CurrDeviceFamily = DeviceFamily::DacAmp;
        // idClicked is emitted for clicks and not for setChecked, so an empty spy shows that the
        // buttons were set without acting as a user's choice.
        QSignalSpy filterClicks(page.filterGroup, &QButtonGroup::idClicked);
        QSignalSpy homeFilter(fixture.display, &DacStatusDisplay::homeFilterRowChanged);
        fixture.display->onStatusDACAMPDeviceFLLD(0, 4, 1, 1, 0);
        QCOMPARE(page.settingValues[1]->text(), QStringLiteral("NOS非过采样滤波器"));
        QVERIFY(page.filterGroup->button(4)->isChecked());
        QCOMPARE(homeFilter.size(), 1);
        QCOMPARE(page.settingValues[0]->text(), QStringLiteral("高增益 4Vrms"));
        QCOMPARE(page.settingValues[3]->text(), QStringLiteral("关闭"));
        QVERIFY(page.lightGroup->button(1)->isChecked());
        QCOMPARE(filterClicks.size(), 0);
        QVERIFY(fixture.rig.shell.toasts.isEmpty());

        // An unknown filter code changes the text alone: button 4 stays ticked and the home page
        // gets no second row change.
        fixture.display->onStatusDACAMPDeviceFLLD(0, 7, 0, 0, 0);
        QCOMPARE(page.settingValues[1]->text(), QStringLiteral("未知"));
        QVERIFY(page.filterGroup->button(4)->isChecked());
        QCOMPARE(homeFilter.size(), 1);

        GLOB_CurrDeviceFamily = DeviceFamily::DspDongle;
        fixture.display->onStatusGainLevel(0);
        QVERIFY(page.gainGroup->button(0)->isChecked());
        fixture.display->onStatusGainLevel(2);
        QCOMPARE(page.settingValues[0]->text(), QStringLiteral("低增益 2Vrms"));
    }

    void tenPollsOfADacOnlyRead()
    {
        DisplayFixture fixture;
        auto dac = std::make_shared<SimDacAmp>(0xF070);
        dac->setValue(SimDacAmp::FIRMWARE, 9);
        dac->setValue(0x01, 3);
        SimUsbBus::instance().plug(dac);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp")));
        // Drops what the first pass over the device sent, so that the loop below judges the
        // polling alone.
        dac->clearRequests();
        QSignalSpy filterClicks(fixture.page->filterGroup, &QButtonGroup::idClicked);
        fixture.rig.pages->checker().serve(fixture.rig.pages->getCurrDeviceName());
        QVERIFY(TestHelpers::waitUntil([&] { return dac->fetchCount() >= 20; }, 10000));
        // Stopped before the requests are read, so that polling adds no more of them during the
        // loop.
        fixture.rig.pages->checker().stopDeviceChecker();
        for (const SimUsbDevice::ControlRequest &request : dac->requests()) {
            // In a USB control request bit 7 of the request type is the direction; when it is
            // clear, data goes to the device.
            const bool send = !(request.requestType & 0x80);
            QVERIFY(!send || quint8(request.data.at(2)) >= 0xA0); // only read commands were sent
        }
        QVERIFY(fixture.page->filterGroup->button(3)->isChecked());
        QCOMPARE(filterClicks.size(), 0);
    }

    void asioReportsRebuildOnlyWhatChanged()
    {
        DisplayFixture fixture;
        fixture.display->rememberAsio(48000, { 64, 128, 256, 1024 }, 256);
        // The same sizes in another order count as unchanged, so the report causes no call.
        fixture.display->onStatusAsioSampleAndBufferSizeChanged(asioInfo(48000, 256, { 1024, 64, 128, 256 }));
        QVERIFY(fixture.console.calls.isEmpty());
        // Rate, sizes and preferred size all differ now, which gives three calls. The sizes go out
        // in ascending order: 1024 comes first in the report and last in the text.
        fixture.display->onStatusAsioSampleAndBufferSizeChanged(asioInfo(96000, 512, { 1024, 64, 512, 128, 256 }));
        QCOMPARE(fixture.console.calls, (QStringList { "rate 96000", "sizes 64,128,256,512,1024", "size 512" }));
    }
};

HALVORIS_TEST_CLASS(TestStatusDisplay)
#include "tst_statusdisplay.moc"
