#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

namespace families {

struct MonthlyGrowthData {
    QDateTime month; // the first day of a month, 00:00 local time
    int familyCount = 0;

    bool operator==(const MonthlyGrowthData &) const = default;
};

// The parish card file in figures.
struct FamilyAnalyticsData {
    int totalFamilies = 0;
    int totalMembers = 0;
    int attentionRequiredCount = 0;
    // "0-18", "19-35", "36-60", "60+", "Nieznany", always in this order.
    QList<QPair<QString, int>> ageGroups;
    // By function text as stored, in the order each first occurs.
    QList<QPair<QString, int>> functionCounts;
    int livingCount = 0;
    int deceasedCount = 0;
    // Twelve months, the present one last.
    QList<MonthlyGrowthData> monthlyGrowth;

    bool operator==(const FamilyAnalyticsData &) const = default;
};

// Reads the parish's live families and their live members and counts them; `now` is local.
FamilyAnalyticsData computeFamilyAnalytics(db::Connection &connection, const QString &parishId, const QDateTime &now);

// The computation on the database's worker; fails with "Parish ID not found" without a parish.
QFuture<FamilyAnalyticsData> loadFamilyAnalytics(db::AppDatabase &database, const std::optional<QString> &parishId,
                                                 const QDateTime &now);

// Abbreviated Polish month name of a chart label: "sty" … "gru".
QString polishMonthLabel(int month);

// "Now" of the statistics; tests set their own.
struct FamilyAnalyticsClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
extern const Provider<FamilyAnalyticsClock> familyAnalyticsClockProvider;

// The statistics of the current parish configuration, computed again after every committed
// write of "families" or "family_members", every change of the parish setup, and on reload().
class FamilyAnalyticsValue : public AsyncValue<FamilyAnalyticsData> {
public:
    using AsyncValue::AsyncValue;
};
extern const Provider<FamilyAnalyticsValue> familyAnalyticsProvider;

} // namespace families
