/*
 * Builds a page with tactic check boxes beside a list of saved combinations, and turns the ticked
 * boxes into EQ bands that a hook writes to the device. Picking a saved row runs the other way:
 * its stored EQ text is matched back to the boxes, then the apply button is clicked in code, so a
 * pick and a manual apply share one path. Cloud requests run under m_b_busy, which blocks
 * overlapping saves, deletes and picks. The widgets exist only after createTacticalAwarenessPage,
 * so it has to run before the handlers that use them.
 */
#include "TacticalAwarenessPage.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "CloudPort.h"
#include "CustomDelegate.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "ListRowHeight.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RoundedWidget.h"
#include "StyledListWidget.h"
#include "UiHooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kShortToastMs = 1500;
constexpr int kToastMs = 2000;
constexpr int kRowHeight = 50;
// The row widget and its radio button both carry the full entry under this property, so handlers
// can start from either one.
const char *const kEntryProperty = "bind_tc_datastruct";
const char *const kDeleteIdProperty = "delete_tc_id";
const char *const kInsertPath = "v1/eqManage/insertTacticalAwareness";
const char *const kDeletePath = "v1/eqManage/deleteTacticalAwarenessById/";

// Looks the radio up by object name, so the name set in addListWidgetItemToTacticalAwareness must
// stay the same as this one. A null row gives a null radio.
QRadioButton *radioOf(const QWidget *row)
{
    return row ? row->findChild<QRadioButton *>(QStringLiteral("radio_diy_item")) : nullptr;
}

} // namespace

TacticalAwarenessPage::TacticalAwarenessPage(AppShell &shell, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_hooks(std::move(hooks))
{
}

StyledListWidget *TacticalAwarenessPage::createList()
{
    auto *list = new StyledListWidget;
    list->setObjectName(QStringLiteral("listwidget_diy_tc_item"));
    // The ignored horizontal policy keeps the list's own width hint out of the layout, leaving the
    // column width to the card and the stretch factors.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    list->setContentsMargins(0, 0, 0, 0);
    addDropShadow(list, 24, 30);
    list->setItemDelegate(new CustomDelegate(list));
    return list;
}

// The new column is handed back through the layout reference so the caller can add its content
// below the title. The card has no parent until it is added to the page's layout.
RoundedWidget *TacticalAwarenessPage::createCard(const QString &name, const QString &title, QVBoxLayout *&layout)
{
    auto *card = new RoundedWidget;
    card->setObjectName(name);
    card->setContentsMargins(0, 0, 0, 0);
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("label_tc_title"));
    layout->addWidget(label);
    return card;
}

QWidget *TacticalAwarenessPage::createTacticalAwarenessPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    pageLayout->setSpacing(16);

    QVBoxLayout *combinationLayout = nullptr;
    RoundedWidget *combination
        = createCard(QStringLiteral("rwidget_tactical_combination"), tr("战术搭配"), combinationLayout);
    combination->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listwidget_tc_combination = createList();
    // The label order is the tactic index order: label t belongs to the box whose state
    // tickedTactics hands to TacticTable at position t. Reordering labels alone would make a box
    // apply another tactic.
    const QString labels[TacticTable::TacticCount]
        = { tr("脚步声增强"), tr("脚步声方位增强"), tr("枪声炸耳感弱化"), tr("枪声方位感增强"), tr("打击感增强") };
    // Both lists are emptied and refilled together so that index t refers to the same tactic in
    // each; onTacticRowClicked relies on this to get from a list item to its box.
    m_vec_checkbox_tc_item.clear();
    m_list_tc_items.clear();
    for (int t = 0; t < TacticTable::TacticCount; ++t) {
        auto *box = new QCheckBox(labels[t]);
        box->setObjectName(QStringLiteral("m_checkbox_tc_item%1").arg(t + 1));
        auto *item = new QListWidgetItem(m_listwidget_tc_combination);
        setListRowHeight(item, kRowHeight);
        m_listwidget_tc_combination->setItemWidget(item, box);
        m_vec_checkbox_tc_item << box;
        m_list_tc_items << item;
    }
    combinationLayout->addWidget(m_listwidget_tc_combination);
    m_linedit_tc_name = new QLineEdit;
    m_linedit_tc_name->setObjectName(QStringLiteral("linedit_tc_name"));
    m_linedit_tc_name->setPlaceholderText(tr("请输入自定义战术名称(最多15字)"));
    m_linedit_tc_name->setAlignment(Qt::AlignCenter);
    combinationLayout->addWidget(m_linedit_tc_name);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_btn_tc_save = new QPushButton(tr("保存"));
    m_btn_tc_save->setObjectName(QStringLiteral("btn_tc_save"));
    m_btn_tc_apply = new QPushButton(tr("应用"));
    m_btn_tc_apply->setObjectName(QStringLiteral("btn_tc_apply"));
    buttons->addWidget(m_btn_tc_save);
    buttons->addWidget(m_btn_tc_apply);
    combinationLayout->addLayout(buttons);
    pageLayout->addWidget(combination, 4);

    QVBoxLayout *reserveLayout = nullptr;
    RoundedWidget *reserve = createCard(QStringLiteral("rwidget_tactical_reserve"), tr("战术储备"), reserveLayout);
    m_listwidget_diy_tc_item = createList();
    reserveLayout->addWidget(m_listwidget_diy_tc_item);
    pageLayout->addWidget(reserve, 4);
    m_buttongroup_tc_reserve = new QButtonGroup(this);
    m_buttongroup_tc_reserve->setExclusive(true);

    // The blank label takes up the third share of the width, so 1100 pixels of free space divide
    // into about 400, 400 and 300.
    pageLayout->addWidget(new QLabel, 3);

    connect(m_linedit_tc_name, &QLineEdit::textChanged, this, &TacticalAwarenessPage::onTacticalNameChanged);
    connect(m_btn_tc_save, &QPushButton::clicked, this, &TacticalAwarenessPage::onTacticalSaveClicked);
    // buttonClicked is emitted for a user's click or for click(), but not for setChecked. Marking
    // a row in code therefore never starts an apply through this connection.
    connect(m_buttongroup_tc_reserve, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &TacticalAwarenessPage::onTacticalReserveButtonClicked);
    connect(m_listwidget_tc_combination, &QListWidget::itemClicked, this, &TacticalAwarenessPage::onTacticRowClicked);
    connect(m_btn_tc_apply, &QPushButton::clicked, this, &TacticalAwarenessPage::onTacticalApplyClicked);
    return page;
}

// ---- tactics

QVector<bool> TacticalAwarenessPage::tickedTactics() const
{
    QVector<bool> ticked;
    for (const QCheckBox *box : m_vec_checkbox_tc_item)
        ticked << box->isChecked();
    return ticked;
}

bool TacticalAwarenessPage::getTacticalAwarenessEQData(QVector<int> &types, QVector<double> &freqs,
                                                       QVector<double> &gains, QVector<double> &qs) const
{
    return TacticTable::getTacticalAwarenessEQData(tickedTactics(), types, freqs, gains, qs);
}

void TacticalAwarenessPage::matchTacticalCombinationByEqStr(const QString &eqStr)
{
    // click() toggles, so only boxes that differ from the result are clicked. With found {true,
    // false} and both boxes ticked, box 0 is left alone and box 1 is unticked. value(t) reads as
    // false if the result is shorter than the box list.
    const QVector<bool> found = TacticTable::tacticsIn(eqStr, m_hooks.formatEqStr);
    for (int t = 0; t < m_vec_checkbox_tc_item.size(); ++t) {
        if (found.value(t) != m_vec_checkbox_tc_item.at(t)->isChecked())
            m_vec_checkbox_tc_item.at(t)->click();
    }
}

void TacticalAwarenessPage::onTacticRowClicked(QListWidgetItem *item)
{
    // An item that is not in the list gives -1 and is ignored.
    const int t = m_list_tc_items.indexOf(item);
    if (t >= 0)
        m_vec_checkbox_tc_item.at(t)->click();
}

bool TacticalAwarenessPage::tickedEqOrToast(TickedEq &eq, const char *logTag)
{
    if (!getTacticalAwarenessEQData(eq.types, eq.freqs, eq.gains, eq.qs)) {
        qDebug() << "tc_apply getTacticalAwarenessEQData " << " 未选中任何战术项！";
        m_shell.toast(tr("未选中任何战术项！"), kShortToastMs, Toast::Info);
        return false;
    }
    // The text is formatted from the same gains, frequencies and Q values that are applied or
    // saved, which lets an applied EQ be compared with the stored text of the reserve rows.
    eq.text = m_hooks.formatEqStr(eq.gains, eq.freqs, eq.qs);
    qDebug() << logTag << eq.text;
    return true;
}

QString TacticalAwarenessPage::tacticalCaption(const QString &name) const
{
    return tr("战术感知") + QStringLiteral(" - ") + name;
}

void TacticalAwarenessPage::onTacticalApplyClicked()
{
    if (GLOB_CurrDeviceFamily == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return;
    }
    // Only the DspDongle family goes on to a write; the other connected families leave here
    // without a notice.
    if (GLOB_CurrDeviceFamily != DeviceFamily::DspDongle)
        return;
    TickedEq eq;
    if (!tickedEqOrToast(eq, "tc_apply DATA : "))
        return;
    if (m_hooks.applyTactics(eq.types, eq.freqs, eq.gains, eq.qs) != 0) {
        m_shell.toast(tr("战术储备应用失败"), kShortToastMs, Toast::Error);
        return;
    }
    m_shell.toast(tr("战术储备应用成功"), kShortToastMs, Toast::Success);
    // Runs only after a successful write, so a failed apply leaves the marked row and the caption
    // as they were.
    selectReserveOfAppliedText(eq.text);
    m_hooks.clearOtherPages();
    m_listwidget_diy_tc_item->viewport()->update();
}

void TacticalAwarenessPage::selectReserveOfAppliedText(const QString &text)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while rows are unmarked and restored before the caption is decided.
    m_buttongroup_tc_reserve->setExclusive(false);
    bool matched = false;
    for (int i = 0; i < m_listwidget_diy_tc_item->count() && !matched; ++i) {
        QWidget *row = reserveRow(i);
        const GameEqInfo entry = rowEntry(row);
        qDebug() << "game_eq_info.id(" << entry.id << GLOB_CurrMatchEqID << ")";
        qDebug() << "game_eq_info.gameEqData(" << entry.gameEqData << text << ")";
        matched = tacticalTextsMatch(text, entry.gameEqData);
        // The id is kept globally because selectReserveOfDeviceEq later passes it to
        // findTacticalReserve along with the device's EQ text.
        if (matched)
            GLOB_CurrMatchEqID = entry.id;
        m_listwidget_diy_tc_item->item(i)->setSelected(matched);
        if (QRadioButton *radio = radioOf(row))
            radio->setChecked(matched);
        if (matched)
            m_hooks.showCaption(tacticalCaption(entry.gameNameZh));
    }
    m_buttongroup_tc_reserve->setExclusive(true);
    // With no match the loop has visited and unchecked every row, so checkedButton is null and the
    // caption falls back to the custom-tactic name. With a match the caption was already set
    // inside the loop.
    if (!m_buttongroup_tc_reserve->checkedButton())
        m_hooks.showCaption(tacticalCaption(tr("自定义战术")));
}

// ---- the reserve rows

GameEqInfo TacticalAwarenessPage::rowEntry(const QWidget *row)
{
    // A null row, or one without the property, yields a default-constructed entry rather than an
    // error.
    return row ? row->property(kEntryProperty).value<GameEqInfo>() : GameEqInfo();
}

QWidget *TacticalAwarenessPage::reserveRow(int i) const
{
    // An index outside the list gives a null item and so a null row, which rowEntry and radioOf
    // both accept.
    QListWidgetItem *item = m_listwidget_diy_tc_item->item(i);
    return item ? m_listwidget_diy_tc_item->itemWidget(item) : nullptr;
}

// Compares pointers without reading through row, so it can also answer for a widget that has left
// the list; the result is then -1.
int TacticalAwarenessPage::rowOf(const QWidget *row) const
{
    for (int i = 0; i < m_listwidget_diy_tc_item->count(); ++i) {
        if (reserveRow(i) == row)
            return i;
    }
    return -1;
}

void TacticalAwarenessPage::addListWidgetItemToTacticalAwareness(QListWidget *list, QButtonGroup *group,
                                                                 const GameEqInfo &entry)
{
    const QVariant bound = QVariant::fromValue(entry);
    auto *item = new QListWidgetItem(list);
    setListRowHeight(item, kRowHeight);
    auto *row = new QWidget;
    row->setContentsMargins(0, 0, 0, 0);
    row->setProperty(kEntryProperty, bound);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(24);
    auto *radio = new QRadioButton(entry.gameNameZh);
    radio->setObjectName(QStringLiteral("radio_diy_item"));
    radio->setProperty(kEntryProperty, bound);
    // The group id is the numeric entry id, or 0 when the text does not parse: "42" gives 42 and
    // "a1" gives 0. Several rows may thus share 0, so the handlers identify an entry by its
    // property and not by the group id.
    bool numeric = false;
    const int id = entry.id.toInt(&numeric, 10);
    group->addButton(radio, numeric ? id : 0);
    layout->addWidget(radio);
    layout->addStretch();
    auto *remove = new ClickableLabel;
    remove->setObjectName(QStringLiteral("clabel_delete"));
    remove->setProperty(kDeleteIdProperty, entry.id);
    layout->addWidget(remove);
    // From here the list manages the row widget, and the radio and the delete label go with it as
    // its children.
    list->setItemWidget(item, row);
    qDebug() << "addListWidgetItemToTacticalAwareness clabel_delete->setProperty delete_tc_id " << entry.id;

    // The row is the context object of all three connections, so they end when it is destroyed.
    // This matters most for the list's signal below: the list outlives its rows and would
    // otherwise call a lambda holding a dead pointer.
    connect(remove, &ClickableLabel::clicked, row, [this, row] { onTacticalReserveDeleteClicked(row); });
    connect(radio, &QRadioButton::clicked, row, [this, row] { onTacticalReserveRadioClicked(row); });
    // Each row adds its own connection to the list's signal, and the comparison lets only the
    // clicked row respond. With three rows, one click runs three lambdas and one of them picks.
    connect(list, &QListWidget::itemClicked, row, [this, list, row](QListWidgetItem *clicked) {
        if (list->itemWidget(clicked) == row)
            onTacticalReserveRowClicked(row);
    });
}

void TacticalAwarenessPage::uncheckReserve()
{
    // Exclusivity has to be off here, or the checked radio would stay checked through
    // setChecked(false).
    m_buttongroup_tc_reserve->setExclusive(false);
    for (int i = 0; i < m_listwidget_diy_tc_item->count(); ++i) {
        m_listwidget_diy_tc_item->item(i)->setSelected(false);
        if (QRadioButton *radio = radioOf(reserveRow(i)))
            radio->setChecked(false);
    }
    m_buttongroup_tc_reserve->setExclusive(true);
    m_listwidget_diy_tc_item->viewport()->update();
}

void TacticalAwarenessPage::clearTCCheckedStatus()
{
    // The list is null until the page has been built; there is nothing to clear before that.
    if (!m_listwidget_tc_combination)
        return;
    for (int t = 0; t < m_vec_checkbox_tc_item.size(); ++t) {
        // setChecked sets a fixed state, whereas click() would tick the boxes that are currently
        // clear.
        m_vec_checkbox_tc_item.at(t)->setChecked(false);
        m_list_tc_items.at(t)->setSelected(false);
    }
    uncheckReserve();
}

void TacticalAwarenessPage::clearSelection()
{
    if (!m_listwidget_tc_combination)
        return;
    // Unlike clearTCCheckedStatus, this leaves the item selection of the combination list alone
    // and only repaints it.
    for (QCheckBox *box : qAsConst(m_vec_checkbox_tc_item))
        box->setChecked(false);
    m_listwidget_tc_combination->viewport()->update();
    uncheckReserve();
}

void TacticalAwarenessPage::dropReserve()
{
    if (!m_listwidget_diy_tc_item)
        return;
    m_list_game_tc_info.clear();
    // buttons() returns a separate list, so removing from the group while looping is fine. The
    // radios leave the group before the rows are cleared, so the duplicate-name test in
    // onTacticalSaveClicked stops seeing them at once.
    for (QAbstractButton *button : m_buttongroup_tc_reserve->buttons())
        m_buttongroup_tc_reserve->removeButton(button);
    m_listwidget_diy_tc_item->clear();
}

// ---- opening the page

void TacticalAwarenessPage::openPage()
{
    // The fetch below can let other events run, so a second opening may arrive while it waits.
    // Returning here keeps that opening from fetching again and adding each row twice.
    if (!m_listwidget_diy_tc_item || m_b_busy)
        return;
    m_linedit_tc_name->clear();
    if (m_listwidget_diy_tc_item->count() > 0)
        return;
    // The fetch hook appends to the list it is given, so entries left from before would appear
    // twice.
    m_list_game_tc_info.clear();
    m_b_busy = true;
    const bool fetched = m_hooks.fetchReserve(m_list_game_tc_info);
    m_b_busy = false;
    // A failed fetch leaves the list without rows, so the next opening passes the count test above
    // and tries again.
    if (!fetched) {
        qDebug() << "getGamePageContent TA_GAME_INDEX fail ";
        return;
    }
    for (const GameEqInfo &entry : qAsConst(m_list_game_tc_info))
        addListWidgetItemToTacticalAwareness(m_listwidget_diy_tc_item, m_buttongroup_tc_reserve, entry);
    selectReserveOfDeviceEq();
}

void TacticalAwarenessPage::selectReserveOfDeviceEq()
{
    if (!m_listwidget_diy_tc_item)
        return;
    // One entry is collected per row, empty ones included, so the index found below is also the
    // row number.
    QVector<GameEqInfo> entries;
    for (int i = 0; i < m_listwidget_diy_tc_item->count(); ++i)
        entries << rowEntry(reserveRow(i));
    const int found = findTacticalReserve(entries, GLOB_EQData4Device, GLOB_CurrMatchEqID);
    if (found >= 0) {
        if (QRadioButton *radio = radioOf(reserveRow(found))) {
            // The radio's signals are blocked because this only shows what the device already
            // holds.
            const QSignalBlocker blocker(radio);
            radio->setChecked(true);
        }
    }
    // The boxes are matched even if no row was found, so an EQ that was never saved still shows
    // its tactics. This does not click the apply button, so nothing is written back to the device.
    matchTacticalCombinationByEqStr(GLOB_EQData4Device);
    if (found >= 0) {
        m_listwidget_diy_tc_item->item(found)->setSelected(true);
        m_hooks.showCaption(tacticalCaption(entries.at(found).gameNameZh));
    }
    m_listwidget_diy_tc_item->viewport()->update();
}

// ---- name, save and delete

void TacticalAwarenessPage::onTacticalNameChanged(const QString &text)
{
    // Size counts UTF-16 units, so an emoji that needs a surrogate pair counts as two. Sixteen
    // plain letters are cut to 15. Fourteen letters plus such an emoji also make 16 units, but
    // index 14 is then a high surrogate, so only 14 units are kept.
    if (text.size() <= NameLimit)
        return;
    // Never keep half of a surrogate pair.
    const int keep = text.at(NameLimit - 1).isHighSurrogate() ? NameLimit - 1 : NameLimit;
    {
        // setText emits textChanged, which would call this slot again from within itself.
        const QSignalBlocker blocker(m_linedit_tc_name);
        m_linedit_tc_name->setText(text.left(keep));
    }
    m_linedit_tc_name->setCursorPosition(keep);
    QToolTip::showText(m_linedit_tc_name->mapToGlobal(QPoint(0, 0)), tr("战术名称不能超过15字"), m_linedit_tc_name);
}

QByteArray TacticalAwarenessPage::postWithAuth(const QString &path, const QJsonObject &body) const
{
    // The base URL and the path are joined as they are, and the path constants have no leading
    // slash, so the base has to end with one.
    return HttpMgr::getInstance()->syncHttpReqWithAuth(QUrl(GLOB_ApiBaseUrl + path), body, GLOB_LoginAuthorization,
                                                    false, m_i_request_timeout_ms);
}

void TacticalAwarenessPage::onTacticalSaveClicked()
{
    if (m_b_busy)
        return;
    if (GLOB_CurrDeviceFamily == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return;
    }
    const QString name = m_linedit_tc_name->text().trimmed();
    if (name.isEmpty()) {
        m_shell.toast(tr("自定义战术名称不能为空，请先输入"), kShortToastMs, Toast::Error);
        return;
    }
    // The trimmed name is compared exactly, case included, with the radio texts of the rows in the
    // group. The test runs before any request is sent.
    for (const QAbstractButton *button : m_buttongroup_tc_reserve->buttons()) {
        if (button->text() == name) {
            m_shell.toast(tr("该战术名称已存在，请修改后重试"), kShortToastMs, Toast::Info);
            return;
        }
    }
    TickedEq eq;
    if (!tickedEqOrToast(eq, "tc_save DATA : "))
        return;
    // Holding the shared pointer keeps the record valid while the body is built. Without a record
    // deviceName is empty and currentDeviceName is left out.
    const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo;
    QJsonObject body { { QStringLiteral("deviceName"), device ? device->modelName : QString() },
                       { QStringLiteral("eqName"), name },
                       { QStringLiteral("eqData"), eq.text },
                       { QStringLiteral("platform"), QStringLiteral("PC") } };
    if (device)
        body.insert(QStringLiteral("currentDeviceName"), device->modelName);

    // requireLogin is reached only when no one is logged in; if it returns false the save ends
    // here, with the typed name and the ticks untouched.
    if (!GLOB_IsLogged
        && !m_shell.cloud().requireLogin(tr("保存战术"), tr("保存战术到云端需先登录才可进行，若需要请点击确认跳转登录界面，"
                                                            "不需要则点击取消")))
        return;

    // Set after the checks that return without resetting it. Each later exit must clear it first,
    // or saving, deleting and picking would stay blocked.
    m_b_busy = true;
    const ApiResult reply = HttpMgr::getInstance()->parseApiResult(postWithAuth(QLatin1String(kInsertPath), body));
    qDebug() << "tc_save syncHttpReqWithAuth " << body << " ret " << reply.code << " msg " << reply.msg;
    if (reply.code != 0) {
        m_b_busy = false;
        m_shell.toast(tr("保存到云端个人战术储备失败"), kShortToastMs, Toast::Error);
        return;
    }
    m_shell.toast(tr("保存到云端个人战术储备成功"), kShortToastMs, Toast::Success);
    // The insert request carries no id, yet a row needs one to be deleted, so the list is read
    // back from the cloud. It goes into a temporary list, so a failed fetch leaves the existing
    // entries and rows intact.
    QVector<GameEqInfo> fresh;
    const bool fetched = m_hooks.fetchReserve(fresh);
    m_b_busy = false;
    if (!fetched) {
        qDebug() << "getGamePageContent TA_GAME_INDEX fail " << 4;
        return;
    }
    appendNewEntries(fresh);
    m_linedit_tc_name->clear();
    qDebug() << "m_listwidget_diy_tc_item count " << m_listwidget_diy_tc_item->count();
    markLastRowWithoutSeparator();
}

void TacticalAwarenessPage::appendNewEntries(const QVector<GameEqInfo> &fresh)
{
    // Each added id joins this list too, so a repeated id in the reply yields one row. With rows 7
    // and 8 and a reply of 7, 8, 9, 9, a single row for 9 is appended.
    QStringList shown;
    for (int i = 0; i < m_listwidget_diy_tc_item->count(); ++i)
        shown << rowEntry(reserveRow(i)).id;
    for (const GameEqInfo &entry : fresh) {
        if (shown.contains(entry.id))
            continue;
        qDebug() << "tc_save new entry" << entry.id << entry.gameNameZh << entry.gameNameZhHant << entry.gameNameEn
                 << entry.gameNameJa << entry.gameDetailZh << entry.gameDetailZhHant << entry.gameDetailEn
                 << entry.gameDetailJa << entry.gameImage << entry.gameEqPointCount << entry.gameEqData;
        m_list_game_tc_info << entry;
        shown << entry.id;
        addListWidgetItemToTacticalAwareness(m_listwidget_diy_tc_item, m_buttongroup_tc_reserve, entry);
    }
}

void TacticalAwarenessPage::markLastRowWithoutSeparator()
{
    if (auto *delegate = qobject_cast<CustomDelegate *>(m_listwidget_diy_tc_item->itemDelegate())) {
        // Hidden separators are kept by row number, so the mark on the former last row is dropped
        // before the new one is set. With three rows, row 2 becomes the one without a line.
        delegate->clearHiddenSeparatorRows();
        delegate->setSeparatorHidden(m_listwidget_diy_tc_item->count() - 1, true);
    }
    m_listwidget_diy_tc_item->viewport()->update();
}

void TacticalAwarenessPage::onTacticalReserveDeleteClicked(QWidget *row)
{
    // The busy flag is tested first, so no confirmation dialog opens while another request is
    // waiting.
    if (m_b_busy || !m_shell.confirm(tr("提示"), tr("确定删除该战术储备吗?")))
        return;
    const QWidget *label = row->findChild<QWidget *>(QStringLiteral("clabel_delete"));
    const QString id = label ? label->property(kDeleteIdProperty).toString() : QString();
    qDebug() << "addListWidgetItemToTacticalAwareness ClickableLabel::clicked clabel_delete " << id;
    if (id.isEmpty()) {
        qWarning() << "tactical reserve row without an id: nothing to delete";
        return;
    }
    // The row is removed only after the server accepts the deletion; a failed request leaves both
    // row and entry in place.
    m_b_busy = true;
    const ApiResult reply = HttpMgr::getInstance()->parseApiResult(
        postWithAuth(QLatin1String(kDeletePath) + HttpMgr::encodeUrlValue(id), QJsonObject()));
    m_b_busy = false;
    if (reply.code != 0) {
        qDebug() << "删除请求失败:" << reply.msg;
        return;
    }
    // The position is looked up after the request, since the list may have changed while it
    // waited. If the row has gone, its pointer is not used any further.
    const int i = rowOf(row);
    if (i < 0)
        return;
    qDebug() << "m_list_game_tc_info size defore " << m_list_game_tc_info.size();
    QRadioButton *radio = radioOf(row);
    const GameEqInfo entry = radio ? radio->property(kEntryProperty).value<GameEqInfo>() : rowEntry(row);
    for (int k = 0; k < m_list_game_tc_info.size(); ++k) {
        if (m_list_game_tc_info.at(k).id == entry.id) {
            m_list_game_tc_info.removeAt(k);
            break;
        }
    }
    qDebug() << "m_list_game_tc_info size after" << m_list_game_tc_info.size();
    // Taking the radio out of the group now frees its name for a new save without waiting for the
    // widget to be destroyed.
    if (radio)
        m_buttongroup_tc_reserve->removeButton(radio);
    QListWidgetItem *item = m_listwidget_diy_tc_item->item(i);
    // This handler was started by a label inside the row. Qt schedules the removed item widget for
    // later deletion, so the label still exists when its click handler returns.
    m_listwidget_diy_tc_item->removeItemWidget(item);
    // takeItem passes ownership of the item to the caller, so it has to be deleted here.
    delete m_listwidget_diy_tc_item->takeItem(i);
    m_listwidget_diy_tc_item->viewport()->update();
}

// ---- picking

void TacticalAwarenessPage::onTacticalReserveButtonClicked(QAbstractButton *button)
{
    if (m_b_busy)
        return;
    // Tested before the boxes are changed, so a pick without a device leaves the ticked tactics as
    // they were.
    if (GLOB_CurrDeviceFamily == DeviceFamily::None) {
        m_shell.toast(tr("当前尚未连接设备"), kToastMs, Toast::Error);
        return;
    }
    // The boxes have to match the entry before the click, because the apply handler takes its
    // bands from the boxes and not from the picked entry.
    matchTacticalCombinationByEqStr(button->property(kEntryProperty).value<GameEqInfo>().gameEqData);
    m_btn_tc_apply->click();
}

void TacticalAwarenessPage::onTacticalReserveRowClicked(QWidget *row)
{
    QRadioButton *radio = radioOf(row);
    if (m_b_busy || !radio)
        return;
    // setChecked does not emit buttonClicked, so the group's handler stays silent and the matching
    // and apply are done here, once per row click.
    radio->setChecked(true);
    matchTacticalCombinationByEqStr(radio->property(kEntryProperty).value<GameEqInfo>().gameEqData);
    m_btn_tc_apply->click();
}

void TacticalAwarenessPage::onTacticalReserveRadioClicked(QWidget *row)
{
    const int i = rowOf(row);
    // setCurrentRow does not emit itemClicked, so this only moves the list's current row. The
    // apply for a click on the radio itself comes from the group's signal, which keeps it to a
    // single write.
    if (i >= 0)
        m_listwidget_diy_tc_item->setCurrentRow(i);
}
