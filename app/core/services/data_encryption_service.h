#pragma once

#include "base/error/exceptions.h"
#include "base/providers/provider_container.h"

#include <QByteArray>
#include <functional>
#include <memory>

class MonitoringService;
class Preferences;
class SecureStore;

// No encryption key could be produced at all; the start-up shows its error screen.
class SecurityFailure : public SorviaException {
public:
    explicit SecurityFailure(const QString &message) : SorviaException(message) {}
};

class DataEncryptionService {
public:
    virtual ~DataEncryptionService() = default;
    // Makes sure a local AES-256 key exists; throws SecurityFailure when none can be made.
    virtual void init() = 0;
};

// Readies the cipher library (its configuration and the AES cipher) on a worker, so that the
// service's start finds it done instead of doing it on the GUI thread.
void warmUpCipherLibrary();

// Keeps the key and vector in the secure credential store. When they cannot be kept there, or
// the stored ones are unusable, a key for this run only is made, reported to monitoring and
// flagged, so nothing that outlives the process is ever written under it.
class DataEncryptionServiceImpl : public DataEncryptionService {
public:
    using RandomSource = std::function<bool(unsigned char *buffer, int length)>;

    // legacyPreferences: where an earlier installation may have left key material.
    explicit DataEncryptionServiceImpl(SecureStore &secureStore, Preferences *legacyPreferences = nullptr,
                                       MonitoringService *monitoring = nullptr, RandomSource random = {});
    ~DataEncryptionServiceImpl() override;

    void init() override;
    bool isInitialized() const { return m_initialized; }
    // True when the key lives in memory only and is lost with the process.
    bool isSessionOnlyKey() const { return m_sessionOnly; }

    static QString keyName() { return QStringLiteral("sorvia_encryption_key_v1"); }
    static QString ivName() { return QStringLiteral("sorvia_encryption_iv_v1"); }

private:
    QByteArray randomBytes(int length);
    void prepareCipher(const QByteArray &key, const QByteArray &iv);
    void reportSessionOnlyKey(const QString &why);

    SecureStore &m_secureStore;
    Preferences *m_legacyPreferences;
    MonitoringService *m_monitoring;
    RandomSource m_random;
    QByteArray m_key;
    struct Cipher;
    std::unique_ptr<Cipher> m_cipher;
    bool m_initialized = false;
    bool m_sessionOnly = false;
};

// The start-up overrides it with the initialised service; read without that it throws.
extern const Provider<DataEncryptionService> dataEncryptionServiceProvider;
