/*
 * Pins down the HTTP requests that the PostgREST query builder produces and the values and errors
 * it makes of the answers, with a fake backend recording what arrives. The larger tests are
 * data-driven: a row holds a filter function, a verb name or an error body together with the
 * expected outcome, and the test body builds the call, sends it and compares. An answer is queued
 * before the call that consumes it. Backend and client come from the fixture, which init starts
 * and cleanup stops, so recorded requests do not carry over between rows.
 */
#include "data/remote/supabase/supabase_client.h"
#include "fake_backend.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

namespace {
using Apply = std::function<void(PostgrestFilterBuilder &)>;
using Items = QList<QPair<QString, QString>>;
const QString &anonKey = testAnonKey;
} // namespace
// Lets a std::function travel through QTest::addColumn and QFETCH, which need a registered
// metatype. The macro has to stand outside any namespace, hence after the closing brace.
Q_DECLARE_METATYPE(Apply)

class PostgrestQueryTest : public QObject, FakeBackendFixture {
    Q_OBJECT


    RecordedRequest sendAndRecord(const PostgrestFilterBuilder &b, const FakeResponse &answer = FakeResponse::json(200, QJsonArray()))
    {
        // Emptied first, so that the request returned below belongs to this call. The answer's
        // content hardly matters here, as the result is ignored.
        backend->requests.clear();
        backend->enqueue(answer);
        auto result = awaitResult(b.execute());
        Q_UNUSED(result);
        // QVERIFY cannot be used in a function that returns a value, because it expands to a plain
        // return. Zero requests would also make first() invalid, so the run ends here.
        if (backend->requests.size() != 1)
            qFatal("expected one request");
        return backend->requests.first();
    }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    // User text in filter values arrives at the server as exactly one literal value.
    void filterValuesAreEncoded_data()
    {
        // The expected texts are written as the server sees them after decoding. How they are
        // encoded on the wire is checked separately in the test body.
        QTest::addColumn<Apply>("apply");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << Apply([](auto &b) { b.eq("name", "abc"); }) << "name" << "eq.abc";
        QTest::newRow("sql quote") << Apply([](auto &b) { b.eq("name", "x'); delete from baptisms; --"); }) << "name"
                                   << "eq.x'); delete from baptisms; --";
        // A single filter takes everything after "eq." as its value, so commas and parentheses
        // need no quotes here. In the in, or and and lists below they do, because there a comma
        // separates items.
        QTest::newRow("comma") << Apply([](auto &b) { b.eq("name", "Kowalski, Jan"); }) << "name" << "eq.Kowalski, Jan";
        QTest::newRow("parentheses") << Apply([](auto &b) { b.neq("note", "(a) b)"); }) << "note" << "neq.(a) b)";
        QTest::newRow("unicode") << Apply([](auto &b) { b.eq("city", QStringLiteral("Łódź – Śródmieście")); }) << "city"
                                 << QStringLiteral("eq.Łódź – Śródmieście");
        // The user's text is literally 100%25, so its percent sign has to be encoded once more, as
        // 100%2525. Passed through as it stands, it would arrive as 100%.
        QTest::newRow("percent") << Apply([](auto &b) { b.eq("code", "100%25"); }) << "code" << "eq.100%25";
        // Unencoded, this text would be split into three parameters, name=eq.a, b=c and limit=1,
        // and so change the query itself.
        QTest::newRow("ampersand and equals") << Apply([](auto &b) { b.eq("name", "a&b=c&limit=1"); }) << "name"
                                              << "eq.a&b=c&limit=1";
        // Unencoded, the # would cut off the rest of the URL as a fragment, and a + is commonly
        // read as a space.
        QTest::newRow("plus and hash") << Apply([](auto &b) { b.eq("phone", "+48 600#1"); }) << "phone" << "eq.+48 600#1";
        // The zone is two hours (7200 s) ahead of UTC, so 12:00 local time has to go out as 10:00
        // with a Z.
        QTest::newRow("instant in UTC")
            << Apply([](auto &b) { b.gt("updated_at", QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone(7200))); })
            << "updated_at" << "gt.2024-05-01T10:00:00.000Z";
        // Each value gets its own quotes, with a backslash before inner quotes and backslashes.
        // The text a,b thus stays one item instead of becoming two.
        QTest::newRow("in quotes every value")
            << Apply([](auto &b) { b.in("id", {"a,b", "say \"hi\"", "back\\slash", "(x)"}); }) << "id"
            << "in.(\"a,b\",\"say \\\"hi\\\"\",\"back\\\\slash\",\"(x)\")";
        QTest::newRow("is null") << Apply([](auto &b) { b.is("deleted_at", PostgrestIs::Null); }) << "deleted_at"
                                 << "is.null";
        // In a single filter the negation stands before the operator, since the column is already
        // the parameter's key.
        QTest::newRow("not is null") << Apply([](auto &b) { b.notIs("test_device", PostgrestIs::Null); })
                                     << "test_device" << "not.is.null";
        // Each of %, _, * and the backslash gets a backslash in front, so user text matches
        // itself. The star is included because PostgREST accepts it in place of %.
        QTest::newRow("like pattern escaped")
            << Apply([](auto &b) { b.ilike("name", postgrest::escapeLikePattern("50%_off*\\")); }) << "name"
            << "ilike.50\\%\\_off\\*\\\\";
        QTest::newRow("or with escaped and quoted user text")
            << Apply([](auto &b) {
                   // The outer stars are real wildcards and must be added after escaping, or they
                   // would be escaped too. The or list then quotes the whole value, which doubles
                   // each backslash: 50%_off becomes 50\%\_off in the pattern and 50\\%\\_off
                   // inside the quotes.
                   const QString p = "*" + postgrest::escapeLikePattern("50%_off") + "*";
                   b.orFilter({PostgrestCondition::ilike("name", p), PostgrestCondition::ilike("city", p)});
               })
            << "or" << "(name.ilike.\"*50\\\\%\\\\_off*\",city.ilike.\"*50\\\\%\\\\_off*\")";
        // If the leading quote were not escaped, it would close the value early and id.neq.0 would
        // become a condition of its own, matching almost any row.
        QTest::newRow("or cannot be widened by a quoted value")
            << Apply([](auto &b) { b.orFilter({PostgrestCondition::eq("name", "\",id.neq.0,name.eq.\"")}); }) << "or"
            << "(name.eq.\"\\\",id.neq.0,name.eq.\\\"\")";
        // Within a list the column is part of the text, so the negation moves between column and
        // operator: x.not.is.true. Comparison values are quoted even when they are numbers, while
        // the keyword after "is" stays bare.
        QTest::newRow("and with negation")
            << Apply([](auto &b) {
                   b.andFilter({PostgrestCondition::gte("amount", 10), PostgrestCondition::is("x", PostgrestIs::True).negated()});
               })
            << "and" << "(amount.gte.\"10\",x.not.is.true)";
    }
    void filterValuesAreEncoded()
    {
        QFETCH(Apply, apply);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        auto b = client->from("baptisms").select("*");
        apply(b);
        const RecordedRequest req = sendAndRecord(b);
        const Items expectedItems{{"select", "*"}, {key, expected}};
        // Comparing the whole list also shows that the value did not produce an extra parameter:
        // there is the select and the one filter, in that order.
        QCOMPARE(req.queryItems(), expectedItems);
        // Nothing that could end a parameter or the query travels unencoded.
        for (const char bad : {'"', ' ', '#', '+', '\\', '\''})
            QVERIFY2(!req.rawQuery.contains(bad), req.rawQuery.constData());
        // The one ampersand separates select from the filter. A second would mean that an
        // ampersand from the value went out unencoded.
        QCOMPARE(req.rawQuery.count('&'), 1);
    }

    void pullPageHasTheExpectedShape()
    {
        // Both ends of range are inclusive: 500 to 999 is 999 - 500 + 1 = 500 rows, sent as
        // offset=500 and limit=500. In order, the pair {true, false} comes out as ascending with
        // nulls last.
        auto b = client->from("baptisms")
                     .select("*")
                     .eq("is_deleted", false)
                     .eq("parish_id", "p-1")
                     .gt("updated_at", QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()))
                     .order("updated_at", {true, false})
                     .order("id", {true, false})
                     .range(500, 999);
        const RecordedRequest req = sendAndRecord(b);
        QCOMPARE(req.method, QByteArray("GET"));
        // Compared as raw text, so the order of the parameters counts as well. The two order calls
        // merge into one parameter, where id settles ties between rows with equal updated_at;
        // without it such rows could change places between pages and be skipped or read twice.
        QCOMPARE(req.target, QByteArray("/rest/v1/baptisms?select=*&is_deleted=eq.false&parish_id=eq.p-1"
                                        "&updated_at=gt.2024-05-01T10:00:00.000Z"
                                        "&order=updated_at.asc.nullslast,id.asc.nullslast&offset=500&limit=500"));
        QCOMPARE(req.header("apikey"), anonKey.toUtf8());
        QCOMPARE(req.header("authorization"), "Bearer " + anonKey.toUtf8());
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        // A plain read states no preference; the header appears only with writes and counts.
        QVERIFY(req.header("prefer").isEmpty());
    }

    void namesAreOnePathSegment()
    {
        const RecordedRequest req = sendAndRecord(client->from("a/b?c").select("*"));
        QCOMPARE(req.path, QByteArray("/rest/v1/a%2Fb%3Fc"));
        // Percent-encoding is no help with "..", because dots need none and URL handling resolves
        // the segment to the parent path. The name is therefore refused before anything is sent.
        const auto refused = awaitResult(client->from("..").select("*").execute());
        QVERIFY(!refused);
        QCOMPARE(refused.error().kind, SupabaseErrorKind::InvalidInput);
    }

    void writesCarryVerbPreferAndBody_data()
    {
        QTest::addColumn<Apply>("apply"); // unused: the builders differ by verb
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<QByteArray>("body");

        // Even a single row travels as an array. The keys stand in alphabetical order because
        // QJsonObject sorts them, so the expected bytes do not depend on the order in which the
        // test lists them.
        QTest::newRow("insert") << Apply() << "insert" << QByteArray("POST") << QByteArray("/rest/v1/priests")
                                << QByteArray("return=minimal") << QByteArray("[{\"id\":\"1\",\"name\":\"Jan\"}]");
        // Adding select() to a write does two things: it puts select=* into the URL and asks for
        // the written rows back instead of an empty answer.
        QTest::newRow("insert returning") << Apply() << "insertSelect" << QByteArray("POST")
                                          << QByteArray("/rest/v1/priests?select=*")
                                          << QByteArray("return=representation") << QByteArray("[{\"id\":\"1\",\"name\":\"Jan\"}]");
        // The conflict columns go out as one parameter with the comma left as it is, and the
        // resolution comes before the return preference in the same header.
        QTest::newRow("upsert on act key") << Apply() << "upsert" << QByteArray("POST")
                                           << QByteArray("/rest/v1/priests?on_conflict=parish_id,baptism_number")
                                           << QByteArray("resolution=merge-duplicates,return=minimal")
                                           << QByteArray("[{\"id\":\"1\",\"name\":\"Jan\"}]");
        // With no conflict columns given, on_conflict is left out and the server goes by the
        // primary key. The third argument true switches the resolution from merging to ignoring.
        QTest::newRow("upsert ignoring duplicates") << Apply() << "upsertIgnore" << QByteArray("POST")
                                                    << QByteArray("/rest/v1/priests")
                                                    << QByteArray("resolution=ignore-duplicates,return=minimal")
                                                    << QByteArray("[{\"id\":\"1\",\"name\":\"Jan\"}]");
        // The filter goes into the URL and the changed columns into the body, which here is one
        // object and not an array. %22 is the encoded quote around each value of the in list.
        QTest::newRow("update") << Apply() << "update" << QByteArray("PATCH")
                                << QByteArray("/rest/v1/priests?id=in.(%221%22,%222%22)")
                                << QByteArray("return=minimal") << QByteArray("{\"is_deleted\":true}");
        // The filter alone tells the server which rows to remove, so no body is sent.
        QTest::newRow("delete") << Apply() << "delete" << QByteArray("DELETE")
                                << QByteArray("/rest/v1/priests?test_device=eq.tag%201") << QByteArray("return=minimal")
                                << QByteArray();
        QTest::newRow("rpc") << Apply() << "rpc" << QByteArray("POST")
                             << QByteArray("/rest/v1/rpc/check_parish_claim_status") << QByteArray()
                             << QByteArray("{\"p_city\":\"Kraków\",\"p_name\":\"Św. Anny\"}");
    }
    void writesCarryVerbPreferAndBody()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, prefer);
        QFETCH(QByteArray, body);
        const QJsonArray rows{QJsonObject{{"id", "1"}, {"name", "Jan"}}};
        auto priests = client->from("priests");
        backend->requests.clear();
        // One empty 201 answer serves all verbs, since the results are ignored and the recorded
        // request alone is examined.
        backend->enqueue(FakeResponse::empty(201));
        if (verb == "insert")
            awaitResult(priests.insert(rows).execute());
        else if (verb == "insertSelect")
            awaitResult(priests.insert(rows).select().execute());
        else if (verb == "upsert")
            awaitResult(priests.upsert(rows, "parish_id,baptism_number").execute());
        else if (verb == "upsertIgnore")
            awaitResult(priests.upsert(rows, {}, true).execute());
        else if (verb == "update")
            awaitResult(priests.update({{"is_deleted", true}}).in("id", {"1", "2"}).execute());
        else if (verb == "delete")
            awaitResult(priests.deleteRows().eq("test_device", "tag 1").execute());
        else
            awaitResult(client->rpc("check_parish_claim_status", {{"p_name", QStringLiteral("Św. Anny")}, {"p_city", QStringLiteral("Kraków")}}));
        QCOMPARE(backend->requests.size(), 1);
        const RecordedRequest &req = backend->requests.first();
        QCOMPARE(req.method, method);
        QCOMPARE(req.target, target);
        QCOMPARE(req.header("prefer"), prefer);
        QCOMPARE(req.body, body);
        // Skipped for the delete row, the one without a body, where a content type would describe
        // nothing.
        if (!body.isEmpty())
            QCOMPARE(req.header("content-type"), QByteArray("application/json"));
    }

    void rpcReturnsScalarsAndObjects()
    {
        // A bare 7 is valid JSON but not a document in the sense of QJsonDocument, which holds an
        // object or an array at the top. The client has to handle such scalar results separately.
        backend->enqueue(FakeResponse{200, "7", "application/json", {}, false});
        auto n = awaitResult(client->rpc("purge_expired_daily_backups"));
        QVERIFY(n);
        QCOMPARE(n->data.toInt(), 7);
        // A call without arguments still posts an empty object rather than an empty body.
        QCOMPARE(backend->requests.last().body, QByteArray("{}"));
        backend->enqueue(FakeResponse::json(200, QJsonObject{{"is_claimed", false}}));
        auto o = awaitResult(client->rpc("check_parish_claim_status", {{"p_name", "x"}}));
        QVERIFY(o);
        // The fallback of true makes a missing field fail the check; with the default of false it
        // would pass unnoticed.
        QCOMPARE(o->data.toObject().value("is_claimed").toBool(true), false);
    }

    void singleRowsAndCounts()
    {
        // single(): the server is asked for one object.
        backend->enqueue(FakeResponse::json(200, QJsonObject{{"id", "c1"}}));
        auto one = awaitResult(client->from("fundraising_campaigns").select("*").eq("id", "c1").single().execute());
        QVERIFY(one);
        QCOMPARE(one->data.toObject().value("id").toString(), QStringLiteral("c1"));
        // This accept type makes the server itself insist on exactly one row, so the answer is an
        // object and any other count comes back as an error.
        QCOMPARE(backend->requests.last().header("accept"), QByteArray("application/vnd.pgrst.object+json"));

        // The server's refusal when there is no single row. The null details and hint have to be
        // accepted as they are.
        backend->enqueue(FakeResponse::json(406, QJsonObject{{"code", "PGRST116"},
                                                            {"message", "JSON object requested, multiple (or no) rows returned"},
                                                            {"details", QJsonValue()},
                                                            {"hint", QJsonValue()}}));
        auto none = awaitResult(client->from("fundraising_campaigns").select("*").single().execute());
        QVERIFY(!none);
        QVERIFY(none.error().isNoSingleRow());
        QCOMPARE(none.error().status, 406);

        // maybeSingle(): none is null, one is the row, two are an error.
        backend->enqueue(FakeResponse::json(200, QJsonArray()));
        auto empty = awaitResult(client->from("parishes").select("name").maybeSingle().execute());
        QVERIFY(empty);
        // Finding no row is a success with null data, so callers have to test the data and not
        // just the result.
        QVERIFY(empty->data.isNull());
        backend->enqueue(FakeResponse::json(200, QJsonArray{QJsonObject{{"name", "A"}}}));
        auto row = awaitResult(client->from("parishes").select("name").maybeSingle().execute());
        QCOMPARE(row->data.toObject().value("name").toString(), QStringLiteral("A"));
        // The server sees nothing wrong with two rows and answers 200, so the client has to count
        // them itself. It reports the same code PGRST116 that the server uses for single(), which
        // lets callers handle both with one check.
        backend->enqueue(FakeResponse::json(200, QJsonArray{QJsonObject{}, QJsonObject{}}));
        auto two = awaitResult(client->from("parishes").select("name").maybeSingle().execute());
        QVERIFY(!two);
        QCOMPARE(two.error().code, QStringLiteral("PGRST116"));

        // count=exact: the total of Content-Range.
        FakeResponse counted = FakeResponse::json(200, QJsonArray{QJsonObject{{"id", "1"}}});
        // The part before the slash is the range of rows sent, the part after it the total. The
        // count has to be 42, although the body holds one row.
        counted.headers = {{"Content-Range", "0-0/42"}};
        backend->enqueue(counted);
        auto c = awaitResult(client->from("baptisms").select("id", PostgrestCount::Exact).limit(1).execute());
        QCOMPARE(backend->requests.last().header("prefer"), QByteArray("count=exact"));
        QCOMPARE(c->count, std::optional<qint64>(42));
        FakeResponse zero = FakeResponse::json(200, QJsonArray());
        // With no rows there is no range and a star takes its place, so the parser must not expect
        // digits before the slash.
        zero.headers = {{"Content-Range", "*/0"}};
        backend->enqueue(zero);
        auto z = awaitResult(client->from("baptisms").select("id", PostgrestCount::Exact, true).execute());
        // The third argument true asks for the count without the rows. A HEAD answer has no body,
        // so the number can come only from the header.
        QCOMPARE(backend->requests.last().method, QByteArray("HEAD"));
        // Compared as an optional, because a count of zero must stay distinct from no count at
        // all.
        QCOMPARE(z->count, std::optional<qint64>(0));
    }

    void errorsCarryStatusCodeMessageDetailsHint_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        // Names the one predicate that must be true for the row; "none" means that all of them
        // must be false.
        QTest::addColumn<QString>("reaction");

        // Two codes lead to the same reaction. PGRST204 comes from the API's schema cache when a
        // body key has no column, while 42703 in the next row comes from the database when a query
        // names an unknown column.
        QTest::newRow("missing body key")
            << 400
            << QByteArray("{\"code\":\"PGRST204\",\"message\":\"Could not find the 'minister' column of 'baptisms' in the schema cache\",\"details\":null,\"hint\":null}")
            << "PGRST204" << "Could not find the 'minister' column of 'baptisms' in the schema cache" << "" << "missingColumn";
        QTest::newRow("missing query column") << 400
                                              << QByteArray("{\"code\":\"42703\",\"message\":\"column baptisms.x does not exist\",\"details\":null,\"hint\":null}")
                                              << "42703" << "column baptisms.x does not exist" << "" << "missingColumn";
        QTest::newRow("missing table") << 404
                                       << QByteArray("{\"code\":\"42P01\",\"message\":\"relation \\\"public.x\\\" does not exist\",\"details\":null,\"hint\":null}")
                                       << "42P01" << "relation \"public.x\" does not exist" << "" << "missingTable";
        QTest::newRow("conflict") << 409
                                  << QByteArray("{\"code\":\"23505\",\"message\":\"duplicate key value violates unique constraint \\\"baptisms_parish_baptism_number_key\\\"\",\"details\":\"Key (parish_id, baptism_number)=(p, 1/2024) already exists.\",\"hint\":null}")
                                  << "23505" << "duplicate key value violates unique constraint \"baptisms_parish_baptism_number_key\""
                                  << "Key (parish_id, baptism_number)=(p, 1/2024) already exists." << "conflict";
        QTest::newRow("permission") << 403
                                    << QByteArray("{\"code\":\"42501\",\"message\":\"permission denied for function restore_parish_from_snapshot\",\"details\":null,\"hint\":\"operator role required\"}")
                                    << "42501" << "permission denied for function restore_parish_from_snapshot" << "" << "permission";
        QTest::newRow("expired token") << 401 << QByteArray("{\"code\":\"PGRST301\",\"message\":\"JWT expired\",\"details\":null,\"hint\":null}")
                                       << "PGRST301" << "JWT expired" << "" << "unauthorized";
        // There is no code in this body, so the classification has to rest on the status 401.
        QTest::newRow("bad api key") << 401 << QByteArray("{\"message\":\"Invalid API key\"}") << "" << "Invalid API key" << ""
                                     << "unauthorized";
        // Shares status 404 with the missing table above, so only the code can tell the two apart.
        QTest::newRow("unknown procedure")
            << 404 << QByteArray("{\"code\":\"PGRST202\",\"message\":\"Could not find the function public.f() in the schema cache\"}")
            << "PGRST202" << "Could not find the function public.f() in the schema cache" << "" << "missingFunction";
        // The body does not parse although the answer is labelled as JSON. The raw text then
        // becomes the message, so a gateway's error page is not lost.
        QTest::newRow("not json") << 502 << QByteArray("Bad gateway") << "" << "Bad gateway" << "" << "none";
    }
    void errorsCarryStatusCodeMessageDetailsHint()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, details);
        QFETCH(QString, reaction);
        backend->enqueue(FakeResponse{status, body, "application/json", {}, false});
        auto r = awaitResult(client->from("baptisms").upsert(QJsonArray{QJsonObject{{"id", "1"}}}).execute());
        QVERIFY(!r);
        const SupabaseError &e = r.error();
        QCOMPARE(e.kind, SupabaseErrorKind::Postgrest);
        QCOMPARE(e.status, status);
        QCOMPARE(e.code, code);
        QCOMPARE(e.message, message);
        // Rows whose details are JSON null expect an empty string here.
        QCOMPARE(e.details, details);
        // These six comparisons check the negative cases too: a conflict, for example, must not
        // also count as a permission error.
        QCOMPARE(e.isMissingColumn(), reaction == "missingColumn");
        QCOMPARE(e.isMissingTable(), reaction == "missingTable");
        QCOMPARE(e.isUniqueViolation(), reaction == "conflict");
        QCOMPARE(e.isPermissionDenied(), reaction == "permission");
        QCOMPARE(e.isUnauthorized(), reaction == "unauthorized");
        QCOMPARE(e.isMissingFunction(), reaction == "missingFunction");
        if (reaction == "permission")
            QCOMPARE(e.hint, QStringLiteral("operator role required"));
        // The text form keeps message and code for the text-based translators.
        QVERIFY(e.toString().contains(message));
        QVERIFY(e.toString().contains(code));
    }

    void transportFailuresAreValues()
    {
        // Test mode: 1 s per request.
        QCOMPARE(client->requestTimeoutMs(), 1000);
        FakeResponse hang;
        hang.hang = true;
        backend->enqueue(hang);
        QElapsedTimer t;
        t.start();
        auto timedOut = awaitResult(client->from("parish_configurations").select("*").execute());
        QVERIFY(!timedOut);
        QCOMPARE(timedOut.error().kind, SupabaseErrorKind::Timeout);
        // The timeout is 1000 ms; the wide margin keeps a slow machine from failing the test,
        // while a wait of the usual 15 s still would.
        QVERIFY(t.elapsed() < 4000);
        QVERIFY(timedOut.error().toString().contains("timeout", Qt::CaseInsensitive));

        // Taken while the backend still exists, because the next line destroys it and the address
        // is needed for a port that refuses connections.
        const QString url = backend->url();
        backend.reset(); // nobody listens any more
        SupabaseClientOptions options;
        options.testMode = true;
        SupabaseClient offline(url, anonKey, options);
        auto refused = awaitResult(offline.from("baptisms").select("*").execute());
        QVERIFY(!refused);
        // A refused connection and a timeout are separate kinds, so callers that just want to know
        // whether the server was reached should ask isTransport.
        QCOMPARE(refused.error().kind, SupabaseErrorKind::Network);
        QVERIFY(refused.error().isTransport());
    }

    void placeholderSendsNothing()
    {
        // An empty URL and key still give a usable object. Calls on it come back as error values
        // of kind InvalidInput instead of crashing, so code can run without a configured server.
        SupabaseClient placeholder{QString(), QString()};
        QVERIFY(placeholder.isPlaceholder());
        QVERIFY(!placeholder.isInitialized());
        auto r = awaitResult(placeholder.from("baptisms").select("*").execute());
        QVERIFY(!r);
        QCOMPARE(r.error().kind, SupabaseErrorKind::InvalidInput);
        auto f = awaitResult(placeholder.functions().invoke("acquireLock", QJsonObject{}));
        QVERIFY(!f);
        QVERIFY(SupabaseClient("not a url", "key").isPlaceholder());
        QVERIFY(!SupabaseClient(backend->url() + "/", "key").isPlaceholder());
        // The trailing slash of the base URL is dropped before the path is added; otherwise the
        // result would contain //rest/v1.
        QCOMPARE(SupabaseClient(backend->url() + "/", "key").restUrl().toString(), backend->url() + "/rest/v1");
    }
};
SORVIA_TEST(PostgrestQueryTest)
#include "test_postgrest.moc"
