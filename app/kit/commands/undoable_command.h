/*
 * Defines the unit of work that the undo history stores: an object that can apply a change, take
 * it back and name it. Some commands wrap two ready callbacks, while the templates hold the
 * affected data themselves and hand it to their callbacks. The work is asynchronous, and the
 * returned future reports its end or failure. A command does not remember whether it is currently
 * applied, so the caller must alternate execute and undo.
 */
#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One change that the user can take back. The features supply the work as callbacks;
// the history only runs them and keeps the order.
class UndoableCommand {
public:
    virtual ~UndoableCommand() = default;
    virtual QFuture<void> execute() = 0;
    virtual QFuture<void> undo() = 0;
    // Short Polish description for the undo and redo controls.
    virtual QString label() const = 0;
};

using CommandCallback = std::function<QFuture<void>()>;

// A command whose two directions are plain callbacks.
class CallbackCommand : public UndoableCommand {
public:
    QFuture<void> execute() override { return m_execute(); }
    QFuture<void> undo() override { return m_undo(); }
    QString label() const override { return m_label; }

protected:
    // Both callbacks must hold a target, because calling an empty std::function throws
    // std::bad_function_call.
    CallbackCommand(QString label, CommandCallback onExecute, CommandCallback onUndo)
        : m_label(std::move(label)), m_execute(std::move(onExecute)), m_undo(std::move(onUndo)) {}

private:
    QString m_label;
    CommandCallback m_execute;
    CommandCallback m_undo;
};

class AddCommand : public CallbackCommand {
public:
    AddCommand(QString label, CommandCallback onExecute, CommandCallback onUndo)
        : CallbackCommand(std::move(label), std::move(onExecute), std::move(onUndo)) {}
};

// The execute callback deletes, the undo callback restores.
class DeleteCommand : public CallbackCommand {
public:
    DeleteCommand(QString label, CommandCallback onExecute, CommandCallback onUndo)
        : CallbackCommand(std::move(label), std::move(onExecute), std::move(onUndo)) {}
};

template <typename T>
class UpdateCommand : public UndoableCommand {
public:
    using Apply = std::function<QFuture<void>(const T &)>;
    // With old value 3 and new value 5, execute passes 5 to apply and undo passes 3. Both values
    // stay in the command, so redo needs nothing from the caller.
    UpdateCommand(QString label, T oldValue, T newValue, Apply apply)
        : m_label(std::move(label)), m_old(std::move(oldValue)), m_new(std::move(newValue)), m_apply(std::move(apply)) {}
    QFuture<void> execute() override { return m_apply(m_new); }
    QFuture<void> undo() override { return m_apply(m_old); }
    QString label() const override { return m_label; }

private:
    QString m_label;
    T m_old;
    T m_new;
    Apply m_apply;
};

template <typename T>
class BulkDeleteCommand : public UndoableCommand {
public:
    using IdOf = std::function<QString(const T &)>;
    using DeleteByIds = std::function<QFuture<void>(const QStringList &)>;
    using Restore = std::function<QFuture<void>(const QList<T> &)>;

    BulkDeleteCommand(QList<T> records, IdOf idOf, DeleteByIds deleteByIds, Restore restore,
                      std::optional<QString> label = std::nullopt)
        : m_records(std::move(records)), m_idOf(std::move(idOf)), m_deleteByIds(std::move(deleteByIds)),
          m_restore(std::move(restore)), m_label(std::move(label)) {}

    QFuture<void> execute() override
    {
        // The ids are collected on each run, in record order. With no records the callback still
        // runs, with an empty list.
        QStringList ids;
        ids.reserve(m_records.size());
        for (const auto &r : m_records)
            ids << m_idOf(r);
        return m_deleteByIds(ids);
    }
    // Restoring gets the full records, since ids alone could not bring back deleted data.
    QFuture<void> undo() override { return m_restore(m_records); }
    QString label() const override
    {
        // A given label wins even when it is empty text; without one, three records give "Usunięto
        // 3 rekordów".
        if (m_label)
            return *m_label;
        return QStringLiteral("Usunięto ") + QString::number(m_records.size()) + QStringLiteral(" rekordów");
    }

private:
    QList<T> m_records;
    IdOf m_idOf;
    DeleteByIds m_deleteByIds;
    Restore m_restore;
    std::optional<QString> m_label;
};
