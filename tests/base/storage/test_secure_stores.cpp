/*
 * Checks two stores for small secrets, one kept in a file and one that uses the system keyring or
 * falls back to that same kind of file. The file tests follow its permissions through writes and
 * removals, and look at what happens when the content cannot be parsed. The keyring test accepts
 * either outcome of the machine it runs on and then checks the log and the disk for the matching
 * traces.
 */
#include "base/storage/file_secure_store.h"
#include "base/storage/keychain_secure_store.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

namespace {
// Gives the permission bits without the file type. A file that cannot be examined gives -1, which
// can never equal an expected mode such as 0600.
int modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
} // namespace

class SecureStoresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileStoreKeepsSecretsOwnerOnly()
    {
        QTemporaryDir dir;
        // Neither level of this folder exists yet, so the first write has to create both.
        const QString folder = dir.filePath("data/sorvia");
        FileSecureStore store(folder);
        // A missing key is a successful read that holds nothing, which is different from a read
        // that failed.
        QCOMPARE(store.tryRead("k"), Result<std::optional<QString>>(std::nullopt));
        QVERIFY(store.write("sorvia_encryption_key_v1", "c2VjcmV0"));
        QCOMPARE(modeOf(store.filePath()), 0600);
        QVERIFY(store.write("device_id", "abc"));
        QCOMPARE(modeOf(store.filePath()), 0600);

        FileSecureStore again(folder);
        QCOMPARE(again.read("sorvia_encryption_key_v1"), std::optional<QString>("c2VjcmV0"));
        QVERIFY(again.remove("device_id"));
        // Removing a key that was never stored counts as success.
        QVERIFY(again.remove("never-written"));
        // The first store must see what the second one removed, so it cannot answer from an old
        // copy in memory.
        QCOMPARE(store.read("device_id"), std::nullopt);
        QCOMPARE(modeOf(store.filePath()), 0600);
    }

    void fileStoreNarrowsAnOpenFile()
    {
        QTemporaryDir dir;
        FileSecureStore store(dir.path());
        QVERIFY(store.write("a", "1"));
        // Opens the file to 0644; the next write must bring it back to 0600 and not keep the mode
        // it finds.
        QVERIFY(QFile::setPermissions(store.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(store.write("b", "2"));
        QCOMPARE(modeOf(store.filePath()), 0600);
    }

    void fileStoreSetsAsideAFileItCannotParse()
    {
        QTemporaryDir dir;
        FileSecureStore store(dir.path());
        {
            // The inner block closes the file, so the text is on disk before the store looks at
            // it.
            QFile f(store.filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not json");
        }
        // Unreadable is not the same as absent: callers must not replace what they cannot see.
        QVERIFY(!store.tryRead("a").has_value());
        // read turns the failure into an empty answer, so only tryRead can tell an unreadable file
        // from a missing key.
        QCOMPARE(store.read("a"), std::nullopt);
        QVERIFY(store.write("a", "1"));
        QCOMPARE(store.read("a"), std::optional<QString>("1"));
        // The broken file is renamed, not overwritten, so its content can still be looked at after
        // the write.
        const auto aside = QDir(dir.path()).entryList({FileSecureStore::fileName + ".corrupt-*"});
        QCOMPARE(aside.size(), 1);
    }

    // Works with whatever this machine offers: its keyring, or the file with one line of information.
    void keychainStoreRoundTrips()
    {
        QTemporaryDir dir;
        auto log = std::make_unique<LogCapture>();
        // A fresh service name for each run keeps the test away from entries that other runs or
        // the installed program hold in the same keyring.
        const QString service = "sorvia-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        KeychainSecureStore store(service, dir.path(), std::chrono::milliseconds(5000));
        const bool wrote = store.write("device_id", "d-1");
        QVERIFY(store.write("device_id", "d-2"));
        QCOMPARE(store.read("device_id"), std::optional<QString>("d-2"));
        QVERIFY(store.remove("device_id"));
        QCOMPARE(store.read("device_id"), std::nullopt);
        // The lines are copied out first because the capture that holds them ends on the next
        // line.
        const QStringList lines = log->lines();
        log.reset();
        QVERIFY(wrote);

        const auto warnings = lines.filter("No system keyring answered");
        // With the fallback, two writes, two reads and a removal still leave a single message;
        // with a keyring, no file may appear at all.
        if (store.usesFallback()) {
            // One line of information, no error.
            QCOMPARE(warnings.size(), 1);
            QVERIFY(warnings.first().startsWith("[INFO] "));
            QVERIFY(lines.filter("[ERROR").isEmpty());
            QCOMPARE(modeOf(QDir(dir.path()).filePath(FileSecureStore::fileName)), 0600);
        } else {
            QVERIFY(warnings.isEmpty());
            QVERIFY(!QFile::exists(QDir(dir.path()).filePath(FileSecureStore::fileName)));
        }
    }
};
SORVIA_TEST(SecureStoresTest)
#include "test_secure_stores.moc"
