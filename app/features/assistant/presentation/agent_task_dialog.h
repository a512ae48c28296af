#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/domain/agent_task.h"

#include <QFuture>
#include <QWidget>

class AppDialog;
class LiquidHoverExpandButton;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The pastoral task list: counters, a category filter, pending or completed tasks, and a box
// in which tasks are dictated or typed.
class AgentTaskDialog : public QWidget {
    Q_OBJECT
public:
    explicit AgentTaskDialog(ProviderContainer &container, QWidget *parent = nullptr);
    ~AgentTaskDialog() override;

    static QFuture<void> show(ProviderContainer &container, QWidget *context);

    static QString priorityLabel(AgentTaskPriority priority);
    static QString categoryLabel(AgentTaskCategory category);
    static QString dueText(const QDateTime &due);

    QPlainTextEdit *input() const { return m_input; }
    bool isListening() const { return m_listening; }
    void toggleDictation();
    void submitDictation();
    // Closes the dialog (a running dictation stops, its text is dropped).
    void close();

private:
    void render();
    QWidget *taskCard(const AgentTask &task);

    ProviderContainer &m_container;
    AppDialog *m_frame = nullptr;
    QWidget *m_counters = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_inputBox = nullptr;
    QPlainTextEdit *m_input = nullptr;
    QLabel *m_listeningNote = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_listHost = nullptr;
    LiquidHoverExpandButton *m_dictate = nullptr;
    LiquidHoverExpandButton *m_manual = nullptr;
    LiquidHoverExpandButton *m_clearDone = nullptr;
    bool m_listening = false;
    bool m_closing = false;
};
