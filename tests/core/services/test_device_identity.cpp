/*
 * Checks how the device id and the encryption key are obtained, stored and recovered when secure
 * storage misbehaves. An in-memory store with switchable failures counts its accesses, so the
 * tests can tell a cached or repeated call from one that touches storage. The two services treat
 * failure differently: the device id may fall back to plain preferences, while a new encryption
 * key may not and then lives for the session only. Log lines go through a global sink that is set
 * before each test and removed after it.
 */
#include "core/services/data_encryption_service.h"
#include "core/services/device_id_service.h"
#include "base/storage/preferences.h"
#include "base/storage/secure_store.h"
#include "base/logging/secure_logger.h"
#include "support/registry.h"

#include <QTest>

namespace {
// An in-memory store that can be made unreadable or unwritable separately. Calls made through the
// base class bypass both the switches and the counters, which the tests use to prepare and inspect
// contents.
class CountingStore : public InMemorySecureStore {
public:
    int reads = 0;
    int writes = 0;
    bool readable = true;
    bool writable = true;
    std::optional<QString> read(const QString &key) override
    {
        ++reads;
        // A locked store looks the same as a missing entry here; only tryRead tells the two apart.
        return readable ? InMemorySecureStore::read(key) : std::nullopt;
    }
    Result<std::optional<QString>> tryRead(const QString &key) override
    {
        // A refused tryRead returns before read() and is not counted; a successful one counts as a
        // single read.
        if (!readable)
            return fail(LocalFailure(QStringLiteral("keyring locked")));
        return read(key);
    }
    bool write(const QString &key, const QString &value) override
    {
        // Counted before the outcome is known, so refused writes are included.
        ++writes;
        return writable && InMemorySecureStore::write(key, value);
    }
};

class FixedName : public DeviceInfoSource {
public:
    // Public and changeable, so a test can rename the computer between two services.
    QString name = QStringLiteral("kancelaria.parafia.local");
    Result<QString> computerName() override { return name; }
};
} // namespace

class DeviceIdentityTest : public QObject {
    Q_OBJECT
    QStringList lines;
private Q_SLOTS:
    void init()
    {
        lines.clear();
        // The sink is global and captures this fixture, so cleanup() has to remove it before the
        // fixture goes away.
        SecureLoggerImpl::setSink([this](const QString &l) { lines << l; });
    }
    void cleanup() { SecureLoggerImpl::setSink({}); }

    void deviceIdIsStoredOnceAndSurvivesARename()
    {
        CountingStore store;
        InMemoryPreferences prefs;
        FixedName host;
        DeviceIdServiceImpl first(store, prefs, host);
        QCOMPARE(first.getDeviceId().value(), QStringLiteral("kancelaria.parafia.local"));
        // Taken after the first call, so the comparison shows that the second one is answered
        // without touching the store.
        const int reads = store.reads;
        QCOMPARE(first.getDeviceId().value(), QStringLiteral("kancelaria.parafia.local"));
        QCOMPARE(store.reads, reads); // cached
        host.name = QStringLiteral("nowa-nazwa");
        // A new service has an empty cache and must take the id from the store. Had it asked the
        // host again, it would return the new name.
        DeviceIdServiceImpl later(store, prefs, host);
        QCOMPARE(later.getDeviceId().value(), QStringLiteral("kancelaria.parafia.local"));
        // As long as the store works, no copy of the id may appear in plain preferences.
        QVERIFY(!prefs.contains(QStringLiteral("device_id")));
    }

    void deviceIdFallsBackToPreferencesWhenTheStoreFails()
    {
        CountingStore store;
        // With both directions failing, the host name is the only source and preferences are the
        // only place left to keep it.
        store.readable = false;
        store.writable = false;
        InMemoryPreferences prefs;
        FixedName host;
        QCOMPARE(DeviceIdServiceImpl(store, prefs, host).getDeviceId().value(), host.name);
        QCOMPARE(prefs.getString(QStringLiteral("device_id")).value(), host.name);
    }

    void keyMaterial_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<bool>("createsNew");
        QTest::addColumn<bool>("sessionOnly");
        // The usable sizes are 32 bytes for the key and 16 for the vector, stored as Base64 text
        // of 44 and 24 characters.
        const QString goodKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        const QString goodIv = QString::fromLatin1(QByteArray(16, 'v').toBase64());
        QTest::newRow("both present: nothing created") << goodKey << goodIv << false << false;
        // The stored key is valid here but is still replaced: key and vector are kept as a pair,
        // so both are written.
        QTest::newRow("vector missing: both made anew") << goodKey << "" << true << false;
        QTest::newRow("nothing stored") << "" << "" << true << false;
        // A damaged key is not overwritten. The expected write count is 0, and the service runs on
        // a key that is not stored.
        QTest::newRow("key not Base64: emergency key") << "***" << goodIv << false << true;
        // Valid Base64, but it decodes to 8 bytes instead of 32, so the length is checked as well
        // as the encoding.
        QTest::newRow("key of wrong length: emergency key") << QString::fromLatin1(QByteArray(8, 'k').toBase64())
                                                            << goodIv << false << true;
    }
    void keyMaterial()
    {
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QFETCH(bool, createsNew);
        QFETCH(bool, sessionOnly);
        CountingStore store;
        // Written through the base class, so store.writes counts only what the service does. An
        // empty column leaves the entry absent, not empty.
        if (!key.isEmpty())
            store.InMemorySecureStore::write(DataEncryptionServiceImpl::keyName(), key);
        if (!iv.isEmpty())
            store.InMemorySecureStore::write(DataEncryptionServiceImpl::ivName(), iv);
        DataEncryptionServiceImpl service(store);
        service.init();
        QVERIFY(service.isInitialized());
        QCOMPARE(service.isSessionOnlyKey(), sessionOnly);
        // A new pair costs exactly two writes, one for the key and one for the vector; reuse and
        // the emergency key cost none.
        QCOMPARE(store.writes, createsNew ? 2 : 0);
        if (createsNew) {
            const auto stored = QByteArray::fromBase64(store.read(DataEncryptionServiceImpl::keyName())->toLatin1());
            QCOMPARE(stored.size(), 32);
            // Matters in the row with a missing vector, where a usable key was there before and
            // must not survive.
            QVERIFY(*store.read(DataEncryptionServiceImpl::keyName()) != key);
            QCOMPARE(QByteArray::fromBase64(store.read(DataEncryptionServiceImpl::ivName())->toLatin1()).size(), 16);
        }
        if (sessionOnly) {
            // Only the start and the end of the line are fixed; the cause in between varies with
            // the kind of damage.
            QVERIFY(lines.first().startsWith(QStringLiteral("Encryption init warning: ")));
            QVERIFY(lines.first().endsWith(QStringLiteral(" - generating emergency session key")));
            QVERIFY(lines.contains(QStringLiteral("[ERROR] Monitoring capture"))); // reported, never silent
        }
        // A second init() must leave the stored pair alone; otherwise data encrypted under the
        // first key could no longer be read.
        const int writes = store.writes;
        service.init();
        QCOMPARE(store.writes, writes);
    }

    void legacyKeyMovesFromPreferencesIntoTheStore()
    {
        CountingStore store;
        // Reads fail but writes still work, so the pair found in preferences can be moved into the
        // store and used from then on.
        store.readable = false;
        InMemoryPreferences prefs;
        const QString key = QString::fromLatin1(QByteArray(32, 'a').toBase64());
        const QString iv = QString::fromLatin1(QByteArray(16, 'b').toBase64());
        prefs.setString(DataEncryptionServiceImpl::keyName(), key);
        prefs.setString(DataEncryptionServiceImpl::ivName(), iv);
        DataEncryptionServiceImpl service(store, &prefs);
        service.init();
        QVERIFY(!service.isSessionOnlyKey());
        // Goes through the base class because the overridden read() answers nothing while readable
        // is false.
        QCOMPARE(store.InMemorySecureStore::read(DataEncryptionServiceImpl::keyName()).value(), key);
        // Both entries have to leave preferences after the move, or the key would remain there in
        // plain form.
        QVERIFY(!prefs.contains(DataEncryptionServiceImpl::keyName()));
        QVERIFY(!prefs.contains(DataEncryptionServiceImpl::ivName()));
    }

    void unstorableNewKeyServesThisRunOnlyAndPreferencesGetNoKey()
    {
        CountingStore store;
        // The store is readable and empty, so a new key is made but cannot be saved. Unlike the
        // device id, it gets no fallback copy in preferences.
        store.writable = false;
        InMemoryPreferences prefs;
        DataEncryptionServiceImpl service(store, &prefs);
        service.init();
        QVERIFY(service.isSessionOnlyKey());
        QVERIFY(prefs.keys().isEmpty());
    }

    void noRandomnessAtAllIsASecurityFailure()
    {
        CountingStore store;
        // The random source reports failure on each call, so not even an emergency key can be
        // made, and init() has to throw instead of continuing without one.
        DataEncryptionServiceImpl service(store, nullptr, nullptr, [](unsigned char *, int) { return false; });
        try {
            service.init();
            QFAIL("no failure");
        } catch (const SecurityFailure &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Failed to initialize encryption service: ")));
        }
    }

    void providerWithoutOverrideThrows()
    {
        ProviderContainer c;
        // The provider has no default: reading it before an override is set is a programming error
        // and throws at once.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, dataEncryptionServiceProvider(c));
        CountingStore store;
        c.overrideWithValue<DataEncryptionService>(dataEncryptionServiceProvider,
                                                   std::make_shared<DataEncryptionServiceImpl>(store));
        ProviderContainer withOverride;
        withOverride.overrideWithValue<DataEncryptionService>(dataEncryptionServiceProvider,
                                                              std::make_shared<DataEncryptionServiceImpl>(store));
        dataEncryptionServiceProvider(withOverride).init();
    }
};
SORVIA_TEST(DeviceIdentityTest)
#include "test_device_identity.moc"
