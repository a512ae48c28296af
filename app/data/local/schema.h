#pragma once

#include "data/local/column.h"

#include <QList>
#include <QString>

namespace db {

// The 30 tables of the schema, in creation order.
const QList<const TableDef *> &schemaTables();
// Position of a table in the creation order, or -1.
int schemaTableIndex(const char *sqlName);
const TableDef *schemaTable(QStringView sqlName);

// One index statement of a new database's creation.
struct IndexDef {
    const char *name;
    const char *table;
    const char *columns; // "parish_id, baptism_number"
    const char *where;   // nullptr for indexes over all rows
    QString createSql() const;
};

// The indexes that the creation makes, in order: five partial unique indexes that keep act
// and certificate numbers unique per parish among live rows, then twelve lookup indexes.
const QList<IndexDef> &creationIndexes();

} // namespace db
