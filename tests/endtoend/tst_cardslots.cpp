#include "CardChangeWatch.h"
#include "CardSchemeChecks.h"
#include "CustomMenu.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "Globals.h"
#include "Quarnel/ConfigScheme.h"
#include "SimDspDongle.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"
#include "WorkspaceAutoSave.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace EndToEnd;
using Quarnel::ConfigScheme;

Q_DECLARE_METATYPE(Quarnel::ConfigSlot)

namespace {

// The idle save comes within the console's own idle bound, however long a loaded machine takes to report the change.
const int IdleSaveMs = int(WorkspaceAutoSaveTiming().idleMs);

// Names every new scheme "N" with configurations "A" and "B".
class NamingDialogs : public SoundCardDialogs
{
public:
    bool askSchemeNames(QWidget *, const QString &, bool, SchemeNames &names) override
    {
        names = { QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("B") };
        return true;
    }
};

} // namespace

// Schemes of earlier sessions and a card that stores what a row says as its A and B. What the card does by itself
// moves the scheme slot only when the card comes to play one of its stored configurations that it did not play
// before, and only to a slot of that letter that holds it; a key is known at the report that loads it when it changes
// several controls at once. Where the reports cannot tell a key from a knob no slot is current. Nothing is ever saved
// over another slot, in a file or in the card.
class TestCardSlots : public QObject
{
    Q_OBJECT

    using ConfigSlot = Quarnel::ConfigSlot;
    using Sections = QMap<QPair<QString, ConfigSlot>, QByteArray>;

    std::unique_ptr<QTemporaryDir> m_appDir;

    enum Change {
        KeyLoadsA,
        KeyLoadsB,
        KeyLoadsBEditAnnounced,
        KnobThroughS2sA,
        KnobThroughStoredB,
        KnobStopsOnStoredB,
        DeleteCurrent,
        NewWhileBThenKeys,
        KeyDuringSave,
        KeyThenKnob,
        KeyAndKnobInOneRead,
        TwoKnobs,
        TwoKnobsInOneRead,
        ThreeKnobsInOneRead,
        TwoKnobsWhileAway
    };

    struct SchemeFile
    {
        QString name;
        QByteArray a;
        QByteArray b;
    };

    static QString first() { return tr("预设1"); }
    static QString second() { return QStringLiteral("S2"); }
    static QByteArray defaults() { return SimSoundCardModel().status; }
    // What a key loads that differs from the card's defaults in two controls: IN 1+2's gain and Output 3+4.
    static QByteArray twoControlsOff()
    {
        QByteArray status = defaults();
        status[46] = status[47] = char(40);
        status[58] = status[59] = char(-35);
        return status;
    }
    static QString noSlotText() { return tr("声卡正在使用的设置不在任何预设中，点击“新建”可保留这些设置"); }
    QString folder() const { return m_appDir->filePath(QStringLiteral("ConfigScheme")); }

    // The schemes, and the window over the card that stores a and b and plays plays, the first scheme's A current
    // unless the card plays what no slot holds; null when the card did not come. The card's changes are judged when
    // the test or a save says so, never halfway through a sweep however slow the machine.
    std::unique_ptr<SimSoundCard> plugOver(std::unique_ptr<Window> &shell, const QVector<SchemeFile> &schemes,
                                           const QByteArray &a, const QByteArray &b, const QByteArray &plays)
    {
        for (const SchemeFile &scheme : schemes) {
            if (!writeScheme(folder(), scheme.name, scheme.a, scheme.b))
                return nullptr;
        }
        shell = std::make_unique<Window>(m_appDir->path());
        SoundCardConsole &console = shell->soundCard();
        quickConsole(console);
        console.cardChanges().setSettleMs(3600 * 1000);
        SimSoundCardModel start;
        start.storedStatus[0x0A] = a;
        start.storedStatus[0x0B] = b;
        start.status = plays;
        std::unique_ptr<SimSoundCard> card = plugCard(start);
        if (!waitForFamily(DeviceFamily::SoundCard)
            || !TestHelpers::waitUntil([&] { return console.state().m_config_scheme_paths.size() == schemes.size(); }))
            return nullptr;
        return card;
    }
    // 预设1 (A: the card's defaults, Output 1+2 at -18; B: Output 1+2 at -21) and S2 (A at -27, B at -24).
    std::unique_ptr<SimSoundCard> plugOver(std::unique_ptr<Window> &shell, const QByteArray &a, const QByteArray &b,
                                           const QByteArray &plays)
    {
        const QByteArray d = defaults();
        return plugOver(
            shell, { { first(), d, withOutput12(d, -21) }, { second(), withOutput12(d, -27), withOutput12(d, -24) } },
            a, b, plays);
    }

    // The slot radio's id of a listed scheme's slot; -2 when the scheme is not listed.
    static int slotId(SoundCardConsole &console, const QString &scheme, ConfigSlot slot)
    {
        const QStringList &paths = console.state().m_config_scheme_paths;
        for (int row = 0; row < paths.size(); ++row) {
            if (QFileInfo(paths.at(row)).completeBaseName() == scheme)
                return row * 2 + int(slot);
        }
        return -2;
    }

    // Every section of every scheme file in the folder, by file and slot.
    Sections sections() const
    {
        Sections all;
        for (const QFileInfo &file : QDir(folder()).entryInfoList({ QStringLiteral("*.ini") }, QDir::Files)) {
            for (const ConfigSlot slot : { ConfigSlot::A, ConfigSlot::B })
                all[qMakePair(file.completeBaseName(), slot)] = configSection(file.absoluteFilePath(), slot);
        }
        return all;
    }

    // The card's change read in, then judged as a save would judge it.
    static bool judged(SoundCardConsole &console, SimSoundCardControl &control)
    {
        if (!TestHelpers::waitUntil(
                [&] { return !control.knobTurning() && consoleShowsTheCard(console, control.model()); }))
            return false;
        console.cardChanges().settleNow();
        return !console.cardChanges().isPending();
    }

    // The card's change judged: the radios show savedScheme's savedSlot (none when savedScheme is empty), the drop
    // said as often as said gives (by default once when none and never else). The user moves Output 1+2: the idle save,
    // then "保存", go into that slot alone, in its file and in the card; with no slot nothing is written anywhere.
    // Every other section of every file (as files held them) and what the card stores for the other letter (as stored
    // held it) stay as they were.
    void expectSavesOnlyInto(Window &shell, SimSoundCardControl &control, const QString &savedScheme,
                             ConfigSlot savedSlot, const Sections &files, const QMap<int, QByteArray> &stored,
                             std::optional<int> said = std::nullopt)
    {
        SoundCardConsole &console = shell.soundCard();
        SoundCardDevicePage &page = *console.devicePage();
        SimSoundCardModel &model = control.model();
        const int expected = savedScheme.isEmpty() ? -1 : slotId(console, savedScheme, savedSlot);
        if (!said)
            said = expected < 0 ? 1 : 0;
        QCOMPARE(page.m_btngroup_config_slot->checkedId(), expected);
        QCOMPARE(page.m_btngroup_config_scheme->checkedId(), expected < 0 ? -1 : expected / 2);
        QCOMPARE(shell.toastCount(noSlotText()), *said);

        control.clearCommands();
        const LogLineCount failedSaves("auto save result: false");
        moveOutput12(shell, -36);
        QCOMPARE(playedOutput12(model), qMakePair(-36, -36));
        const int key = 0x0A + int(savedSlot);
        if (expected < 0) {
            QVERIFY(TestHelpers::waitUntil([&] { return failedSaves.count() > 0; }, IdleSaveMs));
            page.m_pbtn_scdev_save_config->click();
            QCOMPARE(shell.toastCount(tr("请先在预设栏选择配置A或配置B")), 1);
            QCOMPARE(storeTargets(control), QList<int>());
        } else {
            QVERIFY(TestHelpers::waitUntil([&] { return !storeTargets(control).isEmpty(); }, IdleSaveMs));
            page.m_pbtn_scdev_save_config->click();
            QCOMPARE(storeTargets(control), QList<int>({ key, key }));
            const QString path = console.state().m_config_scheme_paths.at(expected / 2);
            bool ok = false;
            const ConfigScheme saved = ConfigScheme::load(path, &ok);
            QVERIFY(ok);
            QVERIFY(Quarnel::sameConfig(saved.config(savedSlot), configOfStatus(model.status)));
            QVERIFY(Quarnel::sameConfig(configOfStatus(model.storedStatus.value(key)), configOfStatus(model.status)));
        }
        QCOMPARE(shell.toastCount(noSlotText()), *said);
        const Sections now = sections();
        for (auto section = files.cbegin(); section != files.cend(); ++section) {
            if (expected < 0 || section.key() != qMakePair(savedScheme, savedSlot))
                QVERIFY2(now.value(section.key()) == section.value(), qPrintable(section.key().first));
        }
        for (const int letter : { 0x0A, 0x0B }) {
            if (expected < 0 || letter != key)
                QCOMPARE(model.storedStatus.value(letter), stored.value(letter));
        }
    }

private slots:
    void init() { m_appDir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_appDir.reset(); }

    // Each row checks the radios once the card's change is judged, then the saves (expectSavesOnlyInto).
    void theSlotFollowsOnlyTheCardsKeys_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QByteArray>("storedA");
        QTest::addColumn<QByteArray>("storedB");
        QTest::addColumn<QString>("savedScheme"); // empty: no slot
        QTest::addColumn<ConfigSlot>("savedSlot");
        const QByteArray d = defaults();
        const QByteArray b21 = withOutput12(d, -21);
        QTest::newRow("a key loads the card's A, which S2's A holds, while 预设1's A is current")
            << int(KeyLoadsA) << withOutput12(d, -27) << b21 << second() << ConfigSlot::A;
        QTest::newRow("a knob through S2's A to -30 is an edit of 预设1's A")
            << int(KnobThroughS2sA) << d << b21 << first() << ConfigSlot::A;
        QTest::newRow("a knob through the card's stored B, 预设1's B, to -30 is an edit of 预设1's A")
            << int(KnobThroughStoredB) << d << b21 << first() << ConfigSlot::A;
        QTest::newRow("a knob that stops on the card's stored B is taken for its key: 预设1's B")
            << int(KnobStopsOnStoredB) << d << b21 << first() << ConfigSlot::B;
        QTest::newRow("a key loads the card's B, which 预设1's B holds")
            << int(KeyLoadsB) << d << b21 << first() << ConfigSlot::B;
        QTest::newRow("a key loads the card's B, the user's edit right after it announced by the card")
            << int(KeyLoadsBEditAnnounced) << d << b21 << first() << ConfigSlot::B;
        QTest::newRow("a key loads a B that no slot holds")
            << int(KeyLoadsB) << d << storedB() << QString() << ConfigSlot::A;
        QTest::newRow("deleting the current scheme, S2 holding nothing the card plays")
            << int(DeleteCurrent) << d << b21 << QString() << ConfigSlot::A;
        QTest::newRow("a scheme made by 新建 while the card played its B holds it as A: the keys load A, then B")
            << int(NewWhileBThenKeys) << d << storedB() << QString() << ConfigSlot::A;
        QTest::newRow("a key loads B while a save into 预设1's A is in flight")
            << int(KeyDuringSave) << d << b21 << first() << ConfigSlot::B;
    }
    void theSlotFollowsOnlyTheCardsKeys()
    {
        QFETCH(int, change);
        QFETCH(QByteArray, storedA);
        QFETCH(QByteArray, storedB);
        QFETCH(QString, savedScheme);
        QFETCH(ConfigSlot, savedSlot);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        std::unique_ptr<Window> shell;
        const QByteArray plays = change == NewWhileBThenKeys ? storedB : defaults();
        std::unique_ptr<SimSoundCard> card = plugOver(shell, storedA, storedB, plays);
        QVERIFY(card);
        SoundCardConsole &console = shell->soundCard();
        SoundCardDevicePage &page = *console.devicePage();
        SimSoundCardControl &control = card->control();
        SimSoundCardModel &model = control.model();
        const int firstA = slotId(console, first(), ConfigSlot::A);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.m_btngroup_config_slot->checkedId() == (change == NewWhileBThenKeys ? -1 : firstA); }));

        // What the console itself does first.
        if (change == DeleteCurrent) {
            auto *menu = page.m_btngroup_config_scheme->button(firstA / 2)->parentWidget()->findChild<CustomMenu *>();
            QVERIFY(menu);
            emit menu->itemClicked(1, tr("删除"), QVariant());
            // The list is rebuilt from the event loop: one row, two slot radios.
            QVERIFY(TestHelpers::waitUntil([&] { return page.m_btngroup_config_slot->buttons().size() == 2; }));
        } else if (change == NewWhileBThenKeys) {
            console.setDialogs(std::make_unique<NamingDialogs>());
            page.m_pbtn_scdev_new_config->click();
            QVERIFY(TestHelpers::waitUntil(
                [&] { return page.m_btngroup_config_slot->checkedId() == slotId(console, "N", ConfigSlot::A); }));
        } else if (change == KeyDuringSave) {
            moveOutput12(*shell, -33);
            control.afterCommand(0xB1, [](SimSoundCardModel &card) { card.loadStored(0x0B); });
            page.m_pbtn_scdev_save_config->click();
            QCOMPARE(shell->toastCount(tr("已保存到设备并同步预设文件")), 1);
            QCOMPARE(output12Volumes(folder() + QLatin1Char('/') + first() + QStringLiteral(".ini")),
                     QVector<int>({ -33, -33, -33 }));
            QCOMPARE(playedOutput12(model), qMakePair(-21, -21));
        }
        const Sections files = sections();
        const QMap<int, QByteArray> storedBefore = model.storedStatus;

        // What the card does by itself.
        switch (change) {
        case KeyLoadsA:
            control.pressKey(0x0A);
            break;
        case KeyLoadsB:
            control.pressKey(0x0B);
            break;
        case KeyLoadsBEditAnnounced: {
            // Before the card's change is judged: the edit's report reads back what the pages show.
            CardReports reports(*card, GLOB_map_soundcard_libusb.value(shell->devicePages().currentDeviceId()));
            model.changeFlagAfterSet = true;
            control.pressKey(0x0B);
            QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
            moveOutput12(*shell, -33);
            QVERIFY(reports.send());
            break;
        }
        case KnobThroughS2sA:
            control.turnKnob({ 56, 57 }, { -22, -27, -30 });
            break;
        case KnobThroughStoredB:
            control.turnKnob({ 56, 57 }, { -20, -21, -23, -30 });
            break;
        case KnobStopsOnStoredB:
            control.turnKnob({ 56, 57 }, { -20, -21 });
            break;
        case NewWhileBThenKeys:
            control.pressKey(0x0A);
            QVERIFY(judged(console, control));
            QCOMPARE(page.m_btngroup_config_slot->checkedId(), slotId(console, first(), ConfigSlot::A));
            control.pressKey(0x0B);
            break;
        default:
            break;
        }
        QVERIFY(judged(console, control));
        expectSavesOnlyInto(*shell, control, savedScheme, savedSlot, files, storedBefore);
    }

    // A key that changes several controls at once is known at its report, and a knob turned within the settling time
    // after it is an edit of the key's slot: with two schemes the card's A, which S2's A holds, and with 预设1 alone
    // the card's B, which 预设1's B holds. Where the card's reports cannot tell a key from a knob (a key and a knob
    // inside one read; a key that changes one control, then another knob; several knobs inside one read when what
    // the card stores is not known) no slot is current. Knobs that meet no stored configuration are an edit of the
    // current slot, whether each comes in a read of its own or several in one read, the card's read when it is chosen
    // again included. 预设1's A is current before each change.
    void aKeyIsKnownAtTheReportThatLoadsIt_data()
    {
        QTest::addColumn<bool>("twoSchemes");
        QTest::addColumn<QByteArray>("storedA"); // the card's (empty: its read fails), and S2's A
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("knobAfterMs");
        QTest::addColumn<QString>("savedScheme"); // empty: no slot
        QTest::addColumn<ConfigSlot>("savedSlot");
        const QByteArray twoOff = twoControlsOff();
        for (const int ms : { 100, 300, 800 }) {
            QTest::addRow("two schemes: the A key, which S2's A holds, then a knob after %d ms", ms)
                << true << twoOff << int(KeyThenKnob) << ms << second() << ConfigSlot::A;
            QTest::addRow("预设1 alone: the B key, which 预设1's B holds, then a knob after %d ms", ms)
                << false << defaults() << int(KeyThenKnob) << ms << first() << ConfigSlot::B;
        }
        QTest::newRow("the A key, which S2's A holds, and a knob inside one read")
            << true << twoOff << int(KeyAndKnobInOneRead) << 0 << QString() << ConfigSlot::A;
        QTest::newRow("the A key changing Output 1+2 alone to S2's A, then another knob")
            << true << withOutput12(defaults(), -27) << int(KeyThenKnob) << 100 << QString() << ConfigSlot::A;
        QTest::newRow("two knobs within the settling time, no stored configuration met")
            << true << twoOff << int(TwoKnobs) << 100 << first() << ConfigSlot::A;
        QTest::newRow("two knobs inside one read")
            << false << defaults() << int(TwoKnobsInOneRead) << 0 << first() << ConfigSlot::A;
        QTest::newRow("two knobs turned while another product is current, then the card chosen again")
            << false << defaults() << int(TwoKnobsWhileAway) << 0 << first() << ConfigSlot::A;
        QTest::newRow("three knobs inside one read")
            << false << defaults() << int(ThreeKnobsInOneRead) << 0 << first() << ConfigSlot::A;
        QTest::newRow("two knobs inside one read, what the card stores as A not known")
            << false << QByteArray() << int(TwoKnobsInOneRead) << 0 << QString() << ConfigSlot::A;
    }
    void aKeyIsKnownAtTheReportThatLoadsIt()
    {
        QFETCH(bool, twoSchemes);
        QFETCH(QByteArray, storedA);
        QFETCH(int, change);
        QFETCH(int, knobAfterMs);
        QFETCH(QString, savedScheme);
        QFETCH(ConfigSlot, savedSlot);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        const QByteArray d = defaults();
        QVector<SchemeFile> schemes { { first(), d, storedB() } };
        if (twoSchemes)
            schemes.append({ second(), storedA, withOutput12(d, -24) });
        std::unique_ptr<Window> shell;
        std::unique_ptr<SimSoundCard> card = plugOver(shell, schemes, storedA, storedB(), d);
        QVERIFY(card);
        SoundCardConsole &console = shell->soundCard();
        SimSoundCardControl &control = card->control();
        SimSoundCardModel &model = control.model();
        QVERIFY(TestHelpers::waitUntil([&] {
            return console.devicePage()->m_btngroup_config_slot->checkedId() == slotId(console, first(), ConfigSlot::A);
        }));
        const Sections files = sections();
        const QMap<int, QByteArray> storedBefore = model.storedStatus;

        // A knob of the card turns Output 3+4 to -40, ms after the card's last change was read in.
        const auto turnLater = [&](int ms) {
            QTimer::singleShot(ms, &shell->listeners(), [&control] { control.turnKnob({ 58, 59 }, { -40 }); });
            return TestHelpers::waitUntil([&] { return qint8(model.status.at(58)) == -40; });
        };
        // The first count of the card's knobs turned together, announced by one report: Output 1+2 to -25, Output
        // 3+4 to -27, IN 1+2's gain to 30.
        DevicePages &pages = shell->devicePages();
        const QString cardId = pages.currentDeviceId();
        CardReports reports(*card, GLOB_map_soundcard_libusb.value(cardId));
        const auto turnTogether = [&](int count) {
            const QVector<QPair<int, int>> knobs { { 56, -25 }, { 58, -27 }, { 46, 30 } };
            for (const QPair<int, int> &knob : knobs.mid(0, count)) {
                model.setOnCard(knob.first, quint8(knob.second));
                model.setOnCard(knob.first + 1, quint8(knob.second));
            }
            return reports.send();
        };
        std::shared_ptr<SimDspDongle> dongle;
        if (change == KeyThenKnob) {
            control.pressKey(twoSchemes ? 0x0A : 0x0B);
            QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
            QVERIFY(turnLater(knobAfterMs));
        } else if (change == KeyAndKnobInOneRead) {
            model.loadStored(0x0A);
            model.setOnCard(58, quint8(-40));
            model.setOnCard(59, quint8(-40));
            QVERIFY(reports.send());
        } else if (change == TwoKnobsInOneRead || change == ThreeKnobsInOneRead) {
            QVERIFY(turnTogether(change == TwoKnobsInOneRead ? 2 : 3));
        } else if (change == TwoKnobsWhileAway) {
            dongle = chooseADspDongle(pages);
            QVERIFY(dongle);
            QVERIFY(turnTogether(2));
            QVERIFY(!consoleShowsTheCard(console, model));
            chooseProduct(pages, cardId);
            QVERIFY(waitForFamily(DeviceFamily::SoundCard));
        } else if (change == TwoKnobs) {
            control.turnKnob({ 56, 57 }, { -30 });
            QVERIFY(TestHelpers::waitUntil([&] { return consoleShowsTheCard(console, model); }));
            QVERIFY(turnLater(knobAfterMs));
        }
        QVERIFY(judged(console, control));
        expectSavesOnlyInto(*shell, control, savedScheme, savedSlot, files, storedBefore);
    }

    // "保存" into 预设1's A or B whose read-back of what the card now stores fails: the card's keys still move the
    // slot, each to the slot whose configuration it loads, and the saves after each key go into that slot alone.
    void keysAreKnownAfterASaveWhoseReadBackFails_data()
    {
        QTest::addColumn<ConfigSlot>("saved");
        QTest::newRow("saved into A") << ConfigSlot::A;
        QTest::newRow("saved into B") << ConfigSlot::B;
    }
    void keysAreKnownAfterASaveWhoseReadBackFails()
    {
        QFETCH(ConfigSlot, saved);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        const QByteArray d = defaults();
        std::unique_ptr<Window> shell;
        std::unique_ptr<SimSoundCard> card = plugOver(shell, { { first(), d, storedB() } }, d, storedB(), d);
        QVERIFY(card);
        SoundCardConsole &console = shell->soundCard();
        SoundCardDevicePage &page = *console.devicePage();
        SimSoundCardControl &control = card->control();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.m_btngroup_config_slot->checkedId() == slotId(console, first(), ConfigSlot::A); }));
        if (saved == ConfigSlot::B)
            page.m_btngroup_config_slot->button(slotId(console, first(), ConfigSlot::B))->click();
        control.setCommandStatus(0xE9, -1, 0x0101);
        moveOutput12(*shell, -33);
        control.clearCommands();
        page.m_pbtn_scdev_save_config->click();
        QCOMPARE(shell->toastCount(tr("已保存到设备并同步预设文件")), 1);
        QCOMPARE(storeTargets(control), QList<int>({ 0x0A + int(saved) }));

        const ConfigSlot other = saved == ConfigSlot::A ? ConfigSlot::B : ConfigSlot::A;
        for (const ConfigSlot key : { other, saved }) {
            const Sections files = sections();
            const QMap<int, QByteArray> storedBefore = control.model().storedStatus;
            control.pressKey(0x0A + int(key));
            QVERIFY(judged(console, control));
            expectSavesOnlyInto(*shell, control, first(), key, files, storedBefore);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A key of the card loads a B that no slot holds: no slot, said. The user's edit on top of it is held by no
    // scheme, so a click on 预设1's A asks first; cancelled, the radios, the card and the files stay as they were
    // and nothing is saved; confirmed, 预设1's A is applied. The card's A key, which 预设1's A holds, pressed while
    // the question over a click on S2's A is open, is followed whatever the answer: cancelled, 预设1's A is current;
    // confirmed, S2's A is applied after it. Either way the saves go into that slot alone (expectSavesOnlyInto).
    void aSlotClickOverSettingsNoSchemeHoldsAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("keyWhileAsked");
        QTest::addColumn<QString>("savedScheme"); // with the key
        QTest::newRow("cancelled") << false << false << QString();
        QTest::newRow("confirmed") << true << false << QString();
        QTest::newRow("the card's key while the question is open, then cancelled") << false << true << first();
        QTest::newRow("the card's key while the question is open, then confirmed") << true << true << second();
    }
    void aSlotClickOverSettingsNoSchemeHoldsAsksFirst()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, keyWhileAsked);
        QFETCH(QString, savedScheme);
        CleanState state;
        DriverStandIn driver;
        QVERIFY(driver.loaded());
        std::unique_ptr<Window> shell;
        std::unique_ptr<SimSoundCard> card = plugOver(shell, defaults(), storedB(), defaults());
        QVERIFY(card);
        SoundCardConsole &console = shell->soundCard();
        SoundCardDevicePage &page = *console.devicePage();
        SimSoundCardControl &control = card->control();
        const int firstA = slotId(console, first(), ConfigSlot::A);
        QVERIFY(TestHelpers::waitUntil([&] { return page.m_btngroup_config_slot->checkedId() == firstA; }));
        control.pressKey(0x0B);
        QVERIFY(judged(console, control));
        QCOMPARE(page.m_btngroup_config_slot->checkedId(), -1);
        moveOutput12(*shell, -36);
        const Sections files = sections();

        control.clearCommands();
        shell->notices().confirmAnswer = confirmed;
        if (keyWhileAsked) {
            const QMap<int, QByteArray> storedBefore = control.model().storedStatus;
            CardReports reports(*card, GLOB_map_soundcard_libusb.value(shell->devicePages().currentDeviceId()));
            bool keyReported = false;
            shell->notices().whileAsking = [&] {
                control.model().loadStored(0x0A);
                keyReported = reports.send();
            };
            page.m_btngroup_config_slot->button(slotId(console, second(), ConfigSlot::A))->click();
            QVERIFY(keyReported);
            QCOMPARE(shell->notices().questions.size(), 1);
            QVERIFY(shell->notices().questions.constFirst().contains(second()));
            QVERIFY(judged(console, control));
            expectSavesOnlyInto(*shell, control, savedScheme, ConfigSlot::A, files, storedBefore, 1);
            return;
        }
        page.m_btngroup_config_slot->button(firstA)->click();
        QCOMPARE(shell->notices().questions.size(), 1);
        QVERIFY(shell->notices().questions.constFirst().contains(first()));
        if (confirmed) {
            QCOMPARE(page.m_btngroup_config_slot->checkedId(), firstA);
            QCOMPARE(playedOutput12(control.model()), qMakePair(-18, -18));
            QCOMPARE(shell->toastCount(tr("加载预设配置成功")), 1);
            return;
        }
        QCOMPARE(page.m_btngroup_config_slot->checkedId(), -1);
        QCOMPARE(page.m_btngroup_config_scheme->checkedId(), -1);
        QCOMPARE(control.settingWrites(), QList<QByteArray>());
        QCOMPARE(playedOutput12(control.model()), qMakePair(-36, -36));
        const LogLineCount failedSaves("auto save result: false");
        QVERIFY(TestHelpers::waitUntil([&] { return failedSaves.count() > 0; }, IdleSaveMs));
        QCOMPARE(storeTargets(control), QList<int>());
        QCOMPARE(sections(), files);
        QCOMPARE(shell->toastCount(noSlotText()), 1);
    }
};

HALVORIS_TEST_CLASS(TestCardSlots)
#include "tst_cardslots.moc"
