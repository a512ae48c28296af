/*
 * Keeps two fixed lists, the table declarations in creation order and the indexes of a new
 * database, and turns an index entry into its SQL. Both lists are function-local statics, built at
 * the first call and handed out by const reference, so callers share one copy for the life of the
 * program. The two table lookups walk the same list, one yielding a position and the other the
 * declaration itself. Index entries refer to tables and columns by plain SQL text, so nothing here
 * ties them to the declarations: a renamed column has to be changed in both places.
 */
#include "data/local/schema.h"

#include "data/local/tables/audit_logs.h"
#include "data/local/tables/baptisms.h"
#include "data/local/tables/confirmations.h"
#include "data/local/tables/families.h"
#include "data/local/tables/family_audit_logs.h"
#include "data/local/tables/family_card_children.h"
#include "data/local/tables/family_card_couples.h"
#include "data/local/tables/family_card_other_residents.h"
#include "data/local/tables/family_card_people.h"
#include "data/local/tables/family_card_versions.h"
#include "data/local/tables/family_members.h"
#include "data/local/tables/family_roles.h"
#include "data/local/tables/first_communions.h"
#include "data/local/tables/fundraising_campaigns.h"
#include "data/local/tables/funerals.h"
#include "data/local/tables/intention_types.h"
#include "data/local/tables/intentions.h"
#include "data/local/tables/marriages.h"
#include "data/local/tables/mass_schedules.h"
#include "data/local/tables/masses.h"
#include "data/local/tables/newsletter_campaigns.h"
#include "data/local/tables/offering_categories.h"
#include "data/local/tables/offerings.h"
#include "data/local/tables/parish_configurations.h"
#include "data/local/tables/parishes.h"
#include "data/local/tables/priests.h"
#include "data/local/tables/sync_outbox.h"
#include "data/local/tables/sync_timestamps.h"
#include "data/local/tables/two_factor_auth.h"
#include "data/local/tables/user_device_tokens.h"

#include <cstring>

namespace db {

// The list holds pointers to the static declarations of the table traits, not copies, so an entry
// can be compared by address and stays valid as long as the program runs.
const QList<const TableDef *> &schemaTables()
{
    // The order is part of the contract: schemaTableIndex() reports positions in this very list.
    // An entry put in the middle shifts the index of each one after it, while one added at the end
    // leaves the earlier positions alone.
    static const QList<const TableDef *> tables = {
        &TableTraits<Parish>::def,
        &TableTraits<ParishConfigurationRow>::def,
        &TableTraits<SyncOutboxRow>::def,
        &TableTraits<PriestRow>::def,
        &TableTraits<Family>::def,
        &TableTraits<FamilyMember>::def,
        &TableTraits<FamilyCardVersion>::def,
        &TableTraits<FamilyCardPerson>::def,
        &TableTraits<FamilyCardCouple>::def,
        &TableTraits<FamilyCardChild>::def,
        &TableTraits<FamilyCardOtherResident>::def,
        &TableTraits<Baptism>::def,
        &TableTraits<FirstCommunionEntry>::def,
        &TableTraits<FuneralRow>::def,
        &TableTraits<Marriage>::def,
        &TableTraits<Confirmation>::def,
        &TableTraits<IntentionType>::def,
        &TableTraits<Mass>::def,
        &TableTraits<Intention>::def,
        &TableTraits<SyncTimestamp>::def,
        &TableTraits<MassSchedule>::def,
        &TableTraits<AuditLogData>::def,
        &TableTraits<TwoFactorAuthData>::def,
        &TableTraits<FamilyRoleRow>::def,
        &TableTraits<FamilyAuditLogRow>::def,
        &TableTraits<OfferingCategory>::def,
        &TableTraits<OfferingRow>::def,
        &TableTraits<UserDeviceTokenRow>::def,
        &TableTraits<FundraisingCampaignEntry>::def,
        &TableTraits<NewsletterCampaignEntry>::def,
    };
    return tables;
}

// Compares the characters, not the pointers, so a name from any buffer matches as long as it is
// spelled exactly the same, case included. The first entry gives 0, which is a valid result:
// callers must test for a negative value, not for zero.
int schemaTableIndex(const char *sqlName)
{
    // strcmp() must not be given a null pointer, so a null name is answered as an unknown one.
    if (!sqlName)
        return -1;
    const auto &tables = schemaTables();
    for (int i = 0; i < tables.size(); ++i)
        if (std::strcmp(tables[i]->sqlName, sqlName) == 0)
            return i;
    return -1;
}

// The same exact, case-sensitive search for a name held as UTF-16 text. An unknown or empty name
// ends in nullptr, which the caller has to check before using the result.
const TableDef *schemaTable(QStringView sqlName)
{
    for (const TableDef *t : schemaTables())
        if (sqlName == QLatin1StringView(t->sqlName))
            return t;
    return nullptr;
}

// `where` decides two things at once: an entry with a condition becomes a partial UNIQUE index,
// one without becomes a plain index over all rows. A unique index over all rows, or a partial one
// that is not unique, cannot be expressed with this struct.
QString IndexDef::createSql() const
{
    // %1 is either "UNIQUE " with its trailing blank or nothing, so the lookup entry for communion
    // dates gives "CREATE INDEX IF NOT EXISTS idx_first_communions_date ON first_communions
    // (communion_date)". Because of IF NOT EXISTS, an index already present under that name is
    // left as it is, even if its columns differ.
    QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                      .arg(where ? QStringLiteral("UNIQUE ") : QString(), QString::fromLatin1(name),
                           QString::fromLatin1(table), QString::fromLatin1(columns));
    if (where)
        sql += QStringLiteral(" WHERE ") + QString::fromLatin1(where);
    return sql;
}

const QList<IndexDef> &creationIndexes()
{
    // The unique entries leave out empty numbers and deleted rows. Two live baptisms of one parish
    // cannot both have number "12", but several may have an empty number, and deleting the first
    // (is_deleted = 1) frees "12" for another row. In the entries that begin with parish_id, the
    // column order lets a query fix the parish and then search or sort by the columns that follow.
    static const QList<IndexDef> indexes = {
        {"idx_baptisms_parish_number_unique", "baptisms", "parish_id, baptism_number",
         "baptism_number != '' AND is_deleted = 0"},
        {"idx_marriages_parish_certificate_number_unique", "marriages", "parish_id, certificate_number",
         "certificate_number != '' AND is_deleted = 0"},
        {"idx_confirmations_parish_certificate_number_unique", "confirmations", "parish_id, certificate_number",
         "certificate_number != '' AND is_deleted = 0"},
        {"idx_first_communions_parish_certificate_number_unique", "first_communions", "parish_id, certificate_number",
         "certificate_number != '' AND is_deleted = 0"},
        {"idx_funerals_parish_act_number_unique", "funerals", "parish_id, funeral_act_number",
         "funeral_act_number != '' AND is_deleted = 0"},
        {"idx_first_communions_date", "first_communions", "communion_date", nullptr},
        {"idx_confirmations_date", "confirmations", "date_of_confirmation", nullptr},
        {"idx_marriages_date", "marriages", "date_of_marriage", nullptr},
        {"idx_funerals_dates", "funerals", "funeral_date, death_date", nullptr},
        {"idx_family_members_names", "family_members", "last_name, first_name", nullptr},
        {"idx_baptisms_parish_names", "baptisms", "parish_id, baptized_last_name, baptized_first_name", nullptr},
        {"idx_baptisms_parish_date", "baptisms", "parish_id, baptism_date", nullptr},
        {"idx_marriages_parish_names", "marriages", "parish_id, husband_last_name, wife_last_name", nullptr},
        {"idx_marriages_parish_date", "marriages", "parish_id, date_of_marriage", nullptr},
        {"idx_funerals_parish_names", "funerals", "parish_id, deceased_last_name, deceased_first_name", nullptr},
        {"idx_funerals_parish_date", "funerals", "parish_id, funeral_date", nullptr},
        {"idx_intentions_parish_date", "intentions", "parish_id, intention_date", nullptr},
        {"idx_audit_logs_created", "audit_logs", "created_at, id", nullptr},
        // Every write looks up its record's pending outbox row; without this each one scans the queue.
        {"idx_sync_outbox_record", "sync_outbox", "table_name, record_id, status", nullptr},
        // The card file reads a family's members everywhere.
        {"idx_family_members_family", "family_members", "family_id", nullptr},
    };
    return indexes;
}

} // namespace db
