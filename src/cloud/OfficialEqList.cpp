/*
 * Loads the official EQs for two places: the paged library group and the presets of the connected
 * device. Both build their query in request() but guard their answers separately. Library pages
 * carry a ticket from m_libraryLoad that is tied to the product shown, while device presets use a
 * running request number. Accepted library answers become a page of cards in the view; accepted
 * presets go to the item map, the sound effect page and the device page.
 */
#include "OfficialEqList.h"

#include "AppShell.h"
#include "CloudListContext.h"
#include "DevicePagesPort.h"
#include "EqItemConversion.h"
#include "EqListView.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "PagedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QStackedWidget>

namespace {

const char *const kDashes = "------------------------------------------";

} // namespace

OfficialEqList::OfficialEqList(AppShell &shell, CloudListContext &context, EqCardBuilder &cards,
                               EqCardBuilder::ItemMap &items, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(context)
    , m_cards(cards)
    , m_items(items)
    , m_view(new EqListView(QStringLiteral("office_eq"), QStringLiteral("m_page_widget_office_eq"), this))
{
    connect(m_view, &EqListView::pageChanged, this, &OfficialEqList::onPageChanged);
}

QWidget *OfficialEqList::view()
{
    return m_view->widget();
}

PagedWidget *OfficialEqList::pager() const
{
    return m_view->pager();
}

QStackedWidget *OfficialEqList::stack() const
{
    return m_view->stack();
}

QJsonObject OfficialEqList::libraryBody() const
{
    return QJsonObject { { QStringLiteral("deviceName"), m_context.requestModelName() } };
}

// The common fields are inserted after the caller's, so they win if extra holds the same names.
// Without the token an empty authorization is passed.
void OfficialEqList::request(int page, int pageSize, const QJsonObject &extra, bool withToken,
                             std::function<void(const ApiResponse &)> onSuccess, const char *step)
{
    QJsonObject body = extra;
    body.insert(QStringLiteral("page"), page);
    body.insert(QStringLiteral("pageSize"), pageSize);
    body.insert(QStringLiteral("sortType"), 0);
    body.insert(QStringLiteral("eqPointNum"), m_shell.devicePages().getCurrEarDeviceEQPointCount());
    if (CloudListContext::hasDeviceRecord())
        body.insert(QStringLiteral("currentDeviceName"), CloudListContext::displayModelName());
    CloudListContext::postListRequest(this, m_shell, QStringLiteral("v1/eqManage/getHalvorisEqList"), body,
                                      withToken ? GLOB_LoginAuthorization : QString(), kTimeoutMs, step,
                                      std::move(onSuccess));
}

// Library pages all use the one OfficialPage key, unlike the favourites with a key per page.
// Parsing and card building must be given the same key, as the cards belong to the entries stored
// under it.
QWidget *OfficialEqList::buildPage(const ApiResponse &reply)
{
    QVector<SoundEffectItem> items;
    EqItemConversion::parseEQData2SoundEffectItem(reply, EqItemConversion::OfficialPage, m_context.conversion(),
                                                  m_items, items);
    return m_cards.createEQDisplayWidget(EqItemConversion::OfficialPage, EqCardBuilder::Official, items,
                                         m_context.cards());
}

void OfficialEqList::requestLibraryPage(int page, std::function<void(const ApiResponse &)> onAnswer, const char *step)
{
    m_shell.soundEffect().setLibraryBarShown(-1);
    // One ticket covers the whole library, not one page: asking for page 2 and then page 3 drops
    // the answer for page 2 even if it arrives last.
    const int ticket = m_libraryLoad.start(m_context.product());
    request(
        page, kLibraryPageSize, libraryBody(), true,
        [this, ticket, onAnswer, step](const ApiResponse &reply) {
            // The product is read again on arrival, so an answer is also dropped when the device
            // changed without a new request.
            if (!m_libraryLoad.takes(ticket, m_context.product())) {
                qDebug() << step << ": stale answer ignored";
                return;
            }
            onAnswer(reply);
            qDebug().noquote() << kDashes;
        },
        step);
}

void OfficialEqList::onGroupPressed()
{
    requestLibraryPage(
        1,
        [this](const ApiResponse &reply) {
            // The ticket check has passed, so this is the product shown now; onPageChanged()
            // compares against it to know whether the pager's count still holds.
            m_countedFor = m_libraryLoad.product();
            // Rounds up, so a single row beyond a full page adds a page.
            const int pages = (reply.total + kLibraryPageSize - 1) / kLibraryPageSize;
            pager()->setTotalPages(pages);
            pager()->setCurrentPageSilently(1);
            // The pages are laid out first, then the first one receives its cards.
            m_view->resetPages(pages);
            m_view->replacePage(0, buildPage(reply));
        },
        "m_gbtn_office_eq clicked");
}

void OfficialEqList::onPageChanged(int page)
{
    // The pager still counts the pages of the model before: the shown model's page 1 and count are asked for.
    if (m_countedFor != m_context.product()) {
        onGroupPressed();
        return;
    }
    // The pager counts from 1 and the view's pages from 0. The count is left as the last group
    // press set it.
    requestLibraryPage(
        page, [this, page](const ApiResponse &reply) { m_view->replacePage(page - 1, buildPage(reply)); },
        "m_page_widget_office_eq pageChanged");
}

void OfficialEqList::initOrQueryOfficialDefaultEQData(const QString &deviceName)
{
    QJsonObject extra { { QStringLiteral("deviceName"), deviceName } };
    // For display names containing this text the query carries an extra color field.
    if (CloudListContext::displayModelName().contains(QLatin1String("OLVA DSP")))
        extra.insert(QStringLiteral("color"), QStringLiteral("1"));
    // Kept apart from m_libraryLoad, so browsing the library does not cancel a preset request and
    // the reverse.
    const int id = ++m_devicePresetRequest;
    // The presets held are another product's: until this one's arrive, the device page and the reset have none.
    if (!m_devicePresetsOf.isEmpty() && deviceName != m_devicePresetsOf) {
        m_devicePresetsOf.clear();
        m_items.remove(EqItemConversion::DevicePresets);
        m_shell.soundEffect().clearSoundEffectItems(EqItemConversion::DevicePresets);
        m_shell.devicePages().createDevicePresetSoundEffectDisplay(deviceName, QVector<SoundEffectItem>());
    }
    // Asks for a single page and sends no login token, so the query does not depend on a logged-in
    // user.
    request(
        1, kDevicePageSize, extra, false,
        [this, deviceName, id](const ApiResponse &reply) {
            // Another product's presets were asked for since: this answer is not the current product's.
            if (id != m_devicePresetRequest) {
                qDebug() << "initOrQueryOfficialDefaultEQData stale answer for" << deviceName << "ignored";
                return;
            }
            // An empty answer leaves no presets of the product before.
            m_devicePresetsOf = deviceName;
            // The old entries go before the parse, so the key holds this answer's presets alone
            // when they are handed on below.
            m_items.remove(EqItemConversion::DevicePresets);
            QVector<SoundEffectItem> items;
            EqItemConversion::parseEQData2SoundEffectItem(reply, EqItemConversion::DevicePresets,
                                                          m_context.conversion(), m_items, items);
            qDebug().noquote() << "获取 " + deviceName + " 官方预设成功 ，共有 " + QString::number(items.size())
                    + " 项预设数据";
            // The sound effect page gets the entries from the item map and the device page the
            // parsed list; both are renewed in the same answer so that they show the same product.
            m_shell.soundEffect().setSoundEffectItems(EqItemConversion::DevicePresets,
                                                      m_items.value(EqItemConversion::DevicePresets));
            m_shell.devicePages().createDevicePresetSoundEffectDisplay(deviceName, items);
            qDebug().noquote() << kDashes;
        },
        "initOrQueryOfficialDefaultEQData");
}
