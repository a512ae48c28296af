#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/offerings/data/repositories/offering_repository_impl.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace offerings {

struct DateRange {
    QDateTime start;
    QDateTime end;
    bool operator==(const DateRange &) const = default;
};

// The calendar month of `now`: its first day 00:00:00 to its last day 23:59:59, local time.
DateRange monthOf(const QDateTime &now);
// "today", "week" (Monday 00:00, counted back in steps of 24 hours, to the end of today),
// "month", "year", in this order.
QList<QPair<QString, DateRange>> quickStatRanges(const QDateTime &now);

// The local time the register reads "now" from (tests set their own).
using Clock = std::function<QDateTime()>;
extern const Provider<Clock> offeringsClockProvider;

// The period the page shows: the current month, computed again whenever the page opens.
class OfferingsDateRangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit OfferingsDateRangeNotifier(DateRange range) : m_range(std::move(range)) {}
    const DateRange &state() const { return m_range; }
    void set(const DateRange &range);

Q_SIGNALS:
    void stateChanged();

private:
    DateRange m_range;
};

extern const Provider<std::shared_ptr<OfferingRepositoryImpl>> offeringRepositoryProvider;
extern const Provider<OfferingsDateRangeNotifier> offeringsDateRangeProvider;

// Moves the period to the clock's current month (the page calls it when it opens).
void refreshOfferingsDateRange(ProviderContainer &c);

// Everything the offerings page shows for the selected period: the live list, the categories
// and the totals. Repository failures become an empty list, 0 and empty maps; only an error of
// the list's watch shows as an error.
class OfferingsFigures : public QObject {
    Q_OBJECT
public:
    explicit OfferingsFigures(ProviderContainer &c, QObject *parent = nullptr);

    bool listLoading() const { return !m_list && !m_listError; }
    const std::optional<QList<OfferingEntity>> &list() const { return m_list; }
    const std::optional<QString> &listError() const { return m_listError; }

    AsyncValue<QList<OfferingCategoryEntity>> &categories() { return *m_categories; }
    AsyncValue<double> &total() { return *m_total; }
    AsyncValue<Totals> &byCategory() { return *m_byCategory; }
    AsyncValue<Totals> &byPaymentMethod() { return *m_byPaymentMethod; }
    AsyncValue<Totals> &quickStats() { return *m_quickStats; }

    // Category id → name of the loaded categories (empty while they load or after a failure).
    QHash<QString, QString> categoryNames() const;
    const DateRange &range() const { return m_range; }

    // The list and every total computed again.
    void refresh();

Q_SIGNALS:
    void listChanged();

private:
    void watchList();

    ProviderContainer &m_container;
    std::shared_ptr<OfferingRepositoryImpl> m_repository;
    DateRange m_range;
    std::unique_ptr<OfferingsWatch> m_watch;
    std::optional<QList<OfferingEntity>> m_list;
    std::optional<QString> m_listError;
    std::unique_ptr<AsyncValue<QList<OfferingCategoryEntity>>> m_categories;
    std::unique_ptr<AsyncValue<double>> m_total;
    std::unique_ptr<AsyncValue<Totals>> m_byCategory;
    std::unique_ptr<AsyncValue<Totals>> m_byPaymentMethod;
    std::unique_ptr<AsyncValue<Totals>> m_quickStats;
};

// The parish's categories after the system ones were made sure of; empty on a failure.
QFuture<QList<OfferingCategoryEntity>> loadOfferingCategories(std::shared_ptr<OfferingRepositoryImpl> repository);

// Records the addition on the command history ("Dodano ofiarę"); a failed add throws with the
// repository's message and leaves the history as it was.
QFuture<void> undoableAddOffering(ProviderContainer &c, const OfferingEntity &offering);
// "Zaktualizowano ofiarę" over the stored record; a record not stored is written without an
// entry. A failed write throws.
QFuture<void> undoableUpdateOffering(ProviderContainer &c, const OfferingEntity &offering);

} // namespace offerings
