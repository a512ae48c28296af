#pragma once

#include "pg_client.h"

#include <QByteArray>
#include <optional>

// Rows of a read as the REST answer carries them, written straight from the database's text
// values: keys in column order, numbers and booleans bare, json as is, the rest as strings
// (the same text row_to_json writes for these types).
namespace page_json {

// The first `columns` columns of every row, as one JSON array.
QByteArray array(const PgResult &result, int columns);
// The same for the rows [first, end) only.
QByteArray array(const PgResult &result, int columns, int first, int end);
// One row as a JSON object.
QByteArray object(const PgResult &result, int row, int columns);
// A timestamptz's text (as a UTC session writes it) in the answers' form, without the quotes;
// none for an instant the answers write as null.
std::optional<QByteArray> instantText(QByteArrayView text);

} // namespace page_json
