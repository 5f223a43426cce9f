#include "FirmwareVersionQuery.h"

#include "ApiResult.h"
#include "Globals.h"
#include "HttpMgr.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QUrl>
#include <QtDebug>

FirmwareVersionRecord getDeviceNewestFirmwareVersion(const QString &modelName, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const std::shared_ptr<HttpMgr> http = HttpMgr::getInstance();
    const QByteArray body = http->syncHttpPostReq(QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/version/getOTAListByDeviceName")),
                                                  QJsonObject { { QStringLiteral("deviceName"), modelName } }, timeoutMs);
    const ApiResult result = http->parseApiResult(body);
    qInfo().noquote() << "------------------------------------------";
    qInfo() << "getDeviceNewestFirmwareVersion use time elapsed (ms):" << elapsed.elapsed();
    qInfo().noquote() << "------------------------------------------";
    return FirmwareVersionRecord::fromApiResult(result);
}
