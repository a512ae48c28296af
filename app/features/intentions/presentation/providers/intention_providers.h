#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "data/local/tables/intention_types.h"
#include "features/intentions/data/datasources/intention_collision_detector.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "features/intentions/data/repositories/mass_repository.h"
#include "features/intentions/domain/usecases/intention_usecases.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <memory>

namespace intentions {

// Whether a watched month keeps the parish's realtime list open (off under the test runner).
extern const Provider<bool> intentionRealtimeEnabledProvider;

extern const Provider<std::shared_ptr<IntentionRepositoryImpl>> intentionRepositoryProvider;
extern const Provider<std::shared_ptr<MassRepository>> massRepositoryProvider;
extern const Provider<GetIntentions> getIntentionsProvider;
extern const Provider<GetMonthlyIntentions> getMonthlyIntentionsProvider;
extern const Provider<WatchMonthlyIntentions> watchMonthlyIntentionsProvider;
extern const Provider<CreateIntention> createIntentionProvider;
extern const Provider<UpdateIntention> updateIntentionProvider;
extern const Provider<DeleteIntention> deleteIntentionProvider;
extern const Provider<GetMasses> getMassesProvider;

// The current parish's priests (by last, then first name), its intention types (the three
// standard ones created when missing), and the id of its own type of a name.
extern const Provider<AsyncValue<QList<Priest>>> priestsListProvider;
extern const Provider<AsyncValue<QList<db::IntentionType>>> intentionTypesListProvider;
extern const ProviderFamily<AsyncValue<QString>, QString> createCustomIntentionTypeProvider;

// The Mass times of one day (the key is the date as "yyyy-MM-dd"; read them through the
// helpers below). Each loads again when the day's tables or the current parish change.
extern const ProviderFamily<AsyncValue<QStringList>, QString> massTimesForDateProvider;
extern const ProviderFamily<AsyncValue<QStringList>, QString> storedMassTimesForDateProvider;
extern const ProviderFamily<AsyncValue<QStringList>, QString> combinedMassTimesForDateProvider;
extern const ProviderFamily<AsyncValue<QSet<QString>>, QString> occupiedMassTimesForDateProvider;

QString dayKey(const QDate &date);
inline AsyncValue<QStringList> &massTimesForDate(ProviderContainer &c, const QDate &d)
{
    return c.watch(massTimesForDateProvider, dayKey(d));
}
inline AsyncValue<QStringList> &storedMassTimesForDate(ProviderContainer &c, const QDate &d)
{
    return c.watch(storedMassTimesForDateProvider, dayKey(d));
}
inline AsyncValue<QStringList> &combinedMassTimesForDate(ProviderContainer &c, const QDate &d)
{
    return c.watch(combinedMassTimesForDateProvider, dayKey(d));
}
// Keyed by the day, or by the day and the intention being edited ("yyyy-MM-dd|id"), whose
// own time is then not counted as taken.
AsyncValue<QSet<QString>> &occupiedMassTimesForDate(ProviderContainer &c, const QDate &d, const QString &editedId = {});
extern const Provider<IntentionCollisionDetector> intentionCollisionDetectorProvider;
// Keyed by the day, the time and the intention being edited ("yyyy-MM-dd|HH:mm|id"): equal days
// and times share one check whatever the time of day of the date. The edited intention is left
// out of the check.
extern const ProviderFamily<AsyncValue<IntentionCollisionResult>, QString> intentionCollisionCheckProvider;
AsyncValue<IntentionCollisionResult> &intentionCollisionCheck(ProviderContainer &c, const QDate &date, const QString &time,
                                                              const QString &editedId = {});

// The day's three time lists read again (after a schedule was added).
void reloadMassTimesForDate(ProviderContainer &c, const QDate &d);

} // namespace intentions
