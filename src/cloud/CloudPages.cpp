#include "CloudPages.h"

#include "AppShell.h"
#include "AsyncImageLoader.h"
#include "CloudAccount.h"
#include "DatabaseManager.h"
#include "FavoriteEQPaginator.h"
#include "HttpMgr.h"
#include "OfficialEqList.h"
#include "SoundEffectPort.h"

#include <QDebug>

CloudPages::CloudPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(shell, m_map_device_curve_points)
    , m_cards(shell, m_items)
    , m_account(new CloudAccount(shell, this))
    , m_official(new OfficialEqList(shell, m_context, m_cards, m_items, this))
    , m_paginator(new FavoriteEQPaginator(this))
    , m_images(new AsyncImageLoader(this))
{
    loadDeviceCurves();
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
    return group == EqCardBuilder::Official ? m_official->view() : nullptr;
}

void CloudPages::onLibraryGroupPressed(int group)
{
    if (group == EqCardBuilder::Official)
        m_official->onGroupPressed();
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
