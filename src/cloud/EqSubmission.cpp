/*
 * Sends the EQ being edited to the server as a named preset. A click passes the login check, the
 * device check and the dialog in that order, and any of them can end it before a request is made.
 * The device and effect state is then gathered into a SubmissionContext, which body() turns into
 * JSON without touching the globals. The sending flag is held around the request, and submitted()
 * is emitted only for reply code 0.
 */
#include "EqSubmission.h"

#include "AppShell.h"
#include "CloudListContext.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "SoundEffectPort.h"
#include "SubmitDialog.h"

#include <QDebug>
#include <QJsonDocument>

EqSubmission::EqSubmission(AppShell &shell, LoginCheck requireLogin, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_requireLogin(std::move(requireLogin))
    , m_runDialog([](QDialog *dialog) { return dialog->exec(); })
{
}

QJsonObject EqSubmission::body(const SubmissionContext &context, const QString &name, const QString &detail)
{
    QJsonObject json { { QStringLiteral("deviceName"), context.earModelName },
                       { QStringLiteral("eqName"), name },
                       { QStringLiteral("eqDetail"), detail },
                       { QStringLiteral("iirStr"), context.iirStr },
                       { QStringLiteral("platform"), QStringLiteral("PC") } };
    if (context.hasDevice)
        json.insert(QStringLiteral("currentDeviceName"), context.displayName);
    const int family = context.family;
    // Other families, including -1 for no device, send only the names, the texts and iirStr,
    // without band data or "preamp".
    if (family != 0 && family != 1 && family != 3 && family != 4)
        return json;
    json.insert(QStringLiteral("eqPointNum"), context.bandCount);
    json.insert(QStringLiteral("eqData"), context.eqData);
    if (family != 0) {
        // The cast cuts towards zero, so -3.7 is sent as -3.
        json.insert(QStringLiteral("preamp"), int(context.preampSlider));
    } else if (context.hasDevice
               && (context.displayName.contains(QLatin1String("GERVA"), Qt::CaseInsensitive)
                   || context.displayName.contains(QLatin1String("TNML S"), Qt::CaseInsensitive))) {
        // Going through text rounds the gain to one decimal while still sending a JSON number:
        // 2.349 becomes 2.3. Family 0 products with other display names, or without a device
        // record, send 0 instead.
        json.insert(QStringLiteral("preamp"), QString::number(context.preampSlider, 'f', 1).toDouble());
    } else {
        json.insert(QStringLiteral("preamp"), 0);
    }
    return json;
}

void EqSubmission::onSubmitEqClicked()
{
    // A click that arrives while a reply is pending is dropped, so one preset is not posted twice.
    if (m_sending)
        return;
    if (!m_requireLogin(tr("投稿"), tr("投稿功能需先登录才可进行，若需要投稿请点击确认跳转登录界面，不需要则点击取消")))
        return;
    if (GLOB_CurrDeviceFamily == -1) {
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        return;
    }
    SubmitDialog dialog;
    dialog.setWindowTitleName(tr("投稿"));
    if (m_runDialog(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.name();
    const QString detail = dialog.description();
    qDebug() << "音效名称:" << name << "音效描述:" << detail;

    // Read after the dialog is accepted, so the EQ sent is the one in place at that moment, not
    // the one from when the button was clicked.
    SubmissionContext context;
    context.family = GLOB_CurrDeviceFamily;
    context.earModelName = m_shell.devicePages().getCurrEarDeviceName();
    context.bandCount = m_shell.devicePages().getCurrEarDeviceEQPointCount();
    context.hasDevice = CloudListContext::hasDeviceRecord();
    context.displayName = CloudListContext::displayModelName();
    context.eqData = m_shell.soundEffect().currentEqStr();
    context.iirStr = m_shell.soundEffect().currentIirStr();
    context.preampSlider = m_shell.soundEffect().preampGain();
    qDebug() << "eqData : " << context.eqData;
    const QJsonObject json = body(context, name, detail);
    qDebug().noquote() << "submit_eq_soundeffect json_obj req: " << QJsonDocument(json).toJson(QJsonDocument::Compact);

    m_sending = true;
    const auto http = Singleton<HttpMgr>::getInstance();
    const ApiResponse reply = http->parseEQListResponse(http->syncHttpReqWithAuth(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage")), json, GLOB_LoginAuthorization, false, kTimeoutMs));
    m_sending = false;
    qDebug() << "submit reply" << reply.code << reply.msg;
    // On failure the toast shows the reply code and no signal goes out, so listeners are not told
    // of a new preset.
    if (reply.code != 0) {
        m_shell.toast(tr("投稿失败 %1").arg(reply.code), 2000, Toast::Error);
        return;
    }
    m_shell.toast(tr("投稿成功"), 2000, Toast::Success);
    emit submitted();
}
