#pragma once

#include "base/storage/secure_store.h"

#include <memory>

// The system's credential store as a platform facility.
class SecureStorage : public SecureStore {
public:
    static constexpr const char *facilityName = "secure_storage";
};

// Hands every call to the store given to it. Without one nothing is kept: reads find
// nothing and writes report failure, so a secret is never silently held in the clear.
class ForwardingSecureStorage : public SecureStorage {
public:
    explicit ForwardingSecureStorage(std::shared_ptr<SecureStore> target = nullptr) : m_target(std::move(target)) {}

    void setTarget(std::shared_ptr<SecureStore> target) { m_target = std::move(target); }

    std::optional<QString> read(const QString &key) override
    {
        return m_target ? m_target->read(key) : std::nullopt;
    }
    bool write(const QString &key, const QString &value) override
    {
        return m_target && m_target->write(key, value);
    }
    bool remove(const QString &key) override { return m_target && m_target->remove(key); }

private:
    std::shared_ptr<SecureStore> m_target;
};
