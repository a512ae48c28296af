/*
 * Joins a fixed map of access rules with the columns and primary keys read from the database,
 * giving one TableInfo for each table in that map. load() must run first: it makes two queries on
 * the connection it is given and returns either a full catalogue or an error text. After that,
 * table() and column() are plain lookups in memory that answer nullptr for an unknown name. Type
 * names go through two steps, from the database's short name to a ColumnType and from there to the
 * name used in a cast.
 */
#include "table_catalogue.h"

namespace {
// What the program fixes for a table, as opposed to what the database reports. The act names stay
// empty where a table sets none, and one can be set without the other, as for first_communions.
struct TableRules {
    AccessClass access;
    const char *actLocal = "";
    const char *actRemote = "";
};

const QHash<QString, TableRules> &tableRules()
{
    // Built on the first call and constant afterwards. Each call returns the same map, which lets
    // load() compare an iterator from one call with the end from another.
    static const QHash<QString, TableRules> rules = [] {
        QHash<QString, TableRules> r;
        for (const char *t : {"priests", "masses", "mass_schedules", "intentions", "intention_types", "families",
                              "family_members", "family_roles", "family_audit_logs", "family_card_versions",
                              "family_card_people", "family_card_couples", "family_card_children",
                              "family_card_other_residents", "offerings", "offering_categories",
                              "fundraising_campaigns", "newsletter_campaigns"})
            r.insert(QString::fromLatin1(t), {AccessClass::Parish});
        r.insert("baptisms", {AccessClass::Parish, "baptism_number", "document_number"});
        r.insert("confirmations", {AccessClass::Parish, "certificate_number", "document_number"});
        r.insert("marriages", {AccessClass::Parish, "certificate_number", "document_number"});
        r.insert("first_communions", {AccessClass::Parish, "certificate_number", ""});
        r.insert("funerals", {AccessClass::Parish, "funeral_act_number", "document_number"});
        r.insert("parishes", {AccessClass::ParishItself});
        r.insert("parish_configurations", {AccessClass::ParishItself});
        r.insert("campaign_milestones", {AccessClass::CampaignChild});
        r.insert("donor_wall_entries", {AccessClass::CampaignChild});
        for (const char *t : {"support_tickets", "module_settings", "document_settings", "two_factor_auth"})
            r.insert(QString::fromLatin1(t), {AccessClass::OwnRows});
        r.insert("user_parish_permissions", {AccessClass::Grants});
        r.insert("parishes_directory", {AccessClass::Directory});
        for (const char *t : {"audit_logs", "system_incidents", "parish_daily_backups", "donations"})
            r.insert(QString::fromLatin1(t), {AccessClass::OperatorData});
        return r;
    }();
    return rules;
}

// Keys are PostgreSQL's internal names, so a bigint column arrives as "int8". A type not listed,
// such as int4 or varchar, gives nullopt, and load() then fails.
std::optional<ColumnType> typeOf(const QString &udt)
{
    static const QHash<QString, ColumnType> types{
        {"text", ColumnType::Text},           {"int8", ColumnType::BigInt},     {"float8", ColumnType::Double},
        {"bool", ColumnType::Boolean},        {"timestamptz", ColumnType::Timestamptz},
        {"timestamp", ColumnType::Timestamp}, {"date", ColumnType::Date},       {"jsonb", ColumnType::Jsonb}};
    auto it = types.constFind(udt);
    return it == types.cend() ? std::nullopt : std::optional(*it);
}
} // namespace

const ColumnInfo *TableInfo::column(const QString &name) const
{
    // Exact, case-sensitive match; the pointer refers into this table's own list and lasts only as
    // long as that list is unchanged.
    for (const ColumnInfo &c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

QString TableCatalogue::castOf(ColumnType type)
{
    // With no default branch, a compiler can warn when a new ColumnType lacks a case here.
    switch (type) {
    case ColumnType::Text: return QStringLiteral("text");
    case ColumnType::BigInt: return QStringLiteral("bigint");
    case ColumnType::Double: return QStringLiteral("double precision");
    case ColumnType::Boolean: return QStringLiteral("boolean");
    case ColumnType::Timestamptz: return QStringLiteral("timestamptz");
    case ColumnType::Timestamp: return QStringLiteral("timestamp");
    case ColumnType::Date: return QStringLiteral("date");
    case ColumnType::Jsonb: return QStringLiteral("jsonb");
    }
    return QStringLiteral("text");
}

std::expected<TableCatalogue, QString> TableCatalogue::load(PgConnection &conn)
{
    // The join with pg_tables drops views, which information_schema.columns also lists. Ordering
    // by ordinal_position keeps each table's columns in their declared order, as they are appended
    // row by row.
    auto columns = conn.exec("SELECT c.table_name, c.column_name, c.udt_name FROM information_schema.columns c "
                             "JOIN pg_tables t ON t.schemaname = c.table_schema AND t.tablename = c.table_name "
                             "WHERE c.table_schema = 'public' ORDER BY c.table_name, c.ordinal_position");
    if (!columns)
        return std::unexpected(columns.error().message);
    auto keys = conn.exec("SELECT tc.table_name, kcu.column_name FROM information_schema.table_constraints tc "
                          "JOIN information_schema.key_column_usage kcu ON kcu.constraint_name = tc.constraint_name "
                          "AND kcu.table_schema = tc.table_schema "
                          "WHERE tc.table_schema = 'public' AND tc.constraint_type = 'PRIMARY KEY'");
    if (!keys)
        return std::unexpected(keys.error().message);
    TableCatalogue catalogue;
    for (int i = 0; i < columns->rows(); ++i) {
        const QString table = columns->text(i, 0);
        auto rules = tableRules().constFind(table);
        if (rules == tableRules().cend())
            continue; // only the tables the program knows are served
        // Checked after unknown tables are skipped, so an unlisted type stops the load only when a
        // served table uses it.
        auto type = typeOf(columns->text(i, 2));
        if (!type)
            return std::unexpected(QStringLiteral("unsupported column type %1 of %2").arg(columns->text(i, 2), table));
        // The first column's row creates the entry and later rows set the same values again. The
        // reference is fetched anew for each row because an insertion may move the hash's entries.
        TableInfo &info = catalogue.m_tables[table];
        info.name = table;
        info.access = rules->access;
        info.actLocal = QString::fromLatin1(rules->actLocal);
        info.actRemote = QString::fromLatin1(rules->actRemote);
        ColumnInfo column{columns->text(i, 1), *type, columns->text(i, 2), false};
        column.operatorOnly = table == QLatin1String("parishes_directory")
            && column.name == QLatin1String("registered_user_email");
        info.columns.append(column);
    }
    for (int i = 0; i < keys->rows(); ++i) {
        // find() rather than operator[], which would add an empty entry for an unserved table and
        // upset the count below.
        auto it = catalogue.m_tables.find(keys->text(i, 0));
        if (it != catalogue.m_tables.end())
            it->primaryKey = keys->text(i, 1);
    }
    // Entries come only from names in the rules, so equal sizes mean that no table is missing:
    // with 37 rules, 36 entries fail. A name added to the rules therefore needs its table in the
    // database before load() succeeds again.
    if (catalogue.m_tables.size() != tableRules().size())
        return std::unexpected(QStringLiteral("the database lacks some tables; apply backend/sql first"));
    return catalogue;
}

// The pointer refers into the catalogue, so it must not outlive it.
const TableInfo *TableCatalogue::table(const QString &name) const
{
    auto it = m_tables.constFind(name);
    return it == m_tables.cend() ? nullptr : &*it;
}
