/*
 * Gathers the settings from several sources by turning each into key and value text and passing it
 * through apply, which checks and stores it. load runs the sources in order of rising precedence,
 * so a later call to apply simply replaces what an earlier one stored. Command-line options are
 * queued until all arguments are read, and the required values are checked at the very end. The
 * first error stops loading and is returned as text.
 */
#include "standin_settings.h"

#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QRandomGenerator>

namespace {
// The variables load looks up in the process environment. A new setting needs its name here as
// well as a branch in apply, or it works only from an env file.
const QStringList kKeys{"SORVIA_STANDIN_LISTEN",     "SORVIA_STANDIN_PGCONN",      "SORVIA_STANDIN_JWT_SECRET",
                        "SORVIA_STANDIN_JWT_EXPIRY", "SORVIA_STANDIN_AUTOCONFIRM", "SORVIA_STANDIN_LOCK_TTL",
                        "SORVIA_STANDIN_STORAGE_DIR", "SORVIA_STANDIN_SUPPORT_EMAIL", "SORVIA_STANDIN_ASSISTANT_REPLY",
                        "SORVIA_STANDIN_IDLE_TIMEOUT", "SORVIA_STANDIN_REDIRECTS", "SORVIA_STANDIN_OAUTH_EMAIL",
                        "SORVIA_STANDIN_BODY_TIMEOUT", "SORVIA_STANDIN_BODY_RATE", "SORVIA_STANDIN_SIGNUP_LIMIT",
                        "SORVIA_STANDIN_AGENT_SESSION_LIMIT", "SORVIA_STANDIN_AGENT_MESSAGE_LIMIT",
                        "SORVIA_STANDIN_BODIES_PER_ADDRESS", "SORVIA_STANDIN_BODIES_TOTAL"};

// Refuses empty text, text that is no number, values too large for int, zero and negatives; the
// key is put into the message so the user can find the setting.
std::expected<int, QString> positive(const QString &key, const QString &value)
{
    bool ok = false;
    int n = value.toInt(&ok);
    if (!ok || n <= 0)
        return std::unexpected(key + QStringLiteral(": expected a positive number"));
    return n;
}
} // namespace

std::expected<QList<std::pair<QString, QString>>, QString> StandinSettings::readEnvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("cannot read ") + path);
    QList<std::pair<QString, QString>> entries;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Trimming also removes the carriage return of files with Windows line ends.
        QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        qsizetype eq = line.indexOf('=');
        // Lines without "=" or with nothing before it are skipped without an error. Only the first
        // "=" separates, so A=b=c gives the value b=c.
        if (eq <= 0)
            continue;
        QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from counting as both its opening and
        // closing quote.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        entries.append({key, value});
    }
    return entries;
}

// Stores one setting under its environment name. A value that fails its check leaves the field as
// it was; a key that matches no branch is accepted and ignored, so an env file may hold variables
// of other programs.
std::expected<void, QString> StandinSettings::apply(const QString &key, const QString &value)
{
    if (key == "SORVIA_STANDIN_LISTEN") {
        // Splitting at the last colon lets an IPv6 address through: "::1:8080" gives ::1 and 8080.
        // The host must be a literal address, since QHostAddress does not look names up.
        qsizetype colon = value.lastIndexOf(':');
        QHostAddress host(colon > 0 ? value.left(colon) : value);
        bool ok = colon > 0;
        uint port = ok ? value.mid(colon + 1).toUInt(&ok) : 0;
        if (host.isNull() || !ok || port > 65535)
            return std::unexpected(QStringLiteral("SORVIA_STANDIN_LISTEN: expected host:port"));
        listenHost = host;
        listenPort = quint16(port);
    } else if (key == "SORVIA_STANDIN_PGCONN") {
        pgconn = value.toUtf8();
    } else if (key == "SORVIA_STANDIN_JWT_SECRET") {
        jwtSecret = value.toUtf8();
    } else if (key == "SORVIA_STANDIN_JWT_EXPIRY") {
        auto n = positive(key, value);
        if (!n)
            return std::unexpected(n.error());
        jwtExpiry = *n;
    } else if (key == "SORVIA_STANDIN_AUTOCONFIRM") {
        // Everything except "false", in any case, and "0" switches this on, the empty text
        // included.
        autoconfirm = value.compare("false", Qt::CaseInsensitive) != 0 && value != "0";
    } else if (key == "SORVIA_STANDIN_LOCK_TTL") {
        auto n = positive(key, value);
        if (!n)
            return std::unexpected(n.error());
        // Maps the plain positive numbers to the fields of this very object, so the table is built
        // per call and cannot be static.
        lockTtl = *n;
    } else if (const QHash<QString, int *> numbers{{"SORVIA_STANDIN_IDLE_TIMEOUT", &idleTimeout},
                                                    {"SORVIA_STANDIN_BODY_TIMEOUT", &bodyTimeout},
                                                    {"SORVIA_STANDIN_BODY_RATE", &bodyRate},
                                                    {"SORVIA_STANDIN_SIGNUP_LIMIT", &signupLimit},
                                                    {"SORVIA_STANDIN_AGENT_SESSION_LIMIT", &agentSessionLimit},
                                                    {"SORVIA_STANDIN_AGENT_MESSAGE_LIMIT", &agentMessageLimit},
                                                    {"SORVIA_STANDIN_BODIES_PER_ADDRESS", &bodiesPerAddress},
                                                    {"SORVIA_STANDIN_BODIES_TOTAL", &bodiesTotal}};
               numbers.contains(key)) {
        auto n = positive(key, value);
        if (!n)
            return std::unexpected(n.error());
        *numbers.value(key) = *n;
    } else if (key == "SORVIA_STANDIN_STORAGE_DIR") {
        storageDir = value;
    } else if (key == "SORVIA_STANDIN_REDIRECTS") {
        // Replaces the whole list, defaults included; an empty value leaves no pattern.
        redirects = value.split(',', Qt::SkipEmptyParts);
        for (QString &pattern : redirects)
            pattern = pattern.trimmed();
    } else if (key == "SORVIA_STANDIN_OAUTH_EMAIL") {
        // A blank value keeps the address set before.
        if (!value.trimmed().isEmpty())
            oauthEmail = value.trimmed().toLower();
    } else if (key == "SORVIA_STANDIN_SUPPORT_EMAIL") {
        supportEmail = value;
    } else if (key == "SORVIA_STANDIN_ASSISTANT_REPLY") {
        assistantReply = value;
    }
    return {};
}

std::expected<StandinSettings, QString> StandinSettings::load(const QStringList &arguments)
{
    StandinSettings settings;
    const auto env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : kKeys) {
        if (env.contains(key))
            if (auto r = settings.apply(key, env.value(key)); !r)
                return std::unexpected(r.error());
    }
    const QHash<QString, QString> options{{"--listen", "SORVIA_STANDIN_LISTEN"},
                                          {"--pgconn", "SORVIA_STANDIN_PGCONN"},
                                          {"--jwt-expiry", "SORVIA_STANDIN_JWT_EXPIRY"},
                                          {"--lock-ttl", "SORVIA_STANDIN_LOCK_TTL"},
                                          {"--storage-dir", "SORVIA_STANDIN_STORAGE_DIR"}};
    // Options wait here until every env file has been applied, so they win wherever they stand
    // among the arguments. Among themselves the last one wins.
    QList<std::pair<QString, QString>> cli;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Every option takes a value, so this is tested before the name: a lone unknown option is
        // reported as missing its value.
        if (i + 1 >= arguments.size())
            return std::unexpected(QStringLiteral("missing value after ") + arg);
        const QString value = arguments[++i];
        if (arg == "--env-file") {
            auto entries = readEnvFile(value);
            if (!entries)
                return std::unexpected(entries.error());
            for (const auto &[k, v] : *entries)
                if (auto r = settings.apply(k, v); !r)
                    return std::unexpected(r.error());
        } else if (arg == "--port") {
            // A port alone still needs a host, taken as it stands now, from the defaults, the
            // environment and any env file read so far. An env file that changes the host must
            // therefore come before --port.
            cli.append({"SORVIA_STANDIN_LISTEN", settings.listenHost.toString() + ':' + value});
        } else if (arg == "--ready-file") {
            settings.readyFile = value;
        } else if (options.contains(arg)) {
            cli.append({options.value(arg), value});
        } else {
            return std::unexpected(QStringLiteral("unknown option ") + arg);
        }
    }
    for (const auto &[k, v] : cli)
        if (auto r = settings.apply(k, v); !r)
            return std::unexpected(r.error());
    if (settings.pgconn.isEmpty())
        return std::unexpected(QStringLiteral("SORVIA_STANDIN_PGCONN is not set"));
    if (settings.jwtSecret.isEmpty()) {
        // A random secret per run: tokens do not outlive the process.
        QByteArray bytes(48, Qt::Uninitialized);
        // fillRange counts 32-bit words: 48 bytes are 12 of them. Their Base64 is 64 characters
        // long, which passes the length check below.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        settings.jwtSecret = bytes.toBase64();
    }
    if (settings.jwtSecret.size() < 32)
        return std::unexpected(QStringLiteral("SORVIA_STANDIN_JWT_SECRET must be at least 32 bytes"));
    return settings;
}
