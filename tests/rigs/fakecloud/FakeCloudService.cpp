/*
 * Plays the cloud's account, file storage and preset services from memory, through routes
 * registered on a FakeCloud. Handlers look up or change shared collections of members, codes,
 * tokens, files and presets, all guarded by m_mutex. Helpers such as issueToken, addMember and
 * callerId lock it themselves, so handlers call them before taking the lock or after releasing it.
 * An account typically goes from a code through registration and login to a token, which later
 * calls send in the Authorization header. Most refusals travel inside the JSON envelope, while a
 * missing file answers with an HTTP error status.
 */
#include "FakeCloudService.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace {

// Uses the URL-safe alphabet without '=' padding, the form in which JWT segments are written.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The HTTP status stays 200, so a client has to read the envelope's code to notice the refusal.
// The data is an empty object here, not the null that envelope would default to.
FakeCloudResponse refusal(int code, const QString &msg)
{
    return FakeCloudResponse::envelope(code, msg, QJsonObject());
}

} // namespace

FakeCloudService::FakeCloudService(FakeCloud &cloud, const QString &apiPrefix, const QString &filePrefix)
    : m_apiPrefix(apiPrefix)
    , m_filePrefix(filePrefix)
    , m_routes(cloud)
{
    installAccountRoutes();
    installStorageRoutes();
    installListRoutes();
    storeFile(QStringLiteral("img/2025-11-06/halvoris_icon.png"), samplePicture());
}

QByteArray FakeCloudService::samplePicture()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAYAAADED76LAAAAEklEQVR4nGOwqr76Hx9mGBkKAFnFokFSSUazAAAAAElFTkSuQmCC");
}

// Fills in an id when the preset has none. The counter is shared with addMember, so with m_nextId
// at 7 the preset becomes "eq7" and a member added next becomes "m8". An id given by the caller is
// kept without looking for duplicates, and searches by id stop at the first match.
QString FakeCloudService::addOfficialPreset(Preset preset)
{
    QMutexLocker lock(&m_mutex);
    if (preset.id.isEmpty())
        preset.id = QStringLiteral("eq%1").arg(m_nextId++);
    preset.official = true;
    m_presets.append(preset);
    return preset.id;
}

// Numbers presets as addOfficialPreset does, but forces official to false, which is what lets
// memberList show them in each of its kinds. The author should be the account of a member;
// otherwise the preset is listed without author details.
QString FakeCloudService::addMemberPreset(Preset preset)
{
    QMutexLocker lock(&m_mutex);
    if (preset.id.isEmpty())
        preset.id = QStringLiteral("eq%1").arg(m_nextId++);
    preset.official = false;
    m_presets.append(preset);
    return preset.id;
}

FakeCloudService::Preset FakeCloudService::preset(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    for (const Preset &candidate : m_presets) {
        if (candidate.id == id)
            return candidate;
    }
    return Preset();
}

// The whole header value is the key into m_tokens, so a prefix such as "Bearer " would make the
// lookup miss. An unknown or absent token gives an empty id, which handlers take as not logged in.
QString FakeCloudService::callerId(const FakeCloudRequest &request) const
{
    QMutexLocker lock(&m_mutex);
    return m_tokens.value(QString::fromUtf8(request.header("Authorization")));
}

// Four of the list routes share memberList and differ in the kind number they pass, which must
// match the cases tested there.
void FakeCloudService::installListRoutes()
{
    m_routes.on("POST", api("v1/eqManage/getHalvorisEqList"),
                [this](const FakeCloudRequest &request) { return officialList(request.json()); });
    m_routes.on("POST", api("v1/eqManage/getExcellentEqList"),
                [this](const FakeCloudRequest &request) { return memberList(request, 0); });
    m_routes.on("POST", api("v1/eqManage/getMyEqList"),
                [this](const FakeCloudRequest &request) { return memberList(request, 1); });
    m_routes.on("POST", api("v1/eqManage/searchEqList"),
                [this](const FakeCloudRequest &request) { return memberList(request, 2); });
    m_routes.on("POST", api("v1/eqManage/getCollectEq"),
                [this](const FakeCloudRequest &request) { return memberList(request, 3); });
    m_routes.on("GET", api("v1/eqManage/setCntById"),
                [this](const FakeCloudRequest &request) { return setCount(request); });
    m_routes.on("POST", api("v1/eqManage"), [this](const FakeCloudRequest &request) { return submit(request); });
    m_routes.on("POST", api("v1/eqManage/deleteById/*"),
                [this](const FakeCloudRequest &request) { return deletePreset(request); });
}

// Reads m_members without locking, so the caller must hold m_mutex. The callerId decides the
// "liked" and "downloaded" flags, which are sent as 1 or 0, while status goes out as text.
QJsonObject FakeCloudService::presetJson(const Preset &preset, const QString &callerId) const
{
    QJsonObject json { { QStringLiteral("id"), preset.id },
                       { QStringLiteral("deviceName"), preset.deviceName },
                       { QStringLiteral("eqPointNum"), preset.eqPointNum },
                       { QStringLiteral("eqName"), preset.eqName },
                       { QStringLiteral("eqNameEn"), preset.eqNameEn },
                       { QStringLiteral("eqDetail"), preset.eqDetail },
                       { QStringLiteral("eqData"), preset.eqData },
                       { QStringLiteral("iirStr"), preset.iirStr },
                       { QStringLiteral("eqIcon"), preset.eqIcon },
                       { QStringLiteral("preamp"), preset.preamp },
                       { QStringLiteral("downloadCnt"), preset.downloadCnt },
                       { QStringLiteral("likeCnt"), preset.likeCnt },
                       { QStringLiteral("favoriteCnt"), preset.favoriteCnt },
                       { QStringLiteral("status"), QString::number(preset.status) },
                       { QStringLiteral("liked"), preset.likedBy.contains(callerId) ? 1 : 0 },
                       { QStringLiteral("downloaded"), preset.downloadedBy.contains(callerId) ? 1 : 0 } };
    // The preset's author is an account, the key of m_members. When no such member exists,
    // "userId" and "member" are left out of the record.
    if (m_members.contains(preset.author)) {
        const Member author = m_members.value(preset.author);
        // Drops the leading letter of the id, so member "m12" appears as userId "12" and keeps the
        // full id inside "member".
        json.insert(QStringLiteral("userId"), author.id.mid(1));
        json.insert(QStringLiteral("member"),
                    QJsonObject { { QStringLiteral("id"), author.id },
                                  { QStringLiteral("name"), author.name },
                                  { QStringLiteral("avatar"), author.avatar } });
    }
    return json;
}

// Filters and pages in one pass: total counts each match, and a preset is added when its number
// falls within the page. With page 2 and pageSize 3, matches 3, 4 and 5 are added, counting from
// 0, and the loop runs on to complete the total.
FakeCloudResponse FakeCloudService::officialList(const QJsonObject &body)
{
    const QString device = body.value(QStringLiteral("deviceName")).toString();
    const int points = body.value(QStringLiteral("eqPointNum")).toInt();
    const bool colored = body.value(QStringLiteral("color")).toString() == QLatin1String("1");
    const int page = qMax(1, body.value(QStringLiteral("page")).toInt());
    const int pageSize = qMax(1, body.value(QStringLiteral("pageSize")).toInt());
    QMutexLocker lock(&m_mutex);
    QJsonArray content;
    int total = 0;
    for (const Preset &preset : qAsConst(m_presets)) {
        // Device name, band count and colour must all match. A body without "color" asks for the
        // presets that are not coloured.
        if (!preset.official || preset.deviceName != device || preset.eqPointNum != points || preset.colored != colored)
            continue;
        if (total >= (page - 1) * pageSize && total < page * pageSize)
            content.append(presetJson(preset));
        ++total;
    }
    const QJsonObject pagination { { QStringLiteral("page"), page },
                                   { QStringLiteral("pageSize"), pageSize },
                                   { QStringLiteral("currentPage"), page },
                                   { QStringLiteral("total"), total } };
    return FakeCloudResponse::ok(
        QJsonObject { { QStringLiteral("pagination"), pagination }, { QStringLiteral("content"), content } });
}

// Members are keyed by account, so adding an existing account replaces the earlier member under a
// new id. The avatar path is set even when no bytes are given; unless a file is stored there, the
// storage route answers 404 for it.
FakeCloudService::Member FakeCloudService::addMember(const QString &account, const QString &password,
                                                     const QString &name, const QByteArray &avatarBytes)
{
    QMutexLocker lock(&m_mutex);
    Member member { QStringLiteral("m%1").arg(m_nextId++), account, password, name,
                    QStringLiteral("img/avatar/%1.png").arg(account) };
    if (!avatarBytes.isEmpty())
        m_files.insert(member.avatar, avatarBytes);
    m_members.insert(account, member);
    return member;
}

FakeCloudService::Member FakeCloudService::member(const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    return m_members.value(account);
}

// Returns the code that sendCode stored for the account, or empty text when there is none, so a
// caller can carry on without reading the log.
QString FakeCloudService::codeFor(const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    return m_codes.value(account);
}

// Builds text in the three-segment shape of a JWT, so a client can read "sub" and "exp" from the
// middle segment. The last segment is a number derived from the same two values. The server
// recognises a token by its entry in m_tokens and does not decode it. Calls with the same member
// and expiry second give the same token. The caller must not hold m_mutex, which is taken here for
// the insert.
QString FakeCloudService::issueToken(const QString &memberId, const QDateTime &expiry)
{
    const QJsonObject payload { { QStringLiteral("sub"), memberId },
                                { QStringLiteral("exp"), expiry.toSecsSinceEpoch() } };
    const QString token = base64Url(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
        + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + QLatin1Char('.')
        + base64Url(QByteArray::number(qHash(memberId) ^ expiry.toSecsSinceEpoch()));
    QMutexLocker lock(&m_mutex);
    m_tokens.insert(token, memberId);
    return token;
}

// Applies to logins from now on; tokens already issued keep the expiry written into them. A
// negative value makes login issue tokens whose "exp" has already passed.
void FakeCloudService::setTokenLifetimeSecs(qint64 secs)
{
    QMutexLocker lock(&m_mutex);
    m_tokenLifetimeSecs = secs;
}

// The path is relative to the file prefix: the storage route strips that prefix before it looks
// here. Storing under an existing path replaces the bytes.
void FakeCloudService::storeFile(const QString &path, const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(path, bytes);
}

// Gives empty bytes both for an unknown path and for an empty file, which is why the storage route
// asks contains first.
QByteArray FakeCloudService::file(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.value(path);
}

// "phone" carries the account, which may just as well be a mail address, since both code routes
// feed the same account key.
QJsonObject FakeCloudService::memberJson(const Member &member)
{
    return QJsonObject { { QStringLiteral("id"), member.id },
                         { QStringLiteral("avatar"), member.avatar },
                         { QStringLiteral("phone"), member.account },
                         { QStringLiteral("name"), member.name },
                         { QStringLiteral("status"), QStringLiteral("1") },
                         { QStringLiteral("language"), QStringLiteral("zh") } };
}

// Resolves the token and finds its member under one lock. The result is a copy, so changes to it
// do not reach m_members; editInfo goes back to the map for that.
FakeCloudService::Member FakeCloudService::caller(const FakeCloudRequest &request) const
{
    QMutexLocker lock(&m_mutex);
    const QString id = m_tokens.value(QString::fromUtf8(request.header("Authorization")));
    for (const Member &member : m_members) {
        // The test for an empty id keeps an unknown token from matching a member whose id is
        // empty.
        if (!id.isEmpty() && member.id == id)
            return member;
    }
    return Member();
}

// The phone and mail routes both end in sendCode, so either kind of address serves as the account
// in login, registration and password reset.
void FakeCloudService::installAccountRoutes()
{
    m_routes.on("GET", api("v1/members/get-code"), [this](const FakeCloudRequest &request) {
        return sendCode(request.queryValue(QStringLiteral("phone")));
    });
    m_routes.on("GET", api("v1/members/get-mailcode"), [this](const FakeCloudRequest &request) {
        return sendCode(request.queryValue(QStringLiteral("email")));
    });
    m_routes.on("POST", api("v1/members/login"),
                [this](const FakeCloudRequest &request) { return login(request.json()); });
    m_routes.on("POST", api("v1/members/register"),
                [this](const FakeCloudRequest &request) { return registerMember(request.json()); });
    m_routes.on("POST", api("v1/members/forget"),
                [this](const FakeCloudRequest &request) { return resetPassword(request.json()); });
    m_routes.on("GET", api("v1/members/info"), [this](const FakeCloudRequest &request) {
        const Member member = caller(request);
        if (member.id.isEmpty())
            return refusal(401, QStringLiteral("token invalid"));
        return FakeCloudResponse::ok(memberJson(member));
    });
    m_routes.on("PUT", api("v1/members/edit-info"),
                [this](const FakeCloudRequest &request) { return editInfo(request); });
    m_routes.on("POST", api("v1/upload/uploadImgToCos"),
                [this](const FakeCloudRequest &request) { return uploadImage(request); });
}

void FakeCloudService::installStorageRoutes()
{
    m_routes.on("GET", m_filePrefix + QLatin1Char('*'), [this](const FakeCloudRequest &request) {
        QMutexLocker lock(&m_mutex);
        // request.path is already percent-decoded, so files must be stored under their decoded
        // names.
        const QString path = request.path.mid(m_filePrefix.size());
        if (!m_files.contains(path))
            return FakeCloudResponse::failure(404);
        return FakeCloudResponse::file(m_files.value(path));
    });
}

// Needs no existing member, because registration asks for a code first. The code is padded to six
// digits: a hash of 1000042 leaves 42 and gives "000042". Asking again for the same account stores
// the same code.
FakeCloudResponse FakeCloudService::sendCode(const QString &account)
{
    if (account.isEmpty())
        return refusal(1, QStringLiteral("账号不能为空"));
    QMutexLocker lock(&m_mutex);
    // Codes are predictable so a person trying the program by hand can type them: the last six digits
    // of the account's hash.
    const QString code = QStringLiteral("%1").arg(qHash(account) % 1000000, 6, 10, QLatin1Char('0'));
    m_codes.insert(account, code);
    qInfo().noquote() << "fake cloud: verification code for" << account << "is" << code;
    return FakeCloudResponse::ok(QJsonObject());
}

// Checks the password when "type" is "2", and otherwise the code stored for the account. An
// unknown account is refused with 1001, a wrong secret with 1002.
FakeCloudResponse FakeCloudService::login(const QJsonObject &body)
{
    const QString account = body.value(QStringLiteral("phone")).toString();
    Member member;
    qint64 lifetime = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_members.contains(account))
            return refusal(1001, QStringLiteral("用户不存在"));
        member = m_members.value(account);
        const bool byPassword = body.value(QStringLiteral("type")).toString() == QLatin1String("2");
        const QString secret = body.value(byPassword ? QStringLiteral("password") : QStringLiteral("code")).toString();
        const QString expected = byPassword ? member.password : m_codes.value(account);
        // Without the test for an empty expected value, a login by code with no "code" field would
        // match an account that was never sent one.
        if (expected.isEmpty() || secret != expected)
            return refusal(1002, byPassword ? QStringLiteral("密码错误") : QStringLiteral("验证码错误"));
        lifetime = m_tokenLifetimeSecs;
    }
    // The member and lifetime were copied inside the block above, so the lock is free again when
    // issueToken takes it.
    const QString token = issueToken(member.id, QDateTime::currentDateTime().addSecs(lifetime));
    return FakeCloudResponse::ok(QJsonObject { { QStringLiteral("Authorization"), token } });
}

// The checks run in order, so a known account answers 1003 even when its code is wrong too, and a
// missing password answers 1004 once the code has matched.
FakeCloudResponse FakeCloudService::registerMember(const QJsonObject &body)
{
    const QString account = body.value(QStringLiteral("phone")).toString();
    const QString password = body.value(QStringLiteral("password")).toString();
    {
        QMutexLocker lock(&m_mutex);
        if (m_members.contains(account))
            return refusal(1003, QStringLiteral("账号已注册"));
        if (m_codes.value(account).isEmpty() || m_codes.value(account) != body.value(QStringLiteral("code")).toString())
            return refusal(1002, QStringLiteral("验证码错误"));
        if (password.isEmpty())
            return refusal(1004, QStringLiteral("密码不能为空"));
    }
    // Called after the block has released the lock, because addMember takes it. The account
    // doubles as the first display name until editInfo changes it.
    addMember(account, password, account);
    return FakeCloudResponse::ok(QJsonObject());
}

FakeCloudResponse FakeCloudService::resetPassword(const QJsonObject &body)
{
    const QString account = body.value(QStringLiteral("phone")).toString();
    QMutexLocker lock(&m_mutex);
    if (!m_members.contains(account))
        return refusal(1001, QStringLiteral("用户不存在"));
    if (m_codes.value(account).isEmpty() || m_codes.value(account) != body.value(QStringLiteral("code")).toString())
        return refusal(1002, QStringLiteral("验证码错误"));
    // The subscript would create a member for an unknown account; the contains check above rules
    // that out.
    m_members[account].password = body.value(QStringLiteral("password")).toString();
    return FakeCloudResponse::ok(QJsonObject());
}

FakeCloudResponse FakeCloudService::editInfo(const FakeCloudRequest &request)
{
    const Member member = caller(request);
    if (member.id.isEmpty())
        return refusal(401, QStringLiteral("token invalid"));
    const QJsonObject body = request.json();
    QMutexLocker lock(&m_mutex);
    // caller returned a copy, so the change is made through a reference into the map, found by the
    // member's account.
    Member &stored = m_members[member.account];
    // A name is taken whenever the field is present, even if empty, while an avatar is replaced
    // only by non-empty text.
    if (body.contains(QStringLiteral("name")))
        stored.name = body.value(QStringLiteral("name")).toString();
    if (!body.value(QStringLiteral("avatar")).toString().isEmpty())
        stored.avatar = body.value(QStringLiteral("avatar")).toString();
    return FakeCloudResponse::ok(QJsonObject());
}

FakeCloudResponse FakeCloudService::uploadImage(const FakeCloudRequest &request)
{
    // A request without a "file" part gives a default Part, whose empty data leads to the same
    // refusal as an empty file.
    const FakeCloudRequest::Part part = request.part(QStringLiteral("file"));
    if (part.data.isEmpty())
        return refusal(1005, QStringLiteral("文件为空"));
    QMutexLocker lock(&m_mutex);
    // The number of stored files goes in front of the name: with three files stored, "a.png"
    // becomes "img/upload/3-a.png". The path returned is relative to the file prefix, so the
    // storage route can serve it and editInfo can take it as an avatar.
    const QString path = QStringLiteral("img/upload/%1-%2").arg(m_files.size()).arg(part.fileName);
    m_files.insert(path, part.data);
    return FakeCloudResponse::ok(QJsonObject { { QStringLiteral("imgUrl"), path } });
}

// kind 0 excellent, 1 the caller's own, 2 search, 3 the caller's favourites (the maker's presets too).
FakeCloudResponse FakeCloudService::memberList(const FakeCloudRequest &request, int kind)
{
    // callerId locks m_mutex itself, so it runs before the lock below. Excellent and search lists
    // also answer without a token; the flags then compare against an empty id.
    const QString caller = callerId(request);
    if ((kind == 1 || kind == 3) && caller.isEmpty())
        return refusal(401, QStringLiteral("token invalid"));
    const QJsonObject body = request.json();
    const QString device = body.value(QStringLiteral("deviceName")).toString();
    // The presets of the asking product's band count, as the maker's list gives them.
    const int points = body.value(QStringLiteral("eqPointNum")).toInt();
    const int sortType = body.value(QStringLiteral("sortType")).toInt();
    const QString search = body.value(QStringLiteral("searchValue")).toString().trimmed();
    const int page = body.value(QStringLiteral("page")).toInt();
    const int pageSize = qMax(1, body.value(QStringLiteral("pageSize")).toInt());
    QMutexLocker lock(&m_mutex);
    QList<Preset> chosen;
    for (const Preset &preset : qAsConst(m_presets)) {
        if ((preset.official && kind != 3) || preset.deviceName != device || preset.eqPointNum != points)
            continue;
        if (kind == 3 && !preset.likedBy.contains(caller))
            continue;
        // An author who is not a member gives an empty id, which cannot equal the caller's in kind
        // 1, as an empty caller was refused above.
        const QString authorId = m_members.value(preset.author).id;
        if (kind == 0 && preset.status != 3)
            continue;
        // In the caller's own list sortType is a status filter, with 0 meaning every status. In
        // kind 0 the same field selects the sort order further down.
        if (kind == 1 && (authorId != caller || (sortType != 0 && preset.status != sortType)))
            continue;
        // Empty search text is contained in every name, so it lists all member presets of that
        // device and band count.
        if (kind == 2 && !preset.eqName.contains(search))
            continue;
        chosen.prepend(preset); // newest first
    }
    // The sort is stable, so presets with equal counts stay newest first. A sortType of 1 orders
    // by downloads and a higher one by likes; 0 leaves the newest-first order.
    if (kind == 0 && sortType > 0) {
        std::stable_sort(chosen.begin(), chosen.end(), [sortType](const Preset &a, const Preset &b) {
            return sortType == 1 ? a.downloadCnt > b.downloadCnt : a.likeCnt > b.likeCnt;
        });
    }
    QJsonArray content;
    // Pages 0 and 1 both start at index 0, and page 2 of size 10 starts at 10. The pagination
    // below returns page as it was sent.
    const int first = qMax(0, page - 1) * pageSize;
    for (int i = first; i < chosen.size() && i < first + pageSize; ++i)
        content.append(presetJson(chosen.at(i), caller));
    const QJsonObject pagination { { QStringLiteral("page"), page },
                                   { QStringLiteral("pageSize"), pageSize },
                                   { QStringLiteral("currentPage"), page },
                                   { QStringLiteral("total"), chosen.size() } };
    return FakeCloudResponse::ok(
        QJsonObject { { QStringLiteral("pagination"), pagination }, { QStringLiteral("content"), content } });
}

// An eqType of "1" records a download; other values toggle the caller's like. A preset with 5
// likes goes to 6 on the caller's first call and back to 5 on the second.
FakeCloudResponse FakeCloudService::setCount(const FakeCloudRequest &request)
{
    const QString caller = callerId(request);
    if (caller.isEmpty())
        return refusal(401, QStringLiteral("token invalid"));
    const QString type = request.queryValue(QStringLiteral("eqType"));
    const QString id = request.queryValue(QStringLiteral("eqId"));
    QMutexLocker lock(&m_mutex);
    for (Preset &preset : m_presets) {
        if (preset.id != id)
            continue;
        if (type == QLatin1String("1")) {
            // The count rises with each call, while downloadedBy just remembers that this caller
            // has downloaded the preset.
            ++preset.downloadCnt;
            preset.downloadedBy.insert(caller);
        } else if (preset.likedBy.contains(caller)) {
            preset.likedBy.remove(caller);
            --preset.likeCnt;
        } else {
            preset.likedBy.insert(caller);
            ++preset.likeCnt;
        }
        return FakeCloudResponse::ok(QJsonObject());
    }
    return refusal(404, QStringLiteral("音效不存在"));
}

// Takes the id from the path behind the route's fixed text, so the prefix here must stay the same
// as the pattern registered in installListRoutes.
FakeCloudResponse FakeCloudService::deletePreset(const FakeCloudRequest &request)
{
    const QString caller = callerId(request);
    if (caller.isEmpty())
        return refusal(401, QStringLiteral("token invalid"));
    const QString prefix = api("v1/eqManage/deleteById/");
    const QString id = request.path.mid(prefix.size());
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_presets.size(); ++i) {
        if (m_presets.at(i).id != id)
            continue;
        // The author's account is turned into a member id before comparing. A preset whose author
        // is not a member gives an empty id and is refused to all callers.
        if (m_members.value(m_presets.at(i).author).id != caller)
            return refusal(403, QStringLiteral("只能删除自己的音效"));
        m_presets.removeAt(i);
        return FakeCloudResponse::ok(QJsonObject());
    }
    return refusal(404, QStringLiteral("音效不存在"));
}

// Stores the new preset with status 1, so it shows in the caller's own list and in searches, but
// not in the excellent list, which takes status 3. The id is left empty for addMemberPreset to
// assign.
FakeCloudResponse FakeCloudService::submit(const FakeCloudRequest &request)
{
    const QString caller = callerId(request);
    if (caller.isEmpty())
        return refusal(401, QStringLiteral("token invalid"));
    const QJsonObject body = request.json();
    if (body.value(QStringLiteral("eqName")).toString().isEmpty())
        return refusal(1006, QStringLiteral("名称不能为空"));
    Preset preset;
    preset.deviceName = body.value(QStringLiteral("deviceName")).toString();
    preset.eqName = body.value(QStringLiteral("eqName")).toString();
    preset.eqDetail = body.value(QStringLiteral("eqDetail")).toString();
    preset.eqData = body.value(QStringLiteral("eqData")).toString();
    preset.iirStr = body.value(QStringLiteral("iirStr")).toString();
    preset.eqPointNum = body.value(QStringLiteral("eqPointNum")).toInt();
    preset.preamp = body.value(QStringLiteral("preamp")).toDouble();
    preset.status = 1;
    {
        QMutexLocker lock(&m_mutex);
        // The token leads to a member id, but presets keep the account as author, so the member is
        // looked up to translate it. The block ends before addMemberPreset, which locks m_mutex
        // itself.
        for (const Member &member : qAsConst(m_members)) {
            if (member.id == caller)
                preset.author = member.account;
        }
    }
    addMemberPreset(preset);
    return FakeCloudResponse::ok(QJsonObject());
}
