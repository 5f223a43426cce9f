/*
 * Loads three paged preset lists from the server and turns the answers into card pages. For the
 * excellent and my lists a press handler counts the presets with a blocking request, clears the
 * page slots and loaded flags, then moves the pager, whose pageChanged signal fetches the page
 * itself. A search skips the blocking count and takes its total from the reply to its first page.
 * Page requests carry the ticket of their list's load, and an answer that no longer fits that load
 * is dropped before it can touch the widgets.
 */
#include "CommunityEqLists.h"

#include "AppShell.h"
#include "CloudListContext.h"
#include "DevicePagesPort.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "PagedWidget.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonDocument>
#include <QStackedWidget>

namespace {

const char *const kDashes = "------------------------------------------";
const QString kExcellentPath = QStringLiteral("v1/eqManage/getExcellentEqList");
const QString kMyPath = QStringLiteral("v1/eqManage/getMyEqList");
const QString kSearchPath = QStringLiteral("v1/eqManage/searchEqList");

// Rounds up, so a last page that is partly filled still counts: with 9 per page, 9 presets give 1
// page, 10 give 2 and none give 0.
int pageCount(int total)
{
    return (total + CommunityEqLists::kPageSize - 1) / CommunityEqLists::kPageSize;
}

} // namespace

// Until setCurrentGroup supplies the real one, the group callback answers 1, so a search sent
// early still has a group to work with.
CommunityEqLists::CommunityEqLists(AppShell &shell, CloudListContext &context, EqCardBuilder &cards,
                                   EqCardBuilder::ItemMap &items, LoginCheck requireLogin, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(context)
    , m_cards(cards)
    , m_items(items)
    , m_requireLogin(std::move(requireLogin))
    , m_group([] { return 1; })
    , m_excellent(new EqListView(QStringLiteral("submit_eq"), QStringLiteral("m_page_widget_submit_eq"), this))
    , m_mine(new EqListView(QStringLiteral("my_se"), QStringLiteral("pagedwidget_my_se"), this))
    , m_search(new EqListView(QStringLiteral("search_eq"), QStringLiteral("pagedwidget_search_eq"), this))
{
    // These connections do the actual page loading: the press handlers end by setting the pager's
    // page and send no page request of their own.
    connect(m_excellent, &EqListView::pageChanged, this, &CommunityEqLists::onExcellentPageChanged);
    connect(m_mine, &EqListView::pageChanged, this, &CommunityEqLists::onMyPageChanged);
    connect(m_search, &EqListView::pageChanged, this, &CommunityEqLists::onSearchPageChanged);
}

QJsonObject CommunityEqLists::body(int page, int sortType, bool withDevice) const
{
    QJsonObject json { { QStringLiteral("page"), page },
                       { QStringLiteral("pageSize"), kPageSize },
                       { QStringLiteral("sortType"), sortType },
                       { QStringLiteral("deviceName"), m_shell.devicePages().getCurrEarDeviceName() },
                       { QStringLiteral("eqPointNum"), m_shell.devicePages().getCurrEarDeviceEQPointCount() } };
    if (withDevice && CloudListContext::hasDeviceRecord())
        json.insert(QStringLiteral("currentDeviceName"), CloudListContext::displayModelName());
    return json;
}

int CommunityEqLists::queryEqListTotal(int sortIndex, const QString &model, int pageSize, int &total, int &pages,
                                       bool mine, int timeoutMs)
{
    // Asks for a single entry, because just the total in the reply matters; insert replaces the
    // pageSize and deviceName that body() filled in. The page count comes from the caller's
    // pageSize: a total of 19 at 9 per page gives 3. On a failure total and pages stay untouched,
    // so callers set them to 0 beforehand.
    QJsonObject probe = body(0, sortIndex, true);
    probe.insert(QStringLiteral("pageSize"), 1);
    probe.insert(QStringLiteral("deviceName"), model);
    const auto http = Singleton<HttpMgr>::getInstance();
    const QUrl url(GLOB_ApiBaseUrl + (mine ? kMyPath : kExcellentPath));
    const QByteArray reply = mine ? http->syncHttpReqWithAuth(url, probe, GLOB_LoginAuthorization, false, timeoutMs)
                                  : http->syncHttpPostReq(url, probe, timeoutMs);
    if (reply.isEmpty())
        return -22;
    const ApiResponse parsed = http->parseEQListResponse(reply);
    if (parsed.code != 0)
        return parsed.code;
    total = parsed.total;
    pages = (total + pageSize - 1) / pageSize;
    return 0;
}

// The callback keeps a reference to load, so it must be one of this object's members and not a
// local; the ticket is copied and stays the one valid at sending. onSuccess runs after the check,
// so it can change pages and flags without checking the load itself.
void CommunityEqLists::requestPage(const QString &path, const QJsonObject &json, const ListLoad &load, int ticket,
                                   std::function<void(const ApiResponse &)> onSuccess, const char *step)
{
    CloudListContext::postListRequest(this, m_shell, path, json, GLOB_LoginAuthorization, kPageTimeoutMs, step,
                                      [this, &load, ticket, onSuccess, step](const ApiResponse &reply) {
                                          // The list was asked for again, or for the product shown before.
                                          if (!load.takes(ticket, m_context.product())) {
                                              qDebug() << step << "answer dropped: no longer the list shown";
                                              return;
                                          }
                                          onSuccess(reply);
                                          qDebug().noquote() << kDashes;
                                      });
}

// pageKey tells the pages apart in the item map that the lists share: the excellent list passes
// the plain page number, while the my list and the search add their own base to it.
QWidget *CommunityEqLists::buildPage(const ApiResponse &reply, int pageKey, int group)
{
    QVector<SoundEffectItem> items;
    EqItemConversion::parseEQData2SoundEffectItem(reply, pageKey, m_context.conversion(), m_items, items);
    return m_cards.createEQDisplayWidget(pageKey, group, items, m_context.cards());
}

void CommunityEqLists::onExcellentPressed()
{
    // One flag covers the counts of both lists: a press that arrives while either is still waiting
    // is ignored, so a second count cannot start inside the first and reset the same pages.
    if (m_probing)
        return;
    m_shell.soundEffect().setLibraryBarShown(0);
    const int model = m_shell.soundEffect().currentEarphoneIndex();
    const int current = m_excellent->pager()->currentPage();
    const ListProduct product = m_context.product();
    qDebug() << "m_gbtn_submit_eq QPushButton::clicked curr_page_index" << current
             << m_bmap_eqlist_loaded.value(current - 1);
    // The press is skipped when the page is loaded and model, page, sort and product equal the
    // last load. Flags are keyed from 0 and pager pages from 1, so page 3 is looked up under key
    // 2; a key not in the map reads as not loaded.
    if (m_bmap_eqlist_loaded.value(current - 1) && m_submit_eq_last_query[0] == model
        && m_submit_eq_last_query[1] == current && m_submit_eq_last_query[2] == m_sortIndex
        && m_excellentLoad.product() == product)
        return;
    // Remembering the query before its outcome is known does no harm: after a failed or empty
    // count the flag map is empty, so the next press asks again.
    m_submit_eq_last_query[0] = model;
    m_submit_eq_last_query[1] = current;
    m_submit_eq_last_query[2] = m_sortIndex;
    // Started before the blocking count, with the product read at the top: answers of the previous
    // cycle are refused from here on, and a product change during the wait shows as a mismatch
    // once the pager moves.
    m_excellentLoad.start(product);
    SelectableRoundedWidget::clearGroup(EqCardBuilder::kSelectionGroup);
    int total = 0;
    int pages = 0;
    m_probing = true;
    const int result = queryEqListTotal(m_sortIndex, m_shell.devicePages().getCurrEarDeviceName(), kPageSize, total,
                                        pages, false, kProbeTimeoutMs);
    m_probing = false;
    // A failed count leaves the pager's total as it was, but the page slots are still cleared,
    // since pages is then 0.
    if (result == 0)
        m_excellent->pager()->setTotalPages(pages);
    m_excellent->resetPages(pages);
    m_bmap_eqlist_loaded.clear();
    for (int i = 0; i < pages; ++i)
        m_bmap_eqlist_loaded[i] = false;
    if (result == 0 && total >= 1) {
        qDebug() << "m_page_widget_submit_eq contentTotal " << total << "setCurrentPage(" << current << ")";
        // Has to come after the slots and flags are reset: the page change it sets off reads those
        // flags to decide whether to fetch, and its answer is put into one of those slots.
        m_excellent->pager()->setCurrentPage(current);
        return;
    }
    m_excellent->showNoContent();
}

// The parameter is just compared with the last query; the reload itself reads m_sortIndex, which
// is why that must be set first.
void CommunityEqLists::onExcellentSortChosen(int sortIndex, const QString &searchText)
{
    if (!searchText.isEmpty()) {
        search(searchText);
        return;
    }
    if (sortIndex == m_submit_eq_last_query[2]
        && m_shell.soundEffect().currentEarphoneIndex() == m_submit_eq_last_query[0]
        && m_excellentLoad.product() == m_context.product())
        return;
    SelectableRoundedWidget::clearGroup(EqCardBuilder::kSelectionGroup);
    const int page = m_excellent->pager()->currentPage();
    qDebug() << "curr_page_index" << page;
    const bool before = m_bmap_eqlist_loaded.value(page - 1);
    // With the flag cleared, the tab press below cannot take the page for one already loaded and
    // return early.
    m_bmap_eqlist_loaded[page - 1] = false;
    qDebug() << "m_bmap_eqlist_loaded[" << page - 1 << "]" << before << false;
    // Through the tab, so that the reloaded list is the one shown, not earlier search results.
    m_shell.soundEffect().clickEqListTab(EqCardBuilder::Excellent);
}

void CommunityEqLists::onExcellentPageChanged(int page)
{
    qDebug() << "m_page_widget_submit_eq PagedWidget::pageChanged" << page;
    if (page < 1)
        return;
    // Loaded for another product (one shown while the count was asked for included): a new cycle for this one.
    if (m_excellentLoad.product() != m_context.product()) {
        onExcellentPressed();
        return;
    }
    if (m_bmap_eqlist_loaded.value(page - 1)) {
        m_excellent->stack()->setCurrentIndex(page - 1);
        return;
    }
    // Keeps the remembered query in step with paging. Without it, moving from page 1 to page 3 and
    // pressing the tab again would look like a new query and restart the whole cycle.
    m_submit_eq_last_query[1] = page;
    // Paging reuses the cycle's ticket instead of starting a new load, so quick moves over pages 2
    // and 3 let both answers land, each in its own slot. The loaded flag is set in the callback,
    // so a page whose request failed is asked for again on its next showing.
    requestPage(
        kExcellentPath, body(page, m_sortIndex, true), m_excellentLoad, m_excellentLoad.latest(),
        [this, page](const ApiResponse &reply) {
            m_excellent->replacePage(page - 1, buildPage(reply, page, EqCardBuilder::Excellent));
            m_bmap_eqlist_loaded[page - 1] = true;
        },
        "m_page_widget_submit_eq pageChanged");
}

// Unlike the excellent list there is no check for an unchanged query: a press that passes the
// login check counts again and goes back to page 1. A refused login returns before the bar, the
// load or the pages change.
void CommunityEqLists::onMyPressed()
{
    if (m_probing)
        return;
    if (!m_requireLogin(tr("音效配置"),
                        tr("查看个人音效配置需先登录才可进行，若需要请点击确认跳转登录界面，不需要则点击取消")))
        return;
    m_shell.soundEffect().setLibraryBarShown(1);
    m_myLoad.start(m_context.product());
    int total = 0;
    int pages = 0;
    m_probing = true;
    const int result = queryEqListTotal(m_statusIndex, m_shell.devicePages().getCurrEarDeviceName(), kPageSize, total,
                                        pages, true, kProbeTimeoutMs);
    m_probing = false;
    // A failed count is shown like an empty list, with 0 pages, whereas the excellent list keeps
    // its old pager total.
    m_mine->pager()->setTotalPages(result == 0 ? pages : 0);
    m_mine->resetPages(pages);
    m_bmap_myeqlist_loaded.clear();
    for (int i = 0; i < pages; ++i)
        m_bmap_myeqlist_loaded[i] = false;
    if (result != 0 || total < 1) {
        m_mine->showNoContent();
        return;
    }
    m_mine->pager()->setCurrentPage(1);
}

void CommunityEqLists::onMyPageChanged(int page)
{
    if (page < 1)
        return;
    if (m_myLoad.product() != m_context.product()) {
        onMyPressed();
        return;
    }
    if (m_bmap_myeqlist_loaded.value(page - 1)) {
        m_mine->stack()->setCurrentIndex(page - 1);
        return;
    }
    // The my list's keys start at the base itself: page 1 gets MyListBase and page 2 the next key.
    const int pageKey = EqItemConversion::MyListBase + page - 1;
    requestPage(
        kMyPath, body(page, m_statusIndex, false), m_myLoad, m_myLoad.latest(),
        [this, page, pageKey](const ApiResponse &reply) {
            m_mine->replacePage(page - 1, buildPage(reply, pageKey, EqCardBuilder::Mine));
            m_bmap_myeqlist_loaded[page - 1] = true;
        },
        "pagedwidget_my_se pageChanged");
}

// Blank text leaves the previous search in place, its text and count included. Otherwise the count
// is marked unknown until the first page's answer arrives, which keeps paging from using the old
// total.
void CommunityEqLists::search(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        m_shell.toast(tr("搜索内容不能为空"), 1500, Toast::Info);
        return;
    }
    m_lastSearchText = value;
    m_searchCounted = false;
    sendSearch(1, value);
}

void CommunityEqLists::onSearchPageChanged(int page)
{
    // Every page of a search asks for what its first page asked for, whatever the field holds by now; while the
    // pager still counts an earlier search's pages, that is the first page and the count.
    sendSearch(m_searchCounted ? page : 1, m_lastSearchText);
}

// Translates the library group into the server's currentIndex and the matching filter. Groups 1
// and 2 both send 1 with the sort index, group 3 sends 2 with the status index, and group 4 sends
// 3 with sortType 0. The group is also kept for the callback, which compares it with the one shown
// when the answer arrives.
void CommunityEqLists::sendSearch(int page, const QString &value)
{
    const int group = m_group();
    int currentIndex = 1;
    int sortType = 0;
    switch (group) {
    case 0:
        currentIndex = 0;
        sortType = m_sortIndex;
        break;
    case 1:
    case 2:
        sortType = m_sortIndex;
        break;
    case 3:
        currentIndex = 2;
        sortType = m_statusIndex;
        break;
    case 4:
        currentIndex = 3;
        break;
    default:
        break;
    }
    QJsonObject json = body(page, sortType, true);
    json.insert(QStringLiteral("currentIndex"), currentIndex);
    json.insert(QStringLiteral("searchValue"), value);
    qDebug().noquote() << "SEARCH_EQLIST" << page << QJsonDocument(json).toJson(QJsonDocument::Compact);
    // A newer search or page change decides what shows, and only for the product it was sent for.
    requestPage(
        kSearchPath, json, m_searchLoad, m_searchLoad.start(m_context.product()),
        [this, page, group](const ApiResponse &reply) {
            // The user went to another group: the late results would take its place.
            if (m_group() != group) {
                qDebug() << "search reply dropped: the library group changed";
                return;
            }
            showSearchPage(reply, page);
        },
        page == 1 ? "searchTriggered" : "pageChanged");
}

void CommunityEqLists::showSearchPage(const ApiResponse &reply, int page)
{
    // The first page's answer sets up the pager and clears the slots; a later page just refreshes
    // the total and fills its own slot, leaving the others alone. The page is set silently because
    // an ordinary change would reach onSearchPageChanged and send the search again.
    PagedWidget *pager = m_search->pager();
    if (page == 1) {
        m_searchCounted = true;
        if (reply.total == 0) {
            // An empty result still gives the pager one page, while the stack holds no page slots
            // and shows the no-content view.
            m_search->resetPages(0);
            m_search->showNoContent();
            pager->setTotalPages(1);
            pager->setCurrentPageSilently(1);
            m_shell.soundEffect().showLibrarySearchView();
            return;
        }
        pager->setTotalPages(pageCount(reply.total));
        pager->setCurrentPageSilently(1);
        m_search->resetPages(pageCount(reply.total));
    } else {
        pager->setTotalPages(pageCount(reply.total));
    }
    m_search->replacePage(page - 1, buildPage(reply, EqItemConversion::SearchBase + page, EqCardBuilder::Search));
    m_shell.soundEffect().showLibrarySearchView();
}

// Nothing is requested here. Clearing the flag is enough: a tab press then runs a full cycle with
// a new count, and paging back to the page fetches just that page. The guard keeps a pager without
// a page from writing key -1.
void CommunityEqLists::forgetShownExcellentPage()
{
    const int current = m_excellent->pager()->currentPage();
    if (current <= 0)
        return;
    m_bmap_eqlist_loaded[current - 1] = false;
    qDebug() << "m_bmap_eqlist_loaded[" << current - 1 << "]" << false;
}

// The loaded flags stay set, but the remembered values no longer match, so the next press loads
// again instead of returning early.
void CommunityEqLists::resetExcellentQuery()
{
    for (int &value : m_submit_eq_last_query)
        value = -1;
}
