/*
 * Builds JSON queries about the cloud's game list and turns the replies into records or page
 * counts. The synchronous queries pass through post(), which picks the plain or the authorised
 * call; the pager query runs asynchronously and ends in onGamePageCountReply(). Both routes share
 * requestBody(), routeUrl() and pageCount(), so a change to the request or the rounding reaches
 * them together. A reply counts as a success when its parsed code is 0.
 */
#include "GameEqListRequests.h"

#include "Globals.h"
#include "HttpMgr.h"
#include "PagedWidget.h"
#include "Monitor/UsbDeviceInfo.h"

#include <QDebug>
#include <QUrl>

const char *const GameEqListRequests::ROUTE = "v1/eqManage/getEqGameListByType";

namespace {

// A reply the cloud could not answer keeps this many pager pages, so the user can still turn them.
constexpr int kFallbackPages = 2;

QUrl routeUrl()
{
    return QUrl(GLOB_ApiBaseUrl + QLatin1String(GameEqListRequests::ROUTE));
}

} // namespace

GameEqListRequests::GameEqListRequests(QObject *parent)
    : QObject(parent)
{
}

// The page number is fixed at 1: a caller varies only the page size, 10000 to get the list itself
// or 1 when it needs nothing but the total.
QJsonObject GameEqListRequests::requestBody(int deviceType, int pageSize)
{
    QJsonObject body { { QStringLiteral("page"), 1 },
                       { QStringLiteral("pageSize"), pageSize },
                       { QStringLiteral("deviceType"), deviceType } };
    // The local shared pointer keeps the device record alive until its model name has been read,
    // even if the global is replaced meanwhile.
    if (const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo.get())
        body.insert(QStringLiteral("currentDeviceName"), device->modelName);
    return body;
}

int GameEqListRequests::pageCount(int total, int pageSize)
{
    if (pageSize <= 0 || total <= 0)
        return 0;
    // Integer ceiling: 11 records at 5 a page give (11 + 4) / 5 = 3, while 10 give 14 / 5 = 2.
    return (total + pageSize - 1) / pageSize;
}

QByteArray GameEqListRequests::post(const QJsonObject &body, bool withAuth) const
{
    const auto http = Singleton<HttpMgr>::getInstance();
    if (withAuth)
        return http->syncHttpReqWithAuth(routeUrl(), body, GLOB_LoginAuthorization, false, kAuthTimeoutMs);
    return http->syncHttpPostReq(routeUrl(), body, kSyncTimeoutMs);
}

bool GameEqListRequests::queryAllGameEqList(int deviceType, QVector<GameEqInfo> &list, bool withAuth)
{
    const QByteArray reply = post(requestBody(deviceType, kWholeListPageSize), withAuth);
    const GameEqListResponse response = Singleton<HttpMgr>::getInstance()->parseGameEqListResponse(reply);
    if (response.code != 0) {
        qDebug() << "请求失败:" << response.msg;
        return false;
    }
    // Appends rather than assigns, so a list that already holds records keeps them in front.
    list += response.content;
    return true;
}

int GameEqListRequests::queryGamePageCount(int pageSize, int deviceType, bool withAuth)
{
    // One record is enough here, because the reply's total is read and its content ignored.
    const QByteArray reply = post(requestBody(deviceType, 1), withAuth);
    const GameEqListResponse response = Singleton<HttpMgr>::getInstance()->parseGameEqListResponse(reply);
    if (response.code != 0) {
        qDebug() << "请求失败:" << response.msg;
        return 0;
    }
    return pageCount(response.total, pageSize);
}

void GameEqListRequests::requestGamePageCount(int deviceType, int pageSize, PagedWidget *pager)
{
    // The reply arrives after this method has returned, when the pager or this object may be gone;
    // the guarded pointers turn null in that case.
    const QPointer<PagedWidget> guarded(pager);
    const QPointer<GameEqListRequests> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReq(
        routeUrl(), requestBody(deviceType, 1),
        [self, guarded, pageSize](const QByteArray &reply, bool ok) {
            if (self)
                self->onGamePageCountReply(reply, ok, guarded, pageSize);
        },
        QString(), false, m_backgroundTimeoutMs);
}

void GameEqListRequests::onGamePageCountReply(const QByteArray &reply, bool ok, const QPointer<PagedWidget> &pager,
                                              int pageSize)
{
    // The fallback stands for a failed transfer or a non-zero code. A successful reply with a
    // total of 0 gives 0 pages instead.
    int pages = kFallbackPages;
    if (!ok) {
        qDebug() << "请求失败";
    } else {
        const GameEqListResponse response = Singleton<HttpMgr>::getInstance()->parseGameEqListResponse(reply);
        if (response.code != 0)
            qDebug() << "请求失败:" << response.msg;
        else
            pages = pageCount(response.total, pageSize);
    }
    if (!pager)
        return;
    pager->setVisiblePageCount(pages);
    pager->setTotalPages(pages);
}
