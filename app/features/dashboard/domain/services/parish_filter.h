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
