/*
 * Runs the whole application window against simulated devices and checks that a change made in one
 * place shows up in its neighbours: home page, device pages, preset list and popups. The tests
 * build their surroundings first, then the window, then plug a device and wait for its family
 * before touching the pages. From there they drive the widgets or the simulated device and compare
 * three things: what the pages show, what the device received and which toasts were raised. Locals
 * are destroyed in reverse order, so what is declared before the window outlives it.
 */
#include "ClickableLabel.h"
#include "CustomCurveMenu.h"
#include "CustomMenu.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "CustomToolButton.h"
#include "DacDevicePage.h"
#include "DeviceCheckerControl.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DevicePresetList.h"
#include "EndToEndKit.h"
#include "EqEditorColumn.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "HomePage.h"
#include "LibraryColumn.h"
#include "RoundedWidget.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundEffectPages.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "TUsbAudioApiDll.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTest>
#include <optional>

using namespace EndToEnd;

namespace {

// The toast of a filter change. Its count tells a filter the user chose from one that was only
// mirrored to another page.
const char *const kSuccess = "设置滤波器类型成功";

// Copies the points of graph 0, so a curve taken earlier can still be compared after the plot is
// redrawn. The graph must exist, since it is used without a check; one without data gives an empty
// vector.
QVector<QPointF> curveOf(CustomPlot *plot)
{
    QVector<QPointF> points;
    for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
        points.append({ it->key, it->value });
    return points;
}

// A popup of the pages, its anchor and where the window keeps it.
struct Popup
{
    // Both pointers are borrowed from the window's pages, so a Popup must not be used once its
    // Window is gone.
    QWidget *menu;
    QWidget *anchor;
    FeatureArea::PopupMenu::Placement placement;
};

// Computes the menu's place from the current geometry of anchor and menu, so it has to be called
// again after either moves or changes size.
QPoint expectedTopLeft(const Popup &popup)
{
    // Screen coordinates, because the result is compared with the pos() of the menu.
    const QPoint at = popup.anchor->mapToGlobal(QPoint(0, 0));
    const QSize anchor = popup.anchor->size();
    const QSize menu = popup.menu->size();
    switch (popup.placement) {
    case FeatureArea::PopupMenu::Below:
        // Centred under the anchor with a gap of 8: an anchor of 100x20 at (300, 200) and a menu
        // of 160x90 give x = 300 + 50 - 80 = 270 and y = 200 + 20 + 8 = 228. The widths are halved
        // separately, which matters for odd ones: 101 and 160 give 50 - 80 = -30, while (101 -
        // 160) / 2 would be -29.
        return at + QPoint(anchor.width() / 2 - menu.width() / 2, anchor.height() + 8);
    case FeatureArea::PopupMenu::AboveFitted:
        // With the same sizes y = 200 - 90 - 8 = 102. A fitted menu is as wide as its anchor, so
        // the two halves cancel and x is the anchor's own.
        return at + QPoint(anchor.width() / 2 - menu.width() / 2, -menu.height() - 8);
    default:
        // Stands for Right: 56 beyond the anchor's right edge and centred on its height, here x =
        // 300 + 100 + 56 = 456 and y = 200 + 10 - 45 = 165.
        return at + QPoint(anchor.width() + 56, anchor.height() / 2 - menu.height() / 2);
    }
}

// Writes the dongle was sent; its settings and bands are read all the time, so reads do not count.
int writesTo(const SimDspDongle &dongle)
{
    int count = 0;
    // The second byte tells a write (0x01) from the other reports. The size is tested first
    // because at(1) is out of range on a shorter report; the comparison adds 1 or 0.
    for (const QByteArray &report : dongle.writes())
        count += report.size() > 1 && quint8(report.at(1)) == 0x01;
    return count;
}

// The official presets of the simulated DSP dongle on the fake cloud.
void addDonglePresets(FakeCloudService &service, int count)
{
    // The presets differ in their name and in the first number of their data: i = 0 gives 官方0 and
    // a leading 1, i = 2 gives 官方2 and a leading 3.
    for (int i = 0; i < count; ++i) {
        FakeCloudService::Preset preset;
        preset.deviceName = QStringLiteral("GRELO");
        preset.eqPointNum = 8;
        preset.eqName = QStringLiteral("官方%1").arg(i);
        preset.eqData = QStringLiteral("%1 100 0.7 0 1000 1 0 2000 1 0 4000 1 0 8000 1").arg(i + 1);
        preset.iirStr = QStringLiteral("0 0 0 0 0");
        service.addOfficialPreset(preset);
    }
}

// A click where the user clicks a radio: on its circle and text, delivered by the window system.
void clickRadio(QWidget &window, QRadioButton *radio)
{
    // initFrom() fills in only what every widget has, so the text is set by hand; without it the
    // style would compute the click area for a radio with no label.
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    const QRect onRadio = radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio);
    // The click goes to the native window, and Qt picks the widget under the point. The window
    // must therefore be on screen and the radio's page showing, or the click lands elsewhere.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, radio->mapTo(&window, onRadio.center()));
}

} // namespace

// Flows that cross from the device pages to a neighbouring area, in the whole window with simulated devices.
class TestDeviceFlows : public QObject
{
    Q_OBJECT

private slots:
    // Menu indexes and radio ids are the same filter numbers, so one number can be followed
    // through the device, the home menu and the DAC page.
    void homeFilterMenuAndDacPageFollowEachOther()
    {
        CleanState state;
        Window shell;
        DevicePages &pages = shell.devicePages();
        // A short interval, so the filter changed on the device at the end is noticed within the
        // wait.
        pages.checker().setInterval(50);
        CustomMenu *homeMenu = shell.window().homePage()->filterMenu();
        PluggedDacAmp dac(3);
        QVERIFY(waitForFamily(DeviceFamily::DacAmp));
        QButtonGroup *radios = pages.dacPage()->filterGroup;

        // The read-back marks the device's filter on the home menu silently: nothing is sent back.
        QVERIFY(TestHelpers::waitUntil([&] { return homeMenu->currentIndex() == 3; }));
        // The later totals of 1 and 2 count from this zero.
        QCOMPARE(shell.toastCount(kSuccess), 0);
        QCOMPARE(radios->checkedId(), 3);

        // A filter chosen on the DAC page moves the home mark silently: one success toast, the page's own.
        radios->button(1)->click();
        // The device must hold the new filter by the time click() returns, so this is compared
        // without a wait; only the home mark may follow later.
        QCOMPARE(dac.amp().value(0x01), quint8(1));
        QVERIFY(TestHelpers::waitUntil([&] { return homeMenu->currentIndex() == 1; }));
        QCOMPARE(shell.toastCount(kSuccess), 1);

        // A filter chosen at home checks the DAC page's radio and shows its text.
        homeMenu->setCurrentIndex(4);
        QCOMPARE(dac.amp().value(0x01), quint8(4));
        QVERIFY(TestHelpers::waitUntil([&] { return radios->checkedId() == 4; }));
        QCOMPARE(pages.dacPage()->settingValues[1]->text(), radios->button(4)->text());
        QCOMPARE(shell.toastCount(kSuccess), 2);

        // A filter changed on the device itself reaches both through the status checker, without a write.
        dac.amp().setValue(0x01, 2);
        // Both sides are awaited together, because neither is known to follow first. The toast
        // total staying at 2 then shows that the change was not taken for a user's choice.
        QVERIFY(TestHelpers::waitUntil([&] { return homeMenu->currentIndex() == 2 && radios->checkedId() == 2; }));
        QCOMPARE(shell.toastCount(kSuccess), 2);
    }

    void dspDonglePageFollowsTheEditorAndItsMicrophoneRange()
    {
        CleanState state;
        Window shell;
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        DacDevicePage *page = shell.devicePages().dacPage();
        CustomPlot *home = shell.window().homePage()->thumbnail();

        // The device page draws the curve being edited, as the home preview does.
        QVERIFY(TestHelpers::waitUntil([&] { return !curveOf(home).isEmpty(); }));
        // Taken only once the home curve has points: two empty plots would be equal and prove
        // nothing.
        const QVector<QPointF> read = curveOf(home);
        QCOMPARE(curveOf(page->eqPlot), read);
        SoundEffectPort &editor = shell.window().soundEffect();
        editor.applyComputedBands({ 0, 0, 0, 0, 0, 0, 0, 0 }, { 1000 }, { 6 }, { 1 });
        editor.slotReplotEQ();
        // The curve must first differ from the one read, or the next comparison would also pass if
        // neither plot had been redrawn.
        QVERIFY(curveOf(home) != read);
        QCOMPARE(curveOf(page->eqPlot), curveOf(home));

        // Its family's microphone range: both sliders, the ADC ruler and the limit labels.
        for (QSlider *slider : { page->adcSlider, page->micGainSlider }) {
            QCOMPARE(slider->minimum(), -15);
            QCOMPARE(slider->maximum(), 15);
        }
        QCOMPARE(page->adcScale->minimum(), -15.0f);
        QCOMPARE(page->adcScale->maximum(), 15.0f);
        QCOMPARE(page->adcScale->majorTickStep(), 5.0f);
        // Even labels carry the lower limit and odd ones the upper: 0 and 2 show -15dB, 1 and 3
        // show +15dB.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(page->dbLabels[i]->text(), QLatin1String(i % 2 ? "+15dB" : "-15dB"));
        // A drag past the end sends the family's limit, never a value outside it.
        page->adcSlider->setValue(-40);
        // The slider clamps -40 to its minimum. The setting is a signed byte, so -15 travels as
        // 0xF1 and would read as 241 without the cast.
        QCOMPARE(qint8(dongle->setting(0x02)), qint8(-15));
        page->micGainSlider->setValue(30);
        // Both sliders write setting 0x02, so this 15 has to replace the -15 sent just before.
        QCOMPARE(qint8(dongle->setting(0x02)), qint8(15));
    }

    void presetRowAppliesOnlyToALinkedDevice()
    {
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        addDonglePresets(service, 3);
        // The cloud is started, stocked and connected before the window exists, so the presets are
        // there whenever the window asks.
        CloudLineAt line(cloud);
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 3; }));
        // The list's page has to be showing, since clickRadio() clicks through the window.
        window.navigateTo(1);
        StyledListWidget *list = presets.list();

        // A click on a radio applies its preset like a click on its row.
        dongle->clearWrites();
        clickRadio(window, presets.radio(1));
        QCOMPARE(shell.toastCount(QStringLiteral("实时应用音效成功")), 1);
        // The writes made while connecting were cleared above, so any counted here come from the
        // click.
        QVERIFY(writesTo(*dongle) > 0);
        QCOMPARE(presets.checkedId(), 1);

        SimHidBus::instance().unplug(dongle);
        QVERIFY(waitForFamily(DeviceFamily::None));
        // Each choice without a device is refused and leaves the list as it was.
        const int shown = presets.checkedId();
        // The second attempt also proves that the row was put back: setCurrentRow(2) on a list
        // still at row 2 changes nothing, so no second toast would follow.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            list->setCurrentRow(2);
            QCOMPARE(shell.toastCount(QStringLiteral("当前尚未连接设备")), attempt);
            QCOMPARE(presets.checkedId(), shown);
            QCOMPARE(list->currentRow(), shown);
        }
    }

    void presetRowsWithoutPresetsApplyAndSaveNothing_data()
    {
        QTest::addColumn<bool>("cloudAnswers");
        QTest::addColumn<int>("rows");
        // Without a cloud line the list still offers five rows, but no preset stands behind them.
        QTest::newRow("cloud unreachable: built-in rows") << false << 5;
        QTest::newRow("no official presets") << true << 0;
    }

    void presetRowsWithoutPresetsApplyAndSaveNothing()
    {
        QFETCH(bool, cloudAnswers);
        QFETCH(int, rows);
        CleanState state;
        FakeCloud cloud;
        QVERIFY(cloud.start());
        FakeCloudService service(cloud);
        // Optional, so the line exists in only one of the two cases yet lasts to the end of the
        // test, and goes before the cloud it refers to.
        std::optional<CloudLineAt> line;
        if (cloudAnswers)
            line.emplace(cloud);
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        DevicePresetList &presets = shell.devicePages().devicePresetList();
        // An answering cloud empties the list some time after the start, so only that case waits.
        if (cloudAnswers)
            QVERIFY(TestHelpers::waitUntil([&] { return presets.count() == 0; }));
        QCOMPARE(presets.count(), rows);
        window.navigateTo(1);
        QPushButton *save = shell.devicePages().dacPage()->saveButton;

        // A row with nothing behind it stays off and can be chosen again.
        dongle->clearWrites();
        // Does nothing when the list is empty; that case tests the save button alone.
        for (int row = 0; row < rows; ++row) {
            clickRadio(window, presets.radio(row));
            QCOMPARE(presets.checkedId(), -1);
            QCOMPARE(presets.list()->currentRow(), -1);
        }
        // Under an empty list the save button is off; over rows nobody chose it asks for a choice.
        QCOMPARE(save->isEnabled(), rows > 0);
        // A disabled button ignores the click, hence no toast under an empty list.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(shell.toastCount(QStringLiteral("当前未选择任何官方音效项，请先点击选择再进行保存")),
                 rows > 0 ? 1 : 0);
        // Covers the row clicks and the save click together, as the writes were last cleared
        // before the loop.
        QCOMPARE(writesTo(*dongle), 0);
    }

    void driverPanelChangesReachTheSoundCardPage()
    {
        CleanState state;
        Window shell;
        shell.devicePages().checker().setInterval(50);
        // Loaded after the window, which loads the driver named by its own (here absent) configuration.
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        SimSoundCard card;
        card.control().useModel(true);
        SoundCardDevicePage &page = *shell.soundCard().devicePage();
        // The buffer size appearing marks the card as read, so the sample rate is then compared
        // without a wait.
        QVERIFY(TestHelpers::waitUntil([&] { return page.m_cklabel_asio_bufer_size->text() == QLatin1String("256"); },
                                       10000));
        QCOMPARE(page.m_cklabel_asio_sample_rate->text(), QStringLiteral("48000 Hz"));

        // The driver's own panel changes the rate, the buffer size and safe mode.
        TUsbAudioHandle handle = 0;
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        uint32_t instance = 0;
        // The buffer size is set through the ASIO instance belonging to the device, not through
        // the device handle, so the instance is looked up first.
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_GetASIORelation(handle, &instance), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_SetSampleRate(handle, 96000), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_SetASIOBufferPreferredSize(instance, 96000, 1024,
                                                                           SoundCardDevicePage::SafeModeOptions),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // Safe mode arrives with the last of the calls, so once the page shows it, the rate and
        // the buffer size are expected to be there too.
        QVERIFY(TestHelpers::waitUntil([&] { return page.m_swbtn_scdev_safe_mode->isChecked(); }));
        QCOMPARE(page.m_cklabel_asio_sample_rate->text(), QStringLiteral("96000 Hz"));
        QCOMPARE(page.m_menu_asio_sample_rate->currentIndex(), 2); // 44100, 48000, 96000
        QCOMPARE(page.m_cklabel_asio_bufer_size->text(), QStringLiteral("1024"));
        QCOMPARE(page.m_menu_asio_bufer_size->itemText(0), QStringLiteral("64"));
        QCOMPARE(page.m_menu_asio_bufer_size->currentIndex(), 3); // 64, 128, 256, 1024

        // Rate and size stay as they were and only the options drop to 0, so the switch has to
        // follow the options alone.
        QCOMPARE(GLOB_TUsbAudioApiDll.TUSBAUDIO_SetASIOBufferPreferredSize(instance, 96000, 1024, 0),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QVERIFY(TestHelpers::waitUntil([&] { return !page.m_swbtn_scdev_safe_mode->isChecked(); }));
    }

    void popupMenusFollowTheWindowAndCloseWithADevice()
    {
        CleanState state;
        Window shell;
        MainWindow &window = shell.window();
        QVERIFY(showOnScreen(window));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));

        HomePage *home = window.homePage();
        LibraryColumn *library = shell.soundEffects().library();
        SoundCardDevicePage *card = shell.soundCard().devicePage();
        // Each menu with its anchor and its side. The sound card's menus are included although the
        // device plugged in is a dongle: placing and closing must work for them as well.
        const QVector<Popup> placed {
            { home->filterMenu(), home->effectNameCard(), FeatureArea::PopupMenu::AboveFitted },
            { library->m_custommenu_sorteqgroup, library->m_label_sort, FeatureArea::PopupMenu::Below },
            { library->m_custommenu_myeq_filter, library->m_label_filter, FeatureArea::PopupMenu::Below },
            { card->m_menu_asio_sample_rate, card->m_cklabel_asio_sample_rate, FeatureArea::PopupMenu::Right },
            { card->m_menu_asio_bufer_size, card->m_cklabel_asio_bufer_size, FeatureArea::PopupMenu::Right },
            { card->m_menu_close_display_time, card->m_cklabel_close_display_time, FeatureArea::PopupMenu::Right },
            { card->m_menu_autoback_maindisplay, card->m_cklabel_autoback_maindisplay, FeatureArea::PopupMenu::Right },
            { card->m_menu_display_theme_color, card->m_cklabel_display_theme_color, FeatureArea::PopupMenu::Right },
            { card->m_menu_button_A_function, card->m_cklabel_button_A_function, FeatureArea::PopupMenu::Right },
            { card->m_menu_button_B_function, card->m_cklabel_button_B_function, FeatureArea::PopupMenu::Right },
        };
        const EqEditorColumn *editor = shell.soundEffects().editorColumn();
        // These are checked only for closing, not for their place.
        const QVector<QWidget *> hideOnly { editor->m_curvemenu_source, editor->m_curvemenu_desc,
                                            library->m_customtool_btn_earname->dropDown() };
        for (const Popup &popup : placed) {
            // Starts each menu away from its place, so it can be right later only if the window
            // moved it there.
            popup.menu->move(0, 0);
            popup.menu->show();
        }
        for (QWidget *menu : hideOnly)
            menu->show();

        // Resizing shifts anchors within the window and moving shifts them on the screen; the
        // menus have to follow both.
        window.resize(1800, 1000);
        window.move(window.pos() + QPoint(12, 7));
        for (const Popup &popup : placed) {
            // Retries, because layout and move events may arrive later, and works out the expected
            // place anew on each try as the anchors settle.
            QTRY_COMPARE(popup.menu->pos(), expectedTopLeft(popup));
            if (popup.placement == FeatureArea::PopupMenu::AboveFitted)
                QCOMPARE(popup.menu->width(), popup.anchor->width());
        }

        SimHidBus::instance().unplug(dongle);
        QVERIFY(waitForFamily(DeviceFamily::None));
        // isHidden() asks whether the menu itself was hidden; a failure names the anchor to show
        // which menu stayed open.
        for (const Popup &popup : placed)
            QVERIFY2(popup.menu->isHidden(), qPrintable(popup.anchor->objectName()));
        for (QWidget *menu : hideOnly)
            QVERIFY(menu->isHidden());
    }
};

HALVORIS_TEST_CLASS(TestDeviceFlows)
#include "tst_deviceflows.moc"
