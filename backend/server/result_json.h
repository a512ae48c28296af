#pragma once

#include "pg_client.h"

#include <QByteArray>

// The rows of a result as a JSON array of objects, keys in column order, values as PostgreSQL's
// own JSON functions write them. Only the first `columns` columns are written (-1: all).
QByteArray resultRowsJson(const PgResult &result, int columns = -1);
// One row of a result as a JSON object.
QByteArray resultRowJson(const PgResult &result, int row, int columns = -1);
