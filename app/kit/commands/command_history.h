#pragma once

#include "kit/commands/undoable_command.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

using CommandPtr = std::shared_ptr<UndoableCommand>;

struct CommandHistoryState {
    // Oldest first: the last entry is the next to undo.
    QList<CommandPtr> undoStack;
    // Most recently undone first: the first entry is the next to redo.
    QList<CommandPtr> redoStack;

    std::optional<QString> undoLabel() const;
    std::optional<QString> redoLabel() const;
    bool canUndo() const { return !undoStack.isEmpty(); }
    bool canRedo() const { return !redoStack.isEmpty(); }
};

// The one application-wide history of undoable changes. Failures of the commands reach
// the caller through the returned future and leave the stacks as they were.
class CommandHistoryNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxHistory = 50;

    explicit CommandHistoryNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const CommandHistoryState &state() const { return m_state; }

    // Performs the command, then records it.
    QFuture<void> execute(CommandPtr command);
    // Records a command whose change the caller has already performed.
    void push(CommandPtr command);
    QFuture<void> undo();
    QFuture<void> redo();

Q_SIGNALS:
    void stateChanged();

private:
    void record(const CommandPtr &command);
    // Moves the command from the undo to the redo stack (undone) or back (redone).
    void moveAfterUndo(const CommandPtr &command, bool undone);
    void setState(CommandHistoryState state);

    CommandHistoryState m_state;
    bool m_stepRunning = false;
};

extern const Provider<CommandHistoryNotifier> commandHistoryProvider;
