#pragma once

#include "CloudListContext.h"
#include "CloudPort.h"
#include "EqCardBuilder.h"
#include "FeatureArea.h"

#include <QObject>
#include <QPixmap>

class AppShell;
class AsyncImageLoader;
class CloudAccount;
class FavoriteEQPaginator;
class OfficialEqList;

// The cloud area: the account and the EQ community. The shell creates it and reaches it through
// FeatureArea and CloudPort; other areas follow the account through its signals.
class CloudPages : public QObject, public FeatureArea, public CloudPort
{
    Q_OBJECT

public:
    explicit CloudPages(AppShell &shell, QObject *parent = nullptr);
    ~CloudPages() override;

    CloudAccount &account() const { return *m_account; }
    OfficialEqList &officialList() const { return *m_official; }
    EqCardBuilder &cards() { return m_cards; }
    FavoriteEQPaginator &favoritePaginator() const { return *m_paginator; }
    AsyncImageLoader &imageLoader() const { return *m_images; }
    // The stored response of each model (also the curve library's cache), loaded when the area is built.
    CloudListContext::CurveMap &deviceCurvePoints() { return m_map_device_curve_points; }
    // The items of the cloud list pages, by page key and index.
    const EqCardBuilder::ItemMap &items() const { return m_items; }

    // CloudPort
    void onUserItemClicked(QWidget *anchor) override;
    void queryCurrUserLogin() override;
    bool requireLogin(const QString &title, const QString &text) override;
    void initOrQueryOfficialDefaultEQData(const QString &deviceName) override;
    QWidget *libraryListView(int group) override;
    void onLibraryGroupPressed(int group) override;

    // Fetches a picture for a slot taking (QPixmap, QString error).
    void getImageAsync(const QString &url, int imageType, int roundSize, QObject *receiver, const char *slot);

public slots:
    // The author picture of the preset being applied or matched; the mascot when it failed.
    void onASyncImageLoaded(const QPixmap &pixmap, const QString &error);

private:
    void loadDeviceCurves();

    AppShell &m_shell;
    CloudListContext::CurveMap m_map_device_curve_points;
    EqCardBuilder::ItemMap m_items;
    CloudListContext m_context;
    EqCardBuilder m_cards;
    CloudAccount *m_account;
    OfficialEqList *m_official;
    FavoriteEQPaginator *m_paginator;
    AsyncImageLoader *m_images;
};
