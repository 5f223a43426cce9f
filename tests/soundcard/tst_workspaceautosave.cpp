#include "ConsoleRig.h"
#include "DoubleClickSlider.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"
#include "WorkspaceAutoSave.h"

#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>

class TestWorkspaceAutoSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConsoleRig> m_rig;
    std::vector<std::unique_ptr<QWidget>> m_pages;
    std::unique_ptr<WorkspaceAutoSave> m_autoSave;
    QTemporaryDir m_appDir;
    qint64 m_now = 1000;
    int m_saves = 0;
    bool m_saveSucceeds = true;

    SoundCardConsole &console() { return *m_rig->console; }
    // Output 1+2 is linked on the simulated card: its S fader is the one that plays.
    DoubleClickSlider *outputFader() { return console().outputPage()->m_map_dsilider_output_sound_gainS[0]; }
    SwitchButton *autoSaveSwitch() { return console().devicePage()->m_swbtnwidget_scdev_autosave->switchButton(); }

    // A poll at time t; true when it saved.
    bool pollAt(qint64 t)
    {
        m_now = t;
        const int before = m_saves;
        m_autoSave->pollAutoSave();
        return m_saves > before;
    }
    void changeAt(qint64 t, int volume)
    {
        m_now = t;
        outputFader()->setValue(volume);
        m_autoSave->detectWorkspaceChange();
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<ConsoleRig>();
        m_pages = m_rig->buildPagesOnModel(m_appDir.path());
        console().querySoundCardDeviceStatus();
        console().markWorkspaceSaved();
        m_now = 1000;
        m_saves = 0;
        m_saveSucceeds = true;
        WorkspaceAutoSave::Timing timing;
        timing.debounceMs = 1; // polls are stepped by hand; only the comparison after page events runs on its own
        m_autoSave = std::make_unique<WorkspaceAutoSave>(
            console(),
            [this] {
                ++m_saves;
                return m_saveSucceeds;
            },
            [this] { return m_now; }, timing);
        m_autoSave->watchWorkspacePages({ m_pages[1].get(), m_pages[2].get(), m_pages[3].get() });
        m_autoSave->setSwitch(console().devicePage()->m_swbtnwidget_scdev_autosave);
        m_autoSave->enableAutoSaveAfterDeviceConnected();
    }

    void cleanup()
    {
        m_autoSave.reset();
        m_pages.clear();
        m_rig.reset();
    }

    void eachChangeMovesTheWindow()
    {
        changeAt(1000, -40);
        QVERIFY(m_autoSave->isDirty());
        changeAt(30000, -41);
        QVERIFY(!pollAt(61000));
        QVERIFY(pollAt(90000));
        QVERIFY(!m_autoSave->isDirty());
    }

    void undoClearsTheDirtyFlag()
    {
        const int shown = outputFader()->value();
        changeAt(1000, -40);
        QVERIFY(m_autoSave->isDirty());
        changeAt(2000, shown);
        QVERIFY(!m_autoSave->isDirty());
        QVERIFY(!pollAt(100000));
    }

    void mixerChangesNeverSave()
    {
        console().mixerPage()->m_map_dsilider_mixer_item_sound_gainL[0]->setValue(-30);
        m_autoSave->detectWorkspaceChange();
        QVERIFY(!m_autoSave->isDirty());
        QVERIFY(!pollAt(100000));
    }

    void switchingOnWhileDirtyRestartsTheWait()
    {
        changeAt(1000, -40);
        autoSaveSwitch()->setChecked(false);
        QVERIFY(!pollAt(61000));
        m_now = 50000;
        autoSaveSwitch()->setChecked(true);
        QVERIFY(!pollAt(100000));
        QVERIFY(pollAt(110000));
    }

    void connectionSwitchesOnAndTheUserCanSwitchOff()
    {
        QVERIFY(autoSaveSwitch()->isChecked());
        autoSaveSwitch()->setChecked(false);
        changeAt(1000, -40);
        QVERIFY(!pollAt(70000));
        m_autoSave->enableAutoSaveAfterDeviceConnected(); // switching on restarts the wait
        QVERIFY(autoSaveSwitch()->isChecked());
        QVERIFY(!pollAt(71000));
        QVERIFY(pollAt(131000));
    }

    void failedSavesRetryAMinuteLater()
    {
        m_saveSucceeds = false;
        changeAt(1000, -40);
        QVERIFY(pollAt(61000));
        QVERIFY(!pollAt(100000));
        QVERIFY(pollAt(121000));
        QVERIFY(m_autoSave->isDirty());
    }

    // The idle check's poll runs only while something is unsaved; a failed save keeps it running.
    void pollRestsWhileNothingIsUnsaved()
    {
        QVERIFY(!m_autoSave->isPolling());
        const int shown = outputFader()->value();
        changeAt(1000, -40);
        QVERIFY(m_autoSave->isPolling());
        changeAt(2000, shown);
        QVERIFY(!m_autoSave->isPolling());

        changeAt(3000, -40);
        m_autoSave->clearDirty();
        QVERIFY(!m_autoSave->isPolling());

        autoSaveSwitch()->setChecked(false);
        changeAt(4000, -41);
        QVERIFY(m_autoSave->isPolling()); // switching on later still finds it dirty
        autoSaveSwitch()->setChecked(true);
        m_saveSucceeds = false;
        QVERIFY(pollAt(70000));
        QVERIFY(m_autoSave->isPolling());
        m_saveSucceeds = true;
        QVERIFY(pollAt(140000));
        QVERIFY(!m_autoSave->isPolling());
    }

    // A change wakes the resting poll, and its own timer saves the work once the idle time has passed.
    void theTimerSavesAfterAChange()
    {
        m_autoSave = std::make_unique<WorkspaceAutoSave>(
            console(),
            [this] {
                ++m_saves;
                return true;
            },
            [this] { return m_now; }, WorkspaceAutoSave::Timing { 1, 1, 60000 });
        m_autoSave->watchWorkspacePages({ m_pages[1].get(), m_pages[2].get(), m_pages[3].get() });
        m_autoSave->setSwitch(console().devicePage()->m_swbtnwidget_scdev_autosave);
        m_autoSave->enableAutoSaveAfterDeviceConnected();
        QVERIFY(!m_autoSave->isPolling());
        changeAt(1000, -40);
        m_now = 61000;
        QVERIFY(QTest::qWaitFor([this] { return m_saves == 1; }, 5000));
        QVERIFY(!m_autoSave->isDirty());
        QVERIFY(!m_autoSave->isPolling());
    }

    // The program closes or the card goes: an unsaved change is saved at once, even one whose comparison still
    // waits for its pause; nothing is saved when nothing changed or the auto-save is off.
    void pendingChangesAreSavedAtOnce()
    {
        int savedNow = 0;
        const auto saveNow = [&savedNow] {
            ++savedNow;
            return true;
        };
        m_autoSave->savePending(saveNow);
        QCOMPARE(savedNow, 0);

        outputFader()->setValue(-40);
        QFocusEvent focusOut(QEvent::FocusOut);
        QCoreApplication::sendEvent(outputFader(), &focusOut);
        QVERIFY(!m_autoSave->isDirty());
        m_autoSave->savePending(saveNow);
        QCOMPARE(savedNow, 1);
        QVERIFY(!m_autoSave->isDirty());

        autoSaveSwitch()->setChecked(false);
        changeAt(2000, -41);
        m_autoSave->savePending(saveNow);
        QCOMPARE(savedNow, 1);
        QVERIFY(m_autoSave->isDirty());
        QCOMPARE(m_saves, 0); // the idle save never ran
    }

    void consoleWiring()
    {
        autoSaveSwitch()->setChecked(false);
        console().start();
        console().enableAutoSaveAfterDeviceConnected();
        QVERIFY(autoSaveSwitch()->isChecked());
        outputFader()->setValue(-40);
        console().restartWorkspaceChangeTimer();
        QVERIFY(QTest::qWaitFor([this] { return console().autoSave().isDirty(); }, 5000));
        console().markWorkspaceSaved();
        QVERIFY(!console().autoSave().isDirty());
    }

    void pageEventsStartTheComparison()
    {
        outputFader()->setValue(-40);
        QFocusEvent focusOut(QEvent::FocusOut);
        // Output 1+2 starts linked on the card: its S face is the one on the page.
        QCoreApplication::sendEvent(console().outputPage()->m_map_dsilider_output_sound_gainS[0], &focusOut);
        QVERIFY(QTest::qWaitFor([this] { return m_autoSave->isDirty(); }, 5000));
        console().setBusy(true);
        outputFader()->setValue(-6);
        m_autoSave->detectWorkspaceChange();
        QVERIFY(m_autoSave->isDirty()); // nothing compared during an apply
        console().setBusy(false);
    }
};

HALVORIS_TEST_CLASS(TestWorkspaceAutoSave)
#include "tst_workspaceautosave.moc"
