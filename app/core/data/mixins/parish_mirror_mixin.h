#pragma once

#include <QFuture>
#include <QString>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

// Keeps a local parishes row for every parish that register records point to, copied from the
// parish configuration when there is one. The mirror row gets no outbox or audit row.
class ParishMirrorMixin {
public:
    virtual ~ParishMirrorMixin() = default;
    virtual db::AppDatabase &database() = 0;

    // Completes once the parish row exists (a row marked deleted counts); a failed read or
    // insert fails the future.
    QFuture<void> ensureParishExists(const QString &parishId);

    // The same on the database worker. A row written meanwhile by another connection is kept.
    static void ensureParishExists(db::Connection &connection, const QString &parishId);
};
