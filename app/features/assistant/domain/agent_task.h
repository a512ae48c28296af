#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The pastoral to-do list kept on this computer.
enum class AgentTaskCategory { kancelaria, liturgia, duszpasterstwo, gospodarcze, ogolne };
enum class AgentTaskPriority { p1Pilne, p2Wazne, p3Standard, p4Notatka };

QString categoryName(AgentTaskCategory category);
QString priorityName(AgentTaskPriority priority);
int priorityWeight(AgentTaskPriority priority);

struct AgentTask {
    QString id;
    QString title;
    std::optional<QString> description;
    AgentTaskCategory category = AgentTaskCategory::ogolne;
    AgentTaskPriority priority = AgentTaskPriority::p3Standard;
    std::optional<QDateTime> dueDate;
    bool isCompleted = false;
    QDateTime createdAt;
    std::optional<QString> actionTarget;
    std::optional<QString> actionLabel;

    AgentTask copyWith(bool completed) const
    {
        AgentTask t = *this;
        t.isCompleted = completed;
        return t;
    }
    QJsonObject toJson() const;
    // Throws std::runtime_error on a value of the wrong kind; `now` stands in for a missing
    // creation time.
    static AgentTask fromJson(const QJsonObject &json, const QDateTime &now = QDateTime::currentDateTime());
    bool operator==(const AgentTask &) const = default;
};

struct AgentTaskState {
    QList<AgentTask> tasks; // the most recently added first
    std::optional<AgentTaskCategory> categoryFilter;
    bool showCompletedOnly = false;
    bool isLoading = true;

    int pendingCount() const;
    int completedCount() const;
    int p1Count() const;
    // The tasks of the view, in the order shown.
    QList<AgentTask> filteredTasks() const;
};

// Whether a comes before b in the displayed order.
bool agentTaskShownBefore(const AgentTask &a, const AgentTask &b);
