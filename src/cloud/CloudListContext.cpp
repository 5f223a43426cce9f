/*
 * Gathers the state that list loading and card drawing depend on, and posts the lists' requests.
 * The contexts are built anew at each call from the shell, the device pages and the globals, so a
 * change of product or language shows in the next one built. The storage base is the exception: it
 * is one static value, shared by all instances.
 */
#include "CloudListContext.h"

#include "AppShell.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace {

const char *const kListLogRule = "------------------------------------------";

// The base is taken from the first cloud line at the first call and then kept, so GLOB_CloudLines
// must be filled by that time. The reference returned lets setStorageBase() replace it.
QString &storageBaseValue()
{
    static QString base = GLOB_CloudLines.first().fileBaseUrl;
    return base;
}

} // namespace

CloudListContext::CloudListContext(AppShell &shell, CurveMap &curves)
    : m_shell(shell)
    , m_curves(curves)
{
}

QString CloudListContext::storageBase()
{
    return storageBaseValue();
}

void CloudListContext::setStorageBase(const QString &base)
{
    storageBaseValue() = base;
}

QString CloudListContext::displayModelName()
{
    const auto device = GLOB_CurrConnDeviceInfo.get();
    return device ? device->modelName : QString();
}

bool CloudListContext::hasDeviceRecord()
{
    return !GLOB_CurrConnDeviceInfo.isNull();
}

EqConversionContext CloudListContext::conversion() const
{
    DevicePagesPort &devices = m_shell.devicePages();
    EqConversionContext context;
    context.family = GLOB_CurrDeviceFamily;
    context.bandCount = devices.getCurrEarDeviceEQPointCount();
    context.language = m_shell.languageIndex();
    context.modelGroup = devices.isWendmoor2ORDravom();
    context.earModelName = devices.getCurrEarDeviceName();
    context.displayModelName = displayModelName();
    context.storageBase = storageBase();
    return context;
}

EqCardContext CloudListContext::cards() const
{
    EqCardContext context;
    context.language = m_shell.languageIndex();
    context.theme = m_shell.effectiveTheme();
    context.storageBase = storageBase();
    // The cards carry a whole preview context, so building this one also has the effect of
    // preview() on the curve map.
    context.preview = preview();
    context.matchEqId = GLOB_CurrMatchEqID;
    context.deviceEqData = GLOB_EQData4Device;
    return context;
}

PreviewContext CloudListContext::preview() const
{
    DevicePagesPort &devices = m_shell.devicePages();
    PreviewContext context;
    context.family = GLOB_CurrDeviceFamily;
    context.bands = devices.getCurrEarDeviceEQPointCount();
    context.modelGroup = devices.isWendmoor2ORDravom();
    context.model = devices.getCurrEarDeviceName();
    context.preamp = m_shell.soundEffect().preampGain();
    // m_curves is a reference, so this const method can still change the map: operator[] leaves an
    // empty entry for an unknown model. Readers therefore have to treat an empty curve like a
    // missing one.
    context.curve = m_curves[context.model];
    return context;
}

QString CloudListContext::requestModelName() const
{
    const QString name = m_shell.devicePages().getCurrEarDeviceName();
    // Without a product record "OTHER" is sent as it is.
    if (name == QLatin1String("OTHER") && hasDeviceRecord())
        return displayModelName();
    return name;
}

ListProduct CloudListContext::product() const
{
    // Unlike requestModelName(), this keeps "OTHER" as it stands.
    return { GLOB_CurrDeviceFamily, m_shell.devicePages().getCurrEarDeviceName() };
}

void CloudListContext::postListRequest(QObject *owner, AppShell &shell, const QString &path, const QJsonObject &body,
                                       const QString &token, int timeoutMs, const char *step,
                                       std::function<void(const ApiResponse &)> onSuccess)
{
    const qint64 started = shell.elapsedMs();
    // The callback runs after this call may have returned, so it captures its own copy of the step
    // name and the start time.
    const QString stepName = QString::fromLatin1(step);
    QPointer<QObject> alive(owner);
    AppShell *const appShell = &shell;
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReqEQList(
        QUrl(GLOB_ApiBaseUrl + path), body,
        [alive, appShell, onSuccess, started, stepName](const ApiResponse &reply, bool ok) {
            // This test has to come before appShell is used: the shell is held by a plain pointer,
            // and it is enough that it outlives owner.
            if (!alive)
                return;
            qDebug().noquote() << "\n" << kListLogRule;
            qDebug().noquote() << "0" << stepName << "asyncHttpPostReqEQList"
                               << "use time elapsed (ms):" << appShell->elapsedMs() - started;
            if (!ok) {
                qDebug().noquote() << (reply.msg.isEmpty() ? QStringLiteral("请求失败") : reply.msg);
                return;
            }
            onSuccess(reply);
        },
        token, timeoutMs);
}
