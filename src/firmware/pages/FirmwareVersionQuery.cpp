/*
 * Posts a model name to the version service and hands the caller a FirmwareVersionRecord made from
 * the reply. The reply handler logs the time taken, then parses the body and calls done only while
 * the context object still exists.
 */
#include "FirmwareVersionQuery.h"

#include "ApiResult.h"
#include "Globals.h"
#include "HttpMgr.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QtDebug>

void getDeviceNewestFirmwareVersion(const QString &modelName, int timeoutMs, QObject *context,
                                    std::function<void(const FirmwareVersionRecord &record)> done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // A QPointer turns null when its object is destroyed, so the handler can tell at reply time
    // whether the receiver is still there.
    const QPointer<QObject> receiver(context);
    const std::shared_ptr<HttpMgr> http = HttpMgr::getInstance();
    // The handler ignores its bool argument: the code in the parsed body alone decides whether the
    // record counts as queried.
    http->asyncHttpPostReq(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/version/getOTAListByDeviceName")),
        QJsonObject { { QStringLiteral("deviceName"), modelName } },
        [http, receiver, elapsed, done = std::move(done)](const QByteArray &body, bool) {
            qInfo().noquote() << "------------------------------------------";
            qInfo() << "getDeviceNewestFirmwareVersion use time elapsed (ms):" << elapsed.elapsed();
            qInfo().noquote() << "------------------------------------------";
            if (receiver)
                done(FirmwareVersionRecord::fromApiResult(http->parseApiResult(body)));
        },
        QString(), false, timeoutMs);
}
