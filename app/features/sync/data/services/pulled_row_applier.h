#pragma once

#include "data/local/column.h"
#include "data/local/date_time.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QHash>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace db {
class Connection;
class TableInfo;
}
class PulledValues;

// Who the audit rows of pulled register changes name.
struct PullAuditUser {
    QString userId = QStringLiteral("sync");
    std::optional<QString> email = std::nullopt;
};

// Writes rows pulled from the backend into the local tables, on the database worker. One call
// handles rows of one table in the order received, inside one transaction: the conflict check
// and the write of a row cannot be separated by a local edit.
class PulledRowApplier {
public:
    PulledRowApplier(const db::TableDef &table, std::optional<QString> currentParishId, PullAuditUser user);

    // Applies the rows in order. A row whose write fails ends the call with that error; the rows
    // before it stay written.
    void apply(db::Connection &c, const QList<QJsonObject> &rows) const;

private:
    // What the table holds of the rows of one batch: id → the audited fields (none for others).
    using Existing = QHash<QString, QVariantMap>;
    Existing loadExisting(db::Connection &c, const QList<QJsonObject> &rows) const;
    // The column of each key place of the row before: the rows of one batch share their keys,
    // so a key is looked up only where it differs from the one the row before had there.
    struct KeyColumns {
        QList<QString> keys;
        QList<int> columns;
    };
    // Whether the row was written (false: kept back by a pending local change, or a deletion).
    bool applyOne(db::Connection &c, const QJsonObject &row, const QSet<QString> &pending, Existing &existing,
                  KeyColumns &keyColumns) const;
    // One pulled row as local column values (the columns the table has, nulls left out).
    void mapValues(const QJsonObject &row, PulledValues &values, KeyColumns &keyColumns) const;
    void write(db::Connection &c, const PulledValues &values, const QString &id, bool exists) const;
    void writeAudit(db::Connection &c, const QString &action, const QJsonObject &pulled,
                    const std::optional<QVariantMap> &local, const QString &recordId) const;

    const db::TableDef &m_table;
    QString m_tableName;
    std::shared_ptr<const QHash<QString, int>> m_columns;
    std::shared_ptr<const db::TableInfo> m_info;
    std::optional<QString> m_parishId;
    PullAuditUser m_user;
};

// Rewrites the local parishes table from the configurations (one row per non-deleted
// configuration). Never throws; logs what it did.
void mirrorParishesFromConfigs(db::Connection &c);

// An instant as the backend sends it (UTC ISO-8601), read quickly; other ISO-8601 forms too.
std::optional<db::DateTime> parsePulledInstant(const QString &text);

// The tables whose pulled changes leave an audit row.
bool isAuditedRegister(const QString &table);
