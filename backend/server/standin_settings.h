#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <expected>

// Settings of the stand-in: defaults, then the process environment, then an env file,
// then command-line options, each overriding the one before.
struct StandinSettings {
    QHostAddress listenHost{QHostAddress::LocalHost};
    quint16 listenPort = 54321;
    QByteArray pgconn;
    QByteArray jwtSecret;
    int jwtExpiry = 3600;
    bool autoconfirm = true;
    int lockTtl = 90;
    int idleTimeout = 30; // seconds an HTTP connection may stay silent or half-sent
    // A request body may take bodyTimeout seconds, and past them must have kept up bodyRate
    // bytes a second on average: a body trickled in to hold the connection is cut off.
    int bodyTimeout = 10;
    int bodyRate = 64 * 1024;
    // Request bodies being received at once, from one client address and in all.
    int bodiesPerAddress = 8;
    int bodiesTotal = 32;
    int signupLimit = 30;       // sign-ups per client address per minute
    int agentSessionLimit = 10; // assistant sessions one user starts per minute
    int agentMessageLimit = 60; // assistant messages one user sends per minute, all sessions together
    QString storageDir;
    QString supportEmail = QStringLiteral("support@standin.local"); // recipient of support mails
    QString assistantReply; // the assistant function's answer; empty: the function refuses
    QStringList redirects{QStringLiteral("*://login-callback*")}; // allowed sign-in redirect patterns
    QString oauthEmail = QStringLiteral("google.tester@standin.local"); // the test provider's account
    QString readyFile;

    // Parses arguments after the command word; unknown options are errors.
    static std::expected<StandinSettings, QString> load(const QStringList &arguments);
    // Reads KEY=VALUE lines (comments and blanks ignored, surrounding quotes removed).
    static std::expected<QList<std::pair<QString, QString>>, QString> readEnvFile(const QString &path);

private:
    std::expected<void, QString> apply(const QString &key, const QString &value);
};
