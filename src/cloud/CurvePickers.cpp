/*
 * Handles the three actions on a curve menu: choosing, uploading and deleting. Choosing takes the
 * curve's points from the local database or waits for a download, then keeps them and draws them
 * on the chosen side. Uploading adds a row once the server accepts the file; deleting removes the
 * row and the stored points once the server agrees. Rows carry a CurveInfo as user data, and its
 * id ties the picker, the rows and the database together. Other clicks can be handled while a
 * download waits, so the choice is checked again afterwards.
 */
#include "CurvePickers.h"

#include "AppShell.h"
#include "CloudEnvelope.h"
#include "CloudListContext.h"
#include "CurveInfo.h"
#include "DatabaseManager.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "ReferenceCurve.h"
#include "SoundEffectPort.h"
#include "UploadFileDialog.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kDownloadTimeoutMs = 10000;
constexpr int kUploadTimeoutMs = 30000;
constexpr int kDeleteTimeoutMs = 15000;

const char *prefixOf(int side)
{
    return side == 0 ? "customplot_source" : "customplot_desc";
}

bool readCurve(const QVariant &userData, CurveInfo &curve)
{
    // Other user data, such as an empty variant, is refused here, since value() would turn it into
    // a default record with id 0.
    if (userData.userType() != qMetaTypeId<CurveInfo>())
        return false;
    curve = userData.value<CurveInfo>();
    qDebug() << "CurveInfo" << curve.id << curve.nickname << curve.fileUrl;
    return true;
}

} // namespace

CurvePickers::CurvePickers(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_runDialog([](UploadFileDialog *dialog) { return dialog->exec(); })
{
    // CurveLibrary registers the type as well; registering it twice has no further effect, so
    // either object may be created first.
    registerCurveInfoType();
}

bool CurvePickers::curveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData)
{
    CurveInfo curve;
    if (!readCurve(userData, curve))
        return false;
    qDebug() << "curveItemClicked nav =" << navIndex << row << text << curve.fileUrl;
    SoundEffectPort &effects = m_shell.soundEffect();
    if (side == 0) {
        qDebug() << "curveItemClicked CALL slotReplotEQ()";
        effects.slotReplotEQ();
    }
    // The id has to be in the picker before the download below, because the check after it
    // compares the picker with this click's id. If curve 8 is picked while 5 still loads, the
    // picker holds 8 and the answer for 5 is dropped.
    effects.setCurvePicker(side, text, curve.id);
    if (effects.curvePickerId(1 - side) == curve.id) {
        m_shell.toast(tr("产品曲线和目标曲线不能相同，请重新选择"), 2500, Toast::Error);
        return false;
    }
    const QVector<QPointF> cached = DatabaseManager::instance()->getFrequencyResponseByCurveId(curve.id);
    if (!cached.isEmpty()) {
        pointsOf(side) = cached;
        qDebug() << "getLocalCurvePoint(" << text << cached.size();
        effects.setCurveGraph(side, cached);
        return true;
    }
    m_shell.toast(tr("下载曲线数据中..."), 4000, Toast::Loading);
    const qint64 started = m_shell.elapsedMs();
    // This object may be destroyed during the wait inside the download, so self is tested before
    // any member is used again.
    QPointer<CurvePickers> self(this);
    const QByteArray body = Singleton<HttpMgr>::getInstance()->syncHttpGetFile(curve.fileUrl, kDownloadTimeoutMs);
    // Clicks are handled while the download waits: a newer choice on this side stands.
    if (!self || effects.curvePickerId(side) != curve.id) {
        qDebug() << prefixOf(side) << "stale download of" << curve.id << "dropped";
        return false;
    }
    NormalisedCurve normalised;
    // A file with no point between 20 Hz and 20 kHz has nothing to draw: that is no finished curve either.
    const bool drawn = normaliseCurveFile(body, normalised) && !normalised.points.isEmpty();
    if (!drawn) {
        m_shell.toast(tr("下载曲线数据失败"), 1500, Toast::Error);
    } else {
        qDebug() << (side == 0 ? "graph(2) baseline[" : "graph(3) baseline[") << normalised.baselineIndex
                 << normalised.baselineFreq << normalised.baseline;
        // The points are kept and drawn but not stored in the database here; CurveLibrary does the
        // storing.
        pointsOf(side) = normalised.points;
        qDebug() << "downsample:" << normalised.keptCount << normalised.points.size();
        effects.setCurveGraph(side, normalised.points);
        if (side == 0)
            m_shell.toast(tr("数据处理完成"), 1500, Toast::Success);
    }
    qDebug() << prefixOf(side) << "syncHttpGetFile(" << curve.fileUrl << m_shell.elapsedMs() - started;
    return drawn;
}

void CurvePickers::forgetProductCurve()
{
    clearProductCurve();
    // Until the new product's show decides whether it can be pressed.
    m_shell.soundEffect().setSourceCurveButtonEnabled(false);
}

void CurvePickers::clearProductCurve()
{
    // The kept points must go along with the graph, or the automatic EQ could still start from the
    // old curve.
    m_vec_source_curve_points.clear();
    SoundEffectPort &effects = m_shell.soundEffect();
    // Id 0 also drops a download of the old choice that is still waiting.
    effects.setCurvePicker(0, QString(), 0);
    effects.setCurveGraph(0, {});
}

void CurvePickers::uploadClicked(int side, int navIndex)
{
    qDebug() << prefixOf(side) << "uploadClicked nav =" << navIndex;
    QString path;
    QString name;
    {
        // The block ends the dialog's life before the upload starts, so path and name are copied
        // out of it first.
        UploadFileDialog dialog;
        dialog.setTitle(tr("上传曲线"));
        if (m_runDialog(&dialog) != QDialog::Accepted) {
            m_shell.toast(tr("未选择文件"), 2000, Toast::Error);
            return;
        }
        path = dialog.filePath();
        name = dialog.name();
    }
    qDebug().noquote() << "[" + name + "] : (" + path + ")";
    m_shell.toast(tr("上传曲线数据中"), 2000, Toast::Loading);
    m_upload_curve_start_ms = m_shell.elapsedMs();
    const QString category = side == 0 ? QStringLiteral("test_curve") : QStringLiteral("target");
    QPointer<CurvePickers> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReqUploadEqFile(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/uploadEqFile")), path, category, name,
        GLOB_LoginAuthorization,
        [self, side](const QByteArray &body, bool ok) {
            if (!self)
                return;
            if (!ok) {
                qDebug() << "请求失败";
                return;
            }
            qDebug() << prefixOf(side) << "asyncHttpPostReqUploadEqFile" << "use time elapsed (ms):"
                     << self->m_shell.elapsedMs() - self->m_upload_curve_start_ms;
            const CloudEnvelope envelope = parseCloudEnvelope(body);
            qDebug() << prefixOf(side) << ": << msg :" << envelope.msg << " code :" << envelope.code;
            if (envelope.code != 0) {
                self->m_shell.toast(tr("上传曲线数据失败，失败原因:") + envelope.msg, 4500, Toast::Error);
                return;
            }
            CurveInfo curve = curveInfoFromObject(envelope.data, CloudListContext::storageBase());
            // The conversion leaves all flags false, so the side clicked decides them here; isSys
            // stays false for a user's own curve.
            curve.isTestCurve = side == 0;
            curve.isTarget = side != 0;
            curve.isMine = true;
            // The row goes to the user's page, tab 1 for the product and tab 2 for the target,
            // whatever navIndex was.
            self->m_shell.soundEffect().addCurveRow(side, side == 0 ? 1 : 2, curve.nickname,
                                                    QVariant::fromValue(curve));
            self->m_shell.toast(tr("上传曲线数据成功"), 2000, Toast::Success);
        },
        kUploadTimeoutMs);
}

void CurvePickers::curveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData)
{
    CurveInfo curve;
    if (!readCurve(userData, curve))
        return;
    qDebug() << "curveDeleteClicked nav =" << navIndex << row << text << "curve_id =" << curve.id;
    QPointer<CurvePickers> self(this);
    const int id = curve.id;
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReq(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/deleteEqFileById/%1").arg(id)), QJsonObject(),
        [self, side, navIndex, id](const QByteArray &body, bool ok) {
            if (self)
                self->onDeleteReply(side, navIndex, id, body, ok);
        },
        GLOB_LoginAuthorization, false, kDeleteTimeoutMs);
}

// Menu and database change only after the server confirms with code 0, so a failed request leaves
// the row and its stored points as they were.
void CurvePickers::onDeleteReply(int side, int navIndex, int id, const QByteArray &body, bool ok)
{
    if (!ok) {
        qDebug() << "删除失败或超时";
        m_shell.toast(tr("删除失败或超时"), 4500, Toast::Error);
        return;
    }
    const ApiResponse reply = Singleton<HttpMgr>::getInstance()->parseEQListResponse(body);
    qDebug() << "删除结果 code:" << reply.code << "msg:" << reply.msg;
    if (reply.code != 0) {
        m_shell.toast(tr("删除失败:") + reply.msg, 4500, Toast::Error);
        return;
    }
    m_shell.toast(tr("删除成功"), 2000, Toast::Success);
    // Rows may have moved or gone while the request ran: remove the one that still holds this curve.
    SoundEffectPort &effects = m_shell.soundEffect();
    // The count is read once, so the loop must stop after a removal. A curve clicked at row 3 is
    // found at row 2 if row 1 went in the meantime.
    const int rows = effects.curveRowTexts(side, navIndex).size();
    for (int row = 0; row < rows; ++row) {
        const QVariant data = effects.curveRowData(side, navIndex, row);
        if (data.userType() == qMetaTypeId<CurveInfo>() && data.value<CurveInfo>().id == id) {
            effects.removeCurveRow(side, navIndex, row);
            break;
        }
    }
    // Runs even if no row matched, for instance when the menu was emptied during the request, so
    // that the stored points do not stay behind.
    DatabaseManager::instance()->deleteFrequencyResponseByCurveId(id);
}
