#pragma once

#include "data/local/date_time.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <compare>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

// Runs `fire` once after `ms` milliseconds; dropping the handle cancels it. Tests hand in a
// clock of their own.
using RegisterDelay = std::function<std::shared_ptr<void>(int ms, std::function<void()> fire)>;
RegisterDelay registerTimerDelay();

enum class RegisterListStatus { initial, loading, loaded, error };

// From this many acts a register's list is a big book: it is read with a small page cache,
// sorted, narrowed and counted on workers, and let go there, so the UI thread never walks it.
inline constexpr qsizetype registerBigList = 5000;

// A register's acts in list order without a copy of them: a list of acts as delivered and the
// positions in it to show, in order (none: all, as they stand). Views share their acts;
// narrowing or reordering makes new positions only. Read like a const QList<T>.
template <typename T>
class RegisterItems {
public:
    using Order = std::vector<qsizetype>;
    using value_type = T;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T *;
        using reference = const T &;
        const_iterator() = default;
        const_iterator(const RegisterItems *items, qsizetype i) : m_items(items), m_i(i) {}
        reference operator*() const { return m_items->at(m_i); }
        pointer operator->() const { return &m_items->at(m_i); }
        reference operator[](difference_type n) const { return m_items->at(m_i + n); }
        const_iterator &operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++m_i; return t; }
        const_iterator &operator--() { --m_i; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --m_i; return t; }
        const_iterator &operator+=(difference_type n) { m_i += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_i -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_i - b.m_i; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_i <=> b.m_i; }

    private:
        const RegisterItems *m_items = nullptr;
        qsizetype m_i = 0;
    };
    using iterator = const_iterator;

    RegisterItems() = default;
    RegisterItems(QList<T> acts) : m_acts(std::move(acts)) {}
    RegisterItems(std::initializer_list<T> acts) : m_acts(acts) {}
    RegisterItems(QList<T> acts, Order order)
        : m_acts(std::move(acts)), m_order(std::make_shared<const Order>(std::move(order)))
    {
    }

    qsizetype size() const { return m_order ? qsizetype(m_order->size()) : m_acts.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }
    void clear() { *this = RegisterItems(); }
    // The acts of the delivered list this view reads from (what freeing the view may free).
    qsizetype heldActs() const { return m_acts.size(); }
    // That delivered list itself.
    const QList<T> &heldList() const { return m_acts; }
    // The position in the delivered list of the i-th act shown.
    qsizetype sourceIndex(qsizetype i) const { return m_order ? (*m_order)[size_t(i)] : i; }
    const T &at(qsizetype i) const { return m_acts.at(sourceIndex(i)); }
    const T &operator[](qsizetype i) const { return at(i); }
    const T &first() const { return at(0); }
    const T &last() const { return at(size() - 1); }
    const T &constFirst() const { return first(); }
    const T &constLast() const { return last(); }
    T value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : T(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Calls f(position, act) for every act shown, in the order the acts lie in memory: a pass
    // over all acts reads them one after another, not at random.
    template <typename F>
    void forEachStored(F f) const
    {
        if (!m_order) {
            for (qsizetype i = 0; i < m_acts.size(); ++i)
                f(i, m_acts.at(i));
            return;
        }
        std::vector<qsizetype> positionOf(size_t(m_acts.size()), -1);
        for (size_t i = 0; i < m_order->size(); ++i)
            positionOf[size_t((*m_order)[i])] = qsizetype(i);
        for (qsizetype s = 0; s < m_acts.size(); ++s)
            if (positionOf[size_t(s)] >= 0)
                f(positionOf[size_t(s)], m_acts.at(s));
    }
    // Calls f(act) for every act shown, once, as the acts lie in memory: for what needs no order.
    template <typename F>
    void forEachAct(F f) const
    {
        if (!m_order) {
            for (const T &act : m_acts)
                f(act);
            return;
        }
        std::vector<char> shown(size_t(m_acts.size()), 0);
        for (qsizetype i : *m_order)
            shown[size_t(i)] = 1;
        for (qsizetype s = 0; s < m_acts.size(); ++s)
            if (shown[size_t(s)])
                f(m_acts.at(s));
    }
    // The acts at these positions of this view, in the order given.
    RegisterItems picked(const Order &positions) const { return picked(Order(positions)); }
    RegisterItems picked(Order &&positions) const
    {
        if (m_order)
            for (qsizetype &i : positions)
                i = (*m_order)[size_t(i)];
        return RegisterItems(m_acts, std::move(positions));
    }
    // The acts the predicate keeps, in order; itself when it keeps all.
    template <typename Keep>
    RegisterItems where(const Keep &keep) const
    {
        Order kept;
        for (qsizetype i = 0; i < size(); ++i)
            if (keep(at(i)))
                kept.push_back(i);
        return qsizetype(kept.size()) == size() ? *this : picked(std::move(kept));
    }
    template <typename Drop>
    void removeIf(const Drop &drop)
    {
        *this = where([&](const T &r) { return !drop(r); });
    }
    // Adds an act after the others (the view then holds its acts as a list of its own).
    void append(const T &record)
    {
        if (m_order) {
            m_acts = toList();
            m_order.reset();
        }
        m_acts.append(record);
    }
    // A list of its own (a copy of each act unless the view shows the delivered list as it is).
    QList<T> toList() const
    {
        if (!m_order)
            return m_acts;
        QList<T> out;
        out.reserve(size());
        for (qsizetype i : *m_order)
            out.append(m_acts.at(i));
        return out;
    }
    // Both views show acts of one delivered list (a narrowing of it, or the list itself).
    bool sharesActsWith(const RegisterItems &o) const
    {
        return m_acts.constData() == o.m_acts.constData() && m_acts.size() == o.m_acts.size();
    }
    // The same acts in the same order, without comparing them.
    bool isSameAs(const RegisterItems &o) const
    {
        return m_acts.constData() == o.m_acts.constData() && m_acts.size() == o.m_acts.size() && m_order == o.m_order;
    }
    bool operator==(const RegisterItems &o) const
    {
        if (isSameAs(o))
            return true;
        if (size() != o.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i)
            if (!(at(i) == o.at(i)))
                return false;
        return true;
    }

private:
    QList<T> m_acts;
    std::shared_ptr<const Order> m_order;
};

// What a register list shows: the whole register of the current parish, narrowed by the
// search and the filter, in act-number order.
template <typename T>
struct RegisterListState {
    RegisterListStatus status = RegisterListStatus::initial;
    // The published list, in display order.
    RegisterItems<T> items = {};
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
