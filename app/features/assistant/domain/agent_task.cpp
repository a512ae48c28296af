/*
 * Tasks are written to and read from JSON here, counted, and put in the order in which they are
 * displayed. toJson() and fromJson() share the two name tables and the local time format, so what
 * one writes the other can read back. The counts look at the whole list, while filteredTasks()
 * first narrows it to one completion state and an optional category and then sorts it with
 * agentTaskShownBefore().
 */
#include "features/assistant/domain/agent_task.h"

#include <QJsonValue>

#include <algorithm>
#include <stdexcept>

namespace {

// Entries stand in the order of the enumerators, because the enum value is the index in both
// directions; adding or moving an enumerator means changing the table, and a new one also the loop
// bound in fromJson().
const char *const categoryNames[] = {"kancelaria", "liturgia", "duszpasterstwo", "gospodarcze", "ogolne"};
const char *const priorityNames[] = {"p1Pilne", "p2Wazne", "p3Standard", "p4Notatka"};

// The text carries no offset: 18:00 local time is written as T18:00:00.000, and parseIso() takes
// such a text as local time again.
QString localIso(const QDateTime &at) { return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

std::optional<QDateTime> parseIso(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.timeSpec() == Qt::LocalTime ? at : at.toLocalTime();
}

// A missing key and an explicit null both give nullopt; a number, bool, array or object throws,
// with the key in the message.
std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::runtime_error(std::string("task field of the wrong kind: ") + key);
    return v.toString();
}

} // namespace

QString categoryName(AgentTaskCategory category) { return QLatin1String(categoryNames[int(category)]); }
QString priorityName(AgentTaskPriority priority) { return QLatin1String(priorityNames[int(priority)]); }
int priorityWeight(AgentTaskPriority priority) { return int(priority) + 1; }

QJsonObject AgentTask::toJson() const
{
    QJsonObject o;
    o.insert("id", id);
    o.insert("title", title);
    if (description)
        o.insert("description", *description);
    o.insert("category", categoryName(category));
    o.insert("priority", priorityName(priority));
    if (dueDate)
        o.insert("dueDate", localIso(*dueDate));
    o.insert("isCompleted", isCompleted);
    o.insert("createdAt", localIso(createdAt));
    if (actionTarget)
        o.insert("actionTarget", *actionTarget);
    if (actionLabel)
        o.insert("actionLabel", *actionLabel);
    return o;
}

AgentTask AgentTask::fromJson(const QJsonObject &json, const QDateTime &now)
{
    AgentTask t;
    const auto id = optionalText(json, "id");
    const auto title = optionalText(json, "title");
    if (!id || !title)
        throw std::runtime_error("task without id or title");
    t.id = *id;
    t.title = *title;
    t.description = optionalText(json, "description");
    t.actionTarget = optionalText(json, "actionTarget");
    t.actionLabel = optionalText(json, "actionLabel");
    // An absent or unknown name matches no entry, so the task keeps its default category, ogolne;
    // priority below falls back to p3Standard the same way.
    const QString category = optionalText(json, "category").value_or(QString());
    for (int i = 0; i < 5; ++i)
        if (category == QLatin1String(categoryNames[i]))
            t.category = AgentTaskCategory(i);
    const QString priority = optionalText(json, "priority").value_or(QString());
    for (int i = 0; i < 4; ++i)
        if (priority == QLatin1String(priorityNames[i]))
            t.priority = AgentTaskPriority(i);
    // A due date that is text but no valid ISO date leaves the task without one instead of
    // failing; an unreadable createdAt becomes now.
    if (const auto due = optionalText(json, "dueDate"))
        t.dueDate = parseIso(*due);
    const QJsonValue completed = json.value("isCompleted");
    if (!completed.isUndefined() && !completed.isNull() && !completed.isBool())
        throw std::runtime_error("task field of the wrong kind: isCompleted");
    t.isCompleted = completed.toBool(false);
    const auto created = optionalText(json, "createdAt");
    t.createdAt = created ? parseIso(*created).value_or(now) : now;
    return t;
}

int AgentTaskState::pendingCount() const
{
    return int(std::count_if(tasks.begin(), tasks.end(), [](const AgentTask &t) { return !t.isCompleted; }));
}

int AgentTaskState::completedCount() const { return int(tasks.size()) - pendingCount(); }

int AgentTaskState::p1Count() const
{
    return int(std::count_if(tasks.begin(), tasks.end(), [](const AgentTask &t) {
        return !t.isCompleted && t.priority == AgentTaskPriority::p1Pilne;
    }));
}

bool agentTaskShownBefore(const AgentTask &a, const AgentTask &b)
{
    if (a.isCompleted != b.isCompleted)
        return !a.isCompleted;
    if (a.priority != b.priority)
        return priorityWeight(a.priority) < priorityWeight(b.priority);
    // Two equal due dates return false both ways, so the stable sort keeps their list order;
    // createdAt, newest first, decides only when neither task has a date.
    if (a.dueDate && b.dueDate)
        return *a.dueDate < *b.dueDate;
    if (a.dueDate || b.dueDate)
        return bool(a.dueDate);
    return a.createdAt > b.createdAt;
}

QList<AgentTask> AgentTaskState::filteredTasks() const
{
    QList<AgentTask> shown;
    // showCompletedOnly picks one side: false gives only the pending tasks, true only the
    // completed ones, never a mix.
    for (const AgentTask &t : tasks)
        if (t.isCompleted == showCompletedOnly && (!categoryFilter || t.category == *categoryFilter))
            shown << t;
    std::stable_sort(shown.begin(), shown.end(), agentTaskShownBefore);
    return shown;
}
