/*
 * Holds the task state behind a read-only accessor and a few changing methods. One signal without
 * arguments announces changes of any kind, so a listener reads state() again to learn what is new.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/domain/agent_task.h"

#include <QObject>

class Preferences;

// The pastoral task list of the whole run, saved in the preferences after every change.
class AgentTaskNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char *storageKey = "sorvia_agent_tasks_v1";

    explicit AgentTaskNotifier(Preferences &preferences, QObject *parent = nullptr);

    // A reference into the live object: later changes show through it, so copy what must stay.
    const AgentTaskState &state() const { return m_state; }

    void addTasks(const QList<AgentTask> &tasks);
    void toggleCompleted(const QString &id);
    void deleteTask(const QString &id);
    void clearCompleted();
    void setCategoryFilter(std::optional<AgentTaskCategory> category);
    void toggleShowCompleted(bool value);

Q_SIGNALS:
    void stateChanged();

private:
    void load();
    void save();
    void setTasks(QList<AgentTask> tasks);

    // Kept by reference, so the preferences must outlive this object.
    Preferences &m_preferences;
    AgentTaskState m_state;
};

extern const Provider<AgentTaskNotifier> agentTaskProvider;
