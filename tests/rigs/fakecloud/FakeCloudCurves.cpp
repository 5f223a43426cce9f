/*
 * Keeps the curves in memory and answers the list, fetch, upload and delete requests from them. An
 * empty owner marks a maker's curve; any other owner is the whole Authorization value of the
 * uploader. Tests and the upload route both add through addCurve(), which also has the cloud serve
 * the file, so the fileUrl a client reads from curveJson() can be downloaded below the file
 * prefix. Handlers run in the server thread while tests call from their own, so the curves, the
 * supported models and the id counter are used under m_mutex. That mutex is not recursive: a
 * handler must not hold it when calling addCurve() or grouped().
 */
#include "FakeCloudCurves.h"

#include "FakeCloud.h"

#include <QJsonArray>
#include <QMutexLocker>

FakeCloudCurves::FakeCloudCurves(FakeCloud &cloud, const QString &apiPrefix, const QString &filePrefix)
    : m_cloud(cloud)
    , m_apiPrefix(apiPrefix)
    , m_filePrefix(filePrefix)
    , m_routes(cloud)
{
    m_routes.on("POST", api("v1/eqManage/getEqFileGrouped"),
                [this](const FakeCloudRequest &request) { return FakeCloudResponse::ok(grouped(request)); });
    m_routes.on("GET", api("v1/eqManage/getEqFileByName"), [this](const FakeCloudRequest &request) {
        const QString name = request.queryValue(QStringLiteral("name"));
        QMutexLocker locker(&m_mutex);
        // Members' curves are passed over even when the name fits; among maker's curves of one
        // name the first added wins.
        for (const Curve &curve : qAsConst(m_curves)) {
            if (curve.owner.isEmpty() && curve.nickname == name)
                return FakeCloudResponse::ok(curveJson(curve));
        }
        return FakeCloudResponse::envelope(1, QStringLiteral("曲线不存在"));
    });
    m_routes.on("POST", api("v1/eqManage/uploadEqFile"), [this](const FakeCloudRequest &request) {
        const QString token = QString::fromUtf8(request.header("Authorization"));
        const FakeCloudRequest::Part file = request.part(QStringLiteral("file"));
        // Any non-empty token counts as logged in. It is checked before the file, so a request
        // lacking both is answered with 401.
        if (token.isEmpty())
            return FakeCloudResponse::envelope(401, QStringLiteral("请先登录"));
        if (file.data.isEmpty())
            return FakeCloudResponse::envelope(1, QStringLiteral("文件为空"));
        Curve curve;
        curve.nickname = QString::fromUtf8(request.part(QStringLiteral("nickname")).data);
        curve.category = QString::fromUtf8(request.part(QStringLiteral("category")).data);
        curve.owner = token;
        // Called before the lock below is taken, because it locks for itself. It fills in the id
        // and URL on its own copy, hence the search for the stored curve afterwards.
        const int id = addCurve(curve, file.data);
        QMutexLocker locker(&m_mutex);
        for (const Curve &stored : qAsConst(m_curves)) {
            if (stored.id == id)
                return FakeCloudResponse::ok(curveJson(stored));
        }
        return FakeCloudResponse::envelope(1, QStringLiteral("上传失败"));
    });
    m_routes.on("POST", api("v1/eqManage/deleteEqFileById/*"), [this](const FakeCloudRequest &request) {
        // The last path segment, so ".../deleteEqFileById/103" gives 103. Text that is no number
        // gives 0, which no stored curve has.
        const int id = request.path.section(QLatin1Char('/'), -1).toInt();
        const QString token = QString::fromUtf8(request.header("Authorization"));
        QMutexLocker locker(&m_mutex);
        for (int i = 0; i < m_curves.size(); ++i) {
            // Maker's curves have an empty owner, so without the token check a request with no
            // Authorization would match and delete them.
            if (m_curves[i].id == id && !token.isEmpty() && m_curves[i].owner == token) {
                m_curves.removeAt(i);
                return FakeCloudResponse::ok();
            }
        }
        return FakeCloudResponse::envelope(1, QStringLiteral("无权删除"));
    });
    m_routes.on("POST", api("v1/eqManage/getSupportDeviceListByDeviceName"), [this](const FakeCloudRequest &request) {
        const QString device = request.json().value(QStringLiteral("deviceName")).toString();
        QMutexLocker locker(&m_mutex);
        QJsonArray content;
        // Unlike in listedFor(), the name must equal the key exactly; an unknown one gives an
        // empty list with success. Ids count from 1 in list order.
        for (const QString &model : m_supported.value(device))
            content.append(QJsonObject { { QStringLiteral("id"), content.size() + 1 },
                                         { QStringLiteral("deviceName"), model },
                                         { QStringLiteral("tnmls"), 1 },
                                         { QStringLiteral("wendmoor2"), 1 } });
        return FakeCloudResponse::ok(QJsonObject { { QStringLiteral("content"), content } });
    });
}

int FakeCloudCurves::addCurve(Curve curve, const QByteArray &file)
{
    QMutexLocker locker(&m_mutex);
    // With the counter at 100, a curve without id and URL becomes 100 with "curves/100.txt",
    // served at "/files/curves/100.txt" under the default prefix. An id given by the caller does
    // not move the counter, so such ids must keep clear of the counted ones.
    if (curve.id == 0)
        curve.id = m_nextId++;
    if (curve.fileUrl.isEmpty())
        curve.fileUrl = QStringLiteral("curves/%1.txt").arg(curve.id);
    m_curves.append(curve);
    // The cloud has a lock of its own; letting this one go first avoids fixing an order between
    // the two.
    locker.unlock();
    m_cloud.serveFile(m_filePrefix + curve.fileUrl, file);
    return curve.id;
}

QList<FakeCloudCurves::Curve> FakeCloudCurves::curves() const
{
    QMutexLocker locker(&m_mutex);
    return m_curves;
}

void FakeCloudCurves::setSupportedModels(const QString &deviceName, const QStringList &models)
{
    QMutexLocker locker(&m_mutex);
    m_supported.insert(deviceName, models);
}

bool FakeCloudCurves::listedFor(const Curve &curve, const QString &device) const
{
    // The device's own model, as its name carries it ("HALVORIS-" and the model), and the earphones it supports.
    if (curve.deviceName.isEmpty() || device.contains(curve.deviceName, Qt::CaseInsensitive))
        return true;
    // The key may be any part of the device name in any case, but the model must be in the list
    // letter for letter. With "D1" supporting "E5", the device "HALVORIS-d1" lists a curve for
    // "E5" but not one for "e5".
    for (auto it = m_supported.cbegin(); it != m_supported.cend(); ++it) {
        if (device.contains(it.key(), Qt::CaseInsensitive) && it.value().contains(curve.deviceName))
            return true;
    }
    return false;
}

QJsonObject FakeCloudCurves::grouped(const FakeCloudRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("Authorization"));
    const QJsonObject body = request.json();
    // An empty device name filters nothing, as a missing one.
    const QString device = body.value(QStringLiteral("currentDeviceName")).toString();
    const bool byDevice = !device.isEmpty();
    QMap<QString, QJsonArray> arrays;
    QMutexLocker locker(&m_mutex);
    for (const Curve &curve : m_curves) {
        const bool sys = curve.owner.isEmpty();
        // A member's curve shows only to the token that uploaded it, and the device filter below
        // does not touch it.
        if (!sys && (token.isEmpty() || curve.owner != token))
            continue;
        // Only the maker's product curves depend on the device; target curves are listed for every
        // one.
        if (sys && byDevice && curve.category == QLatin1String("test_curve") && !listedFor(curve, device))
            continue;
        const QString key = curve.category + (sys ? QStringLiteral("/sys") : QStringLiteral("/my"));
        arrays[key].append(curveJson(curve));
    }
    QJsonObject data;
    // Both categories appear even with empty arrays, so clients find the same shape each time. A
    // curve of another category is left out of the answer.
    for (const char *category : { "test_curve", "target" }) {
        const QString name = QLatin1String(category);
        data.insert(name, QJsonObject { { QStringLiteral("sys"), arrays.value(name + QStringLiteral("/sys")) },
                                        { QStringLiteral("my"), arrays.value(name + QStringLiteral("/my")) } });
    }
    return data;
}

QJsonObject FakeCloudCurves::curveJson(const Curve &curve)
{
    // The uploader's token is not sent: every member's curve carries the user id "u1". For
    // "curves/100.txt" the fileName is "100.txt".
    return QJsonObject { { QStringLiteral("id"), curve.id },
                         { QStringLiteral("userId"), curve.owner.isEmpty() ? QString() : QStringLiteral("u1") },
                         { QStringLiteral("nickname"), curve.nickname },
                         { QStringLiteral("fileUrl"), curve.fileUrl },
                         { QStringLiteral("fileName"), curve.fileUrl.section(QLatin1Char('/'), -1) },
                         { QStringLiteral("fileType"), QStringLiteral("txt") },
                         { QStringLiteral("category"), curve.category },
                         { QStringLiteral("source"), curve.owner.isEmpty() ? 0 : 1 },
                         { QStringLiteral("hashVal"), QString() },
                         { QStringLiteral("fileSize"), 0 },
                         { QStringLiteral("uploadTime"), QStringLiteral("2026-01-01 00:00:00") },
                         { QStringLiteral("createTime"), QStringLiteral("2026-01-01 00:00:00") },
                         { QStringLiteral("updateTime"), QStringLiteral("2026-01-01 00:00:00") } };
}
