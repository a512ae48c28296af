#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

class ProviderContainer;

namespace provider_detail {

// A provider's identity: the address of its definition plus, for families, the argument.
struct Key {
    const void *id = nullptr;
    QString arg;
    bool operator<(const Key &o) const { return id != o.id ? std::less<const void *>()(id, o.id) : arg < o.arg; }
    bool operator==(const Key &) const = default;
};

using AnyFactory = std::function<std::shared_ptr<void>(ProviderContainer &)>;

template <typename A>
QString argKey(const A &a)
{
    if constexpr (std::is_enum_v<A>)
        return QString::number(static_cast<long long>(a));
    else if constexpr (std::is_integral_v<A>)
        return QString::number(a);
    else
        return QString(a);
}

} // namespace provider_detail

// A named, lazily created value owned by a ProviderContainer. Defined once as a global
// and read as `fooProvider(container)`.
template <typename T>
struct Provider {
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer &)>;
    const char *name;
    Factory create;

    T &operator()(ProviderContainer &c) const;
    provider_detail::Key key() const { return {this, {}}; }
};

// A provider per argument (e.g. per register type or per record id).
template <typename T, typename Arg>
struct ProviderFamily {
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer &, const Arg &)>;
    const char *name;
    Factory create;

    T &operator()(ProviderContainer &c, const Arg &arg) const;
    provider_detail::Key key(const Arg &arg) const { return {this, provider_detail::argKey(arg)}; }
};

// Creates each provider's object on first read, owns it and disposes it (in reverse order
// of creation) with itself. A provider created while another is being created and read
// through watch() becomes its dependent: invalidating the first disposes the second too,
// and it is created again at its next read.
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    template <typename T>
    T &read(const Provider<T> &p) { return *static_cast<T *>(obtain(p.key(), p.name, erase(p), false).get()); }
    template <typename T, typename A>
    T &read(const ProviderFamily<T, A> &p, const A &arg)
    {
        return *static_cast<T *>(obtain(p.key(arg), p.name, erase(p, arg), false).get());
    }

    // As read(), and makes the provider under construction depend on it.
    template <typename T>
    T &watch(const Provider<T> &p) { return *static_cast<T *>(obtain(p.key(), p.name, erase(p), true).get()); }
    template <typename T, typename A>
    T &watch(const ProviderFamily<T, A> &p, const A &arg)
    {
        return *static_cast<T *>(obtain(p.key(arg), p.name, erase(p, arg), true).get());
    }

    template <typename T>
    bool exists(const Provider<T> &p) const { return m_entries.count(p.key()) > 0; }

    // Replace a provider before its first read (tests, and the start-up's one override).
    template <typename T>
    void overrideWith(const Provider<T> &p, typename Provider<T>::Factory f)
    {
        m_overrides[p.key()] = [f](ProviderContainer &c) { return std::static_pointer_cast<void>(f(c)); };
    }
    template <typename T>
    void overrideWithValue(const Provider<T> &p, std::shared_ptr<T> value)
    {
        m_overrides[p.key()] = [value](ProviderContainer &) { return std::static_pointer_cast<void>(value); };
    }
    template <typename T, typename A>
    void overrideWith(const ProviderFamily<T, A> &p, typename ProviderFamily<T, A>::Factory f)
    {
        m_familyOverrides[&p] = [f](ProviderContainer &c, const void *arg) {
            return std::static_pointer_cast<void>(f(c, *static_cast<const A *>(arg)));
        };
    }

    template <typename T>
    void invalidate(const Provider<T> &p) { invalidateKey(p.key()); }
    template <typename T, typename A>
    void invalidate(const ProviderFamily<T, A> &p, const A &arg) { invalidateKey(p.key(arg)); }
    // Every member of a family.
    template <typename T, typename A>
    void invalidateFamily(const ProviderFamily<T, A> &p) { invalidateId(&p); }

    // Disposes everything, in reverse order of creation.
    void disposeAll();

Q_SIGNALS:
    // After a provider's object was disposed by an invalidation.
    void invalidated(const QString &providerName);

private:
    struct Entry {
        std::shared_ptr<void> value;
        QString name;
        quint64 order = 0;
        std::set<provider_detail::Key> dependents;
    };

    template <typename T>
    provider_detail::AnyFactory erase(const Provider<T> &p)
    {
        return [&p](ProviderContainer &c) { return std::static_pointer_cast<void>(p.create(c)); };
    }
    template <typename T, typename A>
    provider_detail::AnyFactory erase(const ProviderFamily<T, A> &p, const A &arg)
    {
        auto ov = m_familyOverrides.find(&p);
        if (ov != m_familyOverrides.end()) {
            auto f = ov->second;
            return [f, arg](ProviderContainer &c) { return f(c, &arg); };
        }
        return [&p, arg](ProviderContainer &c) { return std::static_pointer_cast<void>(p.create(c, arg)); };
    }

    std::shared_ptr<void> obtain(const provider_detail::Key &key, const char *name,
                                 const provider_detail::AnyFactory &factory, bool track);
    void invalidateKey(const provider_detail::Key &key);
    void invalidateId(const void *id);
    void collect(const provider_detail::Key &key, std::vector<provider_detail::Key> &out);

    std::map<provider_detail::Key, Entry> m_entries;
    std::map<provider_detail::Key, provider_detail::AnyFactory> m_overrides;
    std::map<const void *, std::function<std::shared_ptr<void>(ProviderContainer &, const void *)>> m_familyOverrides;
    std::map<provider_detail::Key, std::set<provider_detail::Key>> m_pendingDependents;
    std::vector<provider_detail::Key> m_building;
    quint64 m_counter = 0;
};

template <typename T>
T &Provider<T>::operator()(ProviderContainer &c) const { return c.read(*this); }

template <typename T, typename Arg>
T &ProviderFamily<T, Arg>::operator()(ProviderContainer &c, const Arg &arg) const { return c.read(*this, arg); }
