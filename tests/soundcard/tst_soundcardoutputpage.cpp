/*
 * Drives the sound card output page with clicks, menu choices and emitted signals, then compares
 * three results: the commands the rig recorded, the look of the widgets and the records in the
 * console's state. Expected commands are whole byte arrays in sending order, so an extra or
 * swapped command fails a comparison too. Every test function starts on a new rig and page, but
 * inside one function the steps build on each other, and the recorded commands pile up until they
 * are cleared. Refusals by the card and a missing card are set up on the rig.
 */
#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "DoubleClickSlider.h"
#include "OffsetMenu.h"
#include "SoundCardConsole.h"
#include "SoundCardOutputPage.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidgetAction>

namespace {

using Page = SoundCardOutputPage;

// Reads the dynamic property that holds "normal" or "selected". A button that was never given one
// yields an empty string, so it fails a comparison with either.
QString look(QWidget *button)
{
    return button->property("state").toString();
}

// Plain rows have no sub-menu and are skipped. The titles keep the menu's order, so comparing the
// lists checks the order of the families as well.
QStringList familyTitles(QMenu *root)
{
    QStringList titles;
    for (QAction *action : root->actions()) {
        if (action->menu())
            titles << action->menu()->title();
    }
    return titles;
}

} // namespace

class TestSoundCardOutputPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    // Declared after the rig, so that even without cleanup() the widgets would be destroyed before
    // the console that made them.
    std::unique_ptr<QWidget> m_widget;
    // Borrowed from the console and set anew by init(); the tests don't delete it.
    Page *m_page = nullptr;

    // What was sent since the last clearCommands(), oldest first.
    QList<QByteArray> commands() const { return m_rig->commands(); }
    static QByteArray cmd(int c, int a1 = 0, int a2 = 0) { return ConsoleRig::cmd(c, a1, a2); }
    SoundCardState &state() { return m_rig->console->state(); }
    // Strips and separator bars alternate in the layout, so strip 0 sits at index 0, strip 1 at 2
    // and strip 3 at 6. The strip must exist: past the end itemAt() returns null and the call on
    // it would crash.
    QWidget *shownAt(Page::Section &section, int strip) const { return section.layout->itemAt(2 * strip)->widget(); }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_widget.reset(m_rig->console->createSoundCardOutputPage());
        // Asked for only after the page has been created in the line before.
        m_page = m_rig->console->outputPage();
    }

    void cleanup()
    {
        // The widgets go first, because their handlers lead into the console that the rig holds.
        m_widget.reset();
        m_rig.reset();
    }

    void builders()
    {
        // Building the page must not send anything to the card.
        QVERIFY(commands().isEmpty());
        // The monitor menu is the one without an Input family.
        QCOMPARE(familyTitles(m_page->m_monitor_menu), QStringList({ "Playback", "Mixer", "Otg" }));
        const QStringList four = { "Input", "Playback", "Mixer", "Otg" };
        QCOMPARE(familyTitles(m_page->m_map_menu_output_rootLR[4]), four);
        QCOMPARE(familyTitles(m_page->m_map_menu_output_rootS[4]), four);
        QCOMPARE(familyTitles(m_page->m_map_menu_output_rootS[0]), four + QStringList({ "Monitor" }));
        for (int j = 0; j < 3; ++j)
            QCOMPARE(familyTitles(m_page->m_map_menu_loopback_rootLR[j]), four);

        for (Page::Section *section : { &m_page->m_output, &m_page->m_loopback }) {
            for (int i = 0; i < section->descriptors.size(); ++i)
                QCOMPARE(shownAt(*section, i), section->itemLR[i]);
            // With n strips there are n faces, n - 1 bars and one stretch, which makes 2n: three
            // strips give 3 + 2 + 1 = 6.
            QCOMPARE(section->layout->count(), 2 * section->descriptors.size()); // faces, bars and the stretch
        }
        // Strip 2 is the one whose faders go above 0, up to 17; strip 1 stands for the usual end
        // at 0.
        QCOMPARE(m_page->m_map_dsilider_output_sound_gainL[2]->maximum(), 17);
        QCOMPARE(m_page->m_map_dsilider_output_sound_gainS[2]->maximum(), 17);
        QCOMPARE(m_page->m_map_dsilider_output_sound_gainL[1]->maximum(), 0);
        // These stay disabled, and click() does nothing on a disabled button. That is why
        // mutesAndSwitches() calls toggleHeadphoneGain() directly.
        QVERIFY(!m_page->m_map_pbtn_output_headset_gainLR[2]->isEnabled());
        QVERIFY(!m_page->m_map_pbtn_output_headset_gainS[2]->isEnabled());

        m_widget->resize(1500, 1400);
        m_widget->show();
        for (int i = 0; i < 5; ++i) {
            QWidget *face = m_page->m_map_widget_output_itemLR[i];
            // isVisibleTo() asks relative to the face, so the answer doesn't depend on whether the
            // face itself is on screen.
            QCOMPARE(m_page->m_map_pbtn_output_spdif_onLR[i]->isVisibleTo(face), i == 3);
            QCOMPARE(m_page->m_map_pbtn_output_headset_gainLR[i]->isVisibleTo(face), i == 2);
        }
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(m_widget.get(), QStringLiteral("soundcard_output_page"), {},
                                                    QStringLiteral("normal-quarnel")));

        // One exclusive group per menu, across its sub-menus.
        QRadioButton *mixerA = rowRadio(m_page->m_monitor_menu, "Mixer", "MixerA");
        QRadioButton *playback = rowRadio(m_page->m_monitor_menu, "Playback", "Playback3/4");
        rowAction(m_page->m_monitor_menu, "Mixer", "MixerA")->trigger();
        QVERIFY(mixerA->isChecked());
        // The second choice lies in another sub-menu. Groups made per sub-menu would leave MixerA
        // checked beside it.
        rowAction(m_page->m_monitor_menu, "Playback", "Playback3/4")->trigger();
        QVERIFY(playback->isChecked());
        QVERIFY(!mixerA->isChecked());

        // The menu opens as wide as its button.
        m_page->m_monitor_menu->popup(m_page->m_pbtn_monitor_menu->mapToGlobal(QPoint(0, 40)));
        // popup() returns at once, so the width is read only after the menu is up.
        QVERIFY(TestHelpers::waitUntil([this] { return m_page->m_monitor_menu->isVisible(); }));
        QCOMPARE(m_page->m_monitor_menu->width(), 218);
        m_page->m_monitor_menu->hide();
    }

    void sources()
    {
        // The first number of a command picks the target and the second the source. A source keeps
        // its number in every menu, as Otg does with 15 in three rows, while the targets don't
        // follow the strip order: strips 0 to 4 use 0xC1, 0xC2, 0xC6, 0xC9 and 0xC7.
        const struct
        {
            QMenu *root;
            const char *family;
            const char *item;
            QByteArray command;
        } rows[] = {
            { m_page->m_monitor_menu, "Mixer", "MixerC", cmd(0xC8, 13) },
            { m_page->m_monitor_menu, "Otg", "Otg", cmd(0xC8, 15) },
            { m_page->m_map_menu_output_rootLR[0], "Input", "IN3", cmd(0xC1, 4) },
            { m_page->m_map_menu_output_rootLR[1], "Monitor", "Monitor", cmd(0xC2, 16) },
            { m_page->m_map_menu_output_rootS[2], "Playback", "Playback5/6", cmd(0xC6, 9) },
            { m_page->m_map_menu_output_rootLR[3], "Mixer", "MixerB", cmd(0xC9, 12) },
            { m_page->m_map_menu_output_rootLR[4], "Otg", "Otg", cmd(0xC7, 15) },
            { m_page->m_map_menu_loopback_rootLR[2], "Otg", "Otg", cmd(0xC5, 15) },
        };
        for (const auto &row : rows) {
            // Cleared per row, so the comparison below also proves that a choice sends exactly one
            // command.
            m_rig->clearCommands();
            QWidgetAction *action = rowAction(row.root, QString::fromLatin1(row.family), QString::fromLatin1(row.item));
            // Names the row that was not found and stops before the null pointer is used.
            QVERIFY2(action, row.item);
            action->trigger();
            QCOMPARE(commands(), QList<QByteArray>({ row.command }));
        }

        // A choice in the S menu shows on both buttons and checks the row in both menus.
        QCOMPARE(m_page->m_map_pbtn_output_menuLR[2]->text(), QStringLiteral("Playback5/6"));
        QVERIFY(rowRadio(m_page->m_map_menu_output_rootLR[2], "Playback", "Playback5/6")->isChecked());

        // A failed choice keeps the text and the radio checked before.
        m_rig->control().setCommandStatus(0xC1, -1, 0x0101);
        // The third row above left strip 0 on IN3, chosen in its LR menu. The refused choice is
        // made in the S menu, so the checks also show that this menu had taken over IN3.
        rowAction(m_page->m_map_menu_output_rootS[0], "Mixer", "MixerD")->trigger();
        QCOMPARE(m_page->m_map_pbtn_output_menuS[0]->text(), QStringLiteral("IN3"));
        QVERIFY(rowRadio(m_page->m_map_menu_output_rootS[0], "Input", "IN3")->isChecked());
        QVERIFY(!rowRadio(m_page->m_map_menu_output_rootS[0], "Mixer", "MixerD")->isChecked());
    }

    void mutesAndSwitches()
    {
        // Strips 0 to 3 mute through 0xA7 with 2 * strip + 1 for L and + 2 for R, so R of strip 3
        // is 8. Strip 4 and the loopbacks go through 0xD1 with numbers of their own.
        m_page->m_map_pbtn_output_muteL[4]->click();
        m_page->m_map_pbtn_output_muteR[3]->click();
        m_page->RmapLoopbackMuteBtns[1]->click();
        m_page->m_pbtn_monitor_input12->click();
        QCOMPARE(commands(),
                 QList<QByteArray>({ cmd(0xD1, 67, 1), cmd(0xA7, 8, 1), cmd(0xD1, 56, 1), cmd(0xA3, 5, 1) }));
        QCOMPARE(look(m_page->RmapLoopbackMuteBtns[1]), QStringLiteral("selected"));
        QCOMPARE(look(m_page->m_pbtn_monitor_input12), QStringLiteral("selected"));
        // value() gives 0 for a missing key, so the 1 proves that a record was written.
        QCOMPARE(state().m_map_A9_device_status.value(84), 1);

        m_page->toggleHeadphoneGain(2);
        m_page->m_map_pbtn_output_spdif_onS[3]->click();
        // The first four commands belong to the clicks above. One toggle must then mark the
        // buttons of both faces, whichever face it came from.
        QCOMPARE(commands().mid(4), QList<QByteArray>({ cmd(0xA6, 3, 1), cmd(0xDA, 1) }));
        for (QPushButton *button :
             { m_page->m_map_pbtn_output_headset_gainLR[2], m_page->m_map_pbtn_output_headset_gainS[2],
               m_page->m_map_pbtn_output_spdif_onLR[3], m_page->m_map_pbtn_output_spdif_onS[3] })
            QCOMPARE(look(button), QStringLiteral("selected"));

        // Stereo mute with records (1, 0, 0): target 1 for both sides.
        m_rig->clearCommands();
        state().m_map_A9_device_status[38] = 1;
        // L is already muted, yet 1 is sent to both sides: the stereo button sets one common value
        // instead of flipping each side.
        m_page->m_map_pbtn_output_muteS[0]->click();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xA7, 1, 1), cmd(0xA7, 2, 1) }));
        QCOMPARE(look(m_page->m_map_pbtn_output_muteS[0]), QStringLiteral("selected"));
    }

    void links()
    {
        // Linking sends -30 to both sides, which is R's value and the lower of the two. The split
        // faders keep their own values meanwhile, so unlinking can send -10 and -30 again.
        m_page->m_map_dsilider_output_sound_gainL[1]->setValue(-10);
        m_page->m_map_dsilider_output_sound_gainR[1]->setValue(-30);
        m_rig->clearCommands();
        emit m_page->m_map_cklabel_output_linkLR[1]->clicked();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 29, 1), cmd(0xD5, 61, -30), cmd(0xD5, 62, -30) }));
        QCOMPARE(m_page->m_map_dsilider_output_sound_gainS[1]->value(), -30);
        QCOMPARE(shownAt(m_page->m_output, 1), m_page->m_map_widget_output_itemS[1]);

        m_rig->clearCommands();
        emit m_page->m_map_cklabel_output_linkS[1]->clicked();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 29, 0), cmd(0xD5, 61, -10), cmd(0xD5, 62, -30) }));
        QCOMPARE(shownAt(m_page->m_output, 1), m_page->m_map_widget_output_itemLR[1]);

        // Only L muted: one unmute, stereo MUTE normal.
        m_page->m_map_pbtn_output_muteL[0]->click();
        m_rig->clearCommands();
        emit m_page->m_map_cklabel_output_linkLR[0]->clicked();
        // Only the first two commands matter here; the volume commands that follow are cut off.
        // Muted L beside open R counts as not muted, so L is opened with 0.
        QCOMPARE(commands().mid(0, 2), QList<QByteArray>({ cmd(0xD4, 28, 1), cmd(0xA7, 1, 0) }));
        QCOMPARE(look(m_page->m_map_pbtn_output_muteS[0]), QStringLiteral("normal"));

        m_rig->clearCommands();
        emit m_page->m_map_cklabel_loopback_linkLR[2]->clicked();
        QCOMPARE(commands().first(), cmd(0xD4, 27, 1));
        // Index 4 is strip 2, since the bars take the odd places.
        QCOMPARE(m_page->m_map_hlayout_loopback_content->itemAt(4)->widget(), m_page->m_map_widget_loopback_itemS[2]);

        // The link command for strip 3 is refused: the split face stays and the link record reads
        // 0, while the status map holds 1 under 78.
        m_rig->control().setCommandStatus(0xD4, 36, 0x0101);
        emit m_page->m_map_cklabel_output_linkLR[3]->clicked();
        QCOMPARE(shownAt(m_page->m_output, 3), m_page->m_map_widget_output_itemLR[3]);
        QCOMPARE(state().m_map_output_link_status.value(3), 0);
        QCOMPARE(state().m_map_A9_device_status.value(78), 1);
    }

    void doubleClicks()
    {
        // Below 0 a double click goes to 0, and from 0 or above it goes to the bottom at -96. The
        // start at 12 needs strip 2, because other faders would be cut to 0 on setValue().
        const struct
        {
            DoubleClickSlider *fader;
            int start;
            int end;
        } rows[] = {
            { m_page->m_map_dsilider_output_sound_gainL[0], -20, 0 },
            { m_page->m_map_dsilider_output_sound_gainR[0], 0, -96 },
            { m_page->m_map_dsilider_output_sound_gainS[2], 12, -96 },
            { m_page->m_map_dsilider_loopback_sound_gainL[0], -12, 0 },
            { m_page->m_map_dsilider_loopback_sound_gainS[1], 0, -96 },
        };
        for (const auto &row : rows) {
            row.fader->setValue(row.start);
            emit row.fader->doubleClicked(row.fader->value());
            QCOMPARE(row.fader->value(), row.end);
        }
    }

    void noCard()
    {
        m_rig->removeCard();
        // One handler per kind of control. The checks run after each one, so a failure shows
        // before the next handler can cover it.
        const std::function<void()> handlers[] = {
            [this] { rowAction(m_page->m_monitor_menu, "Otg", "Otg")->trigger(); },
            [this] { rowAction(m_page->m_map_menu_loopback_rootS[0], "Input", "IN1")->trigger(); },
            [this] { m_page->m_map_dial_monitor_gain->setValue(70); },
            [this] { m_page->m_pbtn_monitor_input1->click(); },
            [this] { m_page->m_map_pbtn_output_muteS[1]->click(); },
            [this] { m_page->LmapLoopbackMuteBtns[0]->click(); },
            [this] { emit m_page->m_map_cklabel_output_linkLR[0]->clicked(); },
            [this] { m_page->m_map_pbtn_output_spdif_onLR[3]->click(); },
            [this] { m_page->m_map_dsilider_output_sound_gainL[0]->setValue(-40); },
            [this] { emit m_page->m_map_dsilider_loopback_sound_gainR[2]->doubleClicked(-6); },
        };
        for (const auto &handler : handlers) {
            handler();
            QVERIFY(commands().isEmpty());
            QVERIFY(state().m_map_A9_device_status.isEmpty());
            QCOMPARE(m_page->m_pbtn_monitor_menu->text(), QStringLiteral("Playback1/2"));
            QCOMPARE(shownAt(m_page->m_output, 0), m_page->m_map_widget_output_itemLR[0]);
        }
        // Without a card the faders still move: the label follows to -40, and the double click at
        // -6 ends at 0.
        QCOMPARE(m_page->m_map_label_output_sound_gainL[0]->text(), QStringLiteral("-40"));
        QCOMPARE(m_page->m_map_dsilider_loopback_sound_gainR[2]->value(), 0);
        m_page->m_map_lineedit_loopback_nameLR[1]->setText(QStringLiteral("Stream"));
        // setText() doesn't emit editingFinished(), so the signal is sent by hand. The name must
        // reach the other face without a card too.
        emit m_page->m_map_lineedit_loopback_nameLR[1]->editingFinished();
        QCOMPARE(m_page->m_map_lineedit_loopback_nameS[1]->text(), QStringLiteral("Stream"));
    }
};

HALVORIS_TEST_CLASS(TestSoundCardOutputPage)
#include "tst_soundcardoutputpage.moc"
