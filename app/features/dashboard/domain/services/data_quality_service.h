#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "data/local/ordered_json.h"
#include "features/dashboard/domain/models/data_quality_models.h"
#include "features/dashboard/domain/services/data_quality_normalizers.h"

#include <QFuture>
#include <QPointer>
#include <QString>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

class OpenRouterDataQualityService;
struct DataQualityScanInput;

// What a typed-in repair did to the record.
enum class DataQualityFixOutcome {
    written,
    // The issue's column key names no column that a repair may write (dates, a person
    // duplicate): nothing was changed.
    noDataColumn,
    // An automatic removal of a duplicate act found no other live act under its number any
    // more: the act was kept as it is.
    keptUnique,
};

// Who repairs (for the audit rows, read on the UI thread) and whether by the issue's own
// proposal, without a look at the record.
struct RepairContext {
    AuditUser user;
    bool automatic = false;
};

// The data-quality engine of one database: the scan by fixed rules and the repairs, written
// back through the outbox like any other local edit.
class DataQualityService : public DataQualityNormalizers {
public:
    // `assistant` may be null: scans with the assistant then behave as without.
    DataQualityService(db::AppDatabase &database, OpenRouterDataQualityService *assistant);

    QFuture<DataQualityReport> scanParishData(const QString &parishId, bool useAssistant = false);

    QFuture<DataQualityFixOutcome> applyManualFix(const DataQualityIssue &issue, const QString &value);
    // Applies the issue's own proposal when it is auto-fixable; nothing otherwise. An act is
    // removed as a duplicate only while another live act of its parish holds its number.
    QFuture<void> applyFix(const DataQualityIssue &issue);
    // Every auto-fixable issue of the list in one transaction; the count of those applied.
    QFuture<int> applyAllAutoFixes(const QList<DataQualityIssue> &issues);

    // The issues the assistant is asked about: auto-fixable ones with a stored value, neither a
    // deletion nor an amount (those stay the rules' own decision), ten at most.
    static QList<DataQualityIssue> assistantCandidates(const QList<DataQualityIssue> &issues);

    static db::JsonObject rowToOutboxPayload(const db::JsonObject &json, const QString &id);
    // The repair of one issue on the worker, inside the caller's transaction. Throws when the
    // value cannot be written (an amount that is not a number).
    static DataQualityFixOutcome applyOnConnection(db::Connection &c, const DataQualityIssue &issue,
                                                   const QString &value, const RepairContext &context);

private:
    QFuture<DataQualityFixOutcome> write(const DataQualityIssue &issue, const QString &value, bool automatic);

    db::AppDatabase &m_database;
    QPointer<OpenRouterDataQualityService> m_assistant;
};
