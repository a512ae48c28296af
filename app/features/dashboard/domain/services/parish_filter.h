#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

// How rows are matched to the current parish. The dashboard's counters also count rows that
// carry no parish; the data checks look at the parish's own rows only.
enum class ParishMatch { includeUnassigned, exact };

// The SQL condition on parish_id ("1" without an id: every row); the id is bound, appended
// to `args`.
QString parishCondition(const std::optional<QString> &parishId, ParishMatch match, QVariantList &args);

// A count of `table`'s rows matching `where` (its own arguments in `whereArgs`) and the parish as
// includeUnassigned matches it. The parish's rows and those of none are counted apart: an OR over
// parish_id keeps SQLite off an index that starts with it, so that a date span would be read
// from the whole book. The arguments for the returned SQL are appended to `args`.
QString parishCount(const QString &table, const QString &where, const QVariantList &whereArgs,
                    const std::optional<QString> &parishId, QVariantList &args);
