/*
 * Captures workspace configurations from the pages, applies them again and checks the result on a
 * simulated card, in its bytes as well as in the commands it received. The tests share one rig and
 * its pages, which init() rebuilds for each of them and whose command log it empties last, so that
 * a test sees only the commands it caused. Covered are a full round trip through a factory reset,
 * a repeated apply, a failed write, a missing card, and calls that arrive while the console is
 * busy.
 */
#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "DoubleClickSlider.h"
#include "OffsetMenu.h"
#include "PairConvention.h"
#include "Quarnel/Config.h"
#include "SoundCardConsole.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardStatusLayout.h"
#include "SoundCardWorkspace.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>

class TestSoundCardWorkspace : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    std::vector<std::unique_ptr<QWidget>> m_pages;
    QTemporaryDir m_appDir;

    SoundCardConsole &console() { return *m_rig->console; }
    SoundCardState &state() { return console().state(); }
    SimSoundCardModel &model() { return m_rig->control().model(); }

    // The card's live mixers into the live configuration, as the link sequence reads them.
    void readMixers()
    {
        for (int n = 0; n < 4; ++n)
            console().setMixerConfigByStatus(model().mixers[size_t(n)], n);
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_pages = m_rig->buildPagesOnModel(m_appDir.path());
        console().querySoundCardDeviceStatus();
        m_rig->clearCommands();
    }

    void cleanup()
    {
        // The pages go first because they work on the console that the rig owns.
        m_pages.clear();
        m_rig.reset();
    }

    void pairRule()
    {
        // Where L and R agree, S decides for both: off, off with S on gives on, on. Where they
        // differ and S is off, each side keeps its own value.
        const struct
        {
            bool l, r, s, wantL, wantR;
        } rows[] = {
            { false, false, true, true, true },
            { true, true, false, false, false },
            { true, false, false, true, false },
            { true, true, true, true, true },
        };
        for (const auto &row : rows)
            QCOMPARE(PairConvention::wanted(row.l, row.r, row.s), std::make_pair(row.wantL, row.wantR));
    }

    void roundTrip()
    {
        SoundCardInputPage *input = console().inputPage();
        SoundCardMixerPage *mixer = console().mixerPage();
        SoundCardOutputPage *output = console().outputPage();
        input->m_map_pbtn_input_instL[0]->click(); // IN1 INST on, IN2 off
        mixer->m_map_pbtn_mixer_prL[1]->click(); // Mixer A IN 3+4: PR on both
        mixer->m_map_pbtn_mixer_prR[1]->click();
        emit mixer->m_map_cklabel_mixer_item_linkL[2]->clicked(); // Playback 1+2: link and unlink again
        emit mixer->m_map_cklabel_mixer_item_linkS[2]->clicked();
        mixer->m_map_dial_mixer_item_gainL[2]->setValue(30);
        mixer->m_map_dial_mixer_item_gainR[2]->setValue(70);
        output->m_map_dsilider_output_sound_gainL[1]->setValue(-10); // Output 3+4 linked at -10 / -30
        output->m_map_dsilider_output_sound_gainR[1]->setValue(-30);
        emit output->m_map_cklabel_output_linkLR[1]->clicked();
        rowAction(output->m_monitor_menu, "Mixer", "MixerB")->trigger();
        rowAction(output->m_map_menu_output_rootS[0], "Playback", "Playback3/4")->trigger();
        rowAction(output->m_map_menu_loopback_rootLR[2], "Otg", "Otg")->trigger();
        Quarnel::Config captured;
        console().workspace().captureWorkspaceConfig(captured);
        // Confirms that the capture saw a difference between the two sides before the later
        // comparisons build on it.
        QVERIFY(captured.input.pairs[0].left.instEnable);
        QVERIFY(!captured.input.pairs[0].right.instEnable);

        // A card set otherwise: factory defaults, read into the pages.
        QCOMPARE(m_rig->ctrl->restoreDefaultSettings(), 0);
        // Emptied first, so that no value stored before the reset is left when the card is queried
        // again.
        state().m_map_A9_device_status.clear();
        console().querySoundCardDeviceStatus();
        // The four mixers are read tab by tab, in addition to the general status query.
        for (int tab = 0; tab < 4; ++tab)
            mixer->queryMixerSchemeStatus(tab);

        // Without this an earlier toast could be taken for the result of the apply.
        m_rig->shell.toasts.clear();
        console().workspace().applyWorkspaceConfig(captured);
        QCOMPARE(m_rig->shell.lastToast(), tr("加载预设配置成功"));
        // The unlinked strip's card balances stay at its L and R dials; the linked output was captured as it
        // played, -30 on both channels, and its hidden faders show that too.
        QCOMPARE(captured.outputs[1].volumeLeft, -30);
        // Mixer records are 11 bytes long, so strip 2 starts at byte 22 and its two balances are
        // bytes 23 and 24. The cast restores the sign of stored bytes: -30 is held as 226.
        QCOMPARE(int(qint8(model().mixers[0][2 * 11 + 1])), 30);
        QCOMPARE(int(qint8(model().mixers[0][2 * 11 + 2])), 70);
        QCOMPARE(int(qint8(model().status[58])), -30);
        QCOMPARE(int(qint8(model().status[59])), -30);
        QCOMPARE(output->m_map_dsilider_output_sound_gainL[1]->value(), -30);
        QCOMPARE(output->m_map_dsilider_output_sound_gainR[1]->value(), -30);

        // Reads everything from the card once more, so that the second capture reflects what was
        // written there and not just what the apply left on the pages.
        state().m_map_A9_device_status.clear();
        console().querySoundCardDeviceStatus();
        for (int tab = 0; tab < 4; ++tab)
            mixer->queryMixerSchemeStatus(tab);
        Quarnel::Config readBack;
        console().workspace().captureWorkspaceConfig(readBack);
        QVERIFY(Quarnel::sameConfig(readBack, captured));
        // The comparison above would also pass if both captures missed the same setting, so some
        // values are checked by themselves. The menu choices come back as numbers: MixerB as 11,
        // Playback3/4 as 7 and Otg as 14.
        QCOMPARE(readBack.mixers[0].items[1].prLeft, true);
        QCOMPARE(readBack.mixers[0].items[1].prRight, true);
        QCOMPARE(readBack.monitor.selChannel, 11);
        QCOMPARE(readBack.outputs[0].selChannel, 7);
        QCOMPARE(readBack.loopbacks[2].selChannel, 14);
    }

    void reapplyingTheShownConfigurationSendsNoSwitch()
    {
        Quarnel::Config shown;
        console().workspace().captureWorkspaceConfig(shown);
        console().workspace().applyWorkspaceConfig(shown);
        // The log was emptied in init(), so it holds only what the capture and the apply sent.
        for (const QByteArray &command : m_rig->commands()) {
            // The first byte is the command code. Plain char may be signed, in which case 0xD7
            // would turn negative and match none of the constants.
            const quint8 code = quint8(command.at(0));
            // Only the balance dials and the monitoring dial announce every set; the IN1/IN2 instrument
            // switches are always sent.
            QVERIFY2(code == 0xD7 || code == 0xD6 || code == 0xA5, qPrintable(command.toHex()));
        }
    }

    void failuresAndNoCard()
    {
        Quarnel::Config config = state().curr_device_config;
        config.outputs[0].volumeLeft = -44;
        config.input.pairs[1].left.enable48v = true;
        // Makes a matching command answer with a nonzero status, so that the apply meets a failure
        // among settings that succeed.
        m_rig->control().setCommandStatus(0xA4, 3, 0x0101);
        console().workspace().applyWorkspaceConfig(config);
        QCOMPARE(m_rig->shell.lastToast(), tr("部分设置未能写入声卡"));
        QCOMPARE(m_rig->shell.toasts.last().status, Toast::Error);

        m_rig->removeCard();
        // Emptied after the removal, so that the check below covers the second apply alone.
        m_rig->clearCommands();
        config.outputs[0].volumeLeft = -50;
        console().workspace().applyWorkspaceConfig(config);
        QCOMPARE(m_rig->shell.lastToast(), tr("声卡设备未连接"));
        QVERIFY(m_rig->commands().isEmpty());
        // -44 comes from the first apply, which set the volume although another setting failed.
        // The -50 did not reach the fader: without a card the apply ends before it changes the
        // page.
        QCOMPARE(console().outputPage()->m_map_dsilider_output_sound_gainL[0]->value(), -44);
    }

    void reentry()
    {
        Quarnel::Config config = state().curr_device_config;
        config.outputs[0].volumeLeft = -21;
        console().setBusy(true);
        // While the console is busy an apply returns without sending a command.
        console().workspace().applyWorkspaceConfig(config);
        QVERIFY(m_rig->commands().isEmpty());

        QVector<quint8> changed(SoundCardStatusLayout::ReportLength, 0);
        // One byte differs from zero, and the same report arrives twice to show that repeated
        // reports are merged.
        changed[0] = 1;
        console().onSoundCardStatusReport(m_rig->ctrl.get(), changed);
        console().onSoundCardStatusReport(m_rig->ctrl.get(), changed);
        QVERIFY(m_rig->commands().isEmpty());
        // Ending the busy state runs the postponed status read before the call returns, so the log
        // can be counted right away.
        console().setBusy(false);
        int statusReads = 0;
        for (const QByteArray &command : m_rig->commands())
            statusReads += quint8(command.at(0)) == 0xA9 ? 1 : 0;
        // Two reports came in, but one read is enough to fetch the current state.
        QCOMPARE(statusReads, 1);
    }
};

HALVORIS_TEST_CLASS(TestSoundCardWorkspace)
#include "tst_soundcardworkspace.moc"
