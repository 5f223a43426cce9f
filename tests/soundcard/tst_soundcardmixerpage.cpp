/*
 * Checks the mixer page: the tabs of mixers A to D, their faders, balance dials and switches,
 * linking, and the read-back that fills a tab from the card. Controls are held in maps under one
 * key, mixer * 7 + position, and each strip has a split and a stereo face that swap in its layout
 * slot. A tab is read when it is first built or chosen, and the reply goes into the configuration
 * and then onto the controls. Most tests work a control and compare the recorded commands, the
 * button looks and the console's shared state.
 */
#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "DoubleClickSlider.h"
#include "MixerStatus.h"
#include "SoundCardConsole.h"
#include "SoundCardMixerPage.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

namespace {

using Page = SoundCardMixerPage;

QString look(QWidget *button)
{
    return button->property("state").toString();
}

// Mixer data with one record set; the others zero.
QByteArray mixerData(int position, const QVector<int> &record)
{
    // Starts with all strips zero. The record must fit behind its start at position * RecordSize,
    // since writing past the end of the array is not allowed here.
    QByteArray data(MixerStatus::Length, char(0));
    // Negative volumes become one signed byte, so -20 is stored as 0xEC.
    for (int i = 0; i < record.size(); ++i)
        data[position * MixerStatus::RecordSize + i] = char(record.at(i));
    return data;
}

} // namespace

class TestSoundCardMixerPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    std::unique_ptr<QWidget> m_widget;
    Page *m_page = nullptr;

    QList<QByteArray> commands() const { return m_rig->commands(); }
    static QByteArray cmd(int c, int a1 = 0, int a2 = 0) { return ConsoleRig::cmd(c, a1, a2); }
    SoundCardState &state() { return m_rig->console->state(); }
    QWidget *shownAt(int key) const
    {
        // Strips sit at the even layout indexes with one item between neighbours, so position 2 is
        // at index 4.
        return m_page->m_map_hlayout_scrollarea_mixer_n[key / 7]->itemAt(2 * (key % 7))->widget();
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_widget.reset(m_rig->console->createSoundCardMixerPage());
        m_page = m_rig->console->mixerPage();
        // Building this page with a card present already sends a read-back, which would otherwise
        // stand first in every test's list.
        m_rig->clearCommands();
    }

    void cleanup()
    {
        m_widget.reset();
        m_rig.reset();
    }

    void building()
    {
        // Without a card nothing is sent; with one only Mixer A is read back.
        m_widget.reset();
        // The card has to be gone before the page is created, because the read-back is sent during
        // creation.
        m_rig->removeCard();
        m_widget.reset(m_rig->console->createSoundCardMixerPage());
        QVERIFY(commands().isEmpty());
        m_page = m_rig->console->mixerPage();
        QCOMPARE(look(m_page->m_buttongroup_switch_mixer->button(0)), QStringLiteral("selected"));
        // Seven strips and the six items between them.
        QCOMPARE(m_page->m_map_hlayout_scrollarea_mixer_n[0]->count(), 13);

        m_rig.reset();
        // A new rig has its card again. Its commands are left uncleared, so the read-back sent
        // while building can be seen.
        m_rig = std::make_unique<ConsoleRig>();
        m_widget.reset(m_rig->console->createSoundCardMixerPage());
        m_page = m_rig->console->mixerPage();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xAA) }));

        m_rig->clearCommands();
        m_page->m_buttongroup_switch_mixer->button(2)->click();
        // The read command follows the tab: 0xAA plus the button's index, so tab 2 sends 0xAC.
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xAC) }));
        QCOMPARE(m_page->m_stackedwidget_mixer->currentIndex(), 2);
        QCOMPARE(look(m_page->m_buttongroup_switch_mixer->button(0)), QStringLiteral("normal"));
        m_widget->resize(1400, 900);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(m_widget.get(), QStringLiteral("soundcard_mixer_page"), {},
                                                    QStringLiteral("normal-quarnel")));
    }

    void linkStatesStartLinked()
    {
        // A second page on the same console, used only to build one tab with a chosen set of link
        // flags.
        Page page(*m_rig->console);
        std::unique_ptr<QWidget> tab(page.createSoundCardMixerItem(1, { 0, 0, 1, 0, 0, 0, 0 }));
        // The third flag is set: position 2 of mixer 1 has key 1 * 7 + 2 = 9 and starts on its
        // stereo face, while its neighbour, key 8, stays split.
        QCOMPARE(page.m_map_hlayout_scrollarea_mixer_n[1]->itemAt(4)->widget(), page.m_map_widget_mixer_itemS[9]);
        QCOMPARE(page.m_map_hlayout_scrollarea_mixer_n[1]->itemAt(2)->widget(), page.m_map_widget_mixer_itemLR[8]);
        // The flags given at creation choose the face only; the shared link status is not written.
        QCOMPARE(state().m_map_mixer_link_status.value(9), 0);
    }

    void channels()
    {
        m_page->m_map_dsilider_mixer_item_sound_gainR[2 * 7 + 4]->setValue(-10);
        // Volume channels start at 5 and take twelve per mixer, apart from the last strip. Mixer
        // 2, position 4, right side is 5 + 24 + 8 + 1 = 38. The value is the low byte of the
        // signed volume, so -10 goes out as 0xF6.
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD5, 38, 0xF6) }));
        QCOMPARE(m_page->m_map_label_mixer_item_sound_gainR[18]->text(), QStringLiteral("-10"));

        // Position 6 lies outside that numbering: its volume channels in mixer D are 71 and 72.
        const int otgD = 3 * 7 + 6;
        m_rig->clearCommands();
        m_page->m_map_dial_mixer_item_gainL[otgD]->setValue(55);
        m_page->m_map_dsilider_mixer_item_sound_gainSLR[otgD]->setValue(-5);
        m_page->m_map_pbtn_mixer_prL[otgD]->click();
        emit m_page->m_map_cklabel_mixer_item_linkL[otgD]->clicked();
        const QList<QByteArray> sent = commands();
        // In the first command 55 appears twice: once as the channel and once as the dial's value.
        // The stereo fader sends one command per side.
        QCOMPARE(sent.mid(0, 4),
                 QList<QByteArray>({ cmd(0xD7, 55, 55), cmd(0xD5, 71, -5), cmd(0xD5, 72, -5), cmd(0xD3, 59, 1) }));
        // Linking sends more after this command; only its start is checked here.
        QCOMPARE(sent.at(4), cmd(0xD4, 34, 1));

        // Setting a dial to its current value still sends.
        m_rig->clearCommands();
        // A plain QDial would stay silent here, because its value does not change, so this dial's
        // signal must not be replaced by the usual valueChanged().
        m_page->m_map_dial_mixer_item_gainL[0]->setValue(50);
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD7, 1, 50) }));
    }

    void linkAndUnlink()
    {
        // Different volumes on the two sides show which one the link keeps, and whether the other
        // comes back on unlinking.
        m_page->m_map_dsilider_mixer_item_sound_gainL[0]->setValue(-20);
        m_page->m_map_dsilider_mixer_item_sound_gainR[0]->setValue(-5);
        m_page->m_map_pbtn_mixer_soloL[0]->click();
        m_rig->clearCommands();
        emit m_page->m_map_cklabel_mixer_item_linkR[0]->clicked();
        QList<QByteArray> sent = commands();
        QCOMPARE(sent.first(), cmd(0xD4, 1, 1));
        // Only the end of the list is compared, since switch merges may come before it. The
        // balances go to 0 and 100, and both sides take the left volume, although the right label
        // was clicked.
        QCOMPARE(sent.mid(sent.size() - 4),
                 QList<QByteArray>({ cmd(0xD7, 1, 0), cmd(0xD7, 2, 100), cmd(0xD5, 5, -20), cmd(0xD5, 6, -20) }));
        QCOMPARE(m_page->m_map_dsilider_mixer_item_sound_gainSLR[0]->value(), -20);
        QCOMPARE(shownAt(0), m_page->m_map_widget_mixer_itemS[0]);
        QCOMPARE(state().m_map_mixer_link_status.value(0), 1);

        const QString soloLook = look(m_page->m_map_pbtn_mixer_soloS[0]);
        const QString muteLook = look(m_page->m_map_pbtn_mixer_muteR[1]);
        m_rig->clearCommands();
        emit m_page->m_map_cklabel_mixer_item_linkS[0]->clicked();
        // Unlinking centres both balances at 50 and returns the right side to -5, so linking must
        // not overwrite the separate side volumes.
        QCOMPARE(commands(),
                 QList<QByteArray>(
                     { cmd(0xD4, 1, 0), cmd(0xD7, 1, 50), cmd(0xD7, 2, 50), cmd(0xD5, 5, -20), cmd(0xD5, 6, -5) }));
        QCOMPARE(shownAt(0), m_page->m_map_widget_mixer_itemLR[0]);
        // Only faces, balances and volumes change on unlinking; solo and mute looks stay as the
        // link left them.
        QCOMPARE(look(m_page->m_map_pbtn_mixer_soloS[0]), soloLook);
        QCOMPARE(look(m_page->m_map_pbtn_mixer_muteR[1]), muteLook);
    }

    // If PR is on at one side only, linking switches that side off; if it is on at both, nothing
    // is sent and the stereo button shows selected.
    void linkMergesPr()
    {
        const struct
        {
            bool right;
            QList<QByteArray> prSent;
            const char *stereo;
        } rows[] = {
            { false, { cmd(0xD3, 5, 0) }, "normal" },
            { true, {}, "selected" },
        };
        for (const auto &row : rows) {
            // Each row needs a page with no PR set and no link, so it is rebuilt by hand.
            cleanup();
            init();
            m_page->m_map_pbtn_mixer_prL[0]->click();
            if (row.right)
                m_page->m_map_pbtn_mixer_prR[0]->click();
            m_rig->clearCommands();
            emit m_page->m_map_cklabel_mixer_item_linkL[0]->clicked();
            QList<QByteArray> pr;
            for (const QByteArray &sent : commands()) {
                // Linking sends balance and volume commands too, so the PR ones are picked out.
                // The cast matters because char may be signed, and 0xD3 would then compare as a
                // negative number.
                if (quint8(sent.at(0)) == 0xD3)
                    pr << sent;
            }
            QCOMPARE(pr, row.prSent);
            QCOMPARE(look(m_page->m_map_pbtn_mixer_prS[0]), QString::fromLatin1(row.stereo));
            QCOMPARE(look(m_page->m_map_pbtn_mixer_prL[0]), QString::fromLatin1(row.right ? "selected" : "normal"));
        }
    }

    void faderDoubleClick()
    {
        DoubleClickSlider *fader = m_page->m_map_dsilider_mixer_item_sound_gainL[3];
        fader->setValue(-30);
        // A double click goes to 0 from elsewhere and to the minimum of -96 from 0, so two in a
        // row silence the channel.
        emit fader->doubleClicked(fader->value());
        QCOMPARE(fader->value(), 0);
        emit fader->doubleClicked(fader->value());
        QCOMPARE(fader->value(), -96);
        QCOMPARE(commands().last(), cmd(0xD5, 11, -96));
    }

    void soloEndToEnd()
    {
        m_page->m_map_pbtn_mixer_soloL[7]->click(); // Mixer B, IN 1+2
        const QList<QByteArray> sent = commands();
        // One solo and thirteen mutes: mixer B has channels 17 to 28 and 61 and 62, fourteen in
        // all, less the soloed 17.
        QCOMPARE(sent.size(), 14);
        QCOMPARE(sent.first(), cmd(0xD2, 17, 1));
        for (const QByteArray &mute : sent.mid(1)) {
            const int channel = quint8(mute.at(1));
            QVERIFY((channel >= 18 && channel <= 28) || channel == 61 || channel == 62);
        }
        QCOMPARE(look(m_page->m_map_pbtn_mixer_muteR[13]), QStringLiteral("selected"));
        // Key 13 is the last strip of mixer B and key 6 that of mixer A, so a solo must not reach
        // into another mixer.
        QCOMPARE(look(m_page->m_map_pbtn_mixer_muteR[6]), QStringLiteral("normal"));
    }

    void readBack()
    {
        // volumes -20 / -6, PR 1 / 0, linked, balances 30 / 70 at Mixer B position 2
        m_rig->control().setData(0xAB, mixerData(2, { 1, 30, 70, -20, -6, 1, 0, 0, 1, 0, 0 }));
        m_page->m_buttongroup_switch_mixer->button(1)->click();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xAB) }));
        // Mixer 1, position 2: 1 * 7 + 2, the strip whose record was filled above.
        const int key = 9;
        const Quarnel::MixerItem &item = state().curr_device_config.mixers[1].items[2];
        // The stereo volume is the left side's; the right side's -6 is kept for its own label.
        QCOMPARE(item.volumeStereo, -20);
        QCOMPARE(item.prStereo, false);
        QCOMPARE(item.pairName, QStringLiteral("Playback 1+2"));
        QCOMPARE(look(m_page->m_map_pbtn_mixer_prS[key]), QStringLiteral("selected"));
        QCOMPARE(look(m_page->m_map_pbtn_mixer_soloS[key]), QStringLiteral("selected"));
        QCOMPARE(m_page->m_map_dsilider_mixer_item_sound_gainSLR[key]->value(), -20);
        QCOMPARE(m_page->m_map_label_mixer_item_sound_gainR[key]->text(), QStringLiteral("-6"));
        QCOMPARE(m_page->m_map_dial_mixer_item_gainSR[key]->value(), 70);
        QCOMPARE(shownAt(key), m_page->m_map_widget_mixer_itemS[key]);
        QVERIFY(state().m_vec_mixer_right_gainR.at(2) != 0);

        // A short reply leaves the configuration as it was.
        Quarnel::Config config;
        const QByteArray shortData = mixerData(0, { 1, 0, 0, -20 }).left(76);
        // The first record lies wholly within the 76 bytes, yet it must not be taken over either:
        // the length is checked before anything is written.
        m_page->setMixerConfigByStatus(config, reinterpret_cast<const quint8 *>(shortData.constData()), 76, 0);
        QCOMPARE(config.mixers[0].items[0].volumeLeft, 0);
        QVERIFY(config.mixers[0].items[0].leftName.isEmpty());
    }

    void noCard()
    {
        m_rig->removeCard();
        const std::function<void()> handlers[] = {
            [this] { m_page->m_map_dial_mixer_item_gainL[0]->setValue(20); },
            [this] { m_page->m_map_dsilider_mixer_item_sound_gainSLR[0]->setValue(-7); },
            [this] { m_page->m_map_pbtn_mixer_prS[0]->click(); },
            [this] { emit m_page->m_map_cklabel_mixer_item_linkL[0]->clicked(); },
            [this] { m_page->m_map_pbtn_mixer_muteL[0]->click(); },
            [this] { m_page->m_buttongroup_switch_mixer->button(3)->click(); },
        };
        // The handlers run one after another on the same page, so the state has to stay clean
        // through all of them.
        for (const auto &handler : handlers) {
            handler();
            QVERIFY(commands().isEmpty());
            QCOMPARE(state().m_map_mixer_link_status.value(0), 0);
            // Not even an entry is created in these maps, which is stricter than finding a value
            // of 0.
            QVERIFY(state().m_map_mixer_pr_statusS.isEmpty());
            QVERIFY(state().m_map_mixer_mute_statusL.isEmpty());
            QCOMPARE(shownAt(0), m_page->m_map_widget_mixer_itemLR[0]);
        }
        // The fader's label is purely local and follows the slider without a card, unlike the
        // state and the link face.
        QCOMPARE(m_page->m_map_label_mixer_item_sound_gainSLR[0]->text(), QStringLiteral("-7"));
    }
};

HALVORIS_TEST_CLASS(TestSoundCardMixerPage)
#include "tst_soundcardmixerpage.moc"
