/*
 * Lays cloud rows and local rows end to end and builds one page from the records handed in so far.
 * The setters store totals and records separately; page() takes its bounds from the totals, picks
 * a cloud, mixed or local page, and reads rows through networkItemAt() and localItemAt(). A row
 * that is not held comes back as an empty record while a signal asks for it, so the owner must
 * supply the data and call page() again.
 */
#include "FavoriteEQPaginator.h"

FavoriteEQPaginator::FavoriteEQPaginator(QObject *parent)
    : QObject(parent)
{
}

void FavoriteEQPaginator::recount()
{
    // Rounds down for pages filled by cloud rows alone and up for the whole list: 20 cloud and 5
    // local rows give 20 / 9 = 2 and (25 + 8) / 9 = 3.
    m_fullNetworkPages = m_totalNetwork > 0 ? m_totalNetwork / m_pageSize : 0;
    m_totalPages = (m_totalNetwork + m_totalLocal + m_pageSize - 1) / m_pageSize;
}

void FavoriteEQPaginator::setTotalNetwork(int count)
{
    if (count < 0 || count == m_totalNetwork)
        return;
    m_totalNetwork = count;
    recount();
}

void FavoriteEQPaginator::setTotalLocal(int count)
{
    if (count < 0 || count == m_totalLocal)
        return;
    m_totalLocal = count;
    recount();
}

void FavoriteEQPaginator::setNetworkPage(int pageIndex, const QList<FavoriteEQData> &records)
{
    m_networkPages.insert(pageIndex, records);
}

int FavoriteEQPaginator::setLocalItems(int offset, const QList<FavoriteEQData> &records)
{
    // Overwrites by index and removes nothing: when the list shrinks, old records stay in the map
    // and the local total keeps page() from reading them.
    for (int i = 0; i < records.size(); ++i)
        m_localItems.insert(offset + i, records.at(i));
    return records.size();
}

FavoriteEQData FavoriteEQPaginator::networkItemAt(int index)
{
    const int pageIndex = index / m_pageSize;
    const auto cached = m_networkPages.constFind(pageIndex);
    if (cached == m_networkPages.constEnd()) {
        // Raised per missing row, so one absent page can ask up to nine times during a single
        // page() call.
        emit requestNetworkPage(pageIndex);
        return FavoriteEQData();
    }
    const int position = index % m_pageSize;
    // A held page that is too short yields an empty record without a new request.
    return position < cached->size() ? cached->at(position) : FavoriteEQData();
}

FavoriteEQData FavoriteEQPaginator::localItemAt(int index)
{
    const auto cached = m_localItems.constFind(index);
    if (cached != m_localItems.constEnd())
        return *cached;
    emit requestLocalRange(index, 1);
    return FavoriteEQData();
}

int FavoriteEQPaginator::localOffsetOfPage(int pageIndex) const
{
    const int rest = m_totalNetwork % m_pageSize;
    if (pageIndex <= m_fullNetworkPages)
        return 0;
    // With 20 cloud rows, page 2 has 2 of them and room for local rows 0 to 6, so page 3 starts at
    // 7 + 9 * (3 - 3) = 7. With 18, page 2 is the first local page and page 3 starts at 0 + 9 * (3
    // - 2) = 9.
    const int firstLocalPage = rest ? m_fullNetworkPages + 1 : m_fullNetworkPages;
    return (rest ? m_pageSize - rest : 0) + m_pageSize * (pageIndex - firstLocalPage);
}

FavoritePageResult FavoriteEQPaginator::page(int pageIndex)
{
    FavoritePageResult result;
    result.currentPage = pageIndex;
    result.totalPages = m_totalPages;
    result.totalNetwork = m_totalNetwork;
    result.totalLocal = m_totalLocal;
    result.totalItems = m_totalNetwork + m_totalLocal;
    if (pageIndex < 0 || pageIndex >= m_totalPages || result.totalItems <= 0)
        return result;

    // An empty name marks a record that was not there; skipping it means a page can hold fewer
    // than nine items.
    const auto take = [&result](const FavoriteEQData &record, int source) {
        if (!record.name.isEmpty())
            result.items.append(toFavoriteEQItem(record, source));
    };
    const int rest = m_totalNetwork % m_pageSize;
    if (pageIndex < m_fullNetworkPages) {
        const int end = qMin(m_pageSize * pageIndex + m_pageSize, m_totalNetwork);
        for (int i = m_pageSize * pageIndex; i < end; ++i)
            take(networkItemAt(i), 0);
    } else if (pageIndex == m_fullNetworkPages && rest != 0) {
        for (int i = m_pageSize * pageIndex; i < m_totalNetwork; ++i)
            take(networkItemAt(i), 0);
        for (int j = 0; j < m_pageSize - rest && j < m_totalLocal; ++j)
            take(localItemAt(j), 1);
    } else {
        const int offset = localOffsetOfPage(pageIndex);
        const int end = qMin(offset + m_pageSize, m_totalLocal);
        for (int j = offset; j < end; ++j)
            take(localItemAt(j), 1);
    }
    result.hasMore = pageIndex < m_totalPages - 1;
    return result;
}

FavoriteEQItem FavoriteEQPaginator::toFavoriteEQItem(const FavoriteEQData &record, int source)
{
    FavoriteEQItem item;
    item.userId = record.userId;
    item.name = record.name;
    item.description = record.description;
    item.author = record.author;
    item.userIconPath = record.avatarServerPath;
    item.eqId = record.eqId;
    item.filterTypes = record.filterTypes;
    item.frequencies = record.frequencies;
    item.gains = record.gains;
    item.qValues = record.qValues;
    item.dacGain = record.dacGain;
    item.eqData = record.eqData;
    item.deviceName = record.deviceName;
    item.source = source;
    item.applyCount = record.applyCount;
    item.likeCount = record.likeCount;
    item.favoriteCnt = record.favoriteCnt;
    item.downloaded = record.downloaded;
    item.liked = record.liked;
    item.favorited = record.favorited;
    return item;
}
