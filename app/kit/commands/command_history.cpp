#include "kit/commands/command_history.h"
#include "base/async/future_utils.h"

#include <QFuture>

std::optional<QString> CommandHistoryState::undoLabel() const
{
    if (undoStack.isEmpty())
        return std::nullopt;
    return undoStack.last()->label();
}

std::optional<QString> CommandHistoryState::redoLabel() const
{
    if (redoStack.isEmpty())
        return std::nullopt;
    return redoStack.first()->label();
}

namespace {
// Removes the given command (its latest occurrence); the stacks are small.
bool removeCommand(QList<CommandPtr> &stack, const CommandPtr &command)
{
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i) == command) {
            stack.removeAt(i);
            return true;
        }
    }
    return false;
}
} // namespace

void CommandHistoryNotifier::setState(CommandHistoryState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void CommandHistoryNotifier::record(const CommandPtr &command)
{
    CommandHistoryState next;
    next.undoStack = m_state.undoStack;
    next.undoStack.append(command);
    if (next.undoStack.size() > maxHistory)
        next.undoStack.remove(0, next.undoStack.size() - maxHistory);
    // Any new change discards what could have been redone.
    setState(std::move(next));
}

QFuture<void> CommandHistoryNotifier::execute(CommandPtr command)
{
    return finishedHere(command->execute()).then(this, [this, command] { record(command); });
}

void CommandHistoryNotifier::push(CommandPtr command) { record(command); }

void CommandHistoryNotifier::moveAfterUndo(const CommandPtr &command, bool undone)
{
    CommandHistoryState next = m_state;
    if (!removeCommand(undone ? next.undoStack : next.redoStack, command))
        return; // another call moved it meanwhile
    if (undone)
        next.redoStack.prepend(command);
    else
        next.undoStack.append(command); // no cap here: the two stacks together never exceed it
    setState(std::move(next));
}

QFuture<void> CommandHistoryNotifier::undo()
{
    // One step at a time: a second key press while a step runs must not repeat it.
    if (m_state.undoStack.isEmpty() || m_stepRunning)
        return QtFuture::makeReadyFuture();
    CommandPtr command = m_state.undoStack.last();
    m_stepRunning = true;
    return finishedHere(command->undo()).then(this, [this, command](QFuture<void> step) {
        m_stepRunning = false;
        step.waitForFinished(); // a failure reaches the caller, stacks unchanged
        moveAfterUndo(command, true);
    });
}

QFuture<void> CommandHistoryNotifier::redo()
{
    if (m_state.redoStack.isEmpty() || m_stepRunning)
        return QtFuture::makeReadyFuture();
    CommandPtr command = m_state.redoStack.first();
    m_stepRunning = true;
    return finishedHere(command->execute()).then(this, [this, command](QFuture<void> step) {
        m_stepRunning = false;
        step.waitForFinished(); // a failure reaches the caller, stacks unchanged
        moveAfterUndo(command, false);
    });
}

const Provider<CommandHistoryNotifier> commandHistoryProvider{
    "commandHistoryProvider", [](ProviderContainer &) { return std::make_shared<CommandHistoryNotifier>(); }};
