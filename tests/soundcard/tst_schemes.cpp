/*
 * Tests the console's configuration schemes, ini files in a ConfigScheme folder that each hold two
 * configurations, slots A and B. A test writes scheme files into a temporary folder, has the
 * console list them, and then acts through the page's buttons, the row menus or
 * SchemeFileOperations. Dialog answers are queued beforehand. Results are read from the console's
 * state, the page's button groups, the files on disk, the shell's toasts and the card's command
 * log, so a test can also show that an operation left the card or a file alone.
 */
#include "CardChangeWatch.h"
#include "ClickableLabel.h"
#include "ConsoleRig.h"
#include "CustomMenu.h"
#include "DoubleClickSlider.h"
#include "Quarnel/ConfigScheme.h"
#include "SchemeFileOperations.h"
#include "SchemeList.h"
#include "SchemeNameDialog.h"
#include "SoundCardConsole.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardWorkspace.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "USBDevice/AudioHidCtrl.h"
#include "WorkspaceAutoSave.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using Quarnel::Config;
using Quarnel::ConfigScheme;
using Quarnel::ConfigSlot;

// Lets ConfigSlot be a column type for QTest::addColumn and QFETCH. The macro has to stand outside
// any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(ConfigSlot)

using TestHelpers::readFile;

namespace {

// Answers the console's dialogs from queues; an empty queue cancels.
class ScriptedDialogs : public SoundCardDialogs
{
public:
    QString getOpenFileName(QWidget *, const QString &, const QString &) override
    {
        // An empty string is also what Qt's own file dialogs return on cancel.
        return openFiles.isEmpty() ? QString() : openFiles.dequeue();
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &proposed, const QString &) override
    {
        // Recorded before the answer is looked up, so a test can check the proposed path even when
        // the dialog is then cancelled.
        proposals << proposed;
        return saveFiles.isEmpty() ? QString() : saveFiles.dequeue();
    }
    // Without a queued answer names stays as it came in. The offered list gets one entry per call,
    // an empty string when the dialog is not prefilled, so it stays in step with titles. An answer
    // left in the queue afterwards shows that the dialog was not opened.
    bool askSchemeNames(QWidget *, const QString &title, bool prefill, SchemeNames &names) override
    {
        titles << title;
        offered << (prefill ? names.scheme : QString());
        if (answers.isEmpty())
            return false;
        names = answers.dequeue();
        return true;
    }

    QQueue<QString> openFiles, saveFiles;
    QQueue<SchemeNames> answers;
    QStringList proposals, titles, offered;
};

// The slot names are fixed, Quiet for A and Loud for B, so a test can tell from a written file
// that they were stored too and not swapped.
SchemeNames named(const QString &scheme)
{
    return { scheme, QStringLiteral("Quiet"), QStringLiteral("Loud") };
}

QStringList iniFiles(const QString &dir)
{
    // Folders and hidden files are left out, and the order is by name, so expected lists must be
    // written in that order: "Gig 2.ini" comes before "Gig.ini" because a space sorts before a
    // dot.
    return QDir(dir).entryList({ QStringLiteral("*") }, QDir::Files, QDir::Name);
}

} // namespace

class TestSchemes : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_appDir;
    std::unique_ptr<ConsoleRig> m_rig;
    // The test owns the pages although the console also hands out pointers to them, so they are
    // destroyed before the rig.
    std::vector<std::unique_ptr<QWidget>> m_pages;
    // Borrowed: the console takes ownership in init(), so this pointer is good only as long as the
    // rig lives.
    ScriptedDialogs *m_dialogs = nullptr;

    SoundCardConsole &console() { return *m_rig->console; }
    SoundCardState &state() { return console().state(); }
    SchemeFileOperations &files() { return console().schemeFiles(); }
    SoundCardDevicePage &page() { return *console().devicePage(); }
    QString folder() const { return m_appDir->path() + QStringLiteral("/ConfigScheme"); }
    // Joined as plain text with a forward slash, because the tests compare the result as a string
    // with the paths the console lists.
    QString inFolder(const QString &file) const { return folder() + QLatin1Char('/') + file; }

    Config live() { return state().curr_device_config; }
    // Sounds different from the card's live configuration.
    Config other(int step = 10)
    {
        // Only the monitor gain differs, by step, so other(3) and other(4) can be told apart. The
        // base is the live configuration at the moment of the call: once an import or a slot click
        // has applied something, the same step gives another result. Tests that apply a
        // configuration therefore take their expected values first.
        Config config = live();
        config.monitor.gainValue += step;
        return config;
    }

    // A scheme file, last modified ageSeconds ago.
    QString write(const QString &path, const QString &name, const Config &a, const Config &b,
                  ConfigSlot active = ConfigSlot::A, int ageSeconds = 0)
    {
        // Writes through ConfigScheme::save(), so the file has the form the program itself gives
        // it. Name and path are independent: a test can store the name Live in "Taken.ini", or no
        // name at all.
        ConfigScheme scheme;
        scheme.schemeName = name;
        scheme.configA = a;
        scheme.configB = b;
        scheme.activeConfig = active;
        QDir().mkpath(QFileInfo(path).absolutePath());
        scheme.save(path);
        QFile file(path);
        // A file's time can be set only while the file is open. ReadWrite keeps the content just
        // saved, where WriteOnly alone would empty it. The time is set after save(), which would
        // otherwise leave the current time and lose the age by which the list is ordered.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        return path;
    }
    QString rowName(int index)
    {
        // The index is the row's id in the scheme button group, the same as its place in the
        // console's scheme list. The name label is then found as a child of the widget that holds
        // the radio. An index with no row gives an empty string.
        QAbstractButton *radio = page().m_btngroup_config_scheme->button(index);
        return radio
            ? radio->parentWidget()->findChild<ClickableLabel *>(QStringLiteral("cklabel_config_item_name"))->text()
            : QString();
    }
    CustomMenu *rowMenu(int index)
    {
        // The rows of this menu, as the tests use them, are 0 export, 1 delete, 2 rename and 3
        // save as. The row must exist: the button is used without a check.
        return page().m_btngroup_config_scheme->button(index)->parentWidget()->findChild<CustomMenu *>();
    }
    // Lets the rebuild that delete, rename and save as leave behind run.
    void settle() { QCoreApplication::processEvents(); }
    QStringList toastTexts() const
    {
        QStringList texts;
        for (const FakeAppShell::ToastRecord &toast : m_rig->shell.toasts)
            texts << toast.text;
        return texts;
    }
    void selectScheme(int index, ConfigSlot slot)
    {
        // Makes a scheme current in the console's state alone: no radio is checked, nothing is
        // applied and nothing is sent. The current scheme is a copy, so setting its slot leaves
        // the entry in the list as it was. The index must be within the list.
        state().m_curr_scheme_index = index;
        state().curr_use_config_scheme = state().m_config_schemes.at(index);
        state().curr_use_config_scheme.activeConfig = slot;
    }

private slots:
    void init()
    {
        // The folder comes first because the pages are built with it as the program's folder, and
        // cleanup() removes it last.
        m_appDir = std::make_unique<QTemporaryDir>();
        m_rig = std::make_unique<ConsoleRig>();
        // The card answers every command here: the program's own waits cost nothing, and a loaded machine that holds
        // the program up between a command and its reply cannot make a read fail as the rig's short cap would.
        m_rig->ctrl->setMaxTimeout(0);
        m_pages = m_rig->buildPagesOnModel(m_appDir->path());
        // Reads the card into the console's state, which live() and other() build on. Marking the
        // workspace as saved then gives each test a clean starting point for the checks on
        // isDirty().
        console().querySoundCardDeviceStatus();
        console().markWorkspaceSaved();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        // The bare pointer has to be taken before the move, which leaves the local one null.
        m_dialogs = dialogs.get();
        console().setDialogs(std::move(dialogs));
        // Building and reading above leave commands and toasts behind; with both emptied, a test
        // that expects none sees only its own.
        m_rig->clearCommands();
        m_rig->shell.toasts.clear();
    }

    void cleanup()
    {
        m_pages.clear();
        m_rig.reset();
        m_appDir.reset();
    }

    void listsNewestOfEachNameAndBaseNamesForNamelessSchemes()
    {
        // Two files hold the name Live, 300 and 10 seconds old, and a nameless one is 100 seconds
        // old. The older Live is dropped and the rest are listed newest first: "Live again.ini",
        // then "Plain.ini".
        write(inFolder(QStringLiteral("Live.ini")), QStringLiteral("Live"), other(), other(), ConfigSlot::A, 300);
        const QString newer = write(inFolder(QStringLiteral("Live again.ini")), QStringLiteral("Live"), other(),
                                    other(), ConfigSlot::A, 10);
        write(inFolder(QStringLiteral("Plain.ini")), QString(), other(), other(), ConfigSlot::A, 100);
        // Has a scheme name but neither configuration, so it must not be listed.
        QFile junk(inFolder(QStringLiteral("junk.ini")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("[Scheme]\nscheme_name=junk\n");
        junk.close();

        console().loadConfigSchemesFromDir();
        QCOMPARE(state().m_config_scheme_paths, QStringList({ newer, inFolder(QStringLiteral("Plain.ini")) }));
        QCOMPARE(rowName(0), QStringLiteral("Live"));
        QCOMPARE(rowName(1), QStringLiteral("Plain"));
        // The row shows the file's base name, but the scheme's own name stays empty: the fallback
        // is for display and is not put into the scheme.
        QVERIFY(state().m_config_schemes.at(1).schemeName.isEmpty());
        // Neither listed scheme holds what the card plays, so none becomes current.
        QCOMPARE(state().m_curr_scheme_index, -1);
        // Two rows with two slot radios each. A slot radio's id is the row index times 2, plus 1
        // for slot B.
        QCOMPARE(page().m_btngroup_config_slot->buttons().size(), 4);
    }

    void cardMatchingSlotBSelectsItInMemoryOnly()
    {
        // Both files hold the live configuration, the older one in both slots and the newer one in
        // B only. The newer one also names A as its active slot, so choosing B can come only from
        // comparing the content.
        const QString older
            = write(inFolder(QStringLiteral("Old.ini")), QStringLiteral("Old"), live(), live(), ConfigSlot::A, 500);
        const QString path
            = write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), live(), ConfigSlot::A, 10);
        const QByteArray before = readFile(path);
        console().loadConfigSchemesFromDir();
        QCOMPARE(state().m_config_scheme_paths.first(), path); // both match: the newest wins
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(state().curr_use_config_scheme.activeConfig, ConfigSlot::B);
        QCOMPARE(state().m_config_schemes.at(0).activeConfig, ConfigSlot::B);
        QVERIFY(page().m_btngroup_config_scheme->button(0)->isChecked());
        // Row 0, slot B: 0 * 2 + 1.
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 1);
        // The file still names A as its active slot: a match found by the console is not a choice
        // of the user, so it is not written back, and the card, which already plays this, gets no
        // command.
        QCOMPARE(readFile(path), before);
        QVERIFY(m_rig->commands().isEmpty());
        Q_UNUSED(older)
    }

    // A card back at what it stores for both slots (reset, or started from its defaults) equals the scheme's
    // untouched slot only by chance, and the slot the user chose holds something else: no slot is current, and
    // a save is refused rather than written over either slot.
    void cardAtItsStoredSlotsMatchesNoSlotOfOtherContent_data()
    {
        QTest::addColumn<ConfigSlot>("chosen");
        QTest::newRow("A chosen") << ConfigSlot::A;
        QTest::newRow("B chosen") << ConfigSlot::B;
    }
    void cardAtItsStoredSlotsMatchesNoSlotOfOtherContent()
    {
        QFETCH(ConfigSlot, chosen);
        const bool aChosen = chosen == ConfigSlot::A;
        // The chosen slot gets other content and the untouched one the live configuration. A
        // comparison by content alone would therefore find the untouched slot, which is the match
        // that must not be made here.
        const QString path = write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"),
                                   aChosen ? other() : live(), aChosen ? live() : other(), chosen);
        const QByteArray before = readFile(path);
        console().onSoundCardLinked(SoundCardDeviceInfo());
        QCOMPARE(state().m_curr_scheme_index, -1);
        // A button group answers -1 when none of its buttons is checked.
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), -1);

        m_rig->clearCommands();
        // With no slot current there is no target. The refusal has to come before the card is told
        // to store anything, or card and file would differ; the empty command log below shows
        // this.
        QVERIFY(!files().saveConfigScheme(true));
        QCOMPARE(m_rig->shell.lastToast(), tr("请先在预设栏选择配置A或配置B"));
        QCOMPARE(readFile(path), before);
        QVERIFY(m_rig->commands().isEmpty());
    }

    void clickingTheCurrentRowAppliesNothingButItsSlotRadioApplies()
    {
        // Slot A holds the live configuration, so loading makes this scheme current at A without
        // applying anything.
        const Config b = other();
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), live(), b);
        console().loadConfigSchemesFromDir();
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 0);

        page().m_btngroup_config_scheme->button(0)->click();
        // Applying would end in a toast, so an empty list shows that clicking the row that is
        // already current did nothing more.
        QVERIFY(m_rig->shell.toasts.isEmpty());

        page().m_btngroup_config_slot->button(1)->click();
        QCOMPARE(m_rig->shell.lastToast(), tr("加载预设配置成功"));
        QCOMPARE(state().curr_use_config_scheme.activeConfig, ConfigSlot::B);
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, b));
        // The configuration just applied is also the new workspace, so applying it must not leave
        // unsaved changes behind.
        QVERIFY(!console().autoSave().isDirty());
        bool ok = false;
        // Unlike a match found by the console, a slot the user clicks is written to the file, so
        // the next load finds B active.
        QCOMPARE(ConfigScheme::load(inFolder(QStringLiteral("Gig.ini")), &ok).activeConfig, ConfigSlot::B);

        m_rig->shell.toasts.clear();
        page().m_btngroup_config_slot->button(0)->click();
        QCOMPARE(m_rig->shell.lastToast(), tr("加载预设配置成功"));
        QCOMPARE(state().curr_use_config_scheme.activeConfig, ConfigSlot::A);
    }

    void nameLabelFoldsTheSlotArea()
    {
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other());
        console().loadConfigSchemesFromDir();
        // The front page is the device page, which holds the scheme rows. Qt marks a child widget
        // as hidden until it is first shown, so without this the check after the second click
        // would have no clear meaning.
        m_pages.front()->show();
        QWidget *row = page().m_btngroup_config_scheme->button(0)->parentWidget();
        auto *slotArea = row->findChild<QWidget *>(QStringLiteral("widget_scheme_ab"));
        emit row->findChild<ClickableLabel *>(QStringLiteral("cklabel_config_item_name"))->clicked();
        QVERIFY(slotArea->isHidden());
        emit row->findChild<ClickableLabel *>(QStringLiteral("cklabel_config_item_name"))->clicked();
        QVERIFY(!slotArea->isHidden());
        QVERIFY(m_rig->commands().isEmpty());
    }

    void namesThatCannotBeFilesAreRefused_data()
    {
        QTest::addColumn<int>("menuRow");
        QTest::addColumn<QString>("name");
        // Rename and save as must hold to the same rule, so the seven names are tried through both
        // menu rows, 14 cases in all.
        for (int row : { 2, 3 }) {
            const char *op = row == 2 ? "rename" : "save as";
            // "." and ".." name folders, a slash or backslash would lead out of the scheme folder
            // or into another one, and the tab stands for control characters, which the toast's
            // text does not list.
            for (const QString &name : { QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                         QStringLiteral("a\\b"), QStringLiteral("a\tb"), QStringLiteral("a|b") })
                QTest::addRow("%s '%s'", op, qPrintable(name)) << row << name;
        }
    }
    void namesThatCannotBeFilesAreRefused()
    {
        QFETCH(int, menuRow);
        QFETCH(QString, name);
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other());
        console().loadConfigSchemesFromDir();
        m_dialogs->answers.enqueue(named(name));
        emit rowMenu(0)->itemClicked(menuRow, QString(), QVariant());
        // Rename and save as finish with a delayed rebuild of the list; running it here means the
        // checks see the final state, not one that could still change.
        settle();
        QCOMPARE(m_rig->shell.lastToast(), tr("方案名不能为空或包含 \\ / : * ? \" < > |"));
        QCOMPARE(iniFiles(folder()), QStringList({ QStringLiteral("Gig.ini") }));
    }

    void fileOperations_data()
    {
        QTest::addColumn<int>("menuRow");
        QTest::addColumn<QString>("answer"); // scheme name typed, or export path
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("filesAfter");
        const QStringList both { QStringLiteral("Gig.ini"), QStringLiteral("Live.ini") };
        // Names are compared without regard to case, so GIG equals the scheme's own name. It is
        // accepted, and the file stays "Gig.ini": on a file system that ignores case, "GIG.ini"
        // would be that same file.
        QTest::newRow("rename, letter case only: in place") << 2 << QStringLiteral("GIG") << tr("重命名成功") << both;
        // The same comparison refuses LIVE, because it belongs to another row. Nothing may be
        // written then, so the folder keeps both files as they were.
        QTest::newRow("rename to another scheme's name in other case")
            << 2 << QStringLiteral("LIVE") << tr("已存在同名方案") << both;
        QTest::newRow("rename to a new name")
            << 2 << QStringLiteral("Club") << tr("重命名成功")
            << QStringList({ QStringLiteral("Club.ini"), QStringLiteral("Live.ini") });
        QTest::newRow("save as another scheme's name in other case")
            << 3 << QStringLiteral("live") << tr("已存在同名方案") << both;
        // Save as keeps the source file, so the folder ends with three files where a rename ends
        // with two.
        QTest::newRow("save as a new name")
            << 3 << QStringLiteral("Gig 2") << tr("另存为成功")
            << QStringList({ QStringLiteral("Gig 2.ini"), QStringLiteral("Gig.ini"), QStringLiteral("Live.ini") });
    }
    void fileOperations()
    {
        QFETCH(int, menuRow);
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        QFETCH(QStringList, filesAfter);
        // The ages put Gig, 10 seconds old, in row 0 and Live in row 1, so the menu of row 0 below
        // works on Gig.
        write(inFolder(QStringLiteral("Live.ini")), QStringLiteral("Live"), other(), other(), ConfigSlot::A, 100);
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other(), ConfigSlot::A, 10);
        console().loadConfigSchemesFromDir();
        m_dialogs->answers.enqueue(named(answer));
        emit rowMenu(0)->itemClicked(menuRow, QString(), QVariant());
        settle();
        QCOMPARE(m_rig->shell.lastToast(), toast);
        QCOMPARE(iniFiles(folder()), filesAfter);
        if (toast == tr("重命名成功") || toast == tr("另存为成功")) {
            bool ok = false;
            // Only the rename that changes nothing but letter case keeps the old file name; the
            // other successful rows are read back from the typed name plus ".ini".
            const QString file = menuRow == 2 && answer == QLatin1String("GIG") ? QStringLiteral("Gig.ini")
                                                                                : answer + QStringLiteral(".ini");
            const ConfigScheme written = ConfigScheme::load(inFolder(file), &ok);
            QVERIFY(ok);
            // The new name must be inside the file as well as in its file name, since the stored
            // name is what the list shows.
            QCOMPARE(written.schemeName, answer);
            QCOMPARE(written.configBName, QStringLiteral("Loud"));
            // Two schemes after a rename, three after a save as.
            QVERIFY(state().m_config_schemes.size() == filesAfter.size()); // rebuilt
        }
        QVERIFY(m_rig->commands().isEmpty()); // no operation here touches the card
    }

    void saveAsOffersACopyName()
    {
        // The stored name has blanks around it. They are cut before the suffix is added, so the
        // offer is "Gig_copy" and not "  Gig _copy".
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("  Gig "), other(), other());
        console().loadConfigSchemesFromDir();
        // No answer is queued, so the dialog is cancelled after it has recorded what it was
        // offered.
        files().saveAsConfigScheme(0);
        QCOMPARE(m_dialogs->offered, QStringList({ QStringLiteral("Gig_copy") }));
        QCOMPARE(m_dialogs->titles, QStringList({ tr("另存为预设") }));
    }

    void exportAddsTheExtensionOnlyWhenMissing_data()
    {
        QTest::addColumn<QString>("schemeName");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("written");
        // The extension is recognised in any letter case; otherwise this file would become
        // "x.INI.ini".
        QTest::newRow("upper-case extension kept") << "Gig"
                                                   << "x.INI"
                                                   << "Gig.ini"
                                                   << "x.INI";
        QTest::newRow("extension added") << "Gig"
                                         << "x"
                                         << "Gig.ini"
                                         << "x.ini";
        // A name of blanks only is empty once trimmed, so the proposal falls back to "scheme.ini".
        // The file chosen in the dialog is used all the same.
        QTest::newRow("blank name proposes scheme") << "  "
                                                    << "y.ini"
                                                    << "scheme.ini"
                                                    << "y.ini";
    }
    void exportAddsTheExtensionOnlyWhenMissing()
    {
        QFETCH(QString, schemeName);
        QFETCH(QString, chosen);
        QFETCH(QString, proposed);
        QFETCH(QString, written);
        QTemporaryDir elsewhere;
        write(inFolder(QStringLiteral("Gig.ini")), schemeName, other(), other());
        console().loadConfigSchemesFromDir();
        m_dialogs->saveFiles.enqueue(elsewhere.filePath(chosen));
        emit rowMenu(0)->itemClicked(0, QString(), QVariant());
        // The proposal lies in the scheme folder and carries the scheme's name, while the file
        // goes where the dialog's answer says.
        QCOMPARE(m_dialogs->proposals, QStringList({ inFolder(proposed) }));
        QCOMPARE(m_rig->shell.lastToast(), tr("导出成功"));
        // A single entry shows that the export did not also leave a file under the name without
        // its extension.
        QCOMPARE(iniFiles(elsewhere.path()), QStringList({ written }));
    }

    void deleteDropsTheRowEvenWhenTheFileIsGone()
    {
        write(inFolder(QStringLiteral("Live.ini")), QStringLiteral("Live"), live(), other(), ConfigSlot::A, 100);
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other(), ConfigSlot::A, 10);
        console().loadConfigSchemesFromDir();
        // Live holds the live configuration in slot A, and Gig is newer, so the current scheme is
        // row 1.
        QCOMPARE(state().m_curr_scheme_index, 1);
        // The file vanishes behind the console's back while its row is still listed. The delete
        // must still count as done, or the row could not be removed from the list.
        QVERIFY(QFile::remove(inFolder(QStringLiteral("Gig.ini"))));
        emit rowMenu(0)->itemClicked(1, QString(), QVariant());
        QCOMPARE(m_rig->shell.lastToast(), tr("删除成功"));
        // Row 0 is gone, so the current scheme moved from index 1 to 0. An index left at 1 would
        // now point past the end of the one-entry list.
        QCOMPARE(state().m_curr_scheme_index, 0); // the current one moved up
        QCOMPARE(state().m_config_scheme_paths, QStringList({ inFolder(QStringLiteral("Live.ini")) }));

        files().deleteConfigScheme(0);
        // This time the current scheme itself is deleted, so none is current. That is checked
        // before settle(): the state must be right at once, not only after the delayed rebuild of
        // the rows.
        QCOMPARE(state().m_curr_scheme_index, -1);
        settle();
        QVERIFY(iniFiles(folder()).isEmpty());
        QCOMPARE(page().m_btngroup_config_scheme->buttons().size(), 0);
        // The question put to the user has to name the scheme about to be deleted.
        QVERIFY(m_rig->shell.questions.last().contains(QStringLiteral("Live")));
    }

    void deleteRemovesNothingOutsideTheFolder()
    {
        QTemporaryDir elsewhere;
        const QString outside
            = write(elsewhere.filePath(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other());
        // The listed file is a link to one outside the folder. Deleting the scheme may do away
        // with the link, but the file it points to must stay.
        QVERIFY(QFile::link(outside, inFolder(QStringLiteral("Gig.ini"))));
        console().loadConfigSchemesFromDir();
        QCOMPARE(state().m_config_schemes.size(), 1);
        files().deleteConfigScheme(0);
        QVERIFY(QFile::exists(outside));
    }

    void newSchemeRefusesToOverwrite_data()
    {
        QTest::addColumn<QString>("existingFile");
        QTest::addColumn<QString>("toast");
        // Here the list knows the name Gig, and gig is the same name when case is ignored, so the
        // list alone is enough to refuse.
        QTest::newRow("a listed name in other case") << "Gig.ini" << tr("已存在同名方案");
        // Here the list is not loaded after the file is written, so only a look at the disk can
        // show that the name is taken.
        QTest::newRow("an unlisted file of that name") << "gig.ini" << tr("目标文件已存在");
    }
    void newSchemeRefusesToOverwrite()
    {
        QFETCH(QString, existingFile);
        QFETCH(QString, toast);
        write(inFolder(existingFile), QStringLiteral("Gig"), other(), other());
        // The expected toast decides the setup: the list is loaded only for the case in which the
        // name must be found there.
        if (toast == tr("已存在同名方案"))
            console().loadConfigSchemesFromDir();
        const QByteArray before = readFile(inFolder(existingFile));
        m_dialogs->answers.enqueue(named(QStringLiteral("gig")));
        emit page().m_pbtn_scdev_new_config->clicked();
        QCOMPARE(m_rig->shell.lastToast(), toast);
        // The existing content is compared byte for byte, since a toast alone would not prove that
        // the file was left alone.
        QCOMPARE(readFile(inFolder(existingFile)), before);
    }

    void newSchemeHoldsTheWorkspaceAndIsSelected()
    {
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other(), ConfigSlot::A, 100);
        console().loadConfigSchemesFromDir();
        m_dialogs->answers.enqueue(named(QStringLiteral("Fresh")));
        emit page().m_pbtn_scdev_new_config->clicked();
        QCOMPARE(m_dialogs->titles, QStringList({ tr("新建预设") }));
        QCOMPARE(m_dialogs->offered, QStringList({ QString() }));
        // Gig is 100 seconds old, so the scheme just written is the newest and comes first.
        QCOMPARE(state().m_config_scheme_paths.first(), inFolder(QStringLiteral("Fresh.ini")));
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 0);
        const ConfigScheme fresh = state().m_config_schemes.first();
        QCOMPARE(fresh.configAName, QStringLiteral("Quiet"));
        // Slot A takes what the card plays now, and slot B the default configuration, so a new
        // scheme has content in both slots. Because A equals what is playing, the scheme can be
        // made current without a command to the card.
        QVERIFY(Quarnel::sameConfig(fresh.configA, live()));
        QVERIFY(Quarnel::sameConfig(fresh.configB, state().m_default_config));
        QVERIFY(m_rig->commands().isEmpty());

        m_rig->removeCard();
        m_dialogs->answers.enqueue(named(QStringLiteral("Nothing")));
        emit page().m_pbtn_scdev_new_config->clicked();
        QCOMPARE(m_dialogs->answers.size(), 1); // no card: not even asked
    }

    void aFailedWriteChangesNoSchemeFile()
    {
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other());
        console().loadConfigSchemesFromDir();
        const QByteArray before = readFile(inFolder(QStringLiteral("Gig.ini")));
        // A folder takes the name of the file to be made. The check for an existing target must
        // count folders too, so the scheme is refused before anything is written.
        QVERIFY(QDir().mkpath(inFolder(QStringLiteral("Blocked.ini"))));
        m_dialogs->answers.enqueue(named(QStringLiteral("Blocked")));
        emit page().m_pbtn_scdev_new_config->clicked();
        QCOMPARE(m_rig->shell.lastToast(), tr("目标文件已存在"));

        // A folder where the file should go: the write itself fails.
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(elsewhere.filePath(QStringLiteral("out.ini"))));
        m_dialogs->saveFiles.enqueue(elsewhere.filePath(QStringLiteral("out.ini")));
        files().exportConfigScheme(0);
        QCOMPARE(m_rig->shell.lastToast(), tr("导出失败"));

        // The listed path now leads to a folder, so the card stores the slot but the file cannot
        // be written. This part success has its own toast, since card and file now differ, and
        // saveConfigScheme() still returns false.
        state().m_config_scheme_paths[0] = inFolder(QStringLiteral("Missing/Deep.ini"));
        QVERIFY(QDir().mkpath(inFolder(QStringLiteral("Missing/Deep.ini"))));
        selectScheme(0, ConfigSlot::A);
        QVERIFY(!files().saveConfigScheme(true));
        QCOMPARE(m_rig->shell.lastToast(), tr("设备保存成功，但预设文件保存失败"));
        QCOMPARE(readFile(inFolder(QStringLiteral("Gig.ini"))), before);
    }

    void importTakesTheFileIntoTheFolder_data()
    {
        QTest::addColumn<QString>("source"); // "out:" a file elsewhere, "in:" one in the folder
        QTest::addColumn<QString>("schemeName");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("listedFile"); // empty: nothing appended
        QTest::newRow("free name") << "out:Live.ini"
                                   << "Live" << tr("导入配置成功") << "Live.ini";
        // "Taken.ini" and "Taken_1.ini" are both in the folder, so the first free number is 2. The
        // file name may be taken as long as the scheme name, here Live, is not.
        QTest::newRow("taken names are numbered") << "out:Taken.ini"
                                                  << "Live" << tr("导入配置成功") << "Taken_2.ini";
        // The chosen file's suffix does not matter if its content is a scheme; the copy in the
        // folder gets ".ini".
        QTest::newRow("other suffix gets ini") << "out:Live.txt"
                                               << "Live" << tr("导入配置成功") << "Live.ini";
        // Scheme names are compared without regard to case, and "Taken.ini" holds the name One.
        // The file name "Live.ini" would be free, so the refusal comes from the name inside the
        // file.
        QTest::newRow("same name in other case") << "out:Live.ini"
                                                 << "ONE" << tr("已存在同名方案") << "";
        // The path itself is already listed. The scheme name is empty because this file exists
        // before the import and is not written again.
        QTest::newRow("a listed file of the folder") << "in:Taken.ini"
                                                     << "" << tr("该方案已经导入") << "";
        // A file already in the folder is listed where it lies, without a numbered copy beside it.
        QTest::newRow("an unlisted file of the folder") << "in:Fresh.ini"
                                                        << "Fresh" << tr("导入配置成功") << "Fresh.ini";
        QTest::newRow("not a scheme") << "out:Broken.ini"
                                      << "Live" << tr("导入文件不是方案格式") << "";
    }
    void importTakesTheFileIntoTheFolder()
    {
        QFETCH(QString, source);
        QFETCH(QString, schemeName);
        QFETCH(QString, toast);
        QFETCH(QString, listedFile);
        write(inFolder(QStringLiteral("Taken.ini")), QStringLiteral("One"), other(), other());
        write(inFolder(QStringLiteral("Taken_1.ini")), QStringLiteral("Two"), other(), other());
        console().loadConfigSchemesFromDir();
        QTemporaryDir elsewhere;
        // The part before the colon says where the file lies, the part after it is the file's
        // name.
        const QString file = source.mid(source.indexOf(QLatin1Char(':')) + 1);
        const QString path = source.startsWith(QLatin1String("in:")) ? inFolder(file) : elsewhere.filePath(file);
        // Taken before the import, because other() starts from the live configuration and the
        // import changes that.
        const Config storedB = other(5);
        // Written after the list was loaded, so "in:Fresh.ini" lies in the folder without being
        // listed.
        if (!QFile::exists(path))
            write(path, schemeName, other(3), storedB, ConfigSlot::B);
        if (file == QLatin1String("Broken.ini"))
            QFile(path).resize(0);
        const QStringList before = state().m_config_scheme_paths;

        m_dialogs->openFiles.enqueue(path);
        emit page().m_label_scdev_scheme_import->clicked();
        QCOMPARE(m_rig->shell.lastToast(), tr("导入配置中"));
        // The import runs from the event loop: its outcome is waited for, not a toast's place among the others.
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(toast), 5000);
        if (listedFile.isEmpty()) {
            QCOMPARE(state().m_config_scheme_paths, before);
            return;
        }
        // An import appends to the end of the list. The order by age comes only with the next load
        // from the folder, so the rows already shown keep their indices.
        QCOMPARE(state().m_config_scheme_paths, before + QStringList({ inFolder(listedFile) }));
        QVERIFY(QFile::exists(inFolder(listedFile)));
        QVERIFY(QFile::exists(path)); // the chosen file stays where it was
        const int index = before.size();
        QCOMPARE(state().m_curr_scheme_index, index);
        QVERIFY(page().m_btngroup_config_scheme->button(index)->isChecked());
        // Two schemes were listed before, so the new index is 2 and its slot B radio has the id 2
        // * 2 + 1 = 5. The file names B as its active slot, which is why B is checked and applied.
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), index * 2 + 1);
        // The stored slot B was applied: the pages show it, and it is the workspace.
        Config shown;
        console().workspace().captureWorkspaceConfig(shown);
        QVERIFY(Quarnel::sameConfig(shown, storedB));
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, storedB));
    }

    void importIntoAnEmptyListPutsTheSeparatorFirst()
    {
        QTemporaryDir elsewhere;
        const QString path
            = write(elsewhere.filePath(QStringLiteral("Live.ini")), QStringLiteral("Live"), other(), other());
        // With no scheme listed there is no separator either, so the first import has to put it in
        // itself, above its row and with the stretch still last.
        QCOMPARE(page().m_vlayout_config_scheme_list->count(), 1); // the stretch
        files().importConfigScheme(path);
        QVBoxLayout *list = page().m_vlayout_config_scheme_list;
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemAt(0)->widget()->objectName(), QStringLiteral("frame_line_config_scheme"));
        QCOMPARE(list->itemAt(1)->widget(), page().m_btngroup_config_scheme->button(0)->parentWidget());
        QVERIFY(list->itemAt(2)->spacerItem());
    }

    void craftedFilesWriteOnlyTheirOwnFile()
    {
        QTemporaryDir elsewhere;
        QTemporaryDir target;
        Config crafted = other();
        // The file names a storage folder of its own. Saving must go by the listed path and not by
        // this setting, or an imported file could direct writes to a place of its choosing.
        crafted.settings.workspaceStorageDir = target.path() + QStringLiteral("/");
        const QString path
            = write(elsewhere.filePath(QStringLiteral("Other.ini")), QStringLiteral("Live"), crafted, crafted);
        files().importConfigScheme(path);
        QCOMPARE(state().m_config_scheme_paths, QStringList({ inFolder(QStringLiteral("Other.ini")) }));
        QVERIFY(files().saveConfigScheme(true));
        // The silent save has to use the same path as the one that shows toasts, so both are run
        // before the folders are compared.
        QVERIFY(files().saveConfigScheme(false));
        QVERIFY(iniFiles(target.path()).isEmpty());
        // No second file named after the scheme, "Live.ini", appears beside "Other.ini".
        QCOMPARE(iniFiles(folder()), QStringList({ QStringLiteral("Other.ini") }));
        console().loadConfigSchemesFromDir();
        QCOMPARE(state().m_config_schemes.size(), 1); // listed once at the next start
    }

    // A scheme listed under its file name, as the current one when the card connects again.
    void namelessCurrentSchemeWritesNoHiddenFile()
    {
        // With an empty name, a path built from name and suffix would be "folder/.ini", a hidden
        // file on Unix. That is why the listing below asks for hidden files too.
        state().curr_use_config_scheme.schemeName.clear();
        console().querySoundCardDeviceDefaultConfig();
        QVERIFY(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void saveStoresTheSlotInTheCardAndTheFile_data()
    {
        QTest::addColumn<int>("current"); // scheme index, -1 none
        QTest::addColumn<int>("currentSlot");
        QTest::addColumn<int>("checkedSlotId"); // slot radio id, -1 none
        QTest::addColumn<int>("savedIndex"); // -1: refused
        QTest::addColumn<int>("command"); // B1's argument
        // The argument of 0xB1 is 10 for slot A and 11 for slot B.
        QTest::newRow("current scheme, its slot") << 1 << 1 << -1 << 1 << 11;
        // Without a current scheme the checked radio decides: id 1 is row 0, slot B.
        QTest::newRow("no current scheme: the radio's") << -1 << 0 << 1 << 0 << 11;
        // Radio 0 belongs to the current row, so its slot A wins over the B in the state.
        QTest::newRow("current scheme: its own radio's slot") << 0 << 1 << 0 << 0 << 10;
        // Radio 2 is row 1, slot A. It belongs to another scheme than the current one, so it is
        // ignored and scheme 0 is saved to its own slot B.
        QTest::newRow("another row's radio: the current scheme") << 0 << 1 << 2 << 0 << 11;
        QTest::newRow("nothing chosen") << -1 << 0 << -1 << -1 << 0;
    }
    void saveStoresTheSlotInTheCardAndTheFile()
    {
        QFETCH(int, current);
        QFETCH(int, currentSlot);
        QFETCH(int, checkedSlotId);
        QFETCH(int, savedIndex);
        QFETCH(int, command);
        write(inFolder(QStringLiteral("Live.ini")), QStringLiteral("Live"), other(1), other(2), ConfigSlot::A, 100);
        // Gig is the newer file and therefore index 0; Live is index 1.
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(3), other(4), ConfigSlot::A, 10);
        console().loadConfigSchemesFromDir();
        if (current >= 0)
            selectScheme(current, ConfigSlot(currentSlot));
        // setChecked() does not emit clicked(), so the radio is marked without its slot being
        // applied to the card.
        if (checkedSlotId >= 0)
            page().m_btngroup_config_slot->button(checkedSlotId)->setChecked(true);

        emit page().m_pbtn_scdev_save_config->clicked();
        if (savedIndex < 0) {
            QCOMPARE(m_rig->shell.lastToast(), tr("请先在预设栏选择配置A或配置B"));
            // A refusal must come before the first command.
            QVERIFY(m_rig->commands().isEmpty());
            return;
        }
        QCOMPARE(m_rig->shell.lastToast(), tr("已保存到设备并同步预设文件"));
        // The card stores the slot, and what it now stores is read back.
        QCOMPARE(m_rig->commands(),
                 QList<QByteArray>({ ConsoleRig::cmd(0xB1, command), ConsoleRig::cmd(0xE9, command) }));
        const ConfigSlot slot = command == 11 ? ConfigSlot::B : ConfigSlot::A;
        const ConfigSlot kept = command == 11 ? ConfigSlot::A : ConfigSlot::B;
        // Newest first: Gig holds other(3) and other(4), Live other(1) and other(2).
        const int keptStep = (savedIndex == 0 ? 3 : 1) + int(kept);
        bool ok = false;
        ConfigScheme written = ConfigScheme::load(state().m_config_scheme_paths.at(savedIndex), &ok);
        QCOMPARE(written.activeConfig, slot);
        QVERIFY(Quarnel::sameConfig(written.config(slot), live()));
        // A save replaces one slot only. The other one must come back from the file exactly as it
        // was written there.
        QVERIFY(Quarnel::sameConfig(written.config(kept), other(keptStep)));
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, live()));
        QCOMPARE(state().m_curr_scheme_index, savedIndex);
    }

    void saveReportsTheCardAndItsAbsence()
    {
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other());
        console().loadConfigSchemesFromDir();
        selectScheme(0, ConfigSlot::A);
        // Makes the card's reply to 0xB1 a failure, so the save stops at the card and reports
        // that, not the file.
        m_rig->control().setCommandStatus(0xB1, -1, 0x0101);
        QVERIFY(!files().saveConfigScheme(true));
        QCOMPARE(m_rig->shell.lastToast(), tr("保存到设备失败"));

        m_rig->shell.toasts.clear();
        // The silent save still returns false, so a caller can tell that it failed without a
        // toast.
        QVERIFY(!files().saveConfigScheme(false)); // the silent save shows nothing
        QVERIFY(m_rig->shell.toasts.isEmpty());

        m_rig->removeCard();
        QVERIFY(!files().saveConfigScheme(true));
        // A card that is gone has a toast of its own, different from a card that refuses the
        // command.
        QCOMPARE(m_rig->shell.lastToast(), tr("声卡设备未连接"));
    }

    void linkingListsMatchesAndSwitchesTheAutoSaveOn()
    {
        // Linking with an empty folder creates a scheme under this name, as
        // freshCardMatchesItsOwnScheme() shows. Here it is there already, and old, so Gig is row
        // 0.
        write(inFolder(tr("预设1") + QStringLiteral(".ini")), tr("预设1"), other(), other(), ConfigSlot::A, 500);
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), live(), ConfigSlot::A);
        // The card has switched to its configuration B itself: its stored A sounds different.
        QByteArray &storedA = m_rig->control().model().storedStatus[0x0A];
        storedA[60] = char(storedA.at(60) + 10);
        // Switched off first, so that finding it on afterwards can only come from linking.
        page().m_swbtnwidget_scdev_autosave->switchButton()->setChecked(false);
        console().onSoundCardLinked(SoundCardDeviceInfo());
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 1);
        QVERIFY(page().m_swbtnwidget_scdev_autosave->switchButton()->isChecked());

        // The slot mark follows the card's configuration, silently.
        page().m_btngroup_config_slot->button(0)->setChecked(true);
        console().checkMatchingSchemeSlot();
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 1);
        QVERIFY(m_rig->shell.toasts.isEmpty());
    }

    // With no scheme current, a knob of the card leaves none current, also where it stops on what a listed slot
    // holds; the card's key that loads its stored B, which a listed B holds, makes that scheme and slot current,
    // silently and in memory only, once the card has settled.
    void theCardsKeyAloneMakesAListedSlotCurrent()
    {
        // The knob's changes wait for the test's judgement however slow the machine; the key's for the settling.
        console().cardChanges().setSettleMs(3600 * 1000);
        SimSoundCardModel &card = m_rig->control().model();
        // Byte 60 carries the value that other() changes: raising it by 20 makes the card play
        // what other(20) describes, which is slot B of the file below.
        const char gain = card.status.at(60);
        const QString path
            = write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), other(), other(20), ConfigSlot::A);
        const QByteArray before = readFile(path);
        console().loadConfigSchemesFromDir();
        QCOMPARE(state().m_curr_scheme_index, -1);
        // The first value, gain + 5, matches no slot. The second, gain + 20, equals the listed
        // slot B, and still no scheme may become current, because the change came from a knob.
        for (const char value : { char(gain + 5), char(gain + 20) }) {
            card.setOnCard(60, quint8(value));
            console().readSoundCardAgain();
            // A change seen on the card is held back until it settles. settleNow() ends that wait
            // at once, so the judgement falls at a known point.
            QVERIFY(console().cardChanges().isPending());
            console().cardChanges().settleNow();
            QCOMPARE(state().m_curr_scheme_index, -1);
            QCOMPARE(page().m_btngroup_config_slot->checkedId(), -1);
        }

        // Back to the starting value, so that loading the stored configuration below is a real
        // change of 20 and not a repeat of where the knob stopped.
        card.setOnCard(60, quint8(gain));
        console().readSoundCardAgain();
        console().cardChanges().settleNow();
        // The card's stored B now equals the file's slot B. The console must read it again to know
        // it, since it tells the key from a knob by what the card stores.
        card.storedStatus[0x0B][60] = char(gain + 20);
        console().querySoundCardDeviceDefaultConfig(); // what the card stores, as at its connection
        // From here the wait is left to run out by itself, which covers the path through the timer
        // that settleNow() cut short.
        console().cardChanges().setSettleMs(50);
        card.loadStored(0x0B);
        console().readSoundCardAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!console().cardChanges().isPending(), 5000);
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(page().m_btngroup_config_scheme->checkedId(), 0);
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 1);
        // The match is kept in memory: the file still names A as its active slot.
        QCOMPARE(readFile(path), before);
        QVERIFY(m_rig->shell.toasts.isEmpty());
        console().dropStatusConnection();
    }

    // With no slot current, a slot click asks before it applies over settings that no listed scheme holds, and a
    // cancel changes nothing; over settings that a listed slot holds (a card at its stored slots, which the chosen
    // slot does not hold) it applies at once.
    void aSlotClickAsksOnlyOverSettingsNoSchemeHolds_data()
    {
        QTest::addColumn<bool>("heldByASlot");
        QTest::addColumn<bool>("confirmed");
        // Slot A of the file differs from the card in both setups. They differ in slot B, which
        // holds the card's settings only when heldByASlot is true; in that case nothing would be
        // lost, so no question is due.
        QTest::newRow("held by no scheme, cancelled") << false << false;
        QTest::newRow("held by no scheme, confirmed") << false << true;
        QTest::newRow("held by a slot not current") << true << true;
    }
    void aSlotClickAsksOnlyOverSettingsNoSchemeHolds()
    {
        QFETCH(bool, heldByASlot);
        QFETCH(bool, confirmed);
        const Config a = other();
        const QString path = write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Gig"), a,
                                   heldByASlot ? live() : other(20), ConfigSlot::A);
        const QByteArray before = readFile(path);
        console().querySoundCardDeviceDefaultConfig(); // the card stores what it plays, as A and B
        console().loadConfigSchemesFromDir();
        // Also when slot B equals the live configuration: the card is at what it stores, so the
        // match is not made, as in cardAtItsStoredSlotsMatchesNoSlotOfOtherContent().
        QCOMPARE(state().m_curr_scheme_index, -1);
        m_rig->clearCommands();
        // Queued in the third case too, where it has to stay unused.
        m_rig->shell.confirmAnswers.enqueue(confirmed);

        page().m_btngroup_config_slot->button(0)->click();
        QCOMPARE(m_rig->shell.questions.size(), heldByASlot ? 0 : 1);
        if (!confirmed) {
            // The click itself has checked the radio before the question is asked, so a cancel has
            // to take the mark away again, in the slot group and in the scheme group.
            QCOMPARE(page().m_btngroup_config_slot->checkedId(), -1);
            QCOMPARE(page().m_btngroup_config_scheme->checkedId(), -1);
            QCOMPARE(state().m_curr_scheme_index, -1);
            QVERIFY(m_rig->commands().isEmpty());
            QCOMPARE(readFile(path), before);
            return;
        }
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 0);
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(m_rig->shell.lastToast(), tr("加载预设配置成功"));
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, a));
    }

    // A linked pair is moved on its S fader only; its hidden L and R faders keep their old values.
    void linkedStereoVolumeRoundTrips_data()
    {
        QTest::addColumn<int>("section"); // 0 output, 1 loopback, 2 mixer
        QTest::addColumn<QString>("key");
        QTest::newRow("Output 1+2") << 0 << "ConfigA/Output/Playback12/S_set_volume";
        QTest::newRow("Loopback 1+2") << 1 << "ConfigA/Loopback/Loopback12/S_set_volume";
        QTest::newRow("Mixer A Playback 1+2") << 2 << "ConfigA/Mixer/MixerA/Playback12/S_set_volume";
    }
    void linkedStereoVolumeRoundTrips()
    {
        QFETCH(int, section);
        QFETCH(QString, key);
        SoundCardOutputPage *output = console().outputPage();
        SoundCardMixerPage *mixer = console().mixerPage();
        const int mixerKey = 2;
        // The mixer pair is linked by a click before its shared fader is moved; the output and
        // loopback pairs are used as the pages show them.
        if (section == 2)
            emit mixer->m_map_cklabel_mixer_item_linkL[mixerKey]->clicked();
        DoubleClickSlider *stereo = section == 0 ? output->m_map_dsilider_output_sound_gainS[0]
            : section == 1                       ? output->m_map_dsilider_loopback_sound_gainS[0]
                                                 : mixer->m_map_dsilider_mixer_item_sound_gainSLR[mixerKey];
        const auto played = [&] {
            SimSoundCardModel &card = m_rig->control().model();
            const QByteArray &bytes = section == 2 ? card.mixers[0] : card.status;
            // Where the left volume lies: byte 56 of the status for the output, 50 for the
            // loopback, and 11 bytes per mixer item with the volume at offset 3, so item 2 has 2 *
            // 11 + 3 = 25. The right volume is the byte after it.
            const int left = section == 0 ? 56 : section == 1 ? 50 : mixerKey * 11 + 3;
            // The bytes are signed: -40 is held as 0xD8, which would read as 216 without the cast.
            return QPair<int, int>(qint8(bytes.at(left)), qint8(bytes.at(left + 1)));
        };

        stereo->setValue(-40);
        // One move of the shared fader has to reach both sides of the card.
        QCOMPARE(played(), qMakePair(-40, -40));
        Config captured;
        console().workspace().captureWorkspaceConfig(captured);
        const int capturedVolume = section == 0 ? captured.outputs[0].volumeStereo
            : section == 1                      ? captured.loopbacks[0].volumeStereo
                                                : captured.mixers[0].items[mixerKey].volumeStereo;
        // The capture must take the value from the shared fader; the hidden L and R faders would
        // give their old one.
        QCOMPARE(capturedVolume, -40);
        console().autoSave().detectWorkspaceChange();
        QCOMPARE(console().autoSave().isDirty(), section != 2); // mixers are not compared
        m_dialogs->answers.enqueue(named(QStringLiteral("Fresh")));
        emit page().m_pbtn_scdev_new_config->clicked();
        QSettings file(inFolder(QStringLiteral("Fresh.ini")), QSettings::IniFormat);
        // Read with QSettings and not with ConfigScheme, so the key and the value in the file are
        // checked apart from the class that wrote them.
        QCOMPARE(file.value(key).toInt(), -40);

        // A reset card gets the volume back from the file.
        QCOMPARE(m_rig->ctrl->restoreDefaultSettings(), 0);
        console().querySoundCardDeviceStatus();
        // Shows that the reset really changed the volume. Without it the last check could pass on
        // a value that was there all along.
        QVERIFY(played() != qMakePair(-40, -40));
        bool ok = false;
        const ConfigScheme saved = ConfigScheme::load(inFolder(QStringLiteral("Fresh.ini")), &ok);
        QVERIFY(ok);
        console().workspace().applyWorkspaceConfig(saved.configA);
        QCOMPARE(played(), qMakePair(-40, -40));
    }

    void freshCardMatchesItsOwnScheme()
    {
        SimSoundCardModel &card = m_rig->control().model();
        card.status[91] = 1; // OTG IN muted on the left only
        // Since files do not hold this setting, a scheme read back from its file lacks it.
        // Comparing it would make the card differ from its own scheme from the start.
        card.status[10] = card.status[11] = 1; // IN3 and IN4 instrument, which files do not hold
        card.storedStatus[0x0A] = card.status;
        console().onSoundCardLinked(SoundCardDeviceInfo());
        // The folder was empty, so linking writes one scheme from the card, and that scheme has to
        // match at slot A straight away.
        QCOMPARE(state().m_config_scheme_paths, QStringList({ inFolder(tr("预设1") + QStringLiteral(".ini")) }));
        QCOMPARE(state().m_curr_scheme_index, 0);
        QCOMPARE(page().m_btngroup_config_slot->checkedId(), 0);
        console().autoSave().detectWorkspaceChange();
        QVERIFY(!console().autoSave().isDirty());
    }

    void damagedSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // QVariant alone would convert these texts without complaint, fals to true, 3O (with a
        // letter O) to 0 and an empty text to false, and the card would then be given settings
        // that nobody chose. One bad value in either slot refuses the whole file.
        QTest::newRow("fals") << "ConfigA/Input/Input12/L_48v_enable"
                              << "fals";
        QTest::newRow("3O") << "ConfigB/Output/Playback12/L_set_volume"
                            << "3O";
        QTest::newRow("empty") << "ConfigA/Mixer/MixerA/Input12/S_mute_enable"
                               << "";
        QTest::newRow("1e9") << "ConfigA/Input/Input34/R_gain_value"
                             << "1e9";
    }
    void damagedSchemesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir elsewhere;
        const QString path
            = write(elsewhere.filePath(QStringLiteral("Damaged.ini")), QStringLiteral("Damaged"), other(), other());
        {
            // The inner block matters: QSettings writes its changes at the latest when it is
            // destroyed, and the file must be complete before it is copied.
            QSettings file(path, QSettings::IniFormat);
            file.setIniCodec("UTF-8");
            file.setValue(key, value);
        }
        // One copy lies in the folder for the listing, and the original stays elsewhere for the
        // import, so both ways in are tried with the same damage.
        QVERIFY(QFile::copy(path, inFolder(QStringLiteral("Damaged.ini"))));
        const Config baseline = state().curr_use_worksp_config;

        console().loadConfigSchemesFromDir();
        QVERIFY(state().m_config_schemes.isEmpty());
        files().importConfigScheme(path);
        QCOMPARE(m_rig->shell.lastToast(), tr("导入文件不是方案格式"));
        QVERIFY(state().m_config_schemes.isEmpty());
        QVERIFY(m_rig->commands().isEmpty());
        // A refused import must not have applied the slot that was still readable.
        QVERIFY(Quarnel::sameConfig(state().curr_use_worksp_config, baseline));
    }

    // The program's own scheme file as an editor or another tool may leave it: each imports and applies, is listed
    // at the next start and is saved again, then as the program writes it; damage under the same marks is refused.
    void editedExportsImportListAndSave_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("from"); // every occurrence replaced
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("scheme");
        const QByteArray bom("\xEF\xBB\xBF");
        // Replaces the group's header by a # line and the header, so a comment stands in the
        // middle of the file as well as at its start.
        const QByteArray noted("# slot B: the rehearsal\n[ConfigB]");
        // An empty search text means that nothing is replaced and only the prefix is added.
        QTest::newRow("byte-order mark") << bom << QByteArray() << QByteArray() << true;
        QTest::newRow("# lines") << QByteArray("# exported\n") << QByteArray("[ConfigB]") << noted << true;
        QTest::newRow("byte-order mark and # lines") << bom + "# exported\n"
                                                     << QByteArray("[ConfigB]") << noted << true;
        QTest::newRow("CRLF") << QByteArray() << QByteArray("\n") << QByteArray("\r\n") << true;
        QTest::newRow("; comments") << QByteArray("; exported\n") << QByteArray("[ConfigB]")
                                    << QByteArray("; slot B\n[ConfigB]") << true;
        // The added line stands before the [ConfigB] header and so belongs to the group above it.
        // The value 2 is no valid switch setting, and the mark at the start must not lead to a
        // more lenient reading.
        QTest::newRow("byte-order mark over a damaged value")
            << bom << QByteArray("[ConfigB]") << QByteArray("Monitor\\IN1_mon_enable=2\n[ConfigB]") << false;
        // The added line has no equals sign, so it is neither a key nor a comment.
        QTest::newRow("byte-order mark over a broken line")
            << bom << QByteArray("[Scheme]\n") << QByteArray("[Scheme]\nscheme_na\n") << false;
        // Without its header the whole of slot B falls into the group before it, and the file no
        // longer has a ConfigB. Skipping # lines must not hide that loss.
        QTest::newRow("a group commented out")
            << QByteArray() << QByteArray("[ConfigB]") << QByteArray("#[ConfigB]") << false;
    }
    void editedExportsImportListAndSave()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, scheme);
        QTemporaryDir elsewhere;
        // Two different steps, both taken before the import changes the live configuration, so the
        // slots can be told apart to the end of the test.
        const Config storedA = other(3);
        const Config storedB = other(5);
        const QString path = write(elsewhere.filePath(QStringLiteral("Live.ini")), QStringLiteral("Live"), storedA,
                                   storedB, ConfigSlot::B);
        QByteArray content = readFile(path);
        if (!from.isEmpty())
            content.replace(from, to);
        content.prepend(prefix);
        {
            // Opened without the Text flag, so the line ends reach the disk as they are in content
            // on each platform. The block closes the file before it is imported.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }

        m_dialogs->openFiles.enqueue(path);
        emit page().m_label_scdev_scheme_import->clicked();
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(scheme ? tr("导入配置成功") : tr("导入文件不是方案格式")), 5000);
        if (!scheme) {
            QVERIFY(state().m_config_schemes.isEmpty());
            QVERIFY(m_rig->commands().isEmpty());
            // Nor is it listed when it lies in the folder as the card links at the next start.
            QVERIFY(QFile::copy(path, inFolder(QStringLiteral("Live.ini"))));
            console().onSoundCardLinked(SoundCardDeviceInfo());
            // Only the absence of this file is checked, since linking may add a scheme of its own
            // to a folder that has no valid one.
            QVERIFY(!state().m_config_scheme_paths.contains(inFolder(QStringLiteral("Live.ini"))));
            return;
        }
        // Its stored slot B was applied.
        Config shown;
        console().workspace().captureWorkspaceConfig(shown);
        QVERIFY(Quarnel::sameConfig(shown, storedB));

        // The next start lists it, and it alone.
        console().onSoundCardLinked(SoundCardDeviceInfo());
        QCOMPARE(state().m_config_scheme_paths, QStringList({ inFolder(QStringLiteral("Live.ini")) }));
        // The folder already has a valid scheme, so linking adds none of its own.
        QCOMPARE(iniFiles(folder()), QStringList({ QStringLiteral("Live.ini") }));
        QCOMPARE(rowName(0), QStringLiteral("Live"));

        // Sets slot B as the target outright, so the save does not depend on what linking matched.
        selectScheme(0, ConfigSlot::B);
        emit page().m_pbtn_scdev_save_config->clicked();
        QCOMPARE(m_rig->shell.lastToast(), tr("已保存到设备并同步预设文件"));
        // The saved file begins with its first group again: the byte-order mark and the comments
        // of the edited file are gone.
        QVERIFY(readFile(inFolder(QStringLiteral("Live.ini"))).startsWith("[ConfigA]\n"));
        bool ok = false;
        const ConfigScheme saved = ConfigScheme::load(inFolder(QStringLiteral("Live.ini")), &ok);
        QVERIFY(ok);
        QVERIFY(Quarnel::sameConfig(saved.configB, live()));
        // Slot A was not saved, so it must have survived the reading of the edited file and the
        // writing of the new one unchanged.
        QVERIFY(Quarnel::sameConfig(saved.configA, storedA));
    }

    void looks()
    {
        // Slot A holds the live configuration, so the picture shows one scheme as current beside
        // one that is not.
        write(inFolder(QStringLiteral("Live.ini")), QStringLiteral("Live at the club"), live(), other(), ConfigSlot::A,
              100);
        write(inFolder(QStringLiteral("Gig.ini")), QStringLiteral("Rehearsal"), other(), other(), ConfigSlot::A, 10);
        console().loadConfigSchemesFromDir();
        // The picture is taken of the whole window that holds the scheme list, not of the list
        // alone.
        QWidget *column = page().m_vlayout_config_scheme_list->parentWidget()->window();
        // The room the window leaves the page on the smaller screen: narrower, the page's columns collapse, which
        // the window's minimum size never lets a user see.
        column->resize(1467, 924);
        QVERIFY(ThemeSheets::saveInBothThemes(column, QStringLiteral("soundcard_schemes"), {},
                                              QStringLiteral("normal-quarnel")));

        SchemeNameDialog dialog;
        dialog.setTitle(tr("重命名预设"));
        dialog.setSchemeName(QStringLiteral("Live at the club"));
        QVERIFY(ThemeSheets::saveInBothThemes(&dialog, QStringLiteral("soundcard_scheme_name_dialog"), {},
                                              QStringLiteral("normal-quarnel")));
    }
};

HALVORIS_TEST_CLASS(TestSchemes)
#include "tst_schemes.moc"
