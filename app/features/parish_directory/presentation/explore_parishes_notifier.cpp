/*
 * Holds the state of the parish explorer: the filters, the list loaded so far and the loading
 * flags. Changing a filter stores it and calls fetchInitial, which replaces the list, while
 * loadMore appends the next page. Both publish a loading state, wait for the datasource and finish
 * in land, and each published state goes out through set and its signal.
 */
#include "features/parish_directory/presentation/explore_parishes_notifier.h"

#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "features/parish_directory/data/parish_directory_datasource.h"

#include <QPointer>

namespace parish_directory {

// The source is kept by reference and must outlive the notifier. The first page is requested at
// once, with the default filters.
ExploreParishesNotifier::ExploreParishesNotifier(ParishDirectoryRemoteDatasource &source, QObject *parent)
    : QObject(parent), m_source(source)
{
    (void)fetchInitial();
}

// Filter changes write m_state directly and leave the signal to fetchInitial, so listeners see the
// new filter and the loading flag together.
void ExploreParishesNotifier::set(ExploreParishesState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Works on the state as it is when the answer arrives, not on a copy from before the wait, so
// filters changed meanwhile are kept.
void ExploreParishesNotifier::land(bool more, const QList<PolishParishDirectoryEntry> &page,
                                   const std::optional<QString> &error)
{
    ExploreParishesState next = m_state;
    (more ? next.isLoadingMore : next.isLoading) = false;
    next.error = error;
    // A failed load keeps the list shown before.
    if (!error) {
        if (more)
            next.parishes += page;
        else
            next.parishes = page;
        // A full page of 20 suggests there is more; 19 ends the list. With exactly 40 matches a
        // third, empty page is what ends it. After an error the value stays as it was.
        next.hasMore = page.size() >= ParishDirectoryRemoteDatasource::pageSize;
    }
    set(std::move(next));
}

// The old list stays in the state while the new one loads; land replaces it on success.
QFuture<void> ExploreParishesNotifier::fetchInitial()
{
    QPointer<ExploreParishesNotifier> self(this);
    ExploreParishesState loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    set(loading);
    try {
        QFuture<QList<PolishParishDirectoryEntry>> asking =
            m_source.searchParishes(m_state.selectedDiocese, 0, m_state.query);
        const QList<PolishParishDirectoryEntry> page = co_await asking;
        // The notifier may be destroyed during the wait, so both this path and the handler check
        // before touching members.
        if (!self)
            co_return;
        land(false, page, std::nullopt);
    } catch (...) {
        if (self)
            land(false, {}, describeException(std::current_exception()));
    }
}

QFuture<void> ExploreParishesNotifier::loadMore()
{
    // Blocks overlapping loads: two calls at the same list size would ask for the same page and
    // append it twice.
    if (m_state.isLoading || m_state.isLoadingMore || !m_state.hasMore)
        co_return;
    QPointer<ExploreParishesNotifier> self(this);
    ExploreParishesState loading = m_state;
    loading.isLoadingMore = true;
    loading.error.reset();
    set(loading);
    try {
        // The number of parishes already held is the next offset, so after 40 entries the request
        // starts at 40.
        QFuture<QList<PolishParishDirectoryEntry>> asking =
            m_source.searchParishes(m_state.selectedDiocese, int(m_state.parishes.size()), m_state.query);
        const QList<PolishParishDirectoryEntry> page = co_await asking;
        if (!self)
            co_return;
        land(true, page, std::nullopt);
    } catch (...) {
        if (self)
            land(true, {}, describeException(std::current_exception()));
    }
}

QFuture<void> ExploreParishesNotifier::search(const QString &query)
{
    // An unchanged query costs no request and gives a future that is already finished. The
    // comparison is exact, so an added space counts as a change.
    if (query == m_state.query)
        return QtFuture::makeReadyFuture();
    ExploreParishesState next = m_state;
    next.query = query;
    m_state = std::move(next);
    return fetchInitial();
}

QFuture<void> ExploreParishesNotifier::selectDiocese(const std::optional<QString> &diocese)
{
    if (diocese == m_state.selectedDiocese)
        return QtFuture::makeReadyFuture();
    m_state.selectedDiocese = diocese;
    return fetchInitial();
}

// Both filters are reset before the single fetch; clearing them one by one through the other
// methods would load twice.
QFuture<void> ExploreParishesNotifier::clearFilters()
{
    if (m_state.query.isEmpty() && !m_state.selectedDiocese)
        return QtFuture::makeReadyFuture();
    m_state.query.clear();
    m_state.selectedDiocese.reset();
    return fetchInitial();
}

const Provider<ExploreParishesNotifier> exploreParishesNotifierProvider{
    "exploreParishesNotifierProvider", [](ProviderContainer &c) {
        return std::make_shared<ExploreParishesNotifier>(c.watch(parishDirectoryRemoteDatasourceProvider));
    }};

} // namespace parish_directory
