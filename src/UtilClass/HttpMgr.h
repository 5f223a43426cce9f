#pragma once

#include "ApiResponse.h"
#include "ApiResult.h"
#include "DeviceSupportListResponse.h"
#include "GameEqListResponse.h"
#include "MemberInfoResponse.h"
#include "Singleton.h"
#include "UploadImageResult.h"

#include <QByteArray>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Identifier of a module request, passed through untouched.
enum ReqId { ID_GET_VCODE = 1001 };

enum ECode {
    SUCCESS = 0, // the reply ended without a network error
    ERR_NETWORK = -22,
};

// The user-interface module that asked; slot_http_finish turns it into that module's signal.
enum Modules : int {
    MOD_REGISTER = 0,
    MOD_LOGIN = 2,
    MOD_QUERY = 3,
    MOD_LOGIN_GET_VCODE = 4,
    MOD_REGISTER_GET_VCODE = 5,
    MOD_UPDATE_CNT_DATA = 6,
    MOD_FORGETPWD_GET_VCODE = 7,
};

Q_DECLARE_METATYPE(ReqId)
Q_DECLARE_METATYPE(ECode)
Q_DECLARE_METATYPE(Modules)

// The one client of the cloud service, living in the GUI thread. Every call is one HTTP exchange:
// no queue, no retries, no cache. Asynchronous calls answer their callback exactly once (reply or
// time-out, whichever comes first); synchronous calls wait in a nested event loop and return the
// body, empty on failure.
class HttpMgr : public QObject, public Singleton<HttpMgr>, public std::enable_shared_from_this<HttpMgr>
{
    Q_OBJECT
    friend class Singleton<HttpMgr>;

public:
    using RawCallback = std::function<void(const QByteArray &body, bool ok)>;
    using ListCallback = std::function<void(const ApiResponse &response, bool ok)>;

    ~HttpMgr() override;

    // Percent-encodes everything but the unreserved characters, so a value keeps its meaning both
    // in a query string and as one path segment ("+", "&", "#", "/" included).
    static QString encodeUrlValue(const QString &value);

    // Every exchange waits at most ms (0: each waits its own time-out); lets tests reach a time-out
    // without waiting out the real one.
    static void setTimeoutCapMs(int ms);
    // Every exchange waits at least ms (0: each its own time-out); lets tests whose local cloud a busy machine
    // holds back wait for its answer.
    static void setTimeoutFloorMs(int ms);

    void asyncHttpGetFile(const QString &url, RawCallback callback, int timeoutMs);
    void asyncHttpGetReqWithAuth(const QUrl &url, RawCallback callback, const QString &token,
                                 const QMap<QString, QString> &headers, int timeoutMs);
    void asyncHttpPostReq(const QUrl &url, const QJsonObject &json, RawCallback callback, const QString &token,
                          bool usePut, int timeoutMs);
    void asyncHttpPostReqEQList(const QUrl &url, const QJsonObject &json, ListCallback callback, const QString &token,
                                int timeoutMs);
    void asyncHttpPostReqUploadEqFile(const QUrl &url, const QString &filePath, const QString &category,
                                      const QString &nickname, const QString &token, RawCallback callback,
                                      int timeoutMs);
    // GET on urlPrefix followed by value (percent-encoded); answered through sig_http_finish.
    void asyncHttpGetModReq(const QString &urlPrefix, const QString &value, ReqId id, Modules mod);

    QByteArray syncHttpGetReq(const QNetworkRequest &request, int timeoutMs);
    QByteArray syncHttpGetReqWithAuth(const QString &url, const QString &token, int timeoutMs);
    QByteArray syncHttpGetFile(const QString &url, int timeoutMs);
    QByteArray syncHttpGetReqSetCntByIdWithAuth(const QString &url, const QString &token, const QString &eqType,
                                                const QString &deviceId, const QString &eqId, int timeoutMs);
    QByteArray syncHttpPostReq(const QUrl &url, const QJsonObject &json, int timeoutMs);
    QByteArray syncHttpReqWithAuth(const QUrl &url, const QJsonObject &json, const QString &token, bool usePut,
                                   int timeoutMs);
    QByteArray syncHttpPostReqUploadFile(const QUrl &url, const QString &filePath, int timeoutMs);

    // Reply parsers (HttpMgrParsers.cpp); they use nothing of the instance but its translations.
    ApiResponse parseEQListResponse(const QByteArray &body) const;
    GameEqListResponse parseGameEqListResponse(const QByteArray &body) const;
    QVector<GameEqPoint> parseEQDataString(const QString &text) const;
    UploadImageResult parseUploadImageResponse(const QByteArray &body) const;
    MemberInfoResponse parseMemberInfoResponse(const QByteArray &body) const;
    ApiResult parseApiResult(const QByteArray &body) const;
    DeviceSupportListResponse parseApiContent(const QByteArray &body) const;
    QStringList parseDeviceSupportResponse(const QByteArray &body, const QString &deviceKey) const;

signals:
    void sig_http_finish(ReqId id, QByteArray res, ECode err, Modules mod);
    void sig_register_get_vcode_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_login_get_vcode_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_forgetpwd_get_vcode_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_register_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_login_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_query_mod_finish(ReqId id, QByteArray res, ECode err);
    void sig_update_cnt_data_mod_finish(ReqId id, QByteArray res, ECode err);

private slots:
    void slot_http_finish(ReqId id, QByteArray res, ECode err, Modules mod);

private:
    HttpMgr();

    // Answers a sent request exactly once: onReply with the finished reply, or onTimeout after
    // the reply has been aborted. Both run in the GUI thread.
    void watchReply(QNetworkReply *reply, int timeoutMs, const char *timeoutText,
                    std::function<void(QNetworkReply *reply)> onReply, std::function<void()> onTimeout);
    // watchReply for a raw callback: (body, true) on success, (empty, false) on an error or the time-out.
    void watchRawReply(QNetworkReply *reply, int timeoutMs, const char *timeoutText, RawCallback callback,
                       const char *errorText = "Request failed:");
    // Waits in a nested event loop; true when the reply finished before the time-out.
    static bool waitForReply(QNetworkReply *reply, int timeoutMs);
    // Waits for the reply; its body, or empty (logged with errorPrefix) on a time-out or an error.
    static QByteArray finishSync(QNetworkReply *reply, int timeoutMs, const QString &errorPrefix);
    // POST (or PUT) of the JSON body with the JSON headers.
    QNetworkReply *sendJson(QNetworkRequest request, const QJsonObject &json, bool usePut);
    // The form-data body ending in the file part, or null (logged) when the file does not open.
    static QHttpMultiPart *multipartWithFile(const QString &filePath, const QList<QHttpPart> &leadingParts = {});
    // The time-out an exchange waits: its own, or the cap when that is shorter.
    static int effectiveTimeoutMs(int timeoutMs);

    QNetworkAccessManager *m_manager;
};
