/*
 * Supplies a parish's intention types, inserting the standard ones on demand and others by name.
 * Standard types get an id computed from parish and name, so computers working apart produce the
 * same row, while findOrCreate gives a new name a random id. Both work on the caller's connection.
 */
#include "features/intentions/data/datasources/intention_types.h"

#include "data/local/connection.h"

#include <QSet>
#include <QUuid>

namespace intentions::intention_types {

namespace {
const db::IntentionTypesTable &table()
{
    static const db::IntentionTypesTable t;
    return t;
}
// Fixed namespace of the standard intention type ids.
const QUuid typeNamespace(QStringLiteral("{6f1c2a4e-6d1b-5a52-9c39-3e0b7f4a8d21}"));

QList<db::IntentionType> parishTypes(db::Connection &c, const QString &parishId)
{
    return c.select(table(), {QStringLiteral("parish_id = ?"), {parishId}});
}
} // namespace

const QStringList &standardNames()
{
    static const QStringList names{QStringLiteral("Błagalna"), QStringLiteral("Dziękczynno-błagalna"),
                                   QStringLiteral("Dziękczynna")};
    return names;
}

QString standardTypeId(const QString &parishId, const QString &name)
{
    // A change to the namespace, the slash or the spelling of a name changes the id, and rows
    // inserted on two computers would then no longer meet under one id.
    return QUuid::createUuidV5(typeNamespace, parishId + QLatin1Char('/') + name).toString(QUuid::WithoutBraces);
}

QList<db::IntentionType> ensureStandardTypes(db::Connection &c, const QString &parishId)
{
    QSet<QString> present;
    for (const db::IntentionType &row : parishTypes(c, parishId))
        present.insert(row.name.trimmed());
    c.transaction([&] {
        // With only "Błagalna" present, the other two names are inserted; with all three present
        // the transaction writes nothing.
        for (const QString &name : standardNames()) {
            if (present.contains(name))
                continue;
            db::IntentionTypesCompanion row;
            row.id = standardTypeId(parishId, name);
            row.name = name;
            row.parishId = parishId;
            // Another computer's copy may have arrived by the pull with the same id.
            c.insert(table(), row, db::InsertMode::InsertOrIgnore);
        }
    });
    // Read again, so the result shows what the table holds now, including a row that caused an
    // insert to be ignored.
    return parishTypes(c, parishId);
}

QString findOrCreate(db::Connection &c, const QString &parishId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (const auto found = c.selectOne(table(), {QStringLiteral("parish_id = ? AND name = ?"), {parishId, trimmed}},
                                       QStringLiteral("created_at ASC, id ASC")))
        return found->id;
    db::IntentionTypesCompanion row;
    // Random, unlike standardTypeId, so the same name created on two computers gives two rows. The
    // ordering in the lookup above then picks the same one on each call.
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.name = trimmed;
    row.parishId = parishId;
    c.insert(table(), row);
    return row.id.value();
}

} // namespace intentions::intention_types
