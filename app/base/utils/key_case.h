#pragma once

#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

// parishId → parish_id; every capital becomes "_" and its small letter (none before the first).
QString camelToSnake(const QString &text);

// One record key for the backend: a key starting with "_", holding "_", or all small or all
// capital letters stays as it is; any other goes through camelToSnake.
QString snakeCaseKey(const QString &key);

// Record keys for the backend. Keys starting with "_", holding "_", or all small or all
// capital letters stay as they are; the order of the entries is kept.
using OrderedEntries = std::vector<std::pair<QString, QVariant>>;
OrderedEntries mapKeysToSnakeCase(const OrderedEntries &entries);
QVariantMap mapKeysToSnakeCase(const QVariantMap &map);
