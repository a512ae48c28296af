/*
 * Builds provider values on demand, caches them by key and records which value watched which, so
 * that invalidating one also disposes its dependents. While obtain() runs a factory, the back of
 * m_building is the key that a watch() call attaches to. Edges to a key that has no entry yet wait
 * in m_pendingDependents until it is built.
 */
#include "base/providers/provider_container.h"

#include <algorithm>
#include <stdexcept>

using provider_detail::Key;

ProviderContainer::ProviderContainer(QObject *parent) : QObject(parent) {}

ProviderContainer::~ProviderContainer() { disposeAll(); }

std::shared_ptr<void> ProviderContainer::obtain(const Key &key, const char *name,
                                                const provider_detail::AnyFactory &factory, bool track)
{
    // Whoever is being built right now depends on what it watches.
    if (track && !m_building.empty() && !(m_building.back() == key)) {
        auto parent = m_building.back();
        auto it = m_entries.find(key);
        if (it != m_entries.end())
            it->second.dependents.insert(parent);
        else
            m_pendingDependents[key].insert(parent);
    }

    auto it = m_entries.find(key);
    if (it != m_entries.end())
        return it->second.value;

    // An entry is stored only once its factory has returned, so a key still being built misses the
    // lookup above. If A reads B and B reads A, m_building is [A, B] and the second request for A
    // throws here.
    if (std::find(m_building.begin(), m_building.end(), key) != m_building.end())
        throw std::logic_error(std::string("Provider dependency cycle at ") + name);

    m_building.push_back(key);
    std::shared_ptr<void> value;
    try {
        auto ov = m_overrides.find(key);
        value = ov != m_overrides.end() ? ov->second(*this) : factory(*this);
    } catch (...) {
        m_building.pop_back();
        // No entry is stored on failure, so the next read runs the factory again.
        m_pendingDependents.erase(key);
        throw;
    }
    m_building.pop_back();

    Entry e;
    e.value = value;
    e.name = QString::fromUtf8(name);
    // Numbered after the factory returned: if A watches a new B, B gets 1 and A gets 2.
    e.order = ++m_counter;
    auto pending = m_pendingDependents.find(key);
    if (pending != m_pendingDependents.end()) {
        e.dependents = std::move(pending->second);
        m_pendingDependents.erase(pending);
    }
    m_entries.emplace(key, std::move(e));
    return value;
}

// Depth-first walk in which out doubles as the visited list. A dependent may have been disposed
// already while its key is still listed, hence the check for a missing entry.
void ProviderContainer::collect(const Key &key, std::vector<Key> &out)
{
    if (std::find(out.begin(), out.end(), key) != out.end())
        return;
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    out.push_back(key);
    for (const auto &d : it->second.dependents)
        collect(d, out);
}

void ProviderContainer::invalidateKey(const Key &key)
{
    std::vector<Key> doomed;
    collect(key, doomed);
    // Dependents were created after what they depend on: dispose the newest first.
    std::sort(doomed.begin(), doomed.end(), [this](const Key &a, const Key &b) {
        return m_entries.at(a).order > m_entries.at(b).order;
    });
    QStringList names;
    for (const auto &k : doomed) {
        // The entry leaves the map before its value is released, so a destructor that looks into
        // the container does not find it.
        auto node = m_entries.extract(k);
        names << node.mapped().name;
        node.mapped().value.reset();
    }
    // Announced after the whole set is gone, so a slot that reads one of these providers gets a
    // new object.
    for (const auto &n : names)
        Q_EMIT invalidated(n);
}

void ProviderContainer::invalidateId(const void *id)
{
    // Keys are copied first because invalidateKey() erases from the map. One family member may
    // depend on another and be gone by its turn, so each is looked up again.
    std::vector<Key> keys;
    for (const auto &[k, e] : m_entries)
        if (k.id == id)
            keys.push_back(k);
    for (const auto &k : keys)
        if (m_entries.count(k))
            invalidateKey(k);
}

void ProviderContainer::disposeAll()
{
    std::vector<std::pair<quint64, Key>> all;
    for (const auto &[k, e] : m_entries)
        all.emplace_back(e.order, k);
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[order, k] : all) {
        auto node = m_entries.extract(k);
        node.mapped().value.reset();
    }
    m_entries.clear();
}
