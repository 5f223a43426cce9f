/*
 * Drives the DAC page's own widgets against simulated devices and checks what reaches the device,
 * the toasts and the other pages. A fixture builds the rig, creates the page, plugs one simulated
 * product on its bus and then reports it online, so a test starts with the product linked. Clicks,
 * slider moves and emitted signals then go through the page to the simulated device, whose
 * registers the test reads back. The amplifier, the DSP dongle and the register dongle take
 * different paths, so several tests repeat a step for more than one of them. The globals and buses
 * are shared, so where two fixtures overlap, the checks on the first are finished before the
 * second is built.
 */
#include "ClickableLabel.h"
#include "DacDevicePage.h"
#include "DacPageControls.h"
#include "DacPageRules.h"
#include "DevicePagesRig.h"
#include "DevicePresetList.h"
#include "FirmwarePort.h"
#include "Globals.h"
#include "Looks.h"
#include "MarqueeLabel.h"
#include "SideBar.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimUsbBus.h"
#include "SlidableProgressBar.h"
#include "SoundEffectItem.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"
#include "TextIconButton.h"
#include "ThemeSheets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// Keeps the versions handed to the firmware area, so a test can tell which firmware value the page
// read last.
class RecordingFirmware : public NullFirmwarePort
{
public:
    void showDeviceVersion(const QString &version) override { versions << version; }
    QStringList versions;
};

// The device page built over the rig, with a DAC/amplifier or DSP dongle arrived as the sole product.
struct DacFixture
{
    // The vendor id chooses the simulated product, and 0 leaves the page without one. The order
    // matters: the firmware port is set before the page exists, and the device is on its bus
    // before the online report, because the report makes the pages open it.
    explicit DacFixture(quint16 vendor = 0, quint16 product = 0)
    {
        rig.shell.firmwarePort = &firmware;
        page = qobject_cast<DacDevicePage *>(rig.pages->createTypecDevicePage());
        if (vendor == 0x2FC6) {
            dac = std::make_shared<SimDacAmp>(product);
            // Firmware 9 passes the DRE check without a question; dreGate lowers it to 8 to get
            // the refusal.
            dac->setValue(SimDacAmp::FIRMWARE, 9);
            SimUsbBus::instance().plug(dac);
            rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, product, 0, 0, QStringLiteral("Amp")));
        } else if (vendor == 0x3302) {
            dongle = std::make_shared<SimDspDongle>(product, 3);
            SimHidBus::instance().plug(dongle);
            rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x3302, product, 3, 8, QStringLiteral("DSP")));
        } else if (vendor == 0x31B2) {
            // The `product` argument is not used here: the cable is 0x1112 on interface 2, and the
            // report below has to carry the same two values for the pages to find it.
            cable = std::make_shared<SimRegisterDongle>(0x1112, 2);
            SimHidBus::instance().plug(cable);
            rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x31B2, 0x1112, 2, 5, QStringLiteral("Cable")));
        }
        // Drops the toasts of the arrival, so the tests can count and compare only what their own
        // actions show.
        rig.shell.toasts.clear();
    }
    // The fixture owns the page. It is deleted in the destructor's body, before the members are
    // destroyed, so it goes while the rig's device pages still exist.
    ~DacFixture() { delete page; }

    // Clicks the real button, so the button group's signals run as for a user; calling setChecked
    // would not emit a click.
    void click(QButtonGroup *group, int id) { group->button(id)->click(); }

    DevicePagesRig rig;
    RecordingFirmware firmware;
    DacDevicePage *page = nullptr;
    std::shared_ptr<SimDacAmp> dac;
    std::shared_ptr<SimDspDongle> dongle;
    std::shared_ptr<SimRegisterDongle> cable;
};

// Row i gets the id "eq-i" and a name ending in i in both languages, so a check can tell the row,
// the id and the language apart.
QVector<SoundEffectItem> presets(int count)
{
    QVector<SoundEffectItem> items;
    for (int i = 0; i < count; ++i) {
        SoundEffectItem item;
        item.effectName = QStringLiteral("预设%1").arg(i);
        item.effectNameJa = QStringLiteral("プリセット%1").arg(i);
        item.eqId = QStringLiteral("eq-%1").arg(i);
        items << item;
    }
    return items;
}

// Counts the checked buttons one by one, because the group's checkedButton() returns a single
// button and would hide a second one left checked.
int checkedCount(QButtonGroup *group)
{
    int count = 0;
    for (QAbstractButton *button : group->buttons())
        count += button->isChecked() ? 1 : 0;
    return count;
}

} // namespace

class TestDacPage : public QObject
{
    Q_OBJECT

private slots:
    void pageStartsAsAPageWithoutDevice()
    {
        DacFixture fixture;
        DacDevicePage &page = *fixture.page;
        QVERIFY(!page.productButton->isEnabled());
        QCOMPARE(page.productButton->textLabel()->text(), QStringLiteral("请选择设备"));
        QCOMPARE(page.effectName->text(), QStringLiteral("默认音效"));
        QCOMPARE(page.presetList->count(), 5);
        // The five rows at their own height, (16 + 50) x 5, and the list's 32 px: 58 px a row made them scroll.
        QCOMPARE(page.presetList->maximumHeight(), 362);
        QCOMPARE(fixture.rig.pages->devicePresetList().radio(0)->text(), QStringLiteral("默认音效"));
        // No row is chosen at the start, although the effect name already shows the default one.
        // Saving in this state is answered with an information toast, see saveAndApply.
        QCOMPARE(fixture.rig.pages->devicePresetList().checkedId(), -1);
        QCOMPARE(page.settingsList->count(), 6);
        // isHidden() is asked because the page itself is not shown here: isVisible() would be
        // false for every child and prove nothing.
        QVERIFY(page.columns[DacDevicePage::SettingsColumn]->isHidden());
        QVERIFY(page.settingsList->itemWidget(page.settingsList->item(2))->isHidden());
        QVERIFY(page.settingsList->itemWidget(page.settingsList->item(3))->isHidden());
        QVERIFY(!page.settingsList->itemWidget(page.settingsList->item(4))->isHidden());
        // The slider counts half steps, so its ends of 255 stand for 127.5 in the label.
        QCOMPARE(page.balanceSliders[0]->minimum(), -255);
        QCOMPARE(page.balanceSliders[1]->maximum(), 255);
        QCOMPARE(page.balanceLabels[0]->text(), QStringLiteral("0"));
        QCOMPARE(page.micGainSlider->minimum(), -60);
        QVERIFY(!page.dreSwitch->switchButton()->isChecked());
    }

    // The page as a user sees it with an amplifier connected and its settings read back.
    void looks()
    {
        DacFixture fixture(0x2FC6, 0xF070);
        fixture.page->resize(1440, 860);
        const auto theme = [&fixture](int theme) { fixture.rig.pages->applyLook(theme); };
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(fixture.page, QStringLiteral("dacdevicepage"), theme));
    }

    // The slider value is twice the shown balance. For 3 the text is 3 / 2 = 1.5, the DAC's left
    // value is 3, and the DSP's left value is 3 / 2 cut to 1 and negated, -1. For 1 the DSP value
    // is cut to 0, so the smallest step changes nothing on a DSP dongle. Negative values fill the
    // right side instead, and the text carries no sign.
    void balanceConversion_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dacLeft");
        QTest::addColumn<int>("dacRight");
        QTest::addColumn<int>("dspLeft");
        QTest::addColumn<int>("dspRight");
        QTest::newRow("3") << 3 << "1.5" << 3 << 0 << -1 << 0;
        QTest::newRow("1") << 1 << "0.5" << 1 << 0 << 0 << 0;
        QTest::newRow("0") << 0 << "0" << 0 << 0 << 0 << 0;
        QTest::newRow("-255") << -255 << "127.5" << 0 << 255 << 0 << -127;
    }

    void balanceConversion()
    {
        QFETCH(int, value);
        const DacPageRules::Balance balance = DacPageRules::balance(value);
        QTEST(balance.text, "text");
        QTEST(balance.dacLeft, "dacLeft");
        QTEST(balance.dacRight, "dacRight");
        QTEST(int(balance.dspLeft), "dspLeft");
        QTEST(int(balance.dspRight), "dspRight");
        // The DSP side is sent as one byte, so -127 becomes 256 - 127 = 129.
        // volumeAndBalanceWrites finds the same 129 in the dongle.
        QCOMPARE(quint8(DacPageRules::balance(-255).dspRight), quint8(129));
    }

    void settingRadiosReachTheDevices()
    {
        {
            DacFixture fixture(0x2FC6, 0xF070);
            QSignalSpy homeFilter(fixture.rig.pages.get(), &DevicePages::homeFilterRowChanged);
            fixture.click(fixture.page->filterGroup, 4);
            // An amplifier takes the button's id as it is, 4 in register 0x01. The DSP dongle
            // further down stores the same choice as 5, one higher.
            QCOMPARE(int(fixture.dac->value(0x01)), 4);
            // The home page shows the filter as well and follows by this signal, which has to come
            // exactly once for one click.
            QCOMPARE(homeFilter.size(), 1);
            QCOMPARE(homeFilter.at(0).at(0).toInt(), 4);
            QCOMPARE(fixture.rig.shell.toasts.size(), 1);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("设置滤波器类型成功"));
            QCOMPARE(fixture.page->settingValues[1]->text(), QStringLiteral("NOS非过采样滤波器"));
            fixture.click(fixture.page->lightGroup, 0);
            QCOMPARE(int(fixture.dac->value(0x06)), 0);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("开启灯光成功"));
            // The light's two states are coded per family: on and off are 0 and 2 for the
            // amplifier, but 1 and 0 for the DSP dongle.
            fixture.click(fixture.page->lightGroup, 1);
            QCOMPARE(int(fixture.dac->value(0x06)), 2);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("关闭灯光成功"));
            // Every request fails from here on, so a retry cannot turn the write into a success.
            fixture.dac->failNextRequests(SimUsbDevice::Always, -EPIPE);
            fixture.click(fixture.page->outputModeGroup, 1);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("设置DAC输出模式失败"));
            // After a failed write the clicked button stays checked; the page does not go back to
            // the previous choice.
            QVERIFY(fixture.page->outputModeGroup->button(1)->isChecked());
        }
        {
            DacFixture fixture(0x3302, 0x4367);
            fixture.click(fixture.page->filterGroup, 4);
            QCOMPARE(int(fixture.dongle->setting(0x11)), 5);
            fixture.click(fixture.page->lightGroup, 0);
            QCOMPARE(int(fixture.dongle->setting(0x18)), 1);
            fixture.click(fixture.page->lightGroup, 1);
            QCOMPARE(int(fixture.dongle->setting(0x18)), 0);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("关闭灯光成功"));
        }
        {
            DacFixture fixture;
            fixture.click(fixture.page->gainGroup, 1);
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
            QCOMPARE(fixture.rig.shell.toasts.last().status, Toast::Error);
            // Without a device the click still moves the radio, and only the error toast tells
            // that nothing was set.
            QVERIFY(fixture.page->gainGroup->button(1)->isChecked());
        }
    }

    void volumeAndBalanceWrites()
    {
        DacFixture fixture(0x2FC6, 0xF070);
        // The signal is emitted directly instead of dragging the bar. The amplifier stores the
        // volume doubled, 40 as 80, while the DSP dongle below stores 40.
        emit fixture.page->volumeBars[0]->valueChangedOnRelease(40);
        QCOMPARE(int(fixture.dac->value(0x04)), 80);
        // The flag for a running DAC operation has to be down again once the write has returned.
        QVERIFY(!GLOB_is_dacamp_on_operate_state);
        // Only the second slider is moved, yet both labels change: the page shows the balance in
        // two places and keeps them together.
        fixture.page->balanceSliders[1]->setValue(3);
        QCOMPARE(fixture.page->balanceLabels[0]->text(), QStringLiteral("1.5"));
        QCOMPARE(fixture.page->balanceLabels[1]->text(), QStringLiteral("1.5"));

        DacFixture dsp(0x3302, 0x4367);
        emit dsp.page->volumeBars[0]->valueChangedOnRelease(40);
        QCOMPARE(int(dsp.dongle->setting(0x85)), 40);
        dsp.page->balanceSliders[0]->setValue(-255);
        QCOMPARE(int(dsp.dongle->balance(1)), 129);
    }

    void heldRightArrowStopsAtTheEnd()
    {
        DacFixture fixture(0x2FC6, 0xF070);
        QSlider *slider = fixture.page->balanceSliders[0];
        {
            // Signals are blocked so that placing the slider writes nothing to the device. 252
            // leaves a few steps to the end at 255.
            const QSignalBlocker blocker(slider);
            slider->setValue(252);
        }
        ClickableLabel *arrow = fixture.page->rightArrows[0];
        // Short intervals make the repeats come quickly; the request record is cleared so that it
        // holds only what the held arrow causes.
        arrow->setLongPressIntervals(5, 2);
        fixture.dac->clearRequests();
        QTest::mousePress(arrow, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return slider->value() == 255; }, 3000));
        // Taken once the slider has reached 255. At least three more repeats are awaited with the
        // button still down, and the number must not grow.
        const int writes = fixture.dac->requestCount();
        // Repeats keep coming while held; none may write past the end.
        QSignalSpy repeats(arrow, &ClickableLabel::longPressTriggered);
        QVERIFY(TestHelpers::waitUntil([&] { return repeats.size() >= 3; }, 3000));
        QTest::mouseRelease(arrow, Qt::LeftButton);
        QCOMPARE(fixture.dac->requestCount(), writes);
        QVERIFY(writes >= 2);
    }

    void dreGate()
    {
        DacFixture old(0x2FC6, 0xF070);
        // The version is lowered after the arrival, so the refusal shows that the page reads the
        // firmware when the switch is used and does not rely on what it read before. Register 0x09
        // is preset to 7, since switching on writes 0: a 7 afterwards means that nothing was
        // written.
        old.dac->setValue(SimDacAmp::FIRMWARE, 8);
        old.dac->setValue(0x09, 7);
        old.rig.shell.confirmAnswers.enqueue(true);
        old.page->dreSwitch->switchButton()->setChecked(true);
        QVERIFY(!old.page->dreSwitch->switchButton()->isChecked());
        QCOMPARE(int(old.dac->value(0x09)), 7);
        QCOMPARE(old.firmware.versions.last(), QStringLiteral("8"));
        QCOMPARE(old.rig.shell.questions.size(), 1);
        // A yes to the question leads to navigation target 7 with entry 3 of the third side bar,
        // the same place dacWithInitialFirmwareOffersTheUpgrade ends at.
        QCOMPARE(old.rig.shell.navigations.last(), 7);
        QCOMPARE(old.rig.sideBars.at(2)->currentIndex(), 3);

        DacFixture recent(0x2FC6, 0xF070);
        recent.dac->setValue(0x09, 7);
        recent.page->dreSwitch->switchButton()->setChecked(true);
        QCOMPARE(int(recent.dac->value(0x09)), 0);
        QVERIFY(recent.rig.shell.questions.isEmpty());
    }

    void saveAndApply()
    {
        {
            DacFixture fixture(0x3302, 0x4367);
            // Nothing is chosen yet, so there is nothing to save: an information toast, not an
            // error.
            fixture.page->saveButton->click();
            QCOMPARE(fixture.rig.shell.toasts.last().status, Toast::Info);
            fixture.rig.pages->devicePresetList().radio(2)->setChecked(true);
            fixture.page->saveButton->click();
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("音效保存至设备成功"));
            QVERIFY(fixture.rig.pages->devicePresetList().radio(2)->isChecked());
        }
        {
            DacFixture fixture(0x31B2);
            fixture.cable->setFault(SimHidDongle::Fault::FailureCode);
            fixture.rig.pages->devicePresetList().radio(1)->setChecked(true);
            fixture.page->saveButton->click();
            // The text goes on after the blank with a detail that is not pinned here, so only the
            // start is compared.
            QVERIFY(fixture.rig.shell.lastToast().startsWith(QStringLiteral("音效保存至设备失败 ")));
            QCOMPARE(fixture.rig.shell.toasts.last().status, Toast::Error);
        }
        {
            DacFixture fixture(0x3302, 0x4367);
            // The product stays on the list but its device object is gone. Saving has to notice
            // the null entry and report a missing device.
            GLOB_map_zove_hid.setNull(fixture.rig.pages->getCurrDeviceName());
            fixture.rig.pages->devicePresetList().radio(1)->setChecked(true);
            fixture.page->saveButton->click();
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        }
        {
            // Only the dongles store a preset from here: no success is claimed for anything else.
            DacFixture fixture(0x2FC6, 0xF070);
            fixture.rig.pages->devicePresetList().radio(1)->setChecked(true);
            fixture.page->saveButton->click();
            QCOMPARE(fixture.rig.shell.lastToast(), QStringLiteral("当前设备不支持音效调节"));
            QCOMPARE(fixture.rig.shell.toasts.last().status, Toast::Error);
            QVERIFY(fixture.rig.soundEffect.calls.filter(QStringLiteral("apply")).isEmpty());
        }
    }

    void presetRebuild()
    {
        DacFixture fixture(0x3302, 0x4367);
        DevicePages &pages = *fixture.rig.pages;
        GLOB_CurrMatchEqID = QStringLiteral("eq-1");
        pages.createDevicePresetSoundEffectDisplay(QString(), presets(3));
        // Three rows: (16 + 50) x 3 + 32 = 230. With twelve presets the height stops at eight
        // rows, (16 + 50) x 8 + 32 = 560.
        QCOMPARE(fixture.page->presetList->maximumHeight(), 230);
        QCOMPARE(checkedCount(pages.devicePresetList().group()), 1);
        QVERIFY(pages.devicePresetList().radio(1)->isChecked());
        // Exactly three buttons are left, so the five of the start page were taken out of the
        // group and not merely hidden.
        QCOMPARE(pages.devicePresetList().group()->buttons().size(), 3);
        QCOMPARE(fixture.page->eqFilterTypeGroup->button(2)->text(), QStringLiteral("预设2"));
        QVERIFY(fixture.page->eqFilterTypeGroup->button(1)->isChecked());

        // Language 2 selects the Japanese names. It is read while the rows are built, so it can be
        // set back to 0 at once and the rows keep their text.
        GLOB_CurrLanguage = 2;
        pages.createDevicePresetSoundEffectDisplay(QString(), presets(12));
        GLOB_CurrLanguage = 0;
        QCOMPARE(fixture.page->presetList->maximumHeight(), 560);
        // Showing the rows for the product keeps the eight-row height: the rest scroll.
        pages.devicePresetList().showForProduct(false, QString(), QString(), false);
        QCOMPARE(fixture.page->presetList->maximumHeight(), 560);
        QCOMPARE(pages.devicePresetList().radio(0)->text(), QStringLiteral("プリセット0"));
        QCOMPARE(pages.devicePresetList().group()->buttons().size(), 12);
        GLOB_CurrMatchEqID.clear();

        DacFixture other(0x3302, 0x43D4);
        other.rig.pages->createDevicePresetSoundEffectDisplay(QString(), presets(3));
        // This product does not get the presets in its quick group, so the first button keeps an
        // empty text. matchedPresetInTheQuickGroup gets an empty name for it for the same reason.
        QVERIFY(other.page->eqFilterTypeGroup->button(0)->text().isEmpty());
    }

    void matchedPresetInTheQuickGroup()
    {
        DacFixture fixture(0x3302, 0x4367);
        DevicePages &pages = *fixture.rig.pages;
        GLOB_CurrMatchEqID.clear();
        pages.createDevicePresetSoundEffectDisplay(QString(), presets(3));
        // The return value is the name of the marked preset. An id that is not in the list, or a
        // product whose quick group is not filled, gives an empty string.
        QCOMPARE(pages.checkQuickPresetByEqId(QStringLiteral("eq-2")), QStringLiteral("预设2"));
        QVERIFY(fixture.page->eqFilterTypeGroup->button(2)->isChecked());
        QCOMPARE(fixture.page->settingValues[5]->text(), QStringLiteral("预设2"));
        // Marked, not applied: nothing went to the device.
        QVERIFY(fixture.rig.shell.toasts.isEmpty());
        QVERIFY(pages.checkQuickPresetByEqId(QStringLiteral("eq-9")).isEmpty());

        DacFixture other(0x3302, 0x43D4);
        other.rig.pages->createDevicePresetSoundEffectDisplay(QString(), presets(3));
        QVERIFY(other.rig.pages->checkQuickPresetByEqId(QStringLiteral("eq-2")).isEmpty());
    }
};

HALVORIS_TEST_CLASS(TestDacPage)
#include "tst_dacpage.moc"
