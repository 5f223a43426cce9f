#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "DynamicButtonBar.h"
#include "Globals.h"
#include "RoundedWidget.h"
#include "SimDspDongle.h"
#include "SimRegisterDongle.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SoundEffectRig.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UiHooks.h"
#include "VirtualSurroundPage.h"
#include "VirtualSurroundPresets.h"

#include <QAbstractAnimation>
#include <QButtonGroup>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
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
    static const QMap<int, int> byGain { { 0, 0 }, { -10, 1 }, { -20, 2 }, { 30, 3 }, { 20, 4 }, { 10, 5 } };
    QVector<int> presets;
    for (const RegisterWrite &w : registerWrites(dongle)) {
        if (w.reg == 0x26)
            presets.append(byGain.value(qint16(w.first), 100 + qint16(w.first)));
    }
    return presets;
}

// The band fields of a DSP band command (code 0x09): band, frequency, gain, filter code, tag.
struct DspBand
{
    int band;
    int freq;
    double gain;
    int code;
    int tag;
};

QVector<DspBand> dspBands(const SimDspDongle &dongle, int *applies)
{
    QVector<DspBand> bands;
    *applies = 0;
    for (const QByteArray &w : dongle.writes()) {
        if (quint8(w.at(2)) == 0x0A)
            ++*applies;
        if (quint8(w.at(2)) != 0x09)
            continue;
        const int at = 4 + 4 + 20;
        bands.append({ quint8(w.at(5)), quint8(w.at(at)) | quint8(w.at(at + 1)) << 8,
                       qint8(w.at(at + 5)) + quint8(w.at(at + 4)) / 256.0, quint8(w.at(at + 6)),
                       quint8(w.at(at + 8)) });
    }
    return bands;
}

// The area with the surround page built.
struct SurroundRig
{
    SoundEffectRig rig { false };
    std::unique_ptr<QWidget> page;
    VirtualSurroundPage *surround;
    std::shared_ptr<SimRegisterDongle> dongle;

    explicit SurroundRig(bool connect = true)
    {
        surround = rig.pages->surroundPage();
        page.reset(surround->createVirtualSurroundChannelPage());
        page->resize(1200, 800);
        if (connect)
            dongle = rig.connectRegisterDongle(QStringLiteral("GERVA"));
        GLOB_EQData4Device.clear();
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }
    bool switchOn() const { return surround->m_switch_vscp->switchButton()->isChecked(); }
    int room() const { return surround->m_buttongroup_room->checkedId(); }
    int mode() const { return surround->m_dynamic_btndyc_bar->currentIndex(); }
    QString lastCaption() const { return rig.shell.effectDisplays.value(rig.shell.effectDisplays.size() - 1); }
    int toastCount(const QString &text) const
    {
        return int(std::count_if(rig.shell.toasts.cbegin(), rig.shell.toasts.cend(),
                                 [&](const FakeAppShell::ToastRecord &t) { return t.text == text; }));
    }
};

} // namespace

class TestVirtualSurround : public QObject
{
    Q_OBJECT

private slots:
    void presetsAndPictures()
    {
        const QVector<VscpEqPreset> presets = VirtualSurroundPresets::build();
        QCOMPARE(presets.size(), 6);
        QCOMPARE(VirtualSurroundPresets::presetIndex(1, 2), 5);
        QCOMPARE(VirtualSurroundPresets::presetIndex(-1, 0), -1);
        QCOMPARE(VirtualSurroundPresets::presetIndex(0, 3), -1);
        // Each text is found in a device text that holds it, and only its own.
        for (int i = 0; i < presets.size(); ++i)
            QCOMPARE(VirtualSurroundPresets::presetsIn(presets, presets.at(i).eqStr + QStringLiteral(" -3")),
                     QVector<int> { i });
        QVERIFY(VirtualSurroundPresets::presetsIn(presets, QString()).isEmpty());
        QStringList paths { VirtualSurroundPresets::offPicture(0), VirtualSurroundPresets::offPicture(1) };
        for (int theme : { 0, 1 })
            for (int mode : { 0, 1 })
                paths += VirtualSurroundPresets::openPictures(theme, mode);
        QCOMPARE(paths.size(), 14);
        QCOMPARE(paths.at(3), QStringLiteral(":/icons/halvoris_res_icon/vscp/white/ic_open_midroom_vscp_51_white.png"));
        for (const QString &path : paths)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }

    void registerDongleBands_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QVector<int>>("freqs");
        QTest::newRow("YEKO counts in 2 Hz") << QStringLiteral("YEKO") << QVector<int> { 15, 178, 2013, 5400, 7615 };
        QTest::newRow("other GERVA") << QStringLiteral("GERVA") << QVector<int> { 30, 356, 4025, 10800, 15230 };
    }

    void registerDongleBands()
    {
        QFETCH(QString, model);
        QFETCH(QVector<int>, freqs);
        SurroundRig s(false);
        auto dongle = s.rig.connectRegisterDongle(model);
        QVERIFY(dongle);
        const QVector<VscpEqPreset> &presets = s.rig.pages->vscpPresets();
        QCOMPARE(s.rig.pages->setVirtualSurroundEQ(0, presets.at(0)), 0);
        const QVector<int> gains { 0, -80, -90, 40, 40 };
        const QVector<int> qs { 300, 500, 200, 600, 900 };
        for (int b = 0; b < 5; ++b) {
            QCOMPARE(int(dongle->registerWords(quint8(0x26 + 2 * b)).second), freqs.at(b));
            QCOMPARE(int(qint16(dongle->registerWords(quint8(0x26 + 2 * b)).first)), gains.at(b));
            QCOMPARE(int(dongle->registerWords(quint8(0x27 + 2 * b)).first), qs.at(b));
            QCOMPARE(int(dongle->registerWords(quint8(0x27 + 2 * b)).second), b == 4 ? 1 : 0);
        }
        QCOMPARE(registerWrites(*dongle).size(), 10);
    }

    void dspDongleGetsEveryBandThenApply()
    {
        SurroundRig s(false);
        auto dongle = s.rig.connectDspDongle(0x4307, 10);
        QVERIFY(dongle);
        QCOMPARE(s.rig.pages->setVirtualSurroundEQ(4, s.rig.pages->vscpPresets().at(4)), 0);
        int applies = 0;
        const QVector<DspBand> bands = dspBands(*dongle, &applies);
        QCOMPARE(bands.size(), 10);
        QCOMPARE(applies, 1);
        QCOMPARE(quint8(dongle->writes().last().at(2)), quint8(0x0A));
        const QVector<double> gains { 2, -8, -9, 6, 6 };
        for (int b = 0; b < 10; ++b) {
            QCOMPARE(bands.at(b).band, b);
            QCOMPARE(bands.at(b).tag, 20);
            QCOMPARE(bands.at(b).gain, b < 5 ? gains.at(b) : 0.0);
            if (b >= 5)
                QCOMPARE(bands.at(b).freq, 20);
        }
        QCOMPARE(bands.at(4).code, 4); // low-pass
        QCOMPARE(bands.at(0).code, 2); // peaking
    }

    void snapshotKeepsTheModelsBands()
    {
        SurroundRig s(false);
        auto dongle = s.rig.connectDspDongle(0x43D4, 8);
        QVERIFY(dongle);
        EqModel &eq = s.rig.pages->eq();
        for (int b = 0; b < 8; ++b)
            eq.setBand(b, b % 2 ? 3 : 0, 100.0 * (b + 1), b - 4.0, 1.0);
        s.rig.pages->readDefultEqData4Device();
        QCOMPARE(s.rig.pages->setVirtualSurroundEQ(0, s.rig.pages->vscpRestoreEq()), 0);
        int applies = 0;
        const QVector<DspBand> bands = dspBands(*dongle, &applies);
        QCOMPARE(bands.size(), 8);
        for (int b = 0; b < 8; ++b) {
            QCOMPARE(bands.at(b).freq, 100 * (b + 1));
            QCOMPARE(bands.at(b).gain, b - 4.0);
            QCOMPARE(bands.at(b).code, b % 2 ? 1 : 2); // low shelf, peaking
        }
    }

    void earphonesGetTenPoints()
    {
        {
            SurroundRig s(false);
            QVERIFY(s.rig.connectEarphone(DeviceFamily::Tavi));
            QCOMPARE(s.rig.pages->setVirtualSurroundEQ(1, s.rig.pages->vscpPresets().at(1)), 0);
            QCOMPARE(s.rig.simTavi->requests().size(), 1);
            QCOMPARE(s.rig.simTavi->state().eq.size(), 70);
        }
        SurroundRig s(false);
        QVERIFY(s.rig.connectEarphone(DeviceFamily::Olva));
        QCOMPARE(s.rig.pages->setVirtualSurroundEQ(1, s.rig.pages->vscpPresets().at(1)), 0);
        QCOMPARE(s.rig.simOlva->requests().size(), 1);
        QCOMPARE(int(s.rig.simOlva->state().eq.at(0)), 10);
    }

    void withoutDeviceOrObject()
    {
        SurroundRig s(false);
        GLOB_EqSourceTag = 5;
        GLOB_CurrMatchEqID = QStringLiteral("abc");
        QCOMPARE(s.rig.pages->setVirtualSurroundEQ(0, s.rig.pages->vscpPresets().at(0)), -1);
        QCOMPARE(GLOB_EqSourceTag, 20);
        QCOMPARE(GLOB_CurrMatchEqID, QString());
        // A register or DSP family whose object is missing sends nothing and reports it.
        for (int family : { int(DeviceFamily::RegisterDongle), int(DeviceFamily::DspDongle) }) {
            s.rig.setFamily(family, 8);
            QCOMPARE(s.rig.pages->setVirtualSurroundEQ(0, s.rig.pages->vscpPresets().at(0)), -3);
        }
        // Families without band writes, and earphones without their object, succeed.
        for (int family : { int(DeviceFamily::DacAmp), int(DeviceFamily::Zund), int(DeviceFamily::Tavi) }) {
            s.rig.setFamily(family, 10);
            QCOMPARE(s.rig.pages->setVirtualSurroundEQ(0, s.rig.pages->vscpPresets().at(0)), 0);
        }
    }

    void modeWithLargeRoomAndSwitchOffWritesTwice()
    {
        SurroundRig s;
        QVERIFY(s.dongle);
        s.surround->m_btn_bigroom->setChecked(true);
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(1);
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
        s.surround->m_switch_vscp->switchButton()->setChecked(true);
        QVERIFY(!s.switchOn());
        QCOMPARE(s.surround->m_switch_vscp->statusLabel()->text(), QStringLiteral("未开启"));
        QCOMPARE(s.rig.shell.questions.size(), 1);
        QVERIFY(s.rig.shell.questions.first().startsWith(QStringLiteral("提示|请先选择开启5.1或者7.1虚拟环绕声")));
        s.surround->m_btn_midroom->click();
        QCOMPARE(s.room(), -1);
        QCOMPARE(s.rig.shell.questions.size(), 2);
        QVERIFY(s.dongle->writes().isEmpty());
    }

    void switchOffWritesTheSnapshot()
    {
        SurroundRig s;
        s.rig.pages->eq().setBand(0, 0, 100, 5.5, 1.0);
        s.rig.pages->readDefultEqData4Device();
        QVERIFY(s.dongle->writes().isEmpty()); // the model holds no preset
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
        s.dongle->clearWrites();
        s.rig.shell.toasts.clear();
        s.surround->m_switch_vscp->switchButton()->setChecked(false);
        QCOMPARE(writtenPresets(*s.dongle), QVector<int> { 155 });
        QCOMPARE(s.room(), -1);
        QVERIFY(s.rig.shell.toasts.isEmpty());
        QCOMPARE(s.surround->m_rwidget_page->backgroundImage(), VirtualSurroundPresets::offPicture(0));
    }

    void reflectionOfTheDeviceEq()
    {
        SurroundRig s;
        GLOB_EQData4Device = s.rig.pages->vscpPresets().at(1).eqStr;
        s.rig.pages->pageShown(5);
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
        GLOB_EQData4Device = QStringLiteral("1 100 1");
        s.rig.pages->pageShown(5);
        QVERIFY(s.dongle->writes().isEmpty());
        QCOMPARE(s.mode(), -1);
        QVERIFY(!s.switchOn());
    }

    void openingGuards()
    {
        SurroundRig s(false);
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
        GLOB_is_dsp_ear_on_upgrade_state = false;
        QCOMPARE(s.mode(), 1);
        QCOMPARE(s.room(), 1);
        QCOMPARE(s.surround->lastResult(), -1);
        QCOMPARE(s.rig.shell.lastToast(), QStringLiteral("虚拟环绕音开启失败"));
    }

    void themeChangeKeepsTheShownPicture()
    {
        SurroundRig s;
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(1);
        const QString shown = s.surround->m_rwidget_page->backgroundImage();
        QVERIFY(shown.contains(QStringLiteral("/white/")));
        s.rig.pages->applyThemeIcons(1);
        QCOMPARE(s.surround->m_rwidget_page->backgroundImage(), shown);
        QCOMPARE(s.surround->pictures(1).at(2),
                 QStringLiteral(":/icons/halvoris_res_icon/vscp/black/ic_open_smaroom_vscp_71_black.png"));
    }

    void looks()
    {
        SurroundRig s;
        s.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.page.get()));
        s.surround->m_dynamic_btndyc_bar->setCurrentIndex(0);
        for (const char *theme : { "white", "black" }) {
            QCOMPARE(loadGlobalStyle(QStringLiteral(":/styles/stylesheet-normal-%1.qss").arg(QLatin1String(theme))), 0);
            s.rig.pages->applyThemeIcons(QLatin1String(theme) == QLatin1String("black") ? 1 : 0);
            s.surround->m_btn_midroom->click();
            const auto *knob = s.surround->m_switch_vscp->switchButton()->findChild<QAbstractAnimation *>();
            QTRY_VERIFY(!knob || knob->state() == QAbstractAnimation::Stopped);
            QVERIFY(
                !TestHelpers::saveLook(s.page.get(), QStringLiteral("virtual_surround_%1").arg(QLatin1String(theme)))
                     .isEmpty());
        }
        qApp->setStyleSheet(QString());
    }
};

HALVORIS_TEST_CLASS(TestVirtualSurround)
#include "tst_virtualsurround.moc"
