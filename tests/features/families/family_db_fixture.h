/*
 * Gives family tests a database, a data source and a repository that work on the same data.
 * Records can enter through the source with add(), or as raw rows with insert() and exec(), which
 * go straight to the connection. The query helpers and the outbox readers then show what was
 * stored and what was queued.
 */
#pragma once

#include "data/local/database_fixture.h"
#include "data/local/schema.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/data/repositories/family_repository_impl.h"
#include "support/await_future.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A scope database of its own with the parishes "p1" and "p2", and the card file's data source
// and repository over it.
struct FamilyDb {
    // Declared first so that it is destroyed last: the source is built over this database, and the
    // repository holds the source.
    TestDatabase database;
    std::shared_ptr<families::FamilyLocalDatasourceImpl> source;
    std::shared_ptr<families::FamilyRepositoryImpl> repository;

    FamilyDb()
    {
        for (const char *id : {"p1", "p2"})
            insert(QStringLiteral("parishes"), {{"id", id}, {"name", "Parafia"}, {"city", "Kraków"}, {"postal_code", "30-001"}});
        source = std::make_shared<families::FamilyLocalDatasourceImpl>(*database);
        repository = std::make_shared<families::FamilyRepositoryImpl>(source);
    }

    void insert(const QString &table, const QVariantMap &values)
    {
        // The table must be one the schema describes, because the entry found for it is
        // dereferenced at once.
        database->run([&](db::Connection &c) { c.insert(db::TableInfo(*db::schemaTable(table), nullptr, {}), values); });
    }
    void exec(const QString &sql, const QVariantList &args = {})
    {
        database->run([&](db::Connection &c) { c.execute(sql, args); });
    }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }
    // A result that is null or not a number reads as 0, the same as a real count of zero.
    int count(const QString &sql, const QVariantList &args = {}) { return value(sql, args).toInt(); }
    // The pending outbox rows' payloads of a record, oldest first.
    QList<QJsonObject> outbox(const QString &recordId)
    {
        QList<QJsonObject> out;
        // A payload that is not a JSON object becomes an empty object, so the list still has one
        // entry per row.
        for (const QVariantMap &row : rows(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ? ORDER BY rowid"), {recordId}))
            out << QJsonDocument::fromJson(row.value("payload_json").toString().toUtf8()).object();
        return out;
    }
    // The payload's keys in their stored order, without the writer's own markers.
    QStringList outboxKeys(const QString &recordId)
    {
        // Takes the newest outbox row alone, while outbox() returns the whole series.
        const QString text = value(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ? ORDER BY rowid DESC LIMIT 1"),
                                   {recordId})
                                 .toString();
        QStringList keys;
        // QJsonObject sorts its keys, which would hide the stored order, so the text goes through
        // db::JsonValue instead. Text that does not parse leaves the list empty.
        const auto parsed = db::JsonValue::parse(text.toUtf8());
        if (parsed)
            for (const QString &key : parsed->toObject().keys())
                if (!key.startsWith(QLatin1Char('_')))
                    keys << key;
        return keys;
    }

    static families::Family family(const QString &id, const QString &parish = QStringLiteral("p1"))
    {
        // initial() makes a random id; a fixed one replaces it so that tests can name the record
        // in queries.
        families::Family f = families::Family::initial(parish);
        f.id = id;
        return f;
    }
    static families::FamilyMember member(const QString &id, const QString &familyId, const QString &first, const QString &last)
    {
        families::FamilyMember m = families::FamilyMember::initial(familyId);
        m.id = id;
        m.firstName = first;
        m.lastName = last;
        return m;
    }
    // Both overloads write through the data source, so they take the same path as the
    // application's own calls to it, unlike insert().
    void add(const families::Family &f) { awaitFuture(source->addFamily(f)); }
    void add(const families::FamilyMember &m) { awaitFuture(source->addMember(m)); }
};

// Keeps order and duplicates, so a test can check sorting and repeated hits.
inline QStringList idsOf(const QList<families::Family> &list)
{
    QStringList ids;
    for (const auto &f : list)
        ids << f.id;
    return ids;
}
