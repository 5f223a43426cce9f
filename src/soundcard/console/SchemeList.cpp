/*
 * Keeps the rows of the device page, the scheme vectors in the console's state and the checked
 * radios in step, and decides which scheme and slot count as current. A load reads the folder,
 * fills the state's schemes and paths in parallel, builds a row per scheme and then matches the
 * card's configuration against them. A click on a row goes through chooseSlot, which may ask
 * first, to applyConfigScheme, which writes the scheme's file and hands the configuration to the
 * workspace. A change the card made by itself enters at followCardChange, which only moves or
 * drops the selection. Row, vector position and button ids share one index, so an index is good
 * only until the next load.
 */
#include "SchemeList.h"

#include "AppShell.h"
#include "CardChangeWatch.h"
#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "SchemeFileOperations.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardWorkspace.h"
#include "WorkspaceAutoSave.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

using Quarnel::ConfigSlot;

namespace {

ConfigSlot otherSlot(ConfigSlot slot)
{
    return slot == ConfigSlot::A ? ConfigSlot::B : ConfigSlot::A;
}

// The button has no text of its own: the name stands in a separate label, which can be elided and
// clicked by itself.
QRadioButton *radio()
{
    auto *button = new QRadioButton(QString());
    button->setObjectName(QStringLiteral("radiobtn_config_item_select"));
    return button;
}

ClickableLabel *nameLabel(const QString &text, const QString &objectName)
{
    auto *label = new ClickableLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(false);
    label->setElideEnabled(true);
    return label;
}

QFrame *separator()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("frame_line_config_scheme"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setContentsMargins(0, 0, 0, 0);
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The A or B line of a row: the configuration's name, then its radio.
QHBoxLayout *slotLine(ClickableLabel *label, QRadioButton *button)
{
    auto *line = new QHBoxLayout;
    // 36 on the left against the title line's 24 sets the two slot lines in by 12 pixels under
    // their scheme.
    line->setContentsMargins(36, 0, 20, 0);
    line->setSpacing(0);
    // The stretch of 1 gives the label all the spare width, which keeps the radios of the rows in
    // one column at the right.
    line->addWidget(label, 1);
    line->addWidget(button, 0, Qt::AlignVCenter);
    return line;
}

} // namespace

SchemeList::SchemeList(SoundCardConsole &console)
    : m_console(console)
{
}

QString SchemeList::configSchemeDirPath() const
{
    return m_console.schemeFolder();
}

QString SchemeList::displayName(const Quarnel::ConfigScheme &scheme, const QString &path)
{
    // completeBaseName cuts at the last dot only: "live.v2.ini" without a name of its own is
    // listed as "live.v2".
    return scheme.schemeName.isEmpty() ? QFileInfo(path).completeBaseName() : scheme.schemeName;
}

QVector<SchemeList::SchemeFile> SchemeList::schemeFiles(const QString &folder)
{
    QVector<SchemeFile> schemes;
    // QDir::Time puts the newest file first. This order becomes the list's order, so it also
    // decides which of two files with one name is listed and which of two equal schemes matchCard
    // finds first.
    const QFileInfoList files
        = QDir(folder).entryInfoList({ QStringLiteral("*.ini") }, QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        bool ok = false;
        const Quarnel::ConfigScheme scheme = Quarnel::ConfigScheme::load(path, &ok);
        if (ok)
            schemes.append({ path, scheme });
        else
            qDebug() << "schemeFiles: skip invalid scheme" << path;
    }
    return schemes;
}

void SchemeList::loadConfigSchemesFromDir()
{
    SoundCardDevicePage *page = m_console.devicePage();
    // Without the page, its layout or its groups nothing is touched, so the state keeps the
    // schemes it had.
    if (!page || !page->m_vlayout_config_scheme_list || !page->m_btngroup_config_scheme
        || !page->m_btngroup_config_slot)
        return;
    const QString folder = configSchemeDirPath();
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be made
    // ends the load, before the old rows are taken down.
    if (!QDir().mkpath(folder)) {
        qWarning() << "loadConfigSchemesFromDir: cannot create dir" << folder;
        return;
    }

    // A slot current before the rebuild that the card's content no longer matches is dropped, and said.
    const bool hadSlot = hasSlot();
    // The old rows are deleted later, from the event loop, but the new rows take the same ids now.
    // The old buttons therefore leave the groups first, or button(id) could find one of a row that
    // is going. buttons() returns a list of its own, so removing while looping over it is fine.
    for (QButtonGroup *group : { page->m_btngroup_config_scheme, page->m_btngroup_config_slot }) {
        for (QAbstractButton *button : group->buttons())
            group->removeButton(button);
    }
    QVBoxLayout *layout = page->m_vlayout_config_scheme_list;
    // takeAt hands the item over to the caller and gives null once the layout is empty. The item
    // does not own its widget, so the two are disposed of separately; the final stretch is an item
    // without a widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A row may be the sender of the signal that led here.
            widget->hide();
            // Out of the page at once, though the object lives on until the event loop deletes it.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    SoundCardState &state = m_console.state();
    // Schemes and paths are cleared and filled together: the same index must name a scheme and its
    // file in both.
    state.m_config_schemes.clear();
    state.m_config_scheme_paths.clear();
    state.m_curr_scheme_index = -1;

    QSet<QString> seen;
    for (const SchemeFile &file : schemeFiles(folder)) {
        const QString name = displayName(file.scheme, file.path);
        // Files come newest first, so of two with the same display name the newer one gets the
        // row. The comparison minds letter case: "Live" and "live" are both listed.
        if (seen.contains(name)) {
            qDebug() << "loadConfigSchemesFromDir: skip duplicate scheme" << name << file.path;
            continue;
        }
        seen.insert(name);
        state.m_config_schemes.append(file.scheme);
        state.m_config_scheme_paths.append(file.path);
        // rowFor reads the scheme and its path from the state, so both are appended before it
        // runs. The first file gets index 0, the next listed one 1; a skipped duplicate uses up no
        // index.
        layout->addWidget(rowFor(state.m_config_schemes.size() - 1));
    }
    // Holds the rows at the top. appendRow counts on this stretch being the layout's last item.
    layout->addStretch(1);

    // Only now, with vectors and radios complete: a match is selected by checking the radios of
    // its row.
    matchCard();
    qDebug() << "loadConfigSchemesFromDir:" << state.m_config_schemes.size() << "schemes from" << folder;
    if (state.m_curr_scheme_index < 0) {
        qDebug() << "loadConfigSchemesFromDir: no scheme matched current device config";
        if (hadSlot)
            sayNoSlot();
    }
}

// A slot whose stored configuration has not been read has no value here and equals nothing.
bool SchemeList::storedAs(ConfigSlot slot, const Quarnel::Config &config) const
{
    const std::optional<Quarnel::Config> &stored = m_console.state().m_card_stored_configs[size_t(slot)];
    return stored && Quarnel::sameConfig(config, *stored);
}

bool SchemeList::cardPlaysStored(ConfigSlot slot) const
{
    return storedAs(slot, m_console.state().curr_device_config);
}

std::optional<ConfigSlot> SchemeList::runningSlot(const Quarnel::ConfigScheme &scheme) const
{
    const Quarnel::Config &live = m_console.state().curr_device_config;
    // The chosen slot is tried first, so a scheme whose A and B hold the same configuration keeps
    // the user's choice.
    if (Quarnel::sameConfig(live, scheme.config(scheme.activeConfig)))
        return scheme.activeConfig;
    // A card back at what it stores for the chosen slot (reset, or started from its defaults) may equal an
    // untouched other slot by chance; only a card that plays something else has switched slots itself.
    const ConfigSlot other = otherSlot(scheme.activeConfig);
    // Example with A chosen: the card plays what the scheme holds as B. If the card's own stored A
    // differs from that, the card has switched and B is returned; if its stored A is the same,
    // nothing is.
    if (Quarnel::sameConfig(live, scheme.config(other)) && !cardPlaysStored(scheme.activeConfig))
        return other;
    return std::nullopt;
}

void SchemeList::matchCard()
{
    // By content only: a slot that holds something else is never current, whatever the user chose before.
    SoundCardState &state = m_console.state();
    // The first scheme that matches wins, and the loop ends there. activeConfig is still what the
    // file said, as the schemes have just been loaded.
    for (int index = 0; index < state.m_config_schemes.size(); ++index) {
        if (const std::optional<ConfigSlot> slot = runningSlot(state.m_config_schemes.at(index))) {
            qDebug() << "loadConfigSchemesFromDir: matched scheme" << state.m_config_schemes.at(index).schemeName
                     << "slot" << Quarnel::configSlotToText(*slot);
            select(index, *slot, false, "loadConfigSchemesFromDir:");
            return;
        }
    }
}

// index must name a listed scheme, and the page with both groups must exist: nothing here checks
// it, so callers do. The card is not written to; the caller has found that it already plays this
// configuration.
void SchemeList::select(int index, ConfigSlot slot, bool silently, const char *caller)
{
    SoundCardState &state = m_console.state();
    Quarnel::ConfigScheme &scheme = state.m_config_schemes[index];
    state.m_curr_scheme_index = index;
    scheme.activeConfig = slot; // in memory only
    // Copied after activeConfig is set, so that the current scheme and its entry in the list agree
    // on the slot.
    state.curr_use_config_scheme = scheme;
    check(index, slot, silently);
    SoundCardDevicePage *page = m_console.devicePage();
    qDebug() << caller << "select scheme" << scheme.schemeName << "slot" << Quarnel::configSlotToText(slot)
             << "titleChecked" << page->m_btngroup_config_scheme->button(index)->isChecked() << "slotChecked"
             << page->m_btngroup_config_slot->button(index * 2 + int(slot))->isChecked();
}

// Needs the page and both groups, like select. The index alone marks that nothing is current:
// curr_use_config_scheme keeps the last scheme, and loadedSlot still takes its letter from there
// when the card's A and B are alike.
void SchemeList::selectNone()
{
    m_console.state().m_curr_scheme_index = -1;
    SoundCardDevicePage *page = m_console.devicePage();
    for (QButtonGroup *group : { page->m_btngroup_config_scheme, page->m_btngroup_config_slot }) {
        QAbstractButton *checked = group->checkedButton();
        if (!checked)
            continue;
        // An exclusive group keeps one button checked.
        const bool blocked = checked->blockSignals(true);
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
        // Put back to what it was, not simply to false, so that a block set further up stays in
        // force.
        checked->blockSignals(blocked);
    }
}

// A checked slot radio counts even with no current index; checkedId is -1 when none is checked.
bool SchemeList::hasSlot() const
{
    const SoundCardDevicePage *page = m_console.devicePage();
    return m_console.state().m_curr_scheme_index >= 0
        || (page && page->m_btngroup_config_slot && page->m_btngroup_config_slot->checkedId() >= 0);
}

void SchemeList::sayNoSlot()
{
    m_console.shell().toast(QObject::tr("声卡正在使用的设置不在任何预设中，点击“新建”可保留这些设置"), 3000,
                            Toast::Info);
}

void SchemeList::dropSlot()
{
    // Asked before selectNone, which clears both things hasSlot looks at.
    const bool had = hasSlot();
    selectNone();
    if (had)
        sayNoSlot();
}

// Row 2 with slot B, taking B as 1, checks scheme button 2 and slot button 5. setChecked can emit
// toggled but not clicked, and the rows listen to clicked, so checking a radio from here does not
// apply a configuration.
void SchemeList::check(int index, ConfigSlot slot, bool silently)
{
    SoundCardDevicePage *page = m_console.devicePage();
    for (QAbstractButton *button : { page->m_btngroup_config_scheme->button(index),
                                     page->m_btngroup_config_slot->button(index * 2 + int(slot)) }) {
        // button() gives null for an id that is not in the group; a radio already checked needs no
        // signal.
        if (!button || button->isChecked())
            continue;
        const bool blocked = button->blockSignals(silently || button->signalsBlocked());
        button->setChecked(true);
        button->blockSignals(blocked);
    }
}

QWidget *SchemeList::rowFor(int index)
{
    SoundCardDevicePage *page = m_console.devicePage();
    const SoundCardState &state = m_console.state();
    const Quarnel::ConfigScheme &scheme = state.m_config_schemes.at(index);
    // The callback keeps the index, not a reference to the scheme, because the vector may move its
    // elements when another scheme is appended.
    return createSoundCardConfigItem(index, page->m_btngroup_config_scheme, page->m_btngroup_config_slot,
                                     displayName(scheme, state.m_config_scheme_paths.at(index)), scheme.configAName,
                                     scheme.configBName, [this, index](ConfigSlot slot) { chooseSlot(index, slot); });
}

// Builds the title line with the scheme's radio, name and menu label, and below it the area with
// the A and B lines. Every way to choose a slot ends in onSelect; the menu goes to the scheme file
// operations by index.
QWidget *SchemeList::createSoundCardConfigItem(int index, QButtonGroup *schemeGroup, QButtonGroup *slotGroup,
                                               const QString &name, const QString &configAName,
                                               const QString &configBName,
                                               std::function<void(Quarnel::ConfigSlot)> onSelect)
{
    auto *row = new QWidget;
    row->setContentsMargins(0, 0, 0, 0);
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(24, 16, 24, 16);
    title->setSpacing(0);
    QRadioButton *schemeRadio = radio();
    schemeGroup->addButton(schemeRadio, index);
    ClickableLabel *nameText = nameLabel(name, QStringLiteral("cklabel_config_item_name"));
    auto *action = new ClickableLabel(QString());
    action->setObjectName(QStringLiteral("cklabel_config_item_action"));
    title->addWidget(schemeRadio, 0, Qt::AlignVCenter);
    title->addWidget(nameText, 1);
    title->addWidget(action, 0);

    auto *abArea = new QWidget;
    abArea->setObjectName(QStringLiteral("widget_scheme_ab"));
    abArea->setContentsMargins(0, 0, 0, 0);
    auto *abLayout = new QVBoxLayout(abArea);
    abLayout->setContentsMargins(0, 8, 0, 8);
    abLayout->setSpacing(8);
    ClickableLabel *aName = nameLabel(configAName, QStringLiteral("cklabel_config_a_name"));
    ClickableLabel *bName = nameLabel(configBName, QStringLiteral("cklabel_config_b_name"));
    QRadioButton *aRadio = radio();
    QRadioButton *bRadio = radio();
    // With A and B as 0 and 1, row 3 takes ids 6 and 7, and id / 2 leads back to the row. check,
    // select and the title radio's handler all rely on this numbering.
    slotGroup->addButton(aRadio, index * 2 + int(ConfigSlot::A));
    slotGroup->addButton(bRadio, index * 2 + int(ConfigSlot::B));
    abLayout->addLayout(slotLine(aName, aRadio));
    abLayout->addWidget(separator());
    abLayout->addLayout(slotLine(bName, bRadio));

    rowLayout->addLayout(title);
    rowLayout->addWidget(abArea);
    rowLayout->addStretch(1);

    auto *menu = new CustomMenu(action);
    // The handler of itemClicked goes by position: 0 export, 1 delete, 2 rename, 3 save as. The
    // order here and the cases there have to change together.
    menu->setItems({ QObject::tr("导出"), QObject::tr("删除"), QObject::tr("重命名"), QObject::tr("另存为") });
    menu->setRadioButtonsVisible(false);

    QObject::connect(schemeRadio, &QRadioButton::clicked, &m_console, [this, index, slotGroup, onSelect] {
        const int checked = slotGroup->checkedId();
        // With a slot of this row already checked there is nothing to choose: id 5 belongs to row
        // 2. The test for -1 is needed because -1 / 2 is 0 in C++ and would pass for row 0.
        if (checked >= 0 && checked / 2 == index)
            return;
        const QVector<Quarnel::ConfigScheme> &schemes = m_console.state().m_config_schemes;
        // A title click takes the slot the scheme had active last. The fallback to A only avoids
        // reading past the list; chooseSlot does nothing for such an index.
        onSelect(index < schemes.size() ? schemes.at(index).activeConfig : ConfigSlot::A);
    });
    // clicked also comes from a radio that is already checked, so a click on the current slot
    // applies it once more.
    QObject::connect(aRadio, &QRadioButton::clicked, &m_console, [onSelect] { onSelect(ConfigSlot::A); });
    QObject::connect(bRadio, &QRadioButton::clicked, &m_console, [onSelect] { onSelect(ConfigSlot::B); });
    QObject::connect(aName, &ClickableLabel::clicked, &m_console, [aRadio, onSelect] {
        // Checked before onSelect, so that a click on the name arrives in the same state as one on
        // the radio, and a cancelled question has the same thing to undo.
        aRadio->setChecked(true);
        onSelect(ConfigSlot::A);
    });
    QObject::connect(bName, &ClickableLabel::clicked, &m_console, [bRadio, onSelect] {
        bRadio->setChecked(true);
        onSelect(ConfigSlot::B);
    });
    QObject::connect(nameText, &ClickableLabel::clicked, &m_console,
                     [abArea] { abArea->setVisible(abArea->isHidden()); });
    QObject::connect(action, &ClickableLabel::clicked, &m_console, [action, menu] {
        // Set before width() is read for the position. At a width of 100 and a label at x 500 the
        // menu starts at 424 and ends at 524, just below the label.
        menu->setMenuWidth(100);
        const QPoint origin = action->mapToGlobal(QPoint(0, 0));
        menu->exec(QPoint(origin.x() - menu->width() + 24, origin.y() + action->height()));
    });
    QObject::connect(menu, &CustomMenu::itemClicked, &m_console, [this, index](int item) {
        SchemeFileOperations &files = m_console.schemeFiles();
        switch (item) {
        case 0:
            files.exportConfigScheme(index);
            break;
        case 1:
            files.deleteConfigScheme(index);
            break;
        case 2:
            files.renameConfigScheme(index);
            break;
        case 3:
            files.saveAsConfigScheme(index);
            break;
        default:
            break;
        }
    });
    return row;
}

void SchemeList::appendRow()
{
    SoundCardDevicePage *page = m_console.devicePage();
    if (!page || !page->m_vlayout_config_scheme_list)
        return;
    QVBoxLayout *layout = page->m_vlayout_config_scheme_list;
    // The new scheme and its path must already stand last in the state.
    const int index = m_console.state().m_config_schemes.size() - 1;
    // The list ends in its stretch: the separator and the row go just before it.
    const int end = qMax(0, layout->count() - 1);
    // With three rows and the stretch the count is 4 and end is 3: the separator goes to 3, the
    // row to 4, and the stretch moves on to 5.
    layout->insertWidget(end, separator());
    layout->insertWidget(end + 1, rowFor(index));
}

// Refused while the console is busy, that is during another apply or an open question. The current
// scheme is set before the write and the apply, so both work on the new choice.
void SchemeList::applyConfigScheme(int index, ConfigSlot slot)
{
    SoundCardState &state = m_console.state();
    if (index < 0 || index >= state.m_config_schemes.size() || m_console.isBusy())
        return;
    // What the card did by itself before is replaced by the slot applied.
    m_console.cardChanges().forget();
    state.m_curr_scheme_index = index;
    state.m_config_schemes[index].activeConfig = slot;
    state.curr_use_config_scheme = state.m_config_schemes.at(index);
    // Only the active slot changes: a failed write costs nothing the file held, but the file keeps the old slot.
    const bool written = state.m_config_schemes.at(index).save(state.m_config_scheme_paths.at(index));
    // Checked silently: the configuration is applied just below, once. Without a device page the
    // rest still runs.
    if (m_console.devicePage())
        check(index, slot, true);
    // A copy of its own, so that what is recorded as saved below is exactly what was handed to the
    // workspace.
    const Quarnel::Config config = state.curr_use_config_scheme.config(slot);
    m_console.workspace().applyWorkspaceConfig(config);
    state.curr_use_worksp_config = config;
    // After the apply, so that a mark of unsaved changes set on the way goes too: the pages now
    // show what the scheme holds.
    m_console.autoSave().clearDirty();
    // After the apply's own toasts, which would cover it.
    if (!written)
        m_console.shell().toast(QObject::tr("预设文件保存失败"), 1800, Toast::Error);
}

bool SchemeList::anySchemeHolds(const Quarnel::Config &config) const
{
    for (const Quarnel::ConfigScheme &scheme : m_console.state().m_config_schemes) {
        // Both slots count, whichever is active: settings held in either can be loaded again and
        // are not lost by an overwrite.
        if (Quarnel::sameConfig(config, scheme.configA) || Quarnel::sameConfig(config, scheme.configB))
            return true;
    }
    return false;
}

void SchemeList::chooseSlot(int index, ConfigSlot slot)
{
    const SoundCardState &state = m_console.state();
    if (index < 0 || index >= state.m_config_schemes.size())
        return;
    Quarnel::Config shown;
    // Taken from the pages, since what they show is what a newly applied slot would replace.
    m_console.workspace().captureWorkspaceConfig(shown);
    // Asked only when both hold: no scheme is current and no listed slot has these settings.
    // Otherwise the click is applied straight away.
    if (state.m_curr_scheme_index < 0 && !anySchemeHolds(shown)) {
        const Quarnel::ConfigScheme &scheme = state.m_config_schemes.at(index);
        const QString name = displayName(scheme, state.m_config_scheme_paths.at(index)) + QStringLiteral(" - ")
            + scheme.configName(slot);
        const bool confirmed = m_console.whileBusy([&] {
            const bool yes = m_console.shell().confirm(
                QObject::tr("加载配置"),
                QObject::tr("当前设置不在任何预设中，加载“%1”会覆盖这些设置（点击“新建”可先保留）。确定要加载吗？")
                    .arg(name));
            // The click checked its radio: undone before the card's changes held back meanwhile are read, so that
            // a key the card took while the question was open is followed all the same.
            if (!yes)
                selectNone();
            return yes;
        });
        if (!confirmed) {
            // Not asked, the console being busy: the click is undone all the same. After a cancel, a slot that the
            // card's key made current stays.
            if (state.m_curr_scheme_index < 0)
                selectNone();
            return;
        }
    }
    // Outside whileBusy on purpose: applyConfigScheme returns without doing anything while the
    // console is busy.
    applyConfigScheme(index, slot);
}

void SchemeList::checkMatchingSchemeSlot()
{
    SoundCardDevicePage *page = m_console.devicePage();
    if (!page || !page->m_btngroup_config_scheme)
        return;
    const int checked = page->m_btngroup_config_scheme->checkedId();
    if (checked < 0)
        return;
    // The checked row is taken to show curr_use_config_scheme, as select and applyConfigScheme
    // leave it. With no match the radios stay as they are.
    const std::optional<ConfigSlot> slot = runningSlot(m_console.state().curr_use_config_scheme);
    qDebug() << "checkMatchingSchemeSlot checkedId" << checked << "running slot" << (slot ? int(*slot) : -1);
    if (slot)
        check(checked, *slot, true);
}

std::optional<ConfigSlot> SchemeList::loadedSlot(const Quarnel::Config &before, const Quarnel::Config &now) const
{
    // Example: the card played its stored A and now plays its stored B, so only playsB is true and
    // B is returned. Stored A before and now gives none, and so does a configuration that is
    // neither A nor B.
    const bool playsA = storedAs(ConfigSlot::A, now);
    const bool playsB = storedAs(ConfigSlot::B, now);
    if (!playsA && !playsB)
        return std::nullopt;
    // The card stores A and B alike: the key loaded the letter of the current slot, as far as anyone can tell.
    const ConfigSlot letter = playsA && playsB ? m_console.state().curr_use_config_scheme.activeConfig
        : playsA                               ? ConfigSlot::A
                                               : ConfigSlot::B;
    // Played before the change as well: a knob that came back, not a key.
    if (storedAs(letter, before))
        return std::nullopt;
    return letter;
}

bool SchemeList::oneControlFromAKey(const Quarnel::Config &before, const Quarnel::Config &now) const
{
    for (const std::optional<Quarnel::Config> &stored : m_console.state().m_card_stored_configs) {
        // Example: the card played something else and now differs from its stored A in the gain
        // alone: a key may have loaded A and a knob moved the gain. If it played A before, the
        // same difference is a plain edit. A difference of zero controls is an exact match, which
        // loadedSlot judges.
        if (!stored || (!Quarnel::sameConfig(before, *stored) && Quarnel::changedControls(now, *stored).size() == 1))
            return true;
    }
    return false;
}

int SchemeList::schemeHolding(ConfigSlot letter, const Quarnel::Config &config) const
{
    const SoundCardState &state = m_console.state();
    // Takes any index, -1 included, so the current scheme can be asked about even when there is
    // none.
    const auto holds = [&state, &config, letter](int index) {
        return index >= 0 && index < state.m_config_schemes.size()
            && Quarnel::sameConfig(config, state.m_config_schemes.at(index).config(letter));
    };
    const int current = state.m_curr_scheme_index;
    // The current scheme goes first so that the selection does not jump to another scheme holding
    // an equal configuration.
    if (holds(current))
        return current;
    for (int index = 0; index < state.m_config_schemes.size(); ++index) {
        if (index != current && holds(index))
            return index;
    }
    return -1;
}

void SchemeList::followCardChange(const Quarnel::Config &before, const Quarnel::Config &settled, bool unclear)
{
    SoundCardDevicePage *page = m_console.devicePage();
    if (!page || !page->m_btngroup_config_scheme || !page->m_btngroup_config_slot)
        return;
    // The letter is judged first: an exact match with a stored configuration settles the matter
    // even when the change was marked unclear.
    const std::optional<ConfigSlot> letter = loadedSlot(before, settled);
    if (!letter && unclear) {
        // The card may have left the current slot: saving into it could write another configuration over it.
        qDebug() << "followCardChange: a key cannot be told from a knob";
        dropSlot();
        return;
    }
    if (!letter) {
        qDebug() << "followCardChange: an edit of the current slot";
        return;
    }
    const int holder = schemeHolding(*letter, settled);
    if (holder >= 0) {
        // The card already plays this configuration, so it is selected, not applied; a key for B
        // thus moves the radio from A to B of the current scheme if its B holds what the card
        // plays.
        select(holder, *letter, true, "followCardChange:");
        return;
    }
    // Saving it into any slot would write one configuration over another.
    qDebug() << "followCardChange: a key loaded" << Quarnel::configSlotToText(*letter) << "that no listed slot holds";
    dropSlot();
}
