#pragma once

// A throw-away backend stand-in for a benchmark: started through scripts/backend.sh in a
// temporary state folder (any free port, no seed data) and stopped again at the end. A guard
// process of its own stops it and removes the folder once the benchmark's process is gone,
// also when it failed, crashed or was killed.

#include "pg_client.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

class BenchStandin {
public:
    // Starts it; false (with a line on stderr) when it did not come up.
    bool start(const char *benchName)
    {
        if (!m_state.isValid() || !startGuard() || !runScript("start")) {
            std::fprintf(stderr, "%s: the stand-in did not start\n", benchName);
            return false;
        }
        QFile file(m_state.path() + "/client.env");
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n')) {
                const qsizetype eq = line.indexOf('=');
                if (eq <= 0)
                    continue;
                const QByteArray key = line.left(eq), value = line.mid(eq + 1);
                if (key == "SUPABASE_URL")
                    url = QString::fromUtf8(value);
                else if (key == "SUPABASE_ANON_KEY")
                    anonKey = value;
                else if (key == "SORVIA_STANDIN_PGCONN")
                    pgconn = value;
            }
        m_started = true;
        return true;
    }
    ~BenchStandin()
    {
        if (m_started)
            runScript("stop");
    }

    // POSTs a JSON body (with the apikey, and the token when given); answers the reply body.
    QByteArray post(const QString &path, const QByteArray &body, const QByteArray &token = {})
    {
        QNetworkRequest request(QUrl(url + path));
        request.setRawHeader("apikey", anonKey);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = m_net.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    // Signs up an account that owns "bench-parish"; answers its access token.
    QByteArray signUpWithParish(const QString &email)
    {
        const QJsonObject session =
            QJsonDocument::fromJson(post("/auth/v1/signup", QJsonDocument(QJsonObject{{"email", email}, {"password", "secret123"}})
                                                                 .toJson(QJsonDocument::Compact)))
                .object();
        const QByteArray token = session.value("access_token").toString().toUtf8();
        post("/rest/v1/parish_configurations", R"({"id":"bench-parish","name":"Parafia"})", token);
        return token;
    }

    // Columns the seeded baptisms always fill.
    static const QStringList &seededColumns()
    {
        static const QStringList columns{"id", "parish_id", "baptism_number", "document_number", "baptized_first_name",
                                         "baptized_last_name", "baptism_date", "birth_date", "birth_place",
                                         "priest_first_name", "priest_last_name", "father_first_name", "father_last_name",
                                         "mother_first_name", "mother_last_name", "notes", "created_at", "updated_at",
                                         "is_deleted", "is_synced", "revision"};
        return columns;
    }

    // `rows` baptisms of "bench-parish", written directly (triggers off) with distinct server
    // times so that the pull order is the real one; more columns with fixed SQL values.
    bool seedBaptisms(int rows, const QStringList &moreColumns = {}, const QStringList &moreValues = {})
    {
        auto conn = PgConnection::open(pgconn);
        if (!conn)
            return false;
        const QString more = moreColumns.isEmpty() ? QString() : ", " + moreColumns.join(',');
        const QString moreSelected = moreValues.isEmpty() ? QString() : ", " + moreValues.join(',');
        const QString sql = QStringLiteral(
            "SET session_replication_role = replica;"
            "INSERT INTO public.baptisms (%1%2) "
            "SELECT 'b-' || g, 'bench-parish', g || '/2024', g || '/2024', 'Jan', 'Kowalski ' || g, "
            "timestamptz '2024-01-01' + g * interval '1 minute', timestamptz '2023-06-01', 'Kraków', 'Adam', 'Nowak', "
            "'Piotr', 'Kowalski', 'Anna', 'Kowalska', repeat('uwagi ', 5), now(), "
            "timestamptz '2024-01-01' + g * interval '1 millisecond', false, true, 0%3 FROM generate_series(1, %4) g;"
            "SET session_replication_role = origin; ANALYZE public.baptisms;")
                                .arg(seededColumns().join(", "), more, moreSelected)
                                .arg(rows);
        return (*conn)->command(sql.toUtf8()).has_value();
    }

    // The gateway's process id (from the state folder), 0 when unknown.
    qint64 gatewayPid() const
    {
        QFile file(m_state.path() + "/state.env");
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("GATEWAY_PID="))
                    return line.mid(12).trimmed().toLongLong();
        return 0;
    }

    QString url;
    QByteArray anonKey;
    QByteArray pgconn;

private:
    QProcessEnvironment scriptEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SORVIA_STANDIN_STATE", m_state.path());
        env.insert("SORVIA_STANDIN_BIN", QStringLiteral(SORVIA_STANDIN_BIN));
        env.insert("SORVIA_STANDIN_LISTEN", "127.0.0.1:0");
        env.insert("SORVIA_STANDIN_SEED", "0");
        return env;
    }

    // Waits in a session of its own (a Ctrl-C to the benchmark does not reach it) for this
    // process to end, then stops whatever the state folder records and removes the folder. After
    // a clean end the folder is gone already and it has nothing to do.
    bool startGuard()
    {
        QProcess guard;
        guard.setProcessEnvironment(scriptEnvironment());
        guard.setProgram("setsid");
        guard.setArguments({"bash", "-c",
                            "while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; "
                            "if [ -d \"$SORVIA_STANDIN_STATE\" ]; then bash \"$2\" stop >/dev/null 2>&1; "
                            "rm -rf \"$SORVIA_STANDIN_STATE\"; fi",
                            "bench-standin-guard", QString::number(QCoreApplication::applicationPid()),
                            QStringLiteral(SORVIA_SOURCE_DIR) + "/scripts/backend.sh"});
        guard.setStandardInputFile(QProcess::nullDevice());
        guard.setStandardOutputFile(QProcess::nullDevice());
        guard.setStandardErrorFile(QProcess::nullDevice());
        return guard.startDetached();
    }

    bool runScript(const QString &command)
    {
        QProcess script;
        script.setProcessEnvironment(scriptEnvironment());
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start("bash", {QStringLiteral(SORVIA_SOURCE_DIR) + "/scripts/backend.sh", command});
        return script.waitForFinished(120000) && script.exitCode() == 0;
    }

    QTemporaryDir m_state;
    QNetworkAccessManager m_net;
    bool m_started = false;
};

} // namespace bench
