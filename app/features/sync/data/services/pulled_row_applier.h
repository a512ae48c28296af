#pragma once

#include "data/local/column.h"
#include "data/local/date_time.h"
#include "features/sync/domain/entities/sync_result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class TableInfo;
}
class PulledValues;
struct PreparedPulledRow;
class PulledRowApplier;

// Pulled rows checked and converted for the write, made without the database (on any thread).
// Copies share the rows; one set is written once.
class PulledRows {
public:
    PulledRows();
    qsizetype size() const;

private:
    friend class PulledRowApplier;
    std::shared_ptr<std::vector<PreparedPulledRow>> m_rows;
};

// Who the audit rows of pulled register changes name.
struct PullAuditUser {
    QString userId = QStringLiteral("sync");
    std::optional<QString> email = std::nullopt;
};

// What one call of the applier did.
struct PulledRowsOutcome {
    int written = 0;
    QList<PulledRowRefusal> refused;
};

// Writes rows pulled from the backend into the local tables, on the database worker. One call
// handles rows of one table in the order received, inside one transaction: the conflict check
// and the write of a row cannot be separated by a local edit. The backend is outside the
// program: a row of another parish, a value that does not fit its column or an unreadable
// date refuses that row alone; the rest are written.
class PulledRowApplier {
public:
    // `deviceId`: this computer's name in updated_by, to know its own pushed rows coming back.
    PulledRowApplier(const db::TableDef &table, std::optional<QString> currentParishId, PullAuditUser user,
                     std::optional<QString> deviceId = std::nullopt);

    // Checks and converts the rows; reads nothing local, so it may run off the database thread.
    PulledRows prepare(const QList<QJsonObject> &rows) const;
    // Applies the rows in order.
    PulledRowsOutcome apply(db::Connection &c, const PulledRows &rows) const;
    PulledRowsOutcome apply(db::Connection &c, const QList<QJsonObject> &rows) const;
    // Writes again the rows kept back by earlier pulls of this table; those that fit leave the store.
    PulledRowsOutcome applyKept(db::Connection &c) const;
    // Whether the table holds no row: a pull that begins so may call startsEmpty().
    bool tableIsEmpty(db::Connection &c) const;
    // The pull writes into a table that was empty when it began: a row can be there only if
    // this applier or a copy of it wrote its id since, so the rows of a batch are looked up
    // only then (a first pull of a book looks up nothing).
    void startsEmpty();

    // Whether a pull of these rows would change anything stored: true for a row the table lacks
    // or holds otherwise (beyond the backend's own marks on this computer's pushes, see
    // m_stampColumns), and for any row the pull must judge itself (refused, deleted). Reads only.
    bool carriesNews(db::Connection &c, const PulledRows &rows) const;

    // The tables whose rows belong to one parish by their parish_id.
    bool isParishScoped() const { return m_parishScoped; }

private:
    // What the table holds of the rows of one batch: id → the audited fields (none for others)
    // and the parish_id.
    using Existing = QHash<QString, QVariantMap>;
    Existing loadExisting(db::Connection &c, const PulledRows &rows) const;
    struct Batch;
    PulledRowsOutcome applyRows(db::Connection &c, const PulledRows &rows, bool fromStore) const;
    // Whether the row was written (false: kept back by a pending local change, a deletion, or
    // equal to the stored row). Throws PulledRowRefusal for a refused row.
    bool applyOne(db::Connection &c, PreparedPulledRow &row, Batch &batch) const;
    // One pulled row as local column values (the columns the table has, nulls left out).
    // Throws PulledRowRefusal for a value that does not fit its column.
    void mapValues(const QJsonObject &row, PulledValues &values, const QString &id) const;
    // Whether anything changed (an update that finds the row equal changes nothing). Columns in
    // `unweighed` are written with the rest but do not count as a difference.
    bool write(db::Connection &c, const PulledValues &values, const QString &id, bool exists, quint64 unweighed) const;
    void keep(db::Connection &c, const QJsonObject &row, const PulledRowRefusal &refusal) const;
    std::optional<QString> actNumberOf(const QJsonObject &row) const;
    // `local`: the record before the write, none for a new one.
    void writeAudit(db::Connection &c, const PreparedPulledRow &row, const QVariantMap *local, qint64 createdAt) const;

    const db::TableDef &m_table;
    QString m_tableName;
    std::shared_ptr<const db::TableInfo> m_info;
    std::optional<QString> m_parishId;
    PullAuditUser m_user;
    std::optional<QString> m_deviceId;
    // The backend's own marks on a pushed row (its times: a push without created_at gets the
    // push's, its revision, the device name) and the synced flag, which alone do not make this
    // computer's returning row a change.
    quint64 m_stampColumns = 0;
    bool m_parishScoped = false;
    // After startsEmpty(), shared by the copies and used on the database worker only: the
    // hashes of the ids this pull wrote (a hash met twice costs a lookup, never a row) and the
    // row number of its last insert. An insert by another writer (the live channel) moves the
    // table's last row number past it, and from then on every row is looked up.
    struct Written {
        QSet<size_t> ids;
        qint64 lastRowid = 0;
        bool holds = true;
    };
    std::shared_ptr<Written> m_written;
};

// The pulled rows held aside by earlier pulls (kept until they fit), as the refusals that
// those pulls reported, and the edits given up for a delete made elsewhere.
QList<PulledRowRefusal> keptPulledRows(db::Connection &c);

// This computer held a pending change of a record that another computer deleted (the backend
// refused the edit as the record's deletion, or a pull brought the deletion): the delete is
// taken. The record and its pending outbox rows go, and an edit is held aside with the notice
// "Rekord usunięto na innym komputerze" saying what it was, until the record comes back. A
// pending restore wins instead (nothing changes); a pending deletion goes without a notice.
// `pushed`: the edit as pushed, when no pending row is left. On the database worker.
struct TakenDelete {
    bool taken = false;
    std::optional<PulledRowRefusal> notice = std::nullopt;
};
TakenDelete takeRemoteDelete(db::Connection &c, const QString &table, const QString &id,
                             const QJsonObject &pushed = {});

// Rewrites the local parishes table from the configurations (one row per non-deleted
// configuration). Never throws; logs what it did.
void mirrorParishesFromConfigs(db::Connection &c);

// An instant as the backend sends it (UTC ISO-8601), read quickly; other ISO-8601 forms too.
std::optional<db::DateTime> parsePulledInstant(const QString &text);

// The tables whose pulled changes leave an audit row.
bool isAuditedRegister(const QString &table);

// The act number column of a register, none for other tables.
const char *registerActNumberColumn(const QString &table);
