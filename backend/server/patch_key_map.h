#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <expected>
#include <utility>

// The keys a server-side patch may carry, per register, and the columns they write.
namespace patch_key_map {
// Columns and values of a patch; the error names the first key that maps to nothing.
std::expected<QList<std::pair<QString, QJsonValue>>, QString> columnsOf(const QString &table, const QJsonObject &patch);
bool isPatchTable(const QString &table);
} // namespace patch_key_map
