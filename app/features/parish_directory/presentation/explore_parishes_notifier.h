#pragma once

#include "core/data/parish_polish_directory_data.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace parish_directory {

class ParishDirectoryRemoteDatasource;

struct ExploreParishesState {
    QList<PolishParishDirectoryEntry> parishes;
    bool isLoading = true;
    bool isLoadingMore = false;
    bool hasMore = true;
    QString query;
    std::optional<QString> selectedDiocese;
    std::optional<QString> error;
};

// The explorer's results; they outlive the page so that a later visit sees them at once.
class ExploreParishesNotifier : public QObject {
    Q_OBJECT
public:
    explicit ExploreParishesNotifier(ParishDirectoryRemoteDatasource &source, QObject *parent = nullptr);

    const ExploreParishesState &state() const { return m_state; }
    // Each completes when its load has been written into the state.
    QFuture<void> loadMore();
    QFuture<void> search(const QString &query);
    QFuture<void> selectDiocese(const std::optional<QString> &diocese);
    QFuture<void> refresh() { return fetchInitial(); }
    // No query and no diocese, then one load (nothing when neither was set).
    QFuture<void> clearFilters();

Q_SIGNALS:
    void stateChanged();

private:
    QFuture<void> fetchInitial();
    void set(ExploreParishesState state);
    // Writes a finished load (a first page, or a further one) or its failure.
    void land(bool more, const QList<PolishParishDirectoryEntry> &page, const std::optional<QString> &error);

    ParishDirectoryRemoteDatasource &m_source;
    ExploreParishesState m_state;
};

extern const Provider<ExploreParishesNotifier> exploreParishesNotifierProvider;

} // namespace parish_directory
