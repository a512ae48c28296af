/*
 * Computes a parish's statistics on sacraments, intentions, offerings, households, campaigns and
 * multi-year trends from the local SQLite database. The public methods read the clock where needed
 * and submit a job to the database, whose functions run on the connection they are handed. Those
 * functions share one pattern: liveRows() builds the filtered SELECT, Rows steps through it, and
 * small classifiers map free text to the Polish labels that key the result maps. Campaign figures
 * are the exception, being computed from a list the caller supplies. calculateAll() runs all parts
 * in one job and feeds four of them to the insights engine.
 */
#include "features/analytics/data/analytics_calculator_service.h"

#include "data/local/app_database.h"
#include "data/local/connection.h"
#include "features/analytics/domain/ai_insights_engine.h"
#include "features/dashboard/domain/services/parish_filter.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Statement of a read with its bound arguments; rows are handed over one by one.
class Rows {
public:
    // Prepares and binds in one go; a failure in either throws with SQLite's own message, so an
    // existing Rows is ready to step.
    Rows(db::Connection &c, const QString &sql, const QVariantList &args) : m_handle(c.handle())
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
        for (int i = 0; i < args.size(); ++i) {
            const QVariant &v = args.at(i);
            int rc;
            // SQLite numbers its parameters from 1, hence i + 1. Whatever is neither null nor a
            // string is bound as a 64-bit integer, so a fractional argument would lose its
            // fraction.
            if (v.isNull())
                rc = sqlite3_bind_null(m_stmt, i + 1);
            else if (v.typeId() == QMetaType::QString) {
                const QByteArray bytes = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text; the byte array is gone at the end
                // of this block, long before the first step.
                rc = sqlite3_bind_text(m_stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
            if (rc != SQLITE_OK)
                fail();
        }
    }
    ~Rows() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    // False means the end of the rows and nothing else: errors throw, so a broken read cannot pass
    // for a short result.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double real(int col) const { return sqlite3_column_double(m_stmt, col); }
    QString text(int col) const
    {
        // The text is fetched before its length, because this call may convert the value to UTF-8
        // and sqlite3_column_bytes() then gives the length of that form. SQL NULL becomes a null
        // string.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, col)) : QString();
    }
    // Lower-cased text, empty when absent.
    QString lower(int col) const { return text(col).toLower(); }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(m_handle)); }
    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
};

// The comparison is case-sensitive and the patterns are lower case, so callers pass text read with
// Rows::lower() or lowered in the lookup.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> parts)
{
    for (const char16_t *part : parts)
        if (text.contains(QStringView(part)))
            return true;
    return false;
}

// "default_parish" and the empty id stand for "no current parish": every row counts.
std::optional<QString> filterId(const QString &parishId)
{
    if (parishId.isEmpty() || parishId == QLatin1String("default_parish"))
        return std::nullopt;
    return parishId;
}

// SELECT `columns` FROM `table` of live rows passing the parish filter, and within `range`
// on `dateColumn` when given.
struct Query {
    QString sql;
    QVariantList args;
};
// Table and column names are pasted into the SQL text, so they must be constants of this code;
// values travel as bound arguments. Both ends of the range are inclusive.
Query liveRows(const QString &parishId, const char *table, const char *columns, const char *dateColumn = nullptr,
               const AnalyticsDateRange *range = nullptr)
{
    Query q;
    // The condition's arguments go into q.args first, as its placeholders stand first in the SQL.
    // The range's two are appended afterwards; swapping the steps would bind dates to the parish
    // condition.
    const QString parish = parishCondition(filterId(parishId), ParishMatch::includeUnassigned, q.args);
    q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND is_deleted = 0")
                .arg(QLatin1String(columns), QLatin1String(table), parish);
    // Without a date column and a range the query covers all dates, as the lookups and the family
    // query need.
    if (dateColumn && range) {
        q.sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(dateColumn));
        q.args << db::DateTime(range->start).storedSeconds() << db::DateTime(range->end).storedSeconds();
    }
    return q;
}

// id → the second column of a lookup table's live rows.
QHash<QString, QString> lookup(db::Connection &c, const QString &parishId, const char *table, const char *columns,
                               bool lowerCase = false)
{
    const Query q = liveRows(parishId, table, columns);
    Rows rows(c, q.sql, q.args);
    QHash<QString, QString> map;
    // Should an id occur twice, the later row replaces the earlier one.
    while (rows.next())
        map.insert(rows.text(0), lowerCase ? rows.lower(1) : rows.text(1));
    return map;
}

// Wrapping the finished SELECT keeps its filter and placeholders as they are, so the same
// arguments fit.
qint64 countRows(db::Connection &c, const Query &q)
{
    Rows rows(c, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(q.sql), q.args);
    return rows.next() ? rows.integer(0) : 0;
}

// The earlier count when there is one; 0 only when the current period has rows to compare.
std::optional<int> previousCount(qint64 previous, int current)
{
    if (previous >= 1)
        return int(previous);
    // Previous 0 and current 5 give 0; previous 0 and current 0 give no value, so there is nothing
    // to compare; previous 3 gives 3 whatever the current count.
    return current > 0 ? std::optional<int>(0) : std::nullopt;
}

// A linear search is enough for these short maps and keeps the order in which keys were put in. A
// key not yet present is appended at the end, so an amount is never dropped for lack of an entry.
template <typename V>
void addTo(OrderedMap<V> &map, const QString &key, V amount)
{
    for (auto &entry : map)
        if (entry.first == key) {
            entry.second += amount;
            return;
        }
    map.append({key, amount});
}

// The first match decides, so the order of the tests is the priority: a type "gregoriańska" with
// the description "za zmarłego ojca" is counted under "Za zmarłych". Both texts are expected in
// lower case.
QString intentionKind(const QString &type, const QString &description)
{
    if (type.contains(u"zmarł") || containsAny(description, {u"śp.", u"ś.p.", u"za zmarł"}))
        return QStringLiteral("Za zmarłych");
    if (type.contains(u"gregor") || description.contains(u"gregorian"))
        return QStringLiteral("Gregoriańska");
    if (type.contains(u"jubil") || containsAny(description, {u"rocznic", u"urodzin"}))
        return QStringLiteral("Jubileuszowa");
    if (containsAny(description, {u"dziękczyn", u"błagal"}))
        return QStringLiteral("Dziękczynno-błagalna");
    return QStringLiteral("Inne");
}

// Earlier tests win, and words are looked at before links in the first three: a description
// "remont dachu" goes to "Fundusz remontowy" even when the offering is tied to an intention. An
// offering linked to both an intention and a campaign counts as an intention.
QString offeringCategory(const QString &name, const QString &description, bool hasIntention, bool hasCampaign)
{
    if (name.contains(u"taca") || description.contains(u"taca"))
        return QStringLiteral("Taca niedzielna");
    if (name.contains(u"kolęd") || description.contains(u"kolęd"))
        return QStringLiteral("Kolęda duszpasterska");
    if (name.contains(u"remont") || containsAny(description, {u"remont", u"inwestycj"}))
        return QStringLiteral("Fundusz remontowy");
    if (name.contains(u"intencj") || hasIntention)
        return QStringLiteral("Intencje mszalne");
    if (containsAny(name, {u"zbiórk", u"caritas"}) || hasCampaign)
        return QStringLiteral("Zbiórki celowe / Charytatywne");
    return QStringLiteral("Inne ofiary");
}

// Card and online words are tested before bank words, so "online transfer" lands in the first
// bucket. An empty or unknown method counts as cash.
QString paymentBucket(const QString &method)
{
    if (containsAny(method, {u"terminal", u"card", u"online", u"blik"}))
        return QStringLiteral("Terminal / Płatność online");
    if (containsAny(method, {u"bank", u"transfer", u"przelew"}))
        return QStringLiteral("Przelew bankowy");
    return QStringLiteral("Gotówka");
}

// The family function outranks the stored role: a "matka" whose role is "child" is still listed as
// "Żona / Matka". The role decides only when the first two groups of words do not match.
QString memberRole(const QString &function, const QString &role)
{
    if (containsAny(function, {u"mąż", u"ojciec", u"głowa", u"żonaty"}))
        return QStringLiteral("Głowa rodziny / Mąż");
    if (containsAny(function, {u"żona", u"matka", u"zamężna"}))
        return QStringLiteral("Żona / Matka");
    if (role == u"child" || containsAny(function, {u"dziecko", u"córka", u"syn", u"kawaler", u"panna"}))
        return QStringLiteral("Dziecko");
    return QStringLiteral("Inny domownik");
}

// The age groups by a stored birth instant, against the local midnights after which a person
// born then is still younger than 19, 36 and 61 on `today`: three zone conversions, none per row.
class AgeGroups {
public:
    explicit AgeGroups(const QDate &today)
        : m_under19(firstDayYounger(today, 19)), m_under36(firstDayYounger(today, 36)), m_under61(firstDayYounger(today, 61))
    {
    }
    // For 15 June 2024 the first edge is midnight of 16 June 2005: born on that day a person is 18
    // and falls in "0-18", born a day earlier 19 and in "19-35". The last edge is 16 June 1963, so
    // somebody aged exactly 60 is still in "36-60" and "60+" starts at 61.
    QString of(std::optional<qint64> birth) const
    {
        if (!birth)
            return QStringLiteral("Nieznany");
        if (*birth >= m_under19)
            return QStringLiteral("0-18");
        if (*birth >= m_under36)
            return QStringLiteral("19-35");
        // Tested before the remainder, so what is left lies between the two older edges.
        if (*birth < m_under61)
            return QStringLiteral("60+");
        return QStringLiteral("36-60");
    }

private:
    // Born on or before the same day `years` earlier (a 29 February not in that year: the
    // 28th), a person is at least `years` old; the midnight of the day after that is the edge.
    static qint64 firstDayYounger(const QDate &today, int years)
    {
        const int year = today.year() - years;
        // The day is cut to the month's length because an invalid QDate would spoil the edge. From
        // 29 February 2024, 19 years back gives 28 February 2005 and thus an edge at 1 March 2005.
        const QDate same(year, today.month(), std::min(today.day(), QDate(year, today.month(), 1).daysInMonth()));
        return QDateTime(same.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    }
    qint64 m_under19, m_under36, m_under61;
};

// A household without any member rows also falls under "1 osoba", since 0 passes the first test.
QString householdBucket(int members)
{
    if (members <= 1)
        return QStringLiteral("1 osoba");
    if (members == 2)
        return QStringLiteral("2 osoby");
    if (members > 4)
        return QStringLiteral("5+ osób");
    return QStringLiteral("3-4 osoby");
}

// No default case, so the compiler can point out a new campaign type; the last known type shares
// the final return.
QString campaignTypeLabel(MarketingCampaignType type)
{
    switch (type) {
    case MarketingCampaignType::newsletter:
        return QStringLiteral("Biuletyn / Newsletter");
    case MarketingCampaignType::fundraising:
        return QStringLiteral("Zbiórka celowa");
    case MarketingCampaignType::recurringSupport:
        return QStringLiteral("Wsparcie stałe");
    case MarketingCampaignType::pastoralEvent:
        return QStringLiteral("Wydarzenie duszpasterskie");
    case MarketingCampaignType::gratitudeReport:
        break;
    }
    return QStringLiteral("Podziękowanie / Raport");
}

// Relies on twelve entries with January first and on a valid date, as the month is used directly
// as an index.
void addMonth(QList<MonthlyCount> &months, const QDate &date) { ++months[date.month() - 1].count; }

} // namespace

AnalyticsCalculatorService::AnalyticsCalculatorService(db::AppDatabase &database, Clock now)
    : m_database(database), m_now(std::move(now))
{
}

// A clock passed to the constructor replaces the system time, which makes date-dependent results
// repeatable.
QDateTime AnalyticsCalculatorService::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

// Guesses from the Polish rule that female first names end in "a", with the male exceptions listed
// below. " Anna " gives true, "Kuba" false; an empty name gives false and so is counted with the
// boys.
bool AnalyticsCalculatorService::isGirlsName(const QString &firstName)
{
    const QString name = firstName.trimmed().toLower();
    if (!name.endsWith(QLatin1Char('a')))
        return false;
    static const QStringList boys{QStringLiteral("kuba"), QStringLiteral("barnaba"), QStringLiteral("kosma"),
                                  QStringLiteral("bonawentura"), QStringLiteral("jarema")};
    return !boys.contains(name);
}

// Each register is read in its own block, so its statement is finalized before the next query
// starts. The previous period is only counted, not classified.
SacramentAnalyticsData AnalyticsCalculatorService::sacramentStats(db::Connection &c, const QString &parishId, int year,
                                                                  AnalyticsPeriodType period)
{
    const AnalyticsDateRange range = resolveDateRange(year, period);
    const AnalyticsDateRange previous = resolvePreviousDateRange(year, period);
    // Built for the same range the SELECTs below filter by, so the instants looked up in it lie
    // inside that range.
    const LocalDayIndex days(range);
    SacramentAnalyticsData s;
    s.selectedYear = year;

    {
        // The column order here fixes the indexes used in the loop: 0 date, 1 first name, 2 birth
        // date.
        const Query q = liveRows(parishId, "baptisms", "baptism_date, baptized_first_name, birth_date", "baptism_date", &range);
        Rows rows(c, q.sql, q.args);
        while (rows.next()) {
            const qint64 when = rows.integer(0);
            ++s.totalBaptisms;
            addMonth(s.monthlyBaptisms, days.dateOf(when));
            if (isGirlsName(rows.text(1)))
                ++s.baptizedGirls;
            else
                ++s.baptizedBoys;
            // Age at baptism in whole days; a missing birth date counts as 0 and so as under one.
            // 365 days is still under one, 366 is in the middle group, and that group ends at
            // 2555, which is 7 × 365.
            const qint64 age = rows.isNull(2) ? 0 : wholeDaysBetween(rows.integer(2), when);
            if (age <= 365)
                ++s.baptizedUnderOne;
            else if (age <= 2555)
                ++s.baptizedOneToSeven;
            else
                ++s.baptizedOverSeven;
        }
    }
    const qint64 previousBaptisms = countRows(c, liveRows(parishId, "baptisms", "1", "baptism_date", &previous));

    {
        const Query q = liveRows(parishId, "confirmations", "date_of_confirmation", "date_of_confirmation", &range);
        Rows rows(c, q.sql, q.args);
        while (rows.next()) {
            ++s.totalConfirmations;
            addMonth(s.monthlyConfirmations, days.dateOf(rows.integer(0)));
        }
    }
    const qint64 previousConfirmations =
        countRows(c, liveRows(parishId, "confirmations", "1", "date_of_confirmation", &previous));

    {
        const Query q = liveRows(parishId, "marriages", "date_of_marriage, notes, place_of_marriage, husband_birth_date, wife_birth_date",
                                 "date_of_marriage", &range);
        Rows rows(c, q.sql, q.args);
        double husbandSum = 0, wifeSum = 0;
        int husbands = 0, wives = 0;
        while (rows.next()) {
            const qint64 when = rows.integer(0);
            ++s.totalMarriages;
            addMonth(s.monthlyMarriages, days.dateOf(when));
            const QString notes = rows.lower(1);
            // Each marriage gets exactly one kind. Words for a dispensation win over those for a
            // canonical marriage, and a record with neither counts as concordat.
            if (containsAny(notes, {u"dyspens", u"mieszan"}))
                ++s.marriagesWithDispensation;
            else if (notes.contains(u"kanoniczn") || rows.lower(2).contains(u"tylko kościelny"))
                ++s.marriagesCanonical;
            else
                ++s.marriagesConcordat;
            const auto addAge = [&](int col, double &sum, int &count) {
                if (rows.isNull(col))
                    return;
                // The age on the wedding day, not today's.
                const double age = wholeDaysBetween(rows.integer(col), when) / 365.25;
                // Ages outside 16 up to 110 change neither the sum nor the count, so a mistyped
                // birth year does not distort the average. The marriage itself has already been
                // counted above.
                if (age >= 16 && age < 110) {
                    sum += age;
                    ++count;
                }
            };
            // The indexes follow the SELECT above: 3 is the husband's birth date, 4 the wife's.
            addAge(3, husbandSum, husbands);
            addAge(4, wifeSum, wives);
        }
        // Husbands and wives have separate divisors because either birth date may be missing;
        // without a usable age the average is 0 rather than a division by zero.
        s.averageHusbandAge = husbands > 0 ? husbandSum / husbands : 0;
        s.averageWifeAge = wives > 0 ? wifeSum / wives : 0;
    }
    const qint64 previousMarriages = countRows(c, liveRows(parishId, "marriages", "1", "date_of_marriage", &previous));

    {
        const Query q = liveRows(parishId, "funerals", "funeral_date, birth_date, death_date, cause_of_death, priest_performing, notes",
                                 "funeral_date", &range);
        Rows rows(c, q.sql, q.args);
        while (rows.next()) {
            ++s.totalFunerals;
            addMonth(s.monthlyFunerals, days.dateOf(rows.integer(0)));
            // Measured from birth to death, not to the funeral. 24000 days / 365.25 is about 65.7,
            // which goes to the oldest group.
            const double age = wholeDaysBetween(rows.integer(1), rows.integer(2)) / 365.25;
            if (age < 18)
                ++s.funeralsUnder18;
            else if (age >= 65)
                ++s.funerals65Plus;
            else
                ++s.funerals18To64;
            // One condition over three columns, so a funeral counts once even if several of them
            // mention sacraments. It is independent of the age group.
            if (containsAny(rows.lower(5), {u"sakrament", u"wiatyk", u"namaszczen", u"opatrzon"})
                || rows.lower(3).contains(u"sakrament") || rows.lower(4).contains(u"sakrament"))
                ++s.funeralsWithSacraments;
        }
    }
    const qint64 previousFunerals = countRows(c, liveRows(parishId, "funerals", "1", "funeral_date", &previous));

    // Done last because previousCount() also needs the finished totals of the current period.
    s.previousYearBaptisms = previousCount(previousBaptisms, s.totalBaptisms);
    s.previousYearMarriages = previousCount(previousMarriages, s.totalMarriages);
    s.previousYearFunerals = previousCount(previousFunerals, s.totalFunerals);
    s.previousYearConfirmations = previousCount(previousConfirmations, s.totalConfirmations);
    return s;
}

IntentionAnalyticsData AnalyticsCalculatorService::intentionStats(db::Connection &c, const QString &parishId, int year,
                                                                  AnalyticsPeriodType period, const QDateTime &now)
{
    const AnalyticsDateRange range = resolveDateRange(year, period);
    const LocalDayIndex days(range);
    IntentionAnalyticsData s;
    s.selectedYear = year;
    // Filling the maps with zeros fixes the order of the labels and keeps those without any row in
    // the result.
    s.intentionsByKind = zeroMap<int>(analytics_keys::intentionKinds());
    s.intentionsByWeekday = zeroMap<int>(analytics_keys::weekdays());

    struct Row {
        qint64 when;
        QString typeId;
        QString priestId;
        bool hasPriest;
        QString description;
        double amount;
    };
    // The rows are collected first and classified after the two lookups, since the classification
    // needs the names.
    QList<Row> intentions;
    {
        const Query q = liveRows(parishId, "intentions", "intention_date, intention_type_id, priest_id, description, amount",
                                 "intention_date", &range);
        Rows rows(c, q.sql, q.args);
        while (rows.next())
            intentions.append({rows.integer(0), rows.text(1), rows.text(2), !rows.isNull(2), rows.lower(3), rows.real(4)});
    }
    const QHash<QString, QString> priests = lookup(c, parishId, "priests", "id, first_name || ' ' || last_name");
    // Lowered because intentionKind() searches for lower-case words; the priests' names above keep
    // their case for display.
    const QHash<QString, QString> types = lookup(c, parishId, "intention_types", "id, name", true);

    const qint64 nowMs = now.toMSecsSinceEpoch();
    QHash<QString, QString> kindOfType;
    for (const Row &row : intentions) {
        const QDate date = days.dateOf(row.when);
        addMonth(s.monthlyIntentions, date);
        // Qt numbers Monday as 1, so this index needs the weekday keys to start with Monday.
        s.intentionsByWeekday[date.dayOfWeek() - 1].second += 1;
        addTo(s.intentionsByKind, intentionKind(types.value(row.typeId), row.description), 1);
        // An intention without a priest, or with one not found among the live priests, goes under
        // the shared label "Duszpasterze".
        const auto priest = row.hasPriest ? priests.constFind(row.priestId) : priests.constEnd();
        addTo(s.intentionsByPriest, priest != priests.constEnd() ? *priest : QStringLiteral("Duszpasterze"), 1);
        // Stored instants are in seconds and the clock in milliseconds. An intention at exactly
        // the current millisecond still counts as upcoming.
        if (row.when * 1000 < nowMs)
            ++s.fulfilledIntentions;
        else
            ++s.upcomingIntentions;
        // SQLite reads a NULL amount as 0, so such an intention adds nothing here but still counts
        // in the average's divisor.
        s.totalStipends += row.amount;
    }
    s.totalIntentions = int(intentions.size());
    s.averageStipend = s.totalIntentions > 0 ? s.totalStipends / s.totalIntentions : 0;
    return s;
}

OfferingAnalyticsData AnalyticsCalculatorService::offeringStats(db::Connection &c, const QString &parishId, int year,
                                                                AnalyticsPeriodType period)
{
    const AnalyticsDateRange range = resolveDateRange(year, period);
    const AnalyticsDateRange previous = resolvePreviousDateRange(year, period);
    const LocalDayIndex days(range);
    OfferingAnalyticsData s;
    s.selectedYear = year;
    // Both maps start with all known labels at zero, in display order.
    s.amountByCategory = zeroMap<double>(analytics_keys::offeringCategories());
    s.amountByPaymentMethod = zeroMap<double>(analytics_keys::paymentMethods());

    struct Row {
        qint64 when;
        double amount;
        QString categoryId;
        QString description;
        bool hasIntention;
        bool hasCampaign;
        QString method;
    };
    QList<Row> offerings;
    {
        // Only the presence of an intention or campaign link matters later, so those two columns
        // are reduced to flags when read.
        const Query q = liveRows(parishId, "offerings", "offering_date, amount, category_id, description, intention_id, campaign_id, payment_method",
                                 "offering_date", &range);
        Rows rows(c, q.sql, q.args);
        while (rows.next())
            offerings.append({rows.integer(0), rows.real(1), rows.text(2), rows.lower(3), !rows.isNull(4), !rows.isNull(5),
                              rows.lower(6)});
    }
    {
        const Query q = liveRows(parishId, "offerings", "amount", "offering_date", &previous);
        Rows rows(c, q.sql, q.args);
        double sum = 0;
        // Tells "no offerings in the previous period" from "offerings that sum to 0": only in the
        // second case is previousYearTotal set.
        bool any = false;
        while (rows.next()) {
            sum += rows.real(0);
            any = true;
        }
        if (any)
            s.previousYearTotal = sum;
    }
    // Lower case, as offeringCategory() matches against lower-case words.
    const QHash<QString, QString> categories = lookup(c, parishId, "offering_categories", "id, name", true);

    for (const Row &row : offerings) {
        s.monthlyAmounts[days.dateOf(row.when).month() - 1].amount += row.amount;
        // An unknown or deleted category gives an empty name, and the description and links then
        // decide. Each amount enters one category and one payment bucket, so both maps add up to
        // the total.
        addTo(s.amountByCategory, offeringCategory(categories.value(row.categoryId), row.description, row.hasIntention, row.hasCampaign),
              row.amount);
        addTo(s.amountByPaymentMethod, paymentBucket(row.method), row.amount);
        s.totalAmount += row.amount;
    }
    s.offeringsCount = int(offerings.size());
    s.averageOffering = s.offeringsCount > 0 ? s.totalAmount / s.offeringsCount : 0;
    return s;
}

// Families are read first, then their members, and the size and street figures last, once every
// family's member count is complete.
FamilyDemographicAnalyticsData AnalyticsCalculatorService::demographicStats(db::Connection &c, const QString &parishId,
                                                                            const QDate &today)
{
    FamilyDemographicAnalyticsData s;
    s.ageGroups = zeroMap<int>(analytics_keys::ageGroups());
    s.householdSizes = zeroMap<int>(analytics_keys::householdSizes());
    s.memberRoles = zeroMap<int>(analytics_keys::memberRoles());

    struct Family {
        QString street;
        int members = 0;
    };
    const AgeGroups ages(today);
    // Maps a family id to its position in the list, which keeps the order in which the rows were
    // read.
    QHash<QString, int> familyIndex;
    QList<Family> families;
    const Query familiesQuery = liveRows(parishId, "families", "id, address_street, attention_required");
    {
        Rows rows(c, familiesQuery.sql, familiesQuery.args);
        while (rows.next()) {
            familyIndex.insert(rows.text(0), int(families.size()));
            // Trimmed so that stray spaces do not split one street into two entries.
            families.append({rows.text(1).trimmed(), 0});
            if (rows.integer(2) != 0)
                ++s.familiesNeedingAttention;
        }
    }
    s.totalFamilies = int(families.size());
    if (!families.isEmpty()) {
        // The members of the families selected above, by the same condition.
        const QString sql = QStringLiteral("SELECT family_id, function, member_role, date_of_birth, is_deceased FROM family_members "
                                           "WHERE is_deleted = 0 AND family_id IN (SELECT id FROM (%1))")
                                .arg(familiesQuery.sql);
        // The family query is nested whole and brings the only placeholders, so its arguments can
        // be reused unchanged. Members are chosen through their family; their own parish is not
        // looked at.
        Rows rows(c, sql, familiesQuery.args);
        while (rows.next()) {
            const auto family = familyIndex.constFind(rows.text(0));
            if (family == familyIndex.constEnd())
                continue;
            // Deceased members are included here, and also in the total, the age groups and the
            // roles; only the split below separates them.
            ++families[*family].members;
            ++s.totalMembers;
            if (rows.integer(4) != 0)
                ++s.deceasedMembers;
            else
                ++s.livingMembers;
            // A missing birth date is passed on as no value and ends up in "Nieznany"; read as an
            // integer it would turn into 0, a real date in 1970.
            addTo(s.ageGroups, ages.of(rows.isNull(3) ? std::nullopt : std::optional(rows.integer(3))), 1);
            addTo(s.memberRoles, memberRole(rows.lower(1), rows.lower(2)), 1);
        }
    }

    QList<StreetStat> streets;
    QHash<QString, int> streetIndex;
    for (const Family &family : std::as_const(families)) {
        addTo(s.householdSizes, householdBucket(family.members), 1);
        // A family without a street has already been counted by size and is left out of the street
        // ranking only.
        if (family.street.isEmpty())
            continue;
        auto it = streetIndex.constFind(family.street);
        if (it == streetIndex.constEnd()) {
            // The index is the list's size before the append, which is where the new street will
            // stand.
            it = streetIndex.insert(family.street, int(streets.size()));
            streets.append({family.street, 0, 0});
        }
        ++streets[*it].familiesCount;
        streets[*it].membersCount += family.members;
    }
    // Ranked by members, not by families; being stable, the sort leaves streets with equal counts
    // in the order they were first met.
    std::stable_sort(streets.begin(), streets.end(),
                     [](const StreetStat &a, const StreetStat &b) { return a.membersCount > b.membersCount; });
    // mid() returns the whole list when there are fewer than ten streets.
    s.topStreets = streets.mid(0, 10);
    return s;
}

// Needs no database connection, as it works on the campaigns passed in.
CampaignAnalyticsData AnalyticsCalculatorService::calculateCampaignStats(const QList<MarketingCampaign> &campaigns)
{
    CampaignAnalyticsData s;
    s.campaignsByType = zeroMap<int>(analytics_keys::campaignTypes());
    s.totalCampaigns = int(campaigns.size());
    double openSum = 0, clickSum = 0;
    int reached = 0;
    for (const MarketingCampaign &campaign : campaigns) {
        if (campaign.status == MarketingCampaignStatus::active)
            ++s.activeCampaigns;
        if (campaign.status == MarketingCampaignStatus::completed)
            ++s.completedCampaigns;
        // Campaigns without recipients are left out of the rate averages. Those averages weigh
        // campaigns equally whatever their size: 10 % of 100 recipients and 30 % of 900 give 20 %.
        if (campaign.recipientsCount > 0) {
            s.totalRecipients += campaign.recipientsCount;
            openSum += campaign.openRatePercent;
            clickSum += campaign.clickRatePercent;
            ++reached;
        }
        // A fundraising campaign without a goal is neither listed nor added to the goal, raised
        // and donor totals.
        if (campaign.type == MarketingCampaignType::fundraising && campaign.goalAmount) {
            const double raised = campaign.currentAmount.value_or(0);
            const int donors = campaign.donorsCount.value_or(0);
            // The goal's own name is shown when there is one, otherwise the campaign's title.
            s.fundraisingItems.append({campaign.id, campaign.targetGoalName.value_or(campaign.title), *campaign.goalAmount, raised,
                                       donors, marketingCampaignStatusName(campaign.status), campaign.createdAt});
            s.totalGoal += *campaign.goalAmount;
            s.totalRaised += raised;
            s.totalDonors += donors;
        }
        addTo(s.campaignsByType, campaignTypeLabel(campaign.type), 1);
    }
    s.averageOpenRate = reached > 0 ? openSum / reached : 0;
    s.averageClickRate = reached > 0 ? clickSum / reached : 0;
    return s;
}

// The change is relative to the base: 50 against a base of 40 gives 25 %. A base of zero or below
// has no meaningful percentage and gives no value, while the metric itself is still listed.
MetricComparisonRow AnalyticsCalculatorService::createComparisonRow(const std::function<double(const YearMetricSnapshot &)> &value,
                                                                    const QString &metricName,
                                                                    const QList<YearMetricSnapshot> &snapshots,
                                                                    const QString &unit, double baseValue)
{
    MetricComparisonRow row{metricName, unit, {}, {}};
    for (const YearMetricSnapshot &snapshot : snapshots) {
        const double v = value(snapshot);
        row.valuesByYear.append({snapshot.year, v});
        row.changeByYear.append(
            {snapshot.year, baseValue > 0 ? std::optional<double>((v - baseValue) / baseValue * 100.0) : std::nullopt});
    }
    return row;
}

ComparativeAnalyticsData AnalyticsCalculatorService::multiYearComparison(db::Connection &c, const QString &parishId,
                                                                         QList<int> years, const QDateTime &now)
{
    // Sorted on the function's own copy; ascending order makes the first year the base of the
    // comparison.
    std::sort(years.begin(), years.end());
    ComparativeAnalyticsData data;
    data.years = years;
    data.baseYear = years.isEmpty() ? now.date().year() : years.first();
    // Only the totals are compared: counted, not classified row by row.
    for (int year : std::as_const(years)) {
        const AnalyticsDateRange range = resolveDateRange(year, AnalyticsPeriodType::fullYear);
        const auto count = [&](const char *table, const char *dateColumn) {
            return int(countRows(c, liveRows(parishId, table, "1", dateColumn, &range)));
        };
        // Offerings need their amounts summed, so they are read row by row while the other metrics
        // are counted in SQL.
        double offeringsTotal = 0;
        const Query amounts = liveRows(parishId, "offerings", "amount", "offering_date", &range);
        Rows rows(c, amounts.sql, amounts.args);
        while (rows.next())
            offeringsTotal += rows.real(0);
        // The values fill the snapshot by position, so their order must follow its fields.
        data.snapshots.append({year, count("baptisms", "baptism_date"), count("marriages", "date_of_marriage"),
                               count("funerals", "funeral_date"), count("confirmations", "date_of_confirmation"),
                               count("intentions", "intention_date"), offeringsTotal});
    }
    // Stays all zero when no years were given; the rows are then still produced, but without
    // values.
    YearMetricSnapshot base{data.baseYear, 0, 0, 0, 0, 0, 0};
    if (!data.snapshots.isEmpty())
        base = data.snapshots.first();

    struct Metric {
        const char *name;
        const char *unit;
        double (*value)(const YearMetricSnapshot &);
    };
    // The lambdas capture nothing and so convert to plain function pointers. The balance of
    // baptisms and funerals can be negative, in which case createComparisonRow() reports no change
    // for it.
    static const Metric metrics[] = {
        {"Liczba Chrztów", "aktów", [](const YearMetricSnapshot &s) { return double(s.baptisms); }},
        {"Liczba Ślubów", "aktów", [](const YearMetricSnapshot &s) { return double(s.marriages); }},
        {"Liczba Pogrzebów", "aktów", [](const YearMetricSnapshot &s) { return double(s.funerals); }},
        {"Liczba Bierzmowań", "osób", [](const YearMetricSnapshot &s) { return double(s.confirmations); }},
        {"Przyrost Naturalny Parafii", "bilans", [](const YearMetricSnapshot &s) { return double(s.baptisms - s.funerals); }},
        {"Zamówione Intencje Mszalne", "intencji", [](const YearMetricSnapshot &s) { return double(s.intentions); }},
        {"Suma Ofiar i Wpływów", "PLN", [](const YearMetricSnapshot &s) { return s.offeringsTotal; }},
    };
    for (const Metric &metric : metrics)
        data.rows.append(createComparisonRow(metric.value, QString::fromUtf8(metric.name), data.snapshots,
                                             QString::fromUtf8(metric.unit), metric.value(base)));
    return data;
}

QList<int> AnalyticsCalculatorService::availableYears(db::Connection &c, const QString &parishId, int currentYear)
{
    // A set, because several tables usually contribute the same year.
    QSet<int> years;
    static const std::pair<const char *, const char *> sources[] = {
        {"baptisms", "baptism_date"},  {"marriages", "date_of_marriage"}, {"funerals", "funeral_date"},
        {"confirmations", "date_of_confirmation"}, {"offerings", "offering_date"}, {"intentions", "intention_date"},
    };
    // The local year of each stored instant, found among the local New Year midnights of the
    // years the table spans rather than by a time-zone conversion per row.
    try {
        for (const auto &[table, column] : sources) {
            std::vector<qint64> instants;
            const Query q = liveRows(parishId, table, column);
            // The query text ends in its WHERE conditions, so another one can simply be appended.
            // A missing date would otherwise be read as 0 and show up as a year around 1970.
            Rows rows(c, q.sql + QStringLiteral(" AND %1 IS NOT NULL").arg(QLatin1String(column)), q.args);
            while (rows.next())
                instants.push_back(rows.integer(0));
            if (instants.empty())
                continue;
            // Only the two extremes need a conversion to local time to find the span of years.
            const auto [low, high] = std::minmax_element(instants.cbegin(), instants.cend());
            const int first = QDateTime::fromSecsSinceEpoch(*low).date().year();
            const int last = QDateTime::fromSecsSinceEpoch(*high).date().year();
            std::vector<qint64> newYears; // midnight of 1 January of first + 1 … last
            for (int y = first + 1; y <= last; ++y)
                newYears.push_back(QDateTime(QDate(y, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
            // The number of New Year midnights at or before the instant is its distance from the
            // first year. With a span of 2021 to 2023, an instant in mid-2021 has none before it
            // and gives 2021; midnight of 1 January 2022 itself counts and gives 2022.
            for (const qint64 at : instants)
                years.insert(first + int(std::upper_bound(newYears.cbegin(), newYears.cend(), at) - newYears.cbegin()));
        }
    } catch (...) {
        // What was found before the failure still stands.
    }
    // Keeps the list from ever being empty, so there is always a year to choose.
    if (years.isEmpty())
        years.insert(currentYear);
    QList<int> sorted(years.cbegin(), years.cend());
    // Newest year first.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    return sorted;
}

QFuture<SacramentAnalyticsData> AnalyticsCalculatorService::calculateSacramentStats(const QString &parishId, int year,
                                                                                    AnalyticsPeriodType period) const
{
    // The capture copies the arguments, so the job does not depend on the caller's references
    // staying alive.
    return m_database.submit([=](db::Connection &c) { return sacramentStats(c, parishId, year, period); });
}

QFuture<IntentionAnalyticsData> AnalyticsCalculatorService::calculateIntentionStats(const QString &parishId, int year,
                                                                                    AnalyticsPeriodType period) const
{
    // Read before the job is submitted, so past and upcoming intentions are split at the moment of
    // the request, however long the job waits.
    const QDateTime at = now();
    return m_database.submit([=](db::Connection &c) { return intentionStats(c, parishId, year, period, at); });
}

QFuture<OfferingAnalyticsData> AnalyticsCalculatorService::calculateOfferingStats(const QString &parishId, int year,
                                                                                  AnalyticsPeriodType period) const
{
    return m_database.submit([=](db::Connection &c) { return offeringStats(c, parishId, year, period); });
}

QFuture<FamilyDemographicAnalyticsData> AnalyticsCalculatorService::calculateDemographicStats(const QString &parishId) const
{
    const QDate today = now().date();
    return m_database.submit([=](db::Connection &c) { return demographicStats(c, parishId, today); });
}

QFuture<ComparativeAnalyticsData> AnalyticsCalculatorService::calculateMultiYearComparison(const QString &parishId,
                                                                                           const QList<int> &years) const
{
    const QDateTime at = now();
    return m_database.submit([=](db::Connection &c) { return multiYearComparison(c, parishId, years, at); });
}

QFuture<QList<int>> AnalyticsCalculatorService::getAvailableYears(const QString &parishId) const
{
    const int currentYear = now().date().year();
    return m_database.submit([=](db::Connection &c) { return availableYears(c, parishId, currentYear); });
}

QFuture<ComprehensiveAnalyticsData> AnalyticsCalculatorService::calculateAll(const QString &parishId, const AnalyticsFilter &filter,
                                                                             const QList<MarketingCampaign> &campaigns) const
{
    // One instant serves the available years, the ages, the intentions and the comparison, so the
    // parts agree even if midnight passes while they are computed.
    const QDateTime at = now();
    return m_database.submit([=](db::Connection &c) {
        ComprehensiveAnalyticsData data;
        data.filter = filter;
        // Failures inside availableYears() are caught there, but one in any of the following
        // database reads ends the whole job without a result.
        data.availableYears = availableYears(c, parishId, at.date().year());
        data.sacraments = sacramentStats(c, parishId, filter.selectedYear, filter.periodType);
        data.demographics = demographicStats(c, parishId, at.date());
        data.intentions = intentionStats(c, parishId, filter.selectedYear, filter.periodType, at);
        data.offerings = offeringStats(c, parishId, filter.selectedYear, filter.periodType);
        data.campaigns = calculateCampaignStats(campaigns);
        // Without chosen years the selected one is set against the year before: 2024 gives 2023
        // and 2024, with 2023 as the base.
        const QList<int> years = filter.comparisonYears.isEmpty()
                                     ? QList<int>{filter.selectedYear - 1, filter.selectedYear}
                                     : filter.comparisonYears;
        data.comparative = multiYearComparison(c, parishId, years, at);
        // Has to follow the four results it takes as input.
        data.insights = AiInsightsEngine::generateInsights(data.sacraments, data.intentions, data.offerings, data.campaigns);
        data.generatedAt = QDateTime::currentDateTime();
        return data;
    });
}
