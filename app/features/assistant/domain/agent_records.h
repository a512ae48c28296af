/*
 * Plain value types carry a conversation with the assistant between JSON and the rest of the
 * program: a message or a response owns its actions and tool records by value, and a session owns
 * its config and channel names. The static fromJson readers build a record from a JSON object,
 * while the defaulted comparisons set two records side by side member by member. Optional members
 * tell an absent value from an empty or zero one. Two exception types separate a record that
 * cannot be read from an error answer of the server.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <stdexcept>

// The assistant's value records in their JSON forms: those of the server functions and of the
// message cache. A reader fails with AgentReadError on a missing required key or a value of
// the wrong type.

class AgentReadError : public std::runtime_error {
public:
    // The text is stored as UTF-8, so what() has to be decoded with QString::fromUtf8 for Polish
    // letters to survive.
    explicit AgentReadError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

enum class AgentMessageRole { user, assistant, system, tool };
enum class AgentStatus { idle, initializing, thinking, error };
enum class AgentCategory { all, appGuide, shortcuts, registry, pastoral, canonicalKpk, latinGlossary };

QString roleName(AgentMessageRole role);
AgentMessageRole roleFromName(const QString &name);
// "AgentStatus.idle" and the like.
QString toText(AgentMessageRole role);
QString toText(AgentStatus status);
QString toText(AgentCategory category);

struct AgentToolCall {
    QString id;
    QString name;
    QJsonObject input;
    static AgentToolCall fromJson(const QJsonObject &json);
    bool operator==(const AgentToolCall &) const = default;
};

struct AgentAction {
    QString id;
    // This label and the type below are what a default-constructed action holds, so one left
    // untouched is a navigation with no target.
    QString label = QStringLiteral("Akcja");
    QString type = QStringLiteral("navigate");
    std::optional<QString> target;
    // draft() in intention_booking.cpp puts the whole list of intentions here under the key
    // intentions, so the button carries its own data and needs no target.
    std::optional<QJsonObject> params;
    std::optional<QString> icon;

    static AgentAction fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // A fresh unique key text, for actions read without an id.
    static QString newKey();
    bool operator==(const AgentAction &) const = default;
};

struct AgentToolExecution {
    QString name;
    bool success = true;
    qint64 latencyMs = 0;
    // A QJsonValue would start as null by default; Undefined keeps “no preview” apart from a
    // preview that is null, and the two compare as unequal.
    QJsonValue resultPreview = QJsonValue::Undefined;
    static AgentToolExecution fromJson(const QJsonObject &json);
    bool operator==(const AgentToolExecution &) const = default;
};

struct AgentUsage {
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    qint64 totalLatencyMs = 0;
    double estimatedCostUsd = 0;
    static AgentUsage fromJson(const QJsonObject &json);
    bool operator==(const AgentUsage &) const = default;
};

struct AgentResponse {
    std::optional<QString> messageId;
    QString content;
    std::optional<QString> reasoning;
    QList<AgentToolExecution> toolExecutions;
    QList<AgentAction> actions;
    AgentUsage usage;
    // Which source answered ("direct_llm", "edge_function", "local_engine"); kept in memory only.
    QString source;
    static AgentResponse fromJson(const QJsonObject &json);
    bool operator==(const AgentResponse &) const = default;
};

struct AgentMessage {
    QString id;
    QString sessionId;
    AgentMessageRole role = AgentMessageRole::user;
    QString content;
    std::optional<QString> reasoning;
    QList<AgentToolCall> toolCalls;
    QList<AgentAction> actions;
    // The three figures are optional here, unlike in AgentUsage, so an unknown count is not
    // mistaken for zero.
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<qint64> latencyMs;
    QDateTime createdAt;

    static AgentMessage fromJson(const QJsonObject &json);
    // The form the message cache keeps.
    QJsonObject toCachedJson() const;
    // The default for now is evaluated at each call, not once, so a caller that leaves it out
    // passes the time of its own call.
    static AgentMessage local(const QString &content, AgentMessageRole role, const QString &sessionId,
                              const QString &id, const QList<AgentAction> &actions = {},
                              const QDateTime &now = QDateTime::currentDateTime());
    bool operator==(const AgentMessage &) const = default;
};

struct AgentSessionConfig {
    qint64 maxMessagesInContext = 20;
    QStringList availableTools;
    QString llmModel;
    double costEstimatePerMessage = 0.002;
    static AgentSessionConfig fromJson(const QJsonObject &json);
    bool operator==(const AgentSessionConfig &) const = default;
};

struct AgentRealtimeChannels {
    QString agent;
    QString action;
    QString log;
    static AgentRealtimeChannels fromJson(const QJsonObject &json);
    bool operator==(const AgentRealtimeChannels &) const = default;
};

struct AgentSession {
    QString id;
    QString parishId;
    QString userId;
    QString role;
    QString status;
    QJsonObject context;
    QDateTime startedAt;
    QDateTime lastActivityAt;
    qint64 messageCount = 0;
    QString model;
    qint64 totalInputTokens = 0;
    qint64 totalOutputTokens = 0;
    AgentSessionConfig config;
    AgentRealtimeChannels realtimeChannels;

    // The comparison is exact and case-sensitive, and status is the session's own text, not an
    // AgentStatus.
    bool isActive() const { return status == QLatin1String("active"); }
    static AgentSession fromJson(const QJsonObject &json);
    bool operator==(const AgentSession &) const = default;
};

// The text of any failure, for console lines and reports.
QString describeAgentError(const std::exception_ptr &error);

// An error answer of the assistant's server functions.
class AgentException : public std::runtime_error {
public:
    AgentException(QString message, QString code, std::optional<qint64> retryAfterSeconds = std::nullopt);
    QString message;
    QString code;
    std::optional<qint64> retryAfterSeconds;
    // The Polish text shown in the chat panel.
    QString displayMessage() const;
    QString toString() const;
};
