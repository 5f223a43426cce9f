#include "CloudPages.h"

#include "AppShell.h"
#include "AsyncImageLoader.h"
#include "CardActions.h"
#include "CloudAccount.h"
#include "CommunityEqLists.h"
#include "DatabaseManager.h"
#include "DeviceEqMatcher.h"
#include "EqListView.h"
#include "EqSubmission.h"
#include "FavoriteEQPaginator.h"
#include "HttpMgr.h"
#include "OfficialEqList.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>

CloudPages::CloudPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(shell, m_map_device_curve_points)
    , m_cards(shell, m_items)
    , m_account(new CloudAccount(shell, this))
    , m_official(new OfficialEqList(shell, m_context, m_cards, m_items, this))
    , m_community(new CommunityEqLists(
          shell, m_context, m_cards, m_items,
          [this](const QString &title, const QString &text) { return requireLogin(title, text); }, this))
    , m_actions(new CardActions(
          shell, m_items, [this](const QString &title, const QString &text) { return requireLogin(title, text); },
          this))
    , m_submission(new EqSubmission(
          shell, [this](const QString &title, const QString &text) { return requireLogin(title, text); }, this))
    , m_paginator(new FavoriteEQPaginator(this))
    , m_images(new AsyncImageLoader(this))
    , m_matcher(std::make_unique<DeviceEqMatcher>(
          shell, [this](const QString &url) { getImageAsync(url, 0, 10, this, "onASyncImageLoaded"); }))
    , m_autoEqCurves([] { return AutoEq::Curves(); })
    , m_autoEq(new AutoEq(shell, [this] { return m_autoEqCurves(); }, this))
{
    loadDeviceCurves();
    const auto group = [this] { return m_i_curr_eqgroup_index; };
    m_community->setCurrentGroup(group);
    m_actions->setCurrentGroup(group);
    EqCardBuilder::Hooks hooks;
    hooks.apply = [this](int pageKey, int index, SelectableRoundedWidget *card) {
        m_actions->onApplyClicked(pageKey, index, card);
    };
    hooks.likeToggle = [this](int pageKey, int index) { m_actions->onFavoriteToggleClicked(pageKey, index); };
    hooks.deleteOwn = [this](int pageKey, int index) { m_actions->onDeleteOwnEqClicked(pageKey, index); };
    m_cards.setHooks(hooks);
    connect(m_actions, &CardActions::ownPresetsChanged, this, [this] { onLibraryGroupPressed(EqCardBuilder::Mine); });
    connect(m_account, &CloudAccount::loggedOut, this, &CloudPages::onLoggedOut);
    connect(m_submission, &EqSubmission::submitted, this, [this] { onLibraryGroupPressed(EqCardBuilder::Mine); });
    // One logging receiver for the counter replies of every card.
    connect(Singleton<HttpMgr>::getInstance().get(), &HttpMgr::sig_update_cnt_data_mod_finish, this,
            [](ReqId id, const QByteArray &body, ECode err) {
                qDebug() << "update cnt finished" << int(id) << int(err) << body;
            });
}

CloudPages::~CloudPages() = default;

void CloudPages::loadDeviceCurves()
{
    DatabaseManager *store = DatabaseManager::instance();
    for (const QString &model : store->getFrequencyResponseDeviceList())
        m_map_device_curve_points.insert(model, store->getFrequencyResponse(model));
}

void CloudPages::onUserItemClicked(QWidget *anchor)
{
    m_account->onUserItemClicked(anchor);
}

void CloudPages::queryCurrUserLogin()
{
    m_account->queryCurrUserLogin();
}

bool CloudPages::requireLogin(const QString &title, const QString &text)
{
    return m_account->requireLogin(title, text);
}

void CloudPages::initOrQueryOfficialDefaultEQData(const QString &deviceName)
{
    m_official->initOrQueryOfficialDefaultEQData(deviceName);
}

QWidget *CloudPages::libraryListView(int group)
{
    switch (group) {
    case EqCardBuilder::Official:
        return m_official->view();
    case EqCardBuilder::Excellent:
        return m_community->excellent().widget();
    case EqCardBuilder::Mine:
        return m_community->mine().widget();
    case EqCardBuilder::Search:
        return m_community->results().widget();
    default:
        return nullptr;
    }
}

void CloudPages::onLibraryGroupPressed(int group)
{
    m_i_curr_eqgroup_index = group;
    switch (group) {
    case EqCardBuilder::Official:
        m_official->onGroupPressed();
        break;
    case EqCardBuilder::Excellent:
        m_community->onExcellentPressed();
        break;
    case EqCardBuilder::Mine:
        m_community->onMyPressed();
        break;
    default:
        break;
    }
}

void CloudPages::onLibrarySearchTriggered(const QString &text)
{
    m_community->search(text);
}

void CloudPages::onLibraryStatusChanged(int index, const QString &searchText)
{
    m_community->setStatusIndex(index);
    if (m_i_curr_eqgroup_index != EqCardBuilder::Mine)
        return;
    if (searchText.isEmpty())
        m_community->onMyPressed();
    else
        m_community->search(searchText);
}

void CloudPages::resetExcellentQuery()
{
    m_community->resetExcellentQuery();
}

void CloudPages::onSubmitEqClicked()
{
    m_submission->onSubmitEqClicked();
}

int CloudPages::queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr,
                                           const QString &eqStr, const DeviceInfo &device)
{
    return m_matcher->queryEQDataAndMatchDisplay(connectDevice, iirStr, eqStr, device);
}

void CloudPages::onAutoEqClicked()
{
    m_autoEq->onAutoEqClicked();
}

void CloudPages::onLoggedOut()
{
    // Deselect only: the cards stay on their pages.
    SelectableRoundedWidget::clearGroupSelection(EqCardBuilder::kSelectionGroup);
    switch (m_i_curr_eqgroup_index) {
    case EqCardBuilder::Excellent:
        resetExcellentQuery();
        break;
    case EqCardBuilder::Mine:
    case EqCardBuilder::Favorites:
        resetExcellentQuery();
        m_i_curr_eqgroup_index = EqCardBuilder::Excellent;
        break;
    default:
        break;
    }
}

void CloudPages::getImageAsync(const QString &url, int imageType, int roundSize, QObject *receiver, const char *slot)
{
    m_images->getImageAsync(url, ImageViewer::ImageType(imageType), roundSize, receiver, slot);
}

void CloudPages::onASyncImageLoaded(const QPixmap &pixmap, const QString &error)
{
    if (!error.isEmpty()) {
        qDebug() << "Error:" << error;
        m_shell.soundEffect().setAuthorAvatar(
            QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png")));
        return;
    }
    m_shell.soundEffect().setAuthorAvatar(pixmap);
}
