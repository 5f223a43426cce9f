/*
 * Sends HTTP requests through one QNetworkAccessManager and hands the outcome back in three ways.
 * Callback requests go through watchReply, where the reply and a timer compete for one shared
 * flag, so that only the first of them answers. Module requests have no timer and come back as a
 * signal, which slot_http_finish forwards to the signal of the asking module. Synchronous requests
 * run a nested event loop until the reply ends or the timer fires, so other events are still
 * handled while the caller waits. The asynchronous paths call shared_from_this, so a shared_ptr
 * must already own the object.
 */
#include "HttpMgr.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Zero switches a limit off. Both are shared by the whole process and are read when a wait begins,
// so a change does not affect exchanges already under way.
int timeoutCapMs = 0;
int timeoutFloorMs = 0;

const QByteArray GLOB_AuthorizationHeader = QByteArrayLiteral("Authorization");

QByteArray jsonBody(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

// The body must be the very bytes that are sent: Content-Length is their byte count, which differs
// from the character count once the text is not plain ASCII.
void setJsonHeaders(QNetworkRequest &request, const QByteArray &body)
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(body.size()));
}

// The token goes verbatim; a null value would drop the header, so an empty token stays "".
void setAuthorization(QNetworkRequest &request, const QString &token)
{
    QByteArray value = token.toUtf8();
    if (value.isNull())
        value = QByteArray("", 0);
    request.setRawHeader(GLOB_AuthorizationHeader, value);
}

// Without a token the header is left out altogether, whereas setAuthorization would send it empty.
void setAuthorizationIfAny(QNetworkRequest &request, const QString &token)
{
    if (!token.isEmpty())
        setAuthorization(request, token);
}

// A file name is quoted into the part's header: a quote, backslash or line break in it would end
// the value early or start a header of its own.
QString safePartFileName(const QString &name)
{
    // The characters are removed, not escaped, so a"b.txt is sent as ab.txt.
    QString safe = name;
    safe.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return safe;
}

QHttpPart textPart(const char *name, const QString &value)
{
    // The name goes into the header as it stands, so it must hold no quote or line break. The
    // value travels in the part's body and needs no such care.
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

QNetworkRequest requestFor(const QString &url)
{
    // Tolerant parsing repairs slips such as a space or a stray percent sign, but it cannot tell a
    // reserved character in a value from a separator; such values must be encoded beforehand.
    return QNetworkRequest(QUrl(url, QUrl::TolerantMode));
}

} // namespace

HttpMgr::HttpMgr()
    : QObject(nullptr)
    , m_manager(new QNetworkAccessManager(this))
{
    // Pages may receive the module signals through queued connections.
    qRegisterMetaType<ReqId>("ReqId");
    qRegisterMetaType<ECode>("ECode");
    qRegisterMetaType<Modules>("Modules");
    // The client listens to its own signal. When it is emitted in this object's thread, the
    // forwarding to the module signal happens before the emit returns.
    connect(this, &HttpMgr::sig_http_finish, this, &HttpMgr::slot_http_finish);
}

HttpMgr::~HttpMgr() = default;

void HttpMgr::setTimeoutCapMs(int ms)
{
    timeoutCapMs = ms;
}

void HttpMgr::setTimeoutFloorMs(int ms)
{
    timeoutFloorMs = ms;
}

int HttpMgr::effectiveTimeoutMs(int timeoutMs)
{
    // The floor is applied last and therefore wins over the cap: with a cap of 500 and a floor of
    // 2000, a time-out of 30000 first drops to 500 and then rises to 2000.
    return qMax(timeoutCapMs > 0 ? qMin(timeoutMs, timeoutCapMs) : timeoutMs, timeoutFloorMs);
}

QString HttpMgr::encodeUrlValue(const QString &value)
{
    // The encoded bytes are pure ASCII, so the Latin-1 conversion loses nothing: "a+b/c" becomes
    // "a%2Bb%2Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void HttpMgr::watchReply(QNetworkReply *reply, int timeoutMs, const char *timeoutText,
                         std::function<void(QNetworkReply *reply)> onReply, std::function<void()> onTimeout)
{
    // The timer has no parent; the handler that answers first releases it together with the reply.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setInterval(effectiveTimeoutMs(timeoutMs));
    // Both handlers share this flag, which has to outlive this call. It is set before anything
    // else happens, because abort() emits finished from within the time-out handler.
    auto done = std::make_shared<bool>(false);

    connect(
        timer, &QTimer::timeout, timer,
        [reply, timer, done, timeoutText, onTimeout] {
            if (*done)
                return;
            *done = true;
            qWarning() << timeoutText;
            reply->abort(); // finishes the reply at once; its handler sees done and stays silent
            reply->deleteLater();
            timer->deleteLater();
            // Runs last, when the exchange is already closed, so the callback may start a new
            // request.
            onTimeout();
        },
        Qt::DirectConnection);

    // The connection holds a further owner of the client until the reply is deleted.
    connect(
        reply, &QNetworkReply::finished, reply,
        [self = shared_from_this(), reply, timer, done, onReply] {
            if (*done)
                return;
            *done = true;
            timer->stop();
            timer->deleteLater();
            // The deletion waits until control is back in the event loop, so onReply can still
            // read the reply but must not keep the pointer.
            reply->deleteLater();
            onReply(reply);
        },
        Qt::DirectConnection);

    // The timer is not restarted by arriving data, so it limits the whole exchange and not just a
    // silent stretch.
    timer->start();
}

// Both texts are kept as bare pointers until the exchange ends, so pass string literals or other
// storage that lasts as long.
void HttpMgr::watchRawReply(QNetworkReply *reply, int timeoutMs, const char *timeoutText, RawCallback callback,
                            const char *errorText)
{
    watchReply(
        reply, timeoutMs, timeoutText,
        [callback, errorText](QNetworkReply *r) {
            // HTTP 4xx and 5xx statuses count as network errors here, and their body is not passed
            // on. An error code inside a successful reply's body is left for the callback to find.
            const bool ok = r->error() == QNetworkReply::NoError;
            if (!ok)
                qWarning().noquote() << errorText << r->errorString();
            if (callback)
                callback(ok ? r->readAll() : QByteArray(), ok);
        },
        [callback] {
            if (callback)
                callback(QByteArray(), false);
        });
}

void HttpMgr::asyncHttpGetFile(const QString &url, RawCallback callback, int timeoutMs)
{
    watchRawReply(m_manager->get(requestFor(url)), timeoutMs, "HttpGetFile请求超时", std::move(callback));
}

void HttpMgr::asyncHttpGetReqWithAuth(const QUrl &url, RawCallback callback, const QString &token,
                                      const QMap<QString, QString> &headers, int timeoutMs)
{
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // Set after the caller's headers, so a non-empty token replaces an Authorization entry among
    // them.
    setAuthorizationIfAny(request, token);
    watchRawReply(m_manager->get(request), timeoutMs, "GET请求超时", std::move(callback));
}

void HttpMgr::asyncHttpPostReq(const QUrl &url, const QJsonObject &json, RawCallback callback, const QString &token,
                               bool usePut, int timeoutMs)
{
    QNetworkRequest request(url);
    setAuthorizationIfAny(request, token);
    watchRawReply(sendJson(request, json, usePut), timeoutMs, "POST请求超时", std::move(callback));
}

void HttpMgr::asyncHttpPostReqEQList(const QUrl &url, const QJsonObject &json, ListCallback callback,
                                     const QString &token, int timeoutMs)
{
    QNetworkRequest request(url);
    setAuthorizationIfAny(request, token);
    // A plain this is enough in the handler, because the connection made by watchReply keeps an
    // owner of the client.
    watchReply(
        sendJson(request, json, false), timeoutMs, "EQList请求超时",
        [this, callback](QNetworkReply *r) {
            if (r->error() != QNetworkReply::NoError) {
                qWarning().noquote() << "EQList Error:" << r->errorString();
                if (callback)
                    callback(ApiResponse(), false);
                return;
            }
            if (!callback)
                return;
            const ApiResponse response = parseEQListResponse(r->readAll());
            // A transfer that succeeded still reports false unless the parsed code is 0; the
            // response is passed either way, so the callback can look at the code.
            callback(response, response.code == 0);
        },
        [callback] {
            if (!callback)
                return;
            // A time-out carries its own message and code -1, while a network error passes a
            // default-constructed response.
            ApiResponse response;
            response.msg = QStringLiteral("请求超时");
            response.code = -1;
            callback(response, false);
        });
}

// The caller receives ownership and ties the result to its reply. The leading parts keep their
// order and come before the file.
QHttpMultiPart *HttpMgr::multipartWithFile(const QString &filePath, const QList<QHttpPart> &leadingParts)
{
    auto *file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file:" << filePath;
        delete file;
        return nullptr;
    }
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const QHttpPart &part : leadingParts)
        multipart->append(part);
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                           .arg(safePartFileName(QFileInfo(filePath).fileName())));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    filePart.setBodyDevice(file);
    // The part reads from the open file while the request is being sent, so the file must live as
    // long as the multipart, which closes and frees it as its parent.
    file->setParent(multipart);
    multipart->append(filePart);
    return multipart;
}

void HttpMgr::asyncHttpPostReqUploadEqFile(const QUrl &url, const QString &filePath, const QString &category,
                                           const QString &nickname, const QString &token, RawCallback callback,
                                           int timeoutMs)
{
    QHttpMultiPart *multipart
        = multipartWithFile(filePath, { textPart("category", category), textPart("nickname", nickname) });
    // With an unreadable file the callback runs before this method returns; the other outcomes
    // arrive later from the event loop.
    if (!multipart) {
        if (callback)
            callback(QByteArray(), false);
        return;
    }
    QNetworkRequest request(url);
    setAuthorizationIfAny(request, token);
    QNetworkReply *reply = m_manager->post(request, multipart);
    // Deleting the reply now also frees the multipart and the file in it, and not before the
    // upload is over.
    multipart->setParent(reply);
    watchRawReply(reply, timeoutMs, "UploadEqFile请求超时", std::move(callback), "UploadEqFile Error:");
}

void HttpMgr::asyncHttpGetModReq(const QString &urlPrefix, const QString &value, ReqId id, Modules mod)
{
    // Nothing is put between the two, so urlPrefix must bring its own separator, such as a closing
    // "=" or "/".
    QNetworkReply *reply = m_manager->get(requestFor(urlPrefix + encodeUrlValue(value)));
    connect(
        reply, &QNetworkReply::finished, reply,
        [self = shared_from_this(), reply, id, mod] {
            if (reply->error() != QNetworkReply::NoError) {
                qWarning() << "Module request failed:" << reply->errorString();
                // A failure is signalled too, with an empty body, so the module still gets an
                // answer under its id.
                emit self->sig_http_finish(id, QByteArray(), ERR_NETWORK, mod);
            } else {
                emit self->sig_http_finish(id, reply->readAll(), SUCCESS, mod);
            }
            reply->deleteLater();
        },
        Qt::DirectConnection);
}

void HttpMgr::slot_http_finish(ReqId id, QByteArray res, ECode err, Modules mod)
{
    // A new module needs its own signal and a case here; a value without a case goes out through
    // sig_http_finish alone.
    switch (mod) {
    case MOD_REGISTER:
        emit sig_register_mod_finish(id, res, err);
        break;
    case MOD_LOGIN:
        emit sig_login_mod_finish(id, res, err);
        break;
    case MOD_QUERY:
        emit sig_query_mod_finish(id, res, err);
        break;
    case MOD_LOGIN_GET_VCODE:
        emit sig_login_get_vcode_mod_finish(id, res, err);
        break;
    case MOD_REGISTER_GET_VCODE:
        emit sig_register_get_vcode_mod_finish(id, res, err);
        break;
    case MOD_UPDATE_CNT_DATA:
        emit sig_update_cnt_data_mod_finish(id, res, err);
        break;
    case MOD_FORGETPWD_GET_VCODE:
        emit sig_forgetpwd_get_vcode_mod_finish(id, res, err);
        break;
    }
}

bool HttpMgr::waitForReply(QNetworkReply *reply, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(effectiveTimeoutMs(timeoutMs));
    // A reply that finished earlier will not emit the signal again, and the loop would then run
    // until the time-out.
    if (!reply->isFinished())
        loop.exec();
    // True says only that the reply ended; callers still have to check its error.
    return !timedOut;
}

// Waits for the reply and returns its body, or empty (logged) on a time-out or a reply error.
QByteArray HttpMgr::finishSync(QNetworkReply *reply, int timeoutMs, const QString &errorPrefix)
{
    // A successful reply without a body looks the same to the caller as a failure.
    QByteArray result;
    if (!waitForReply(reply, timeoutMs)) {
        qWarning() << "Request timed out!";
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << errorPrefix + reply->errorString();
    } else {
        result = reply->readAll();
    }
    reply->deleteLater();
    return result;
}

QByteArray HttpMgr::syncHttpGetReq(const QNetworkRequest &request, int timeoutMs)
{
    return finishSync(m_manager->get(request), timeoutMs, QStringLiteral("Error: "));
}

QByteArray HttpMgr::syncHttpGetReqWithAuth(const QString &url, const QString &token, int timeoutMs)
{
    QNetworkRequest request = requestFor(url);
    setAuthorizationIfAny(request, token);
    return syncHttpGetReq(request, timeoutMs);
}

QByteArray HttpMgr::syncHttpGetFile(const QString &url, int timeoutMs)
{
    return syncHttpGetReq(requestFor(url), timeoutMs);
}

QByteArray HttpMgr::syncHttpGetReqSetCntByIdWithAuth(const QString &url, const QString &token, const QString &eqType,
                                                     const QString &deviceId, const QString &eqId, int timeoutMs)
{
    // Each value is encoded on its own, so an eqId of "a&b" is sent as "a%26b" and cannot start
    // another parameter.
    QNetworkRequest request
        = requestFor(url + QStringLiteral("?eqType=") + encodeUrlValue(eqType) + QStringLiteral("&deviceId=")
                     + encodeUrlValue(deviceId) + QStringLiteral("&eqId=") + encodeUrlValue(eqId));
    // The header is sent even for an empty token, unlike in syncHttpGetReqWithAuth.
    setAuthorization(request, token);
    return syncHttpGetReq(request, timeoutMs);
}

QNetworkReply *HttpMgr::sendJson(QNetworkRequest request, const QJsonObject &json, bool usePut)
{
    // The body is built once, so the length header and the bytes sent agree. The request is a
    // copy, which leaves the caller's headers untouched.
    const QByteArray body = jsonBody(json);
    setJsonHeaders(request, body);
    return usePut ? m_manager->put(request, body) : m_manager->post(request, body);
}

QByteArray HttpMgr::syncHttpPostReq(const QUrl &url, const QJsonObject &json, int timeoutMs)
{
    return finishSync(
        sendJson(QNetworkRequest(url), json, false), timeoutMs,
        QStringLiteral("%1:%2 Error: ").arg(QFileInfo(QStringLiteral(__FILE__)).fileName()).arg(__LINE__));
}

QByteArray HttpMgr::syncHttpReqWithAuth(const QUrl &url, const QJsonObject &json, const QString &token, bool usePut,
                                        int timeoutMs)
{
    QNetworkRequest request(url);
    setAuthorization(request, token);
    return finishSync(sendJson(request, json, usePut), timeoutMs, QStringLiteral("Error: "));
}

QByteArray HttpMgr::syncHttpPostReqUploadFile(const QUrl &url, const QString &filePath, int timeoutMs)
{
    // Nothing is sent for a file that cannot be read: the server would get an empty part.
    QHttpMultiPart *multipart = multipartWithFile(filePath);
    if (!multipart)
        return QByteArray();
    QNetworkReply *reply = m_manager->post(QNetworkRequest(url), multipart);
    // The reply owns the multipart and its file, so the deleteLater below releases all three.
    multipart->setParent(reply);

    QByteArray result;
    if (!waitForReply(reply, timeoutMs)) {
        qWarning() << "Request timeout";
        reply->abort();
    }
    // Also reached after a time-out: abort() leaves the reply with a cancellation error, so that
    // case is logged here and the result stays empty.
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "Error:" << reply->errorString();
    } else {
        result = reply->readAll();
        qDebug() << "Upload successful:" << result;
    }
    reply->deleteLater();
    return result;
}
