/*
 * Turns reply bodies from the cloud service into typed records. Most of the parsers first pass the
 * body through parseRoot, which checks the JSON and fills code and msg, and then read what they
 * need from "data"; the paged lists share readPage for that. parseApiResult does its own, stricter
 * check, and parseEQDataString reads a plain text of numbers, not JSON. Failures travel in the
 * returned record, not as exceptions. The methods are const and keep nothing between calls.
 */
#include "HttpMgr.h"

#include "JsonRead.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

// Parses the body; on failure fills code and msg of the record as the caller's texts say.
template<typename Record>
bool parseRoot(const QByteArray &body, Record &record, QJsonObject &root, const char *parseWarning,
               const QString &parseMsg, int notObjectCode, const QString &notObjectMsg,
               const char *notObjectWarning = nullptr)
{
    // Both failure paths set code and msg and leave root untouched, so the caller can return the
    // record as it is.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << parseWarning << error.errorString();
        record.code = -1;
        record.msg = parseMsg;
        return false;
    }
    // A top-level array such as [] is valid JSON and passes the syntax check, so it has to be
    // caught here.
    if (!document.isObject()) {
        if (notObjectWarning)
            qWarning() << notObjectWarning;
        record.code = notObjectCode;
        record.msg = notObjectMsg;
        return false;
    }
    root = document.object();
    record.msg = JsonRead::text(root, QStringLiteral("msg"));
    // The true returned below means only that the root is an object. The service may still have
    // reported an error in code, and a reply without a usable code has -1 here, the same value as
    // a syntax error.
    record.code = JsonRead::code(root);
    return true;
}

// Page fields and the object elements of "content", each read by readItem.
template<typename Record, typename ReadItem> void readPage(const QJsonObject &root, Record &record, ReadItem readItem)
{
    // A missing "data" reads as an empty object. The page fields then keep the values the record
    // came with, and the loop over "content" runs zero times.
    const QJsonObject data = JsonRead::object(root, QStringLiteral("data"));
    const QJsonValue pagination = data.value(QStringLiteral("pagination"));
    if (pagination.isObject()) {
        const QJsonObject p = pagination.toObject();
        record.page = JsonRead::integer(p, QStringLiteral("page"));
        record.pageSize = JsonRead::integer(p, QStringLiteral("pageSize"));
        record.currentPage = JsonRead::integer(p, QStringLiteral("currentPage"));
        record.total = JsonRead::integer(p, QStringLiteral("total"));
    }
    // Elements that are not objects are skipped and the order is kept, so [{...}, null, {...}]
    // appends two items. The count can therefore be lower than the array's length.
    const QJsonArray content = data.value(QStringLiteral("content")).toArray();
    for (const QJsonValue &element : content) {
        if (element.isObject())
            record.content.append(readItem(element.toObject()));
    }
}

// Reads one element of the EQ list for readPage. A key that is missing or of another type gives
// that field its default and does not reject the item.
EQListItem readEqItem(const QJsonObject &o)
{
    using namespace JsonRead;
    EQListItem item;
    item.id = text(o, QStringLiteral("id"));
    item.userId = text(o, QStringLiteral("userId"));
    item.deviceName = text(o, QStringLiteral("deviceName"));
    item.eqIcon = text(o, QStringLiteral("eqIcon"));
    item.eqName = text(o, QStringLiteral("eqName"));
    item.eqNameZhHant = text(o, QStringLiteral("eqNameZhHant"));
    item.eqNameEn = text(o, QStringLiteral("eqNameEn"));
    item.eqNameJa = text(o, QStringLiteral("eqNameJa"));
    item.eqData = text(o, QStringLiteral("eqData"));
    item.eqDetail = text(o, QStringLiteral("eqDetail"));
    item.eqDetailZhHant = text(o, QStringLiteral("eqDetailZhHant"));
    item.eqDetailEn = text(o, QStringLiteral("eqDetailEn"));
    item.eqDetailJa = text(o, QStringLiteral("eqDetailJa"));
    item.iirStr = text(o, QStringLiteral("iirStr"));
    item.iirStrSource = text(o, QStringLiteral("iirStrSource"));
    item.iirStrFormat = text(o, QStringLiteral("iirStrFormat"));
    item.currentDeviceName = text(o, QStringLiteral("currentDeviceName"));
    item.eqPointNum = integer(o, QStringLiteral("eqPointNum"));
    item.preamp = real(o, QStringLiteral("preamp"));
    item.downloadCnt = integer(o, QStringLiteral("downloadCnt"));
    item.likeCnt = integer(o, QStringLiteral("likeCnt"));
    item.favoriteCnt = integer(o, QStringLiteral("favoriteCnt"));
    item.unlikeCnt = integer(o, QStringLiteral("unlikeCnt"));
    item.status = text(o, QStringLiteral("status"));
    item.createTime = text(o, QStringLiteral("createTime"));
    item.updateTime = text(o, QStringLiteral("updateTime"));
    // The author's fields sit in a nested object. Without it the member fields keep their initial
    // values and the rest of the item is still read.
    const QJsonValue member = o.value(QStringLiteral("member"));
    if (member.isObject()) {
        const QJsonObject m = member.toObject();
        item.memberId = text(m, QStringLiteral("id"));
        item.memberAvatar = text(m, QStringLiteral("avatar"));
        item.memberPhone = text(m, QStringLiteral("phone"));
        item.memberMail = text(m, QStringLiteral("mail"));
        item.memberName = text(m, QStringLiteral("name"));
    }
    item.downloaded = flag(o, QStringLiteral("downloaded"));
    item.liked = flag(o, QStringLiteral("liked"));
    item.favorited = flag(o, QStringLiteral("favorited"));
    return item;
}

} // namespace

// readPage runs only when parseRoot succeeded, since root is empty otherwise. The service's code
// is not tested here: a reply with an error code still gets whatever content it carries, so
// callers have to look at code.
ApiResponse HttpMgr::parseEQListResponse(const QByteArray &body) const
{
    ApiResponse response;
    QJsonObject root;
    if (parseRoot(body, response, root, "JSON parse error:", QStringLiteral("JSON解析错误"), -2,
                  QStringLiteral("无效的JSON格式")))
        readPage(root, response, readEqItem);
    return response;
}

GameEqListResponse HttpMgr::parseGameEqListResponse(const QByteArray &body) const
{
    GameEqListResponse response;
    QJsonObject root;
    if (!parseRoot(body, response, root, "JSON parse error:", tr("JSON解析错误"), -2, tr("无效的JSON格式")))
        return response;
    // The lambda needs this for parseEQDataString. Capturing it is sound because readPage calls
    // the lambda before it returns and does not store it.
    readPage(root, response, [this](const QJsonObject &o) {
        using namespace JsonRead;
        GameEqInfo info;
        // Ids may arrive as numbers, which text() would turn into an empty string; id() gives "42"
        // for 42.
        info.id = id(o, QStringLiteral("id"));
        info.deviceType = text(o, QStringLiteral("deviceType"));
        info.gameNameZh = text(o, QStringLiteral("gameNameZh"));
        info.gameNameZhHant = text(o, QStringLiteral("gameNameZhHant"));
        info.gameNameEn = text(o, QStringLiteral("gameNameEn"));
        info.gameNameJa = text(o, QStringLiteral("gameNameJa"));
        info.gameDetailZh = text(o, QStringLiteral("gameDetailZh"));
        info.gameDetailZhHant = text(o, QStringLiteral("gameDetailZhHant"));
        info.gameDetailEn = text(o, QStringLiteral("gameDetailEn"));
        info.gameDetailJa = text(o, QStringLiteral("gameDetailJa"));
        info.gameEqData = text(o, QStringLiteral("gameEqData"));
        info.iirStr = text(o, QStringLiteral("iirStr"));
        info.iirStrSource = text(o, QStringLiteral("iirStrSource"));
        info.iirStrFormat = text(o, QStringLiteral("iirStrFormat"));
        info.gameImage = text(o, QStringLiteral("gameImage"));
        info.createTime = text(o, QStringLiteral("createTime"));
        // The raw text is kept beside the points read from it. The count below is that of the
        // accepted points: ten triples of which one is malformed give 9.
        info.gameEqPoints = parseEQDataString(info.gameEqData);
        info.gameEqPointCount = info.gameEqPoints.size();
        return info;
    });
    return response;
}

// Reads a space-separated run of triples in the order gain, frequency, Q. The text "3 100 0.7 -2
// 1000 1.4" gives two points, the first with gain 3 at frequency 100 and q 0.7. Empty text gives
// an empty vector.
QVector<GameEqPoint> HttpMgr::parseEQDataString(const QString &text) const
{
    // Skipping empty parts lets doubled, leading or trailing spaces pass without shifting the
    // triples.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<GameEqPoint> points;
    // The bound keeps parts[i + 2] inside the list. With 7 parts, i takes the values 0 and 3; at 6
    // the test 8 < 7 fails, so the incomplete tail is left out without a warning.
    for (int i = 0; i + 2 < parts.size(); i += 3) {
        bool gainOk = false;
        bool frequencyOk = false;
        bool qOk = false;
        const GameEqPoint point { parts[i].toDouble(&gainOk), parts[i + 1].toDouble(&frequencyOk),
                                  parts[i + 2].toDouble(&qOk) };
        // "nan" and "inf" convert too, but must never reach a device.
        const bool finite = std::isfinite(point.gain) && std::isfinite(point.frequency) && std::isfinite(point.q);
        // A bad number drops its whole triple, but i still advances by three, so the following
        // points stay aligned.
        if (gainOk && frequencyOk && qOk && finite)
            points.append(point);
        else
            qWarning() << "Invalid EQ data at position" << i << ":" << parts[i] << parts[i + 1] << parts[i + 2];
    }
    return points;
}

// A root that is not an object gets -1 here, the same code as a syntax error, where the list
// parsers use -2. imgUrl is filled only after a successful parse and is empty when "data" or the
// key in it is missing.
UploadImageResult HttpMgr::parseUploadImageResponse(const QByteArray &body) const
{
    UploadImageResult result;
    QJsonObject root;
    if (parseRoot(body, result, root, "JSON parse error:", tr("JSON解析错误"), -1, tr("JSON格式错误"),
                  "JSON is not an object"))
        result.imgUrl = JsonRead::text(JsonRead::object(root, QStringLiteral("data")), QStringLiteral("imgUrl"));
    return result;
}

MemberInfoResponse HttpMgr::parseMemberInfoResponse(const QByteArray &body) const
{
    MemberInfoResponse response;
    QJsonObject root;
    if (!parseRoot(body, response, root, "JSON解析错误:", tr("JSON解析失败"), -2, tr("无效的JSON格式")))
        return response;
    // This runs whatever code says. A reply without a "data" object passes an empty one on, and
    // the member's text fields come out empty.
    response.data = parseMemberInfo(JsonRead::object(root, QStringLiteral("data")));
    return response;
}

// Demands that "code", "msg" and "data" are all present and stops at the first one missing. ok is
// set only once usable data was found, so each early return leaves it at its initial value with
// the reason in msg. ok does not say that code is 0; callers have to check both.
ApiResult HttpMgr::parseApiResult(const QByteArray &body) const
{
    ApiResult result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        result.msg = QStringLiteral("JSON parse error: ") + error.errorString();
        return result;
    }
    if (!document.isObject()) {
        result.msg = QStringLiteral("Response is not a JSON object");
        return result;
    }
    const QJsonObject root = document.object();
    // Only the presence of the key is tested. A null code passes this check and then reads as -1.
    if (!root.contains(QStringLiteral("code"))) {
        result.msg = QStringLiteral("Missing 'code' field in JSON response");
        return result;
    }
    result.code = JsonRead::code(root);
    if (!root.contains(QStringLiteral("msg"))) {
        result.msg = QStringLiteral("Missing 'msg' field in JSON response");
        return result;
    }
    result.msg = JsonRead::text(root, QStringLiteral("msg"));
    // From here on code holds the service's value, but a failure replaces the service's msg with
    // the reason.
    if (!root.contains(QStringLiteral("data"))) {
        result.msg = QStringLiteral("Missing 'data' field in JSON response");
        return result;
    }
    // "data" may be an object or a non-empty array, of which only the first element is used: [{a},
    // {b}] yields {a}. A first element of another type yields an empty object with ok still true.
    // Null, an empty array and plain values end in the last branch.
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isObject()) {
        result.data = data.toObject();
        result.ok = true;
    } else if (data.isArray() && !data.toArray().isEmpty()) {
        result.data = data.toArray().first().toObject();
        result.ok = true;
    } else {
        result.msg = QStringLiteral("'data' field is not a JSON object");
    }
    return result;
}

DeviceSupportListResponse HttpMgr::parseApiContent(const QByteArray &body) const
{
    DeviceSupportListResponse response;
    QJsonObject root;
    if (!parseRoot(body, response, root, "JSON parse error:", QStringLiteral("JSON解析错误"), -2,
                   QStringLiteral("无效的JSON格式"), "JSON is not an object"))
        return response;
    // Unlike the paged lists, this parser reads no content from a reply with a nonzero code, so an
    // error always comes with the content still as constructed.
    if (response.code != 0) {
        qWarning() << "API returned error:" << response.msg;
        return response;
    }
    // A missing "data" or "content" falls through to an empty array, which gives no items while
    // code stays 0.
    const QJsonArray content
        = JsonRead::object(root, QStringLiteral("data")).value(QStringLiteral("content")).toArray();
    for (const QJsonValue &element : content) {
        if (element.isObject())
            response.content.append(DeviceSupportItem::fromJson(element.toObject()));
    }
    return response;
}

QStringList HttpMgr::parseDeviceSupportResponse(const QByteArray &body, const QString &deviceKey) const
{
    const DeviceSupportListResponse response = parseApiContent(body);
    // One test covers both kinds of failure, since parseRoot's own codes are negative and the
    // service's errors are nonzero. The caller gets an empty list and cannot tell which it was.
    if (response.code != 0) {
        qWarning() << "Failed to parse device support response:" << response.msg;
        return QStringList();
    }
    return response.supportedDeviceNames(deviceKey);
}
