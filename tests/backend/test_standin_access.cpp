#include "standin_fixture.h"
#include "support/registry.h"

#include <QCryptographicHash>
#include <QTest>

// A member of parish A tries to reach parish B by every route: REST, procedures, functions
// and storage. Every attempt is denied and B's data stays as it was.
class StandinAccessTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account ownerA, u, v, o;
    QString parishA, parishB, recordA, recordB, backupB;
    QHash<QString, QString> names;

    QString fill(QString text) const
    {
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            text.replace('{' + it.key() + '}', it.value());
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ownerA = http.signUp("owner-a");
        u = http.signUp("u");
        v = http.signUp("v");
        parishA = http.createParish(ownerA, "Parafia A");
        parishB = http.createParish(v, "Parafia B");
        http.grant(ownerA, parishA, u, "editor");
        recordA = uniqueId("a-");
        recordB = uniqueId("b-");
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", recordA}, {"parish_id", parishA}}, u.accessToken).status,
                 201);
        QCOMPARE(http.json("POST", "/rest/v1/baptisms",
                           QJsonObject{{"id", recordB}, {"parish_id", parishB}, {"baptism_number", "5/2024"}}, v.accessToken)
                     .status,
                 201);
        QCOMPARE(http.json("POST", "/rest/v1/two_factor_auth", QJsonObject{{"user_id", v.id}, {"is_enabled", true}},
                           v.accessToken).status,
                 201);
        backupB = QStringLiteral("parishes/%1/backups/sorvia_backup_%1_20240101T120000Z.zip").arg(parishB);
        QCOMPARE(http.send("POST", "/storage/v1/object/sorvia-backups/" + backupB, "zip-bytes", v.accessToken,
                           {{"Content-Type", "application/zip"}}).status,
                 200);
        StandinSql sql;
        // U claims the operator role where a user may write: in the user metadata.
        QCOMPARE(http.json("PUT", "/auth/v1/user", QJsonObject{{"data", QJsonObject{{"role", "superadmin"}}}}, u.accessToken)
                     .status,
                 200);
        u = http.signIn(u.email);
        o = http.signUp("operator");
        sql.exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' WHERE id::text = $1",
                 {o.id.toUtf8()});
        const QString snapshotB = QJsonDocument::fromJson(
            sql.scalar("SELECT app.snapshot_parish($1, 'test', interval '1 day')::text", {parishB.toUtf8()}).toUtf8())
                                      .object()
                                      .value("id")
                                      .toString();
        names = {{"A", parishA}, {"B", parishB}, {"rA", recordA}, {"rB", recordB}, {"U", u.id}, {"V", v.id},
                 {"defaultV", sql.scalar("SELECT app.default_parish_id($1)", {v.id.toUtf8()})}, {"backupB", backupB},
                 {"snapshotB", snapshotB}};
    }

    void attemptsAreDenied_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("forbiddenText");
        const QByteArray tu = u.accessToken;
        const QByteArray anon = StandinEnv::get().anonKey;
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("read B by filter") << QByteArray("GET") << "/rest/v1/baptisms?parish_id=eq.{B}" << "" << tu << 200 << "{rB}";
        row("read without filter") << QByteArray("GET") << "/rest/v1/baptisms?select=*" << "" << tu << 200 << "{rB}";
        row("upsert into B") << QByteArray("POST") << "/rest/v1/baptisms" << R"([{"id":"new-{rB}","parish_id":"{B}"}])"
                             << tu << 403 << "";
        row("upsert B's id as A") << QByteArray("POST") << "/rest/v1/baptisms" << R"([{"id":"{rB}","parish_id":"{A}","notes":"x"}])"
                                  << tu << 403 << "";
        row("patch B ids") << QByteArray("PATCH") << "/rest/v1/baptisms?id=in.({rB})" << R"({"notes":"x"})" << tu << 204 << "";
        row("delete B ids") << QByteArray("DELETE") << "/rest/v1/baptisms?id=in.({rB})" << "" << tu << 204 << "";
        row("move A row to B") << QByteArray("PATCH") << "/rest/v1/baptisms?id=eq.{rA}" << R"({"parish_id":"{B}"})" << tu
                               << 403 << "";
        row("owner grant of B") << QByteArray("POST") << "/rest/v1/user_parish_permissions"
                                << R"({"user_id":"{U}","parish_id":"{B}","permission_level":"owner","granted_by":"{U}"})" << tu
                                << 403 << "";
        row("grant to V by an editor") << QByteArray("POST") << "/rest/v1/user_parish_permissions"
                                       << R"({"user_id":"{V}","parish_id":"{A}","permission_level":"editor","granted_by":"{U}"})"
                                       << tu << 403 << "";
        row("grant signed by V") << QByteArray("POST") << "/rest/v1/user_parish_permissions"
                                 << R"({"user_id":"{U}","parish_id":"{A}","permission_level":"viewer","granted_by":"{V}"})"
                                 << tu << 403 << "";
        row("configuration of B") << QByteArray("POST") << "/rest/v1/parish_configurations" << R"({"id":"{B}","name":"x"})" << tu
                                  << 403 << "";
        row("configuration owned by V") << QByteArray("POST") << "/rest/v1/parish_configurations"
                                        << R"({"id":"new-{B}","name":"x","user_id":"{V}"})" << tu << 403 << "";
        row("V's default parish id") << QByteArray("POST") << "/rest/v1/parishes" << R"({"id":"{defaultV}","name":"x"})" << tu
                                     << 403 << "";
        row("provision for V") << QByteArray("POST") << "/functions/v1/provision_user_db" << R"({"user_id":"{V}"})" << tu
                               << 403 << "";
        row("patch B record") << QByteArray("POST") << "/functions/v1/applyPatch"
                              << R"({"table":"baptisms","recordId":"{rB}","patch":{"notes":"x"}})" << tu << 403 << "";
        row("lock B record") << QByteArray("POST") << "/functions/v1/acquireLock" << R"({"table":"baptisms","recordId":"{rB}"})"
                             << tu << 403 << "";
        row("patch an operator table") << QByteArray("POST") << "/functions/v1/applyPatch"
                                       << R"({"table":"audit_logs","recordId":"x","patch":{}})" << tu << 400 << "";
        row("patch key with SQL") << QByteArray("POST") << "/functions/v1/applyPatch"
                                  << R"({"table":"baptisms","recordId":"{rA}","patch":{"parish_id; drop table":"x"}})" << tu
                                  << 400 << "";
        row("V's second factor") << QByteArray("GET") << "/rest/v1/two_factor_auth?select=*" << "" << tu << 200 << "{V}";
        row("settings as V") << QByteArray("POST") << "/rest/v1/module_settings" << R"({"user_id":"{V}"})" << tu << 403 << "";
        row("ticket as V") << QByteArray("POST") << "/rest/v1/support_tickets" << R"({"user_id":"{V}","subject":"x"})" << tu
                           << 403 << "";
        row("list B backups") << QByteArray("POST") << "/storage/v1/object/list/sorvia-backups"
                              << R"({"prefix":"parishes/{B}/backups","limit":50})" << tu << 403 << "";
        row("download B backup") << QByteArray("GET") << "/storage/v1/object/sorvia-backups/{backupB}" << "" << tu << 403 << "";
        row("sign B backup") << QByteArray("POST") << "/storage/v1/object/sign/sorvia-backups/{backupB}"
                             << R"({"expiresIn":60})" << tu << 403 << "";
        row("upload into B") << QByteArray("POST")
                             << "/storage/v1/object/sorvia-backups/parishes/{B}/backups/sorvia_backup_{B}_20240102T120000Z.zip"
                             << "zip" << tu << 403 << "";
        row("remove B backup") << QByteArray("DELETE") << "/storage/v1/object/sorvia-backups"
                               << R"({"prefixes":["{backupB}"]})" << tu << 403 << "";
        row("default parish folder") << QByteArray("POST")
                                     << "/storage/v1/object/sorvia-backups/parishes/parish_default/backups/x.zip" << "zip"
                                     << tu << 403 << "";
        row("list parish assets") << QByteArray("POST") << "/storage/v1/object/list/parish-assets" << R"({"prefix":"logos"})"
                                  << tu << 403 << "";
        row("user-metadata operator, procedure") << QByteArray("POST") << "/rest/v1/rpc/get_superadmin_parish_overview" << "{}"
                                                 << tu << 403 << "";
        row("user-metadata operator, function") << QByteArray("POST") << "/functions/v1/admin-tenant-backup"
                                                << R"({"action":"get-overview"})" << tu << 403 << "";
        row("restore with another parish's snapshot") << QByteArray("POST") << "/rest/v1/rpc/restore_parish_from_snapshot"
                                                      << R"({"p_parish_id":"{A}","p_backup_id":"{snapshotB}","p_admin_email":"o"})"
                                                      << o.accessToken << 403 << "";
        row("operator account with operator role") << QByteArray("POST") << "/rest/v1/rpc/admin_create_account"
                                                   << R"({"p_email":"x-{V}@example.com","p_password":"Zaq12wsx-hidden","p_role":"superadmin","p_name":"X","p_metadata":{}})"
                                                   << o.accessToken << 400 << "Zaq12wsx-hidden";
        row("anon table") << QByteArray("GET") << "/rest/v1/baptisms" << "" << anon << 401 << "";
        row("anon procedure") << QByteArray("POST") << "/rest/v1/rpc/check_parish_claim_status" << "{}" << anon << 401 << "";
        row("anon function") << QByteArray("POST") << "/functions/v1/acquireLock" << "{}" << anon << 401 << "";
        row("anon bucket") << QByteArray("GET") << "/storage/v1/object/sorvia-backups/{backupB}" << "" << anon << 401 << "";
    }
    void attemptsAreDenied()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        QFETCH(QString, forbiddenText);
        StandinHttp::Headers headers;
        if (path.startsWith(QLatin1String("/rest/v1/baptisms")) && method == "POST")
            headers.append(std::pair<QByteArray, QByteArray>("Prefer", "resolution=merge-duplicates"));
        HttpResult r = http.send(method, fill(path), fill(body).toUtf8(), token, headers);
        QCOMPARE(r.status, status);
        if (status == 403 && path.startsWith(QLatin1String("/rest/")))
            QCOMPARE(r.code(), QStringLiteral("42501"));
        if (!forbiddenText.isEmpty())
            QVERIFY2(!r.body.contains(fill(forbiddenText).toUtf8()), r.body.constData());
    }

    void parishBIsUnchanged()
    {
        StandinSql sql;
        PgResult r = sql.exec("SELECT parish_id, notes IS NULL, baptism_number FROM public.baptisms WHERE id = $1",
                              {recordB.toUtf8()});
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), parishB);
        QCOMPARE(r.text(0, 1), QStringLiteral("t"));
        QCOMPARE(r.text(0, 2), QStringLiteral("5/2024"));
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.user_parish_permissions WHERE parish_id = $1", {parishB.toUtf8()}),
                 QStringLiteral("1"));
        QCOMPARE(sql.scalar("SELECT count(*) FROM private.storage_objects WHERE name = $1", {backupB.toUtf8()}),
                 QStringLiteral("1"));
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id&id=eq." + recordA, {}, u.accessToken).array().size(), 1);
    }

    void refusedOperatorCallsChangeNothing()
    {
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.parish_daily_backups WHERE parish_id = $1", {parishA.toUtf8()}),
                 QStringLiteral("0"));
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.system_incidents WHERE parish_id = $1", {parishA.toUtf8()}),
                 QStringLiteral("0"));
        QCOMPARE(sql.scalar("SELECT count(*) FROM auth.users WHERE email = $1", {("x-" + v.id + "@example.com").toUtf8()}),
                 QStringLiteral("0"));
    }

    void directoryHidesTheRegisteringAccount()
    {
        StandinSql sql;
        const QString id = uniqueId("dir-");
        sql.exec("INSERT INTO public.parishes_directory (id, name, city, registered_user_email) VALUES ($1, 'X', 'Y', 'v@x')",
                 {id.toUtf8()});
        HttpResult r = http.send("GET", "/rest/v1/parishes_directory?select=*&id=eq." + id, {}, u.accessToken);
        QCOMPARE(r.array().size(), 1);
        QVERIFY(r.array().first().toObject().value("registered_user_email").isNull());
        // Nor can a filter find it out.
        QCOMPARE(http.send("GET", "/rest/v1/parishes_directory?registered_user_email=eq.v@x&id=eq." + id, {}, u.accessToken)
                     .array()
                     .size(),
                 0);
    }

    void ownerCanShareAndViewerCannotWrite()
    {
        const Account viewer = http.signUp("viewer");
        http.grant(ownerA, parishA, viewer, "viewer");
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id&id=eq." + recordA, {}, viewer.accessToken).array().size(), 1);
        HttpResult write = http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", recordA}, {"parish_id", parishA}},
                                     viewer.accessToken, {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(write.status, 403);
    }
};
SORVIA_TEST(StandinAccessTest)
#include "test_standin_access.moc"
