/*
 * Compares, for each table listed in the data function, the keys of the row that is pushed with
 * the columns that the local schema and the backend have. Three sources meet under the table's
 * name: `payloads()` runs the app's own payload builders on blank records, `backendColumns()`
 * reads the SQL definitions, and `db::schemaTable` gives the local columns. The data rows name the
 * exceptions, which are columns left out on purpose and columns that go up under another name.
 * Only keys are compared, never values.
 */
#include "core/sync/postgrest_api.h"
#include "data/local/column.h"
#include "data/local/schema.h"
#include "data/local/tables/family_card_children.h"
#include "data/local/tables/family_card_couples.h"
#include "data/local/tables/family_card_people.h"
#include "data/local/tables/family_card_versions.h"
#include "data/local/tables/mass_schedules.h"
#include "data/local/outbox_writer.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/first_communions/data/first_communion_descriptor.h"
#include "features/fundraising/data/models/fundraising_campaign_model.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/offerings/domain/entities/offering.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"
#include "support/registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

using Payload = std::function<db::JsonObject()>;

// What each pushed table's write puts in its outbox row.
const QHash<QString, Payload> &payloads()
{
    // Each entry is a function, so a payload is built when its table is tested and not while the
    // map is filled. The records are blank, so a builder that drops the key of an empty value
    // shows up here as a column that is not pushed.
    static const QHash<QString, Payload> all{
        {"families", [] { return families::FamilyLocalDatasourceImpl::familyPayload(families::Family::initial("p1")); }},
        {"family_members",
         [] { return families::FamilyLocalDatasourceImpl::memberPayload(families::FamilyMember::initial("f1")); }},
        {"family_card_versions", [] { return rowToSnakeMap(db::FamilyCardVersion{}); }},
        {"family_card_people", [] { return rowToSnakeMap(db::FamilyCardPerson{}); }},
        {"family_card_couples", [] { return rowToSnakeMap(db::FamilyCardCouple{}); }},
        {"family_card_children", [] { return rowToSnakeMap(db::FamilyCardChild{}); }},
        {"mass_schedules", [] { return rowToSnakeMap(db::MassSchedule{}); }},
        {"baptisms", [] { return baptisms::baptismDescriptor().outboxPayload({}, db::DateTime::nowUtc()); }},
        {"confirmations",
         [] { return confirmations::confirmationDescriptor().outboxPayload({}, db::DateTime::nowUtc()); }},
        {"marriages", [] { return marriages::marriageDescriptor().outboxPayload({}, db::DateTime::nowUtc()); }},
        {"funerals", [] { return funerals::funeralDescriptor().outboxPayload({}, db::DateTime::nowUtc()); }},
        {"first_communions",
         [] { return first_communions::firstCommunionDescriptor().outboxPayload({}, db::DateTime::nowUtc()); }},
        {"intentions", [] { return intentions::Intention{}.toOutboxPayload(); }},
        {"offerings", [] { return offerings::OfferingEntity{}.toOutboxPayload(); }},
        {"fundraising_campaigns",
         [] { return fundraising::FundraisingCampaignModel::fromEntity(fundraising::FundraisingCampaign{}).toJson(); }},
        {"priests", [] { return PriestsLocalDataSourceImpl::outboxPayload(Priest{}, false); }},
    };
    return all;
}

// The columns of each backend table, read from its definition.
QHash<QString, QSet<QString>> backendColumns()
{
    // The path hangs on the environment variable. If it is unset the path starts at the root
    // directory, and the open below fails.
    QFile file(qEnvironmentVariable("SORVIA_SOURCE_DIR") + QStringLiteral("/backend/sql/20_synced_tables.sql"));
    // `qFatal` ends the run at once. Going on with an empty map would fail each table as missing
    // from the backend and hide the real cause.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the backend's table definitions are not readable");
    const QString sql = QString::fromUtf8(file.readAll());
    QHash<QString, QSet<QString>> out;
    // The body ends at a closing bracket that starts a line and is followed by a semicolon, so
    // brackets within a column, as in `DEFAULT now()`, do not cut it short. The dot has to match
    // line breaks because the body spans many lines. A table whose definition opens in another
    // form is not found.
    static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS public\.(\w+) \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const auto &m : table.globalMatch(sql)) {
        QSet<QString> columns;
        for (const QString &line : m.captured(2).split(QLatin1Char('\n'))) {
            // The first word of a line is the column's name: `"parish_id" uuid NOT NULL,` gives
            // parish_id.
            const QString word = line.trimmed().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"'));
            // Keywords such as PRIMARY or CONSTRAINT are told from columns only by their capitals,
            // and a comment line by its dashes. The SQL must therefore keep one column to a line,
            // with names in lower case and table constraints in upper case.
            if (!word.isEmpty() && word == word.toLower() && !word.startsWith(QLatin1String("--")))
                columns.insert(word);
        }
        out.insert(m.captured(1), columns);
    }
    return out;
}

// The engine's and the backend's own marks: set on the way up or by the backend.
const QSet<QString> stampColumns{"is_synced", "revision", "updated_by", "created_at", "updated_at", "deleted_at"};

} // namespace

// A column that one computer writes and the push leaves out is pulled back as the backend's
// default, on this computer and every other: each column a table shares with the backend goes up.
class SyncedColumnsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pushed table joins the table below, or says here why no computer writes it.
    void everyPushedTableIsChecked()
    {
        static const QSet<QString> notWrittenHere{
            "parishes",               // the parish's row is narrowed to its name by design
            "parish_configurations",  // checked with the parish's setup
            "masses", "intention_types", "offering_categories", "family_roles", "two_factor_auth",
            "family_card_other_residents",
            "family_audit_logs",      // the change history stays on its computer
        };
        // An entry in `payloads()` is enough to pass here, but the columns of a new table are
        // compared only once it also has a row in the data function below.
        for (const OutboxTable &t : OutboxTable::values())
            QVERIFY2(payloads().contains(t.dbName()) || notWrittenHere.contains(t.dbName()), qPrintable(t.dbName()));
    }

    void everySharedColumnGoesUpAndComesDown_data()
    {
        QTest::addColumn<QString>("table");
        // Columns the push leaves out on purpose: written only by the backend (pulled as they
        // are), filled from other backend tables, or never written by any computer (a campaign
        // is created here and never deleted here).
        QTest::addColumn<QStringList>("notPushed");
        // Local column → the backend name it goes up under; the backend copies it back.
        QTest::addColumn<QVariantMap>("pairs");
        // Tables without exceptions: each local column other than the stamps must go up under its
        // own name.
        for (const char *t : {"families", "family_card_versions", "family_card_people", "family_card_couples",
                              "family_card_children", "mass_schedules", "first_communions", "offerings"})
            QTest::newRow(t) << QString::fromLatin1(t) << QStringList{} << QVariantMap{};
        QTest::newRow("family_members") << QStringLiteral("family_members") << QStringList{"parish_id"} << QVariantMap{};
        // The renames read from local to pushed name: `baptism_number` goes up as
        // `document_number`. A missing pair would report the local column as not pushed.
        QTest::newRow("baptisms") << QStringLiteral("baptisms")
                                  << QStringList{"father_occupation", "mother_occupation", "godfather_occupation",
                                                 "godmother_occupation"}
                                  << QVariantMap{{"baptism_number", "document_number"},
                                                 {"priest_title", "minister_title"},
                                                 {"priest_entries", "minister_entries"},
                                                 {"priest_first_name", "minister_first_name"},
                                                 {"priest_last_name", "minister_last_name"}};
        QTest::newRow("confirmations") << QStringLiteral("confirmations") << QStringList{}
                                       << QVariantMap{{"certificate_number", "document_number"},
                                                      {"bishop_performing", "minister"},
                                                      {"witness_name", "witness1"},
                                                      {"date_of_confirmation", "confirmation_date"}};
        QTest::newRow("marriages") << QStringLiteral("marriages") << QStringList{}
                                   << QVariantMap{{"certificate_number", "document_number"},
                                                  {"given_by", "minister"},
                                                  {"husband_witness_name", "groom_witness"},
                                                  {"wife_witness_name", "bride_witness"},
                                                  {"date_of_marriage", "marriage_date"}};
        QTest::newRow("funerals") << QStringLiteral("funerals") << QStringList{}
                                  << QVariantMap{{"funeral_act_number", "document_number"},
                                                 {"priest_performing", "minister"},
                                                 {"burial_place", "place_of_burial"}};
        QTest::newRow("intentions") << QStringLiteral("intentions") << QStringList{"mass_id"}
                                    << QVariantMap{{"description", "content"}};
        QTest::newRow("priests") << QStringLiteral("priests") << QStringList{"auth_user_id"} << QVariantMap{};
        QTest::newRow("fundraising_campaigns") << QStringLiteral("fundraising_campaigns")
                                               << QStringList{"milestones_json", "donor_entries_json", "is_deleted"}
                                               << QVariantMap{};
    }
    void everySharedColumnGoesUpAndComesDown()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, notPushed);
        QFETCH(QVariantMap, pairs);
        // Static, so the SQL is read and parsed once for all the data rows.
        static const QHash<QString, QSet<QString>> backend = backendColumns();
        const db::TableDef *local = db::schemaTable(table);
        // These three checks end the test before the names are used. Without them an unknown table
        // would mean a null `local`, or a call to an empty function, which throws.
        QVERIFY(local);
        QVERIFY(backend.contains(table));
        QVERIFY(payloads().contains(table));
        // The keys are taken after this step and not from the raw outbox payload, so whatever it
        // adds, drops or renames counts in the result.
        const db::JsonObject pushed =
            SupabasePostgrestApi::prepareRowForUpsert(table, payloads().value(table)(), QStringLiteral("device"));
        // Names are collected instead of failing at the first one, so a single run lists all the
        // columns of that kind in the table.
        QStringList neverLeaves, resetByPull;
        for (const db::ColumnDef &column : local->columns) {
            const QString name = QString::fromLatin1(column.sqlName);
            if (stampColumns.contains(name))
                continue;
            // Skipped before the backend is looked at, so a column named there may be missing from
            // the backend as well.
            if (notPushed.contains(name))
                continue;
            // The backend must have the column under its local name even when it goes up under
            // another. `baptism_number` has to exist in the backend's baptisms, and only then is
            // `document_number` looked for in the pushed row. A column without a pair falls back
            // to its own name.
            if (!backend.value(table).contains(name))
                neverLeaves << name;
            else if (!pushed.contains(pairs.value(name, name).toString()))
                resetByPull << name;
        }
        // A failed check returns from the test, so the "not pushed" list is shown only once this
        // one is empty.
        QVERIFY2(neverLeaves.isEmpty(), qPrintable(QStringLiteral("not on the backend: ") + neverLeaves.join(", ")));
        QVERIFY2(resetByPull.isEmpty(), qPrintable(QStringLiteral("not pushed: ") + resetByPull.join(", ")));
    }
};

// The moc include follows the class because the code generated for Q_OBJECT needs its full
// definition.
SORVIA_TEST(SyncedColumnsTest)
#include "test_synced_columns.moc"
