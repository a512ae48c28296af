#pragma once

#include "base/error/failures.h"

#include <QHash>
#include <QString>
#include <optional>

// The operating system's credential store: secrets never go to the plain preferences.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool write(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
    // Tells "absent" from "the store could not be read"; stores that cannot tell answer read().
    virtual Result<std::optional<QString>> tryRead(const QString &key) { return read(key); }
};

class InMemorySecureStore : public SecureStore {
public:
    std::optional<QString> read(const QString &key) override
    {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        return *it;
    }
    bool write(const QString &key, const QString &value) override
    {
        m_values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override
    {
        m_values.remove(key);
        return true;
    }

private:
    QHash<QString, QString> m_values;
};
