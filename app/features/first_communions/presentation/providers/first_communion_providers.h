#pragma once

#include "base/providers/provider_container.h"
#include "data/local/tables/first_communions.h"
#include "features/first_communions/domain/entities/first_communion.h"
#include "features/first_communions/domain/repositories/first_communion_repository.h"
#include "features/sacraments/common/register_list_notifier.h"

#include <QFuture>

#include <memory>

namespace first_communions {

class FirstCommunionLocalDatasource;
class FirstCommunionRemoteDatasource;

// The list filter: communion dates, school and class (parts of the names), and the celebrant.
struct FirstCommunionFilterParams {
    std::optional<db::DateTime> dateFrom = std::nullopt;
    std::optional<db::DateTime> dateTo = std::nullopt;
    std::optional<QString> school = std::nullopt;
    std::optional<QString> schoolClass = std::nullopt;
    std::optional<QString> celebrant = std::nullopt;

    bool operator==(const FirstCommunionFilterParams &) const = default;
    // The shared list's form of it, and back.
    RegisterFilterParams toRegister() const;
    static FirstCommunionFilterParams fromRegister(const RegisterFilterParams &params);
};
// The names of the two text criteria in RegisterFilterParams::texts.
inline const QString schoolCriterion = QStringLiteral("school");
inline const QString classCriterion = QStringLiteral("schoolClass");

using FirstCommunionSearchQueryNotifier = RegisterSearchQueryNotifier;
using FirstCommunionFilterNotifier = RegisterFilterNotifier;

// The text of a failure: its message, or by its kind when it has none.
QString mapFailureToMessage(const Failure &failure);

// The first communion list: the register of the current parish, filtered, searched and in
// act-number order; write errors clear themselves after 5 s.
class FirstCommunionNotifier : public RegisterListNotifier<FirstCommunion, db::FirstCommunionEntry> {
public:
    using RegisterListNotifier::RegisterListNotifier;
    static constexpr int errorClearMs = 5000;
    static constexpr int hasMoreFrom = 500;

    QFuture<Result<Unit>> addFirstCommunion(const FirstCommunion &c) { return save(c, true); }
    QFuture<Result<Unit>> updateFirstCommunion(const FirstCommunion &c) { return save(c, false); }
    QFuture<void> deleteFirstCommunion(const QString &id) { return deleteRecord(id); }
    // Labelled "Usunięto wpis I Komunii".
    QFuture<void> undoableDeleteFirstCommunion(const QString &id) { return undoableDelete(id); }
    QFuture<void> undoableBulkDeleteFirstCommunion(const QStringList &ids) { return undoableBulkDelete(ids); }
    // Labelled "Cofnij import I Komunii (N rekordów)".
    void registerUndoableImportFirstCommunions(const QList<FirstCommunion> &imported) { registerUndoableImport(imported); }
};

// Built on the current database scope (a new scope rebuilds them).
extern const Provider<std::shared_ptr<FirstCommunionLocalDatasource>> firstCommunionLocalDatasourceProvider;
extern const Provider<std::shared_ptr<FirstCommunionRemoteDatasource>> firstCommunionRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<FirstCommunionRepository>> firstCommunionRepositoryProvider;
extern const Provider<AddMultipleFirstCommunionsWithStats> addMultipleFirstCommunionsWithStatsProvider;

// The list's search text and filter (long-lived: they survive leaving the page).
extern const Provider<FirstCommunionSearchQueryNotifier> firstCommunionSearchQueryProvider;
extern const Provider<FirstCommunionFilterNotifier> firstCommunionFilterProvider;
extern const Provider<FirstCommunionNotifier> firstCommunionNotifierProvider;

} // namespace first_communions
