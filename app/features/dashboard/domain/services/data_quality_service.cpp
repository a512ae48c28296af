/*
 * Scans a parish's live records for data problems and writes repairs back to the local database,
 * singly or as a batch. A scan reads the tables one after another on the database worker, starts
 * the rules for a table once its rows are in, joins the findings in table order and can then let
 * the assistant replace up to ten proposals. A repair runs as one transaction on the worker:
 * applyOnConnection picks the table by the issue's target type, and repairRow changes the row,
 * logs it and queues it in the outbox. The columns open to repairs come from the list in
 * repairTarget, so an issue with another key changes nothing.
 */
#include "features/dashboard/domain/services/data_quality_service.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "core/domain/parish_place.h"
#include "base/error/exceptions.h"
#include "base/async/future_utils.h"
#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"
#include "data/local/tables/parish_configurations.h"
#include "features/dashboard/domain/services/data_quality_rules.h"
#include "features/dashboard/domain/services/open_router_data_quality_service.h"
#include "features/dashboard/domain/services/parish_filter.h"

#include <QDateTime>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The columns a repair may write, per target; nothing else ever reaches an UPDATE.
struct RepairTarget {
    QStringList columns;
    // The issue key that stands for a whole act being a duplicate, not for a column. Empty for the
    // tables without act numbers, where repairRow skips the duplicate branch.
    QString duplicateKey;
    // Where the answer to a duplicate issue goes when it is a new number and not a deletion.
    QString actNumberColumn;
};

// Looks the entry up by the enum's numeric value, so the rows below must stay in the order of
// DataQualityTargetType. Two swapped rows would still compile, but one table would then be offered
// the columns of another.
const RepairTarget &repairTarget(DataQualityTargetType type)
{
    static const RepairTarget targets[dataQualityTargetTypeCount] = {
        {{u"address_city"_s, u"address_postal_code"_s, u"address_street"_s, u"family_name"_s}, {}, {}},
        {{u"first_name"_s, u"last_name"_s, u"contact_info"_s}, {}, {}},
        {{u"birth_certificate_number"_s, u"birth_place"_s, u"baptized_first_name"_s, u"baptized_last_name"_s,
          u"baptism_number"_s},
         u"duplicate_baptism_act"_s,
         u"baptism_number"_s},
        {{u"certificate_number"_s, u"husband_first_name"_s, u"husband_last_name"_s, u"wife_first_name"_s,
          u"wife_last_name"_s, u"place_of_marriage"_s},
         u"duplicate_marriage_act"_s,
         u"certificate_number"_s},
        {{u"burial_place"_s, u"funeral_act_number"_s, u"deceased_first_name"_s, u"deceased_last_name"_s,
          u"death_place"_s, u"cause_of_death"_s},
         u"duplicate_funeral_act"_s,
         u"funeral_act_number"_s},
        {{u"certificate_number"_s, u"confirmation_name"_s, u"first_name"_s, u"last_name"_s,
          u"place_of_confirmation"_s},
         u"duplicate_confirmation_act"_s,
         u"certificate_number"_s},
        {{u"first_name"_s, u"last_name"_s, u"celebrant_name"_s, u"school_name"_s, u"class_name"_s,
          u"certificate_number"_s, u"place_of_communion"_s, u"father_name"_s, u"mother_name"_s},
         u"duplicate_first_communion_act"_s,
         u"certificate_number"_s},
        {{u"description"_s, u"ordered_by"_s, u"time"_s, u"amount"_s}, {}, {}},
        {{u"donor_name"_s, u"description"_s, u"amount"_s}, {}, {}},
    };
    return targets[int(type)];
}

// Tells the two possible answers to a duplicate issue apart: remove the act, or give it another
// number. An empty value counts as removal, as does text that contains one of the two Polish words
// in any letter case: "Usuń akt" removes, "12/2020" becomes the new act number.
bool meansDelete(const QString &value)
{
    const QString lower = value.toLower();
    return value.isEmpty() || value == u"Usunięcie zduplikowanego aktu" || lower.contains(u"usuń") ||
           lower.contains(u"usunięcie");
}

// Accepts a decimal comma as well as a point: "12,50" becomes "12.50" and reads as 12.5. A text
// with two separators such as "1,234.50" turns into "1.234.50", does not parse and throws.
double readAmount(const QString &value)
{
    QString text = value;
    text.replace(u',', u'.');
    bool ok = false;
    const double amount = text.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw CacheException(u"Nieprawidłowa kwota: \u201E"_s + value + u"\u201D"_s);
    return amount;
}

QString jsonText(const db::JsonObject &values) { return QString::fromUtf8(values.toJson()); }

// The parish an audit row of the record goes to: its own, for a family member without one
// its family's.
std::optional<QString> auditParish(db::Connection &c, const db::JsonObject &row)
{
    // An empty string counts as no parish, just like null, and leads on to the family.
    const db::JsonValue own = row.value(u"parish_id"_s);
    if (own.isString() && !own.toString().isEmpty())
        return own.toString();
    const db::JsonValue family = row.value(u"family_id"_s);
    if (!family.isString())
        return std::nullopt;
    const QVariant parish =
        c.queryValue(u"SELECT parish_id FROM families WHERE id = ?"_s, {family.toString()});
    return parish.isNull() ? std::nullopt : std::optional<QString>(parish.toString());
}

// Another live act of the parish under the same number, as the scan compares numbers. Without
// one the act to be removed is no duplicate (any more): it keeps its number and its place.
template <typename Row>
bool hasLiveTwin(db::Connection &c, const db::Table<Row> &table, const QString &numberColumn, const Row &row)
{
    // The number is read through the row's snake-case map because the column name differs between
    // tables. It is trimmed and lowered here as the SQL does for the stored side, so " 12/A" and
    // "12/a" are the same number.
    const QString number = rowToSnakeMap(row).value(numberColumn).toString();
    // The column comes from the fixed list above.
    return c.count(table, db::Where{u"id <> ? AND is_deleted = 0 AND parish_id = ? AND unicode_lower(trim("_s +
                                        numberColumn + u")) = ?"_s,
                                    {row.id, row.parishId, DataQualityNormalizers::trimmed(number).toLower()}}) > 0;
}

// Repairs one row in three stages: turn the issue into a set of column changes, update the row,
// then record the result for the audit journal and the outbox. It opens no transaction itself, so
// it relies on the caller's to keep those writes together.
template <typename Row>
DataQualityFixOutcome repairRow(db::Connection &c, const db::Table<Row> &table, const QString &tableName,
                                const DataQualityIssue &issue, const QString &value, const RepairContext &context)
{
    const RepairTarget &target = repairTarget(issue.targetType);
    QVariantMap change;
    bool deletes = false;
    // The duplicate key is tested first because it is a made-up key that is not in the columns
    // list. The answer decides which real column changes: is_deleted for a removal, the act number
    // otherwise.
    if (!target.duplicateKey.isEmpty() && issue.columnKey == target.duplicateKey) {
        deletes = meansDelete(value);
        if (deletes)
            change.insert(u"is_deleted"_s, 1);
        else
            change.insert(target.actNumberColumn, value);
    } else if (target.columns.contains(issue.columnKey)) {
        // The amount goes in as a number, the other columns as text. A value that does not parse
        // throws here, before the row has been touched.
        if (issue.columnKey == u"amount")
            change.insert(u"amount"_s, readAmount(value));
        else
            change.insert(issue.columnKey, value);
    } else {
        return DataQualityFixOutcome::noDataColumn;
    }
    const auto before = c.selectById(table, issue.targetId);
    if (!before)
        return DataQualityFixOutcome::written;
    // Compiles the twin check just for row types whose parishId has isEmpty(); hasLiveTwin reads
    // that member, so the branch could not be built for a type without it.
    if constexpr (requires { before->parishId.isEmpty(); }) {
        // The scan may be older than the data: the twin can have been removed or renumbered since.
        // A user's own decision to delete is not questioned, only an automatic one.
        if (deletes && context.automatic && !hasLiveTwin(c, table, target.actNumberColumn, *before))
            return DataQualityFixOutcome::keptUnique;
    }
    // Marks the row as a fresh local edit: a revision of 4 becomes 5, and is_synced drops to 0.
    // These go into the same UPDATE as the repaired column, so neither is stored without the
    // other.
    change.insert(u"revision"_s, before->revision + 1);
    change.insert(u"updated_at"_s, db::DateTime::nowUtc().storedSeconds());
    change.insert(u"is_synced"_s, 0);
    c.update(table, change, db::Where{u"id = ?"_s, {issue.targetId}});
    // Read again after the UPDATE, so that the audit row and the outbox carry the record as
    // stored, including the new revision and time.
    if (const auto after = c.selectById(table, issue.targetId)) {
        const db::JsonObject old = rowToSnakeMap(*before);
        const db::JsonObject now = rowToSnakeMap(*after);
        // The journal and the record's history show what the repair did, beside its outbox row.
        AuditLogMixin::logAudit(c, context.user, tableName, deletes ? u"delete"_s : u"update"_s, auditParish(c, now),
                                issue.targetId, jsonText(old), jsonText(now));
        OutboxWriter::enqueueOutbox(c, now, issue.targetId, tableName);
    }
    return DataQualityFixOutcome::written;
}

template <typename Row>
QList<Row> readTable(db::Connection &c, const db::Table<Row> &table, const QString &parishId)
{
    // Deleted rows are left out here, so the rules do not see them. The order by created_at with
    // id as tie-breaker keeps the issues in the same order from one scan to the next over the same
    // rows.
    db::Where where{u"is_deleted = 0 AND "_s, {}};
    where.sql += parishCondition(parishId, ParishMatch::exact, where.args);
    return c.select(table, where, u"created_at, id"_s);
}

// The tables by their definitions alone: work still queued when a database goes away must not
// reach into it.
struct Tables {
    db::FamiliesTable families;
    db::FamilyMembersTable familyMembers;
    db::BaptismsTable baptisms;
    db::MarriagesTable marriages;
    db::FuneralsTable funerals;
    db::ConfirmationsTable confirmations;
    db::FirstCommunionsTable firstCommunions;
    db::IntentionsTable intentions;
    db::OfferingsTable offerings;
};

// One shared set, built on first use; static initialisation is thread-safe in C++, so workers may
// race to the first call.
const Tables &tables()
{
    static const Tables t;
    return t;
}

// Reads the scanned tables in the rules' order, handing each to `take` as an input of that
// table alone.
template <typename Take>
void readScanTables(db::Connection &c, const QString &parishId, Take take)
{
    const Tables &d = tables();
    // `field` is a pointer to one of the input's lists. The part handed on has that list filled
    // and the others empty, so the rules run on it yield the findings of one table.
    auto one = [&](auto field, auto rows) {
        DataQualityScanInput part;
        part.*field = std::move(rows);
        take(std::move(part));
    };
    QList<db::Family> families = readTable(c, d.families, parishId);
    // Members are read for every parish and filtered below through their family, because a member
    // row may carry no parish of its own.
    QList<db::FamilyMember> members = readTable(c, d.familyMembers, QString());
    // The ids come from the live families just read, so a member of a deleted family drops out
    // too. With families F1 and F2 in the parish, a member of F3 is removed. This has to happen
    // before the family list is moved away below. A scan without a parish keeps the members as
    // read.
    if (!parishId.isEmpty()) {
        QSet<QString> familyIds;
        for (const auto &f : families)
            familyIds.insert(f.id);
        members.removeIf([&](const db::FamilyMember &m) { return !familyIds.contains(m.familyId); });
    }
    one(&DataQualityScanInput::families, std::move(families));
    one(&DataQualityScanInput::members, std::move(members));
    one(&DataQualityScanInput::baptisms, readTable(c, d.baptisms, parishId));
    one(&DataQualityScanInput::marriages, readTable(c, d.marriages, parishId));
    one(&DataQualityScanInput::funerals, readTable(c, d.funerals, parishId));
    one(&DataQualityScanInput::confirmations, readTable(c, d.confirmations, parishId));
    one(&DataQualityScanInput::firstCommunions, readTable(c, d.firstCommunions, parishId));
    one(&DataQualityScanInput::intentions, readTable(c, d.intentions, parishId));
    one(&DataQualityScanInput::offerings, readTable(c, d.offerings, parishId));
}

// The scanned parish's own name and address: a birth place that is the parish is no town.
void readParishPlace(db::Connection &c, const QString &parishId, DataQualityScanInput &in)
{
    // A scan over all parishes has no single name or address to compare with, so both stay empty.
    if (parishId.isEmpty())
        return;
    static const db::ParishConfigurationsTable parishes;
    const auto parish = c.select(parishes, db::Where{u"id = ?"_s, {parishId}});
    if (parish.isEmpty())
        return;
    const auto &p = parish.first();
    in.parishName = p.name;
    in.parishAddress = parishPlaceText(std::nullopt, p.addressStreet, p.addressPostalCode, p.addressCity);
}

// The rules of each table, started as soon as its rows are read: they run while the next table
// is read, and what they find is joined in the tables' order.
struct StartedScan {
    // The sum over the parts; the health score needs the size of the whole scan, not of one table.
    int totalRecords = 0;
    QList<QFuture<QList<DataQualityIssue>>> parts;
};

} // namespace

// Keeps a reference to the database, which therefore has to outlive the service.
DataQualityService::DataQualityService(db::AppDatabase &database, OpenRouterDataQualityService *assistant)
    : m_database(database), m_assistant(assistant)
{
}

// Picks the same issues whenever it is given the same list. scanParishData depends on this: it
// calls once to build the question and again to check the answer.
QList<DataQualityIssue> DataQualityService::assistantCandidates(const QList<DataQualityIssue> &issues)
{
    QList<DataQualityIssue> out;
    for (const auto &i : issues) {
        // The limit counts accepted issues, not those looked at: if the first three of thirty are
        // unsuitable, the tenth pick is the thirteenth issue at the earliest.
        if (out.size() == 10)
            break;
        if (!i.autoFixable || !i.storedValue || i.columnKey.startsWith(u"duplicate_") || i.columnKey == u"amount")
            continue;
        out.append(i);
    }
    return out;
}

QFuture<DataQualityReport> DataQualityService::scanParishData(const QString &parishId, bool useAssistant)
{
    // Taken once, so that the rules of every table judge dates against the same moment however
    // long the reading takes.
    const QDateTime now = QDateTime::currentDateTime();
    // Finished here: the assistant's step and the caller's are bound to objects of this thread.
    QFuture<DataQualityReport> rules = finishedHere(
        m_database
            .submit([parishId, now](db::Connection &c) {
                StartedScan started;
                DataQualityScanInput parish;
                // Comes before the tables because each part copies the name and address before its
                // rules start.
                readParishPlace(c, parishId, parish);
                readScanTables(c, parishId, [&](DataQualityScanInput part) {
                    part.parishName = parish.parishName;
                    part.parishAddress = parish.parishAddress;
                    started.totalRecords += part.totalRecords();
                    // The part is moved into the job, which then owns its rows and needs neither
                    // the connection nor the service.
                    started.parts.append(QtConcurrent::run(
                        [part = std::move(part), now] { return DataQualityRules::evaluate(part, now); }));
                });
                return started;
            })
            .then(QtFuture::Launch::Async, [](const StartedScan &started) {
                DataQualityReport report;
                report.totalRecords = started.totalRecords;
                // result() blocks until that part is finished, so the issues are appended in table
                // order even if a later table was quicker.
                for (QFuture<QList<DataQualityIssue>> part : started.parts)
                    report.issues += part.result();
                report.healthScore = DataQualityRules::healthScore(report.issues, report.totalRecords);
                return report;
            }));
    if (!useAssistant || !m_assistant)
        return rules;
    QPointer<OpenRouterDataQualityService> assistant = m_assistant;
    // Binding to the assistant runs this step in its thread. The step returns a future of its own,
    // which unwrap() flattens into the one the caller gets.
    return rules.then(assistant.data(), [assistant](DataQualityReport report) -> QFuture<DataQualityReport> {
        const QList<DataQualityIssue> candidates = assistantCandidates(report.issues);
        if (!assistant || candidates.isEmpty())
            return QtFuture::makeReadyFuture(report);
        QList<AssistantBatchItem> items;
        // The stored value can be dereferenced because assistantCandidates passes over issues
        // without one.
        for (const auto &i : candidates)
            items.append({i.issueId, i.columnKey, *i.storedValue, i.proposedValue});
        return assistant->analyzeFieldsBatch(items)
            .then([report](const AssistantSuggestions &answer) mutable {
                // Answers count just for the issues that were sent; an id the assistant made up or
                // mixed up must not alter another proposal.
                QSet<QString> asked;
                for (const auto &i : assistantCandidates(report.issues))
                    asked.insert(i.issueId);
                for (auto &issue : report.issues) {
                    if (!asked.contains(issue.issueId))
                        continue;
                    auto it = answer.constFind(issue.issueId);
                    if (it == answer.constEnd())
                        continue;
                    // A blank answer keeps the rules' proposal.
                    if (it->suggestedValue && !DataQualityNormalizers::isBlank(*it->suggestedValue))
                        issue.proposedValue = *it->suggestedValue;
                    // The note is taken over even when the suggested value was blank and the
                    // rules' proposal stays.
                    issue.assistantNote = it->explanation;
                }
                report.healthScore = DataQualityRules::healthScore(report.issues, report.totalRecords);
                return report;
            })
            .onFailed([report] { return report; });
    }).unwrap();
}

db::JsonObject DataQualityService::rowToOutboxPayload(const db::JsonObject &json, const QString &id)
{
    return rowToSnakeMap(json, id);
}

// Trims the value once for all tables, then chooses the table definition and the name under which
// the change is logged and queued. Spaces alone therefore become an empty value, which on a
// duplicate issue means deletion.
DataQualityFixOutcome DataQualityService::applyOnConnection(db::Connection &c, const DataQualityIssue &issue,
                                                            const QString &raw, const RepairContext &context)
{
    const Tables &d = tables();
    const QString value = DataQualityNormalizers::trimmed(raw);
    switch (issue.targetType) {
    case DataQualityTargetType::family:
        return repairRow(c, d.families, u"families"_s, issue, value, context);
    case DataQualityTargetType::familyMember:
        return repairRow(c, d.familyMembers, u"family_members"_s, issue, value, context);
    case DataQualityTargetType::baptism:
        return repairRow(c, d.baptisms, u"baptisms"_s, issue, value, context);
    case DataQualityTargetType::marriage:
        return repairRow(c, d.marriages, u"marriages"_s, issue, value, context);
    case DataQualityTargetType::funeral:
        return repairRow(c, d.funerals, u"funerals"_s, issue, value, context);
    case DataQualityTargetType::confirmation:
        return repairRow(c, d.confirmations, u"confirmations"_s, issue, value, context);
    case DataQualityTargetType::firstCommunion:
        return repairRow(c, d.firstCommunions, u"first_communions"_s, issue, value, context);
    case DataQualityTargetType::intention:
        return repairRow(c, d.intentions, u"intentions"_s, issue, value, context);
    case DataQualityTargetType::offering:
        return repairRow(c, d.offerings, u"offerings"_s, issue, value, context);
    }
    return DataQualityFixOutcome::noDataColumn;
}

QFuture<DataQualityFixOutcome> DataQualityService::applyManualFix(const DataQualityIssue &issue, const QString &value)
{
    return write(issue, value, false);
}

QFuture<DataQualityFixOutcome> DataQualityService::write(const DataQualityIssue &issue, const QString &value,
                                                         bool automatic)
{
    // The record, its audit row and its outbox row are written together or not at all.
    const RepairContext context{AuditUser::current(), automatic};
    // Captured by value because the job runs later on the worker, when the caller's arguments may
    // be gone. The context was filled beforehand, on the calling thread, for the same reason.
    return m_database.submit([issue, value, context](db::Connection &c) {
        return c.transaction([&] { return applyOnConnection(c, issue, value, context); });
    });
}

QFuture<void> DataQualityService::applyFix(const DataQualityIssue &issue)
{
    if (!issue.autoFixable)
        return QtFuture::makeReadyFuture();
    // The outcome is dropped, so a kept act looks like a written one to the caller; an exception
    // still travels through the future.
    return write(issue, issue.proposedValue, true).then([](DataQualityFixOutcome) {});
}

QFuture<int> DataQualityService::applyAllAutoFixes(const QList<DataQualityIssue> &issues)
{
    QList<DataQualityIssue> kept;
    for (const auto &i : issues)
        if (i.autoFixable)
            kept.append(i);
    // Nothing to do, so no transaction is queued.
    if (kept.isEmpty())
        return QtFuture::makeReadyFuture(0);
    const RepairContext context{AuditUser::current(), true};
    return m_database.submit([kept, context](db::Connection &c) {
        int applied = 0;
        // Issues run in list order and see the changes of those before them. If acts A and B share
        // number 5 and both are proposed for removal, A goes because B is still live; B then has
        // no twin, is kept, and the count is 1. Without the check both would vanish. An exception
        // from one issue leaves the whole batch's transaction.
        c.transaction([&] {
            for (const auto &issue : kept)
                if (applyOnConnection(c, issue, issue.proposedValue, context) != DataQualityFixOutcome::keptUnique)
                    ++applied;
        });
        return applied;
    });
}
