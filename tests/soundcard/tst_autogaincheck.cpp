/*
 * Tests the auto gain check against the simulated card: whole runs, a start without a card, and a
 * check opened from the input page for a linked pair. The tests call pollAutoGainStatus()
 * themselves, one call for each tick, after setting what the card will reply to 0xAF. They then
 * compare the dialog's state, the timer and the card's command log.
 */
#include "AutoGainCheck.h"
#include "AutoGainCheckDialog.h"
#include "ConsoleRig.h"
#include "SoundCardConsole.h"
#include "SoundCardInputPage.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestAutoGainCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    // Fetched from the console of the current rig, so it must be fetched again whenever init()
    // builds a new one.
    AutoGainCheck *m_check = nullptr;

    // The card's match status as the 0xAF reply carries it.
    void answer(int status) { m_rig->control().setData(0xAF, QByteArray(1, char(0)) + char(status)); }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_check = m_rig->console->autoGainCheck();
        m_check->setPollInterval(60000); // ticks are stepped by hand
    }

    void cleanup() { m_rig.reset(); }

    void runs()
    {
        // answers per tick, -1: the card stays silent; tick and state at which the run ends
        const struct
        {
            const char *name;
            QVector<int> answers;
            int endTick;
            AutoGainCheckDialog::CheckState end;
            // A full run has 10 ticks and each uses up one: a match on tick 3 leaves 10 - 3 = 7.
            int remaining;
        } rows[] = {
            { "measuring to the end", QVector<int>(10, 2), 10, AutoGainCheckDialog::StateFailure, 0 },
            { "matched on tick 3", { 1, 2, 0 }, 3, AutoGainCheckDialog::StateSuccess, 7 },
            { "never answers", QVector<int>(10, -1), 10, AutoGainCheckDialog::StateFailure, 0 },
        };
        for (const auto &row : rows) {
            // Qt Test calls init() once per test function, not per row, so each row makes its own
            // rig to start with an empty command log and a full countdown.
            cleanup();
            init();
            AutoGainCheckDialog *dialog = m_check->dialog();
            m_check->openAutoGainCheck(1, QStringLiteral("IN1"));
            emit dialog->startClicked();
            QVERIFY2(m_check->timer()->isActive(), row.name);
            QCOMPARE(m_rig->commands(), QList<QByteArray>({ ConsoleRig::cmd(0xA8, 1, 1) }));
            for (int tick = 1; tick <= row.answers.size(); ++tick) {
                const int status = row.answers.at(tick - 1);
                // A silent card must still use up the tick: ten polls without a reply end in
                // failure just as ten replies of 2 do.
                if (status < 0)
                    m_rig->control().setRawAnswer(QByteArray(), 1);
                else
                    answer(status);
                m_check->pollAutoGainStatus();
                // Before the end tick the timer must still run and the dialog must still be
                // checking, so a run that stops early fails here too.
                const bool ended = tick == row.endTick;
                QCOMPARE(m_check->timer()->isActive(), !ended);
                QCOMPARE(dialog->checkState(), ended ? row.end : AutoGainCheckDialog::StateChecking);
            }
            QCOMPARE(m_check->remainingSeconds(), row.remaining);
            QCOMPARE(dialog->progressValue(), row.end == AutoGainCheckDialog::StateSuccess ? 0 : 100);
        }
        // OK after success closes and resets.
        emit m_check->dialog()->confirmClicked();
        QCOMPARE(m_check->dialog()->checkState(), AutoGainCheckDialog::StateIdle);
        // The last row left the countdown at 0; confirming puts it back to 10.
        QCOMPARE(m_check->remainingSeconds(), 10);
        QVERIFY(!m_check->dialog()->isVisible());
    }

    void startWithoutCard()
    {
        m_check->openAutoGainCheck(1, QStringLiteral("IN1"));
        // The card goes after the dialog has opened, so it is the start itself that has to notice.
        m_rig->removeCard();
        emit m_check->dialog()->startClicked();
        QCOMPARE(m_check->dialog()->checkState(), AutoGainCheckDialog::StateIdle);
        QVERIFY(!m_check->timer()->isActive());
        QVERIFY(m_rig->commands().isEmpty());
    }

    void stereoFaceOfLinkedIn34()
    {
        std::unique_ptr<QWidget> page(m_rig->console->createSoundCardInputPage());
        SoundCardInputPage *input = m_rig->console->inputPage();
        input->linkInputPair(1, SoundCardInputPage::L);
        // Linking the pair may have sent commands of its own; the checks below count only what the
        // check sends.
        m_rig->clearCommands();
        input->m_map_pbtn_input_autoS[1]->click();
        // Pair index 1 is inputs 3 and 4, and the linked pair is checked under channel index 3.
        // The same 3 is the argument of 0xA8 at the start and of 0xAF at each poll.
        QCOMPARE(m_check->channelIndex(), 3);
        QVERIFY(m_check->dialog()->isVisible());
        QVERIFY(m_rig->commands().isEmpty()); // opening sends nothing
        emit m_check->dialog()->startClicked();
        QCOMPARE(m_rig->commands(), QList<QByteArray>({ ConsoleRig::cmd(0xA8, 3, 1) }));
        bool named = false;
        for (QLabel *label : m_check->dialog()->findChildren<QLabel *>())
            named = named || label->text().contains(QStringLiteral("IN 3+4"));
        QVERIFY(named);
        answer(2);
        m_check->pollAutoGainStatus();
        QCOMPARE(m_rig->commands().last(), ConsoleRig::cmd(0xAF, 3));
        emit m_check->dialog()->cancelClicked();
        QVERIFY(!m_check->timer()->isActive());
    }
};

HALVORIS_TEST_CLASS(TestAutoGainCheck)
#include "tst_autogaincheck.moc"
