#pragma once

#include "GameEqInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVector>

class PagedWidget;

// Client of the cloud's game-EQ list service: the whole list of a platform, its page count, and the page
// count of a pager in the background. The synchronous calls wait in HttpMgr's nested event loop.
class GameEqListRequests : public QObject
{
    Q_OBJECT

public:
    // The "deviceType" request key.
    enum DeviceType { Phone = 1, PC = 2, Switch = 3, TacticalAwareness = 4 };

    static const char *const ROUTE; // below the API base
    static constexpr int kWholeListPageSize = 10000;
    static constexpr int kSyncTimeoutMs = 5000;
    static constexpr int kAuthTimeoutMs = 10000;
    static constexpr int kBackgroundTimeoutMs = 15000;

    explicit GameEqListRequests(QObject *parent = nullptr);

    // Page 1 of pageSize records; "currentDeviceName" only while a USB device record exists.
    static QJsonObject requestBody(int deviceType, int pageSize);

    // Appends every record of the platform's whole list to list; false (list untouched) on any failure.
    // withAuth sends the login token (the user's own lists, deviceType 4).
    bool queryAllGameEqList(int deviceType, QVector<GameEqInfo> &list, bool withAuth);
    // The number of pages of pageSize records; 0 on failure.
    int queryGamePageCount(int pageSize, int deviceType, bool withAuth);
    // Asks for the count and gives pager that many page buttons and pages when the reply comes; a pager
    // destroyed meanwhile is left alone.
    void requestGamePageCount(int deviceType, int pageSize, PagedWidget *pager);
    void onGamePageCountReply(const QByteArray &reply, bool ok, const QPointer<PagedWidget> &pager, int pageSize);

    // ceil(total / pageSize); 0 for a non-positive page size.
    static int pageCount(int total, int pageSize);
    // Tests shorten the background request's wait.
    void setBackgroundTimeoutMs(int ms) { m_backgroundTimeoutMs = ms; }

private:
    QByteArray post(const QJsonObject &body, bool withAuth) const;

    int m_backgroundTimeoutMs = kBackgroundTimeoutMs;
};
