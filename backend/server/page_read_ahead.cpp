#include "page_read_ahead.h"

#include "page_json.h"

#include <QPromise>

#include <algorithm>

namespace {
// Pages held per read at most before more are read (a page of a register is under a megabyte).
constexpr int kHeldPages = 8;
constexpr int kMaxBatchPages = 8;
constexpr qint64 kLongestWaitMs = 15'000;
} // namespace

PageReadAhead::PageReadAhead(QByteArray conninfo, int chains, qint64 lifetimeMs)
    : m_conninfo(std::move(conninfo)), m_chains(chains), m_lifetimeMs(lifetimeMs)
{
    // A reader per read (it mostly waits for its pages to be taken); the answers' JSON is
    // written beside them.
    m_readers.setMaxThreadCount(chains);
    m_writers.setMaxThreadCount(4);
    m_clock.start();
}

PageReadAhead::~PageReadAhead()
{
    for (const QByteArray &read : m_reads.keys())
        end(read);
    m_readers.waitForDone();
    m_writers.waitForDone();
}

std::optional<PageReadAhead::Place> PageReadAhead::placeOf(const QList<std::optional<QByteArray>> &keyTexts,
                                                           const QList<bool> &instantKey)
{
    if (keyTexts.isEmpty() || keyTexts.size() != instantKey.size())
        return std::nullopt;
    Place place;
    for (qsizetype i = 0; i < keyTexts.size(); ++i) {
        if (!keyTexts[i])
            return std::nullopt;
        if (instantKey[i]) {
            const std::optional<QByteArray> asked = page_json::instantText(*keyTexts[i]);
            if (!asked)
                return std::nullopt;
            place.asAsked << QString::fromUtf8(*asked);
        } else {
            place.asAsked << QString::fromUtf8(*keyTexts[i]);
        }
        place.asStored << keyTexts[i];
    }
    return place;
}

PageReadAhead::Batch PageReadAhead::readBatch(const QByteArray &conninfo, const Plan &plan, const Place &after,
                                              int pages, QThreadPool &writers)
{
    // Each thread keeps its own connection while it lives.
    thread_local std::unique_ptr<PgPool> pool;
    if (!pool || pool->conninfo() != conninfo)
        pool = std::make_unique<PgPool>(conninfo);
    Batch batch;
    auto lease = pool->acquire();
    if (!lease)
        return batch;
    PgTransaction tx = PgTransaction::beginReading(std::move(*lease), plan.claimsJson, true, {});
    auto state = tx.exec(plan.stateSql);
    if (!state || state->rows() != 1)
        return batch;
    PgParams params = plan.params;
    params.append(after.asStored);
    params.append(QByteArray::number(qint64(pages) * plan.pageRows));
    auto read = tx.execAndCommit(plan.sql, params);
    if (!read || read->columns() != plan.columns + int(plan.instantKey.size()))
        return batch;
    const auto rows = std::make_shared<const PgResult>(std::move(*read));
    const QByteArray snapshot = state->value(0, 0);
    const QByteArray access = state->value(0, 1);
    const int count = rows->rows();
    QStringList before = after.asAsked;
    std::optional<Place> last;
    for (int first = 0; batch.pages.size() < pages; first += plan.pageRows) {
        const int end = std::min(first + plan.pageRows, count);
        auto written = std::make_shared<QPromise<QByteArray>>();
        written->start();
        batch.pages.append(ReadPage{before, written->future(), end - first, snapshot, access});
        writers.start([written, rows, columns = plan.columns, first, end] {
            written->addResult(page_json::array(*rows, columns, first, end));
            written->finish();
        });
        // A page that is not full is the read's last.
        if (end - first < plan.pageRows)
            return batch;
        QList<std::optional<QByteArray>> key;
        for (int c = plan.columns; c < rows->columns(); ++c)
            key.append(rows->isNull(end - 1, c) ? std::nullopt : std::optional<QByteArray>(rows->value(end - 1, c)));
        last = placeOf(key, plan.instantKey);
        if (!last)
            return batch;
        before = last->asAsked;
    }
    batch.end = std::move(last);
    return batch;
}

void PageReadAhead::readOn(const std::shared_ptr<Chain> &chain, const QByteArray &conninfo, Place from,
                           QThreadPool &writers, QReadWriteLock &reading, qint64 idleMs)
{
    std::optional<Place> place = std::move(from);
    // The first pages come soon; later batches are longer (fewer statements).
    int pages = 2;
    while (place) {
        {
            QMutexLocker lock(&chain->mutex);
            // A read is read further as its pages are taken; one nobody goes on with ends.
            while (!chain->dropped && chain->ready.size() >= size_t(std::min(kHeldPages, 2 * (chain->taken + 1))))
                if (!chain->changed.wait(&chain->mutex, QDeadlineTimer(idleMs)))
                    chain->dropped = true;
            if (chain->dropped)
                break;
        }
        QReadLocker unpublished(&reading);
        Batch batch = readBatch(conninfo, chain->plan, *place, pages, writers);
        QMutexLocker lock(&chain->mutex);
        for (ReadPage &page : batch.pages)
            chain->ready.push_back(std::move(page));
        place = std::move(batch.end);
        chain->coming = place ? std::optional(place->asAsked) : std::nullopt;
        chain->changed.wakeAll();
        pages = std::min(pages * 2, kMaxBatchPages);
    }
    QMutexLocker lock(&chain->mutex);
    chain->coming.reset();
    chain->changed.wakeAll();
}

void PageReadAhead::start(const QByteArray &read, Plan plan, Place end)
{
    dropStale();
    if (m_reads.contains(read)) {
        this->end(read);
    } else if (m_reads.size() >= m_chains) {
        auto oldest = m_reads.begin();
        for (auto it = m_reads.begin(); it != m_reads.end(); ++it)
            if ((*it)->usedAt < (*oldest)->usedAt)
                oldest = it;
        this->end(oldest.key());
    }
    auto chain = std::make_shared<Chain>();
    chain->plan = std::move(plan);
    chain->coming = end.asAsked;
    chain->usedAt = m_clock.elapsed();
    m_reads.insert(read, chain);
    m_readers.start([chain, conninfo = m_conninfo, from = std::move(end), writers = &m_writers, reading = &m_reading,
                     idle = m_lifetimeMs] { readOn(chain, conninfo, from, *writers, *reading, idle); });
}

std::optional<PageReadAhead::Page> PageReadAhead::take(const QByteArray &read, const QStringList &after)
{
    dropStale();
    const auto it = m_reads.constFind(read);
    if (it == m_reads.constEnd())
        return std::nullopt;
    const std::shared_ptr<Chain> chain = *it;
    std::optional<ReadPage> taken;
    {
        QMutexLocker lock(&chain->mutex);
        // The page being read is waited for, as the database would be (no longer than a
        // request's statements may take).
        while (chain->ready.empty() && chain->coming == after)
            if (!chain->changed.wait(&chain->mutex, QDeadlineTimer(kLongestWaitMs)))
                break;
        if (!chain->ready.empty() && chain->ready.front().after == after) {
            taken = std::move(chain->ready.front());
            chain->ready.pop_front();
            ++chain->taken;
            chain->changed.wakeAll();
        }
    }
    if (!taken) {
        end(read);
        return std::nullopt;
    }
    chain->usedAt = m_clock.elapsed();
    return Page{taken->body.result(), taken->rows, taken->snapshot, taken->access};
}

void PageReadAhead::drop(const QByteArray &read)
{
    if (m_reads.contains(read))
        end(read);
}

void PageReadAhead::whileNoneRead(const std::function<void(std::optional<quint64>)> &prune)
{
    QWriteLocker noneRead(&m_reading);
    std::optional<quint64> oldest;
    for (const std::shared_ptr<Chain> &chain : std::as_const(m_reads)) {
        QMutexLocker lock(&chain->mutex);
        for (const ReadPage &page : chain->ready) {
            // "xmin:xmax:xip,…"
            bool ok = false;
            const quint64 xmin = page.snapshot.left(page.snapshot.indexOf(':')).toULongLong(&ok);
            if (ok && (!oldest || xmin < *oldest))
                oldest = xmin;
        }
    }
    prune(oldest);
}

void PageReadAhead::end(const QByteArray &read)
{
    const std::shared_ptr<Chain> chain = m_reads.take(read);
    if (!chain)
        return;
    QMutexLocker lock(&chain->mutex);
    chain->dropped = true;
    chain->changed.wakeAll();
}

void PageReadAhead::dropStale()
{
    const qint64 now = m_clock.elapsed();
    QList<QByteArray> stale;
    for (auto it = m_reads.cbegin(); it != m_reads.cend(); ++it)
        if (now - (*it)->usedAt > m_lifetimeMs)
            stale << it.key();
    for (const QByteArray &read : stale)
        end(read);
}
