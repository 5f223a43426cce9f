/*
 * Checks the gain arithmetic, the two-sided switching of a stereo pair and the solo and mute
 * rules, the last at two levels. RulesHarness drives the rule engine alone: it records the
 * commands sent and writes the returned changes back into its flags, so each click starts from the
 * state the click before it left. CardFlags presses the buttons of the real pages and reads the
 * result from the simulated card's bytes. Within one harness or card the order of clicks therefore
 * matters, and a scenario that needs untouched flags takes a new object.
 */
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "InputGainMath.h"
#include "MuteSoloRules.h"
#include "SoundCardConsole.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "StereoPairToggle.h"
#include "TestRegistry.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <limits>

namespace {

using Rules = MuteSoloRules;

// Runs clicks through the engine as the page adapter does: changes go back into the flags.
class RulesHarness
{
public:
    explicit RulesHarness(Rules::Page page)
        : rules(page)
    {
    }

    // failAt is the zero-based position of the one command that reports failure. The default -1
    // never matches, because the list already holds the current command when its position is
    // compared.
    QStringList click(int strip, int face, Rules::Action action, int failAt = -1)
    {
        QStringList sent;
        const auto send = [&](Rules::Action what, int channel, int enable) {
            sent << QStringLiteral("%1(%2,%3)")
                        .arg(what == Rules::Action::Mute ? QStringLiteral("mute") : QStringLiteral("solo"))
                        .arg(channel)
                        .arg(enable);
            // With failAt 1 the first command gives 1 - 1 = 0 and succeeds, the second gives 2 - 1
            // = 1 and returns the nonzero failure status.
            return sent.size() - 1 == failAt ? 1 : 0;
        };
        // Kept in a member so that a test can also look at the changes themselves, for instance
        // that a failed command produced none.
        lastChanges = rules.click(flags, strip, face, action, send);
        for (const Rules::Change &change : qAsConst(lastChanges)) {
            (change.action == Rules::Action::Mute ? flags.mute : flags.solo)[change.face][change.strip] = change.value;
        }
        return sent;
    }

    Rules rules;
    // Open to the tests so that they can set up a state no click sequence here produces, such as a
    // linked strip whose sides disagree.
    Rules::Flags flags;
    QVector<Rules::Change> lastChanges;
};

// One click on a page's SOLO or MUTE button: strip (mixer: key), face and action.
struct StripClick
{
    int strip;
    int face;
    Rules::Action action;
};

// Runs clicks on the input page or Mixer A against the simulated card and reads its solo and mute bytes
// back: per strip L then R ("0100" for IN1..IN4, fourteen digits for Mixer A), and OTG IN's two mutes.
class CardFlags
{
public:
    CardFlags()
    {
        // The model has to answer before the pages are built, and the status query comes last,
        // when both pages exist to take its values.
        m_rig.control().useModel(true);
        m_input.reset(m_rig.console->createSoundCardInputPage());
        m_mixer.reset(m_rig.console->createSoundCardMixerPage());
        m_rig.console->querySoundCardDeviceStatus();
    }

    // Emits the L label's signal directly, so no mouse event or visible page is needed. The strip
    // must have a link label on that page, as the pointer is used at once.
    void link(Rules::Page page, int strip)
    {
        if (page == Rules::Page::Input)
            emit m_rig.console->inputPage()->m_map_cklabel_input_linkL[strip]->clicked();
        else
            emit m_rig.console->mixerPage()->m_map_cklabel_mixer_item_linkL[strip]->clicked();
    }

    void click(Rules::Page page, const StripClick &click)
    {
        const bool solo = click.action == Rules::Action::Solo;
        QPushButton *button = nullptr;
        if (page == Rules::Page::Input) {
            SoundCardInputPage *input = m_rig.console->inputPage();
            // The maps stand in the order L, R, S because the clicked face is used as the index.
            const QMap<int, QPushButton *> *solos[3]
                = { &input->m_map_pbtn_input_soloL, &input->m_map_pbtn_input_soloR, &input->m_map_pbtn_input_soloS };
            const QMap<int, QPushButton *> *mutes[3]
                = { &input->m_map_pbtn_input_muteL, &input->m_map_pbtn_input_muteR, &input->m_map_pbtn_input_muteS };
            // value() returns null for an unknown strip and leaves the page's map as it was, where
            // operator[] would insert an empty entry.
            button = (solo ? solos : mutes)[click.face]->value(click.strip);
        } else {
            SoundCardMixerPage *mixer = m_rig.console->mixerPage();
            const QMap<int, QPushButton *> *solos[3]
                = { &mixer->m_map_pbtn_mixer_soloL, &mixer->m_map_pbtn_mixer_soloR, &mixer->m_map_pbtn_mixer_soloS };
            const QMap<int, QPushButton *> *mutes[3]
                = { &mixer->m_map_pbtn_mixer_muteL, &mixer->m_map_pbtn_mixer_muteR, &mixer->m_map_pbtn_mixer_muteS };
            button = (solo ? solos : mutes)[click.face]->value(click.strip);
        }
        // On a missing button QVERIFY marks the test as failed but returns from this helper only;
        // the caller carries on with its next click.
        QVERIFY(button);
        button->click();
    }

    // On the input page the solos are status bytes 12 to 15 and the mutes 16 to 19. In a mixer
    // record they are bytes 7 and 8, then 9 and 10, L before R.
    QString solos(Rules::Page page) { return page == Rules::Page::Input ? bytes(12, 4) : mixerBytes(7); }
    QString mutes(Rules::Page page) { return page == Rules::Page::Input ? bytes(16, 4) : mixerBytes(9); }
    QString otgMutes() { return bytes(91, 2); }

private:
    // Writes one digit per byte as long as the bytes are 0 or 1. A larger value shows up as a
    // different digit or a longer string, so the comparison fails either way.
    QString bytes(int first, int count)
    {
        QString digits;
        for (int i = first; i < first + count; ++i)
            digits += QString::number(m_rig.control().model().status.at(i));
        return digits;
    }
    // Walks Mixer A's seven records of 11 bytes each. The R mute of position 3, for example, is
    // byte 3 * 11 + 9 + 1 = 43 and becomes the eighth digit.
    QString mixerBytes(int recordByte)
    {
        QString digits;
        for (int position = 0; position < 7; ++position) {
            for (int side = 0; side < 2; ++side)
                digits += QString::number(m_rig.control().model().mixers[0].at(position * 11 + recordByte + side));
        }
        return digits;
    }

    // Declared before the pages because members are destroyed in reverse order: the pages go
    // first, while the console that created them still exists.
    ConsoleRig m_rig;
    std::unique_ptr<QWidget> m_input;
    std::unique_ptr<QWidget> m_mixer;
};

} // namespace

// Qt Test stores column values as QVariant, which needs these declarations. They must stand
// outside the unnamed namespace, since the macro specializes a Qt template at global scope.
Q_DECLARE_METATYPE(MuteSoloRules::Page)
Q_DECLARE_METATYPE(StripClick)

class TestSoundCardRules : public QObject
{
    Q_OBJECT

private slots:
    void pairToggle()
    {
        // stereo is the state before the click and target its opposite. failingFace is 0 for L, 1
        // for R and -1 when both commands succeed.
        struct Row
        {
            int stereo;
            int failingFace;
            QStringList sent;
            int target;
            bool left, right;
        };
        // In the third row L has already switched when R fails, and it is reported that way: left
        // true, right false, no command to take L back.
        const Row rows[] = {
            { 0, -1, { "0:1", "1:1" }, 1, true, true },
            { 1, -1, { "0:0", "1:0" }, 0, true, true },
            { 0, 1, { "0:1", "1:1" }, 1, true, false },
            { 0, 0, { "0:1" }, 1, false, false }, // nothing goes to R after L failed
        };
        for (const Row &row : rows) {
            QStringList sent;
            const StereoPairToggle::Outcome outcome = StereoPairToggle::run(row.stereo, [&](int face, int value) {
                sent << QStringLiteral("%1:%2").arg(face).arg(value);
                // A nonzero status, here a negative one, counts as failure.
                return face == row.failingFace ? -3 : 0;
            });
            QCOMPARE(sent, row.sent);
            QCOMPARE(outcome.target, row.target);
            QCOMPARE(outcome.leftSwitched, row.left);
            QCOMPARE(outcome.rightSwitched, row.right);
            // The pair as a whole has switched only when both sides have, so one failed side is
            // enough to make this false.
            QCOMPARE(outcome.stereoSwitched(), row.left && row.right);
        }
    }

    void gainFromText()
    {
        // The fraction is cut off towards zero, so -3.7 gives -3 and not -4. Text without a number
        // gives 0, and 500 comes through without being limited to a dial's range. Values too large
        // for an int, 1e300 and infinity, both end at the lowest int.
        const struct
        {
            const char *text;
            int gain;
        } rows[] = {
            { "12.9", 12 },
            { "-3", -3 },
            { "-3.7", -3 },
            { "abc", 0 },
            { "", 0 },
            { "500", 500 },
            { "1e300", std::numeric_limits<int>::min() },
            { "inf", std::numeric_limits<int>::min() },
        };
        for (const auto &row : rows)
            QCOMPARE(InputGainMath::gainFromText(QString::fromLatin1(row.text)), row.gain);
    }

    void followStereoGain()
    {
        // offset is the wanted distance, right minus left. The lower side takes the new value and
        // the other follows: with offset -20 and value 5, right becomes 5 and left 25. Raising to
        // 70 with offset 10 would put right at 80, so it stops at the maximum 79. In the last row
        // right would belong at 60, but a lowering does not raise it above its present 50.
        const struct
        {
            int left, right, value, offset, minimum, maximum;
            int newLeft, newRight;
        } rows[] = {
            { 40, 50, 70, 10, 0, 79, 70, 79 }, // raising stops at the top
            { 70, 79, 60, 10, 0, 79, 60, 70 }, // lowering restores the hand-set distance first
            { 10, 20, 0, 10, 0, 79, 0, 10 },   { 30, 10, 5, -20, 0, 79, 25, 5 },
            { 50, 50, 40, 20, 0, 79, 40, 50 }, // lowering L alone widens towards the distance
        };
        for (const auto &row : rows) {
            const InputGainMath::Pair pair
                = InputGainMath::followStereoGain(row.left, row.right, row.value, row.offset, row.minimum, row.maximum);
            QCOMPARE(pair.left, row.newLeft);
            QCOMPARE(pair.right, row.newRight);
        }
    }

    void inputSoloSequence()
    {
        RulesHarness harness(Rules::Page::Input);
        // The rows are one continuous session. IN1's solo mutes all others; IN3's solo then lifts
        // its own mute, a command that goes out twice. When IN1 is released, IN3 is still soloed,
        // so IN1 is muted like the rest. Releasing IN3 ends the last solo and un-mutes everything
        // except channel 3, which was not muted.
        const struct
        {
            int strip;
            QStringList sent;
        } rows[] = {
            { 0, { "solo(1,1)", "mute(77,1)", "mute(78,1)", "mute(2,1)", "mute(4,1)", "mute(3,1)" } },
            { 1, { "solo(3,1)", "mute(3,0)", "mute(3,0)" } },
            { 0, { "solo(1,0)", "mute(1,1)" } },
            { 1, { "solo(3,0)", "mute(77,0)", "mute(78,0)", "mute(2,0)", "mute(1,0)", "mute(4,0)" } },
        };
        for (const auto &row : rows)
            QCOMPARE(harness.click(row.strip, Rules::L, Rules::Action::Solo), row.sent);
        // No solo is left here, so the flags must match the un-mute commands on all three faces.
        // The S flags need this check of their own, because commands name only L and R channels.
        for (int strip = 0; strip < 3; ++strip) {
            for (int face : { Rules::L, Rules::R, Rules::S })
                QCOMPARE(harness.flags.mute[face].value(strip), 0);
        }
    }

    void otherRows()
    {
        // A first solo in Mixer A mutes its other 13 channels, the OTG position included.
        RulesHarness mixer(Rules::Page::Mixer);
        // Strip 0's L side is channel 5 and its R side channel 6, so even the other half of the
        // same strip is muted.
        const QStringList sent = mixer.click(0, Rules::L, Rules::Action::Solo);
        QCOMPARE(sent.first(), QStringLiteral("solo(5,1)"));
        QStringList expectedMutes;
        for (int channel : { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 59, 60 })
            expectedMutes << QStringLiteral("mute(%1,1)").arg(channel);
        // The order of the mutes is left open here: the leading solo is dropped and both lists are
        // sorted as text, which puts channel 10 before 6 on both sides alike.
        QStringList mutes = sent.mid(1);
        mutes.sort();
        expectedMutes.sort();
        QCOMPARE(mutes, expectedMutes);
        // The mixer has strips 0 to 6, so a higher number would set a flag for a strip that page
        // does not have.
        for (const Rules::Change &change : qAsConst(mixer.lastChanges))
            QVERIFY(change.strip < 7);

        // OTG IN S MUTE toggles 77 and 78 and nothing of the group.
        RulesHarness otg(Rules::Page::Input);
        QCOMPARE(otg.click(2, Rules::S, Rules::Action::Mute), QStringList({ "mute(77,1)", "mute(78,1)" }));
        for (int face : { Rules::L, Rules::R, Rules::S })
            QCOMPARE(otg.flags.mute[face].value(2), 1);

        // A failed first command changes nothing.
        RulesHarness failing(Rules::Page::Input);
        // Position 0 is the solo command itself. A list of one shows that the mutes of the other
        // channels were not attempted after it failed.
        QCOMPARE(failing.click(0, Rules::L, Rules::Action::Solo, 0).size(), 1);
        QVERIFY(failing.lastChanges.isEmpty());

        // S MUTE whose R command fails: L muted, R and S unchanged.
        RulesHarness half(Rules::Page::Mixer);
        QCOMPARE(half.click(3, Rules::S, Rules::Action::Mute, 1).size(), 2);
        // The fields are action, face, strip and value. S gets no entry because it may read muted
        // only when both of its sides are.
        QCOMPARE(half.lastChanges, (QVector<Rules::Change> { { Rules::Action::Mute, Rules::L, 3, 1 } }));

        // A linked mixer strip read back with solo L 0, R 1, S 1 is brought into one state.
        RulesHarness mixed(Rules::Page::Mixer);
        mixed.flags.link[0] = 1;
        mixed.flags.solo[Rules::R][0] = 1;
        mixed.flags.solo[Rules::S][0] = 1;
        const QStringList stereoSent = mixed.click(0, Rules::S, Rules::Action::Solo);
        // The click turns solo off on both sides, and L gets its command although its flag is
        // already 0. Only the first two commands are compared; what follows them is not part of
        // this check.
        QCOMPARE(stereoSent.mid(0, 2), QStringList({ "solo(5,0)", "solo(6,0)" }));
        for (int face : { Rules::L, Rules::R, Rules::S })
            QCOMPARE(mixed.flags.solo[face].value(0), 0);
    }

    // A linked strip's S face stands for both of its sides: its own flags are not the group's other solos.
    void soloAndMuteOnTheCard_data()
    {
        // The column names must match the names used in QFETCH and QTEST in the test function,
        // which runs once for each row below.
        QTest::addColumn<Rules::Page>("page");
        QTest::addColumn<QVector<int>>("linked");
        QTest::addColumn<QVector<StripClick>>("clicks");
        QTest::addColumn<QString>("solos");
        QTest::addColumn<QString>("mutes");
        QTest::addColumn<QString>("otgMutes");
        const auto input = Rules::Page::Input;
        const auto mixer = Rules::Page::Mixer;
        const StripClick soloS0 { 0, Rules::S, Rules::Action::Solo };
        const StripClick muteS0 { 0, Rules::S, Rules::Action::Mute };
        const StripClick soloL1 { 1, Rules::L, Rules::Action::Solo };
        QTest::newRow("input, linked IN 1+2: S solo")
            << input << QVector<int> { 0 } << QVector<StripClick> { soloS0 } << "1100"
            << "0011"
            << "11";
        QTest::newRow("input, linked IN 1+2: S solo on and off")
            << input << QVector<int> { 0 } << QVector<StripClick> { soloS0, soloS0 } << "0000"
            << "0000"
            << "00";
        QTest::newRow("input, linked IN 1+2: S mute on the only solo")
            << input << QVector<int> { 0 } << QVector<StripClick> { soloS0, muteS0 } << "0000"
            << "1100"
            << "00";
        // After the second click both groups are soloed. The third releases IN 1+2 while IN3
        // stays, which leaves solo 0010 and mutes on the other three inputs and on OTG IN.
        QTest::newRow("input, linked IN 1+2 and IN3 soloed in turn")
            << input << QVector<int> { 0 } << QVector<StripClick> { soloS0, soloL1, soloS0 } << "0010"
            << "1101"
            << "11";
        QTest::newRow("input, linked IN 1+2 and IN3 released in turn")
            << input << QVector<int> { 0 } << QVector<StripClick> { soloS0, soloL1, soloS0, soloL1 } << "0000"
            << "0000"
            << "00";
        QTest::newRow("input, unlinked: IN2 muted by IN1's solo is un-muted and soloed")
            << input << QVector<int> {}
            << QVector<StripClick> { { 0, Rules::L, Rules::Action::Solo }, { 0, Rules::R, Rules::Action::Mute } }
            << "1100"
            << "0011"
            << "11";
        QTest::newRow("input, OTG IN mute")
            << input << QVector<int> {} << QVector<StripClick> { { 2, Rules::S, Rules::Action::Mute } } << "0000"
            << "0000"
            << "11";
        // The mixer's own OTG position is among the fourteen digits. OTG IN's input mutes are
        // separate bytes and stay 00 in the mixer rows.
        QTest::newRow("mixer A, linked IN 1+2: S solo")
            << mixer << QVector<int> { 0 } << QVector<StripClick> { soloS0 } << "11000000000000"
            << "00111111111111"
            << "00";
        QTest::newRow("mixer A, linked IN 1+2: S solo on and off")
            << mixer << QVector<int> { 0 } << QVector<StripClick> { soloS0, soloS0 } << "00000000000000"
            << "00000000000000"
            << "00";
        QTest::newRow("mixer A, linked IN 1+2: S mute on the only solo")
            << mixer << QVector<int> { 0 } << QVector<StripClick> { soloS0, muteS0 } << "00000000000000"
            << "11000000000000"
            << "00";
        // The mute takes Playback 3+4 out of the solo group again. IN1 is still soloed, so the
        // other thirteen channels stay muted.
        QTest::newRow("mixer A, IN1 soloed, then linked Playback 3+4 joins and is muted")
            << mixer << QVector<int> { 3 }
            << QVector<StripClick> { { 0, Rules::L, Rules::Action::Solo },
                                     { 3, Rules::S, Rules::Action::Solo },
                                     { 3, Rules::S, Rules::Action::Mute } }
            << "10000000000000"
            << "01111111111111"
            << "00";
    }
    void soloAndMuteOnTheCard()
    {
        QFETCH(Rules::Page, page);
        QFETCH(QVector<int>, linked);
        QFETCH(QVector<StripClick>, clicks);
        // A new card for each row, so no solo or mute carries over. Links are made before the
        // clicks because the S rows rely on the strip being linked already.
        CardFlags card;
        for (int strip : linked)
            card.link(page, strip);
        for (const StripClick &click : clicks)
            card.click(page, click);
        QTEST(card.solos(page), "solos");
        QTEST(card.mutes(page), "mutes");
        QTEST(card.otgMutes(), "otgMutes");
    }

    void muteOnSoloedFaces()
    {
        // MUTE on the group's only solo: mute on, solo off, then the group and OTG IN are un-muted.
        RulesHarness only(Rules::Page::Input);
        only.click(0, Rules::L, Rules::Action::Solo);
        // The whole list is compared, so the order counts too: the face is muted before its solo
        // goes off, and the others come back last.
        QCOMPARE(only.click(0, Rules::L, Rules::Action::Mute),
                 QStringList(
                     { "mute(1,1)", "solo(1,0)", "mute(77,0)", "mute(78,0)", "mute(2,0)", "mute(4,0)", "mute(3,0)" }));
        // MUTE on a soloed face while another stays soloed: the solo off goes twice.
        RulesHarness two(Rules::Page::Input);
        two.click(0, Rules::L, Rules::Action::Solo);
        two.click(1, Rules::L, Rules::Action::Solo);
        // IN3 keeps its solo, so no un-mute command follows for the group or OTG IN.
        QCOMPARE(two.click(0, Rules::L, Rules::Action::Mute), QStringList({ "mute(1,1)", "solo(1,0)", "solo(1,0)" }));
        // MUTE on a face silenced by another's solo: un-muted and soloed.
        RulesHarness silenced(Rules::Page::Input);
        silenced.click(0, Rules::L, Rules::Action::Solo);
        QCOMPARE(silenced.click(0, Rules::R, Rules::Action::Mute), QStringList({ "mute(2,0)", "solo(2,1)" }));
    }
};

// Q_OBJECT in a source file needs the matching .moc include after the class; without it the
// class's meta-object is undefined at link time.
HALVORIS_TEST_CLASS(TestSoundCardRules)
#include "tst_soundcardrules.moc"
