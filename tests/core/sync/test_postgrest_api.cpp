/*
 * Drives SupabasePostgrestApi against a fake backend and checks both the requests it sends and
 * what the caller gets back. Each test sets a handler that answers by request content or by call
 * count, starts a select, upsert or delete, waits for the future and then reads the recorded
 * requests. Reads are covered from paging and query text to broken bodies; writes from chunks and
 * retries to refused rows and log lines. The fixture provides backend and client, and init and
 * cleanup build a new api around them for each test.
 */
#include "core/sync/postgrest_api.h"
#include "core/sync/supabase_exception.h"
#include "fake_backend.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Padding to four digits makes text order equal number order up to 9999: 7 gives r0007, which
// sorts before r0010, while r7 would sort after r10.
QString rowId(int i) { return QStringLiteral("r%1").arg(i, 4, 10, QChar('0')); }

// The time has six decimals, more than a QDateTime keeps: a time parsed and written again would
// end in .123Z and no longer match the row.
QJsonObject remoteRow(int i) { return {{"id", rowId(i)}, {"updated_at", "2024-05-01T10:00:00.123456Z"}}; }

// The id a page asks to go on after (all rows share one time), or nothing for the first page.
QString afterId(const RecordedRequest &r)
{
    // Takes the id with or without quotes and stops at a quote, comma or bracket: from
    // id.gt."r0499") it captures r0499.
    static const QRegularExpression id(QStringLiteral("id\\.gt\\.\"?([^\",)]+)"));
    const auto m = id.match(r.query("or"));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Answers like a table of total rows. After r0499 the start is 499 + 1 = 500; with limit 500 and
// total 999 the page holds rows 500 to 998, so 499 rows. A request without a limit reads as 0 and
// gets an empty page.
FakeResponse rowsFrom(int total, const RecordedRequest &r)
{
    const QString after = afterId(r);
    const int start = after.isEmpty() ? 0 : after.mid(1).toInt() + 1;
    const int limit = r.query("limit").toInt();
    QJsonArray page;
    for (int i = start; i < std::min(total, start + limit); ++i)
        page.append(remoteRow(i));
    return FakeResponse::json(200, page);
}

// The body of a REST error, with details and hint as null. The code and the message are what the
// tests vary, and the api chooses between retry, row by row and failure from them.
FakeResponse restError(int status, const QString &code, const QString &message)
{
    return FakeResponse::json(status, QJsonObject{{"code", code}, {"message", message}, {"details", QJsonValue()},
                                                  {"hint", QJsonValue()}});
}

// The ids are not padded here: r0, r1, r2. Rows hold just these three keys, so others seen in a
// request, such as minister or updated_by, were added by the api.
QList<db::JsonObject> localRows(int count)
{
    QList<db::JsonObject> rows;
    for (int i = 0; i < count; ++i)
        rows << db::JsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"parish_id", "p1"}, {"name", "x"}};
    return rows;
}

// Both tokens are parameters so that a test can tell the session before a refresh from the one
// after it. With an hour left, the clock gives no reason to refresh.
QJsonObject sessionJson(const QString &access, const QString &refresh)
{
    return {{"access_token", access},
            {"token_type", "bearer"},
            {"expires_in", 3600},
            {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
            {"refresh_token", refresh},
            {"user", QJsonObject{{"id", "u-1"}, {"aud", "authenticated"}, {"email", "jan@example.org"}}}};
}

// A full page of 500 rows whose texts hold braces, brackets and quotes, as the backend indents it.
QByteArray indentedPage()
{
    QJsonArray page;
    for (int i = 0; i < 500; ++i) {
        QJsonObject row = remoteRow(i);
        // The text imitates the end of one row and the start of the next, so a split that ignores
        // strings would cut here. The Polish letters take two bytes each in UTF-8, so byte and
        // character positions differ.
        row.insert("note", QStringLiteral("} ] }, {\"id\": \"x\"} \\\" [ ąę ") + QString::number(i));
        // Closing marks as string values inside real nesting: counting brackets without skipping
        // strings gives the wrong depth.
        row.insert("nested", QJsonObject{{"a", QJsonArray{1, "}", QJsonObject{{"b", "]"}}}}});
        // The text ends in a backslash, which JSON writes as two before the closing quote. A scan
        // that looks one byte back would take that quote for an escaped one and run on past the
        // string.
        row.insert("path", QStringLiteral("C:\\akta\\"));
        page.append(row);
    }
    // Indented output puts each row's braces on lines of their own with four spaces before them,
    // which the broken pages below rely on to find the row borders.
    return QJsonDocument(page).toJson(QJsonDocument::Indented);
}

using Options = PostgrestSelectOptions;
using Items = QList<QPair<QString, QString>>;

} // namespace
// Lets the options travel through a QVariant as a test data column. It has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(PostgrestSelectOptions)

class PostgrestApiTest : public QObject, FakeBackendFixture {
    Q_OBJECT

    FixedDeviceId deviceId{QStringLiteral("dev-1")};
    std::unique_ptr<SupabasePostgrestApi> api;

    // The error a select of the parish's offerings fails with; nothing when it succeeds.
    std::optional<SupabaseError> selectFailure()
    {
        // The wait runs the event loop, which the answer needs to arrive; waitForFinished then
        // throws what the future holds. An exception of another type is not caught here and
        // reaches the test.
        auto future = api->select("offerings", Options{.parishId = "p1"});
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        try {
            future.waitForFinished();
        } catch (const SupabaseException &e) {
            return e.error();
        }
        return std::nullopt;
    }

    // Requests in the order they arrived, without their queries, so a test can compare the whole
    // course of a call at once.
    QStringList methodsAndPaths() const
    {
        QStringList out;
        for (const auto &r : backend->requests)
            out << QString::fromLatin1(r.method + ' ' + r.path);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Has to come first, as the next line uses the client.
        start();
        api = std::make_unique<SupabasePostgrestApi>(*client, deviceId);
    }
    void cleanup()
    {
        // The api goes before the client it was built on.
        api.reset();
        stop();
    }

    // Pages of 500 by key: each page asks for the rows after the last one received, with its
    // time exactly as it came.
    void selectPagesByFiveHundred_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("afters");
        // Rows 0 to 499 and 500 to 999 are both full pages, so a third request is needed to learn
        // that nothing follows r0999.
        QTest::newRow("1000 rows") << 1000 << QStringList{"", "r0499", "r0999"};
        // The second page has 499 rows, and a page below the limit ends the read without another
        // request.
        QTest::newRow("999 rows") << 999 << QStringList{"", "r0499"};
        // The one request carries no key, and its empty page is a valid result.
        QTest::newRow("none") << 0 << QStringList{""};
    }
    void selectPagesByFiveHundred()
    {
        QFETCH(int, total);
        QFETCH(QStringList, afters);
        backend->handler = [total](const RecordedRequest &r) { return rowsFrom(total, r); };
        const auto rows = awaitResult(api->select("offerings", Options{.parishId = "p1"}));
        QCOMPARE(rows.size(), total);
        QStringList seen;
        for (const auto &r : backend->requests) {
            seen << afterId(r);
            QCOMPARE(r.query("limit"), QString("500"));
            // Paging goes by key alone: with an offset, rows changed during the read could shift
            // and be skipped.
            QVERIFY(r.query("offset").isEmpty());
            if (!afterId(r).isEmpty())
                QCOMPARE(r.query("updated_at"), QString("gte.2024-05-01T10:00:00.123456Z"));
        }
        // Comparing the whole list also fixes the number of requests.
        QCOMPARE(seen, afters);
    }

    // The whole query of a page, in order: deleted rows are left out only on a table's first pull.
    void selectQueryForms_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Options>("options");
        QTest::addColumn<Items>("expected");
        // The id settles the order of rows that share a time. Without it, going on after a key
        // could miss or repeat some of them.
        const QString order = "updated_at.asc.nullslast,id.asc.nullslast";
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        // An updatedAfter of exactly the epoch stands for a first pull: it adds no time condition
        // but leaves deleted rows out.
        QTest::newRow("first pull of a register") << "baptisms" << Options{.parishId = "p1", .updatedAfter = epoch}
                                                  << Items{{"select", "*"}, {"is_deleted", "eq.false"},
                                                           {"parish_id", "eq.p1"}, {"order", order},
                                                           {"limit", "500"}};
        // One millisecond past the epoch already makes it a later pull. The time condition appears
        // and the is_deleted one goes, so deletions made elsewhere come in.
        QTest::newRow("later pull sees deletions")
            << "baptisms" << Options{.parishId = "p1", .updatedAfter = epoch.addMSecs(1)}
            << Items{{"select", "*"}, {"parish_id", "eq.p1"}, {"updated_at", "gt.1970-01-01T00:00:00.001Z"},
                     {"order", order}, {"limit", "500"}};
        // The time is still the epoch, but includeDeleted lifts the is_deleted condition, so rows
        // already held here can be found deleted.
        QTest::newRow("first pull into a table that holds records")
            << "baptisms" << Options{.parishId = "p1", .updatedAfter = epoch, .includeDeleted = true}
            << Items{{"select", "*"}, {"parish_id", "eq.p1"}, {"order", order}, {"limit", "500"}};
        // No option asks for deleted rows here, so the table's name alone makes the difference.
        QTest::newRow("table always read with deleted rows")
            << "first_communions" << Options{.parishId = "p1"}
            << Items{{"select", "*"}, {"parish_id", "eq.p1"}, {"order", order}, {"limit", "500"}};
        // With isParishes the parishId is left out of the query; the next case shows that it takes
        // id to narrow the read to one parish.
        QTest::newRow("parish tables have no parish filter")
            << "parishes" << Options{.parishId = "p1", .isParishes = true}
            << Items{{"select", "*"}, {"order", order}, {"limit", "500"}};
        QTest::newRow("one parish by id") << "parishes" << Options{.parishId = "p1", .isParishes = true, .id = "p1"}
                                          << Items{{"select", "*"}, {"id", "eq.p1"}, {"order", order},
                                                   {"limit", "500"}};
        const PostgrestKeyCursor cursor{"2024-05-01T10:00:00.123456Z", "b9"};
        // The key's time replaces updatedAfter. The gte keeps rows of the same time, and the "or"
        // then asks for a later time or a greater id: at the key's own time c1 passes and b9
        // itself does not, while a later row passes whatever its id.
        QTest::newRow("after a key")
            << "baptisms" << Options{.parishId = "p1", .updatedAfter = epoch.addSecs(9), .after = cursor}
            << Items{{"select", "*"},
                     {"parish_id", "eq.p1"},
                     {"updated_at", "gte.2024-05-01T10:00:00.123456Z"},
                     {"or", "(" + PostgrestCondition::gt("updated_at", cursor.updatedAt).toPostgrest() + ","
                                + PostgrestCondition::gt("id", cursor.id).toPostgrest() + ")"},
                     {"order", order},
                     {"limit", "500"}};
        // Neither the parish nor the time reaches the query, and with no order or limit there are
        // no pages either.
        QTest::newRow("configuration in one piece") << "parish_configurations"
                                                    << Options{.parishId = "p1", .updatedAfter = epoch.addSecs(9),
                                                               .isParishes = true}
                                                    << Items{{"select", "*"}};
    }
    void selectQueryForms()
    {
        QFETCH(QString, table);
        QFETCH(Options, options);
        QFETCH(Items, expected);
        // An empty page ends the read at once, so exactly one request is there to compare.
        backend->handler = [](const RecordedRequest &) { return FakeResponse::json(200, QJsonArray()); };
        awaitResult(api->select(table, options));
        QCOMPARE(backend->requests.size(), 1);
        // The items are compared as a list, so their order counts as well as their values.
        QCOMPARE(backend->requests.first().queryItems(), expected);
    }

    // Pages go to the sink as they come, in order; a page the sink refuses ends the read.
    void pagesGoToTheSinkInOrder()
    {
        backend->handler = [](const RecordedRequest &r) { return rowsFrom(1200, r); };
        QList<int> sizes;
        PostgrestApi::PageSink sink = [&](QList<QJsonObject> page) {
            sizes << int(page.size());
            return async::ready();
        };
        // With a sink the returned list stays empty, as the rows have gone to the sink. 1200 rows
        // make 500, 500 and 200, and the short page is the last.
        QCOMPARE(awaitResult(api->select("offerings", Options{.parishId = "p1"}, sink)).size(), 0);
        QCOMPARE(sizes, QList<int>({500, 500, 200}));

        // Both lists still hold the first read and would spoil the counts below.
        backend->requests.clear();
        sizes.clear();
        sink = [&](QList<QJsonObject> page) {
            sizes << int(page.size());
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("disk full")));
        };
        auto future = api->select("offerings", Options{.parishId = "p1"}, sink);
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        // The sink's own exception comes through with its type, not turned into a
        // SupabaseException.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, future.waitForFinished());
        QCOMPARE(sizes, QList<int>{500});
        // The second page may already have been asked for while the sink held the first, so one or
        // two requests are right, but the second page must not reach the sink.
        QVERIFY(backend->requests.size() <= 2);
    }

    // A full page is read in parts side by side: the rows are those of the whole body read at
    // once, whatever its texts hold, and a body whose parts do not read is read whole.
    void fullPageReadsAsOneBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray whole = indentedPage();
        QTest::newRow("texts with braces and quotes") << whole;
        QByteArray numberRow = whole;
        // The first brace opens the first row, so the array now starts with 7 and has 501
        // elements. toObject() turns the number into an empty object, which is expected as the
        // first row.
        numberRow.insert(numberRow.indexOf('{'), "7, ");
        QTest::newRow("a row that is a number") << numberRow;
    }
    void fullPageReadsAsOneBody()
    {
        QFETCH(QByteArray, body);
        // The body is a full page, so the api asks for another; the empty answer to that request
        // ends the read.
        backend->handler = [body](const RecordedRequest &r) {
            return afterId(r).isEmpty() ? FakeResponse{200, body, "application/json", {}, false}
                                        : FakeResponse::json(200, QJsonArray());
        };
        const QList<QJsonObject> rows = awaitResult(api->select("offerings", Options{.parishId = "p1"}));
        QList<QJsonObject> expected;
        // The expected rows come from one plain parse of the whole body, independent of how the
        // api splits it.
        for (const QJsonValue &v : QJsonDocument::fromJson(body).array())
            expected << v.toObject();
        QCOMPARE(rows.size(), expected.size());
        QVERIFY(rows == expected);
    }

    // A 2xx answer that is not one JSON array is no empty page: the select fails and names the table.
    void brokenPageFailsTheSelect_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray whole = indentedPage();
        QTest::newRow("cut off") << whole.left(whole.size() / 2);
        // The separators of the top-level array where the parts of a page meet, each replaced.
        auto brokenWhereThePartsMeet = [&whole](const QByteArray &separator) {
            // Matches only between top-level rows: nested lines are indented deeper, and a line
            // break inside a text is written as an escape.
            const QByteArray between = "\n    },\n    {";
            QByteArray out;
            qsizetype from = 0;
            for (int row = 1; row < 500; ++row) {
                const qsizetype at = whole.indexOf(between, from);
                // 500 rows have 499 borders, and row counts the rows before each one. If
                // pageReadParts were 4, the borders after rows 125, 250 and 375 would change.
                const bool meet = row % (500 / SupabasePostgrestApi::pageReadParts) == 0;
                // The rows on both sides stay valid, so each part could parse without error; the
                // mistake shows only where the parts are joined.
                out += whole.mid(from, at - from) + (meet ? "\n    }" + separator + "\n    {" : between);
                from = at + between.size();
            }
            return out + whole.mid(from);
        };
        QTest::newRow("rows without a comma") << brokenWhereThePartsMeet("");
        QTest::newRow("two commas") << brokenWhereThePartsMeet(",,");
        QByteArray unclosed = whole;
        // Cuts from the last bracket to the end: with 100 bytes and the bracket at 98, two go. All
        // rows are complete, so just the missing end tells that the body was cut.
        unclosed.chop(unclosed.size() - unclosed.lastIndexOf(']'));
        QTest::newRow("no closing bracket") << unclosed;
        QTest::newRow("text after the array") << whole + " x";
        // Valid JSON on its own, as is the string in the next case, but not an array of rows.
        QTest::newRow("an object") << QByteArray(R"({"message":"maintenance"})");
        QTest::newRow("a string") << QByteArray(R"("rows")");
        // The brackets balance, but 5000 levels are more than Qt's JSON parser accepts.
        QTest::newRow("nested too deep") << QByteArray(5000, '[') + QByteArray(5000, ']');
        // A 200 without a body is not the same as [], which would mean no rows.
        QTest::newRow("empty body") << QByteArray();
    }
    void brokenPageFailsTheSelect()
    {
        QFETCH(QByteArray, body);
        backend->handler = [body](const RecordedRequest &) { return FakeResponse{200, body, "application/json", {}, false}; };
        const std::optional<SupabaseError> error = selectFailure();
        QVERIFY(error);
        QVERIFY2(error->message.contains("offerings"), qPrintable(error->message));
    }

    void configurationReadNeverFails()
    {
        // A REST error is asked once more; a dropped answer gives nothing.
        backend->handler = [](const RecordedRequest &) { return restError(500, "XX000", "boom"); };
        // Two requests are the first one and its single repeat. The caller gets an empty list,
        // where other tables would give an exception.
        QCOMPARE(awaitResult(api->select("parish_configurations")).size(), 0);
        QCOMPARE(backend->requests.size(), 2);
        backend->requests.clear();
        // The last field set to true drops the connection in place of an answer; this case is not
        // repeated.
        backend->handler = [](const RecordedRequest &) { return FakeResponse{200, {}, {}, {}, true}; };
        QCOMPARE(awaitResult(api->select("parish_configurations")).size(), 0);
        QCOMPARE(backend->requests.size(), 1);
    }

    void failedPageFailsTheSelect()
    {
        // The first page arrives in full and the second is refused. The 500 rows already read must
        // not be returned as if they were the whole table.
        backend->handler = [](const RecordedRequest &r) {
            return !afterId(r).isEmpty() ? restError(403, "42501", "permission denied for table offerings")
                                              : rowsFrom(2000, r);
        };
        const std::optional<SupabaseError> error = selectFailure();
        QVERIFY(error);
        QCOMPARE(error->code, QString("42501"));
    }

    void missingColumnIsDroppedAndSentAgain()
    {
        int calls = 0;
        backend->handler = [&](const RecordedRequest &) {
            // The column's name stands only in the message text, so the api has to read it from
            // there to know what to drop.
            return ++calls == 1 ? restError(400, "PGRST204",
                                            "Could not find the 'minister' column of 'baptisms' in the schema cache")
                                : FakeResponse::empty(201);
        };
        const auto outcome = awaitResult(api->upsert("baptisms", localRows(2)));
        QCOMPARE(outcome.failedIds, QStringList());
        QCOMPARE(backend->requests.size(), 2);
        // The local rows have no minister, so the api put it in before the first attempt; the
        // second request must come without it.
        QVERIFY(backend->requests[0].json().toArray()[0].toObject().contains("minister"));
        QVERIFY(!backend->requests[1].json().toArray()[0].toObject().contains("minister"));
    }

    // Rows that could not be written are never reported as written.
    void chunkStillMissingColumnsAfterFiveAttemptsFails()
    {
        // Each answer names another column, col1, col2 and so on, so dropping the last one named
        // never helps and only the limit on attempts ends the loop.
        int calls = 0;
        backend->handler = [&](const RecordedRequest &) {
            return restError(400, "PGRST204",
                             QStringLiteral("Could not find the 'col%1' column of 'offerings' in the schema cache").arg(++calls));
        };
        auto future = api->upsert("offerings", localRows(3));
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        QVERIFY_THROWS_EXCEPTION(SupabaseException, future.waitForFinished());
        QCOMPARE(calls, SupabasePostgrestApi::upsertAttempts);
    }

    // 1200 rows go as 500, 500 and 200. The second chunk is refused with an error that is not
    // about a single row, so the call fails and the third is not sent, while the first stays
    // written.
    void laterChunkFailureKeepsEarlierChunks()
    {
        int calls = 0;
        backend->handler = [&](const RecordedRequest &) {
            return ++calls == 2 ? restError(400, "42P10", "there is no unique or exclusion constraint")
                                : FakeResponse::empty(201);
        };
        auto future = api->upsert("offerings", localRows(1200));
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        QVERIFY_THROWS_EXCEPTION(SupabaseException, future.waitForFinished());
        QCOMPARE(backend->requests.size(), 2);
        QCOMPARE(backend->requests[0].json().toArray().size(), 500);
    }

    // Duplicates inside a chunk, or one row the backend refuses: rows go one by one and only
    // the refused ones are reported.
    void rowByRowReportsRefusedIds_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("row hit twice") << "21000";
        QTest::newRow("duplicate act number") << "23505";
        QTest::newRow("missing required value") << "23502";
    }
    void rowByRowReportsRefusedIds()
    {
        QFETCH(QString, code);
        backend->handler = [&](const RecordedRequest &r) {
            const QJsonArray rows = r.json().toArray();
            // Refuses every request with more than one row, and r1 even alone. Three rows
            // therefore take four requests: the chunk, then r0, r1 and r2 one by one, of which
            // only r1 fails.
            if (rows.size() > 1 || rows[0].toObject()["id"].toString() == "r1")
                return restError(409, code, "refused");
            return FakeResponse::empty(201);
        };
        const auto outcome = awaitResult(api->upsert("baptisms", localRows(3)));
        QCOMPARE(outcome.failedIds, QStringList{"r1"});
        QCOMPARE(backend->requests.size(), 4);
    }

    void expiredSessionRefreshesOnceAndResendsEverything()
    {
        // A queued answer serves the sign-in; the handler set below takes the requests after it.
        // The sign-in is then cleared from the list so that the paths below start with the first
        // upsert.
        backend->enqueue(FakeResponse::json(200, sessionJson("at-1", "rt-1")));
        QVERIFY(awaitResult(client->auth().signInWithEmail("jan@example.org", "secret1")).has_value());
        backend->requests.clear();
        int upserts = 0;
        backend->handler = [&](const RecordedRequest &r) {
            if (r.path.startsWith("/auth/v1/token"))
                return FakeResponse::json(200, sessionJson("at-2", "rt-2"));
            // Counts upserts only, not the token request. 600 rows make two chunks, and the second
            // meets the expired token. After the refresh both chunks are sent again, the accepted
            // one included, which makes upserts three and four.
            return ++upserts == 2 ? restError(401, "PGRST301", "JWT expired") : FakeResponse::empty(201);
        };
        LogCapture log;
        awaitResult(api->upsert("offerings", localRows(600)));
        QCOMPARE(methodsAndPaths(), QStringList({"POST /rest/v1/offerings", "POST /rest/v1/offerings",
                                                 "POST /auth/v1/token", "POST /rest/v1/offerings",
                                                 "POST /rest/v1/offerings"}));
        // The repeated chunks must carry the new token; with at-1 they would be refused again by a
        // real backend.
        QCOMPARE(backend->requests.last().header("Authorization"), QByteArray("Bearer at-2"));
        // Compared as text, so the order of the keys is part of what is checked.
        const QString retryLine = R"({"api":"postgrest_auth_retry","code":"PGRST301","message":"JWT expired"})";
        QVERIFY(log.contains(retryLine));
    }

    void deletesBySoftMarkTombstoneOrHardDelete_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("register is marked deleted") << "baptisms" << false << QStringList{"PATCH /rest/v1/baptisms"};
        QTest::newRow("others get a tombstone") << "priests" << false << QStringList{"POST /rest/v1/priests"};
        // Here the refusal applies to methods other than DELETE, so the hard delete that follows
        // can succeed.
        QTest::newRow("refused tombstone ends in a delete")
            << "priests" << true << QStringList{"POST /rest/v1/priests", "DELETE /rest/v1/priests"};
    }

    // A register row that cannot be marked deleted, even alone, is never deleted for good (the
    // deletion would reach no other computer): the caller hears which ids stayed.
    void refusedSoftDeleteIsNeverMadeFinal()
    {
        // The two ids together are refused, a alone passes and b alone is refused. That gives
        // three PATCH requests and leaves b as the one id to report.
        backend->handler = [&](const RecordedRequest &r) {
            if (r.query("id") == "in.(\"a\",\"b\")" || r.query("id") == "eq.b")
                return restError(403, "42501", "new row violates row-level security policy");
            return FakeResponse::empty(204);
        };
        auto future = api->deleteByIds("baptisms", {"a", "b"});
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        try {
            future.waitForFinished();
            // Reached only when the future ends without an exception, which would hide that b
            // stayed.
            QFAIL("the delete should report the refused row");
        } catch (const PostgrestDeleteIncomplete &e) {
            QCOMPARE(e.ids(), QStringList{"b"});
            QCOMPARE(e.error().code, QString("42501"));
        }
        QCOMPARE(methodsAndPaths(),
                 QStringList({"PATCH /rest/v1/baptisms", "PATCH /rest/v1/baptisms", "PATCH /rest/v1/baptisms"}));
    }
    void deletesBySoftMarkTombstoneOrHardDelete()
    {
        QFETCH(QString, table);
        QFETCH(bool, firstFails);
        QFETCH(QStringList, expected);
        backend->handler = [&](const RecordedRequest &r) {
            if (firstFails && r.method != "DELETE")
                return restError(403, "42501", "new row violates row-level security policy");
            return FakeResponse::empty(204);
        };
        awaitFuture(api->deleteByIds(table, {"a", "b"}));
        QCOMPARE(methodsAndPaths(), expected);
        const RecordedRequest &first = backend->requests.first();
        if (first.method == "PATCH") {
            // Both ids go in a single request, which is why one PATCH is enough when nothing is
            // refused.
            QCOMPARE(first.query("id"), QString("in.(\"a\",\"b\")"));
            // The mark carries the device id from the fixed source, dev-1, as the one who changed
            // the row.
            QCOMPARE(first.json().toObject()["updated_by"].toString(), QString("dev-1"));
            QCOMPARE(first.json().toObject()["is_deleted"].toBool(), true);
        } else {
            const QJsonObject tomb = first.json().toArray()[0].toObject();
            // A tombstone holds these four keys and none of the record's own data. QJsonObject
            // returns its keys sorted, so the expected list is alphabetical.
            QCOMPARE(tomb.keys(), QStringList({"id", "is_deleted", "updated_at", "updated_by"}));
        }
    }

    // Without an answer nothing is known of the rows: no delete for good, the next run retries.
    void unansweredDeleteIsNotMadeFinal()
    {
        // The answer is lost, so the mark may or may not have been made. The single PATCH below
        // shows that the ids are not tried one by one either.
        backend->handler = [](const RecordedRequest &) { return FakeResponse{200, {}, {}, {}, true}; };
        auto future = api->deleteByIds("families", {"a"});
        (void)QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
        QVERIFY_THROWS_EXCEPTION(SupabaseException, future.waitForFinished());
        QCOMPARE(methodsAndPaths(), QStringList{"PATCH /rest/v1/families"});
    }

    void upsertLinesAreJson()
    {
        backend->handler = [](const RecordedRequest &) {
            // The message holds quotes and a line break: put into the log unescaped, they would
            // end the text early and split the entry in two.
            return restError(400, "22P02", "invalid input syntax for type bigint: \"x\"\nline 2");
        };
        LogCapture log;
        QList<db::JsonObject> rows{db::JsonObject{{"id", "a"}, {"parish_id", "p1"}}};
        awaitResult(api->upsert("offerings", rows));
        // updated_by is listed though the row lacks it, so the line describes the row as sent, not
        // as passed in. auth_uid is empty because nobody signs in here.
        const QString upsertLine = R"({"api":"upsert","table":"offerings","rows":1,"parish_id_present":true,)"
                                   R"("updated_by_present":true,"keys":"id,parish_id,updated_by","auth_uid":""})";
        const QString errorLine = "{\"api\":\"upsert_error\",\"table\":\"offerings\",\"code\":\"22P02\","
                                  "\"message\":\"invalid input syntax for type bigint: \\\"x\\\"\\nline 2\"}";
        QCOMPARE(log.lines().first(), upsertLine);
        // Every line has to parse by itself, whatever else the call logged.
        for (const QString &line : log.lines()) {
            QJsonParseError error;
            QJsonDocument::fromJson(line.toUtf8(), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
        }
        QVERIFY(log.lines().contains(errorLine));
    }
};

SORVIA_TEST(PostgrestApiTest)
#include "test_postgrest_api.moc"
