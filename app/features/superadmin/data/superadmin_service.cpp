/*
 * Runs the central operator's view of all parishes: overviews, accounts, finances, incidents,
 * backups and the procedures that change a parish. The public methods at the end build arguments
 * and hand over to coroutines in SuperadminRoutes, which check the operator's rights before they
 * reach the backend. Several readings have fallbacks: a database procedure or the server function
 * first, then plain table queries whose rows the helpers at the top turn into the same result
 * types. The parish overview is the one cached result, and its time stamp also feeds the status
 * text. The coroutines work on a raw pointer to the service, so the service must stay alive until
 * their futures finish.
 */
#include "features/superadmin/data/superadmin_service.h"

#include "base/async/async_task.h"
#include "core/sync/supabase_exception.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/supabase_client.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

using namespace superadmin_read;
using async::Async;

// The text of the exception ensureAuthorized throws when the signed-in user is not an operator.
const QString SuperadminService::guardMessage = QStringLiteral(
    "Brak uprawnień Superadministratora. Ta operacja jest zarezerwowana wyłącznie dla Konta Centralnego "
    "Superadministratora.");

namespace {

// The one server function behind every functions().invoke call here; the "action" entry of the
// request selects the work.
const QString kFunction = QStringLiteral("admin-tenant-backup");

// Starts a server function request; callers add further keys with with() or insert().
QJsonObject body(const QString &action)
{
    QJsonObject o;
    o.insert(QStringLiteral("action"), action);
    return o;
}

// Takes the object by value and returns the changed copy, so a request can be built inside a
// call's argument list and the caller's own object stays as it was.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    o.insert(key, value);
    return o;
}

// Prefers the backend's own message and uses the error's general text when that message is empty,
// so a log line does not end in nothing.
QString errorText(const SupabaseError &e)
{
    return e.message.isEmpty() ? e.toString() : e.message;
}

// A row column that must be text or absent; anything else fails the reading.
std::optional<QString> strictText(const QJsonObject &row, const QString &key)
{
    // A missing key reads as undefined and a database null as null; both become nullopt. An empty
    // string is kept as an empty string, which filled() later treats as absent.
    const QJsonValue v = row.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // A number or an object here means the row is not shaped as expected. The exception leaves the
    // whole table reading, and the callers' catch blocks decide what remains of it.
    if (!v.isString())
        throw SuperadminException(QStringLiteral("kolumna %1 ma nieoczekiwany typ").arg(key));
    return v.toString();
}

// Only the empty string counts as not filled: a value of one space passes, since nothing is
// trimmed here.
bool filled(const std::optional<QString> &v) { return v && !v->isEmpty(); }

// The order is a contract with overviewOf, which reads the counts by position: 0 is baptisms and 6
// is families. A table added or moved here needs the same change there.
const QStringList &countedTables()
{
    static const QStringList t{"baptisms", "confirmations", "marriages", "funerals", "intentions", "offerings", "families"};
    return t;
}

// One parish_configurations row after its types were checked. The id is required; the other
// columns may be absent.
struct ParishRow {
    QString id;
    std::optional<QString> name, shortName, parishCode, diocese, deanery, email, city, street, postalCode, phone,
        priestName, accountNumber;
};

// Turns a raw row into a ParishRow or throws. In tableOverview one bad row therefore ends the
// reading for all parishes instead of leaving one out of the list unnoticed.
ParishRow parishRowOf(const QJsonValue &value)
{
    if (!value.isObject())
        throw SuperadminException(QStringLiteral("wiersz konfiguracji nie jest obiektem"));
    const QJsonObject r = value.toObject();
    // The id is checked apart from strictText because it may not be absent: the count, backup and
    // incident queries filter by it.
    if (!r.value("id").isString())
        throw SuperadminException(QStringLiteral("konfiguracja bez identyfikatora"));
    ParishRow p;
    p.id = r.value("id").toString();
    p.name = strictText(r, "name");
    p.shortName = strictText(r, "short_name");
    p.parishCode = strictText(r, "parish_code");
    p.diocese = strictText(r, "diocese");
    p.deanery = strictText(r, "deanery");
    p.email = strictText(r, "email");
    p.city = strictText(r, "address_city");
    p.street = strictText(r, "address_street");
    p.postalCode = strictText(r, "address_postal_code");
    p.phone = strictText(r, "phone_number");
    p.priestName = strictText(r, "parish_priest_name");
    p.accountNumber = strictText(r, "account_number");
    return p;
}

// The overview of one configuration row from its counts, computed by the backend's own rules.
SuperadminParishOverview overviewOf(const ParishRow &p, const QList<qint64> &counts, qint64 backups,
                                    std::optional<QDateTime> latestBackup, qint64 openIncidents)
{
    int filledFields = 0;
    // These eight optional fields drive the completeness figure. Short name, parish code and email
    // are not among them.
    for (const auto *f : {&p.diocese, &p.deanery, &p.city, &p.street, &p.postalCode, &p.phone, &p.priestName,
                          &p.accountNumber})
        filledFields += filled(*f) ? 1 : 0;
    // Starts from 2 and adds one for each filled field, on a scale of 10. With no field filled the
    // result is 0.2, with five it is 0.7 and with all eight it is 1.0.
    const double completeness = std::clamp((2 + filledFields) / 10.0, 0.0, 1.0);
    SuperadminParishOverview o;
    o.parishId = p.id;
    o.parishName = p.name.value_or(QStringLiteral("Parafia"));
    o.shortName = p.shortName;
    o.parishCode = p.parishCode;
    o.diocese = p.diocese;
    o.deanery = p.deanery;
    o.userEmail = p.email.value_or(noAccountEmail);
    o.city = p.city;
    o.street = p.street;
    o.postalCode = p.postalCode;
    o.phone = p.phone;
    o.priestName = p.priestName;
    o.accountNumber = p.accountNumber;
    // value() gives 0 for a position past the end, so a shorter list of counts yields zeros rather
    // than a failed access. The positions follow countedTables().
    o.baptismsCount = counts.value(0);
    o.confirmationsCount = counts.value(1);
    o.marriagesCount = counts.value(2);
    o.funeralsCount = counts.value(3);
    o.intentionsCount = counts.value(4);
    o.offeringsCount = counts.value(5);
    o.familiesCount = counts.value(6);
    for (qint64 n : counts)
        o.totalRecords += n;
    o.latestBackupDate = latestBackup;
    o.backupCount7d = backups;
    o.openIncidentsCount = openIncidents;
    // Healthy needs both conditions: no open incident and a known latest backup date. A parish
    // without any dated backup is on "warning" even when it has no incidents.
    o.healthStatus = openIncidents == 0 && latestBackup ? QStringLiteral("healthy") : QStringLiteral("warning");
    // Onboarding means no records and completeness below 0.7. Without records, four filled fields
    // give 0.6 and "onboarding", five give 0.7 and "active"; a single record makes the parish
    // active whatever its fields say.
    o.registrationStatus = o.totalRecords == 0 && completeness < 0.7 ? QStringLiteral("onboarding") : QStringLiteral("active");
    o.onboardingProgress = completeness;
    o.syncPendingCount = 0;
    // A parish without records gets the fixed middle score. Otherwise each of the four sacrament
    // tables with at least one row adds 25: baptisms and funerals alone give 50, and a parish that
    // holds only offerings gets nothing added.
    if (o.totalRecords == 0) {
        o.canon535Score = 50;
    } else {
        for (qint64 n : {o.baptismsCount, o.confirmationsCount, o.marriagesCount, o.funeralsCount})
            o.canon535Score += n > 0 ? 25 : 0;
    }
    return o;
}

// Shared by the procedure and the server function routes. Both call it inside a try block, so an
// element that is not an object rejects that route's whole answer and the next route is tried.
QList<SuperadminParishOverview> overviewList(const QJsonArray &rows)
{
    QList<SuperadminParishOverview> list;
    for (const QJsonValue &v : rows) {
        if (!v.isObject())
            throw SuperadminException(QStringLiteral("element przeglądu nie jest obiektem"));
        list.append(SuperadminParishOverview::fromJson(v.toObject()));
    }
    return list;
}

// Groups parishes by diocese name and adds up their figures, then joins the number of curia
// accounts. It works on the two finished lists and makes no request of its own.
QList<SuperadminDioceseOverview> aggregateDioceses(const QList<SuperadminParishOverview> &parishes,
                                                   const QList<UserAccountEntry> &users)
{
    QHash<QString, qint64> curia;
    for (const UserAccountEntry &u : users) {
        // The role is lowered first and matched by fragment, so "Arcybiskup" counts through
        // "biskup". A new key in the hash starts from 0, which makes the plain += correct.
        const QString role = u.role.toLower();
        if (role.contains(QLatin1String("kuria")) || role.contains(QLatin1String("biskup"))
            || role.contains(QLatin1String("kanclerz")))
            curia[u.diocese] += 1;
    }
    // The groups hold pointers into the parishes list. That is valid because the list is a const
    // reference that outlives this function's use of them and is not changed in between.
    QHash<QString, QList<const SuperadminParishOverview *>> groups;
    // Starting from the known dioceses keeps those without a parish in the result, with zero
    // counts. Names found only in the data are appended below.
    QStringList names = polishDioceses();
    for (const SuperadminParishOverview &p : parishes) {
        // Absent, empty and blank names all end up in the one "Nieprzypisana" group. Trimming also
        // joins "X " with "X", which would otherwise appear as two dioceses.
        QString name = p.diocese.value_or(QString()).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Nieprzypisana");
        groups[name].append(&p);
        if (!names.contains(name))
            names.append(name);
    }
    QList<SuperadminDioceseOverview> result;
    for (const QString &name : names) {
        SuperadminDioceseOverview d;
        d.dioceseName = name;
        // value() returns an empty list for a diocese without parishes, so the loop is skipped and
        // the entry keeps its initial figures.
        for (const SuperadminParishOverview *p : groups.value(name)) {
            d.registeredParishesCount += 1;
            d.activeParishesCount += p->isActive() ? 1 : 0;
            d.onboardingParishesCount += p->isOnboarding() ? 1 : 0;
            d.baptismsCount += p->baptismsCount;
            d.confirmationsCount += p->confirmationsCount;
            d.marriagesCount += p->marriagesCount;
            d.funeralsCount += p->funeralsCount;
            d.intentionsCount += p->intentionsCount;
            d.offeringsCount += p->offeringsCount;
            d.familiesCount += p->familiesCount;
            // Counts parishes that have a backup, not backups: a parish with seven adds 1, the
            // same as a parish with one.
            d.healthyBackupsCount += p->backupCount7d > 0 ? 1 : 0;
            d.totalIncidentsCount += p->openIncidentsCount;
        }
        // Must come after the loop, as it adds the finished sums. Intentions, offerings and
        // families are not sacraments and stay out.
        d.totalSacramentsCount = d.baptismsCount + d.confirmationsCount + d.marriagesCount + d.funeralsCount;
        d.curiaAccountsCount = curia.value(name);
        d.isArchdiocese = name.startsWith(QLatin1String("Archidiecezja"));
        result.append(d);
    }
    // Most registered parishes first, then by name. With counts A 2, B 5 and C 2 the order is B,
    // A, C. The name comparison goes by character codes, not by Polish collation.
    std::stable_sort(result.begin(), result.end(), [](const SuperadminDioceseOverview &a, const SuperadminDioceseOverview &b) {
        if (a.registeredParishesCount != b.registeredParishesCount)
            return a.registeredParishesCount > b.registeredParishesCount;
        return a.dioceseName < b.dioceseName;
    });
    return result;
}

// Builds the arguments for admin_update_parish_details. The id and the name are always sent; the
// other fields are sent only when the edit sets them.
QJsonObject detailsArgs(const QString &parishId, const QString &name, const ParishDetailsEdit &f)
{
    QJsonObject args;
    args.insert(QStringLiteral("p_parish_id"), parishId);
    args.insert(QStringLiteral("p_name"), name);
    const std::pair<const char *, const std::optional<QString> *> optional[] = {
        {"p_parish_code", &f.parishCode}, {"p_diocese", &f.diocese},       {"p_deanery", &f.deanery},
        {"p_city", &f.city},              {"p_street", &f.street},         {"p_postal_code", &f.postalCode},
        {"p_phone", &f.phone},            {"p_email", &f.email},           {"p_priest_name", &f.priestName},
        {"p_account_number", &f.accountNumber}};
    // The test is on the optional, not on its text. A field left unset is omitted from the
    // arguments, while a field set to the empty string is sent as an empty string.
    for (const auto &[key, value] : optional)
        if (*value)
            args.insert(QLatin1String(key), **value);
    return args;
}

// Adds the rows' amounts (null counts as 0); a row whose amount is no number ends the sum.
void addAmounts(const QJsonArray &rows, double &total, qint64 &counted)
{
    // Total and count are added to, not reset, so the caller can run offerings and donations
    // through the same pair. Rows of 10, null and 20 add 30 to the total and 3 to the count, so a
    // null amount lowers the average.
    for (const QJsonValue &v : rows) {
        const QJsonValue a = v.toObject().value("amount");
        if (!a.isNull() && !a.isUndefined() && !a.isDouble())
            return;
        total += a.toDouble();
        ++counted;
    }
}

// Works for any type with a static fromJson that takes an object. An element that is not an object
// is passed to it as an empty object.
template <typename T>
QList<T> readRows(const QJsonArray &rows)
{
    QList<T> list;
    for (const QJsonValue &v : rows)
        list.append(T::fromJson(v.toObject()));
    return list;
}

// Builds the answer that doneCall and doneCallWithBody return when a procedure succeeds without
// sending a map back.
QJsonObject doneMap(std::initializer_list<std::pair<QString, QJsonValue>> entries)
{
    QJsonObject o;
    for (const auto &[k, v] : entries)
        o.insert(k, v);
    return o;
}

// The directory entry for the signed-in operator, used when the directory has to be put together
// from tables. Parish and diocese are fixed labels, because the operator belongs to no single
// parish.
UserAccountEntry operatorEntry(const AuthUser &user)
{
    UserAccountEntry e;
    e.id = user.id;
    const QJsonValue name = user.userMetadata.value(QStringLiteral("name"));
    // A missing or null name gets the default label below, but a name of another type throws. The
    // call in users() stands outside its try blocks, so that exception ends the whole directory
    // call.
    if (!name.isUndefined() && !name.isNull() && !name.isString())
        throw SuperadminException(QStringLiteral("nazwa użytkownika ma nieoczekiwany typ"));
    e.name = name.isString() ? name.toString() : QStringLiteral("Administrator Centralny Sorvia");
    e.email = user.email;
    e.role = QStringLiteral("Superadmin");
    e.parishName = QStringLiteral("Wszystkie instancje parafialne");
    e.diocese = QStringLiteral("Zarząd Główny Platformy");
    e.is2fa = true;
    return e;
}

// Reduces the free text of a priest's role to one of three labels. "proboszcz" is tested first and
// wins when both fragments occur; a missing or unrecognised role becomes "Wikariusz".
QString clergyRole(const std::optional<QString> &role)
{
    const QString r = role.value_or(QStringLiteral("Wikariusz")).toLower();
    if (r.contains(QLatin1String("proboszcz")))
        return QStringLiteral("Proboszcz");
    if (r.contains(QLatin1String("kuria")))
        return QStringLiteral("Kuria Diecezjalna");
    return QStringLiteral("Wikariusz");
}

} // namespace

// The members' bodies, as coroutines over the backend client's futures.
struct SuperadminRoutes {
    using S = SuperadminService;

    // Third and last source of the overview: rebuilds it from plain tables. It makes no check of
    // its own and relies on overview() having run ensureAuthorized before.
    static Async<QList<SuperadminParishOverview>> tableOverview(S *s)
    {
        SupabaseClient &c = s->client();
        // Only the columns the overview reads: a configuration's payment secrets stay on the backend.
        auto configs = c.from("parish_configurations")
                           .select("id, name, short_name, parish_code, diocese, deanery, email, address_city, "
                                   "address_street, address_postal_code, phone_number, parish_priest_name, "
                                   "account_number")
                           .eq("is_deleted", false)
                           .order("name", PostgrestOrder{false, false})
                           .execute();
        // Without the list of parishes there is nothing to build on, so this failure is thrown.
        // The later queries for single parishes fall back to zero instead.
        PostgrestResult listed = co_await configs;
        if (!listed)
            throw SupabaseException(listed.error());
        QList<ParishRow> rows;
        for (const QJsonValue &v : listed->data.toArray())
            rows.append(parishRowOf(v));
        // Every parish's seven counts are asked for before any answer is awaited.
        QList<QList<QFuture<PostgrestResult>>> counts;
        // For 40 parishes this issues 40 times 7, that is 280 queries. The futures are kept in the
        // order of the rows and of countedTables(), and that order is the only link between a
        // count and its meaning.
        for (const ParishRow &p : rows) {
            QList<QFuture<PostgrestResult>> mine;
            for (const QString &table : countedTables())
                mine.append(c.from(table).select("id").eq("parish_id", p.id).eq("is_deleted", false).execute());
            counts.append(mine);
        }
        QList<SuperadminParishOverview> result;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ParishRow &p = rows[i];
            QList<qint64> n;
            for (QFuture<PostgrestResult> f : counts[i]) {
                PostgrestResult r = co_await f;
                // A failed query or an unexpected answer counts as 0, but it must still append an
                // entry: leaving it out would shift the later counts onto the wrong tables.
                n.append(r && r->data.isArray() ? r->data.toArray().size() : 0);
            }
            auto backupsCall = c.from("parish_daily_backups")
                                   .select("backup_date")
                                   .eq("parish_id", p.id)
                                   .eq("status", "completed")
                                   .order("backup_date", PostgrestOrder{false, false})
                                   .execute();
            PostgrestResult backups = co_await backupsCall;
            qint64 backupCount = 0;
            std::optional<QDateTime> latest;
            if (backups && backups->data.isArray()) {
                const QJsonArray list = backups->data.toArray();
                // The same query serves two figures: its length is the backup count and its first
                // row is taken as the latest backup. The ordering by backup_date is therefore
                // essential.
                backupCount = list.size();
                // A first row without a text date leaves latest unset, and overviewOf then reports
                // "warning" even though the count is above zero.
                if (!list.isEmpty() && list.first().toObject().value("backup_date").isString())
                    latest = date(list.first().toObject().value("backup_date"));
            }
            auto incidentsCall =
                c.from("system_incidents").select("id").eq("parish_id", p.id).eq("resolved", false).execute();
            PostgrestResult incidents = co_await incidentsCall;
            const qint64 open = incidents && incidents->data.isArray() ? incidents->data.toArray().size() : 0;
            result.append(overviewOf(p, n, backupCount, latest, open));
        }
        co_return result;
    }

    // Tries the procedure, then the server function, then the tables, and stops at the first that
    // yields a list. Each failure is logged and passed over, so apart from the authorization check
    // the caller sees an empty list rather than an error.
    static Async<QList<SuperadminParishOverview>> overview(S *s)
    {
        // Stands before the cache test, so a list loaded by an operator is not handed out after
        // that operator has signed out or another user has signed in.
        s->ensureAuthorized();
        // The cache holds while its age in seconds is below the limit. With a limit of 300, an age
        // of 299 returns the stored list and an age of 300 asks the backend again.
        if (s->m_cache && s->m_cacheTime && s->m_cacheTime->secsTo(s->now()) < s->m_cacheSeconds)
            co_return *s->m_cache;
        SupabaseClient &c = s->client();
        std::optional<QList<SuperadminParishOverview>> found;
        try {
            auto call = c.rpc("get_superadmin_parish_overview");
            PostgrestResult r = co_await call;
            if (!r)
                throw SupabaseException(r.error());
            // An empty array is not accepted as an answer here: found stays unset and the server
            // function is asked next, without a log line.
            if (r->data.isArray() && !r->data.toArray().isEmpty())
                found = overviewList(r->data.toArray());
        } catch (const std::exception &e) {
            s->log(QStringLiteral("SuperadminService: direct RPC fallback: ") + QString::fromUtf8(e.what()));
        }
        // The next source is tried after the try block and not inside the handler, because C++
        // does not allow co_await in a catch block. The optional carries the outcome across.
        if (!found) {
            try {
                auto call = c.functions().invoke(kFunction, body("get-overview"));
                SupabaseResult<QJsonValue> r = co_await call;
                if (!r)
                    throw SupabaseException(r.error());
                // Unlike the procedure's answer, an empty "parishes" array is accepted here and
                // ends the search. An answer without that array leaves found unset and leads on to
                // the tables.
                if (r->toObject().value("parishes").isArray())
                    found = overviewList(r->toObject().value("parishes").toArray());
            } catch (const std::exception &e) {
                s->log(QStringLiteral("SuperadminService: Edge function fallback: ") + QString::fromUtf8(e.what()));
            }
        }
        if (!found) {
            try {
                found = co_await tableOverview(s);
            } catch (const std::exception &e) {
                s->log(QStringLiteral("SuperadminService: direct PostgREST table fallback failed: ")
                       + QString::fromUtf8(e.what()));
                // Returns without touching the cache, so this empty list is not remembered and the
                // next call tries all sources again.
                co_return QList<SuperadminParishOverview>();
            }
        }
        // List and time are set together. getStatsVerificationStatus looks at the time alone and
        // takes it to describe the stored list.
        s->m_cache = *found;
        s->m_cacheTime = s->now();
        co_return *found;
    }

    // Returns the account directory from one procedure, or assembles it from the operator, the
    // parish configurations and the priests. In the assembled form the steps build on each other:
    // second factors first, then configurations, then priests.
    static Async<QList<UserAccountEntry>> users(S *s)
    {
        s->ensureAuthorized();
        SupabaseClient &c = s->client();
        try {
            auto call = c.rpc("get_superadmin_users_directory");
            PostgrestResult r = co_await call;
            if (!r)
                throw SupabaseException(r.error());
            // An empty directory is treated like a failure, except that nothing is logged, and the
            // assembly from tables below takes over.
            if (r->data.isArray() && !r->data.toArray().isEmpty()) {
                QList<UserAccountEntry> list;
                for (const QJsonValue &v : r->data.toArray()) {
                    auto entry = UserAccountEntry::fromProcedureRow(v.toObject());
                    // One unreadable row discards the procedure's whole answer. The rows read so
                    // far sit in a list local to this block, so none of them can mix with the
                    // assembled directory.
                    if (!v.isObject() || !entry)
                        throw SuperadminException(QStringLiteral("wiersz katalogu ma nieoczekiwane typy"));
                    list.append(*entry);
                }
                co_return list;
            }
        } catch (const std::exception &e) {
            s->log(QStringLiteral("SuperadminService: get_superadmin_users_directory RPC error, falling back: ")
                   + QString::fromUtf8(e.what()));
        }

        QList<UserAccountEntry> list;
        // Account ids already in the list. The operator goes in first, so a configuration that
        // names the same user does not add a second entry.
        QSet<QString> listed;
        const std::optional<AuthUser> me = c.auth().currentUser();
        if (me && !me->email.isEmpty()) {
            list.append(operatorEntry(*me));
            listed.insert(me->id);
        }
        // Has to be filled before the two loops below, which look accounts up in it.
        QSet<QString> twoFactor;
        try {
            auto call = c.from("two_factor_auth").select("user_id, is_enabled").execute();
            PostgrestResult r = co_await call;
            if (r)
                for (const QJsonValue &v : r->data.toArray())
                    if (v.toObject().value("is_enabled") == QJsonValue(true) && v.toObject().value("user_id").isString())
                        twoFactor.insert(v.toObject().value("user_id").toString());
        } catch (const std::exception &) {
        }
        // Configurations by parish id, kept for the priests further down, who carry only a
        // parish_id and take the parish name and diocese from here.
        QHash<QString, QJsonObject> configs;
        try {
            // Only the columns the directory reads: a configuration's payment secrets stay on the backend.
            auto call = c.from("parish_configurations")
                            .select("id, user_id, email, parish_priest_name, name, diocese, phone_number")
                            .eq("is_deleted", false)
                            .execute();
            PostgrestResult r = co_await call;
            if (!r)
                throw SupabaseException(r.error());
            for (const QJsonValue &v : r->data.toArray()) {
                const QJsonObject row = v.toObject();
                if (!row.value("id").isString())
                    throw SuperadminException(QStringLiteral("konfiguracja bez identyfikatora"));
                // Stored before the row can be skipped: a configuration without a user or an email
                // yields no account entry, yet its priests still need its name and diocese.
                configs.insert(row.value("id").toString(), row);
                const auto userId = strictText(row, "user_id");
                const auto email = strictText(row, "email");
                const auto priest = strictText(row, "parish_priest_name");
                const auto name = strictText(row, "name");
                const auto diocese = strictText(row, "diocese");
                // The result is dropped on purpose of the check: the call throws when the phone
                // column holds something other than text.
                strictText(row, "phone_number");
                // An entry needs an account id, an id not yet listed and an email. When two
                // configurations belong to one user, the first row read supplies the entry.
                if (!userId || listed.contains(*userId) || !filled(email))
                    continue;
                UserAccountEntry e;
                e.id = *userId;
                e.name = filled(priest) ? *priest : QStringLiteral("Proboszcz / Administrator");
                e.email = *email;
                e.role = QStringLiteral("Proboszcz");
                e.parishName = name.value_or(QStringLiteral("Parafia"));
                e.diocese = diocese.value_or(QStringLiteral("Diecezja n/d"));
                e.parishId = row.value("id").toString();
                e.is2fa = twoFactor.contains(*userId);
                list.append(e);
                listed.insert(*userId);
            }
        } catch (const std::exception &e) {
            // Entries and configurations gathered before the failing row are kept, and the priests
            // are still read. The directory can thus be partial, with this log line as the only
            // trace.
            s->log(QStringLiteral("SuperadminService: getUsersDirectory parish_configurations error: ")
                   + QString::fromUtf8(e.what()));
        }
        try {
            auto call = c.from("priests").select().eq("is_deleted", false).execute();
            PostgrestResult r = co_await call;
            if (!r)
                throw SupabaseException(r.error());
            for (const QJsonValue &v : r->data.toArray()) {
                const QJsonObject row = v.toObject();
                const QJsonValue active = row.value("is_active");
                // Only the type is checked here. A value that is neither absent, null nor boolean
                // ends the reading of the priests.
                if (!active.isUndefined() && !active.isNull() && !active.isBool())
                    throw SuperadminException(QStringLiteral("is_active ma nieoczekiwany typ"));
                strictText(row, "phone");
                const auto email = strictText(row, "email");
                if (!filled(email))
                    continue;
                UserAccountEntry e;
                e.id = text(row.value("id")).value_or(QString());
                // Trimming the joined text removes the space left over when one part is missing: a
                // first name alone gives just that name, and two missing parts give an empty
                // string, which the next test replaces.
                e.name = (strictText(row, "first_name").value_or(QString()) + QLatin1Char(' ')
                          + strictText(row, "last_name").value_or(QString()))
                             .trimmed();
                if (e.name.isEmpty())
                    e.name = QStringLiteral("Duszpasterz");
                e.email = *email;
                e.role = clergyRole(strictText(row, "role"));
                const QString parishId = text(row.value("parish_id")).value_or(QString());
                // A parish id that is not in the hash gives an empty object, so a priest of an
                // unknown parish is still listed.
                const QJsonObject config = configs.value(parishId);
                e.parishName = text(config.value("name")).value_or(QStringLiteral("Parafia"));
                e.diocese = text(config.value("diocese")).value_or(QStringLiteral("Diecezja n/d"));
                e.parishId = parishId;
                // The second factor belongs to the priest's account when it has one.
                const QString account = text(row.value("auth_user_id")).value_or(e.id);
                // Uses the set read at the start. If that query failed, the set is empty and the
                // entry shows no second factor.
                e.is2fa = twoFactor.contains(account);
                list.append(e);
            }
        } catch (const std::exception &e) {
            s->log(QStringLiteral("SuperadminService: getUsersDirectory priests error: ") + QString::fromUtf8(e.what()));
        }
        co_return list;
    }

    // Joins the parish overview with the account directory. The first part may come from the
    // cache, while the directory is requested anew on each call.
    static Async<QList<SuperadminDioceseOverview>> dioceses(S *s)
    {
        s->ensureAuthorized();
        QList<SuperadminParishOverview> parishes = co_await overview(s);
        QList<UserAccountEntry> directory = co_await users(s);
        co_return aggregateDioceses(parishes, directory);
    }

    // Sums offerings and donations and counts the parishes with a payout account. A query that
    // fails is left out without an error, so if all fail the sums are zero.
    static Async<SuperadminFinancialSummary> financials(S *s)
    {
        s->ensureAuthorized();
        SupabaseClient &c = s->client();
        // One total and one count run through both tables, so the average below is over offerings
        // and donations together.
        double total = 0;
        qint64 counted = 0;
        auto offeringsCall = c.from("offerings").select("amount, is_deleted").eq("is_deleted", false).execute();
        PostgrestResult offerings = co_await offeringsCall;
        if (offerings)
            addAmounts(offerings->data.toArray(), total, counted);
        auto donationsCall = c.from("donations").select("amount").execute();
        PostgrestResult donations = co_await donationsCall;
        if (donations)
            addAmounts(donations->data.toArray(), total, counted);
        auto payoutCall =
            c.from("parish_configurations").select("id, stripe_account_id").eq("is_deleted", false).execute();
        PostgrestResult payouts = co_await payoutCall;
        SuperadminFinancialSummary summary;
        if (payouts)
            for (const QJsonValue &v : payouts->data.toArray()) {
                const QJsonValue id = v.toObject().value("stripe_account_id");
                // A blank account id counts as none. Only the number of such parishes goes into
                // the summary, not the ids.
                if (id.isString() && !id.toString().trimmed().isEmpty())
                    ++summary.payoutAccountsCount;
            }
        summary.totalVolume = total;
        // The guard avoids dividing by zero when no row was counted. A total of 300 over 4 rows
        // gives 75.
        summary.averageAmount = counted >= 1 ? total / static_cast<double>(counted) : 0;
        co_return summary;
    }

    // Measures the backend by timing a small query. An unreachable backend is reported in the
    // result and not thrown.
    static Async<SystemTelemetry> telemetry(S *s)
    {
        s->ensureAuthorized();
        SupabaseClient &c = s->client();
        QElapsedTimer watch;
        watch.start();
        auto first = c.from("parish_configurations").select("id").eq("is_deleted", false).execute();
        PostgrestResult r = co_await first;
        bool reachable = r.has_value();
        // One failing table does not yet mean the backend is down, so a second table is asked
        // before "offline" is reported.
        if (!reachable) {
            auto second = c.from("parishes").select("id").limit(1).execute();
            PostgrestResult r2 = co_await second;
            reachable = r2.has_value();
        }
        SystemTelemetry t;
        // The time includes the second query when it was needed. The range keeps a reply within
        // the same millisecond at 1 instead of 0 and caps very slow ones at 9999.
        t.latencyMs = std::clamp<qint64>(watch.elapsed(), 1, 9999);
        t.clusterStatus = reachable ? QStringLiteral("connected") : QStringLiteral("offline");
        // Being reachable is not enough: a reply in 499 ms is healthy, one in 500 ms is
        // "connected" but not healthy.
        t.databaseHealthy = reachable && t.latencyMs < 500;
        co_return t;
    }

    // The server function's list under `key`, or the table's rows when the function failed.
    static Async<QJsonArray> perParish(S *s, QJsonObject request, QString key, QString logWords, QString table,
                                       std::optional<QString> parishId, QString orderColumn, int limit)
    {
        SupabaseClient &c = s->client();
        try {
            auto call = c.functions().invoke(kFunction, request);
            SupabaseResult<QJsonValue> r = co_await call;
            if (!r)
                throw SupabaseException(r.error());
            // Only a failed call leads to the table. A successful answer without a list under the
            // key becomes an empty array and is returned as it is.
            co_return r->toObject().value(key).toArray();
        } catch (const std::exception &e) {
            s->log(QStringLiteral("SuperadminService: ") + logWords + QString::fromUtf8(e.what()));
        }
        auto query = c.from(table).select();
        // The builder is changed in place and the return values are ignored. Without a parish id
        // the filter is left off and the rows of all parishes are read.
        if (parishId)
            query.eq("parish_id", *parishId);
        query.order(orderColumn, PostgrestOrder{false, false});
        // A limit of 0 means no limit; the backup list uses that.
        if (limit > 0)
            query.limit(limit);
        auto call = query.execute();
        PostgrestResult rows = co_await call;
        // The table is the last source, so its failure is thrown to the caller and not turned into
        // an empty list.
        if (!rows)
            throw SupabaseException(rows.error());
        co_return rows->data.toArray();
    }

    // Incidents of one parish, or of all parishes when no id is given. The parameters of these
    // coroutines are taken by value because a reference to a caller's temporary would be dead once
    // the coroutine resumes.
    static Async<QList<SystemIncidentEntry>> incidents(S *s, std::optional<QString> parishId)
    {
        s->ensureAuthorized();
        QJsonObject request = body("get-parish-incidents");
        // The key is left out entirely for all parishes, so the request says the same as the table
        // query, which then has no parish filter.
        if (parishId)
            request.insert("parish_id", *parishId);
        QJsonArray rows = co_await perParish(s, request, "incidents", "getParishIncidents fallback to direct table: ",
                                             "system_incidents", parishId, "created_at", 100);
        co_return readRows<SystemIncidentEntry>(rows);
    }

    // The parish id is passed twice: in the request for the server function and as the filter for
    // the table, should the function fail.
    static Async<QList<ParishBackupSnapshot>> backups(S *s, QString parishId)
    {
        s->ensureAuthorized();
        QJsonArray rows = co_await perParish(s, with(body("get-parish-backups"), "parish_id", parishId), "backups",
                                             "getParishBackups via Edge Function failed: ", "parish_daily_backups",
                                             parishId, "backup_date", 0);
        co_return readRows<ParishBackupSnapshot>(rows);
    }

    // Gives the rows as plain objects without mapping them to a type. The limit of 100 applies to
    // the table route; the server function's answer is not cut here.
    static Async<QList<QJsonObject>> auditLogs(S *s, QString parishId)
    {
        s->ensureAuthorized();
        QJsonArray rows = co_await perParish(s, with(body("get-parish-audit-logs"), "parish_id", parishId),
                                             "audit_logs", "audit logs fallback: ", "audit_logs", parishId,
                                             "created_at", 100);
        QList<QJsonObject> list;
        for (const QJsonValue &v : rows)
            list.append(v.toObject());
        co_return list;
    }

    // Returns nullopt both when the query fails and when no row matches. The log line is written
    // for a failure only, so it is what tells the two apart.
    static Async<std::optional<QJsonObject>> configuration(S *s, QString parishId)
    {
        s->ensureAuthorized();
        // Only the columns the editor reads: never the payment secrets of a parish.
        auto call = s->client()
                        .from("parish_configurations")
                        .select("id, name, short_name, parish_code, diocese, deanery, address_street, address_city, "
                                "address_postal_code, phone_number, email, account_number, parish_priest_name, user_id, "
                                "created_at, updated_at, is_deleted")
                        .eq("id", parishId)
                        .maybeSingle()
                        .execute();
        PostgrestResult r = co_await call;
        if (!r) {
            s->log(QStringLiteral("SuperadminService: getParishConfiguration error: ") + errorText(r.error()));
            co_return std::nullopt;
        }
        // With maybeSingle() a missing parish is not an error but an answer without an object.
        if (!r->data.isObject())
            co_return std::nullopt;
        co_return r->data.toObject();
    }

    // A procedure whose failure is passed on and whose answer must be a map.
    static Async<QJsonObject> mapCall(S *s, QString procedure, QJsonObject args, QString logWords, QString emptyMessage)
    {
        s->ensureAuthorized();
        auto call = s->client().rpc(procedure, args);
        PostgrestResult r = co_await call;
        // The failure is logged and also thrown: the log keeps the procedure's name and message,
        // and the caller can show the error to the operator.
        if (!r) {
            s->log(QStringLiteral("SuperadminService: ") + logWords + errorText(r.error()));
            throw SupabaseException(r.error());
        }
        // A call that succeeded but sent no map has no error of its own, so the caller's message
        // is thrown instead.
        if (!r->data.isObject())
            throw SuperadminException(emptyMessage);
        co_return r->data.toObject();
    }

    // Creates one parish's backup through mapCall and reads the returned map as a snapshot. Here
    // the rights are checked before actingOperator() is read, and once more inside mapCall.
    static Async<ParishBackupSnapshot> snapshot(S *s, QString parishId)
    {
        s->ensureAuthorized();
        QJsonObject args = with(QJsonObject(), "p_parish_id", parishId);
        args.insert("p_caller", s->actingOperator());
        QJsonObject answer = co_await mapCall(s, "create_parish_daily_backup", args, "createParishSnapshot RPC error: ",
                                              "Nie udało się utworzyć kopii zapasowej");
        co_return ParishBackupSnapshot::fromJson(answer);
    }

    // A procedure that answers as done: its failure is logged and the built map stands in.
    static Async<QJsonObject> doneCall(S *s, QString procedure, QJsonObject args, QString logWords, QJsonObject done)
    {
        // QJsonObject keeps its keys sorted, so the text written here has them in alphabetical
        // order. A caller who needs another order goes to doneCallWithBody directly.
        co_return co_await doneCallWithBody(s, procedure, QJsonDocument(args).toJson(QJsonDocument::Compact), logWords, done);
    }

    // The same with the arguments written already, in their own order.
    static Async<QJsonObject> doneCallWithBody(S *s, QString procedure, QByteArray args, QString logWords, QJsonObject done)
    {
        s->ensureAuthorized();
        auto call = s->client().rpcWithBody(procedure, args);
        PostgrestResult r = co_await call;
        // A failed procedure is logged and thrown, just as in mapCall; the prepared map does not
        // cover it.
        if (!r) {
            s->log(QStringLiteral("SuperadminService: ") + logWords + errorText(r.error()));
            throw SupabaseException(r.error());
        }
        // The backend's own map has precedence. The prepared one is returned only after a success
        // whose answer is not an object, for example null.
        if (r->data.isObject())
            co_return r->data.toObject();
        co_return done;
    }

    // The server function is the only route here, and its failure goes to the caller. The answer's
    // content is not looked at.
    static Async<void> resolve(S *s, QString incidentId)
    {
        s->ensureAuthorized();
        auto call = s->client().functions().invoke(kFunction, with(body("resolve-incident"), "incident_id", incidentId));
        SupabaseResult<QJsonValue> r = co_await call;
        if (!r)
            throw SupabaseException(r.error());
    }

    // Returns the number the procedure reports. A failed call, a null answer or one that is no
    // number gives 0; missing rights still throw.
    static Async<qint64> purge(S *s)
    {
        s->ensureAuthorized();
        auto call = s->client().rpc("purge_expired_daily_backups");
        PostgrestResult r = co_await call;
        if (!r) {
            s->log(QStringLiteral("SuperadminService: purgeExpiredBackups RPC failed: ") + errorText(r.error()));
            co_return 0;
        }
        if (r->data.isNull() || r->data.isUndefined())
            co_return 0;
        if (!r->data.isDouble()) {
            s->log(QStringLiteral("SuperadminService: purgeExpiredBackups RPC failed: answer is not a number"));
            co_return 0;
        }
        // JSON numbers arrive as doubles; the cast drops a fraction, if there is one.
        co_return static_cast<qint64>(r->data.toDouble());
    }

    // Asks the server function to move the parishes and falls back to updating the tables one
    // parish at a time. Both routes return a map.
    static Async<QJsonObject> assign(S *s, QString diocese, QStringList parishIds)
    {
        s->ensureAuthorized();
        SupabaseClient &c = s->client();
        QJsonObject request = with(body("assign-parishes-to-diocese"), "diocese", diocese);
        request.insert("parish_ids", QJsonArray::fromStringList(parishIds));
        auto call = c.functions().invoke(kFunction, request);
        SupabaseResult<QJsonValue> r = co_await call;
        // Only an object ends the work here. A successful answer of another kind goes on to the
        // direct updates without a log line, because the log below is for errors.
        if (r && r->isObject())
            co_return r->toObject();
        if (!r)
            s->log(QStringLiteral("SuperadminService: assignParishesToDiocese edge function error: ")
                   + errorText(r.error()));
        QJsonObject change = with(QJsonObject(), "diocese", diocese);
        // The parishes are handled in turn and nothing is rolled back. With three ids and a
        // failure at the second, the first stays changed and the third is not attempted. An empty
        // list skips the loop and reports 0 assigned.
        for (const QString &id : parishIds) {
            auto configCall = c.from("parish_configurations").update(change).eq("id", id).execute();
            PostgrestResult config = co_await configCall;
            // The configuration row is the one that counts: the overview and the directory read
            // the diocese from it, so its failure stops the assignment.
            if (!config) {
                s->log(QStringLiteral("SuperadminService: direct parish update error: ") + errorText(config.error()));
                throw SupabaseException(config.error());
            }
            auto parishCall = c.from("parishes").update(change).eq("id", id).execute();
            PostgrestResult parish = co_await parishCall;
            (void)parish; // a parish row that cannot be updated does not stop the assignment
        }
        QJsonObject done = with(QJsonObject(), "status", "success");
        done.insert("diocese", diocese);
        done.insert("assigned_count", parishIds.size());
        // The number replaces %1 first and the diocese goes in last, so a percent sign within the
        // name is not taken for a placeholder.
        done.insert("message",
                    QStringLiteral("Pomyślnie przyporządkowano %1 parafii do %2.").arg(parishIds.size()).arg(diocese));
        co_return done;
    }
};

// The client may be null: isSuperadmin() then answers false and client() throws. A missing log
// sink is allowed too, see log().
SuperadminService::SuperadminService(SupabaseClient *client, QStringList operatorEmails, int cacheSeconds, Clock clock,
                                     LogSink log)
    : m_client(client), m_cacheSeconds(cacheSeconds), m_clock(std::move(clock)), m_log(std::move(log))
{
    // Addresses are stored lowered and trimmed, the same form isSuperadmin() gives the user's
    // email before it compares. Blank entries are dropped.
    for (const QString &e : operatorEmails)
        if (!e.trimmed().isEmpty())
            m_operatorEmails.append(e.toLower().trimmed());
}

// Splits a comma-separated setting into lowered, trimmed entries. The text "ONE, ,Two" gives "one"
// and "two": SkipEmptyParts drops empty parts, and the test in the loop drops those made of
// spaces.
QStringList SuperadminService::parseOperatorList(const QString &setting)
{
    QStringList list;
    for (const QString &part : setting.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            list.append(part.toLower().trimmed());
    return list;
}

// Turns a missing client into the "not configured" exception, so the routes can use the reference
// without testing for null.
SupabaseClient &SuperadminService::client() const
{
    if (!m_client)
        throw SupabaseException(SupabaseError::notConfigured());
    return *m_client;
}

void SuperadminService::log(const QString &line) const
{
    // Lines go to the injected sink when there is one, otherwise to the application's logger.
    if (m_log)
        m_log(line);
    else
        SecureLoggerImpl::write(line);
}

// Two ways to qualify: the email is on the operator list, or the account's app metadata carries
// the role. Without a client or a signed-in user the answer is false.
bool SuperadminService::isSuperadmin() const
{
    if (!m_client)
        return false;
    const std::optional<AuthUser> user = m_client->auth().currentUser();
    if (!user || user->isEmpty())
        return false;
    const QString email = user->email.toLower().trimmed();
    // An account without an email cannot match the list and is left to the role test below, which
    // is exact in both type and letter case.
    if (!email.isEmpty() && m_operatorEmails.contains(email))
        return true;
    // App metadata only: the user may write their own user metadata.
    return user->appMetadata.value(QStringLiteral("role")) == QJsonValue(QStringLiteral("superadmin"));
}

// Throws unless the current user is an operator. It asks anew on each call and remembers nothing,
// so a change of user takes effect at the next operation.
void SuperadminService::ensureAuthorized() const
{
    if (!isSuperadmin())
        throw SuperadminException(guardMessage);
}

// Clears both halves together; a time left without its list would make the status report a valid
// cache that overview() could not use.
void SuperadminService::clearParishesCache()
{
    m_cache.reset();
    m_cacheTime.reset();
}

// Describes the age of the cached overview for display, without starting a load.
QVariantMap SuperadminService::getStatsVerificationStatus() const
{
    QVariantMap status;
    // No time means nothing has been stored yet or the cache was cleared; only then is lastUpdated
    // an invalid QVariant.
    if (!m_cacheTime) {
        status.insert("lastUpdated", QVariant());
        status.insert("isCacheValid", false);
        status.insert("isPendingCron", true);
        status.insert("statusText", QStringLiteral("Oczekuje na synchronizację wg harmonogramu (cron)"));
        return status;
    }
    // The same comparison as in overview(), so "valid" here means that the next overview call
    // would be answered from the cache.
    const bool valid = m_cacheTime->secsTo(now()) < m_cacheSeconds;
    // Only the text is in local time; lastUpdated below carries the stored value itself.
    const QString hhmm = m_cacheTime->toLocalTime().toString(QStringLiteral("HH:mm"));
    status.insert("lastUpdated", *m_cacheTime);
    status.insert("isCacheValid", valid);
    status.insert("isPendingCron", !valid);
    status.insert("statusText", valid ? QStringLiteral("Dane zaktualizowane: ") + hhmm
                                            + QStringLiteral(" • Status: Aktualne (pamięć podręczna)")
                                      : QStringLiteral("Dane z ") + hhmm
                                            + QStringLiteral(" • Oczekuje na harmonogram cron lub wymuszenie"));
    return status;
}

// The name passed to procedures as the caller. It tests m_client itself instead of using client(),
// because some callers read it before the rights are checked and it must not throw there.
QString SuperadminService::actingOperator() const
{
    const std::optional<AuthUser> user = m_client ? m_client->auth().currentUser() : std::nullopt;
    return user && !user->email.isEmpty() ? user->email : QStringLiteral("superadmin");
}

// The public methods from here on start a coroutine and return its future; the work and the checks
// are in SuperadminRoutes.
QFuture<QList<SuperadminParishOverview>> SuperadminService::getParishesOverview() { return SuperadminRoutes::overview(this); }
QFuture<QList<SuperadminDioceseOverview>> SuperadminService::getDiocesesOverview() { return SuperadminRoutes::dioceses(this); }
QFuture<QList<UserAccountEntry>> SuperadminService::getUsersDirectory() { return SuperadminRoutes::users(this); }
QFuture<SuperadminFinancialSummary> SuperadminService::getFinancialSummary() { return SuperadminRoutes::financials(this); }
QFuture<SystemTelemetry> SuperadminService::getSystemTelemetry() { return SuperadminRoutes::telemetry(this); }

QFuture<QList<SystemIncidentEntry>> SuperadminService::getParishIncidents(std::optional<QString> parishId)
{
    return SuperadminRoutes::incidents(this, std::move(parishId));
}

QFuture<QList<ParishBackupSnapshot>> SuperadminService::getParishBackups(QString parishId)
{
    return SuperadminRoutes::backups(this, std::move(parishId));
}

QFuture<QList<QJsonObject>> SuperadminService::getParishAuditLogs(QString parishId)
{
    return SuperadminRoutes::auditLogs(this, std::move(parishId));
}

QFuture<std::optional<QJsonObject>> SuperadminService::getParishConfiguration(QString parishId)
{
    return SuperadminRoutes::configuration(this, std::move(parishId));
}

QFuture<void> SuperadminService::resolveIncident(QString incidentId) { return SuperadminRoutes::resolve(this, incidentId); }
QFuture<qint64> SuperadminService::purgeExpiredBackups() { return SuperadminRoutes::purge(this); }

// The arguments are built before mapCall checks the rights. That is harmless to the backend, since
// the request is sent only after the check.
QFuture<QJsonObject> SuperadminService::createAllSnapshots()
{
    return SuperadminRoutes::mapCall(this, "create_all_parish_snapshots", with(QJsonObject(), "p_caller", actingOperator()),
                                     "createAllSnapshots RPC error: ", "Błąd podczas uruchamiania masowych kopii");
}

// Takes no arguments; the procedure itself decides which parishes count as empty.
QFuture<QJsonObject> SuperadminService::cleanupEmptyParishes()
{
    return SuperadminRoutes::mapCall(this, "admin_cleanup_empty_parishes", QJsonObject(),
                                     "admin_cleanup_empty_parishes RPC error: ",
                                     "Błąd podczas czyszczenia pustych instancji parafialnych");
}

QFuture<ParishBackupSnapshot> SuperadminService::createParishSnapshot(QString parishId)
{
    return SuperadminRoutes::snapshot(this, std::move(parishId));
}

// Sends the parish, the chosen backup and the operator's name. A failure or an answer that is no
// map throws, so a returned map means that the procedure answered.
QFuture<QJsonObject> SuperadminService::restoreParishSnapshot(QString parishId, QString backupId)
{
    QJsonObject args = with(QJsonObject(), "p_parish_id", parishId);
    args.insert("p_backup_id", backupId);
    args.insert("p_admin_email", actingOperator());
    return SuperadminRoutes::mapCall(this, "restore_parish_from_snapshot", args, "restoreParishSnapshot RPC error: ",
                                     "Błąd podczas procedury przywracania danych parafii");
}

QFuture<QJsonObject> SuperadminService::unlockParishClaim(QString directoryId)
{
    // Returned only when the procedure succeeds without a map of its own.
    const QJsonObject done = doneMap({{"success", true},
                                      {"directory_id", directoryId},
                                      {"message", QStringLiteral("Blokada rejestracji parafii została pomyślnie zdjęta.")}});
    return SuperadminRoutes::doneCall(this, "unlock_parish_claim", with(QJsonObject(), "p_directory_id", directoryId),
                                      "unlockParishClaim direct RPC error: ", done);
}

// The email is trimmed and lowered for the procedure, while the prepared answer repeats it as it
// was typed.
QFuture<QJsonObject> SuperadminService::transferParishOwnership(QString parishId, QString newOwnerEmail)
{
    QJsonObject args = with(QJsonObject(), "p_parish_id", parishId);
    args.insert("p_new_user_email", newOwnerEmail.trimmed().toLower());
    const QJsonObject done =
        doneMap({{"success", true},
                 {"parish_id", parishId},
                 {"new_user_email", newOwnerEmail},
                 {"message", QStringLiteral("Dyspozycja zmiany konta proboszcza została zarejestrowana w systemie.")}});
    return SuperadminRoutes::doneCall(this, "transfer_parish_ownership", args, "transferParishOwnership RPC error: ",
                                      done);
}

// Fields left unset in the edit are not sent, see detailsArgs().
QFuture<QJsonObject> SuperadminService::updateParishDetails(QString parishId, QString name, ParishDetailsEdit fields)
{
    return SuperadminRoutes::mapCall(this, "admin_update_parish_details", detailsArgs(parishId, name, fields),
                                     "admin_update_parish_details RPC error: ",
                                     "Błąd podczas aktualizacji danych parafii");
}

QFuture<QJsonObject> SuperadminService::assignParishesToDiocese(QString diocese, QStringList parishIds)
{
    return SuperadminRoutes::assign(this, std::move(diocese), std::move(parishIds));
}

QFuture<QJsonObject> SuperadminService::createManualAccount(QString email, QString password, QString role,
                                                            QString name, db::JsonObject metadata)
{
    // The password goes out as the procedure's parameter only; no log line or result carries it.
    // The metadata keeps the order the dialog wrote it in.
    const db::JsonObject args{{QStringLiteral("p_email"), email.trimmed().toLower()},
                              {QStringLiteral("p_password"), password},
                              {QStringLiteral("p_role"), role},
                              {QStringLiteral("p_name"), name},
                              {QStringLiteral("p_metadata"), metadata}};
    // Repeats the email as typed, although the procedure receives it trimmed and lowered. It is
    // returned when the procedure sends no map.
    const QJsonObject done =
        doneMap({{"status", "success"},
                 {"email", email},
                 {"role", role},
                 {"name", name},
                 {"message", QStringLiteral("Konto zostało pomyślnie utworzone w rejestrze platformy.")}});
    // Goes to doneCallWithBody directly: passing through QJsonObject would sort the keys, while
    // args.toJson() keeps the order written above.
    return SuperadminRoutes::doneCallWithBody(this, "admin_create_account", args.toJson(),
                                              "admin_create_account RPC error: ", done);
}

// The dump is passed on unread; no check of its content happens here before the procedure receives
// it.
QFuture<QJsonObject> SuperadminService::importParishData(QString parishId, QJsonObject dump)
{
    QJsonObject args = with(QJsonObject(), "p_parish_id", parishId);
    args.insert("p_dump", dump);
    return SuperadminRoutes::mapCall(this, "import_parish_data", args, "importParishData RPC error: ",
                                     "Nie udało się zaimportować danych parafii");
}

// The answer must be a map and is returned as the procedure sent it.
QFuture<QJsonObject> SuperadminService::exportParishData(QString parishId)
{
    return SuperadminRoutes::mapCall(this, "export_parish_data", with(QJsonObject(), "p_parish_id", parishId),
                                     "exportParishData RPC error: ", "Nie udało się wyeksportować danych parafii");
}
