#pragma once

#include "ApiResponse.h"
#include "EqCardBuilder.h"
#include "FavoriteEQData.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>

#include <functional>

class AppShell;
class CloudListContext;
class EqListView;
class FavoriteEQPaginator;
class QDialog;

// The favourites group of the library: the cloud's favourites of the user followed by the custom EQs kept
// in the local table, nine cards a page; keeping the edited EQ as a local favourite and removing one.
class FavoriteEqList : public QObject
{
    Q_OBJECT

public:
    using LoginCheck = std::function<bool(const QString &title, const QString &text)>;
    // Runs the collect dialog; exec() unless a test scripts it.
    using DialogRunner = std::function<int(QDialog *dialog)>;

    static constexpr int kPageSize = 9;
    static constexpr int kTimeoutMs = 15000;

    FavoriteEqList(AppShell &shell, CloudListContext &context, EqCardBuilder &cards, EqCardBuilder::ItemMap &items,
                   FavoriteEQPaginator &paginator, LoginCheck requireLogin, QObject *parent = nullptr);

    EqListView &view() const { return *m_view; }
    // The library group shown; replies arriving while another group shows are dropped.
    void setCurrentGroup(std::function<int()> group) { m_group = std::move(group); }
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void onMyCollectsClicked();
    void onMyCollectsPageChanged(int page);
    // Page 1 after a group click: the first cloud page topped up with local favourites.
    void onCollectEqListReply(const ApiResponse &reply, bool ok);
    // A page of the page bar (0-based index): the merged page of the paginator.
    void onCollectEqPageReply(const ApiResponse &reply, bool ok, int pageIndex);
    void onCollectCustomEqClicked();
    void onRemoveCustomFavoriteClicked(int pageKey, int index);

signals:
    // A favourite was added or removed (removed true) while the favourites list shows.
    void favoritesChanged(bool removed);

private:
    QJsonObject body(int page) const;
    // Asks for a page; every answer is logged under the step, then handled.
    void send(int page, const char *step, std::function<void(const ApiResponse &, bool)> handle);
    // The reply when it is usable, else an empty one (logged).
    static ApiResponse usable(const ApiResponse &reply, bool ok);
    // The user's local favourites for the device; those of any user when the user has none.
    QList<FavoriteEQData> localFavorites() const;
    QString localDeviceKey() const;
    bool requireCollectLogin() const;
    FavoriteEQData customFavorite(const QString &name, const QString &description) const;
    void logPage(int pageIndex);

    AppShell &m_shell;
    CloudListContext &m_context;
    EqCardBuilder &m_cards;
    EqCardBuilder::ItemMap &m_items;
    FavoriteEQPaginator &m_paginator;
    LoginCheck m_requireLogin;
    DialogRunner m_runDialog;
    std::function<int()> m_group;
    EqListView *m_view;
    // Stale-reply guards: every group click starts a new generation; a page's newest request wins.
    int m_generation = 0;
    int m_countedGeneration = 0; // the click whose answer the pager counts
    QMap<int, int> m_pageSerials;
    int m_nextSerial = 0;
};
