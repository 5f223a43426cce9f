#pragma once

#include "FavoriteEQData.h"
#include "FavoriteEQItem.h"

#include <QList>
#include <QMap>
#include <QObject>

// One page of the merged favourites.
struct FavoritePageResult
{
    QList<FavoriteEQItem> items;
    int currentPage = 0;
    int totalPages = 0;
    int totalNetwork = 0;
    int totalLocal = 0;
    int totalItems = 0;
    bool hasMore = false;
};

// Pages of nine over the cloud's favourites (server order) followed by the local ones, the page where
// they meet included. Does no I/O: missing data is reported by signal and left out of the page.
class FavoriteEQPaginator : public QObject
{
    Q_OBJECT

public:
    explicit FavoriteEQPaginator(QObject *parent = nullptr);

    void setTotalNetwork(int count);
    void setTotalLocal(int count);
    void setNetworkPage(int pageIndex, const QList<FavoriteEQData> &records);
    int setLocalItems(int offset, const QList<FavoriteEQData> &records);
    int getTotalPages() const { return m_totalPages; }
    FavoritePageResult page(int pageIndex);
    // A record as a page entry of a source (0 network, 1 local).
    static FavoriteEQItem toFavoriteEQItem(const FavoriteEQData &record, int source);

signals:
    void requestNetworkPage(int pageIndex);
    void requestLocalRange(int offset, int limit);

private:
    FavoriteEQData networkItemAt(int index);
    FavoriteEQData localItemAt(int index);
    int localOffsetOfPage(int pageIndex) const;
    void recount();

    const int m_pageSize = 9;
    int m_totalNetwork = 0;
    int m_totalLocal = 0;
    int m_fullNetworkPages = 0;
    int m_totalPages = 0;
    QMap<int, QList<FavoriteEQData>> m_networkPages;
    QMap<int, FavoriteEQData> m_localItems;
};
