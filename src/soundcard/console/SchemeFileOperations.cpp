/*
 * Creates, imports, exports, renames, copies, deletes and saves configuration schemes, each kept
 * in an .ini file. The list of schemes and the list of their paths in the console's state run in
 * parallel, so one index must fit both; the scheme in use is held a second time as a copy that has
 * to be kept in step. Operations from the list ask the user first, with the console marked busy,
 * then check names and paths, write the file and finally refresh the list. Saving goes the other
 * way: it settles which slot is meant, has the card store it, and then writes what the pages show
 * to the file.
 */
#include "SchemeFileOperations.h"

#include "AppShell.h"
#include "CardChangeWatch.h"
#include "Quarnel/ConfigScheme.h"
#include "SchemeList.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "SoundCardReadIn.h"
#include "SoundCardWorkspace.h"
#include "USBDevice/AudioHidCtrl.h"
#include "WorkspaceAutoSave.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

using Quarnel::ConfigScheme;
using Quarnel::ConfigSlot;

namespace {

// Links resolved, so that no name or link in the folder can lead a removal elsewhere; false when path is gone.
bool insideFolder(const QString &path, const QString &folder)
{
    // A canonical path is empty for a file that does not exist, which is how a missing file ends
    // up as false. The slash added to the folder keeps a neighbour out: for a folder "/a/set", the
    // file "/a/set2/x.ini" does not match.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

// The copy lands whole under target or not at all.
bool copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // Comparing the bytes written with the size of the source catches a short read as well as a
    // failed write. Without the commit QSaveFile drops its temporary file and leaves the target as
    // it was.
    return out.open(QIODevice::WriteOnly) && out.write(in.readAll()) == in.size() && out.commit();
}

QString forbiddenNameText()
{
    return QObject::tr("方案名不能为空或包含 \\ / : * ? \" < > |");
}

// Trims in the same way as the callers do before they check the name and build the path, so the
// stored name is the one that was checked.
void takeNames(ConfigScheme &scheme, const SchemeNames &names)
{
    scheme.schemeName = names.scheme.trimmed();
    scheme.configAName = names.configA.trimmed();
    scheme.configBName = names.configB.trimmed();
}

} // namespace

SchemeFileOperations::SchemeFileOperations(SoundCardConsole &console)
    : m_console(console)
{
}

bool SchemeFileOperations::isValidSchemeName(const QString &name)
{
    return Quarnel::isUsableSchemeName(name);
}

// Tries the plain name first, then counts up: with "live.ini" and "live_1.ini" present the result
// is "live_2.ini". Nothing is created here, so the name is free just at the time of the check.
QString SchemeFileOperations::freeFilePath(const QDir &dir, const QString &base, const QString &suffix)
{
    QString path = dir.absoluteFilePath(base + QLatin1Char('.') + suffix);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.absoluteFilePath(QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix));
    return path;
}

bool SchemeFileOperations::validIndex(int index) const
{
    return index >= 0 && index < m_console.state().m_config_schemes.size();
}

// Letter case is ignored, so "Live" and "live" count as one name. A rename passes its own index as
// the exception, or keeping the name while changing a slot's name would be refused.
bool SchemeFileOperations::nameTaken(const QString &name, int except) const
{
    const QVector<ConfigScheme> &schemes = m_console.state().m_config_schemes;
    for (int i = 0; i < schemes.size(); ++i) {
        if (i != except && schemes.at(i).schemeName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// True means refused, and the user has already been told why: the caller just returns.
bool SchemeFileOperations::refuseName(const QString &name, int except) const
{
    if (!isValidSchemeName(name)) {
        toast(forbiddenNameText(), 1800, true);
        return true;
    }
    if (nameTaken(name, except)) {
        toast(QObject::tr("已存在同名方案"), 1500, true);
        return true;
    }
    return false;
}

// Also true when the folder is there already, so it can be called before each write.
bool SchemeFileOperations::makeFolder() const
{
    return QDir().mkpath(m_console.schemeList().configSchemeDirPath());
}

// Cleaned so that a rename can compare it as text with the cleaned old path. The name must have
// passed refuseName or isValidSchemeName before.
QString SchemeFileOperations::pathInFolder(const QString &name) const
{
    return QDir::cleanPath(m_console.schemeList().configSchemeDirPath() + QLatin1Char('/') + name
                           + QStringLiteral(".ini"));
}

// The console is the context object of the timer: if it is destroyed first, the call is dropped.
void SchemeFileOperations::rebuildListLater()
{
    // The operation came from a row's menu: the rows are rebuilt once control is back in the event loop.
    QTimer::singleShot(0, &m_console, [this] { m_console.schemeList().loadConfigSchemesFromDir(); });
}

void SchemeFileOperations::toast(const QString &text, int ms, bool error) const
{
    m_console.shell().toast(text, ms, error ? Toast::Error : Toast::Success);
}

void SchemeFileOperations::newConfigScheme()
{
    if (!m_console.currentCard())
        return;
    SchemeNames names;
    if (!m_console.whileBusy(
            [&] { return m_console.dialogs().askSchemeNames(nullptr, QObject::tr("新建预设"), false, names); }))
        return;
    // Writing over another scheme's file would lose it.
    if (refuseName(names.scheme.trimmed()))
        return;
    const QString path = pathInFolder(names.scheme.trimmed());
    // A free scheme name does not prove a free path: an import keeps the name of its file, which
    // may differ from the scheme name stored inside it.
    if (QFileInfo::exists(path)) {
        toast(QObject::tr("目标文件已存在"), 1500, true);
        return;
    }
    SoundCardState &state = m_console.state();
    // The new scheme holds what the card plays now, whatever the card did by itself before.
    m_console.cardChanges().forget();
    ConfigScheme scheme;
    takeNames(scheme, names);
    // Captured after the dialog is closed, so slot A gets what the pages show at that moment; slot
    // B starts from the default configuration.
    m_console.workspace().captureWorkspaceConfig(state.curr_device_config);
    scheme.configA = state.curr_device_config;
    scheme.configB = state.m_default_config;
    scheme.activeConfig = ConfigSlot::A;
    const bool saved = makeFolder() && scheme.save(path);
    qDebug() << "schemeSaveOk" << saved;
    if (!saved) {
        toast(QObject::tr("新建预设失败"), 1500, true);
        return;
    }
    // The saved slot A becomes the state that the workspace is compared with, and the dirty mark
    // goes, as nothing is unsaved now. Both wait for a successful write.
    state.curr_use_worksp_config = scheme.configA;
    m_console.autoSave().clearDirty();
    m_console.schemeList().loadConfigSchemesFromDir();
}

void SchemeFileOperations::chooseImportFile()
{
    QString path;
    m_console.whileBusy([&] {
        path = m_console.dialogs().getOpenFileName(m_console.dialogParent(), QObject::tr("请选择一个 .ini 文件"),
                                                   QObject::tr("Binary files (*.ini);;All files (*.*)"));
        // The result of whileBusy is not used here; a cancelled choice shows in the empty path.
        return true;
    });
    qDebug() << "import path:" << path;
    if (path.isEmpty())
        return;
    m_console.shell().toast(QObject::tr("导入配置中"), 4500, Toast::Loading);
    // The loading toast is painted before the import starts.
    QTimer::singleShot(0, &m_console, [this, path] { importConfigScheme(path); });
}

// Everything that can refuse the import comes before the lists are touched, so a refused file
// leaves the state unchanged. The scheme name is checked from the content of the file, the target
// path from its file name.
void SchemeFileOperations::importConfigScheme(const QString &path)
{
    bool ok = false;
    const ConfigScheme scheme = ConfigScheme::load(path, &ok);
    if (!ok) {
        toast(QObject::tr("导入文件不是方案格式"), 1500, true);
        return;
    }
    SoundCardState &state = m_console.state();
    // A listed file always has a listed name: this more telling refusal comes first.
    const QFileInfo source(QFileInfo(path).canonicalFilePath());
    // Compared by canonical path, so a link to a listed file, or another spelling of its path, is
    // recognised as the same file.
    for (const QString &listed : qAsConst(state.m_config_scheme_paths)) {
        if (QFileInfo(listed).canonicalFilePath() == source.filePath()) {
            toast(QObject::tr("该方案已经导入"), 1500, true);
            return;
        }
    }
    if (nameTaken(scheme.schemeName)) {
        toast(QObject::tr("已存在同名方案"), 1500, true);
        return;
    }
    if (!makeFolder()) {
        toast(QObject::tr("无法创建 ConfigScheme 目录"), 1800, true);
        return;
    }
    const QString folder = m_console.schemeList().configSchemeDirPath();
    QDir dir(folder);
    QString target;
    // Compares the file's direct folder: a file in a subfolder of the scheme folder does not match
    // and is copied like one from outside.
    if (source.absolutePath() == QFileInfo(folder).canonicalFilePath()) {
        target = dir.absoluteFilePath(source.fileName()); // a file of the folder not listed yet: taken in place
    } else {
        // Only .ini files are listed: a copy under another suffix would be gone at the next start.
        const bool ini = source.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0;
        // The complete base name drops just the last suffix: "my.set.txt" becomes "my.set.ini", or
        // "my.set_1.ini" when that is taken.
        target = freeFilePath(dir, source.completeBaseName(), ini ? source.suffix() : QStringLiteral("ini"));
        if (!copyFile(source.filePath(), target)) {
            toast(QObject::tr("复制预设文件失败"), 1800, true);
            return;
        }
    }
    // The size before the append is the index of the new entry. Scheme, path and row are added
    // together to keep the lists parallel, and the row has to exist before its radio button can be
    // looked up.
    const int index = state.m_config_schemes.size();
    state.m_config_schemes.append(scheme);
    state.m_config_scheme_paths.append(target);
    m_console.schemeList().appendRow();
    if (SoundCardDevicePage *page = m_console.devicePage()) {
        if (QAbstractButton *radio = page->m_btngroup_config_scheme->button(index))
            radio->setChecked(true);
    }
    // Applying checks the slot radio of the stored slot.
    m_console.schemeList().applyConfigScheme(index, scheme.activeConfig);
    toast(QObject::tr("导入配置成功"), 900, false);
}

void SchemeFileOperations::exportConfigScheme(int index)
{
    if (!validIndex(index))
        return;
    // A copy, written from memory: the export neither reads the scheme's own file nor changes the
    // list.
    const ConfigScheme scheme = m_console.state().m_config_schemes.at(index);
    QString base = scheme.schemeName.trimmed();
    if (!isValidSchemeName(base))
        base = QStringLiteral("scheme");
    const QString proposed = pathInFolder(base);
    QString path;
    const bool chosen = m_console.whileBusy([&] {
        path = m_console.dialogs().getSaveFileName(m_console.dialogParent(), QObject::tr("导出配置方案"), proposed,
                                                   QObject::tr("INI 文件 (*.ini);;所有文件 (*.*)"));
        return !path.isEmpty();
    });
    if (!chosen)
        return;
    // Appended rather than replaced: "live.txt" is written as "live.txt.ini". This happens after
    // the dialog has closed, so the final path can differ from the one the user confirmed there.
    if (!path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        path += QStringLiteral(".ini");
    if (scheme.save(path))
        toast(QObject::tr("导出成功"), 900, false);
    else
        toast(QObject::tr("导出失败"), 1500, true);
}

// A listed file that lies outside the scheme folder is left on disk and just its entry goes. When
// the removal of a file inside fails, the lists stay as they are.
void SchemeFileOperations::deleteConfigScheme(int index)
{
    if (!validIndex(index))
        return;
    SoundCardState &state = m_console.state();
    const QString name = state.m_config_schemes.at(index).schemeName;
    if (!m_console.whileBusy([&] {
            return m_console.shell().confirm(QObject::tr("删除预设"), QObject::tr("确定要删除预设“%1”吗？").arg(name));
        }))
        return;
    const QString file = state.m_config_scheme_paths.at(index);
    // A file already gone counts as removed.
    const bool removed = !insideFolder(file, m_console.schemeList().configSchemeDirPath()) || QFile::remove(file);
    if (!removed) {
        toast(QObject::tr("删除文件失败"), 1500, true);
        return;
    }
    // The current index has to follow the shift of the entries: deleting scheme 1 while 3 is
    // current makes it 2. Deleting the current scheme leaves none current, which is -1.
    if (index == state.m_curr_scheme_index)
        state.m_curr_scheme_index = -1;
    else if (index < state.m_curr_scheme_index)
        --state.m_curr_scheme_index;
    state.m_config_schemes.remove(index);
    state.m_config_scheme_paths.removeAt(index);
    rebuildListLater();
    toast(QObject::tr("删除成功"), 900, false);
}

void SchemeFileOperations::renameConfigScheme(int index)
{
    if (!validIndex(index))
        return;
    SoundCardState &state = m_console.state();
    // Edited as a copy, so a cancelled dialog, a refused name or a failed write leaves the listed
    // scheme untouched.
    ConfigScheme copy = state.m_config_schemes.at(index);
    SchemeNames names { copy.schemeName, copy.configAName, copy.configBName };
    if (!m_console.whileBusy([&] {
            return m_console.dialogs().askSchemeNames(m_console.dialogParent(), QObject::tr("重命名预设"), true, names);
        }))
        return;
    const QString name = names.scheme.trimmed();
    if (refuseName(name, index))
        return;
    makeFolder();
    const QString oldPath = QDir::cleanPath(state.m_config_scheme_paths.at(index));
    QString newPath = pathInFolder(name);
    // A change of letter case only rewrites the scheme's own file.
    const bool sameFile = oldPath.compare(newPath, Qt::CaseInsensitive) == 0;
    // From "Live" to "LIVE" the file keeps its old spelling and just the name inside changes.
    // Treated as two files, it would be refused as already existing where the file system ignores
    // case.
    if (sameFile) {
        newPath = oldPath;
    } else if (QFileInfo::exists(newPath)) {
        toast(QObject::tr("目标文件已存在"), 1500, true);
        return;
    }
    takeNames(copy, names);
    if (!copy.save(newPath)) {
        toast(QObject::tr("重命名保存失败"), 1500, true);
        return;
    }
    // The old file goes after the new one has been written, so a failed save cannot lose the
    // scheme. For the same file this step must be skipped, or it would delete what was just saved.
    if (!sameFile && insideFolder(oldPath, m_console.schemeList().configSchemeDirPath()))
        QFile::remove(oldPath);
    // The list entries are refreshed by the rebuild, but the copy in use is set here, because a
    // later workspace save writes its names to the file.
    if (index == state.m_curr_scheme_index)
        state.curr_use_config_scheme = copy;
    rebuildListLater();
    toast(QObject::tr("重命名成功"), 900, false);
}

// Copies both slots of the listed scheme under new names. The scheme in use and the current index
// stay as they are, and the new file enters the list through the rebuild.
void SchemeFileOperations::saveAsConfigScheme(int index)
{
    if (!validIndex(index))
        return;
    ConfigScheme copy = m_console.state().m_config_schemes.at(index);
    const QString base = copy.schemeName.trimmed().isEmpty() ? QStringLiteral("scheme") : copy.schemeName.trimmed();
    SchemeNames names { base + QStringLiteral("_copy"), copy.configAName, copy.configBName };
    if (!m_console.whileBusy([&] {
            return m_console.dialogs().askSchemeNames(m_console.dialogParent(), QObject::tr("另存为预设"), true, names);
        }))
        return;
    const QString name = names.scheme.trimmed();
    if (refuseName(name))
        return;
    makeFolder();
    const QString path = pathInFolder(name);
    if (QFileInfo::exists(path)) {
        toast(QObject::tr("目标文件已存在"), 1500, true);
        return;
    }
    takeNames(copy, names);
    if (!copy.save(path)) {
        toast(QObject::tr("另存为失败"), 1500, true);
        return;
    }
    rebuildListLater();
    toast(QObject::tr("另存为成功"), 900, false);
}

// Works out which slot a save is meant for; index and slot are overwritten even when the result is
// false. The current scheme and its active slot are the starting point, and a checked slot button
// can refine them.
bool SchemeFileOperations::chosenSlot(int &index, ConfigSlot &slot) const
{
    const SoundCardState &state = m_console.state();
    index = state.m_curr_scheme_index;
    slot = state.curr_use_config_scheme.activeConfig;
    const SoundCardDevicePage *page = m_console.devicePage();
    const int checked = page && page->m_btngroup_config_slot ? page->m_btngroup_config_slot->checkedId() : -1;
    // Each scheme has two button ids in a row: id 5 is scheme 5 / 2 = 2 with slot value 5 % 2 = 1.
    // A button of another scheme than the current one is ignored: with scheme 1 current, id 5
    // changes nothing.
    if (checked >= 0 && (index < 0 || index == checked / 2)) {
        index = checked / 2;
        slot = ConfigSlot(checked % 2);
    }
    return validIndex(index);
}

// The index must be valid, as after a successful chosenSlot. The slot is set in the list entry
// first, since the copy in use is then taken from there.
void SchemeFileOperations::makeCurrent(int index, ConfigSlot slot)
{
    SoundCardState &state = m_console.state();
    state.m_curr_scheme_index = index;
    state.m_config_schemes[index].activeConfig = slot;
    state.curr_use_config_scheme = state.m_config_schemes.at(index);
}

bool SchemeFileOperations::saveWorkspaceAsSaved()
{
    SoundCardState &state = m_console.state();
    if (!saveWorkspaceConfig(state.curr_use_config_scheme.schemeName + QStringLiteral(".ini")))
        return false;
    // Reached after a successful write, so a failed one keeps both the old comparison state and
    // the dirty mark.
    state.curr_use_worksp_config = state.curr_use_config_scheme.config(state.curr_use_config_scheme.activeConfig);
    m_console.autoSave().clearDirty();
    return true;
}

// Returns true when both the card and the scheme file took the work. If the card refuses, the
// pages' values are not written to the file and the dirty mark stays.
bool SchemeFileOperations::saveConfigScheme(bool showMessages)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card) {
        if (showMessages)
            toast(QObject::tr("声卡设备未连接"), 1500, true);
        return false;
    }
    // Has to come before settleNow: while the console is busy a pending card change is not judged
    // but just waits again.
    if (m_console.isBusy()) {
        qWarning() << "saveConfigScheme refused: the console is busy";
        return false;
    }
    // A change of the card not judged yet decides the slot first.
    m_console.cardChanges().settleNow();
    int index = -1;
    ConfigSlot slot = ConfigSlot::A;
    if (!chosenSlot(index, slot)) {
        if (showMessages)
            toast(QObject::tr("请先在预设栏选择配置A或配置B"), 1800, true);
        return false;
    }
    makeCurrent(index, slot);
    SoundCardState &state = m_console.state();
    // The scheme's own file, wherever its stored folder or name might point.
    const QString path = state.m_config_scheme_paths.at(index);
    // Written with the chosen slot as the active one, before the pages are captured. The result is
    // just logged, because saveWorkspaceAsSaved writes the file again below and its result is the
    // one that counts.
    const bool written = state.m_config_schemes.at(index).save(path);
    qDebug() << "m_config_schemes.save(" << path << ")" << written;

    // The card stores what it plays, which the pages show.
    Quarnel::Config storing;
    // Captured before the command is sent, so that it describes what the card was told to store.
    m_console.workspace().captureWorkspaceConfig(storing);
    const int command = slot == ConfigSlot::B ? 11 : 10;
    const int ret = card->saveConfigScheme(command);
    if (ret != 0) {
        qWarning() << "saveConfigScheme failed, scheme:" << command << "ret:" << ret;
        if (showMessages)
            toast(QObject::tr("保存到设备失败"), 1500, true);
        return false;
    }
    // What the card now stores for the slot decides which slot it plays after a key of its own; a read-back that
    // fails leaves what it was told to store, so that its keys are still told apart.
    SoundCardReadIn(m_console).readCardStoredConfig(slot, storing);
    const bool saved = saveWorkspaceAsSaved();
    if (saved && showMessages)
        m_console.shell().toast(QObject::tr("已保存到设备并同步预设文件"), 1200, Toast::Success);
    else if (showMessages)
        toast(QObject::tr("设备保存成功，但预设文件保存失败"), 2000, true);
    return saved;
}

// Tries the full save first and falls back to the file alone, also when the card is present but
// refuses to store. A null card goes straight to the fallback.
bool SchemeFileOperations::saveWorkspaceBeforeCardGoes(AudioHidCtrl *card)
{
    // The card takes the workspace too while it is still the current one (the program closes); a card already
    // gone cannot, and the scheme file keeps the work alone.
    if (card && card == m_console.currentCard() && saveConfigScheme(false))
        return true;
    if (m_console.isBusy())
        return false;
    m_console.cardChanges().settleNow();
    int index = -1;
    ConfigSlot slot = ConfigSlot::A;
    if (!chosenSlot(index, slot))
        return false;
    makeCurrent(index, slot);
    return saveWorkspaceAsSaved();
}

// The path listed for the current scheme wins; fileName is used when no listed scheme is current,
// and then has to be a usable name, as it is placed in the scheme folder.
bool SchemeFileOperations::saveWorkspaceConfig(const QString &fileName)
{
    SoundCardState &state = m_console.state();
    const int index = state.m_curr_scheme_index;
    QString path;
    if (index >= 0 && index < state.m_config_scheme_paths.size()) {
        path = state.m_config_scheme_paths.at(index);
    } else if (isValidSchemeName(fileName) && makeFolder()) {
        path = QDir(m_console.schemeList().configSchemeDirPath()).absoluteFilePath(fileName);
    } else {
        qWarning() << "saveWorkspaceConfig failed: no usable file name" << fileName;
        return false;
    }
    // A reference, so the capture goes straight into the scheme in use, and its active slot holds
    // the pages' values even if the write then fails. The list entry follows after a successful
    // write and so stays in line with the file.
    ConfigScheme &scheme = state.curr_use_config_scheme;
    m_console.workspace().captureWorkspaceConfig(scheme.config(scheme.activeConfig));
    if (!scheme.save(path)) {
        qWarning() << "saveWorkspaceConfig failed:" << path;
        return false;
    }
    if (index >= 0 && index < state.m_config_schemes.size())
        state.m_config_schemes[index] = scheme;
    return true;
}
