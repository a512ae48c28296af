#pragma once

#include "core/data/parish_polish_directory_data.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <optional>

class SupabaseClient;

namespace parish_directory {

// One page of the national directory from the backend, else from the built-in list; it never
// fails.
class ParishDirectoryRemoteDatasource {
public:
    static constexpr int pageSize = 20;
    using ClientOf = std::function<SupabaseClient *()>;

    explicit ParishDirectoryRemoteDatasource(ClientOf client) : m_client(std::move(client)) {}
    virtual ~ParishDirectoryRemoteDatasource() = default;

    virtual QFuture<QList<PolishParishDirectoryEntry>> searchParishes(std::optional<QString> diocese, int offset,
                                                                      QString query);
    // The built-in list: exact diocese, the query in any field (case ignored), its own order.
    static QList<PolishParishDirectoryEntry> searchLocalFallback(const std::optional<QString> &diocese, int offset,
                                                                 const QString &query);
    static const QList<PolishParishDirectoryEntry> &builtInList();

private:
    ClientOf m_client;
};

extern const Provider<ParishDirectoryRemoteDatasource> parishDirectoryRemoteDatasourceProvider;

} // namespace parish_directory
