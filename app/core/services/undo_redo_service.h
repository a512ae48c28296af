#pragma once

#include <QFuture>
#include <QString>
#include <functional>

// The undo toast as this service needs it: a message and the "Cofnij" action.
class UndoToastPresenter {
public:
    virtual ~UndoToastPresenter() = default;
    virtual void showUndo(const QString &message, std::function<void()> onUndo) = 0;
};

// The command history's undo: completes when the last command is undone; nothing when empty.
class UndoableHistory {
public:
    virtual ~UndoableHistory() = default;
    virtual QFuture<void> undo() = 0;
};

// Shows the undo toast after a record was deleted from a register list.
class UndoRedoService {
public:
    UndoRedoService(UndoToastPresenter &toast, UndoableHistory &history) : m_toast(toast), m_history(history) {}
    void showUndoSnackBar(const QString &message);
    QFuture<void> undo() { return m_history.undo(); }

private:
    UndoToastPresenter &m_toast;
    UndoableHistory &m_history;
};
