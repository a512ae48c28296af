/*
 * Sets up the container and database for the data quality tests and gives them short ways to
 * insert rows, wait for a scan and inspect what it left behind. A test usually puts its rows in
 * first, then asks for the settled report and looks up issues, outbox entries or database files.
 */
#pragma once

#include "data/local/database_fixture.h"
#include "dq_rows.h"
#include "features/dashboard/presentation/providers/data_quality_providers.h"
#include "features/parish_setup/support/parish_container.h"
#include "support/await_future.h"

#include <QDirIterator>

// A signed-in container whose database holds parishes "p1" and "p2"; rows go in as written.
struct DataQualityFixture : ParishContainer {
    // Counts how often the notifier asked for an outbox push. It only moves once notifier() has
    // installed the counter.
    int pushes = 0;

    DataQualityFixture()
    {
        database().run([](db::Connection &conn) {
            for (const char *id : {"p1", "p2"})
                conn.execute(u"INSERT INTO parishes (id, name, city, postal_code, created_at, updated_at) "
                             "VALUES (?, 'x', 'x', 'x', 0, 0)"_qs,
                             {QString::fromLatin1(id)});
        });
    }

    template <typename Row>
    void put(const db::Table<Row> &table, const Row &row)
    {
        database().run([&](db::Connection &conn) { conn.insert(table, row); });
    }

    // Tests should fetch the notifier through this method, because it installs the push counter.
    // The callback holds a pointer to the fixture, so the fixture has to outlive any scan or
    // repair still running.
    DataQualityNotifier &notifier()
    {
        auto &n = dataQualityReportProvider(c);
        n.setOutboxPush([this] { ++pushes; });
        return n;
    }
    // The report once the running scan has published.
    DataQualityReport settledReport()
    {
        auto &n = notifier();
        // qWaitFor keeps the event loop turning while it waits, which lets the asynchronous scan
        // finish and publish its state.
        if (!QTest::qWaitFor([&] { return !n.state().loading; }, 15000))
            QTest::qFail("the scan did not end", __FILE__, __LINE__);
        // When no report was published the result is an empty one, which looks the same as a scan
        // without issues.
        return n.state().report.value_or(DataQualityReport{});
    }
    QStringList ids(const DataQualityReport &r)
    {
        QStringList out;
        for (const auto &i : r.issues)
            out << i.issueId;
        return out;
    }
    // Gives nothing when the id is not in the report, so a test can check for absence as well as
    // for content.
    std::optional<DataQualityIssue> issue(const DataQualityReport &r, const QString &id)
    {
        for (const auto &i : r.issues)
            if (i.issueId == id)
                return i;
        return std::nullopt;
    }
    QVariantMap row(const QString &table, const QString &id)
    {
        // A table name cannot be a bound parameter, so it is joined into the text and only the id
        // is bound. A record that does not exist gives an empty map.
        return rows(u"SELECT * FROM "_qs + table + u" WHERE id = ?"_qs, {id}).value(0);
    }
    int pending(const QString &table, const QString &id)
    {
        // Counts only the entries still waiting, queued or failed. Use outboxRows() for the total
        // whatever the status.
        return rows(u"SELECT * FROM sync_outbox WHERE table_name = ? AND record_id = ? AND status IN ('queued','error')"_qs,
                    {table, id})
            .size();
    }
    int outboxRows() { return rows(u"SELECT * FROM sync_outbox"_qs).size(); }
    // Collects bare file names of databases anywhere below the documents folder. QDirIterator
    // promises no order, so sort before comparing lists.
    QStringList snapshots()
    {
        QStringList out;
        QDirIterator it(documents.path(), {u"*.db"_qs}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QFileInfo(it.next()).fileName();
        return out;
    }
};
