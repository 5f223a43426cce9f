/*
 * Fetches reference curves from the cloud and spreads them over the local database, the two curve
 * menus and the per-model map. List queries go through postCurveQuery, which hands on only valid
 * envelope data; the handlers then build CurveInfo records, add menu rows and start a file
 * download for curves the database lacks. Menu answers are matched to their call by request
 * numbers, since a newer call or a product change may have overtaken them. Callbacks hold a
 * QPointer to the library, so a reply that comes after its destruction does nothing.
 */
#include "CurveLibrary.h"

#include "AppShell.h"
#include "CloudEnvelope.h"
#include "CloudJsonConvert.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ReferenceCurve.h"
#include "SecretMask.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <QUrl>

namespace {

const QString kDashes = QStringLiteral("------------------------------------------");
constexpr int kListTimeoutMs = 15000;
constexpr int kFileTimeoutMs = 20000;
constexpr int kByNameTimeoutMs = 10000;

QUrl groupedUrl()
{
    return QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getEqFileGrouped"));
}

// Valid envelope data of a reply, or nothing (logged when the request itself failed).
bool replyData(const QByteArray &body, bool ok, QJsonObject &data)
{
    if (!ok) {
        qDebug() << "请求失败";
        return false;
    }
    if (body.isNull())
        return false;
    const CloudEnvelope envelope = parseCloudEnvelope(body);
    // Code 0 is the only one accepted: a reply that parses well but carries code 1 leaves data
    // untouched and yields false.
    if (envelope.document.isNull() || envelope.document.isEmpty() || envelope.code != 0)
        return false;
    data = envelope.data;
    return true;
}

QJsonArray curveArray(const QJsonObject &data, const char *category, const char *group)
{
    // A missing or mistyped key reads as an empty object or array in Qt, so an absent category or
    // group is simply a list of no curves and callers need no check.
    return data.value(QLatin1String(category)).toObject().value(QLatin1String(group)).toArray();
}

} // namespace

CurveLibrary::CurveLibrary(AppShell &shell, CloudListContext::CurveMap &curves, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_curves(curves)
{
    registerCurveInfoType();
}

void CurveLibrary::postCurveQuery(const char *step, const QJsonObject &body, const QString &token,
                                  std::function<void(const QJsonObject &data)> onData)
{
    qDebug().noquote() << "\n" + kDashes;
    qDebug().noquote() << "asyncHttpPostReq" << step << "(" << groupedUrl().toString() << ") <<:\n"
                       << "GLOB_LoginAuthorization" << maskSecret(GLOB_LoginAuthorization) << body;
    // The handler passed in may capture a bare this, because onData runs only while self is still
    // set. It is not called at all for a failed or refused reply, so callers get no sign of the
    // failure.
    QPointer<CurveLibrary> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReq(
        groupedUrl(), body,
        [self, onData](const QByteArray &reply, bool ok) {
            QJsonObject data;
            if (self && replyData(reply, ok, data))
                onData(data);
        },
        token, false, kListTimeoutMs);
}

bool CurveLibrary::productIsCurrent() const
{
    return !GLOB_CurrConnDeviceInfo.isNull() || m_shell.devicePages().currentEarphoneLinked();
}

QString CurveLibrary::currentProductName() const
{
    // A USB device wins over a linked earphone. With neither present the name is empty.
    if (const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo.get())
        return device->deviceName;
    return m_shell.devicePages().currentEarphoneLinked() ? m_shell.devicePages().getCurrEarDeviceName() : QString();
}

void CurveLibrary::queryHalvorisAllEQFileCurve()
{
    const qint64 started = m_shell.elapsedMs();
    // The maker's curves are the same for everyone: no token, whatever the login state.
    postCurveQuery("queryHalvorisAllEQFileCurve", QJsonObject { { "page", 1 }, { "pageSize", 1000 } }, QString(),
                   [this](const QJsonObject &data) {
                       QList<CurveInfo> curves;
                       for (CurveInfo curve : curveInfosFromArray(curveArray(data, "test_curve", "sys"),
                                                                  CloudListContext::storageBase())) {
                           curve.isTestCurve = curve.isSys = true;
                           curves.append(curve);
                       }
                       for (CurveInfo curve :
                            curveInfosFromArray(curveArray(data, "target", "sys"), CloudListContext::storageBase())) {
                           curve.isTarget = curve.isSys = true;
                           curves.append(curve);
                       }
                       DatabaseManager *store = DatabaseManager::instance();
                       const QStringList names = store->getFrequencyResponseDeviceList();
                       const QVector<int> ids = store->getFrequencyResponseCurveIdList();
                       qDebug() << "save_loacl_curveids size" << ids.size() << ids;
                       for (const CurveInfo &curve : curves)
                           cacheUnlessStored(curve, names, ids);
                   });
    qDebug() << "asyncHttpPostReq & parse use time" << m_shell.elapsedMs() - started;
    qDebug().noquote() << kDashes + "\n";
}

void CurveLibrary::cacheUnlessStored(const CurveInfo &curve, const QStringList &names, const QVector<int> &ids)
{
    // Both must be known, the name ignoring case and the id exactly. A curve stored as id 7 under
    // "Alpha" and since renamed "Beta" is fetched again if no stored curve is called "Beta", and
    // is then saved under the new name.
    if (names.contains(curve.nickname, Qt::CaseInsensitive) && ids.contains(curve.id))
        return;
    QPointer<CurveLibrary> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpGetFile(
        curve.fileUrl,
        [self, curve](const QByteArray &body, bool ok) {
            if (self)
                self->cacheCurveFile(curve.id, curve.fileUrl, curve.nickname, body, ok);
        },
        kFileTimeoutMs);
}

void CurveLibrary::cacheCurveFile(int id, const QString &fileUrl, const QString &nickname, const QByteArray &body,
                                  bool ok)
{
    if (!ok) {
        qDebug() << "文件下载失败或超时";
        return;
    }
    qDebug() << "queryHalvorisAllEQFileCurve" << nickname << fileUrl << "文件下载成功，大小:" << body.size() << "字节";
    NormalisedCurve curve;
    // A file with no point inside 20 Hz..20 kHz would be cached as an empty curve and never fetched again.
    if (!normaliseCurveFile(body, curve) || curve.points.isEmpty()) {
        qDebug() << "曲线数据为空";
        // Nothing is written for an unusable file, so a curve that was not stored stays that way
        // and a later listing tries the download again.
        return;
    }
    DatabaseManager::instance()->insertOrUpdateFrequencyResponse(nickname, curve.points, id);
}

void CurveLibrary::queryEarCurves()
{
    const qint64 started = m_shell.elapsedMs();
    // The menus were emptied for this call: answers to an earlier one would add their rows a second time.
    const int request = ++m_menusRequest;
    // The product menu has its own number because forgetProductCurves cancels that answer alone.
    // For example, the third call sets both numbers to 3; a product change then sets only
    // m_productRequest to 0, so the target menu's answer still loads and the product menu's is
    // dropped.
    m_productRequest = request;
    const QJsonObject all { { "page", 1 }, { "pageSize", 100 } };
    postCurveQuery("getAllHalvorisEarCurve", all, GLOB_LoginAuthorization, [this, request](const QJsonObject &data) {
        if (request != m_menusRequest) {
            qDebug() << "getAllHalvorisEarCurve dropped: asked again since";
            return;
        }
        loadCurveGroups(data, true, Target);
    });
    QJsonObject current = all;
    if (productIsCurrent())
        current.insert(QStringLiteral("currentDeviceName"), currentProductName());
    // Holding the shared pointer keeps the asked-for device alive, so a new device cannot take its
    // address and pass the comparison below. With earphones alone this pointer is null before and
    // after a change, so such a change is caught only through m_productRequest.
    const QSharedPointer<UsbDeviceInfo> asking = GLOB_CurrConnDeviceInfo.get();
    postCurveQuery("getCurrentEarCurve", current, GLOB_LoginAuthorization,
                   [this, asking, request](const QJsonObject &data) {
                       // The curves of a product that is no longer current, or asked for again, are not the
                       // current list to show or choose from.
                       if (request != m_productRequest || GLOB_CurrConnDeviceInfo.get() != asking) {
                           qDebug() << "getCurrentEarCurve of" << (asking ? asking->deviceName : QString())
                                    << "dropped: no longer current";
                           return;
                       }
                       loadCurveGroups(data, false, Product);
                       // The rows have to be in the menu before this signal, since it tells
                       // listeners that the product's curves are listed. A dropped or failed
                       // answer emits nothing.
                       emit notifyLoadSourceCurveDone(true);
                   });
    qDebug() << "asyncHttpPostReq & parse use time" << m_shell.elapsedMs() - started;
    qDebug().noquote() << kDashes + "\n";
}

void CurveLibrary::forgetProductCurves()
{
    // Request numbers start at 1, so 0 matches no answer.
    m_productRequest = 0;
    for (int tab : { 0, 1 })
        m_shell.soundEffect().clearCurveRows(Product, tab);
}

void CurveLibrary::loadCurveGroups(const QJsonObject &data, bool allCurves, Side menu)
{
    // The order matters: the loop takes even positions as the user's curves and odd ones as the
    // maker's, and passes the position on to curveMenuTab. Moving an entry can change whose curves
    // they count as and which page they land on.
    static const struct
    {
        const char *category;
        const char *group;
        const char *name;
    } arrays[] = {
        { "test_curve", "my", "test_curve_my_curve_array" },
        { "test_curve", "sys", "test_curve_sys_curve_array" },
        { "target", "my", "target_curve_my_curve_array" },
        { "target", "sys", "target_curve_sys_curve_array" },
    };
    DatabaseManager *store = DatabaseManager::instance();
    const QStringList names = store->getFrequencyResponseDeviceList();
    const QVector<int> ids = store->getFrequencyResponseCurveIdList();
    SoundEffectPort &effects = m_shell.soundEffect();
    const bool product = productIsCurrent();
    const QString productName = currentProductName();
    for (int a = 0; a < 4; ++a) {
        const QJsonArray array = curveArray(data, arrays[a].category, arrays[a].group);
        qDebug() << arrays[a].name << "has " << array.size() << "file";
        const bool mine = a == 0 || a == 2;
        for (CurveInfo curve : curveInfosFromArray(array, CloudListContext::storageBase())) {
            // The curve's own category decides its kind, not the array it came from. Anything
            // without "test_curve" in it, an empty category included, counts as a target.
            curve.isTestCurve = curve.category.contains(QLatin1String("test_curve"), Qt::CaseInsensitive);
            curve.isTarget = !curve.isTestCurve;
            curve.isMine = mine;
            curve.isSys = !mine;
            // A negative tab means the curve gets no row in this menu. It still goes on to the
            // caching step below when it is the user's own.
            const int tab = curveMenuTab(allCurves, a, curve.isTestCurve);
            if (tab >= 0)
                effects.addCurveRow(menu, tab, curve.nickname, QVariant::fromValue(curve));
            if (!allCurves && a == 1 && curve.isTestCurve && product
                && productName.contains(curve.nickname, Qt::CaseInsensitive))
                effects.selectCurveRow(Product, 0, 0, true);
            // Only the user's own curves are downloaded here; the maker's are cached by
            // queryHalvorisAllEQFileCurve.
            if (mine) {
                qDebug() << "queryEQFileCurve save_loacl_curveids size" << ids.size() << ids;
                cacheUnlessStored(curve, names, ids);
            }
        }
    }
}

bool CurveLibrary::selectProductCurveNamed(const QString &name, const char *logPrefix)
{
    SoundEffectPort &effects = m_shell.soundEffect();
    const QStringList texts = effects.curveRowTexts(Product, 0);
    // indexOf compares the whole text, case included, and takes the first row if several share the
    // name: "Model a" does not find "Model A".
    const int index = texts.indexOf(name);
    qDebug() << logPrefix << "deviceName:" << name;
    qDebug() << logPrefix << "source curve list:" << texts;
    qDebug() << logPrefix << "wired earphones list:" << effects.earModelSelectorItems();
    qDebug() << logPrefix << "wired earphones match in curve list:" << index;
    if (index != -1)
        effects.selectCurveRow(Product, 0, index, true);
    return index != -1;
}

bool CurveLibrary::productSideNamesMakersRow() const
{
    const SoundEffectPort &effects = m_shell.soundEffect();
    const int id = effects.curvePickerId(Product);
    const int rows = effects.curveRowTexts(Product, 0).size();
    // Id 0 stands for no curve, so the loop is skipped then. This also keeps rows without a
    // CurveInfo from matching, because value() gives those a default record whose id is 0.
    for (int row = 0; id != 0 && row < rows; ++row) {
        if (effects.curveRowData(Product, 0, row).value<CurveInfo>().id == id)
            return true;
    }
    return false;
}

void CurveLibrary::emptyMyCurvePages()
{
    // The user's page is tab 1 in the product menu but tab 2 in the target menu;
    // CurvePickers::uploadClicked adds its rows to the same two.
    m_shell.soundEffect().clearCurveRows(Product, 1);
    m_shell.soundEffect().clearCurveRows(Target, 2);
}

void CurveLibrary::getEqFileByName(const QString &name)
{
    static const char *const languages[] = { "zh", "en", "jp", "zh-hant" };
    const int language = m_shell.languageIndex();
    // An index outside 0 to 3 falls back to the first entry: 3 sends "zh-hant", while -1 or 4
    // sends "zh".
    const QMap<QString, QString> headers { { QStringLiteral("language"),
                                             QLatin1String(languages[language >= 0 && language < 4 ? language : 0]) } };
    // Encoded by hand: a query item would leave "+", which the server reads as a blank.
    const QUrl url(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getEqFileByName?name=")
                   + HttpMgr::encodeUrlValue(name));
    QPointer<CurveLibrary> self(this);
    // Two requests run in a row: the first finds the file's path, and its handler starts the
    // second, which loads the file. self is checked again in the inner handler, as the library may
    // be destroyed between the two.
    Singleton<HttpMgr>::getInstance()->asyncHttpGetReqWithAuth(
        url,
        [self, name](const QByteArray &body, bool ok) {
            if (!self)
                return;
            if (!ok) {
                qDebug() << "GET 请求失败";
                return;
            }
            qDebug() << "GET 请求成功:" << body;
            const CloudEnvelope envelope = parseCloudEnvelope(body);
            const QString path = jsonValueAs<QString>(envelope.data, QStringLiteral("fileUrl"));
            // Without a file the bare storage base would be fetched.
            if (envelope.code != 0 || path.isEmpty()) {
                qDebug() << "getEqFileByName no curve file for" << name << envelope.code << envelope.msg;
                return;
            }
            const QString fileUrl = CloudListContext::storageBase() + path;
            Singleton<HttpMgr>::getInstance()->asyncHttpGetFile(
                fileUrl,
                [self, name, fileUrl](const QByteArray &file, bool fileOk) {
                    if (!self)
                        return;
                    if (!fileOk) {
                        qDebug() << "文件下载失败或超时";
                        return;
                    }
                    qDebug() << "queryCurrEarDeviceCurve" << name << fileUrl << "文件下载成功，大小:" << file.size()
                             << "字节";
                    NormalisedCurve curve;
                    if (!normaliseCurveFile(file, curve))
                        return;
                    // m_curves refers to a map passed in from outside, which must outlive this
                    // object. Only this last step writes to it, so a failure at an earlier one
                    // keeps the points already held for the name, and a later success replaces
                    // them.
                    self->m_curves[name] = curve.points;
                },
                kFileTimeoutMs);
        },
        GLOB_LoginAuthorization, headers, kByNameTimeoutMs);
}
