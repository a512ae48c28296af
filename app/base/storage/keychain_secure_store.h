#pragma once

#include "base/storage/file_secure_store.h"
#include "base/storage/secure_store.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

// The operating system's keyring through QtKeychain. Where no keyring answers, the
// secrets go to a file that only the user may read, in the program's data folder, and
// the log says so once.
//
// The calls are synchronous: the keyring jobs run on a thread of their own while the
// caller waits, so the caller's event loop is never re-entered.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};

    // An empty fallback folder means the program's data folder.
    explicit KeychainSecureStore(QString service = QStringLiteral("sorvia"), QString fallbackFolder = {},
                                 std::chrono::milliseconds timeout = defaultTimeout);
    ~KeychainSecureStore() override;

    std::optional<QString> read(const QString &key) override;
    // A keyring that refuses access is a failure, not an absent entry.
    Result<std::optional<QString>> tryRead(const QString &key) override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;

    bool usesFallback() const { return m_useFallback.load(); }

private:
    enum class Op { read, write, remove };
    struct Outcome;
    Outcome runJob(Op op, const QString &key, const QString &value) const;
    // Whether the outcome means that no keyring is there to ask.
    bool noKeyring(const Outcome &outcome);
    bool keyringInUse();
    void useFallback();

    QString m_service;
    std::chrono::milliseconds m_timeout;
    FileSecureStore m_fallback;
    std::atomic_bool m_useFallback = false;
    QMutex m_mutex;
};
