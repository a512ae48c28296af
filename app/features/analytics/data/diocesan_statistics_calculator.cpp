/*
 * Counts one parish's registers for a calendar year through a series of queries inside a job
 * submitted to the database. Baptisms, marriages and funerals are loaded row by row because each
 * must be sorted into groups; other figures are counted in SQL. The dated queries share one
 * filter, whereas families and living members are taken as they stand when the job runs, whatever
 * year was asked for.
 */
#include "features/analytics/data/diocesan_statistics_calculator.h"

#include "data/local/app_database.h"

#include <QDateTime>

namespace {

constexpr qint64 microsPerDay = 86'400'000'000LL;

// Whole days between two instants, cut toward zero.
qint64 daysBetween(const db::DateTime &from, const db::DateTime &to)
{
    return (to.microsSinceEpoch() - from.microsSinceEpoch()) / microsPerDay;
}

// The comparison is case-sensitive, so callers lower the text first and the parts must be written
// in lower case. They are decoded as UTF-8 because some hold Polish letters.
bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        if (text.contains(QString::fromUtf8(part)))
            return true;
    return false;
}

// A missing religion is taken for Catholic, as the register form leaves it for the usual case.
QString religionOf(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value->toLower() : QStringLiteral("katolik");
}

DiocesanAnnualStats calculate(db::Connection &c, const QString &parishId, int year)
{
    static const db::BaptismsTable baptisms;
    static const db::ConfirmationsTable confirmations;
    static const db::MarriagesTable marriages;
    static const db::FuneralsTable funerals;
    static const db::FamiliesTable families;
    static const db::IntentionsTable intentions;
    static const db::FirstCommunionsTable firstCommunions;

    // Both ends are local time and inclusive. They are bound as whole seconds, so 23:59:59 on 31
    // December is the last instant that counts and the next midnight falls to the following year.
    const db::DateTime from = QDateTime(QDate(year, 1, 1), QTime(0, 0, 0));
    const db::DateTime to = QDateTime(QDate(year, 12, 31), QTime(23, 59, 59));
    // Only the column name is pasted into the SQL, and it comes from literals in this function;
    // parish and bounds are bound values whose order must match the question marks.
    const auto inYear = [&](const char *column) {
        return db::Where{QStringLiteral("parish_id = ? AND is_deleted = 0 AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)),
                         {parishId, from.storedSeconds(), to.storedSeconds()}};
    };

    DiocesanAnnualStats s;
    s.year = year;

    for (const db::Baptism &row : c.select(baptisms, inYear("baptism_date"))) {
        ++s.totalBaptisms;
        // The sex is derived from the first name, and whatever the rule does not take for a girl's
        // name, an empty one included, counts as a boy.
        if (DiocesanStatisticsCalculator::isGirlsName(row.baptizedFirstName))
            ++s.baptizedGirls;
        else
            ++s.baptizedBoys;
        // A missing birth date gives age 0 and so lands in the under-one group. Dividing by 365.25
        // averages leap years: 365 days give 0.999, still under one, and 366 give 1.002.
        const double age = row.birthDate ? daysBetween(*row.birthDate, row.baptismDate) / 365.25 : 0.0;
        if (age < 1)
            ++s.baptizedUnderOne;
        else if (age <= 7)
            ++s.baptizedOneToSeven;
        else
            ++s.baptizedOverSeven;
    }

    s.totalConfirmations = c.count(confirmations, inYear("date_of_confirmation"));

    for (const db::Marriage &row : c.select(marriages, inYear("date_of_marriage"))) {
        ++s.totalMarriages;
        const QString notes = row.notes.value_or(QString()).toLower();
        const bool catholics = religionOf(row.husbandReligion).contains(QLatin1String("katolik"))
                               && religionOf(row.wifeReligion).contains(QLatin1String("katolik"));
        // A note about a dispensation outweighs two Catholic spouses. The stem "dyspens" catches
        // inflected forms such as "dyspensa" and "dyspensą".
        if (catholics && !containsAny(notes, {"dyspens", "różnic"}))
            ++s.marriagesBothCatholic;
        else
            ++s.marriagesWithDispensation;
        // A second split, independent of the one above: every marriage is counted once in each
        // pair, so either pair adds up to totalMarriages.
        if (notes.contains(QLatin1String("konkordat")) || !row.husbandWitness.isEmpty())
            ++s.marriagesConcordat;
        else
            ++s.marriagesCanonical;
    }

    for (const db::FuneralRow &row : c.select(funerals, inYear("funeral_date"))) {
        ++s.totalFunerals;
        // Age is taken at death, while the year is chosen by the funeral: a death on 30 December
        // with a funeral on 2 January belongs to the new year.
        const double age = daysBetween(row.birthDate, row.deathDate) / 365.25;
        if (age < 18)
            ++s.funeralsUnder18;
        else if (age < 65)
            ++s.funerals18To64;
        else
            ++s.funerals65Plus;
        if (containsAny(row.notes.value_or(QString()).toLower(), {"sakrament", "wiatyk", "namaszczeni", "zaopatrzon", "spowiedź"}))
            ++s.funeralsWithSacraments;
    }

    s.firstCommunions = c.count(firstCommunions, inYear("communion_date"));

    s.totalFamilies = c.count(families, {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}});
    // Members are tied to the parish through their family, so a member of a deleted family is left
    // out even when the member's own row is not deleted.
    s.livingMembers = c.queryValue(QStringLiteral("SELECT COUNT(*) FROM family_members m JOIN families f ON f.id = m.family_id "
                                                  "WHERE f.parish_id = ? AND f.is_deleted = 0 AND m.is_deleted = 0 AND m.is_deceased = 0"),
                                   {parishId})
                          .toLongLong();
    s.totalMasses = c.count(intentions, inYear("intention_date"));
    return s;
}

} // namespace

bool DiocesanStatisticsCalculator::isGirlsName(const QString &firstName)
{
    static const QStringList boysEndingInA{QStringLiteral("kuba"), QStringLiteral("kosma"), QStringLiteral("barnaba"),
                                           QStringLiteral("bonawentura"), QStringLiteral("jarema")};
    // Trimming and lowering let "Kuba " match the exception list, whose entries must stay in lower
    // case; "Anna" passes as a girl's name.
    const QString name = firstName.trimmed().toLower();
    return name.endsWith(QLatin1Char('a')) && !boysEndingInA.contains(name);
}

// The job captures copies of the arguments, because it may run after this call has returned.
QFuture<DiocesanAnnualStats> DiocesanStatisticsCalculator::calculateStatsForYear(const QString &parishId, int year)
{
    // Each register is read separately, without a transaction; no count waits for another's lock.
    return m_database.submit([parishId, year](db::Connection &c) { return calculate(c, parishId, year); });
}

const Provider<std::shared_ptr<DiocesanStatisticsCalculator>> diocesanStatisticsCalculatorProvider{
    "diocesanStatisticsCalculatorProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<DiocesanStatisticsCalculator>>(
            std::make_shared<DiocesanStatisticsCalculator>(c.watch(appDatabaseProvider)));
    }};
