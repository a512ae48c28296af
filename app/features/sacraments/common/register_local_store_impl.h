#pragma once

// The template bodies of RegisterLocalStore; included by its header only.

#include "core/data/mixins/import_journal.h"
#include "core/data/mixins/parish_mirror_mixin.h"
#include "core/services/database_request_queue.h"
#include "base/async/future_utils.h"
#include "core/services/worker_future.h"
#include "base/async/async_task.h"
#include "base/utils/freed_memory.h"
#include "data/local/app_database.h"
#include "features/sacraments/common/register_act_order.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace register_store {

// Surrogates (code points above U+FFFF) come after every other unit; the rank still fits in 16
// bits.
inline quint64 idUnitRank(char16_t u) { return u >= 0xD800 && u < 0xE000 ? u + 0x2000 : u >= 0xE000 ? u - 0x800 : u; }

// An act's place in the newest-first order: its stored second and its id's first eight ranked
// units packed into two integers, so that the sort compares plain integers and reads the ids
// themselves only for those alike in all eight. Made as each act is read, while it is in the
// cache.
struct NewestFirstKey {
    qint64 at;
    quint64 head, tail;
    qsizetype index;
};

inline NewestFirstKey newestFirstKey(qint64 at, const QString &id, qsizetype index)
{
    quint64 packed[2] = {0, 0};
    const qsizetype packedLength = std::min<qsizetype>(id.size(), 8);
    for (qsizetype c = 0; c < packedLength; ++c)
        packed[c / 4] |= idUnitRank(id.at(c).unicode()) << (16 * (3 - c % 4));
    return {at, packed[0], packed[1], index};
}

// Ids in the order of their UTF-8 bytes (code points, not UTF-16 units).
inline bool idCodePointLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return idUnitRank(x) < idUnitRank(y);
    }
    return a.size() < b.size();
}

// Orders the records as "ORDER BY date DESC, id" does in SQLite: newest stored second first,
// then by id in the order of its UTF-8 bytes. `keys` holds one key per record, by its position.
// In place: the acts are moved, never copied.
template <typename T, typename IdOf>
void sortNewestFirst(QList<T> &records, std::vector<NewestFirstKey> keys, const IdOf &idOf)
{
    const qsizetype n = records.size();
    std::sort(keys.begin(), keys.end(), [&](const NewestFirstKey &a, const NewestFirstKey &b) {
        if (a.at != b.at)
            return a.at > b.at;
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        // Alike so far (a unit U+0000 packs as the padding does): the ids decide.
        return idCodePointLess(idOf(records.at(a.index)), idOf(records.at(b.index)));
    });
    // keys[k].index is the act that goes to position k: each cycle of that permutation is
    // walked once, moving the acts along it.
    std::vector<char> placed(size_t(n), 0);
    T *data = records.data();
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        T held = std::move(data[start]);
        qsizetype to = start;
        while (true) {
            placed[size_t(to)] = 1;
            const qsizetype from = keys[size_t(to)].index;
            if (from == start) {
                data[to] = std::move(held);
                break;
            }
            data[to] = std::move(data[from]);
            to = from;
        }
    }
}

// Every column of a row, NULL for an empty value: an update then also clears what was set.
template <typename Row>
QVariantMap allColumns(const Row &row)
{
    // The names once, with the order that sorts them: the map is then filled from its end,
    // without a search per column (this runs for every row of an import).
    struct Names {
        QStringList names;
        QList<int> sorted;
    };
    static const Names names = [] {
        const db::TableDef &def = db::TableTraits<Row>::def;
        Names n;
        for (int i = 0; i < def.columnCount(); ++i) {
            n.names.append(QString::fromLatin1(def.columns[i].sqlName));
            n.sorted.append(i);
        }
        std::sort(n.sorted.begin(), n.sorted.end(), [&n](int a, int b) { return n.names[a] < n.names[b]; });
        return n;
    }();
    // The row's values come in column order, the empty ones left out.
    const db::ColumnValues present = row.toColumnValues();
    QList<QVariant> byColumn(names.names.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < names.names.size() && next < present.size(); ++i)
        if (present.entries()[next].first == names.names[i])
            byColumn[i] = present.entries()[next++].second;
    if (next < present.size()) { // not in column order after all: the slow way, same result
        QVariantMap values = present.toVariantMap();
        for (const QString &name : names.names)
            if (!values.contains(name))
                values.insert(name, QVariant());
        return values;
    }
    QVariantMap values;
    for (int i : names.sorted)
        values.insert(values.cend(), names.names[i], byColumn[i]);
    return values;
}

} // namespace register_store

template <typename T, typename Row>
RegisterLocalStore<T, Row>::RegisterLocalStore(db::AppDatabase &database, const Descriptor &descriptor,
                                               DatabaseRequestQueue *queue)
    : m_database(&database), m_d(descriptor), m_queue(queue),
      m_numbers(std::make_shared<register_store::ActNumberIndex>(descriptor.table, descriptor.actNumberColumn))
{
}

template <typename T, typename Row>
QList<T> RegisterLocalStore<T, Row>::readList(const Descriptor &m_d, db::Connection &c, const QString &parishId,
                                              const std::optional<db::DateTime> &before, int limit)
{
    QString where = QStringLiteral("parish_id = ? AND is_deleted = 0");
    QVariantList args{parishId};
    if (before) {
        where += QStringLiteral(" AND ") + m_d.dateColumn + QStringLiteral(" < ?");
        args << QVariant(before->storedSeconds());
    }
    QList<T> records;
    auto append = [&](Row &&row) { records.append(m_d.fromRow(std::move(row))); };
    // Each row becomes its act as it is read: a whole book is never held twice.
    if (before || limit > 0) {
        c.selectEach(table(), db::Where{where, args}, m_d.dateColumn + QStringLiteral(" DESC, id"), limit > 0 ? limit : -1,
                     append);
        return records;
    }
    // The whole list is read as the table lies and put in order here: in the order of the date's
    // index SQLite would look every row up on its own, and sort the ties by id with every
    // column in tow.
    // Through the file's mapping, as any read: its pages are the system's file cache, shared and
    // given back under pressure. Through SQLite's cache instead, the count alone would fill the
    // large cache with copies of the book's pages: the program's own memory, which the allocator keeps.
    // Counted first: a list grown act by act would move every act it holds again and again.
    const qint64 count = c.count(table(), db::Where{where, args});
    std::optional<db::SmallPageCache> once;
    if (count >= registerBigList)
        once.emplace(c);
    records.reserve(count);
    std::vector<register_store::NewestFirstKey> keys;
    keys.reserve(size_t(count));
    c.selectEach(table(), db::Where{where, args}, QString(), -1, [&](Row &&row) {
        records.append(m_d.fromRow(std::move(row)));
        const T &record = records.constLast();
        keys.push_back(register_store::newestFirstKey(m_d.dateOf(record).storedSeconds(), m_d.idOf(record), records.size() - 1));
    });
    register_store::sortNewestFirst(records, std::move(keys), [&m_d](const T &r) { return m_d.idOf(r); });
    return records;
}

template <typename T, typename Row>
typename RegisterLocalStore<T, Row>::ReadActs RegisterLocalStore<T, Row>::readInActOrder(const Descriptor &m_d, db::Connection &c,
                                                                                         const QString &parishId,
                                                                                         const QList<T> &earlier)
{
    ReadActs out;
    // While every act read is the earlier list's act in its place, alike but for its sync mark,
    // none is kept: a book read again as it was, or as a push left it (every act marked), is
    // that list itself, with the marks as stored beside it, not a second copy of the book beside
    // the one on show. The first act otherwise makes the new list, of the earlier acts up to it.
    bool inPlace = !earlier.isEmpty();
    std::vector<char> flipped; // per act read in place: its stored mark is not its own
    auto alikeInPlace = [&](const T &record, qsizetype place) {
        if (place >= earlier.size())
            return false;
        const T &was = earlier.at(place);
        if (was == record) {
            flipped.push_back(0);
            return true;
        }
        if (m_d.isSyncedOf(was) == m_d.isSyncedOf(record) || !(m_d.withSynced(was, m_d.isSyncedOf(record)) == record))
            return false;
        flipped.push_back(1);
        return true;
    };
    auto leavePlace = [&](qsizetype upTo, qint64 count) {
        inPlace = false;
        out.acts.reserve(std::max<qsizetype>(earlier.size(), count));
        for (qsizetype k = 0; k < upTo; ++k) {
            const T &was = earlier.at(k);
            out.acts.append(flipped[size_t(k)] ? m_d.withSynced(was, !m_d.isSyncedOf(was)) : was);
        }
        flipped = {};
    };
    // An act read again unchanged, or changed in its sync mark only, is taken from the list
    // delivered before: its texts are shared with that list, which the page still shows, rather
    // than held twice. The table gives its rows in the same order each time, so an act is first
    // looked for just after the last one found.
    qsizetype nextEarlier = 0;
    std::optional<QHash<QString, qsizetype>> earlierAt; // made at the first act out of place
    auto shareWithEarlier = [&](T &record) {
        const QString id = m_d.idOf(record);
        qsizetype at = -1;
        for (qsizetype k = nextEarlier; at < 0 && k < std::min(earlier.size(), nextEarlier + 8); ++k)
            if (m_d.idOf(earlier.at(k)) == id)
                at = k;
        if (at < 0) {
            if (!earlierAt) {
                earlierAt.emplace();
                earlierAt->reserve(earlier.size());
                for (qsizetype k = 0; k < earlier.size(); ++k)
                    earlierAt->insert(m_d.idOf(earlier.at(k)), k);
            }
            at = earlierAt->value(id, -1);
            if (at < 0)
                return;
        }
        nextEarlier = at + 1;
        const T &was = earlier.at(at);
        if (was == record) {
            record = was;
            return;
        }
        if (m_d.isSyncedOf(was) != m_d.isSyncedOf(record)) {
            T marked = m_d.withSynced(was, m_d.isSyncedOf(record));
            if (marked == record)
                record = std::move(marked);
        }
    };
    // Each act's place is made as it is read, while it is in the cache. Acts alike in number and
    // instant go by id (code points), as in the newest-first list.
    struct Key {
        register_order::ActRank rank;
        quint64 idHead, idTail;
    };
    std::vector<Key> keys;
    std::vector<std::pair<qsizetype, QString>> longTexts;
    const db::Where where{QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}};
    // An act that moves as plain bytes is not counted first (a count scans the whole table once
    // more): its list grows in place, and the small page cache comes in once the read has shown
    // the book to be a big one. Any other list would move every act it holds again and again.
    std::optional<db::SmallPageCache> once;
    qint64 count = 0;
    if constexpr (!QTypeInfo<T>::isRelocatable) {
        count = c.count(table(), where);
        if (count >= registerBigList)
            once.emplace(c);
        if (!inPlace)
            out.acts.reserve(count);
        keys.reserve(size_t(count));
    }
    qsizetype read = 0;
    c.selectEach(table(), where, QString(), -1,
                 [&](Row &&row) {
                     if (read == registerBigList && !once)
                         once.emplace(c);
                     T record = m_d.fromRow(std::move(row));
                     const qint32 index = qint32(read++);
                     QString longText;
                     const register_order::ActRank rank =
                         register_order::actRankOf(m_d.actNumberOf(record), m_d.dateOf(record), index, &longText);
                     if (!longText.isEmpty())
                         longTexts.emplace_back(index, std::move(longText));
                     const register_store::NewestFirstKey id = register_store::newestFirstKey(0, m_d.idOf(record), index);
                     keys.push_back({rank, id.head, id.tail});
                     if (inPlace) {
                         if (alikeInPlace(record, index))
                             return;
                         leavePlace(index, count);
                         nextEarlier = index;
                     }
                     out.acts.append(std::move(record));
                     if (!earlier.isEmpty())
                         shareWithEarlier(out.acts.last());
                 });
    if (inPlace && read != earlier.size())
        leavePlace(read, count);
    if (inPlace) {
        out.acts = earlier;
        QHash<QString, bool> marks;
        for (qsizetype k = 0; k < read; ++k)
            if (flipped[size_t(k)])
                marks.insert(m_d.idOf(earlier.at(k)), !m_d.isSyncedOf(earlier.at(k)));
        if (!marks.isEmpty())
            out.marks = std::make_shared<const QHash<QString, bool>>(std::move(marks));
    }
    auto textOf = [&longTexts](const register_order::ActRank &r) -> const QString & {
        return std::lower_bound(longTexts.cbegin(), longTexts.cend(), qsizetype(r.index),
                                [](const std::pair<qsizetype, QString> &t, qsizetype i) { return t.first < i; })
            ->second;
    };
    const QList<T> &acts = out.acts;
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (const int byAct = register_order::compareActRanks(a.rank, b.rank, textOf))
            return byAct < 0;
        if (a.idHead != b.idHead)
            return a.idHead < b.idHead;
        if (a.idTail != b.idTail)
            return a.idTail < b.idTail;
        return register_store::idCodePointLess(m_d.idOf(acts.at(a.rank.index)), m_d.idOf(acts.at(b.rank.index)));
    });
    out.order = std::make_shared<std::vector<qsizetype>>();
    out.order->reserve(keys.size());
    for (const Key &k : keys)
        out.order->push_back(k.rank.index);
    return out;
}

template <typename T, typename Row>
RegisterSubscriptionPtr RegisterLocalStore<T, Row>::watch(const QString &parishId, ListSink sink)
{
    return watchList(parishId, false,
                     [sink = std::move(sink)](const Result<QList<T>> &result, ActOrder, RegisterSyncMarks) { sink(result); });
}

template <typename T, typename Row>
RegisterSubscriptionPtr RegisterLocalStore<T, Row>::watchInActOrder(const QString &parishId, OrderedListSink sink, QList<T> shown)
{
    return watchList(parishId, true, std::move(sink), std::move(shown));
}

template <typename T, typename Row>
RegisterSubscriptionPtr RegisterLocalStore<T, Row>::watchList(const QString &parishId, bool inActOrder, OrderedListSink sink,
                                                             QList<T> shown)
{
    const Descriptor *d = &m_d;
    if (!isOpen()) {
        sink(fail(UnknownFailure(QStringLiteral("Baza danych została zamknięta."))), nullptr, nullptr);
        return nullptr;
    }
    QPointer<db::AppDatabase> database = m_database;
    auto query = std::make_unique<register_store::LiveQuery>(m_database->changes(m_d.table), nullptr);
    QObject *context = query.get();
    // The acts last delivered in the table's order (UI thread): the next read shares what it
    // finds unchanged with them. The list on show holds them anyway.
    auto delivered = std::make_shared<QList<T>>(std::move(shown));
    auto read = [d, database, parishId, sink, context, inActOrder, delivered]() -> QFuture<void> {
        if (!database || database->isClosed())
            return async::ready();
        return finishedHere(database->submit([d, parishId, inActOrder, earlier = *delivered](db::Connection &c) {
                   if (inActOrder)
                       return readInActOrder(*d, c, parishId, earlier);
                   return ReadActs{readList(*d, c, parishId, std::nullopt, -1), nullptr, nullptr};
               }))
            .then(context, [sink, delivered, inActOrder](const ReadActs &read) {
                const bool again = inActOrder && read.acts.isSharedWith(*delivered) && !read.acts.isEmpty();
                if (inActOrder)
                    *delivered = read.acts;
                sink(Result<QList<T>>(read.acts), read.order, read.marks);
                // The list it replaced is gone: its memory goes back as well.
                if (!again && read.acts.size() >= registerBigList)
                    releaseFreedMemory();
            })
            .onFailed(context, [sink](const std::exception &e) {
                sink(fail(UnknownFailure(QString::fromUtf8(e.what()))), nullptr, nullptr);
            });
    };
    query->setRead(read);
    query->start();
    return query;
}

template <typename T, typename Row>
QFuture<QList<T>> RegisterLocalStore<T, Row>::fetchAll(const QString &parishId)
{
    const Descriptor *d = &m_d;
    return m_database->submit([d, parishId](db::Connection &c) { return readList(*d, c, parishId, std::nullopt, -1); });
}

template <typename T, typename Row>
QFuture<QList<T>> RegisterLocalStore<T, Row>::fetchBefore(const QString &parishId, const db::DateTime &before, int limit)
{
    const Descriptor *d = &m_d;
    return m_database->submit([d, parishId, before, limit](db::Connection &c) { return readList(*d, c, parishId, before, limit); });
}

template <typename T, typename Row>
QFuture<std::optional<T>> RegisterLocalStore<T, Row>::getById(const QString &id)
{
    const Descriptor *d = &m_d;
    return m_database->submit([d, id](db::Connection &c) -> std::optional<T> {
        try {
            const auto row = c.selectById(table(), id);
            return row ? std::optional<T>(d->fromRow(*row)) : std::nullopt;
        } catch (const std::exception &e) {
            throw CacheException(d->texts.getError + QString::fromUtf8(e.what()));
        }
    });
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::writeAdd(const Descriptor &m_d, db::Connection &c, const AuditUser &user, const T &record)
{
    // A new act: no act of the parish may hold its number, not even one under the same id (ids
    // may be made of the parish and the number).
    register_store::checkActNumber(c, m_d.table, m_d.actNumberColumn, m_d.texts, m_d.parishIdOf(record),
                                   m_d.actNumberOf(record), QString());
    if (const auto stored = c.selectById(table(), m_d.idOf(record)); stored && stored->isDeleted) {
        reviveAsNew(m_d, c, user, record, *stored);
        return;
    }
    if (m_d.insertPolicy == RegisterInsertPolicy::upsertWithParishMirror) {
        ParishMirrorMixin::ensureParishExists(c, m_d.parishIdOf(record));
        c.upsert(table(), m_d.toRow(record));
    } else {
        if (m_d.insertPolicy == RegisterInsertPolicy::plainWithParishMirror)
            ParishMirrorMixin::ensureParishExists(c, m_d.parishIdOf(record));
        c.insert(table(), m_d.toRow(record));
    }
    AuditLogMixin::logAudit(c, user, m_d.table, QStringLiteral("create"), m_d.parishIdOf(record), m_d.idOf(record),
                            std::nullopt, m_d.auditValues(record));
    // A new act is the office's own: made under the id of a deleted one (ids may be made of the
    // parish and the number), it brings that id back on the backend too.
    OutboxWriter::enqueueOutbox(c, m_d.outboxPayload(record, db::DateTime::nowUtc()), m_d.idOf(record), m_d.table,
                                OutboxWriter::restoreOperation);
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::reviveAsNew(const Descriptor &m_d, db::Connection &c, const AuditUser &user,
                                             const T &record, const Row &stored)
{
    // The deleted row under the id becomes the new act, every field replaced, so every computer
    // sees the new act under that id.
    Row row = m_d.toRow(record);
    row.isDeleted = false;
    row.revision = stored.revision + 1;
    row.updatedAt = db::DateTime::nowUtc();
    QVariantMap values = register_store::allColumns(row);
    for (const QString &column : m_d.uncarriedColumns)
        values.remove(column);
    values.insert(QStringLiteral("revision"), row.revision);
    c.update(table(), values, db::Where{QStringLiteral("id = ?"), {m_d.idOf(record)}});
    AuditLogMixin::logAudit(c, user, m_d.table, QStringLiteral("create"), m_d.parishIdOf(record), m_d.idOf(record),
                            std::nullopt, m_d.auditValues(record));
    // A new act is the office's own: made under the id of a deleted one (ids may be made of the
    // parish and the number), it brings that id back on the backend too.
    OutboxWriter::enqueueOutbox(c, m_d.outboxPayload(record, db::DateTime::nowUtc()), m_d.idOf(record), m_d.table,
                                OutboxWriter::restoreOperation);
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::writeUpdate(const Descriptor &m_d, db::Connection &c, const AuditUser &user,
                                             const T &record)
{
    register_store::checkActNumber(c, m_d.table, m_d.actNumberColumn, m_d.texts, m_d.parishIdOf(record),
                                   m_d.actNumberOf(record), m_d.idOf(record));
    const auto stored = c.selectById(table(), m_d.idOf(record));
    std::optional<QString> oldValues;
    if (stored)
        oldValues = m_d.auditValues(m_d.fromRow(*stored));
    Row row = m_d.toRow(record);
    row.revision = stored ? stored->revision + 1 : 1;
    row.updatedAt = db::DateTime::nowUtc();
    QVariantMap values = register_store::allColumns(row);
    // Columns the record does not carry keep what other parts of the program stored there.
    for (const QString &column : m_d.uncarriedColumns)
        values.remove(column);
    values.remove(QStringLiteral("deleted_at"));
    values.remove(QStringLiteral("updated_by"));
    c.update(table(), values, db::Where{QStringLiteral("id = ?"), {m_d.idOf(record)}});
    AuditLogMixin::logAudit(c, user, m_d.table, QStringLiteral("update"), m_d.parishIdOf(record), m_d.idOf(record),
                            oldValues, m_d.auditValues(record));
    OutboxWriter::enqueueOutbox(c, m_d.outboxPayload(record, db::DateTime::nowUtc()), m_d.idOf(record), m_d.table);
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::add(const T &record)
{
    return writeOne(record, false);
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::update(const T &record)
{
    return writeOne(record, true);
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::writeOne(const T &record, bool isUpdate)
{
    const Descriptor *d = &m_d;
    const AuditUser user = AuditUser::current();
    const QString label = isUpdate ? m_d.texts.updateError : m_d.texts.addError;
    const QString note = isUpdate ? QStringLiteral("local_update") : QStringLiteral("local_insert");
    return finishedHere(m_database
        ->submit([d, record, user, label, isUpdate](db::Connection &c) {
            try {
                c.transaction([&] { isUpdate ? writeUpdate(*d, c, user, record) : writeAdd(*d, c, user, record); });
            } catch (...) {
                register_store::rethrowFriendly(std::current_exception(), label);
            }
        }))
        .then([note, table = d->table, id = d->idOf(record), parish = d->parishIdOf(record)] {
            register_store::printWriteNote(note, table, id, parish);
        });
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::writeMarkDeleted(const Descriptor &m_d, db::Connection &c, const AuditUser &user,
                                                  const QString &id)
{
    const auto stored = c.selectById(table(), id);
    const db::DateTime now = db::DateTime::nowUtc();
    c.update(table(),
             QVariantMap{{QStringLiteral("is_deleted"), true},
                         {QStringLiteral("is_synced"), false},
                         {QStringLiteral("updated_at"), QVariant(now.storedSeconds())}},
             db::Where{QStringLiteral("id = ?"), {id}});
    if (!stored)
        return;
    const QString parishId = stored->parishId;
    AuditLogMixin::logAudit(c, user, m_d.table, QStringLiteral("delete"), parishId, id,
                            m_d.auditValues(m_d.fromRow(*stored)), std::nullopt);
    const db::JsonObject payload{{QStringLiteral("id"), id},
                                 {QStringLiteral("parish_id"), parishId},
                                 {QStringLiteral("is_deleted"), true},
                                 {QStringLiteral("updated_at"), now.toIso8601()}};
    OutboxWriter::enqueueOutbox(c, payload, id, m_d.table);
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::writeRemove(const Descriptor &m_d, db::Connection &c, const AuditUser &user,
                                             const QString &id)
{
    const Descriptor *d = &m_d;
    if (d->deletePolicy == RegisterDeletePolicy::markOnly) {
        writeMarkDeleted(*d, c, user, id);
        return;
    }
    const db::DateTime now = db::DateTime::nowUtc();
    if (d->deletePolicy == RegisterDeletePolicy::throughUpdate) {
        const auto stored = c.selectById(table(), id);
        if (!stored)
            return;
        const T deleted = d->asDeleted(d->fromRow(*stored));
        writeUpdate(*d, c, user, deleted);
        AuditLogMixin::logAudit(c, user, d->table, QStringLiteral("delete"), d->parishIdOf(deleted), id);
        const db::JsonObject payload{{QStringLiteral("id"), id},
                                     {QStringLiteral("parish_id"), d->parishIdOf(deleted)},
                                     {QStringLiteral("is_deleted"), true},
                                     {QStringLiteral("updated_at"), now.toIso8601()}};
        OutboxWriter::enqueueOutbox(c, payload, id, d->table, OutboxWriter::deleteOperation);
        return;
    }
    c.update(table(),
             QVariantMap{{QStringLiteral("is_synced"), false},
                         {QStringLiteral("is_deleted"), true},
                         {d->deleteStampColumn, QVariant(now.storedSeconds())}},
             db::Where{QStringLiteral("id = ?"), {id}});
    const auto stored = c.selectById(table(), id);
    const QString parishId = stored ? QString(stored->parishId) : QString();
    AuditLogMixin::logAudit(c, user, d->table, QStringLiteral("delete"), parishId, id);
    if (stored) {
        const db::JsonObject payload{{QStringLiteral("id"), id},
                                     {QStringLiteral("parish_id"), parishId},
                                     {QStringLiteral("is_deleted"), true},
                                     {QStringLiteral("updated_at"), now.toIso8601()}};
        OutboxWriter::enqueueOutbox(c, payload, id, d->table, OutboxWriter::deleteOperation);
    }
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::remove(const QString &id)
{
    const Descriptor *d = &m_d;
    const AuditUser user = AuditUser::current();
    if (m_d.deletePolicy == RegisterDeletePolicy::markOnly)
        return finishedHere(m_database->submit([d, id, user](db::Connection &c) {
            try {
                c.transaction([&] { writeMarkDeleted(*d, c, user, id); });
            } catch (...) {
                register_store::rethrowFriendly(std::current_exception(), d->texts.deleteError);
            }
        })).then([table = d->table, id] { register_store::printWriteNote(QStringLiteral("local_soft_delete"), table, id, QString()); });
    return m_database->submit([d, id, user](db::Connection &c) {
        try {
            c.transaction([&] { writeRemove(*d, c, user, id); });
        } catch (...) {
            register_store::rethrowWithPrefix(std::current_exception(), d->texts.deleteError);
        }
    });
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::removeMany(const QStringList &ids)
{
    const Descriptor *d = &m_d;
    if (ids.isEmpty())
        return async::ready();
    if (m_d.deletePolicy == RegisterDeletePolicy::markOnly) {
        const AuditUser user = AuditUser::current();
        return m_database->submit([d, ids, user](db::Connection &c) {
            try {
                c.transaction([&] {
                    for (const QString &id : ids)
                        writeMarkDeleted(*d, c, user, id);
                });
            } catch (...) {
                register_store::rethrowFriendly(std::current_exception(), d->texts.bulkDeleteError);
            }
        });
    }
    return m_database->submit([d, ids](db::Connection &c) {
        try {
            c.transaction([&] {
                const db::DateTime now = db::DateTime::nowUtc();
                const QString sqlTable = d->table;
                // One UPDATE per chunk of ids (SQLite's limit on parameters).
                for (qsizetype start = 0; start < ids.size(); start += 500) {
                    const QStringList chunk = ids.mid(start, 500);
                    QVariantList args{QVariant(now.storedSeconds())};
                    for (const QString &id : chunk)
                        args << id;
                    QStringList marks(chunk.size(), QStringLiteral("?"));
                    c.execute(QStringLiteral("UPDATE ") + sqlTable
                                  + QStringLiteral(" SET is_synced = 0, is_deleted = 1, ") + d->deleteStampColumn
                                  + QStringLiteral(" = ? WHERE id IN (")
                                  + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                              args);
                }
                for (const QString &id : ids) {
                    const db::JsonObject payload{{QStringLiteral("id"), id},
                                                 {QStringLiteral("is_deleted"), true},
                                                 {QStringLiteral("updated_at"), now.toIso8601()}};
                    try {
                        c.transaction([&] { OutboxWriter::enqueueOutbox(c, payload, id, d->table, OutboxWriter::deleteOperation); });
                    } catch (...) {
                        // The record stays deleted and unsynced; the engine's backfill carries it.
                    }
                }
            });
        } catch (...) {
            register_store::rethrowWithPrefix(std::current_exception(), d->texts.bulkDeleteError);
        }
    });
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::restore(const QList<T> &records, const std::optional<QString> &reopenedRun)
{
    const Descriptor *d = &m_d;
    if (records.isEmpty() && !reopenedRun)
        return async::ready();
    const AuditUser user = AuditUser::current();
    return m_database->submit([d, records, user, reopenedRun](db::Connection &c) {
        std::exception_ptr firstError;
        c.transaction([&] {
            for (const T &incoming : records) {
                try {
                    c.transaction([&] {
                        const T record = d->withSynced(incoming, false);
                        const auto stored = c.selectById(table(), d->idOf(record));
                        // A restore: the backend takes it even where the record's delete went up already.
                        if (!stored) {
                            writeAdd(*d, c, user, record);
                            OutboxWriter::markRestore(c, d->table, d->idOf(record));
                            return;
                        }
                        if (!stored->isDeleted) {
                            writeUpdate(*d, c, user, record);
                            OutboxWriter::markRestore(c, d->table, d->idOf(record));
                            return;
                        }
                        // Still stored as deleted: brought back as it was stored.
                        const T before = d->fromRow(*stored);
                        register_store::checkActNumber(c, d->table, d->actNumberColumn, d->texts,
                                                       d->parishIdOf(before), d->actNumberOf(before),
                                                       d->idOf(before));
                        c.update(table(),
                                 QVariantMap{{QStringLiteral("is_deleted"), false},
                                             {QStringLiteral("deleted_at"), QVariant()},
                                             {QStringLiteral("is_synced"), false},
                                             {QStringLiteral("revision"), stored->revision + 1},
                                             {QStringLiteral("updated_at"), QVariant(db::DateTime::nowUtc().storedSeconds())}},
                                 db::Where{QStringLiteral("id = ?"), {d->idOf(record)}});
                        const auto revived = c.selectById(table(), d->idOf(record));
                        const T after = d->fromRow(*revived);
                        AuditLogMixin::logAudit(c, user, d->table, QStringLiteral("update"), d->parishIdOf(after),
                                                d->idOf(after), d->auditValues(before), d->auditValues(after));
                        OutboxWriter::enqueueOutbox(c, d->outboxPayload(after, db::DateTime::nowUtc()), d->idOf(after),
                                                    d->table, OutboxWriter::restoreOperation);
                    });
                } catch (...) {
                    if (!firstError)
                        firstError = std::current_exception();
                }
            }
            if (reopenedRun)
                import_journal::markStored(c, *reopenedRun);
        });
        if (firstError)
            register_store::rethrowFriendly(firstError, d->texts.addError);
    });
}

template <typename T, typename Row>
SmartImportConfig<T> RegisterLocalStore<T, Row>::importConfig(const QStringList &carried, bool keepOnNull,
                                                             bool fromBackend,
                                                             std::shared_ptr<register_store::QueuedOutbox<Row>> queuedLater,
                                                             std::shared_ptr<register_store::ActNumberIndex> numbers) const
{
    const Descriptor *d = &m_d;
    const db::Table<Row> t = table();
    auto recordOf = [d](const Row &row) {
        const T r = d->fromRow(row);
        return ImportRecord{d->idOf(r), d->parishIdOf(r), d->actNumberOf(r), d->dateOf(r), d->isDeletedOf(r)};
    };
    SmartImportConfig<T> config;
    config.toImportRecord = [d](const T &r) {
        return ImportRecord{d->idOf(r), d->parishIdOf(r), d->actNumberOf(r), d->dateOf(r), d->isDeletedOf(r)};
    };
    config.findById = [t, recordOf](db::Connection &c, const QString &id) -> std::optional<ImportRecord> {
        const auto row = c.selectById(t, id);
        return row ? std::optional<ImportRecord>(recordOf(*row)) : std::nullopt;
    };
    if (!numbers)
        numbers = std::make_shared<register_store::ActNumberIndex>(m_d.table, m_d.actNumberColumn);
    // A record of local origin (a file, a scan) is queued whole as stored, so the engine sends
    // every column; backend rows (synced) queue nothing.
    // `written`: the row just inserted, whose payload needs no reading back (the columns it
    // leaves to the table's defaults are in no register's payload).
    auto queueStored = [d, t, queuedLater](db::Connection &c, const T &item, const QString &storedId,
                                           const Row *written) {
        if (d->isSyncedOf(item))
            return;
        if (queuedLater) {
            if (!written) {
                queuedLater->reread.append(storedId);
                return;
            }
            const auto ready = queuedLater->ready.constFind(storedId);
            if (ready != queuedLater->ready.constEnd() && ready->first == *written) {
                queuedLater->built.append(ready->second);
                return;
            }
            const db::DateTime at = queuedLater->queuedAt;
            queuedLater->built.append(
                OutboxWriter::prepareRow(d->outboxPayload(d->fromRow(t.readBack(*written)), at), storedId, at));
            return;
        }
        if (const auto row = c.selectById(t, storedId)) {
            const T stored = d->fromRow(*row);
            OutboxWriter::enqueueOutbox(c, d->outboxPayload(stored, db::DateTime::nowUtc()), d->idOf(stored), d->table);
        }
    };
    config.findByActNumber = [d, t, recordOf, numbers](db::Connection &c, const std::optional<QString> &parishId,
                                                       const QString &actNumber) -> std::optional<ImportRecord> {
        if (!parishId)
            return std::nullopt;
        const auto id = numbers->find(c, *parishId, actNumber);
        if (!id)
            return std::nullopt;
        const auto row = c.selectById(t, *id);
        if (row && row->parishId == *parishId && d->actNumberOf(d->fromRow(*row)) == actNumber)
            return recordOf(*row);
        // Out of step: ask the table itself.
        numbers->reset();
        const auto found = c.selectOne(
            t, db::Where{QStringLiteral("parish_id = ? AND ") + d->actNumberColumn + QStringLiteral(" = ?"), {*parishId, actNumber}});
        return found ? std::optional<ImportRecord>(recordOf(*found)) : std::nullopt;
    };
    // Every column but these, NULL for an empty value: a new row takes the table's defaults for
    // these; a stored one keeps its own.
    quint64 written = 0;
    {
        const db::TableDef &def = db::TableTraits<Row>::def;
        QStringList kept{QStringLiteral("created_at"), QStringLiteral("updated_at"), QStringLiteral("revision"),
                         QStringLiteral("updated_by"), QStringLiteral("is_deleted"), QStringLiteral("deleted_at")};
        kept += d->uncarriedColumns;
        for (int i = 0; i < def.columnCount(); ++i)
            if (!kept.contains(QLatin1StringView(def.columns[i].sqlName)))
                written |= quint64(1) << i;
    }
    config.insertRecord = [d, numbers, queueStored, written](db::Connection &c, const T &item) {
        const Row row = d->toRow(item);
        try {
            c.insertValues(db::RowColumnsSource<Row>(row, written), db::InsertMode::Insert, true);
        } catch (...) {
            numbers->reset();
            throw;
        }
        numbers->add(d->parishIdOf(item), d->actNumberOf(item), d->idOf(item));
        queueStored(c, item, d->idOf(item), &row);
    };
    auto diff = [d, t, carried, keepOnNull, fromBackend](db::Connection &c, const T &item,
                                                         const ImportRecord &existing) -> std::optional<QVariantMap> {
        const auto stored = c.selectById(t, existing.id);
        if (!stored)
            return std::nullopt;
        const T incoming = keepOnNull && d->keepStoredOnRemoteImport
                               ? d->keepStoredOnRemoteImport(item, d->fromRow(*stored))
                               : item;
        const db::ColumnValues incomingColumns = d->toRow(incoming).toColumnValues();
        QVariantMap changes =
            register_store::differingColumns(stored->toColumnValues(), incomingColumns, carried, keepOnNull);
        if (fromBackend)
            for (const QString &column : d->keptWhenEmptyFromBackend) {
                const QVariant v = incomingColumns.value(column);
                if (!v.isValid() || v.isNull() || v.toString().isEmpty())
                    changes.remove(column);
            }
        return changes;
    };
    config.updateExisting = [d, t, diff, numbers, queueStored](db::Connection &c, const T &item, const ImportRecord &existing) {
        auto changes = diff(c, item, existing);
        if (!changes)
            return;
        if (!changes->isEmpty())
            changes->insert(QStringLiteral("is_synced"), d->isSyncedOf(item));
        changes->insert(QStringLiteral("updated_at"), QVariant(db::DateTime::nowUtc().storedSeconds()));
        try {
            c.update(t, *changes, db::Where{QStringLiteral("id = ?"), {existing.id}});
        } catch (...) {
            numbers->reset();
            throw;
        }
        numbers->add(existing.parishId.value_or(QString()), d->actNumberOf(item), existing.id);
        queueStored(c, item, existing.id, nullptr);
    };
    config.isUnchanged = [diff](db::Connection &c, const T &item, const ImportRecord &existing) {
        const auto changes = diff(c, item, existing);
        return !changes || changes->isEmpty();
    };
    config.withId = d->withId;
    return config;
}

template <typename T, typename Row>
QFuture<void> RegisterLocalStore<T, Row>::importBatch(const QList<T> &records, bool skipLocalChanges,
                                                      std::optional<db::DateTime> changedSince)
{
    if (records.isEmpty())
        return async::ready();
    QPointer<db::AppDatabase> database = m_database;
    SmartImportConfig<T> config = importConfig(m_d.importCompareColumns, m_d.importKeepsStoredOnNull, skipLocalChanges);
    const AuditUser user = AuditUser::current();
    const QString table = m_d.table;
    const QString errorPrefix = m_d.texts.addManyError;
    // The parishes row the records refer to (of the first record, as one batch is one parish).
    const QString mirrorParish =
        m_d.insertPolicy == RegisterInsertPolicy::upsertWithParishMirror ? m_d.parishIdOf(records.first()) : QString();
    auto task = [database, records, config, user, table, errorPrefix, skipLocalChanges, changedSince,
                 mirrorParish]() -> QFuture<void> {
        if (!database || database->isClosed())
            return async::failed<void>(std::make_exception_ptr(CacheException(errorPrefix + QStringLiteral("baza danych została zamknięta"))));
        return database->submit([records, config, user, table, errorPrefix, skipLocalChanges, changedSince,
                                 mirrorParish](db::Connection &c) {
            try {
                if (!mirrorParish.isEmpty())
                    ParishMirrorMixin::ensureParishExists(c, mirrorParish);
                QList<T> items = records;
                if (skipLocalChanges) {
                    const QSet<QString> busy = register_store::locallyChangedIds(c, table, changedSince);
                    if (!busy.isEmpty())
                        items.removeIf([&](const T &r) {
                            const ImportRecord in = config.toImportRecord(r);
                            if (busy.contains(in.id))
                                return true;
                            // Another computer's act under the number of an act not yet sent from
                            // here is no update of it: the sync run holds it aside as a clash.
                            if (in.actNumber.trimmed().isEmpty())
                                return false;
                            const auto sameNumber = config.findByActNumber(c, in.parishId, in.actNumber);
                            return sameNumber && sameNumber->id != in.id && busy.contains(sameNumber->id);
                        });
                }
                if (!items.isEmpty())
                    smart_import::run(c, smart_import::bind(items, config), table, user);
            } catch (...) {
                register_store::rethrowWithPrefix(std::current_exception(), errorPrefix);
            }
        });
    };
    if (m_queue)
        return m_queue->enqueue<void>(std::move(task));
    return task();
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::queueAll(const Descriptor &m_d, db::Connection &c,
                                          const register_store::QueuedOutbox<Row> &queued)
{
    const db::DateTime now = queued.queuedAt;
    const QStringList &ids = queued.reread;
    QSet<QString> seen;
    // The rows read back come after the built ones: an act created and then updated in the
    // same batch is queued as it ends.
    QList<OutboxWriter::PreparedRow> rows = queued.built;
    rows.reserve(queued.built.size() + ids.size());
    for (qsizetype start = 0; start < ids.size(); start += 500) {
        const QStringList chunk = ids.mid(start, 500);
        QVariantList args;
        for (const QString &id : chunk)
            if (!seen.contains(id)) {
                seen.insert(id);
                args << id;
            }
        if (args.isEmpty())
            continue;
        const QString marks = QStringList(args.size(), QStringLiteral("?")).join(QLatin1Char(','));
        for (const Row &row : c.select(table(), db::Where{QStringLiteral("id IN (") + marks + QLatin1Char(')'), args})) {
            const T stored = m_d.fromRow(row);
            rows.append(OutboxWriter::prepareRow(m_d.outboxPayload(stored, now), m_d.idOf(stored), now));
        }
    }
    OutboxWriter::enqueuePrepared(c, rows, m_d.table, now);
}

template <typename T, typename Row>
QFuture<ImportStats> RegisterLocalStore<T, Row>::importWithStats(const QList<T> &records, const QString &runId,
                                                              const QString &label)
{
    QList<T> items;
    items.reserve(records.size());
    // A file's records are stored unsynced whatever they say: the engine must carry them.
    for (const T &r : records)
        items.append(m_d.withSynced(r, false));
    // The batch's outbox rows are written together after its last record, from the rows as
    // stored, in the batch's transaction.
    auto queued = std::make_shared<register_store::QueuedOutbox<Row>>();
    // Each act's row and outbox row are made ready on the import's worker while the database
    // writes the batches before this one.
    QFuture<void> preparing = onWorker(importPreparationPool(), [queued, items, t = table(), d = &m_d] {
        queued->ready.reserve(items.size());
        for (const T &item : items) {
            // A record whose payload cannot be made here is made, and fails, where it is written.
            try {
                Row row = d->toRow(item);
                OutboxWriter::PreparedRow outbox = OutboxWriter::prepareRow(
                    d->outboxPayload(d->fromRow(t.readBack(row)), queued->queuedAt), d->idOf(item), queued->queuedAt);
                queued->ready.insert(d->idOf(item), {std::move(row), std::move(outbox)});
            } catch (...) {
            }
        }
    });
    // A file's batches (a run) share the act numbers; any other list reads them for itself.
    SmartImportConfig<T> config = importConfig(m_d.csvCarriedColumns, false, false, queued, runId.isEmpty() ? nullptr : m_numbers);
    config.isUnchanged = {};
    config.beginPass = [queued] {
        queued->built.clear();
        queued->reread.clear();
    };
    config.endPass = [queued, d = &m_d](db::Connection &c) { queueAll(*d, c, *queued); };
    if (!runId.isEmpty()) {
        // The journal rows are written in each record's own savepoint: a record that is
        // rolled back leaves no journal row. The first value noted for a record stays.
        const db::Table<Row> t = table();
        const Descriptor *d = &m_d;
        const std::shared_ptr<import_journal::RunNotes> notes = m_runNotes;
        config.insertRecord = [insert = config.insertRecord, d, runId, notes](db::Connection &c, const T &item) {
            const QString id = d->idOf(item);
            const bool first = notes->needsNote(runId, id);
            insert(c, item);
            if (first) {
                import_journal::noteRecord(c, runId, id, QVariant());
                notes->noted(id);
            }
        };
        config.updateExisting = [update = config.updateExisting, t, runId, notes](db::Connection &c, const T &item,
                                                                                  const ImportRecord &existing) {
            bool noted = false;
            if (notes->needsNote(runId, existing.id)) {
                if (const auto stored = c.selectById(t, existing.id)) {
                    const QJsonObject before = QJsonObject::fromVariantMap(register_store::allColumns(*stored));
                    import_journal::noteRecord(c, runId, existing.id,
                                               QString::fromUtf8(QJsonDocument(before).toJson(QJsonDocument::Compact)));
                    noted = true;
                }
            }
            update(c, item, existing);
            // Counted once the whole write is done: one that fails is rolled back with its note.
            if (noted)
                notes->noted(existing.id);
        };
        config.beginPass = [begin = config.beginPass, notes] {
            begin();
            notes->beginPass();
        };
        config.passStored = [notes] { notes->passStored(); };
    }
    const AuditUser user = AuditUser::current();
    const QString table = m_d.table;
    const QString mirrorParish = m_d.insertPolicy == RegisterInsertPolicy::upsertWithParishMirror && !items.isEmpty()
                                     ? m_d.parishIdOf(items.first())
                                     : QString();
    const QString parish = items.isEmpty() ? QString() : m_d.parishIdOf(items.first());
    return m_database->submit([items, config, user, table, mirrorParish, runId, label, parish,
                               preparing](db::Connection &c) mutable {
        preparing.waitForFinished();
        if (!mirrorParish.isEmpty())
            ParishMirrorMixin::ensureParishExists(c, mirrorParish);
        ImportStats stats;
        {
            const import_journal::LargeCheckpoints checkpoints(c, import_journal::LargeCheckpoints::registerBatch);
            if (!runId.isEmpty())
                import_journal::noteRun(c, runId, table, parish, label);
            stats = smart_import::runWithStats(c, smart_import::bind(items, config), table, user);
        }
        // The batch's records and ready rows are tens of thousands of small blocks.
        releaseOnWorker(std::move(items), std::move(config));
        return stats;
    });
}

template <typename T, typename Row>
void RegisterLocalStore<T, Row>::endFileImport()
{
    if (!isOpen())
        return;
    // After the import's batches, on the worker that uses the index.
    m_database->submit([numbers = m_numbers, notes = m_runNotes](db::Connection &) {
        numbers->reset();
        *notes = {};
    });
}

template <typename T, typename Row>
QFuture<int> RegisterLocalStore<T, Row>::undoImport(const QString &runId)
{
    const Descriptor *d = &m_d;
    const AuditUser user = AuditUser::current();
    return m_database->submit([d, runId, user](db::Connection &c) {
        int undone = 0;
        const import_journal::LargeCheckpoints checkpoints(c, import_journal::LargeCheckpoints::registerUndo);
        try {
            c.transaction([&] {
                const db::DateTime now = db::DateTime::nowUtc();
                const bool setBased = d->deletePolicy == RegisterDeletePolicy::softDeleteColumn;
                if (setBased)
                    undone += import_journal::deleteCreated(c, user, runId, d->table, d->deleteStampColumn, true, now);
                const QList<import_journal::Entry> entries =
                    setBased ? import_journal::updatedEntriesOf(c, runId) : import_journal::entriesOf(c, runId);
                for (const import_journal::Entry &entry : entries) {
                    const QString &id = entry.recordId;
                    const QVariant &previous = entry.previous;
                    if (previous.isNull()) {
                        if (setBased)
                            continue;
                        const auto stored = c.selectById(table(), id);
                        if (stored && !stored->isDeleted) {
                            writeRemove(*d, c, user, id);
                            ++undone;
                        }
                        continue;
                    }
                    const auto stored = c.selectById(table(), id);
                    if (!stored)
                        continue;
                    const T before = d->fromRow(*stored);
                    QVariantMap values = QJsonDocument::fromJson(previous.toString().toUtf8()).object().toVariantMap();
                    values.remove(QStringLiteral("id"));
                    values.insert(QStringLiteral("is_synced"), false);
                    values.insert(QStringLiteral("updated_at"), QVariant(now.storedSeconds()));
                    c.update(table(), values, db::Where{QStringLiteral("id = ?"), {id}});
                    const auto restored = c.selectById(table(), id);
                    const T after = d->fromRow(*restored);
                    AuditLogMixin::logAudit(c, user, d->table, QStringLiteral("update"), d->parishIdOf(after), id,
                                            d->auditValues(before), d->auditValues(after));
                    OutboxWriter::enqueueOutbox(c, d->outboxPayload(after, now), id, d->table);
                    ++undone;
                }
                import_journal::markUndone(c, runId);
            });
        } catch (...) {
            register_store::rethrowWithPrefix(std::current_exception(), d->texts.bulkDeleteError);
        }
        return undone;
    });
}

template <typename T, typename Row>
QFuture<std::optional<ImportRun>> RegisterLocalStore<T, Row>::lastImport(const QString &parishId)
{
    const QString table = m_d.table;
    return m_database->submit([table, parishId](db::Connection &c) { return import_journal::lastRun(c, table, parishId); });
}

template <typename T, typename Row>
QFuture<QStringList> RegisterLocalStore<T, Row>::getAllActNumbers(const QString &parishId)
{
    const QString sql = QStringLiteral("SELECT ") + m_d.actNumberColumn + QStringLiteral(" AS n FROM ") + m_d.table
                        + QStringLiteral(" WHERE parish_id = ? AND is_deleted = 0");
    return m_database->submit([sql, parishId](db::Connection &c) {
        QStringList numbers;
        for (const QVariantMap &row : c.query(sql, {parishId}))
            numbers.append(row.value(QStringLiteral("n")).toString());
        return numbers;
    });
}
