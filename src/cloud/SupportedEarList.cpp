/*
 * Asks the server for the ear models that go with a device name and puts a non-empty answer into
 * the global list and the selector. Each question takes a new number, and its reply brings that
 * number back, so onReply() can tell the latest answer from older ones.
 */
#include "SupportedEarList.h"

#include "AppShell.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "ReferenceCurve.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kTimeoutMs = 15000;

} // namespace

SupportedEarList::SupportedEarList(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
{
}

void SupportedEarList::requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString)
{
    // Every call, also one that sends nothing, makes the answers still under way stale.
    const int id = ++m_supportedEarRequestId;
    // Returns after the number was raised, so switching to another device also discards the
    // previous one's answer.
    if (deviceName.isEmpty() || !isEarListDongle(vendorId, productString))
        return;
    QPointer<SupportedEarList> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReq(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getSupportDeviceListByDeviceName")),
        QJsonObject { { QStringLiteral("deviceName"), deviceName } },
        [self, id](const QByteArray &body, bool ok) {
            if (self)
                self->onReply(id, body, ok);
        },
        QString(), false, kTimeoutMs);
    qDebug() << "requestSupportedEarList deviceName" << deviceName << "vid" << QString::number(vendorId, 16)
             << "requestId" << id;
}

void SupportedEarList::onReply(int id, const QByteArray &body, bool ok)
{
    if (!ok || body.isNull()) {
        qDebug() << "requestSupportedEarList failed";
        return;
    }
    // If question 2 follows question 1, the counter stands at 2, and a late reply carrying 1 ends
    // here.
    if (id != m_supportedEarRequestId) {
        qDebug() << "requestSupportedEarList stale response ignored" << id;
        return;
    }
    const QStringList names = Singleton<HttpMgr>::getInstance()->parseDeviceSupportResponse(body, QString());
    qDebug() << "requestSupportedEarList" << names;
    // An empty answer leaves the earlier models in place.
    if (names.isEmpty())
        return;
    GLOB_SupportedEarModels = names;
    m_shell.soundEffect().setEarModelSelectorItems(names);
}
