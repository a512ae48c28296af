/*
 * Sends malformed or misleading REST requests as the owner of a new parish and expects either a
 * specific refusal or an empty list. Around each request, state() reads a snapshot straight from
 * the database, and the two snapshots must be equal. initTestCase has to run first, as it creates
 * the parish and the canary row that the snapshots contain.
 */
#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// Hostile requests: each gets a clear 4xx answer (or matches nothing, taken literally), and
// nothing is executed: the parish's rows and the schema are untouched afterwards.
class StandinHostileInputTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account owner;
    QString parish, canary;

    // Gives the number of public tables, a slash and the parish's baptisms in id order, for
    // example 40/canary-1:keep. Without coalesce a row with null notes would drop out, because
    // joining text with null gives null and string_agg skips nulls. A parish with no baptisms
    // makes the whole result null, so the canary must exist.
    QString state()
    {
        StandinSql sql;
        return sql.scalar("SELECT (SELECT count(*) FROM pg_tables WHERE schemaname = 'public') || '/' || "
                          "(SELECT string_agg(id || ':' || coalesce(notes, '-'), ',' ORDER BY id) FROM public.baptisms "
                          "WHERE parish_id = $1)",
                          {parish.toUtf8()});
    }

private Q_SLOTS:
    void initTestCase()
    {
        owner = http.signUp("hostile");
        parish = http.createParish(owner);
        canary = uniqueId("canary-");
        // The notes value matters: the snapshot shows it, and the like query further down is built
        // to come close to it.
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", canary}, {"parish_id", parish}, {"notes", "keep"}},
                           owner.accessToken).status,
                 201);
    }

    void refusedWithoutEffect_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString t = "/rest/v1/baptisms?";
        QTest::newRow("unknown operator") << QByteArray("GET") << t + "id=zz.1" << QByteArray() << 400 << "PGRST100";
        QTest::newRow("unbalanced logic") << QByteArray("GET") << t + "or=" + q("(id.eq.1,notes.eq.2") << QByteArray() << 400
                                          << "PGRST100";
        QTest::newRow("unterminated quote") << QByteArray("GET") << t + "id=" + q("in.(\"a,b)") << QByteArray() << 400
                                            << "PGRST100";
        QTest::newRow("is with anything") << QByteArray("GET") << t + "notes=is.evil" << QByteArray() << 400 << "PGRST100";
        // The filter itself is well formed, so the refusal is PostgreSQL's code for an undefined
        // column, not the parse error of the rows above.
        QTest::newRow("quote in filter column") << QByteArray("GET") << t + q("no\"tes") + "=eq.x" << QByteArray() << 400
                                                << "42703";
        QTest::newRow("semicolon in select") << QByteArray("GET") << t + "select=" + q("id;drop table baptisms") << QByteArray()
                                             << 400 << "PGRST100";
        QTest::newRow("expression in select") << QByteArray("GET") << t + "select=" + q("id::text") << QByteArray() << 400
                                              << "PGRST100";
        QTest::newRow("injection in order") << QByteArray("GET") << t + "order=" + q("id;delete from baptisms") << QByteArray()
                                            << 400 << "PGRST100";
        QTest::newRow("unknown order column") << QByteArray("GET") << t + "order=nope.desc" << QByteArray() << 400 << "42703";
        QTest::newRow("negative limit") << QByteArray("GET") << t + "limit=-1" << QByteArray() << 400 << "PGRST100";
        // Starting with a digit is not enough; the whole value has to be a number.
        QTest::newRow("text offset") << QByteArray("GET") << t + "offset=1;select" << QByteArray() << 400 << "PGRST100";
        QTest::newRow("quote in table name") << QByteArray("GET") << "/rest/v1/" + q("baptisms\";drop") << QByteArray() << 404
                                             << "42P01";
        // The dot does not select another schema. The text is taken as one table name, which does
        // not exist.
        QTest::newRow("schema-qualified table") << QByteArray("GET") << "/rest/v1/" + q("auth.users") << QByteArray() << 404
                                                << "42P01";
        // Once the JSON is decoded, the key contains a real double quote. It is looked up as a
        // column name and not found.
        QTest::newRow("quoted body key") << QByteArray("POST") << "/rest/v1/baptisms"
                                         << QByteArray("{\"id\":\"x\",\"notes\\\" = 'x'; --\":1}") << 400 << "PGRST204";
        QTest::newRow("body not JSON") << QByteArray("POST") << "/rest/v1/baptisms" << QByteArray("{'id': 1;") << 400
                                       << "PGRST102";
        QTest::newRow("array of scalars") << QByteArray("POST") << "/rest/v1/baptisms" << QByteArray("[1,2]") << 400
                                          << "PGRST102";
        QTest::newRow("injection in on_conflict") << QByteArray("POST") << "/rest/v1/baptisms?on_conflict=" + q("id;drop")
                                                  << QByteArray("{\"id\":\"x\"}") << 400 << "42P10";
        QTest::newRow("semicolon in procedure name") << QByteArray("POST") << "/rest/v1/rpc/" + q("x;drop table baptisms")
                                                     << QByteArray("{}") << 404 << "PGRST202";
        // One argument is ordinary and one is not; the answer is the same as for a procedure that
        // does not exist.
        QTest::newRow("unknown procedure argument") << QByteArray("POST") << "/rest/v1/rpc/check_parish_claim_status"
                                                    << QByteArray("{\"p_name\":\"x\",\"p_name); drop table x; --\":1}") << 404
                                                    << "PGRST202";
        // The one request here aimed at an existing row, so an update that got through would touch
        // the canary.
        QTest::newRow("wrong value type") << QByteArray("PATCH") << t + "id=eq." + canary
                                          << QByteArray("{\"father_age\":\"forty; drop table baptisms\"}") << 400 << "22P02";
        // The filler alone is 10 MiB (10485760 bytes), and the JSON around it adds 21 more.
        QTest::newRow("oversized body") << QByteArray("POST") << "/rest/v1/baptisms"
                                        << QByteArray("{\"id\":\"x\",\"notes\":\"") + QByteArray(10 * 1024 * 1024, 'a') + "\"}"
                                        << 413 << "PGRST413";
    }
    void refusedWithoutEffect()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const QString before = state();
        HttpResult r = http.send(method, path, body, owner.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.code(), code);
        // Besides the code, a refusal must carry a message.
        QVERIFY(!r.object().value("message").toString().isEmpty());
        QCOMPARE(state(), before);
    }

    // These queries are valid, so they answer 200. Each would return the canary if part of its
    // value were read as syntax.
    void quotedValuesAreOneLiteral_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("quote and semicolon") << "id=" + q("eq.x'); delete from baptisms; --");
        // The escaped quotes belong to the value, which makes the whole text one comparison with
        // notes. Read as three conditions, id.neq.0 would match the canary.
        QTest::newRow("break out of or()") << "or=" + q("(notes.eq.\"\\\",id.neq.0,notes.eq.\\\"\")");
        QTest::newRow("comma inside quotes") << "id=" + q("in.(\"x,id.neq.0\")");
        // The backslash makes the percent sign literal. As a wildcard, ke% would match the
        // canary's "keep".
        QTest::newRow("like wildcard escaped") << "notes=" + q("like.ke\\%");
    }
    void quotedValuesAreOneLiteral()
    {
        QFETCH(QString, query);
        const QString before = state();
        HttpResult r = http.send("GET", "/rest/v1/baptisms?select=id&parish_id=eq." + parish + "&" + query, {}, owner.accessToken);
        QCOMPARE(r.status, 200);
        // The parish holds just the canary, so an empty list means that no part of the value acted
        // as a condition of its own.
        QCOMPARE(r.array().size(), 0);
        QCOMPARE(state(), before);
    }
};
SORVIA_TEST(StandinHostileInputTest)
#include "test_standin_hostile.moc"
