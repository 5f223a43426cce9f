/*
 * Drives the virtual surround page through its mode bar, room radios and switch, then checks what
 * reaches a simulated register dongle. A rig builds the page inside the sound effect area, and
 * recorded writes are reduced to preset numbers so that a test can compare a short list of
 * integers. Captions, toasts, questions and pictures are read back from the fake shell and the
 * widgets. Other cases open pages by index with different device states and check which tab or
 * platform signal, toast or reflected preset results. Global device state is shared between tests,
 * so the rig resets part of it on construction.
 */
#include "DynamicButtonBar.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RoundedWidget.h"
#include "SimRegisterDongle.h"
#include "SoundEffectRig.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "VirtualSurroundPage.h"
#include "VirtualSurroundRules.h"

#include <QAbstractAnimation>
#include <QButtonGroup>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString k51 = QStringLiteral("5.1虚拟环绕声");
const QString k71 = QStringLiteral("7.1虚拟环绕声");

// The register dongle's view of one write: register, then the two words.
struct RegisterWrite
{
    quint8 reg;
    quint16 first;
    quint16 second;
};

// Reduces the raw reports to register writes by testing the marker bytes at offsets 0 and 5; other
// reports are dropped. The size test comes first because the later offsets go up to 10. Both words
// are little-endian, so bytes F6 FF at offsets 7 and 8 give 0xFFF6, kept unsigned here and left to
// the caller to interpret.
QVector<RegisterWrite> registerWrites(const SimRegisterDongle &dongle)
{
    QVector<RegisterWrite> found;
    for (const QByteArray &w : dongle.writes()) {
        if (w.size() >= 11 && quint8(w.at(0)) == 0x4B && quint8(w.at(5)) == 0x57)
            found.append({ quint8(w.at(1)), quint16(quint8(w.at(7)) | quint8(w.at(8)) << 8),
                           quint16(quint8(w.at(9)) | quint8(w.at(10)) << 8) });
    }
    return found;
}

// Which surround preset each whole write was, told by band 0's gain (0, -1, -2, 3, 2, 1 dB); another gain g
// reads as 100 + g * 10.
QVector<int> writtenPresets(const SimRegisterDongle &dongle)
{
    // Keys are gains in tenths of a dB, as they appear in the first word. The word is cast to
    // signed before the lookup: 0xFFF6 becomes -10 and therefore preset 1. The fallback of 100
    // plus the word keeps an unknown gain apart from the preset numbers 0 to 5, so 5.5 dB reads as
    // 155.
    static const QMap<int, int> byGain { { 0, 0 }, { -10, 1 }, { -20, 2 }, { 30, 3 }, { 20, 4 }, { 10, 5 } };
    QVector<int> presets;
    for (const RegisterWrite &w : registerWrites(dongle)) {
        // Register 0x26 carries band 0's gain, so counting only this register gives one entry per
        // whole EQ write instead of one per band.
        if (w.reg == 0x26)
            presets.append(byGain.value(qint16(w.first), 100 + qint16(w.first)));
    }
    return presets;
}

// The area with the surround page built.
struct SurroundRig
{
    // Declared before the page so that it is destroyed after it; the page widget and the surround
    // pointer both come from this rig.
    SoundEffectRig rig { false };
    std::unique_ptr<QWidget> page;
    VirtualSurroundPage *surround;
    std::shared_ptr<SimRegisterDongle> dongle;

    // Without a connection the dongle pointer stays null, so tests that read writes must keep the
    // default argument.
    explicit SurroundRig(bool connect = true)
    {
        surround = rig.pages->surroundPage();
        page.reset(surround->createVirtualSurroundChannelPage());
        page->resize(1200, 800);
        if (connect)
            dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        // These globals outlive a test. Clearing them last, after the optional connection, gives
        // the test body an empty device EQ and no upgrade in progress to start from.
        GLOB_EQData4Device.clear();
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }
    bool switchOn() const { return surround->m_switch_vscp->switchButton()->isChecked(); }
    // The id is 0 for the large, 1 for the middle and 2 for the small room, and -1 when no radio
    // is checked.
    int room() const { return surround->m_buttongroup_room->checkedId(); }
    int mode() const { return surround->m_dynamic_btndyc_bar->currentIndex(); }
    // With no caption displayed yet the index is -1, and value() then returns an empty string
    // where last() would be invalid.
    QString lastCaption() const { return rig.shell.effectDisplays.value(rig.shell.effectDisplays.size() - 1); }
    int toastCount(const QString &text) const
    {
        return int(std::count_if(rig.shell.toasts.cbegin(), rig.shell.toasts.cend(),
                                 [&](const FakeAppShell::ToastRecord &t) { return t.text == text; }));
    }
};

} // namespace

// QTest runs the private slots as tests, and the slot ending in _data supplies rows to its
// namesake. A failed QCOMPARE or QVERIFY returns from the slot at once, so cleanup of global state
// has to come before the checks.
class TestVirtualSurround : public QObject
{
    Q_OBJECT

private slots:
    void presetTextsAndPictures()
    {
        SurroundRig s(false);
        const QVector<VscpEqPreset> &presets = s.rig.pages->vscpPresets();
        // The index is mode * 3 + room, so mode 1 with room 2 gives 5. A missing mode or a room
        // outside 0 to 2 gives -1.
        QCOMPARE(VirtualSurroundRules::presetIndex(1, 2), 5);
        QCOMPARE(VirtualSurroundRules::presetIndex(-1, 0), -1);
        QCOMPARE(VirtualSurroundRules::presetIndex(0, 3), -1);
        // Each text is found in a device text that holds it, and only its own.
        for (int i = 0; i < presets.size(); ++i)
            QCOMPARE(VirtualSurroundRules::presetsIn(presets, presets.at(i).eqStr + QStringLiteral(" -3")),
                     QVector<int> { i });
        QVERIFY(VirtualSurroundRules::presetsIn(presets, QString()).isEmpty());
        QStringList paths { VirtualSurroundRules::offPicture(0), VirtualSurroundRules::offPicture(1) };
        for (int theme : { 0, 1 })
            for (int mode : { 0, 1 })
                paths += VirtualSurroundRules::openPictures(theme, mode);
        // Two off pictures plus three rooms for two themes and two modes make 14. The open
        // pictures start at index 2 in room order, so index 3 is the middle room of theme 0, mode
        // 0.
        QCOMPARE(paths.size(), 14);
        QCOMPARE(paths.at(3), QStringLiteral(":/icons/halvoris_res_icon/vscp/white/ic_open_midroom_vscp_51_white.png"));
        for (const QString &path : paths)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }

    void modeWithLargeRoomAndSwitchOffWritesTwice()
    {
        SurroundRig s;
        QVERIFY(s.dongle);
        // setChecked() does not emit clicked(), so the room is preselected here without the
        // handling that a user's click would start.
        s.surround->m_btn_bigroom->setChecked(true);
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(1);
        // Mode 1 with room 0 is preset 3. It is written twice because the switch was still off
        // when the mode was chosen; with the switch already on, a mode choice writes once.
        QCOMPARE(writtenPresets(*s.dongle), (QVector<int> { 3, 3 }));
        QCOMPARE(s.toastCount(QStringLiteral("虚拟环绕音开启成功")), 2);
        QCOMPARE(s.rig.shell.toasts.first().status, Toast::Info);
        QCOMPARE(s.rig.shell.toasts.last().status, Toast::Success);
        QVERIFY(s.switchOn());
        QCOMPARE(s.lastCaption(), k71 + QStringLiteral("-大空间|"));
        QCOMPARE(s.surround->m_rwidget_page->backgroundImage(), s.surround->pictures(1).at(0));
    }

    void modeWithoutRoom()
    {
        {
            SurroundRig s;
            s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
            // With no room checked the small room is the default: 0 * 3 + 2 = 2. The radio
            // follows, as the next check shows.
            QCOMPARE(writtenPresets(*s.dongle), QVector<int> { 2 });
            QCOMPARE(s.room(), 2);
            QVERIFY(s.switchOn());
            QCOMPARE(s.lastCaption(), k51 + QStringLiteral("-小空间|"));
        }
        // With the switch already on only the write happens: no radio becomes checked.
        SurroundRig s;
        s.surround->m_switch_vscp->switchButton()->setCheckedSilently(true);
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
        QCOMPARE(writtenPresets(*s.dongle), QVector<int> { 2 });
        QCOMPARE(s.room(), -1);
        QCOMPARE(s.lastCaption(), k51 + QStringLiteral("-小空间|"));
    }

    void noModeChosen()
    {
        SurroundRig s;
        // The switch cannot stay on without a mode: it falls back to off, the status label
        // follows, and the user is asked to pick a mode first.
        s.surround->m_switch_vscp->switchButton()->setChecked(true);
        QVERIFY(!s.switchOn());
        QCOMPARE(s.surround->m_switch_vscp->statusLabel()->text(), QStringLiteral("未开启"));
        QCOMPARE(s.rig.shell.questions.size(), 1);
        QVERIFY(s.rig.shell.questions.first().startsWith(QStringLiteral("提示|请先选择开启5.1或者7.1虚拟环绕声")));
        // click() emits clicked(), unlike setChecked(), so the room handler runs. It asks the same
        // kind of question and leaves the radio unchecked.
        s.surround->m_btn_midroom->click();
        QCOMPARE(s.room(), -1);
        QCOMPARE(s.rig.shell.questions.size(), 2);
        QVERIFY(s.dongle->writes().isEmpty());
    }

    void switchOffWritesTheSnapshot()
    {
        SurroundRig s;
        // The 5.5 dB band is set and read as the snapshot before any mode is chosen, since
        // choosing one writes a preset. The odd gain makes the restored EQ recognisable.
        s.rig.pages->eq().setBand(0, 0, 100, 5.5, 1.0);
        s.rig.pages->readDefultEqData4Device();
        QVERIFY(s.dongle->writes().isEmpty()); // the model holds no preset
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
        // Drops the writes and toasts caused by choosing the mode, so that what follows belongs to
        // switching off alone.
        s.dongle->clearWrites();
        s.rig.shell.toasts.clear();
        s.surround->m_switch_vscp->switchButton()->setChecked(false);
        // Band 0's word is 55, which matches no preset and reads as 100 + 55.
        QCOMPARE(writtenPresets(*s.dongle), QVector<int> { 155 });
        QCOMPARE(s.room(), -1);
        QVERIFY(s.rig.shell.toasts.isEmpty());
        QCOMPARE(s.surround->m_rwidget_page->backgroundImage(), VirtualSurroundRules::offPicture(0));
    }

    void reflectionOfTheDeviceEq()
    {
        SurroundRig s;
        GLOB_EQData4Device = s.rig.pages->vscpPresets().at(1).eqStr;
        s.rig.pages->pageShown(5);
        // Preset 1 is mode 0, room 1. Selecting the mode while no room is checked writes the small
        // room default, 2, and the room click that follows writes 1. The order matters, as the
        // last write is what the device keeps.
        QCOMPARE(writtenPresets(*s.dongle), (QVector<int> { 2, 1 }));
        QCOMPARE(s.mode(), 0);
        QVERIFY(s.switchOn());
        QCOMPARE(s.room(), 1);
        QCOMPARE(s.lastCaption(), k51 + QStringLiteral("-一般空间|"));
        QCOMPARE(s.rig.pages->vscpRestoreEq().eqStr, GLOB_EQData4Device);

        // Opened again: the click on the checked room writes preset 1 once more.
        s.dongle->clearWrites();
        s.rig.shell.toasts.clear();
        s.rig.pages->pageShown(5);
        // The mode bar already stands at 0, so selecting it again changes nothing and the default
        // preset 2 is not written this time.
        QCOMPARE(writtenPresets(*s.dongle), QVector<int> { 1 });
        QCOMPARE(s.rig.shell.toasts.size(), 1);

        // Another page's apply turns the switch off silently and unchecks the rooms; the mode stays.
        s.dongle->clearWrites();
        s.rig.pages->clearOtherEQItemSelectedStatus(0, false, false);
        QVERIFY(!s.switchOn());
        QCOMPARE(s.room(), -1);
        QCOMPARE(s.mode(), 0);
        QVERIFY(s.dongle->writes().isEmpty());
    }

    void reflectionWithoutMatchWritesNothing()
    {
        SurroundRig s;
        // This text contains none of the preset texts, so the page must stay as built, with no
        // mode and the switch off.
        GLOB_EQData4Device = QStringLiteral("1 100 1");
        s.rig.pages->pageShown(5);
        QVERIFY(s.dongle->writes().isEmpty());
        QCOMPARE(s.mode(), -1);
        QVERIFY(!s.switchOn());
    }

    void openingGuards()
    {
        SurroundRig s(false);
        // Preset 4 is mode 1, room 1. The two refused openings must leave the mode at -1 even
        // though this matching text is present; the upgrade case then reflects it.
        GLOB_EQData4Device = s.rig.pages->vscpPresets().at(4).eqStr;
        s.rig.pages->pageShown(5);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        QCOMPARE(s.mode(), -1);
        s.rig.setFamily(DeviceFamily::DacAmp, 0);
        s.rig.pages->pageShown(5);
        QCOMPARE(s.rig.shell.toasts.last().durationMs, 3000);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("当前设备不支持虚拟声道功能"));
        QCOMPARE(s.mode(), -1);
        // During an upgrade the device may be away: the page shows the last EQ, and the writes fail.
        s.rig.setFamily(DeviceFamily::None, 0);
        GLOB_is_dsp_ear_on_upgrade_state = true;
        s.rig.pages->pageShown(5);
        // Lowered before the checks, because a failing check leaves the function and the flag
        // would stay set for later tests.
        GLOB_is_dsp_ear_on_upgrade_state = false;
        QCOMPARE(s.mode(), 1);
        QCOMPARE(s.room(), 1);
        QCOMPARE(s.surround->lastResult(), -1);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("虚拟环绕音开启失败"));
    }

    void libraryTabOnReopening_data()
    {
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("tab");
        // A column added as int accepts only int values, so the family constants are converted
        // before they are streamed.
        const int dsp = DeviceFamily::DspDongle;
        QTest::newRow("official, excellent-only dongle") << 0 << dsp << 0x3302 << 0xC226 << 1;
        QTest::newRow("official, other DSP dongle") << 0 << dsp << 0x3302 << 0x43D4 << 0;
        QTest::newRow("official, WENDMOOR II") << 0 << int(DeviceFamily::RegisterDongle) << 0x31B2 << 0x0111 << 0;
        QTest::newRow("official, other GERVA") << 0 << int(DeviceFamily::RegisterDongle) << 0x31B2 << 0x0119 << 1;
        QTest::newRow("official, earphone") << 0 << int(DeviceFamily::Tavi) << 0 << 0 << 0;
        QTest::newRow("my, 0x3302 dongle") << 3 << dsp << 0x3302 << 0x43D4 << 1;
        QTest::newRow("my, earphone") << 3 << int(DeviceFamily::Tavi) << 0 << 0 << 3;
        QTest::newRow("favourites") << 4 << dsp << 0x3302 << 0xC226 << 4;
        QTest::newRow("unknown") << 9 << int(DeviceFamily::Tavi) << 0 << 0 << 1;
    }

    void libraryTabOnReopening()
    {
        QFETCH(int, remembered);
        QFETCH(int, family);
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(int, tab);
        SurroundRig s(false);
        // Rows with vendor 0 assign no USB record; the others need it because rows with the same
        // family and remembered tab can differ only by product.
        if (vendor) {
            auto info
                = QSharedPointer<UsbDeviceInfo>::create(quint16(vendor), quint16(product), vendor == 0x31B2 ? 2 : 3, 8);
            GLOB_CurrConnDeviceInfo = info;
        }
        s.rig.setFamily(family, 8);
        s.rig.pages->setCurrGroupIndex(remembered);
        // The spy must exist before the page is opened, since it records only signals emitted
        // after its creation.
        QSignalSpy tabs(s.rig.pages.get(), &SoundEffectPages::libraryTabRequested);
        s.rig.pages->pageShown(2);
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.first().first().toInt(), tab);
        QVERIFY(s.rig.shell.toasts.isEmpty());
    }

    void soundEffectAndGamePagesOpening()
    {
        SurroundRig s(false);
        QSignalSpy tabs(s.rig.pages.get(), &SoundEffectPages::libraryTabRequested);
        s.rig.pages->pageShown(2);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        s.rig.setFamily(DeviceFamily::DacAmp, 0);
        s.rig.pages->pageShown(2);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("当前设备不支持音效调节"));
        QCOMPARE(s.rig.shell.toasts.last().status, Toast::Info);
        QVERIFY(tabs.isEmpty());
        QSignalSpy platforms(s.rig.pages.get(), &SoundEffectPages::gamePlatformRequested);
        // The family is still the one refused on page 2 just above, yet page 3 requests platform
        // 1: the game page's opening does not depend on that support check.
        s.rig.pages->pageShown(3);
        QCOMPARE(platforms.size(), 1);
        QCOMPARE(platforms.first().first().toInt(), 1);
    }

    void themeChangeKeepsTheShownPicture()
    {
        SurroundRig s;
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(1);
        const QString shown = s.surround->m_rwidget_page->backgroundImage();
        QVERIFY(shown.contains(QStringLiteral("/white/")));
        // Only the picture list moves to the black theme; the background on show keeps its white
        // path until something sets it again.
        s.rig.pages->applyThemeIcons(1);
        QCOMPARE(s.surround->m_rwidget_page->backgroundImage(), shown);
        QCOMPARE(s.surround->pictures(1).at(2),
                 QStringLiteral(":/icons/halvoris_res_icon/vscp/black/ic_open_smaroom_vscp_71_black.png"));
    }

    void looks()
    {
        SurroundRig s;
        s.page->show();
        QVERIFY(TestHelpers::waitExposed(s.page.get()));
        // A mode has to be chosen first, otherwise the room click in the lambda would raise a
        // question instead of applying a room.
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
        const auto *knob = s.surround->m_switch_vscp->switchButton()->findChild<QAbstractAnimation *>();
        // The theme change alone leaves the old theme's picture on show, so the room is clicked
        // after it. The wait lets the switch animation finish so that the image is stable; if no
        // animation is found, it counts as finished.
        const auto prepare = [&s, knob](int theme) {
            s.rig.pages->applyThemeIcons(theme);
            s.surround->m_btn_midroom->click();
            TestHelpers::waitUntil([knob] { return !knob || knob->state() == QAbstractAnimation::Stopped; });
        };
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(s.page.get(), QStringLiteral("virtual_surround"), prepare));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included after the
// class definition.
HALVORIS_TEST_CLASS(TestVirtualSurround)
#include "tst_virtualsurround.moc"
