/*
 * Counts a parish's live families and members with one query each, then derives age groups,
 * function counts and a twelve-month growth curve in memory. loadFamilyAnalytics checks the parish
 * id and submits the computation to the database, which supplies its connection. The provider
 * wraps this in a reloadable value that looks up the parish id and the time afresh on each load,
 * and reloads when the parish setup or either table changes.
 */
#include "features/families/analytics/family_analytics.h"

#include "data/local/app_database.h"
#include "data/local/connection.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"

#include <QHash>
#include <QPointer>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace families {

namespace {

// Runs a read and hands each row's statement to `row`.
template <typename F>
void eachRow(db::Connection &connection, const char *sql, const QString &parishId, F &&row)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection.handle()));
    const QByteArray id = parishId.toUtf8();
    sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    // The message is read before finalizing, since it belongs to the connection's latest call. An
    // end other than SQLITE_DONE, such as a busy database, becomes an exception and not a short
    // count.
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(connection.handle()));
    sqlite3_finalize(stmt);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

// The local calendar year of a stored instant. Years are looked up by their first moment,
// which is far cheaper than a time-zone conversion per member.
class LocalYears {
public:
    int yearOf(qint64 seconds)
    {
        // An instant outside the covered years costs one time-zone conversion and widens the
        // table; the others need only a binary search. Afterwards the earliest start is not later
        // than `seconds`, so the search below has a predecessor.
        if (m_starts.empty() || seconds < m_starts.front().first || seconds >= m_end) {
            const int year = QDateTime::fromSecsSinceEpoch(seconds).date().year();
            extendAround(year);
        }
        // The largest int as second key puts an instant equal to a year's start after that entry,
        // so midnight on 1 January already counts to the new year.
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), std::make_pair(seconds, std::numeric_limits<int>::max()));
        return std::prev(it)->second;
    }

private:
    static qint64 startOf(int year) { return QDateTime(QDate(year, 1, 1), QTime(0, 0)).toSecsSinceEpoch(); }
    void extendAround(int year)
    {
        // Grows without gaps in either direction: 1980 first gives 1975 to 1985, and 2001 then
        // gives 1975 to 2006. A gap would place instants of the missing years in the year before
        // it.
        int from = m_starts.empty() ? year - 5 : std::min(m_starts.front().second, year - 5);
        int to = m_starts.empty() ? year + 5 : std::max(m_starts.back().second, year + 5);
        m_starts.clear();
        for (int y = from; y <= to; ++y)
            m_starts.emplace_back(startOf(y), y);
        m_end = startOf(to + 1);
    }
    std::vector<std::pair<qint64, int>> m_starts;
    qint64 m_end = 0;
};

} // namespace

FamilyAnalyticsData computeFamilyAnalytics(db::Connection &connection, const QString &parishId, const QDateTime &now)
{
    FamilyAnalyticsData d;
    std::vector<qint64> created;
    eachRow(connection,
            "SELECT attention_required, created_at FROM families WHERE parish_id = ?1 AND is_deleted = 0",
            parishId, [&](sqlite3_stmt *s) {
                ++d.totalFamilies;
                if (sqlite3_column_int64(s, 0) != 0)
                    ++d.attentionRequiredCount;
                created.push_back(sqlite3_column_int64(s, 1));
            });

    int groups[5] = {0, 0, 0, 0, 0};
    QHash<QString, int> functionIndex;
    const int presentYear = now.date().year();
    LocalYears years;
    // Members of live families only: a deleted family takes its members out of every figure.
    eachRow(connection,
            "SELECT m.date_of_birth, m.function, m.is_deceased FROM family_members m "
            "JOIN families f ON f.id = m.family_id "
            "WHERE f.parish_id = ?1 AND f.is_deleted = 0 AND m.is_deleted = 0",
            parishId, [&](sqlite3_stmt *s) {
                // Deceased members stay in the total, the age groups and the function counts; only
                // the living and deceased figures separate them.
                ++d.totalMembers;
                if (sqlite3_column_int64(s, 2) != 0)
                    ++d.deceasedCount;
                else
                    ++d.livingCount;
                if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
                    ++groups[4];
                } else {
                    // Calendar years only: month and day do not count.
                    const int age = presentYear - years.yearOf(sqlite3_column_int64(s, 0));
                    // Upper bounds are inclusive: with 2024 as the present year, a birth in 2006
                    // gives 18 and the first group, 1964 gives 60 and the third, 1963 gives 61 and
                    // the fourth.
                    ++groups[age <= 18 ? 0 : age <= 35 ? 1 : age <= 60 ? 2 : 3];
                }
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, 1));
                // sqlite3_column_bytes must follow sqlite3_column_text, so that it gives the
                // length of the UTF-8 form. A NULL function becomes an empty text and shares its
                // entry.
                const QString function = QString::fromUtf8(text, sqlite3_column_bytes(s, 1));
                auto it = functionIndex.constFind(function);
                if (it == functionIndex.constEnd()) {
                    functionIndex.insert(function, int(d.functionCounts.size()));
                    d.functionCounts.append({function, 1});
                } else {
                    ++d.functionCounts[*it].second;
                }
            });
    const char *names[] = {"0-18", "19-35", "36-60", "60+", "Nieznany"};
    for (int i = 0; i < 5; ++i)
        d.ageGroups.append({QString::fromLatin1(names[i]), groups[i]});

    // Each point: today's live families created before the month after it began.
    std::sort(created.begin(), created.end());
    // Starting from the first of the month keeps addMonths from clipping days. For March 2024 the
    // points run from April 2023 to March 2024.
    const QDate first = QDate(now.date().year(), now.date().month(), 1).addMonths(-11);
    for (int i = 0; i < 12; ++i) {
        const QDate month = first.addMonths(i);
        const qint64 end = QDateTime(month.addMonths(1), QTime(0, 0)).toSecsSinceEpoch();
        const auto count = std::lower_bound(created.begin(), created.end(), end) - created.begin();
        d.monthlyGrowth.append({QDateTime(month, QTime(0, 0)), int(count)});
    }
    return d;
}

QFuture<FamilyAnalyticsData> loadFamilyAnalytics(db::AppDatabase &database, const std::optional<QString> &parishId,
                                                 const QDateTime &now)
{
    if (!parishId || parishId->isEmpty())
        throw std::runtime_error("Parish ID not found");
    const QString id = *parishId;
    return database.submit([id, now](db::Connection &c) { return computeFamilyAnalytics(c, id, now); });
}

QString polishMonthLabel(int month)
{
    static const char *const names[] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                        "lip", "sie", "wrz", "paź", "lis", "gru"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

const Provider<FamilyAnalyticsClock> familyAnalyticsClockProvider{
    "familyAnalyticsClockProvider", [](ProviderContainer &) { return std::make_shared<FamilyAnalyticsClock>(); }};

const Provider<FamilyAnalyticsValue> familyAnalyticsProvider{
    "familyAnalyticsProvider", [](ProviderContainer &c) {
        db::AppDatabase &database = c.watch(appDatabaseProvider);
        ParishSetupNotifier &setup = c.watch(parishSetupNotifierProvider);
        const FamilyAnalyticsClock &clock = c.read(familyAnalyticsClockProvider);
        QPointer<ParishSetupNotifier> setupRef(&setup);
        // Runs on every load. The guarded pointer turns null if the notifier is destroyed; the id
        // then stays missing and the load fails with its error, as it does without a
        // configuration.
        auto value = std::make_shared<FamilyAnalyticsValue>([&database, setupRef, clock] {
            std::optional<QString> id;
            if (setupRef) {
                const auto configuration = setupRef->parishConfiguration();
                if (configuration && !configuration->id.isEmpty())
                    id = configuration->id;
            }
            return loadFamilyAnalytics(database, id, clock.now());
        });
        // The handlers hold the bare pointer, since a shared one would let the connections keep
        // the value alive. With raw as the context object, Qt drops them when the value is
        // destroyed.
        FamilyAnalyticsValue *raw = value.get();
        const auto again = [raw] { raw->reload(); };
        QObject::connect(&setup, &ParishSetupNotifier::stateChanged, raw, again);
        for (const char *table : {"families", "family_members"})
            if (db::TableChanges *changes = database.changes(QString::fromLatin1(table)))
                QObject::connect(changes, &db::TableChanges::changed, raw, again);
        return value;
    }};

} // namespace families
