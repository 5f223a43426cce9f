#include "CardActions.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonObject>

namespace {

constexpr int kCountTimeoutMs = 2000;
constexpr int kDeleteTimeoutMs = 10000;

QString heartPath(bool filled, int theme)
{
    const QString name = filled ? QStringLiteral("ic_favorites") : QStringLiteral("ic_unfavorites");
    return QStringLiteral(":/icons/halvoris_res_icon/") + name
        + (theme == 1 ? QStringLiteral("_black.png") : QStringLiteral(".png"));
}

} // namespace

CardActions::CardActions(AppShell &shell, EqCardBuilder &cards, LoginCheck requireLogin, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_cards(cards)
    , m_requireLogin(std::move(requireLogin))
    , m_currentGroup([] { return 0; })
{
}

bool CardActions::begin(const PressedPreset &pressed)
{
    const QPair<int, QString> key(pressed.group, pressed.item.eqId);
    if (!pressed.isValid() || m_busy.contains(key))
        return false;
    m_busy.insert(key);
    return true;
}

void CardActions::end(const PressedPreset &pressed)
{
    m_busy.remove(qMakePair(pressed.group, pressed.item.eqId));
}

QPair<int, QString> CardActions::countRequest(const QString &eqType, const QString &eqId)
{
    const auto http = Singleton<HttpMgr>::getInstance();
    const ApiResponse reply = http->parseEQListResponse(
        http->syncHttpGetReqSetCntByIdWithAuth(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/setCntById"),
                                               GLOB_LoginAuthorization, eqType, QString(), eqId, kCountTimeoutMs));
    return { reply.code, reply.msg };
}

void CardActions::press(Control control, int pageKey, int index)
{
    static void (CardActions::*const actions[])(const PressedPreset &)
        = { &CardActions::apply, &CardActions::toggleFavorite, &CardActions::deleteOwn };
    QMetaObject::invokeMethod(
        this,
        [this, action = actions[control], pressed = m_cards.pressed(pageKey, index)] { (this->*action)(pressed); },
        Qt::QueuedConnection);
}

void CardActions::toggleFavorite(const PressedPreset &pressed)
{
    if (!GLOB_IsLogged) {
        qDebug() << "like_pix_label clicked,But not login yet!";
        m_requireLogin(tr("收藏"), tr("收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消"));
        return;
    }
    if (!begin(pressed))
        return;
    const QString &eqId = pressed.item.eqId;
    const QPair<int, QString> reply = countRequest(QStringLiteral("2"), eqId);
    end(pressed);
    if (reply.first != 0) {
        qDebug() << "like_pix_label syncHttpGetReqSetCntByIdWithAuth fail n " << pressed.index << "eqid : " << eqId
                 << " code " << reply.first << " msg " << reply.second;
        m_shell.toast(tr("执行失败,error:") + reply.second, 2000, Toast::Error);
        return;
    }
    qDebug() << "like_pix_label syncHttpGetReqSetCntByIdWithAuth succ n " << pressed.index << "eqid : " << eqId;
    // The toggle flipped the state the card showed at the press.
    const bool liked = !pressed.item.liked;
    m_shell.toast(liked ? tr("音效收藏成功") : tr("取消音效收藏成功"), 2000, Toast::Success);
    // A list reloaded meanwhile may already show the new state.
    if (SoundEffectItem *record = m_cards.recordOf(pressed); record && record->liked != liked) {
        record->liked = liked;
        record->likeCnt += liked ? 1 : -1;
        if (record->favoriteLabel) {
            record->favoriteLabel->setPixmap(QPixmap(heartPath(liked, m_shell.effectiveTheme()))
                                                 .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        if (record->likeCountLabel)
            record->likeCountLabel->setText(QString::number(record->likeCnt));
    }
    if (m_currentGroup() == EqCardBuilder::Favorites)
        emit favoritesChanged(!liked);
}

void CardActions::apply(const PressedPreset &pressed)
{
    if (!GLOB_IsLogged) {
        qDebug() << "apply_pix_label clicked,But not login yet!";
        return;
    }
    if (!begin(pressed))
        return;
    // Only a preset the device takes is applied: one it refuses (no bands, or a band it cannot hold) is refused
    // by the apply below, and there is no download to count.
    if (m_cards.takesPreset(pressed))
        countApply(pressed);
    end(pressed);
    // The count waited for the cloud: a product that became current meanwhile was not the one pressed for.
    if (m_shell.devicePages().getCurrDeviceName() != pressed.device || !m_cards.isShownProduct(pressed)) {
        qDebug() << "apply_pix_label: the preset's product is not the one current, nothing applied";
        return;
    }
    // Applied and saved whatever the count did, also when the card is the one already chosen. A preset the device
    // did not take leaves every mark as it was, this card's own included, and stores nothing.
    if (m_cards.applyPressed(pressed) != 0)
        return;
    SelectableRoundedWidget::clearGroupSelection(EqCardBuilder::kSelectionGroup);
    if (const SoundEffectItem *record = m_cards.recordOf(pressed); record && record->card)
        record->card->setSelectedSilently(true);
    m_shell.soundEffect().saveEqToDeviceFlashAfter(m_flashDelayMs);
}

void CardActions::countApply(const PressedPreset &pressed)
{
    const QPair<int, QString> reply = countRequest(QStringLiteral("1"), pressed.item.eqId);
    if (reply.first != 0) {
        qDebug() << "apply_pix_label syncHttpGetReqSetCntByIdWithAuth fail n " << pressed.index << pressed.item.eqId
                 << reply.first << reply.second;
        return;
    }
    qDebug() << "apply_pix_label syncHttpGetReqSetCntByIdWithAuth succ n " << pressed.index << pressed.item.eqId;
    // One count per user on the card, whatever the service counts.
    SoundEffectItem *record = m_cards.recordOf(pressed);
    if (record && !record->downloaded) {
        record->downloadCnt += 1;
        record->downloaded = true;
        if (record->applyCountLabel)
            record->applyCountLabel->setText(QString::number(record->downloadCnt));
    }
}

void CardActions::deleteOwn(const PressedPreset &pressed)
{
    if (!begin(pressed))
        return;
    const SoundEffectItem &item = pressed.item;
    // The id is one path segment, whatever it holds.
    const QString url
        = GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/deleteById/") + HttpMgr::encodeUrlValue(item.eqId);
    const auto http = Singleton<HttpMgr>::getInstance();
    const ApiResponse reply = http->parseEQListResponse(
        http->syncHttpReqWithAuth(QUrl(url), QJsonObject(), GLOB_LoginAuthorization, false, kDeleteTimeoutMs));
    qDebug() << url << " delete_se "
             << " ret " << reply.code << " msg " << reply.msg;
    end(pressed);
    if (reply.code == 0) {
        m_shell.toast(tr("删除 ") + item.effectName + tr(" 成功"), 2000, Toast::Info);
        emit ownPresetsChanged();
        return;
    }
    m_shell.toast(tr("删除 ") + item.effectName + tr(" 失败, 失败信息: ") + reply.msg, 2000, Toast::Info);
}
