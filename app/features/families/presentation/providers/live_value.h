#pragma once

#include "base/providers/async_value.h"
#include "features/families/data/datasources/family_local_datasource.h"

#include <concepts>
#include <functional>
#include <optional>

namespace families {

// The value of a live read as a provider holds it: loading until the first delivery, then the
// latest value or error; `changed()` after each delivery that changes what it holds. A watch
// reads again after every write to its tables, so the same rows often arrive twice.
template <typename T>
class LiveValue : public AsyncValueBase {
public:
    using Start = std::function<LiveSubscription(LiveSink<T>)>;

    // `start` is null for a value that never arrives (test mode).
    explicit LiveValue(const Start &start, QObject *parent = nullptr) : AsyncValueBase(parent)
    {
        m_loading = true;
        if (!start)
            return;
        QPointer<LiveValue> self(this);
        m_subscription = start([self](const Result<T> &r) {
            if (self)
                self->deliver(r);
        });
    }

    const std::optional<T> &value() const { return m_value; }

private:
    void deliver(const Result<T> &r)
    {
        if constexpr (std::equality_comparable<T>) {
            if (!m_loading && r && !m_error && m_value && *m_value == *r)
                return;
        }
        m_loading = false;
        if (r) {
            m_value = *r;
            m_error.reset();
        } else {
            m_error = r.error().message();
        }
        Q_EMIT changed();
    }

    LiveSubscription m_subscription;
    std::optional<T> m_value;
};

} // namespace families
