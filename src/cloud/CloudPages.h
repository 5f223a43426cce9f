#pragma once

#include "AutoEq.h"
#include "CloudListContext.h"
#include "CloudPort.h"
#include "EqCardBuilder.h"
#include "FeatureArea.h"

#include <QObject>
#include <QPixmap>
#include <memory>

class AppShell;
class AsyncImageLoader;
class CardActions;
class CloudAccount;
class CommunityEqLists;
class CurveLibrary;
class CurvePickers;
class DeviceEqMatcher;
class EqSubmission;
class FavoriteEQPaginator;
class FavoriteEqList;
class OfficialEqList;
class SupportedEarList;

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
    CommunityEqLists &communityLists() const { return *m_community; }
    CardActions &cardActions() const { return *m_actions; }
    EqSubmission &submission() const { return *m_submission; }
    // The library group shown: 0 official, 1 excellent, 2 game, 3 my, 4 favourites.
    int currentGroup() const { return m_i_curr_eqgroup_index; }
    EqCardBuilder &cards() { return m_cards; }
    FavoriteEQPaginator &favoritePaginator() const { return *m_paginator; }
    FavoriteEqList &favorites() const { return *m_favorites; }
    AsyncImageLoader &imageLoader() const { return *m_images; }
    // The stored response of each model (also the curve library's cache), loaded when the area is built.
    CloudListContext::CurveMap &deviceCurvePoints() { return m_map_device_curve_points; }
    CurveLibrary &curveLibrary() const { return *m_curves; }
    CurvePickers &curvePickers() const { return *m_curvePickers; }
    SupportedEarList &supportedEarList() const { return *m_earList; }
    // The items of the cloud list pages, by page key and index.
    const EqCardBuilder::ItemMap &items() const { return m_items; }

    // CloudPort
    void onUserItemClicked(QWidget *anchor) override;
    void queryCurrUserLogin() override;
    bool requireLogin(const QString &title, const QString &text) override;
    void initOrQueryOfficialDefaultEQData(const QString &deviceName) override;
    QWidget *libraryListView(int group) override;
    void onLibraryGroupPressed(int group) override;
    void onLibrarySearchTriggered(const QString &text) override;
    void onLibraryStatusChanged(int index, const QString &searchText) override;
    void resetExcellentQuery() override;
    // The library group is the selection mode; the remembered selection is the excellent list's query.
    int eqListSelectionMode() const override { return m_i_curr_eqgroup_index; }
    void resetEqListSelection() override { resetExcellentQuery(); }
    void onSubmitEqClicked() override;
    void onCollectCustomEqClicked() override;
    int queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                   const DeviceInfo &device) override;
    void onAutoEqClicked() override;

    DeviceEqMatcher &eqMatcher() const { return *m_matcher; }
    // Where the automatic EQ finds the chosen curves.
    void setAutoEqCurveSource(AutoEq::CurveSource source) { m_autoEqCurves = std::move(source); }

    void queryEarCurves() override;
    void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString) override;
    void selectDefaultSourceCurve(bool load) override;
    void forgetProductCurve() override;
    void loadAuthorAvatar(const QString &url) override;
    QVector<QPointF> sourceCurve(const QString &modelName) const override;
    void followCurrentProduct() override { m_cards.followCurrentProduct(m_context.preview()); }
    void onCurveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData) override;
    void onCurveUploadClicked(int side, int navIndex) override;
    void onCurveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData) override;
    void onSortEqGroupSelected(int index, const QString &text) override;

    // FeatureArea
    void start() override;
    void loadMissingDeviceCurves() override;

    // Fetches a picture for a slot taking (QPixmap, QString error).
    void getImageAsync(const QString &url, int imageType, int roundSize, QObject *receiver, const char *slot);

public slots:
    // The author picture of the preset being applied or matched; the mascot when it failed.
    void onASyncImageLoaded(const QPixmap &pixmap, const QString &error);

private:
    // After a login: the library group shown loads again through its tab (while the my tab shows).
    void reloadLibraryGroup();
    // The library's share of a logout: the excellent query forgotten, my and favourites give way to excellent.
    void onLoggedOut();
    // The favourites list reloads; a removal also refetches the excellent page shown.
    void onFavoritesChanged(bool removed);
    // The product side drew the curve named name: when it is the current model's and the model has no stored curve
    // yet, the EQ is drawn on it.
    void adoptModelCurve(const QString &name);
    // The product picker names the current model's curve, or none where the model has none of its own, as the EQ is
    // drawn: never another model's, whether the model or the product's curve list came last.
    void showModelCurve(const char *logPrefix);
    // The tactical reserve leaves with the user (logout from the navigator only).
    void dropTacticalReserve(int sideBar);

    AppShell &m_shell;
    CloudListContext::CurveMap m_map_device_curve_points;
    EqCardBuilder::ItemMap m_items;
    CloudListContext m_context;
    EqCardBuilder m_cards;
    CloudAccount *m_account;
    OfficialEqList *m_official;
    CommunityEqLists *m_community;
    CardActions *m_actions;
    EqSubmission *m_submission;
    int m_i_curr_eqgroup_index = 0;
    FavoriteEQPaginator *m_paginator;
    FavoriteEqList *m_favorites;
    AsyncImageLoader *m_images;
    CurveLibrary *m_curves;
    CurvePickers *m_curvePickers;
    SupportedEarList *m_earList;
    std::unique_ptr<DeviceEqMatcher> m_matcher;
    AutoEq::CurveSource m_autoEqCurves;
    AutoEq *m_autoEq;
};
