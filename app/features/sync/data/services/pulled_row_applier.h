#pragma once

#include "data/local/column.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace db {
class Connection;
class TableInfo;
}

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

    // One pulled row as local column values (the columns the table has, nulls left out).
    static QVariantMap mapRow(const db::TableDef &table, const QJsonObject &row);

private:
    void applyOne(db::Connection &c, const QJsonObject &row, const QSet<QString> &pending) const;
    void write(db::Connection &c, const db::TableInfo &table, const QVariantMap &values, const QString &id,
               bool exists) const;
    void writeAudit(db::Connection &c, const QString &action, const QJsonObject &pulled,
                    const std::optional<QVariantMap> &local, const QString &recordId) const;

    const db::TableDef &m_table;
    QString m_tableName;
    std::optional<QString> m_parishId;
    PullAuditUser m_user;
};

// Rewrites the local parishes table from the configurations (one row per non-deleted
// configuration). Never throws; logs what it did.
void mirrorParishesFromConfigs(db::Connection &c);

// The tables whose pulled changes leave an audit row.
bool isAuditedRegister(const QString &table);
