#include "InputGainMath.h"
#include "MuteSoloRules.h"
#include "StereoPairToggle.h"
#include "TestRegistry.h"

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

    QStringList click(int strip, int face, Rules::Action action, int failAt = -1)
    {
        QStringList sent;
        const auto send = [&](Rules::Action what, int channel, int enable) {
            sent << QStringLiteral("%1(%2,%3)")
                        .arg(what == Rules::Action::Mute ? QStringLiteral("mute") : QStringLiteral("solo"))
                        .arg(channel)
                        .arg(enable);
            return sent.size() - 1 == failAt ? 1 : 0;
        };
        lastChanges = rules.click(flags, strip, face, action, send);
        for (const Rules::Change &change : qAsConst(lastChanges)) {
            (change.action == Rules::Action::Mute ? flags.mute : flags.solo)[change.face][change.strip] = change.value;
        }
        return sent;
    }

    Rules rules;
    Rules::Flags flags;
    QVector<Rules::Change> lastChanges;
};

} // namespace

class TestSoundCardRules : public QObject
{
    Q_OBJECT

private slots:
    void pairToggle()
    {
        struct Row
        {
            int stereo;
            int failingFace;
            QStringList sent;
            int target;
            bool left, right;
        };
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
                return face == row.failingFace ? -3 : 0;
            });
            QCOMPARE(sent, row.sent);
            QCOMPARE(outcome.target, row.target);
            QCOMPARE(outcome.leftSwitched, row.left);
            QCOMPARE(outcome.rightSwitched, row.right);
            QCOMPARE(outcome.stereoSwitched(), row.left && row.right);
        }
    }

    void gainFromText()
    {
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
        for (int strip = 0; strip < 3; ++strip) {
            for (int face : { Rules::L, Rules::R, Rules::S })
                QCOMPARE(harness.flags.mute[face].value(strip), 0);
        }
    }

    void otherRows()
    {
        // A first solo in Mixer A mutes its other 13 channels, the OTG position included.
        RulesHarness mixer(Rules::Page::Mixer);
        const QStringList sent = mixer.click(0, Rules::L, Rules::Action::Solo);
        QCOMPARE(sent.first(), QStringLiteral("solo(5,1)"));
        QStringList expectedMutes;
        for (int channel : { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 59, 60 })
            expectedMutes << QStringLiteral("mute(%1,1)").arg(channel);
        QStringList mutes = sent.mid(1);
        mutes.sort();
        expectedMutes.sort();
        QCOMPARE(mutes, expectedMutes);
        for (const Rules::Change &change : qAsConst(mixer.lastChanges))
            QVERIFY(change.strip < 7);

        // OTG IN S MUTE toggles 77 and 78 and nothing of the group.
        RulesHarness otg(Rules::Page::Input);
        QCOMPARE(otg.click(2, Rules::S, Rules::Action::Mute), QStringList({ "mute(77,1)", "mute(78,1)" }));
        for (int face : { Rules::L, Rules::R, Rules::S })
            QCOMPARE(otg.flags.mute[face].value(2), 1);

        // A failed first command changes nothing.
        RulesHarness failing(Rules::Page::Input);
        QCOMPARE(failing.click(0, Rules::L, Rules::Action::Solo, 0).size(), 1);
        QVERIFY(failing.lastChanges.isEmpty());

        // S MUTE whose R command fails: L muted, R and S unchanged.
        RulesHarness half(Rules::Page::Mixer);
        QCOMPARE(half.click(3, Rules::S, Rules::Action::Mute, 1).size(), 2);
        QCOMPARE(half.lastChanges, (QVector<Rules::Change> { { Rules::Action::Mute, Rules::L, 3, 1 } }));

        // A linked mixer strip read back with solo L 0, R 1, S 1 is brought into one state.
        RulesHarness mixed(Rules::Page::Mixer);
        mixed.flags.link[0] = 1;
        mixed.flags.solo[Rules::R][0] = 1;
        mixed.flags.solo[Rules::S][0] = 1;
        const QStringList stereoSent = mixed.click(0, Rules::S, Rules::Action::Solo);
        QCOMPARE(stereoSent.mid(0, 2), QStringList({ "solo(5,0)", "solo(6,0)" }));
        for (int face : { Rules::L, Rules::R, Rules::S })
            QCOMPARE(mixed.flags.solo[face].value(0), 0);
    }

    void muteOnSoloedFaces()
    {
        // MUTE on the group's only solo: mute on, solo off, then the group and OTG IN are un-muted.
        RulesHarness only(Rules::Page::Input);
        only.click(0, Rules::L, Rules::Action::Solo);
        QCOMPARE(only.click(0, Rules::L, Rules::Action::Mute),
                 QStringList(
                     { "mute(1,1)", "solo(1,0)", "mute(77,0)", "mute(78,0)", "mute(2,0)", "mute(4,0)", "mute(3,0)" }));
        // MUTE on a soloed face while another stays soloed: the solo off goes twice.
        RulesHarness two(Rules::Page::Input);
        two.click(0, Rules::L, Rules::Action::Solo);
        two.click(1, Rules::L, Rules::Action::Solo);
        QCOMPARE(two.click(0, Rules::L, Rules::Action::Mute), QStringList({ "mute(1,1)", "solo(1,0)", "solo(1,0)" }));
        // MUTE on a face silenced by another's solo: un-muted and soloed.
        RulesHarness silenced(Rules::Page::Input);
        silenced.click(0, Rules::L, Rules::Action::Solo);
        QCOMPARE(silenced.click(0, Rules::R, Rules::Action::Mute), QStringList({ "mute(2,0)", "solo(2,1)" }));
    }
};

HALVORIS_TEST_CLASS(TestSoundCardRules)
#include "tst_soundcardrules.moc"
