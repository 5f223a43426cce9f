/*
 * Checks the input page: its gain dials and fields, link labels, switches, solo and mute, by
 * comparing recorded commands, button looks and the console's shared SoundCardState. Each input
 * pair has a split face with left and right controls and a stereo face, and linking swaps one for
 * the other in the same layout slot. Tests often write the state directly to set up a switch
 * position and then trigger the page, so the state must be prepared before the click. Failures are
 * scripted per command and channel on the rig, to show which parts of a change are kept.
 */
#include "AutoGainCheck.h"
#include "AutoGainCheckDialog.h"
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "GradientDial.h"
#include "RoundedWidget.h"
#include "SoundCardConsole.h"
#include "SoundCardInputPage.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Page = SoundCardInputPage;

// The look is kept in a dynamic property, so this gives an empty string for a button on which it
// was never set.
QString look(QWidget *button)
{
    return button->property("state").toString();
}

} // namespace

class TestSoundCardInputPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    std::unique_ptr<QWidget> m_widget;
    Page *m_page = nullptr;

    QList<QByteArray> commands() const { return m_rig->commands(); }
    static QByteArray cmd(int c, int a1 = 0, int a2 = 0) { return ConsoleRig::cmd(c, a1, a2); }
    // A reference to the console's live state, so a test can preset a switch without sending a
    // command.
    SoundCardState &state() { return m_rig->console->state(); }
    // The content layout holds one widget per pair, so the item at a pair's index is the face
    // currently shown for it.
    QWidget *shownAt(int pair) const { return m_page->m_hlayout_input_content->itemAt(pair)->widget(); }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_widget.reset(m_rig->console->createSoundCardInputPage());
        m_page = m_rig->console->inputPage();
    }

    void cleanup()
    {
        m_widget.reset();
        m_rig.reset();
    }

    // The OTG pair has only a stereo strip and shows it from the start, whereas pair 0 starts
    // split.
    void buildingSendsNothingAndLaysOutTheOtgStrip()
    {
        QVERIFY(commands().isEmpty());
        m_widget->show();
        QWidget *otg = m_page->m_map_rwidget_input_subS[Page::OtgPair];
        QCOMPARE(shownAt(Page::OtgPair), otg);
        QCOMPARE(shownAt(0), m_page->m_map_widget_input_itemLR[0]);
        // isVisibleTo(otg) ignores whether the strip itself is on screen and reports only what is
        // hidden inside it. Mute must be the single button left.
        int shownButtons = 0;
        for (QPushButton *button : otg->findChildren<QPushButton *>())
            shownButtons += button->isVisibleTo(otg) ? 1 : 0;
        QCOMPARE(shownButtons, 1);
        QVERIFY(m_page->m_map_pbtn_input_muteS[Page::OtgPair]->isVisibleTo(otg));
        QVERIFY(m_page->m_map_lineedit_input_gain_valueSL[Page::OtgPair]->isVisibleTo(otg));
        QVERIFY(!m_page->m_map_lineedit_input_gain_valueSR[Page::OtgPair]->isVisibleTo(otg));
        GradientDial *dial = m_page->m_map_gradient_dial_input_gainS[Page::OtgPair];
        // This range lies below zero, unlike the other input dials, which run from 0 to 79.
        QCOMPARE(dial->minimum(), -96);
        QCOMPARE(dial->maximum(), 0);
        ClickableLabel *link = m_page->m_map_cklabel_input_linkS[Page::OtgPair];
        // The pair cannot be unlinked, so its link label is disabled and carries its own object
        // name.
        QVERIFY(!link->isEnabled());
        QCOMPARE(link->objectName(), QStringLiteral("label_link_empty"));
        m_widget->resize(1500, 900);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(m_widget.get(), QStringLiteral("soundcard_input_page"), {},
                                                    QStringLiteral("normal-quarnel")));
    }

    // The button is named as an empty placeholder, yet a click still sends. Channels count from 1,
    // two per pair, so the left side of pair 1 is channel 2 * 1 + 1 = 3.
    void instPlaceholderOfIn34IsConnected()
    {
        QPushButton *placeholder = m_page->m_map_pbtn_input_instL[1];
        QCOMPARE(placeholder->objectName(), QStringLiteral("pbtn_func_empty"));
        placeholder->click();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xA5, 3, 1) }));
    }

    void linkUnlinkLinkShowsTheSameFace()
    {
        QWidget *stereo = m_page->m_map_rwidget_input_subS[0];
        QWidget *split = m_page->m_map_widget_input_itemLR[0];
        // The labels on the left and right sides both link; the one on the stereo face unlinks.
        emit m_page->m_map_cklabel_input_linkL[0]->clicked();
        QCOMPARE(shownAt(0), stereo);
        // The face taken out has no parent, so Qt's parent tree will not delete it while it is off
        // the page.
        QVERIFY(!split->parent());
        emit m_page->m_map_cklabel_input_linkS[0]->clicked();
        QCOMPARE(shownAt(0), split);
        emit m_page->m_map_cklabel_input_linkR[0]->clicked();
        QCOMPARE(shownAt(0), stereo);
        // The link command's argument is 38 for pair 0 and 39 for pair 1; the last byte is 1 to
        // link and 0 to unlink.
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 38, 1), cmd(0xD4, 38, 0), cmd(0xD4, 38, 1) }));
        QCOMPARE(state().m_map_input_link_status.value(0), 1);
    }

    // Typed text is cut to a whole number and limited to the dial's range: 12.9 gives 12, -3 gives
    // 0, and text that is no number counts as 0.
    void gainField()
    {
        const struct
        {
            int start;
            const char *typed;
            int dial;
            // Sending hangs on the dial really changing. In the last row 500 is limited to 79,
            // where the dial already stands, so nothing is sent and the typed text stays.
            bool sends;
            const char *shown;
        } rows[] = {
            { 0, "12.9", 12, true, "12" },
            { 5, "-3", 0, true, "0" },
            { 5, "abc", 0, true, "0" },
            { 79, "500", 79, false, "500" },
        };
        GradientDial *dial = m_page->m_map_gradient_dial_input_gainL[0];
        QLineEdit *field = m_page->m_map_lineedit_input_gain_valueL[0];
        for (const auto &row : rows) {
            // Positioning the dial sends a command of its own, which is why the list is cleared
            // after it and not before.
            dial->setValue(row.start);
            m_rig->clearCommands();
            field->setText(QString::fromLatin1(row.typed));
            // setText() does not emit editingFinished(), so the end of typing is signalled by
            // hand.
            emit field->editingFinished();
            QCOMPARE(dial->value(), row.dial);
            QCOMPARE(commands(), row.sends ? QList<QByteArray>({ cmd(0xD5, 1, row.dial) }) : QList<QByteArray>());
            QCOMPARE(field->text(), QString::fromLatin1(row.shown));
            // The hidden stereo face follows the dial as well, so it is right as soon as the pair
            // is linked. After the 500 row it shows 79.
            QCOMPARE(m_page->m_map_lineedit_input_gain_valueSL[0]->text(), QString::number(row.dial));
        }
    }

    // The stereo dial moves both sides and keeps the distance between them, stored as right minus
    // left.
    void stereoGainDial()
    {
        GradientDial *left = m_page->m_map_gradient_dial_input_gainL[0];
        GradientDial *right = m_page->m_map_gradient_dial_input_gainR[0];
        GradientDial *stereo = m_page->m_map_gradient_dial_input_gainS[0];
        const auto setSides = [&](int l, int r) {
            left->setValue(l);
            right->setValue(r);
            m_rig->clearCommands();
        };
        const auto sides = [&] { return qMakePair(left->value(), right->value()); };

        setSides(40, 50);
        stereo->setValue(70);
        // The offset is 10, so the right side would need 80 and stops at its maximum of 79.
        QCOMPARE(sides(), qMakePair(70, 79));
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD5, 1, 70), cmd(0xD5, 2, 79) }));
        stereo->setValue(60);
        // The limit did not alter the stored offset: 60 + 10 gives 70. An offset taken anew from
        // 70 and 79 would have given 69.
        QCOMPARE(sides(), qMakePair(60, 70));
        QCOMPARE(m_page->m_map_lineedit_input_gain_valueSR[0]->text(), QStringLiteral("70"));

        setSides(10, 20);
        stereo->setValue(0);
        QCOMPARE(sides(), qMakePair(0, 10));

        setSides(10, 30);
        // The stereo dial shows the lower of the two sides: 10 of 10 and 30, and later 5 of 10 and
        // 5. The offset has a sign, so it then becomes 5 - 10 = -5.
        QCOMPARE(stereo->value(), 10);
        QCOMPARE(state().m_map_input_gain_offset.value(0), 20);
        right->setValue(5);
        QCOMPARE(stereo->value(), 5);
        QCOMPARE(state().m_map_input_gain_offset.value(0), -5);

        m_rig->clearCommands();
        m_page->m_map_gradient_dial_input_gainS[Page::OtgPair]->setValue(-20);
        // OTG has a single dial, so both of its channels get the same value.
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD5, 77, -20), cmd(0xD5, 78, -20) }));
        QCOMPARE(m_page->m_map_lineedit_input_gain_valueSL[Page::OtgPair]->text(), QStringLiteral("-20"));
    }

    void linkMergesSwitches()
    {
        // 48V on L only: switched off by one click, S normal.
        state().m_map_A9_device_status[4] = 1;
        // Linking does not spread a one-sided 48V to the other side: the side that has it is
        // switched off, so that both agree.
        emit m_page->m_map_cklabel_input_linkL[0]->clicked();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 38, 1), cmd(0xA4, 1, 0) }));
        QCOMPARE(look(m_page->m_map_pbtn_input_48VS[0]), QStringLiteral("normal"));
        QCOMPARE(state().m_map_input_48v_statusS.value(0), 0);

        // Both on: nothing clicked, S selected.
        state().m_map_A9_device_status[6] = 1;
        // In this map keys 4 and 5 are the 48V flags of pair 0, left then right, and 6 and 7 those
        // of pair 1.
        state().m_map_A9_device_status[7] = 1;
        m_rig->clearCommands();
        emit m_page->m_map_cklabel_input_linkL[1]->clicked();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 39, 1) }));
        QCOMPARE(look(m_page->m_map_pbtn_input_48VS[1]), QStringLiteral("selected"));
    }

    void failedLinkChangesNothing()
    {
        m_rig->control().setCommandStatus(0xD4, 38, 0x0101);
        // With 48V on one side only, a successful link would also send 0xA4. That this command is
        // absent shows that the merge stops once the link command fails.
        state().m_map_A9_device_status[4] = 1;
        emit m_page->m_map_cklabel_input_linkL[0]->clicked();
        QCOMPARE(commands(), QList<QByteArray>({ cmd(0xD4, 38, 1) }));
        QCOMPARE(shownAt(0), m_page->m_map_widget_input_itemLR[0]);
        QCOMPARE(state().m_map_input_link_status.value(0), 0);
        QCOMPARE(state().m_map_A9_device_status.value(86), 1); // the requested state is kept
    }

    void stereoSwitches()
    {
        struct Kind
        {
            int command;
            // Status key of the left side; the right side's key is the next one.
            int key;
            // Pointers to the page's button maps in the order left, right, stereo, so one loop can
            // check all three switches.
            QMap<int, QPushButton *> Page::*buttons[3];
            std::function<void()> click;
        };
        const Kind kinds[] = {
            { 0xA4,
              4,
              { &Page::m_map_pbtn_input_48VL, &Page::m_map_pbtn_input_48VR, &Page::m_map_pbtn_input_48VS },
              [this] { m_page->toggleInputStereo48V(0); } },
            { 0xA5,
              8,
              { &Page::m_map_pbtn_input_instL, &Page::m_map_pbtn_input_instR, &Page::m_map_pbtn_input_instS },
              [this] { m_page->toggleInputStereoInst(0); } },
            { 0xD3,
              20,
              { &Page::m_map_pbtn_input_prL, &Page::m_map_pbtn_input_prR, &Page::m_map_pbtn_input_prS },
              [this] { m_page->m_map_pbtn_input_prS[0]->click(); } },
        };
        const struct
        {
            int left;
            // A failure on the right keeps the left change. The stereo button then shows normal,
            // because the sides differ.
            bool failRight;
            QStringList looks; // L, R, S afterwards
        } rows[] = {
            { 0, false, { "selected", "selected", "selected" } },
            { 0, true, { "selected", "normal", "normal" } },
            { 1, false, { "selected", "selected", "selected" } }, // flags (1, 0, 0): target 1 for both
        };
        for (const Kind &kind : kinds) {
            for (const auto &row : rows) {
                // Qt Test runs init() and cleanup() only around the whole function, so each
                // combination of switch and row has to rebuild the rig itself.
                cleanup();
                init();
                state().m_map_A9_device_status[kind.key] = row.left;
                if (row.failRight)
                    m_rig->control().setCommandStatus(quint8(kind.command), 2, 0x0101);
                kind.click();
                // Both sides are commanded in every row, left first, even if the left is already
                // on or the right is set to fail.
                QCOMPARE(commands(), QList<QByteArray>({ cmd(kind.command, 1, 1), cmd(kind.command, 2, 1) }));
                QStringList looks;
                for (auto buttons : kind.buttons)
                    looks << look((m_page->*buttons)[0]);
                QCOMPARE(looks, row.looks);
                QCOMPARE(state().m_map_A9_device_status.value(kind.key + 1), row.failRight ? 0 : 1);
            }
        }
    }

    void soloAndMuteButtonsRunTheRules()
    {
        m_page->m_map_pbtn_input_soloL[0]->click();
        // Soloing channel 1 mutes every other input: 77 and 78 of OTG, then 2, 4 and 3. Channel 1
        // itself gets no mute.
        QCOMPARE(commands(),
                 QList<QByteArray>({ cmd(0xD2, 1, 1), cmd(0xD1, 77, 1), cmd(0xD1, 78, 1), cmd(0xD1, 2, 1),
                                     cmd(0xD1, 4, 1), cmd(0xD1, 3, 1) }));
        QCOMPARE(look(m_page->m_map_pbtn_input_soloL[0]), QStringLiteral("selected"));
        for (QPushButton *button : { m_page->m_map_pbtn_input_muteS[2], m_page->m_map_pbtn_input_muteR[0],
                                     m_page->m_map_pbtn_input_muteL[1] })
            QCOMPARE(look(button), QStringLiteral("selected"));
        // Channels 3 and 4 are both muted, but pair 1 is not linked, so its stereo button is left
        // alone.
        QCOMPARE(look(m_page->m_map_pbtn_input_muteS[1]), QStringLiteral("normal"));

        m_rig->clearCommands();
        m_rig->control().setCommandStatus(0xD1, 2, 0x0101);
        m_page->m_map_pbtn_input_muteS[0]->click();
        // Channel 2 fails, so only the left side takes the mute, and the stereo button does not
        // claim it for both.
        QCOMPARE(look(m_page->m_map_pbtn_input_muteL[0]), QStringLiteral("selected"));
        QCOMPARE(look(m_page->m_map_pbtn_input_muteS[0]), QStringLiteral("normal"));
        QCOMPARE(state().m_map_input_mute_statusR.value(0), 1); // from the solo, untouched
    }

    void noCard()
    {
        const std::function<void()> handlers[] = {
            [this] { m_page->m_map_gradient_dial_input_gainL[0]->setValue(20); },
            [this] { m_page->m_map_gradient_dial_input_gainS[0]->setValue(20); },
            [this] { emit m_page->m_map_cklabel_input_linkL[0]->clicked(); },
            [this] { emit m_page->m_map_cklabel_input_linkS[0]->clicked(); },
            [this] { m_page->m_map_pbtn_input_48VL[0]->click(); },
            [this] { m_page->m_map_pbtn_input_instS[0]->click(); },
            [this] { m_page->m_map_pbtn_input_prR[0]->click(); },
            [this] { m_page->m_map_pbtn_input_soloL[0]->click(); },
            [this] { m_page->m_map_pbtn_input_muteS[2]->click(); },
            [this] { m_page->m_map_pbtn_input_autoL[0]->click(); },
        };
        m_rig->removeCard();
        for (const auto &handler : handlers) {
            // A copy, not a reference, so the comparisons below hold the state from before the
            // handler against the live one.
            const SoundCardState before = state();
            handler();
            // The list is not cleared between handlers: it has to stay empty throughout, so the
            // first handler to send fails here.
            QVERIFY(commands().isEmpty());
            QCOMPARE(state().m_map_A9_device_status, before.m_map_A9_device_status);
            QCOMPARE(state().m_map_input_link_status, before.m_map_input_link_status);
            QCOMPARE(state().m_map_input_solo_statusL, before.m_map_input_solo_statusL);
            QCOMPARE(state().m_map_input_mute_statusS, before.m_map_input_mute_statusS);
            // The dial is moved to 20, but without a card the gain field must not follow.
            QCOMPARE(m_page->m_map_lineedit_input_gain_valueL[0]->text(), QStringLiteral("0"));
            QCOMPARE(shownAt(0), m_page->m_map_widget_input_itemLR[0]);
            QVERIFY(!m_rig->console->autoGainCheck()->dialog()->isVisible());
        }
    }
};

HALVORIS_TEST_CLASS(TestSoundCardInputPage)
#include "tst_soundcardinputpage.moc"
