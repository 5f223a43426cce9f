/*
 * Runs one round of automatic EQ: a click checks the two chosen curves, posts them with the
 * editor's limits and returns, and onReply takes the answer later. The answer passes through the
 * envelope parser and AutoEqMapping before anything is changed, so an unusable one leaves editor
 * and device as they were. An accepted one sets the bands first, then the computed curve, then the
 * caption and the list selection. The serial counter ties the two halves together.
 */
#include "AutoEq.h"

#include "AppShell.h"
#include "AutoEqMapping.h"
#include "CloudEnvelope.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr int kRequestTimeoutMs = 15000;
// The same rate the request names as fs, so the curve is drawn for the rate the filters were asked
// for.
constexpr double kCurveSampleRate = 44100.0;

// The filter loop runs over types and reads the other lists at the same index, so they must be as
// long.
void logReply(const AutoEqReply &reply)
{
    const QString dashes(40, QLatin1Char('-'));
    qDebug().noquote() << dashes << "\npreamp:" << reply.preamp << "\nmax_filters:" << reply.maxFilters
                       << "\nfs:" << reply.fs << "\ngain_low:" << reply.gain.low << "\ngain_high:" << reply.gain.high
                       << "\nfreq_low:" << int(reply.freq.low) << "\nfreq_high:" << int(reply.freq.high)
                       << "\nq_low:" << reply.q.low << "\nq_high:" << reply.q.high << "\nparams:";
    for (auto it = reply.params.constBegin(); it != reply.params.constEnd(); ++it)
        qDebug().noquote() << "   " << it.key() << it.value().toVariant().toString();
    qDebug().noquote() << "filters:";
    for (int i = 0; i < reply.types.size(); ++i)
        qDebug().noquote() << "[  ---------------" << i << "---------------  ]\n    type:" << reply.types.at(i)
                           << "\n    gain:" << reply.gains.at(i) << "\n    freq:" << reply.fcs.at(i)
                           << "\n    q:" << reply.qs.at(i);
    qDebug().noquote() << dashes;
}

} // namespace

AutoEq::AutoEq(AppShell &shell, CurveSource curves, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_curves(std::move(curves))
{
}

void AutoEq::onAutoEqClicked()
{
    const Curves curves = m_curves();
    const int p = curves.productId;
    const int t = curves.targetId;
    QString refusal;
    // The order decides the message: with neither curve chosen both ids are 0, and the user reads
    // that the curves must differ, not that one is missing.
    if (p == t)
        refusal = tr("产品曲线和目标曲线不能相同，请重新选择");
    else if (p == 0)
        refusal = tr("请先选择产品曲线");
    else if (t == 0)
        refusal = tr("请先选择目标曲线");
    if (!refusal.isEmpty()) {
        m_shell.toast(refusal, 2500, Toast::Error);
        return;
    }
    const qint64 sentAt = m_shell.elapsedMs();
    AutoEqLimits limits;
    limits.bandCount = m_shell.devicePages().getCurrEarDeviceEQPointCount();
    m_shell.soundEffect().firstBandLimits(limits.gainLow, limits.gainHigh, limits.qLow, limits.qHigh);
    const QJsonObject body = AutoEqMapping::request(p, t, limits);
    m_shell.toast(tr("数据处理中"), 1500, Toast::Loading);
    const QUrl url(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/autoEq"));
    qDebug().noquote() << "asyncHttpPostReq(" << url.toString()
                       << QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)) << ")";
    // Counted only after the checks, so a refused click does not cancel a request under way. After
    // two sent clicks m_serial is 2, and the answer carrying 1 is dropped.
    const quint64 serial = ++m_serial;
    // The answer may arrive after this object is gone; the callback then does nothing.
    QPointer<AutoEq> self(this);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReq(
        url, body,
        [self, serial, sentAt](const QByteArray &reply, bool ok) {
            if (self)
                self->onReply(serial, sentAt, reply, ok);
        },
        GLOB_LoginAuthorization, false, kRequestTimeoutMs);
    qDebug() << "asyncHttpPostReq & parse use time" << m_shell.elapsedMs() - sentAt;
}

void AutoEq::onReply(quint64 serial, qint64 sentAt, const QByteArray &body, bool ok)
{
    if (!ok) {
        qDebug() << "请求失败";
        return;
    }
    if (serial != m_serial) {
        qDebug() << "autoEq reply" << serial << "superseded by request" << m_serial;
        return;
    }
    if (body.isNull())
        return;
    const CloudEnvelope envelope = parseCloudEnvelope(body);
    if (envelope.document.isNull() || envelope.document.isEmpty() || envelope.code != 0)
        return;
    const AutoEqReply reply = AutoEqMapping::parseReply(envelope.data);
    // Read again instead of kept from the click, since the current device may have changed while
    // the request ran.
    AutoEqLimits limits;
    limits.bandCount = m_shell.devicePages().getCurrEarDeviceEQPointCount();
    SoundEffectPort &effects = m_shell.soundEffect();
    effects.firstBandLimits(limits.gainLow, limits.gainHigh, limits.qLow, limits.qHigh);
    const AutoEqBands bands = AutoEqMapping::mapReply(reply, limits, GLOB_CurrDeviceFamily);
    if (!bands.ok) {
        m_shell.toast(tr("计算失败"), 3000, Toast::Error);
        return;
    }
    logReply(reply);
    qDebug() << "   vec_filters         :" << bands.types;
    effects.applyComputedBands(bands.types, bands.freqs, bands.gains, bands.qs);

    // The product points are also fetched now, so the curve starts from the product curve chosen
    // at this moment.
    CurveResult curve = applyEQBandsToCurve(m_curves().productPoints, bands.curveBands, 0, kCurveSampleRate);
    // This is the editor's own gain; the preamp in the answer is only logged. At -3 dB a level of
    // 2 is drawn at -1.
    const double preamp = effects.preampGain();
    if (preamp != 0) {
        for (double &level : curve.second)
            level += preamp;
    }
    effects.showComputedCurve(curve.first, curve.second);
    m_shell.toast(tr("数据处理完成"), 1500, Toast::Success);
    qDebug() << "asyncHttpPostReq parse " << "use time elapsed (ms):" << m_shell.elapsedMs() - sentAt;
    m_shell.updateCurrentEffectDisplay(tr("自定义音效"), QString());
    // The EQ no longer comes from a preset: -1 exempts no list page from being deselected.
    effects.clearOtherEQItemSelectedStatus(-1, false, false);
}
