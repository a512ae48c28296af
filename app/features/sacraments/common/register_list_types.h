#pragma once

#include "data/local/date_time.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Runs `fire` once after `ms` milliseconds; dropping the handle cancels it. Tests hand in a
// clock of their own.
using RegisterDelay = std::function<std::shared_ptr<void>(int ms, std::function<void()> fire)>;
RegisterDelay registerTimerDelay();

enum class RegisterListStatus { initial, loading, loaded, error };

// What a register list shows: the whole register of the current parish, narrowed by the
// search and the filter, in act-number order.
template <typename T>
struct RegisterListState {
    RegisterListStatus status = RegisterListStatus::initial;
    // The published list, in display order.
    QList<T> items = {};
    // Set together on a failure; a later load keeps them (only the status tells).
    std::optional<QString> errorMessage = std::nullopt;
    std::optional<QString> error = std::nullopt;
    // Always false: the list is the whole register.
    bool hasMore = false;
    // A reload runs while a loaded list stays on screen.
    bool isRefreshing = false;
    // The ids of the published list in order, joined with "|".
    std::optional<QString> dataHash = std::nullopt;

    bool operator==(const RegisterListState &) const = default;
};

// The filter dialog's answer. All three unset constrains nothing, like no filter.
struct RegisterFilterParams {
    std::optional<db::DateTime> dateFrom = std::nullopt;
    std::optional<db::DateTime> dateTo = std::nullopt;
    // Contained in the officiant's first or last name, ignoring case; empty constrains nothing.
    std::optional<QString> officiant = std::nullopt;
    // Further criteria of a register by name ("school"): the record's text under that name
    // (RegisterDescriptor::criterionText) contains the value, ignoring case; an empty value
    // constrains nothing.
    QMap<QString, QString> texts = {};

    bool isEmpty() const
    {
        for (const QString &v : texts)
            if (!v.isEmpty())
                return false;
        return !dateFrom && !dateTo && (!officiant || officiant->isEmpty());
    }
    bool operator==(const RegisterFilterParams &) const = default;
};

// The search text of a list; the page sets it (after its own typing debounce).
class RegisterSearchQueryNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString &state() const { return m_state; }
    void setState(const QString &text);
Q_SIGNALS:
    void stateChanged();

private:
    QString m_state;
};

// The filter of a list, none at start; the page sets it with the dialog's result.
class RegisterFilterNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<RegisterFilterParams> &state() const { return m_state; }
    void setState(const std::optional<RegisterFilterParams> &filter);
Q_SIGNALS:
    void stateChanged();

private:
    std::optional<RegisterFilterParams> m_state;
};

// The signal side of a register's list notifier (RegisterListNotifier<T>).
class RegisterListNotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // After every change of state().
    void stateChanged();
};
