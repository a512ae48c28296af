#include "core/services/data_encryption_service.h"

#include "core/services/monitoring_service.h"
#include "base/storage/preferences.h"
#include "base/storage/secure_store.h"
#include "base/utils/database_error_handler.h"
#include "base/logging/secure_logger.h"

#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

const Provider<DataEncryptionService> dataEncryptionServiceProvider{
    "dataEncryptionServiceProvider", [](ProviderContainer &) -> std::shared_ptr<DataEncryptionService> {
        throw std::logic_error("DataEncryptionService must be initialized in main");
    }};

struct DataEncryptionServiceImpl::Cipher {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};

void warmUpCipherLibrary()
{
    // The library's own once-only start makes a caller that comes early wait for this one.
    (void)QtConcurrent::run([] {
        if (EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new()) {
            EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
            EVP_CIPHER_CTX_free(ctx);
        }
    });
}

DataEncryptionServiceImpl::DataEncryptionServiceImpl(SecureStore &secureStore, Preferences *legacyPreferences,
                                                     MonitoringService *monitoring, RandomSource random)
    : m_secureStore(secureStore), m_legacyPreferences(legacyPreferences), m_monitoring(monitoring),
      m_random(random ? std::move(random) : RandomSource([](unsigned char *b, int n) { return RAND_bytes(b, n) == 1; }))
{
}

DataEncryptionServiceImpl::~DataEncryptionServiceImpl() = default;

QByteArray DataEncryptionServiceImpl::randomBytes(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    if (!m_random(reinterpret_cast<unsigned char *>(bytes.data()), length))
        throw std::runtime_error("the secure random source failed");
    return bytes;
}

void DataEncryptionServiceImpl::prepareCipher(const QByteArray &key, const QByteArray &iv)
{
    if (key.size() != 32 || iv.size() != 16)
        throw std::runtime_error("the key must have 32 bytes and the vector 16");
    auto cipher = std::make_unique<Cipher>();
    if (!cipher->ctx
        || EVP_EncryptInit_ex(cipher->ctx, EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), nullptr)
            != 1)
        throw std::runtime_error("the AES cipher could not be prepared");
    m_key = key;
    m_cipher = std::move(cipher);
}

void DataEncryptionServiceImpl::reportSessionOnlyKey(const QString &why)
{
    m_sessionOnly = true;
    MonitoringService &monitoring = m_monitoring ? *m_monitoring : MonitoringService::instance();
    CaptureOptions options;
    options.extras = {{"session_only_key", true}};
    options.level = SentryLevel::warning;
    monitoring.captureException(why, QStringLiteral("DataEncryptionServiceImpl.init"), options);
}

void DataEncryptionServiceImpl::init()
{
    if (m_initialized)
        return;
    try {
        std::optional<QString> key;
        std::optional<QString> iv;
        const auto storedKey = m_secureStore.tryRead(keyName());
        const auto storedIv = m_secureStore.tryRead(ivName());
        if (storedKey && storedIv) {
            key = *storedKey;
            iv = *storedIv;
        } else {
            const QString error = (storedKey ? storedIv.error() : storedKey.error()).message();
            logWarning(QStringLiteral("Secure storage could not be read for the encryption key"), error);
            if (m_legacyPreferences) {
                key = m_legacyPreferences->getString(keyName());
                iv = m_legacyPreferences->getString(ivName());
                // Move what an earlier installation left in the plain preferences.
                if (key && iv && m_secureStore.write(keyName(), *key) && m_secureStore.write(ivName(), *iv)) {
                    m_legacyPreferences->remove(keyName());
                    m_legacyPreferences->remove(ivName());
                }
            }
        }
        if (!key || key->isEmpty() || !iv || iv->isEmpty()) {
            key = QString::fromLatin1(randomBytes(32).toBase64());
            iv = QString::fromLatin1(randomBytes(16).toBase64());
            if (!m_secureStore.write(keyName(), *key) || !m_secureStore.write(ivName(), *iv)) {
                logWarning(QStringLiteral("The new encryption key could not be stored; it serves this run only"),
                           QStringLiteral("secure storage refused the write"));
                reportSessionOnlyKey(QStringLiteral("Encryption key could not be stored: session-only key in use"));
            }
        }
        const auto decodedKey = QByteArray::fromBase64Encoding(key->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const auto decodedIv = QByteArray::fromBase64Encoding(iv->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodedKey || !decodedIv)
            throw std::runtime_error("the stored key material is not valid Base64");
        prepareCipher(*decodedKey, *decodedIv);
    } catch (const std::exception &e) {
        const QString error = DatabaseErrorHandler::errorText(e);
        SecureLoggerImpl::write(QStringLiteral("Encryption init warning: %1 - generating emergency session key").arg(error));
        SecureLoggerImpl::write(QStringLiteral("Stacktrace: unavailable"));
        try {
            prepareCipher(randomBytes(32), randomBytes(16));
        } catch (const std::exception &inner) {
            throw SecurityFailure(QStringLiteral("Failed to initialize encryption service: %1")
                                      .arg(DatabaseErrorHandler::errorText(inner)));
        }
        reportSessionOnlyKey(QStringLiteral("Emergency session encryption key in use: %1").arg(error));
    }
    m_initialized = true;
}
