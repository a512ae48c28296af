/*
 * Keeps the task list in memory and mirrors it to the preferences as one compact JSON array. The
 * constructor reads that array once; afterwards each edit of the tasks builds a changed list and
 * hands it to setTasks, which swaps it in, signals and writes. The filter settings have their own
 * setters, which signal without writing, so they last as long as the object.
 */
#include "features/assistant/presentation/agent_task_notifier.h"

#include "core/providers/preferences_provider.h"

#include <QJsonArray>
#include <QJsonDocument>

AgentTaskNotifier::AgentTaskNotifier(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    // Read at once: no change can arrive before the stored list is in.
    load();
}

void AgentTaskNotifier::load()
{
    const QString text = m_preferences.getString(QLatin1String(storageKey)).value_or(QString());
    if (!text.isEmpty()) {
        try {
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            if (!doc.isArray())
                throw std::runtime_error("not an array");
            const QDateTime now = QDateTime::currentDateTime();
            // Collected aside and assigned after the loop: an entry that is no object throws, and
            // the list ends up empty instead of half read.
            QList<AgentTask> tasks;
            for (const QJsonValue &v : doc.array()) {
                if (!v.isObject())
                    throw std::runtime_error("not an object");
                tasks << AgentTask::fromJson(v.toObject(), now);
            }
            m_state.tasks = tasks;
        } catch (...) {
            m_state.tasks.clear();
        }
    }
    // Cleared on each path, also when nothing was stored or the text could not be read.
    m_state.isLoading = false;
}

void AgentTaskNotifier::save()
{
    QJsonArray array;
    for (const AgentTask &t : m_state.tasks)
        array.append(t.toJson());
    try {
        m_preferences.setString(QLatin1String(storageKey),
                                QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
}

void AgentTaskNotifier::setTasks(QList<AgentTask> tasks)
{
    m_state.tasks = std::move(tasks);
    // Signalled before the write, so views follow the new list even when saving fails.
    Q_EMIT stateChanged();
    save();
}

void AgentTaskNotifier::addTasks(const QList<AgentTask> &tasks)
{
    // An empty addition neither signals nor writes.
    if (tasks.isEmpty())
        return;
    // New tasks go in front: adding C and D to A, B gives C, D, A, B.
    setTasks(tasks + m_state.tasks);
}

void AgentTaskNotifier::toggleCompleted(const QString &id)
{
    QList<AgentTask> tasks = m_state.tasks;
    for (AgentTask &t : tasks)
        if (t.id == id)
            t = t.copyWith(!t.isCompleted);
    setTasks(tasks);
}

void AgentTaskNotifier::deleteTask(const QString &id)
{
    QList<AgentTask> tasks = m_state.tasks;
    tasks.removeIf([&id](const AgentTask &t) { return t.id == id; });
    setTasks(tasks);
}

void AgentTaskNotifier::clearCompleted()
{
    QList<AgentTask> tasks = m_state.tasks;
    tasks.removeIf([](const AgentTask &t) { return t.isCompleted; });
    setTasks(tasks);
}

void AgentTaskNotifier::setCategoryFilter(std::optional<AgentTaskCategory> category)
{
    m_state.categoryFilter = category;
    Q_EMIT stateChanged();
}

void AgentTaskNotifier::toggleShowCompleted(bool value)
{
    m_state.showCompletedOnly = value;
    Q_EMIT stateChanged();
}

const Provider<AgentTaskNotifier> agentTaskProvider{
    "agentTaskProvider",
    [](ProviderContainer &c) { return std::make_shared<AgentTaskNotifier>(preferencesProvider(c)); }};
