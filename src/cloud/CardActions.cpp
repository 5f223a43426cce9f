#include "CardActions.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "DevicePagesPort.h"
#include "EqItemConversion.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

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

CardActions::CardActions(AppShell &shell, EqCardBuilder &cards, EqCardBuilder::ItemMap &items, LoginCheck requireLogin,
                         QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_cards(cards)
    , m_items(items)
    , m_requireLogin(std::move(requireLogin))
    , m_currentGroup([] { return 0; })
{
}

bool CardActions::begin(int pageKey, int index)
{
    const QPair<int, int> key(pageKey, index);
    if (m_busy.contains(key) || !m_items.value(pageKey).contains(index))
        return false;
    m_busy.insert(key);
    return true;
}

void CardActions::end(int pageKey, int index)
{
    m_busy.remove(qMakePair(pageKey, index));
}

void CardActions::storeBack(int pageKey, int index, const SoundEffectItem &item)
{
    if (m_items.contains(pageKey))
        m_items[pageKey][index] = item;
}

QPair<int, QString> CardActions::countRequest(const QString &eqType, const QString &eqId)
{
    const auto http = Singleton<HttpMgr>::getInstance();
    const ApiResponse reply = http->parseEQListResponse(
        http->syncHttpGetReqSetCntByIdWithAuth(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/setCntById"),
                                               GLOB_LoginAuthorization, eqType, QString(), eqId, kCountTimeoutMs));
    return { reply.code, reply.msg };
}

void CardActions::onFavoriteToggleClicked(int pageKey, int index)
{
    if (!GLOB_IsLogged) {
        qDebug() << "like_pix_label clicked,But not login yet!";
        m_requireLogin(tr("收藏"), tr("收藏功能需先登录才可进行，若需要收藏请点击确认跳转登录界面，不需要则点击取消"));
        return;
    }
    if (!begin(pageKey, index))
        return;
    SoundEffectItem item = EqItemConversion::getSoundEffectItem(m_items, pageKey, index);
    const QPair<int, QString> reply = countRequest(QStringLiteral("2"), item.eqId);
    if (reply.first != 0) {
        qDebug() << "like_pix_label syncHttpGetReqSetCntByIdWithAuth fail n " << index << "eqid : " << item.eqId
                 << " code " << reply.first << " msg " << reply.second;
        m_shell.toast(tr("执行失败,error:") + reply.second, 2000, Toast::Error);
        end(pageKey, index);
        return;
    }
    qDebug() << "like_pix_label syncHttpGetReqSetCntByIdWithAuth succ n " << index << "eqid : " << item.eqId;
    item.liked = !item.liked;
    item.likeCnt += item.liked ? 1 : -1;
    m_shell.toast(item.liked ? tr("音效收藏成功") : tr("取消音效收藏成功"), 2000, Toast::Success);
    if (item.favoriteLabel) {
        item.favoriteLabel->setPixmap(QPixmap(heartPath(item.liked, m_shell.effectiveTheme()))
                                          .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (item.likeCountLabel)
        item.likeCountLabel->setText(QString::number(item.likeCnt));
    storeBack(pageKey, index, item);
    end(pageKey, index);
    if (m_currentGroup() == EqCardBuilder::Favorites)
        emit favoritesChanged(!item.liked);
}

void CardActions::onApplyClicked(int pageKey, int index, SelectableRoundedWidget *card)
{
    if (!GLOB_IsLogged) {
        qDebug() << "apply_pix_label clicked,But not login yet!";
        return;
    }
    if (!begin(pageKey, index))
        return;
    QPointer<SelectableRoundedWidget> target(card);
    const QString product = m_shell.devicePages().getCurrDeviceName();
    SoundEffectItem item = EqItemConversion::getSoundEffectItem(m_items, pageKey, index);
    // Only a preset the device takes is applied: one it refuses (no bands, or a band it cannot hold) is refused
    // by the apply below, and there is no download to count.
    if (m_cards.takesPreset(pageKey, index))
        countApply(pageKey, index, item);
    end(pageKey, index);
    // The count waited for the cloud: a product that became current meanwhile was not the one pressed for.
    if (m_shell.devicePages().getCurrDeviceName() != product) {
        qDebug() << "apply_pix_label: the product changed while the count was asked for, nothing applied";
        return;
    }
    // Applied and saved whatever the count did, also when the card is the one already chosen. A preset the device
    // did not take leaves every mark as it was, this card's own included, and stores nothing.
    if (m_cards.applyPreset(pageKey, index) != 0)
        return;
    if (target) {
        SelectableRoundedWidget::clearGroupSelection(EqCardBuilder::kSelectionGroup);
        target->setSelectedSilently(true);
    }
    QTimer::singleShot(m_flashDelayMs, this, [this, product] {
        // Only into the product the preset was applied to.
        if (m_shell.devicePages().getCurrDeviceName() == product)
            m_shell.soundEffect().saveEqToDeviceFlash();
    });
}

void CardActions::countApply(int pageKey, int index, SoundEffectItem &item)
{
    const QPair<int, QString> reply = countRequest(QStringLiteral("1"), item.eqId);
    if (reply.first != 0) {
        qDebug() << "apply_pix_label syncHttpGetReqSetCntByIdWithAuth fail n " << index << item.eqId << reply.first
                 << reply.second;
        return;
    }
    qDebug() << "apply_pix_label syncHttpGetReqSetCntByIdWithAuth succ n " << index << item.eqId;
    // One count per user on the card, whatever the service counts.
    if (!item.downloaded) {
        item.downloadCnt += 1;
        item.downloaded = true;
        if (item.applyCountLabel)
            item.applyCountLabel->setText(QString::number(item.downloadCnt));
    }
    storeBack(pageKey, index, item);
}

void CardActions::onDeleteOwnEqClicked(int pageKey, int index)
{
    if (!begin(pageKey, index))
        return;
    const SoundEffectItem item = EqItemConversion::getSoundEffectItem(m_items, pageKey, index);
    // The id is one path segment, whatever it holds.
    const QString url
        = GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/deleteById/") + HttpMgr::encodeUrlValue(item.eqId);
    const auto http = Singleton<HttpMgr>::getInstance();
    const ApiResponse reply = http->parseEQListResponse(
        http->syncHttpReqWithAuth(QUrl(url), QJsonObject(), GLOB_LoginAuthorization, false, kDeleteTimeoutMs));
    qDebug() << url << " delete_se "
             << " ret " << reply.code << " msg " << reply.msg;
    end(pageKey, index);
    if (reply.code == 0) {
        m_shell.toast(tr("删除 ") + item.effectName + tr(" 成功"), 2000, Toast::Info);
        emit ownPresetsChanged();
        return;
    }
    m_shell.toast(tr("删除 ") + item.effectName + tr(" 失败, 失败信息: ") + reply.msg, 2000, Toast::Info);
}
