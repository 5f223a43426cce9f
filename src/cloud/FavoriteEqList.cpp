/*
 * Fetches the user's cloud favourites page by page, joins them with the local ones and puts the
 * resulting cards into the view. A group click asks for page 1 and sizes the pager; a page change
 * asks for one page and lets the paginator merge it. Both go through send(), and their replies are
 * checked against the generation, and for page changes the page's serial, before anything is
 * shown. A failed request is turned into an empty reply, so the local favourites still appear.
 * Adding and removing touch only the local table and report through favoritesChanged.
 */
#include "FavoriteEqList.h"

#include "AppShell.h"
#include "CloudListContext.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "FavoriteEQPaginator.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "PagedWidget.h"
#include "SoundEffectPort.h"
#include "SubmitDialog.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>

namespace {

const char *const kDashes = "------------------------------------------";
const char *const kElapsed = "use time elapsed (ms):";

// Each favourites page has its own key in the shared item map, so the entries of one page can be
// replaced without touching those of another.
int pageKeyOf(int pageIndex)
{
    return EqItemConversion::FavoritesBase + pageIndex;
}

} // namespace

// Until setCurrentGroup() is called the group counts as Favorites, so replies are not dropped for
// the group shown.
FavoriteEqList::FavoriteEqList(AppShell &shell, CloudListContext &context, EqCardBuilder &cards,
                               EqCardBuilder::ItemMap &items, FavoriteEQPaginator &paginator,
                               LoginCheck requireLogin, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(context)
    , m_cards(cards)
    , m_items(items)
    , m_paginator(paginator)
    , m_requireLogin(std::move(requireLogin))
    , m_runDialog([](QDialog *dialog) { return dialog->exec(); })
    , m_group([] { return int(EqCardBuilder::Favorites); })
    , m_view(new EqListView(QStringLiteral("my_collects"), QStringLiteral("paged_widget_my_collects"), this))
{
    connect(m_view, &EqListView::pageChanged, this, &FavoriteEqList::onMyCollectsPageChanged);
}

QJsonObject FavoriteEqList::body(int page) const
{
    QJsonObject json { { QStringLiteral("page"), page },
                       { QStringLiteral("pageSize"), kPageSize },
                       { QStringLiteral("deviceName"), m_shell.devicePages().getCurrEarDeviceName() },
                       { QStringLiteral("eqPointNum"), m_shell.devicePages().getCurrEarDeviceEQPointCount() } };
    // The model name is sent only when there is a device record to take it from.
    if (CloudListContext::hasDeviceRecord())
        json.insert(QStringLiteral("currentDeviceName"), CloudListContext::displayModelName());
    return json;
}

// The step pointer is kept until the reply arrives, so it must be a string literal or live as long
// as one.
void FavoriteEqList::send(int page, const char *step, std::function<void(const ApiResponse &, bool)> handle)
{
    const qint64 started = m_shell.elapsedMs();
    const QJsonObject json = body(page);
    qDebug().noquote() << kDashes;
    qDebug().noquote() << "GET_COLLECT" << page << QJsonDocument(json).toJson(QJsonDocument::Compact);
    // The request can outlive this object. The handlers passed in capture a plain this, so the
    // check in the callback has to come before the handler is called.
    QPointer<FavoriteEqList> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReqEQList(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getCollectEq")), json,
        [self, handle, step, started](const ApiResponse &reply, bool ok) {
            if (!self)
                return;
            qDebug() << "0" << step << "asyncHttpPostReqEQList" << kElapsed << self->m_shell.elapsedMs() - started;
            handle(reply, ok);
        },
        GLOB_LoginAuthorization, kTimeoutMs);
}

// Both conditions are needed: the transfer must have worked and the server must have answered with
// code 0. The empty reply sends the handlers down their normal path with local rows only.
ApiResponse FavoriteEqList::usable(const ApiResponse &reply, bool ok)
{
    if (ok && reply.code == 0)
        return reply;
    qWarning().noquote() << "collect EQ network failed, continue with local favorites:"
                         << (reply.msg.isEmpty() ? QStringLiteral("请求失败") : reply.msg) << "code" << reply.code;
    return ApiResponse();
}

// Shared by adding and removing; opening the list asks with a text of its own.
bool FavoriteEqList::requireCollectLogin() const
{
    return m_requireLogin(tr("收藏"),
                          tr("收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消"));
}

QString FavoriteEqList::localDeviceKey() const
{
    return m_context.conversion().localDeviceKey();
}

QList<FavoriteEQData> FavoriteEqList::localFavorites() const
{
    DatabaseManager *store = DatabaseManager::instance();
    const QString key = localDeviceKey();
    // The user's own rows win as a whole: a single one is enough to hide the rows other users kept
    // for this device.
    const QList<FavoriteEQData> own = store->getUserFavoriteEQData(key, store->getCurrentUser().userId);
    return own.isEmpty() ? store->getFavoriteEQDataByDeviceName(key) : own;
}

void FavoriteEqList::onMyCollectsClicked()
{
    if (!m_requireLogin(tr("音效配置"),
                        tr("查看个人音效收藏需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消")))
        return;
    m_shell.soundEffect().setLibraryBarShown(-1);
    // A new generation makes pending replies stale, both those of earlier clicks and those of page
    // changes.
    const int generation = ++m_generation;
    send(1, "m_gbtn_my_collects QPushButton::clicked", [this, generation](const ApiResponse &reply, bool ok) {
        // Only the newest click's reply, and only while the favourites show.
        if (generation != m_generation || m_group() != EqCardBuilder::Favorites) {
            qDebug() << "favourites reply dropped: a newer request was sent or the group changed";
            return;
        }
        // From here on the pager's count belongs to this click, which lets
        // onMyCollectsPageChanged() ask for single pages again.
        m_countedGeneration = generation;
        onCollectEqListReply(reply, ok);
    });
}

void FavoriteEqList::onMyCollectsPageChanged(int page)
{
    if (page < 1)
        return;
    // The pager still counts the favourites asked for before the latest click: their first page and count are
    // asked for again.
    if (m_countedGeneration != m_generation) {
        onMyCollectsClicked();
        return;
    }
    const int pageIndex = page - 1;
    const int generation = m_generation;
    // Serials are kept per page, so replies for different pages can all be taken while a repeated
    // request replaces the one before. If page 3 is asked for twice with serials 5 and 6, the
    // reply to 5 is dropped and the reply to 6 is shown.
    const int serial = ++m_nextSerial;
    m_pageSerials[pageIndex] = serial;
    send(page, "m_paged_widget_my_collects pageChanged",
         [this, generation, serial, pageIndex](const ApiResponse &reply, bool ok) {
             if (generation != m_generation || m_pageSerials.value(pageIndex) != serial
                 || m_group() != EqCardBuilder::Favorites) {
                 qDebug() << "favourites page reply dropped:" << pageIndex + 1;
                 return;
             }
             onCollectEqPageReply(reply, ok, pageIndex);
         });
}

void FavoriteEqList::logPage(int pageIndex)
{
    // Not a pure read: page() raises the paginator's request signals for rows it does not hold.
    const FavoritePageResult result = m_paginator.page(pageIndex);
    qDebug().noquote() << kDashes;
    qDebug() << "getTotalPages" << m_paginator.getTotalPages() << "FavoriteEQPage";
    qDebug() << "currentPage   :" << result.currentPage << "totalPages    :" << result.totalPages
             << "totalNetwork  :" << result.totalNetwork << "totalLocal    :" << result.totalLocal
             << "totalItems    :" << result.totalItems << "hasMore       :" << result.hasMore;
    for (const FavoriteEQItem &item : result.items)
        qDebug() << "FavoriteEQItem:" << item.name << item.source << item.eqId << item.deviceName << item.eqData;
}

void FavoriteEqList::onCollectEqListReply(const ApiResponse &reply, bool ok)
{
    const ApiResponse response = usable(reply, ok);
    const QList<FavoriteEQData> locals = localFavorites();
    const int localCount = locals.size();
    // The total may be smaller than the rows that came with the reply; taking the larger keeps
    // those rows within the count.
    const int networkCount = qMax(response.total, response.content.size());
    PagedWidget *pager = m_view->pager();
    // With nothing on either side the view has no pages, yet the pager is set to one page.
    if (networkCount + localCount == 0) {
        m_view->resetPages(0);
        m_view->showNoContent();
        pager->setTotalPages(1);
        pager->setCurrentPageSilently(1);
        m_shell.soundEffect().showLibraryGroupView(EqCardBuilder::Favorites);
        return;
    }
    // Rounds up, as the paginator does: 20 cloud and 5 local rows make (25 + 8) / 9 = 3 pages.
    const int pages = (networkCount + localCount + kPageSize - 1) / kPageSize;
    pager->setTotalPages(pages);
    pager->setCurrentPageSilently(1);
    m_view->resetPages(pages);

    const qint64 parseStart = m_shell.elapsedMs();
    const EqConversionContext conversion = m_context.conversion();
    const int key = pageKeyOf(0);
    QVector<SoundEffectItem> items;
    QList<FavoriteEQData> network;
    EqItemConversion::parseEQData2SoundEffectItem(response, key, conversion, m_items, items, network);
    // The paginator needs totals, cloud page and local rows before logPage() reads the page back.
    // The cards below are built from the parsed rows, not from that result.
    m_paginator.setTotalNetwork(networkCount);
    m_paginator.setTotalLocal(localCount);
    m_paginator.setNetworkPage(0, network);
    m_paginator.setLocalItems(0, locals);
    logPage(0);

    const int before = items.size();
    const int shown = response.content.size();
    // Fills the places the cloud rows leave free: 4 cloud rows pass 4 as the rows already there
    // and 5 as the room left. A full cloud page takes no local rows.
    if (shown < kPageSize && localCount > 0) {
        qDebug() << "one_page_net_collect_eq_count" << shown << "one_page_has_loacl_collect" << kPageSize - shown;
        EqItemConversion::parseEQData2SoundEffectItem(locals, key, shown, kPageSize - shown, conversion, m_items,
                                                      items);
    }
    qDebug() << "1 m_gbtn_my_collects QPushButton::clicked parseEQData2SoundEffectItem" << kElapsed
             << m_shell.elapsedMs() - parseStart << "vec_sound_effects parse before" << before
             << "vec_sound_effects parse after" << items.size();

    const qint64 buildStart = m_shell.elapsedMs();
    m_view->replacePage(0, m_cards.createEQDisplayWidget(key, EqCardBuilder::Favorites, items, m_context.cards()));
    m_shell.soundEffect().showLibraryGroupView(EqCardBuilder::Favorites);
    qDebug() << "2 m_gbtn_my_collects QPushButton::clicked createEQDisplayWidget" << kElapsed
             << m_shell.elapsedMs() - buildStart;
}

void FavoriteEqList::onCollectEqPageReply(const ApiResponse &reply, bool ok, int pageIndex)
{
    const ApiResponse response = usable(reply, ok);
    const qint64 parseStart = m_shell.elapsedMs();
    const EqConversionContext conversion = m_context.conversion();
    const int key = pageKeyOf(pageIndex);
    // Only the network records are wanted from this parse; the cards come from the second parse of
    // the merged entries.
    QVector<SoundEffectItem> unused;
    QList<FavoriteEQData> network;
    EqItemConversion::parseEQData2SoundEffectItem(response, key, conversion, m_items, unused, network);
    m_paginator.setNetworkPage(pageIndex, network);
    // Runs before the totals are renewed, so the log shows the page under the totals of the
    // previous reply.
    logPage(pageIndex);

    // The local table is read again because favourites may have been added or removed since the
    // last page. Handing over the complete list from offset 0 means page() finds every local row
    // below the new total.
    const QList<FavoriteEQData> locals = localFavorites();
    m_paginator.setTotalNetwork(qMax(response.total, response.content.size()));
    m_paginator.setTotalLocal(locals.size());
    m_paginator.setLocalItems(0, locals);
    // Must follow the setters above: the totals decide whether this index is a cloud, mixed or
    // local page.
    const FavoritePageResult merged = m_paginator.page(pageIndex);
    // The number of pages can change with either total, so the pager follows on each page reply.
    m_view->pager()->setTotalPages(m_paginator.getTotalPages());
    qDebug() << "pageChanged merge net" << response.content.size() << "local" << locals.size() << "pageItems"
             << merged.items.size();

    // The page shows the merged entries, not the cloud page alone.
    m_items.remove(key);
    QVector<SoundEffectItem> items;
    EqItemConversion::parseEQData2SoundEffectItem(merged.items, key, conversion, m_items, items);
    qDebug() << "1 m_paged_widget_my_collects pageChanged parseEQData2SoundEffectItem" << kElapsed
             << m_shell.elapsedMs() - parseStart;

    const qint64 buildStart = m_shell.elapsedMs();
    m_view->replacePage(pageIndex,
                        m_cards.createEQDisplayWidget(key, EqCardBuilder::Favorites, items, m_context.cards()));
    qDebug() << "2 m_paged_widget_my_collects pageChanged createEQDisplayWidget" << kElapsed
             << m_shell.elapsedMs() - buildStart;
}

FavoriteEQData FavoriteEqList::customFavorite(const QString &name, const QString &description) const
{
    FavoriteEQData row;
    row.name = name;
    row.userId = GLOB_CurrUserInfo.userId;
    row.description = description;
    row.author = GLOB_CurrUserInfo.username;
    row.avatarServerPath = GLOB_CurrUserInfo.avatarServerPath;
    QVector<int> types;
    QVector<double> freqs;
    QVector<double> gains;
    QVector<double> qs;
    SoundEffectPort &sound = m_shell.soundEffect();
    // Reads the bands as they stand in the editor at this moment, which for a new favourite is
    // after the dialog was accepted.
    sound.eqEditorBands(types, freqs, gains, qs);
    const int bands = m_shell.devicePages().getCurrEarDeviceEQPointCount();
    // The lists are cut to the number of bands the device has; shorter lists stay as they are.
    row.filterTypes = types.mid(0, bands);
    for (int &type : row.filterTypes) {
        // The cast to unsigned catches negative values as well: -1 becomes a very large number,
        // fails the limit and is stored as 0, just like 5 would be. Types 0 to 4 are kept.
        if (unsigned(type) > 4)
            type = 0;
    }
    row.frequencies = freqs.mid(0, bands);
    row.gains = gains.mid(0, bands);
    row.qValues = qs.mid(0, bands);
    row.dacGain = sound.preampGain();
    // The families differ in how the gain ends the string: -3.5 is written as "-3.5" for family 0
    // and cut toward zero to "-3" for family 1. For other families eqData is left unset.
    if (GLOB_CurrDeviceFamily == 0)
        row.eqData = sound.formatEqStr(gains, freqs, qs) + QLatin1Char(' ') + QString::number(row.dacGain, 'f', 1);
    else if (GLOB_CurrDeviceFamily == 1)
        row.eqData = sound.formatEqStr(gains, freqs, qs) + QLatin1Char(' ') + QString::number(int(row.dacGain));
    // The same key that localFavorites() and the removal search by; a row stored under another
    // would not be found by them.
    row.deviceName = localDeviceKey();
    row.applyCount = 0;
    // The new row starts with the user's own like and favourite counted, matching the flags below.
    row.likeCount = 1;
    row.favoriteCnt = 1;
    row.downloaded = false;
    row.liked = true;
    row.favorited = true;
    return row;
}

void FavoriteEqList::onCollectCustomEqClicked()
{
    if (!requireCollectLogin())
        return;
    // Checked before the dialog opens, so the user does not fill it in for nothing; family -1
    // stands for no connected device.
    if (GLOB_CurrDeviceFamily == -1) {
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return;
    }
    SubmitDialog dialog;
    dialog.setWindowTitleName(tr("收藏"));
    dialog.setTitle(tr("收藏自定义音效配置"));
    // The dialog lives on the stack, so a runner must finish with it before returning and must not
    // keep the pointer.
    if (m_runDialog(&dialog) != QDialog::Accepted)
        return;
    DatabaseManager *store = DatabaseManager::instance();
    if (!store->insertOrUpdateFavoriteEQData(customFavorite(dialog.name(), dialog.description()))) {
        m_shell.toast(tr("添加音效收藏失败"), 2000, Toast::Error);
        return;
    }
    m_shell.toast(tr("添加音效收藏成功"), 2000, Toast::Success);
    // Only a visible favourites list has to be told; in another group the next click reads the
    // table anyway.
    if (m_group() == EqCardBuilder::Favorites)
        emit favoritesChanged(false);
    // The rows are read back for the log only; nothing below changes state.
    const qint64 readStart = m_shell.elapsedMs();
    const QList<FavoriteEQData> own = store->getUserFavoriteEQData(localDeviceKey(), store->getCurrentUser().userId);
    qDebug() << "0 getUserFavoriteEQData userFavoriteEQs" << own.size();
    for (const FavoriteEQData &record : own)
        qDebug() << record.name << record.userId << record.deviceName << record.eqData << record.dacGain;
    qDebug() << "1 getUserFavoriteEQData" << kElapsed << m_shell.elapsedMs() - readStart;
}

void FavoriteEqList::onRemoveCustomFavoriteClicked(int pageKey, int index)
{
    if (!GLOB_IsLogged)
        qDebug() << "like_pix_label clicked,But not login yet!";
    if (!requireCollectLogin())
        return;
    // The card is identified by its page key and its index in that page, so the item map must
    // still hold the page as it was shown.
    const SoundEffectItem item = EqItemConversion::getSoundEffectItem(m_items, pageKey, index);
    DatabaseManager *store = DatabaseManager::instance();
    const QString key = localDeviceKey();
    const QString userId = store->getCurrentUser().userId;
    // A favourite of another user (shown when the user has none) is not the user's to remove: no row
    // would go, so that is no success either.
    bool owned = false;
    for (const FavoriteEQData &record : store->getUserFavoriteEQData(key, userId))
        owned = owned || record.name == item.effectName;
    // Device key, effect name and user together pick the local row to delete. The ownership test
    // comes first, so a foreign row ends in the failure message without a delete being tried.
    if (!owned || !store->deleteFavoriteEQData(key, item.effectName, userId)) {
        m_shell.toast(tr("取消音效收藏失败"), 2000, Toast::Error);
        return;
    }
    m_shell.toast(tr("取消音效收藏成功"), 2000, Toast::Success);
    if (m_group() == EqCardBuilder::Favorites)
        emit favoritesChanged(true);
}
