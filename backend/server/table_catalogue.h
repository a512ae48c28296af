#pragma once

#include "pg_client.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <expected>

enum class ColumnType { Text, BigInt, Double, Boolean, Timestamptz, Timestamp, Date, Jsonb };

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::Text;
    QString udtName;
    // Hidden from everyone but operators (read as null).
    bool operatorOnly = false;
};

// Who may see a row, by the table's access class.
enum class AccessClass { Parish, ParishItself, CampaignChild, OwnRows, Grants, Directory, OperatorData };

struct TableInfo {
    QString name;
    QList<ColumnInfo> columns;
    QString primaryKey;
    AccessClass access = AccessClass::OperatorData;
    // Act number of a register: local-name and remote-name columns (remote may be empty).
    QString actLocal;
    QString actRemote;

    const ColumnInfo *column(const QString &name) const;
    bool hasColumn(const QString &name) const { return column(name) != nullptr; }
};

// The public tables and their columns, read from the database once at start.
class TableCatalogue {
public:
    static std::expected<TableCatalogue, QString> load(PgConnection &conn);
    const TableInfo *table(const QString &name) const;
    QStringList tableNames() const { return m_tables.keys(); }

    static QString castOf(ColumnType type);

private:
    QHash<QString, TableInfo> m_tables;
};
