#include "AppStartup.h"
#include "CardChangeWatch.h"
#include "CardSchemeChecks.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "Globals.h"
#include "Quarnel/ConfigScheme.h"
#include "SettingsPage.h"
#include "SimDspDongle.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "StoreNotice.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"
#include "WorkspaceAutoSave.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSessionManager>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <memory>
#include <sys/resource.h>

using namespace EndToEnd;
using Quarnel::ConfigScheme;

Q_DECLARE_METATYPE(Quarnel::ConfigSlot)

namespace {

// No file of the process may grow, as on a full disk, for the life of the object.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_previous;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};

// Another program holding the store's file, for the life of the object: exclusively (nobody reads or writes), or
// with a plain write lock (others still read).
class LockedStore
{
public:
    enum Lock { Exclusive, Write };

    explicit LockedStore(const QString &path, Lock lock)
    {
        m_locker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_locker.start(QStringLiteral(STORE_LOCKER),
                       lock == Write ? QStringList { path, QStringLiteral("write") } : QStringList { path });
        m_locked = TestHelpers::waitUntil([this] { return m_locker.canReadLine(); }, 10000)
            && m_locker.readLine().trimmed() == "locked";
    }
    ~LockedStore() { release(); }
    LockedStore(const LockedStore &) = delete;
    LockedStore &operator=(const LockedStore &) = delete;

    bool locked() const { return m_locked; }
    bool release()
    {
        if (m_locker.state() == QProcess::NotRunning)
            return true;
        m_locker.closeWriteChannel();
        return m_locker.waitForFinished(10000);
    }

private:
    QProcess m_locker;
    bool m_locked = false;
};

// The first value of a statement as the store's file holds it, read through a connection of its own.
QVariant storedValue(const QString &path, const QString &statement)
{
    const QString name = QStringLiteral("reader");
    QVariant value;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(path);
        if (file.open()) {
            QSqlQuery query(file);
            if (query.exec(statement) && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QString storePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("app_data.db"));
}

// The card linked into the window, its configurations read and matched with the scheme the card's arrival wrote.
bool cardLinkedWithItsScheme(Window &shell)
{
    return waitForFamily(DeviceFamily::SoundCard) && TestHelpers::waitUntil([&shell] {
               return shell.soundCard().devicePage()->m_btngroup_config_slot->checkedId() == 0;
           });
}

// The console's judgement of what the card did by itself, once the card has settled, is over.
bool cardSettled(SoundCardConsole &console)
{
    return TestHelpers::waitUntil([&console] { return !console.cardChanges().isPending(); });
}

} // namespace

// What the user changes on the sound-card pages reaches the scheme file, whatever ends the session, and a save
// that fails is said; in the whole window with the simulated card.
class TestSavedWork : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_appDir;

    enum CardChange { KeyLoadsB, KeyLoadsUntouchedB, KnobReportWithACommand, FactoryReset };

    QString schemePath() const { return m_appDir->filePath(QStringLiteral("ConfigScheme/") + tr("预设1") + ".ini"); }

private slots:
    void init() { m_appDir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_appDir.reset(); }

    // A linked pair is stored as the card plays it, so the card's own scheme is found again after a re-plug and a
    // read-in changes nothing the user did.
    void linkedVolumeMatchesAfterAReplug()
    {
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        Window shell(m_appDir->path());
        SoundCardConsole &console = shell.soundCard();
        std::unique_ptr<SimSoundCard> card = plugCard();
        QVERIFY(cardLinkedWithItsScheme(shell));

        moveOutput12(shell, -40);
        QCOMPARE(playedOutput12(card->control().model()), qMakePair(-40, -40));
        console.devicePage()->m_pbtn_scdev_save_config->click();
        QCOMPARE(shell.toastCount(tr("已保存到设备并同步预设文件")), 1);
        QCOMPARE(output12Volumes(schemePath()), QVector<int>({ -40, -40, -40 }));

        const SimSoundCardModel kept = card->control().model();
        card->unplug();
        QVERIFY(waitForFamily(DeviceFamily::None));
        card = plugCard(kept);
        QVERIFY(cardLinkedWithItsScheme(shell));
        console.devicePage()->m_pbtn_scdev_save_config->click();
        QCOMPARE(shell.toastCount(tr("请先在预设栏选择配置A或配置B")), 0);
        QCOMPARE(shell.toastCount(tr("已保存到设备并同步预设文件")), 2);

        QCOMPARE(console.querySoundCardDeviceStatus(), 0);
        console.autoSave().detectWorkspaceChange();
        QVERIFY(!console.autoSave().isDirty());
    }

    // A change made less than the auto-save's minute before the end still reaches the scheme file: the program
    // closes (the card stores it too) or the card goes.
    void pendingChangeIsSavedAtTheEnd_data()
    {
        QTest::addColumn<bool>("cardLeaves");
        QTest::newRow("the program closes") << false;
        QTest::newRow("the card is pulled") << true;
    }
    void pendingChangeIsSavedAtTheEnd()
    {
        QFETCH(bool, cardLeaves);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        auto shell = std::make_unique<Window>(m_appDir->path());
        std::unique_ptr<SimSoundCard> card = plugCard();
        QVERIFY(cardLinkedWithItsScheme(*shell));
        const QByteArray storedBefore = card->control().model().storedStatus.value(0x0A);

        moveOutput12(*shell, -33);
        if (cardLeaves) {
            card->unplug();
            QVERIFY(waitForFamily(DeviceFamily::None));
        } else {
            shell.reset();
        }
        QCOMPARE(output12Volumes(schemePath()), QVector<int>({ -33, -33, -33 }));
        const QByteArray stored = card->control().model().storedStatus.value(0x0A);
        if (cardLeaves)
            QCOMPARE(stored, storedBefore);
        else
            QCOMPARE(qMakePair(int(qint8(stored.at(56))), int(qint8(stored.at(57)))), qMakePair(-33, -33));
    }

    // The desktop ends the program right after a change on the sound-card pages, by a signal or by the session
    // manager at the end of the session: the program closes as from the tray, and the change is in the scheme
    // file. The program is this test binary again, running desktopSession.
    void pendingChangeIsSavedWhenTheDesktopEndsTheProgram_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("end of session") << 0;
    }
    void pendingChangeIsSavedWhenTheDesktopEndsTheProgram()
    {
        QFETCH(int, signalNumber);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HALVORIS_SESSION_APP_DIR"), m_appDir->path());
        environment.insert(QStringLiteral("HALVORIS_SESSION_END"),
                           signalNumber == 0 ? QStringLiteral("session") : QStringLiteral("signal"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString log = m_appDir->filePath(QStringLiteral("session.log"));
        program.start(QCoreApplication::applicationFilePath(),
                      { QStringLiteral("-class"), QStringLiteral("TestSavedWork"), QStringLiteral("desktopSession"),
                        QStringLiteral("-o"), log + QStringLiteral(",txt") });
        QVERIFY(TestHelpers::waitUntil([&] { return program.canReadLine(); }, 30000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("changed"));
        if (signalNumber != 0)
            QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        const bool ended = program.waitForFinished(30000);
        if (!ended)
            program.kill();
        QVERIFY2(ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 readFile(log).constData());
        QCOMPARE(output12Volumes(schemePath()), QVector<int>({ -33, -33, -33 }));
    }

    // The program's session for the test above: the card linked, Output 1+2 moved, and the event loop running
    // until the desktop ends it; the window then goes as main lets it go.
    void desktopSession()
    {
        const QString appDir = qEnvironmentVariable("HALVORIS_SESSION_APP_DIR");
        if (appDir.isEmpty())
            QSKIP("the program of pendingChangeIsSavedWhenTheDesktopEndsTheProgram");
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        std::unique_ptr<SimSoundCard> card;
        {
            Window shell(appDir);
            card = plugCard();
            QVERIFY(cardLinkedWithItsScheme(shell));
            moveOutput12(shell, -33);
            if (qEnvironmentVariable("HALVORIS_SESSION_END") == QLatin1String("session")) {
                QTimer::singleShot(0, [] {
                    // Offscreen there is no session manager: its request comes as Qt passes it on, with a manager
                    // that nothing here reads.
                    alignas(std::max_align_t) char manager[64] = {};
                    emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager *>(manager));
                });
            }
            QTextStream(stdout) << "changed" << Qt::endl;
            QCOMPARE(QCoreApplication::exec(), 0);
        }
    }

    // Over restarts in each interface language the console shows the scheme and slot chosen at the first run, and
    // the change of every run lands in that slot, with a card that keeps its state between runs. A card that starts
    // from its defaults each time (as after a reset) plays what the default scheme's untouched slot B holds, while
    // the chosen A holds the first run's change: after a restart no slot is current, and the changes of the later
    // runs are written over neither slot.
    void chosenSlotHoldsAcrossRestartsInEveryLanguage_data()
    {
        QTest::addColumn<bool>("cardStartsFromDefaults");
        QTest::newRow("the card keeps its state") << false;
        QTest::newRow("the card starts from its defaults") << true;
    }
    void chosenSlotHoldsAcrossRestartsInEveryLanguage()
    {
        QFETCH(bool, cardStartsFromDefaults);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        std::unique_ptr<SimSoundCard> card;
        int volume = -20;
        int savedVolume = 0;
        bool firstRun = true;
        for (const QString &language : AppStartup::languageCodes()) {
            QTranslator catalogue;
            QVERIFY(AppStartup::installTranslator(catalogue, language));
            const bool slotShown = firstRun || !cardStartsFromDefaults;
            {
                Window shell(m_appDir->path());
                if (!card)
                    card = plugCard();
                SoundCardConsole &console = shell.soundCard();
                QVERIFY(waitForFamily(DeviceFamily::SoundCard));
                QVERIFY(TestHelpers::waitUntil([&] { return !console.state().m_config_scheme_paths.isEmpty(); }));
                const SoundCardDevicePage &page = *console.devicePage();
                QCOMPARE(page.m_btngroup_config_scheme->checkedId(), slotShown ? 0 : -1);
                QCOMPARE(page.m_btngroup_config_slot->checkedId(), slotShown ? 0 : -1);
                moveOutput12(shell, volume);
            } // the window closes with the change pending
            if (slotShown)
                savedVolume = volume;
            bool ok = false;
            const ConfigScheme scheme = ConfigScheme::load(schemePath(), &ok);
            QVERIFY2(ok, qPrintable(language));
            QCOMPARE(scheme.activeConfig, Quarnel::ConfigSlot::A);
            QCOMPARE(output12Volumes(schemePath()), QVector<int>({ savedVolume, savedVolume, savedVolume }));
            QCOMPARE(scheme.configB.outputs[0].volumeStereo, int(qint8(SimSoundCardModel().status.at(56))));
            if (cardStartsFromDefaults) {
                card->unplug();
                card.reset();
            }
            volume -= 3;
            firstRun = false;
        }
    }

    // What the card does on its own before the user's next change on the console: a key of the card loads
    // configuration B, with the card current or while a DSP dongle is current and the card chosen again afterwards,
    // also after the user saved A; a knob turns Output 3+4 down and its report comes on the command interface while
    // the change's command waits; the card playing its own A is reset to its defaults, which it announces, before
    // the user goes to a DSP dongle and back. The idle save then goes into the slot the card plays: the other slot's
    // section of the scheme file and what the card stores for it stay as they were, and the saved slot holds what
    // the card plays, the change included, in the file and in the card.
    void idleSaveGoesIntoTheSlotTheCardPlays_data()
    {
        QTest::addColumn<bool>("savedA"); // the user saved Output 1+2 at -30 into A first
        QTest::addColumn<bool>("away"); // a DSP dongle is current while the card changes
        QTest::addColumn<int>("change");
        QTest::addColumn<Quarnel::ConfigSlot>("saved");
        using Quarnel::ConfigSlot;
        QTest::newRow("a key loads B, the card current") << false << false << int(KeyLoadsB) << ConfigSlot::B;
        QTest::newRow("a key loads B, the card chosen again after a DSP dongle")
            << false << true << int(KeyLoadsB) << ConfigSlot::B;
        QTest::newRow("A saved, a key loads an untouched B, the card current")
            << true << false << int(KeyLoadsUntouchedB) << ConfigSlot::B;
        QTest::newRow("A saved, a key loads an untouched B, the card chosen again after a DSP dongle")
            << true << true << int(KeyLoadsUntouchedB) << ConfigSlot::B;
        QTest::newRow("a knob's report on the command interface while a command waits")
            << false << false << int(KnobReportWithACommand) << ConfigSlot::A;
        QTest::newRow("the card playing its A reset to its defaults, chosen again after a DSP dongle")
            << false << true << int(FactoryReset) << ConfigSlot::A;
    }
    void idleSaveGoesIntoTheSlotTheCardPlays()
    {
        QFETCH(bool, savedA);
        QFETCH(bool, away);
        QFETCH(int, change);
        QFETCH(Quarnel::ConfigSlot, saved);
        const Quarnel::ConfigSlot other
            = saved == Quarnel::ConfigSlot::A ? Quarnel::ConfigSlot::B : Quarnel::ConfigSlot::A;
        const auto storedKey = [](Quarnel::ConfigSlot slot) { return 0x0A + int(slot); };
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        Window shell(m_appDir->path());
        SoundCardConsole &console = shell.soundCard();
        quickConsole(console);
        SimSoundCardModel start;
        if (change == FactoryReset) {
            // The card plays what it stores as A, which is not its defaults.
            for (int index : { 46, 47, 48, 49 })
                start.status[index] = char(40);
            start.status[58] = start.status[59] = char(-25);
            start.storedStatus[0x0A] = start.status;
        } else if (change == KeyLoadsB) {
            start.storedStatus[0x0B] = storedB();
        }
        std::unique_ptr<SimSoundCard> card = plugCard(start);
        SimSoundCardControl &control = card->control();
        SimSoundCardModel &model = control.model();
        QVERIFY(cardLinkedWithItsScheme(shell));
        if (savedA) {
            moveOutput12(shell, -30);
            console.devicePage()->m_pbtn_scdev_save_config->click();
            QCOMPARE(shell.toastCount(tr("已保存到设备并同步预设文件")), 1);
        }
        const QByteArray otherSection = configSection(schemePath(), other);
        const QByteArray otherStored = model.storedStatus.value(storedKey(other));

        DevicePages &pages = shell.devicePages();
        const QString cardId = pages.currentDeviceId();
        CardReports reports(*card, GLOB_map_soundcard_libusb.value(cardId));
        if (change == FactoryReset) {
            console.devicePage()->m_pbtn_scdev_reset->click();
            QVERIFY(reports.send(true));
            QVERIFY(consoleShowsTheCard(console, model));
        }
        std::shared_ptr<SimDspDongle> dongle;
        if (away) {
            dongle = chooseADspDongle(pages);
            QVERIFY(dongle);
        }
        if (change == KnobReportWithACommand) {
            model.setOnCard(58, quint8(-40));
            model.setOnCard(59, quint8(-40));
            control.precedeAnswers(
                { SimSoundCardControl::frame(0x51, control.takeReport(SimSoundCardModel::ReportLength)) });
        } else if (change != FactoryReset) {
            model.loadStored(0x0B);
            QVERIFY(reports.send(true));
            QCOMPARE(consoleShowsTheCard(console, model), !away);
        }
        if (away) {
            chooseProduct(pages, cardId);
            QVERIFY(waitForFamily(DeviceFamily::SoundCard));
            QVERIFY(lookApplied());
            QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
        }

        control.clearCommands();
        moveOutput12(shell, -33);
        QVERIFY(TestHelpers::waitUntil([&] { return !storeTargets(control).isEmpty(); }));
        QCOMPARE(storeTargets(control), QList<int>({ storedKey(saved) }));
        QCOMPARE(console.devicePage()->m_btngroup_config_slot->checkedId(), int(saved));
        QCOMPARE(configSection(schemePath(), other), otherSection);
        QCOMPARE(model.storedStatus.value(storedKey(other)), otherStored);
        bool ok = false;
        const ConfigScheme scheme = ConfigScheme::load(schemePath(), &ok);
        QVERIFY(ok);
        QCOMPARE(playedOutput12(model), qMakePair(-33, -33));
        QVERIFY(Quarnel::sameConfig(scheme.config(saved), configOfStatus(model.status)));
        QVERIFY(Quarnel::sameConfig(scheme.config(saved), configOfStatus(model.storedStatus.value(storedKey(saved)))));
    }

    // Two schemes of earlier sessions: 预设1 with the card's defaults as A and, as B, the card's own B (saved from it
    // earlier) or another configuration; S2 with Output 1+2 at -27 in A and at -24 in B. The user applies S2's A.
    // Then a key of the card loads the card's B, with the card current or while a DSP dongle is; or, on a card that
    // announces the console's own settings as changes too, the user moves Output 1+2 to S2's B. The slot the card
    // plays is checked, none when no listed slot holds it; the user moves Output 1+2 to -33 and the idle save goes
    // into that slot alone. Without a slot the idle save, "保存" and the window's closing write nothing. Every other
    // section of both files and what the card stores for every other slot stay as they were.
    void aConfigurationIsSavedOnlyIntoItsOwnSlot_data()
    {
        QTest::addColumn<bool>("ownSettingsAnnounced");
        QTest::addColumn<bool>("away"); // a DSP dongle is current while the key loads B
        QTest::addColumn<bool>("keyLoadsB"); // else the user edits S2's A until it equals S2's B
        QTest::addColumn<bool>("bOfAScheme"); // 预设1's B is what the card stores as B
        QTest::addColumn<QString>("savedScheme"); // empty: no slot
        QTest::addColumn<Quarnel::ConfigSlot>("savedSlot");
        using Quarnel::ConfigSlot;
        const QString first = tr("预设1");
        QTest::newRow("a key loads the other scheme's B, the card current")
            << false << false << true << true << first << ConfigSlot::B;
        QTest::newRow("a key loads the other scheme's B, the card announcing the console's settings too")
            << true << false << true << true << first << ConfigSlot::B;
        QTest::newRow("a key loads the other scheme's B, the card chosen again after a DSP dongle")
            << false << true << true << true << first << ConfigSlot::B;
        QTest::newRow("a key loads a B no scheme holds, the card current")
            << false << false << true << false << QString() << ConfigSlot::A;
        QTest::newRow("a key loads a B no scheme holds, the card announcing the console's settings too")
            << true << false << true << false << QString() << ConfigSlot::A;
        QTest::newRow("a key loads a B no scheme holds, the card chosen again after a DSP dongle")
            << false << true << true << false << QString() << ConfigSlot::A;
        QTest::newRow("the card announcing the console's settings, A edited to equal B and on")
            << true << false << false << true << QStringLiteral("S2") << ConfigSlot::A;
    }
    void aConfigurationIsSavedOnlyIntoItsOwnSlot()
    {
        QFETCH(bool, ownSettingsAnnounced);
        QFETCH(bool, away);
        QFETCH(bool, keyLoadsB);
        QFETCH(bool, bOfAScheme);
        QFETCH(QString, savedScheme);
        QFETCH(Quarnel::ConfigSlot, savedSlot);
        using Quarnel::ConfigSlot;
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        const QString folder = m_appDir->filePath(QStringLiteral("ConfigScheme"));
        const QByteArray defaults = SimSoundCardModel().status;
        const QString first = tr("预设1");
        const QString second = QStringLiteral("S2");
        QVERIFY(writeScheme(folder, first, defaults, bOfAScheme ? storedB() : withOutput12(defaults, -21)));
        QVERIFY(writeScheme(folder, second, withOutput12(defaults, -27), withOutput12(defaults, -24)));

        auto shell = std::make_unique<Window>(m_appDir->path());
        SoundCardConsole &console = shell->soundCard();
        quickConsole(console);
        SimSoundCardModel start;
        start.storedStatus[0x0B] = storedB();
        start.changeFlagAfterSet = ownSettingsAnnounced;
        std::unique_ptr<SimSoundCard> card = plugCard(start);
        SimSoundCardControl &control = card->control();
        SimSoundCardModel &model = control.model();
        QVERIFY(waitForFamily(DeviceFamily::SoundCard));
        QVERIFY(TestHelpers::waitUntil([&] { return console.state().m_config_scheme_paths.size() == 2; }));
        const QStringList paths = console.state().m_config_scheme_paths;
        const auto slotId = [&](const QString &scheme, ConfigSlot slot) {
            const int row = paths.indexOf(QDir(folder).absoluteFilePath(scheme + QStringLiteral(".ini")));
            return row < 0 ? -2 : row * 2 + int(slot);
        };
        SoundCardDevicePage &page = *console.devicePage();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.m_btngroup_config_slot->checkedId() == slotId(first, ConfigSlot::A); }));
        DevicePages &pages = shell->devicePages();
        const QString cardId = pages.currentDeviceId();
        CardReports reports(*card, GLOB_map_soundcard_libusb.value(cardId));
        page.m_btngroup_config_slot->button(slotId(second, ConfigSlot::A))->click();
        QVERIFY(reports.send());
        QCOMPARE(playedOutput12(model), qMakePair(-27, -27));

        QMap<QPair<QString, ConfigSlot>, QByteArray> sections;
        for (const QString &path : paths) {
            for (const ConfigSlot slot : { ConfigSlot::A, ConfigSlot::B })
                sections[qMakePair(path, slot)] = configSection(path, slot);
        }
        const QMap<int, QByteArray> storedBefore = model.storedStatus;

        std::shared_ptr<SimDspDongle> dongle;
        if (away) {
            dongle = chooseADspDongle(pages);
            QVERIFY(dongle);
        }
        if (keyLoadsB) {
            model.loadStored(0x0B);
            QVERIFY(reports.send());
        } else {
            control.clearCommands();
            moveOutput12(*shell, -24);
            QVERIFY(reports.send());
            const QList<QByteArray> commands = control.commands();
            QVERIFY2(std::any_of(commands.cbegin(), commands.cend(),
                                 [](const QByteArray &command) { return quint8(command.at(0)) == 0xA9; }),
                     "the card announced the edit, and the console read the card");
        }
        if (away) {
            chooseProduct(pages, cardId);
            QVERIFY(waitForFamily(DeviceFamily::SoundCard));
            QVERIFY(lookApplied());
        }
        QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
        QVERIFY(cardSettled(console));
        const int expected = savedScheme.isEmpty() ? -1 : slotId(savedScheme, savedSlot);
        QCOMPARE(page.m_btngroup_config_slot->checkedId(), expected);
        QCOMPARE(page.m_btngroup_config_scheme->checkedId(), expected < 0 ? -1 : expected / 2);

        control.clearCommands();
        const LogLineCount failedSaves("auto save result: false");
        moveOutput12(*shell, -33);
        QVERIFY(reports.send());
        QCOMPARE(playedOutput12(model), qMakePair(-33, -33));
        const QString savedPath = savedScheme.isEmpty() ? QString() : paths.at(expected / 2);
        if (savedPath.isEmpty()) {
            QVERIFY(TestHelpers::waitUntil([&] { return failedSaves.count() > 0; }));
            page.m_pbtn_scdev_save_config->click();
            QCOMPARE(shell->toastCount(tr("请先在预设栏选择配置A或配置B")), 1);
            shell.reset();
            QCOMPARE(storeTargets(control), QList<int>());
        } else {
            QVERIFY(TestHelpers::waitUntil([&] { return !storeTargets(control).isEmpty(); }));
            QCOMPARE(storeTargets(control), QList<int>({ 0x0A + int(savedSlot) }));
            bool ok = false;
            const ConfigScheme saved = ConfigScheme::load(savedPath, &ok);
            QVERIFY(ok);
            QVERIFY(Quarnel::sameConfig(saved.config(savedSlot), configOfStatus(model.status)));
            QVERIFY(Quarnel::sameConfig(saved.config(savedSlot),
                                        configOfStatus(model.storedStatus.value(0x0A + int(savedSlot)))));
        }
        for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
            if (section.key() != qMakePair(savedPath, savedSlot))
                QCOMPARE(configSection(section.key().first, section.key().second), section.value());
        }
        for (const ConfigSlot slot : { ConfigSlot::A, ConfigSlot::B }) {
            const int key = 0x0A + int(slot);
            if (savedPath.isEmpty() || slot != savedSlot)
                QCOMPARE(model.storedStatus.value(key), storedBefore.value(key));
        }
    }

    // A scheme folder that holds only an .ini of something else gets the card's default scheme all the same, and
    // the other file is left as it was, also when it bears the default's own name.
    void defaultSchemeBesideAForeignIni_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("another name") << QStringLiteral("notes.ini");
        QTest::newRow("the default's name") << tr("预设1") + QStringLiteral(".ini");
    }
    void defaultSchemeBesideAForeignIni()
    {
        QFETCH(QString, fileName);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        const QString foreign = m_appDir->filePath(QStringLiteral("ConfigScheme/") + fileName);
        QVERIFY(QDir().mkpath(QFileInfo(foreign).path()));
        const QByteArray notes = "[General]\nremark=not a scheme\n";
        {
            QFile file(foreign);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(notes);
        }
        Window shell(m_appDir->path());
        std::unique_ptr<SimSoundCard> card = plugCard();
        QVERIFY(cardLinkedWithItsScheme(shell));
        SoundCardDevicePage &page = *shell.soundCard().devicePage();
        QCOMPARE(page.m_btngroup_config_scheme->buttons().size(), 1);
        page.m_pbtn_scdev_save_config->click();
        QCOMPARE(shell.toastCount(tr("请先在预设栏选择配置A或配置B")), 0);
        QCOMPARE(shell.toastCount(tr("已保存到设备并同步预设文件")), 1);
        QCOMPARE(readFile(foreign), notes);
    }

    // On a full disk the scheme list's slot switch and the save say that the scheme file was not written.
    void failedSchemeWritesAreSaid()
    {
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        Window shell(m_appDir->path());
        SoundCardDevicePage &page = *shell.soundCard().devicePage();
        std::unique_ptr<SimSoundCard> card = plugCard();
        QVERIFY(cardLinkedWithItsScheme(shell));
        const QByteArray before = readFile(schemePath());
        {
            FullDisk full;
            page.m_btngroup_config_slot->button(1)->click();
            QCOMPARE(shell.toastCount(tr("预设文件保存失败")), 1);
            QCOMPARE(shell.toastCount(tr("加载预设配置成功")), 1);
            page.m_pbtn_scdev_save_config->click();
            QCOMPARE(shell.toastCount(tr("设备保存成功，但预设文件保存失败")), 1);
        }
        QCOMPARE(readFile(schemePath()), before);
    }
};

// A store that another program holds locked is told once, and then left alone: the window shows as quickly as
// with a good store, and nothing chosen later reaches the file, also once the lock has gone.
class TestUnusableStore : public QObject
{
    Q_OBJECT

    // The time from the window's construction to its first show, and whether the window then alerted.
    static qint64 showWindow(int expectedAlerts)
    {
        QElapsedTimer clock;
        clock.start();
        Window shell;
        shell.window().show();
        if (!TestHelpers::waitExposed(&shell.window()) || shell.alertCount() != expectedAlerts)
            return -1;
        return clock.elapsed();
    }

private slots:
    void lockedStoreIsLeftAloneAfterItsAlert()
    {
        CleanState state;
        DatabaseManager *store = DatabaseManager::instance();
        QVERIFY(store->setCurrentTheme(0));
        const QString path = storePath();
        const qint64 goodMs = showWindow(0);
        QVERIFY(goodMs >= 0);

        // Another process holds the file in a write transaction; the store keeps its own busy wait.
        delete store;
        LockedStore locker(path, LockedStore::Exclusive);
        QVERIFY(locker.locked());
        QVERIFY(!DatabaseManager::instance()->initDatabase());

        QElapsedTimer clock;
        clock.start();
        Window shell;
        shell.window().show();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.alertCount() == 1; }));
        const qint64 lockedMs = clock.elapsed();
        QCOMPARE(shell.lastAlert(), StoreNotice::text());
        QVERIFY2(lockedMs < goodMs + 4000,
                 qPrintable(QStringLiteral("%1 ms against %2 ms with a good store").arg(lockedMs).arg(goodMs)));

        QVERIFY(locker.release());
        const QByteArray before = readFile(path);
        shell.window().settingsPage()->themeButton(1)->click();
        QCoreApplication::processEvents();
        QCOMPARE(readFile(path), before);
        QCOMPARE(shell.alertCount(), 1);
    }

    // Without a usable store the theme, the close action and the tray choice made after the alert hold for the
    // run, across a device plug and a close, and the file is never written.
    void choicesHoldWithoutAStore_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked by another program") << true;
        QTest::newRow("damaged") << false;
    }

    void choicesHoldWithoutAStore()
    {
        QFETCH(bool, locked);
        CleanState state;
        const QString path = storePath();
        delete DatabaseManager::instance();
        std::unique_ptr<LockedStore> locker;
        if (locked) {
            locker = std::make_unique<LockedStore>(path, LockedStore::Exclusive);
            QVERIFY(locker->locked());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        }
        const QByteArray before = readFile(path);
        QVERIFY(!DatabaseManager::instance()->initDatabase());

        Window shell;
        MainWindow &window = shell.window();
        window.show();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.alertCount() == 1; }));
        SettingsPage &settings = *window.settingsPage();
        // A new store's choice: the close button hides the window.
        QVERIFY(settings.closeActionButton(0)->isChecked());

        settings.themeButton(1)->click();
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("主题应用成功")) == 1; }));
        const std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(waitForFamily(DeviceFamily::DspDongle));
        QVERIFY(TestHelpers::waitUntil([&] {
            return window.effectiveTheme() == 1
                && DatabaseManager::instance()->getCurrentQssPath().endsWith(QLatin1String("-black.qss"));
        }));

        QVERIFY(!window.close());
        window.showPanel();
        settings.closeActionButton(1)->click();
        QVERIFY(window.close());

        QCOMPARE(shell.toastCount(StoreNotice::text()), 0);
        QCOMPARE(shell.alertCount(), 1);
        if (locker)
            QVERIFY(locker->release());
        QCOMPARE(readFile(path), before);
    }

    // Another program holds the store with a plain write lock once the window is up: a setting click does not wait
    // for the lock to go, the choice holds for the run, and the user is told once that it was not stored. The first
    // write behind the lock waits out the store's busy time-out once; the click after it does not wait at all.
    void settingClickBehindAWriteLockReturnsAtOnce()
    {
        CleanState state;
        // A busy time-out far longer than a click takes on a loaded machine: a wait for the lock stands out.
        constexpr int BusyTimeoutMs = 5000;
        delete DatabaseManager::instance();
        DatabaseManager::instance()->setBusyTimeout(BusyTimeoutMs);
        QVERIFY(DatabaseManager::instance()->initDatabase());
        Window shell;
        MainWindow &window = shell.window();
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        const QString path = storePath();
        const QByteArray before = readFile(path);
        LockedStore locker(path, LockedStore::Write);
        QVERIFY(locker.locked());

        SettingsPage &settings = *window.settingsPage();
        QElapsedTimer clock;
        clock.start();
        settings.closeActionButton(1)->click();
        const qint64 closeActionMs = clock.restart();
        settings.themeButton(1)->click();
        const qint64 themeMs = clock.elapsed();
        QVERIFY2(closeActionMs < 2 * BusyTimeoutMs && themeMs < BusyTimeoutMs,
                 qPrintable(QStringLiteral("close action %1 ms, theme %2 ms").arg(closeActionMs).arg(themeMs)));
        QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("主题应用成功")) == 1; }));
        QCOMPARE(shell.toastCount(StoreNotice::text()), 1);
        QCOMPARE(window.effectiveTheme(), 1);

        QVERIFY(locker.release());
        QCOMPARE(readFile(path), before);
        QVERIFY(window.close());
    }

    // A choice made behind another program's write lock reaches the file once the lock has gone, with the next
    // setting that is stored or when the window closes; the next start finds it.
    void keptChoiceIsStoredOnceTheLockGoes_data()
    {
        QTest::addColumn<bool>("anotherSetting");
        QTest::newRow("another setting follows") << true;
        QTest::newRow("the window closes") << false;
    }
    void keptChoiceIsStoredOnceTheLockGoes()
    {
        QFETCH(bool, anotherSetting);
        CleanState state;
        const QString path = storePath();
        {
            Window shell;
            MainWindow &window = shell.window();
            window.show();
            QVERIFY(TestHelpers::waitExposed(&window));
            SettingsPage &settings = *window.settingsPage();
            {
                LockedStore locker(path, LockedStore::Write);
                QVERIFY(locker.locked());
                settings.themeButton(1)->click();
                QVERIFY(TestHelpers::waitUntil([&] { return shell.toastCount(QStringLiteral("主题应用成功")) == 1; }));
                QCOMPARE(shell.toastCount(StoreNotice::text()), 1);
            }
            if (anotherSetting) {
                settings.closeActionButton(1)->click();
                QCOMPARE(storedValue(path, QStringLiteral("SELECT theme FROM theme_settings")), QVariant(1));
            }
        }

        delete DatabaseManager::instance();
        QVERIFY(DatabaseManager::instance()->initDatabase());
        Window next;
        SettingsPage &settings = *next.window().settingsPage();
        QVERIFY(settings.themeButton(1)->isChecked());
        QCOMPARE(next.window().effectiveTheme(), 1);
        QCOMPARE(settings.closeActionButton(1)->isChecked(), anotherSetting);
    }
};

HALVORIS_TEST_CLASS(TestSavedWork)
HALVORIS_TEST_CLASS(TestUnusableStore)
#include "tst_savedwork.moc"
