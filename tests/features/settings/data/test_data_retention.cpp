/*
 * Checks that purging the scan cache folder deletes just the regular files lying directly in it
 * and answers with how many went. Each test builds its own temporary tree, waits for the purge
 * through awaitFuture, then compares the count with what is left on disk.
 */
#include "base/error/exceptions.h"
#include "features/settings/data/services/data_retention_service.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY returns from this helper alone: a failed open marks the test as failed, but the calling
// test runs on.
void write(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("skan");
}

} // namespace

class DataRetentionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the regular files directly in the folder go: what a link points to, the link itself
    // and anything in a sub-folder stay.
    void removesOnlyTheFoldersOwnRegularFiles()
    {
        QTemporaryDir root;
        const QDir scans(root.filePath(QStringLiteral("ocr_scans")));
        QVERIFY(QDir().mkpath(scans.path()));
        write(scans.filePath(QStringLiteral("strona1.jpg")));
        write(scans.filePath(QStringLiteral(".ukryty.tmp")));
        write(scans.filePath(QStringLiteral("strona2.pdf")));
        QVERIFY(QDir().mkpath(scans.filePath(QStringLiteral("wsad"))));
        write(scans.filePath(QStringLiteral("wsad/strona3.jpg")));
        const QString precious = root.filePath(QStringLiteral("ksiega.pdf"));
        write(precious);
        QVERIFY(QFile::link(precious, scans.filePath(QStringLiteral("link.pdf"))));

        // The three are strona1.jpg, the hidden .ukryty.tmp and strona2.pdf; link.pdf and
        // wsad/strona3.jpg are not counted.
        QCOMPARE(awaitFuture(DataRetentionService::purgeTemporaryScanCache(scans.path())), 3);
        QVERIFY(QFile::exists(precious));
        QVERIFY(QFileInfo(scans.filePath(QStringLiteral("link.pdf"))).isSymLink());
        QVERIFY(QFile::exists(scans.filePath(QStringLiteral("wsad/strona3.jpg"))));
        // The folder still holds the link and the sub-folder, yet a second run counts neither.
        QCOMPARE(awaitFuture(DataRetentionService::purgeTemporaryScanCache(scans.path())), 0);
    }

    void aMissingOrLinkedFolderRemovesNothing()
    {
        QTemporaryDir root;
        QCOMPARE(awaitFuture(DataRetentionService::purgeTemporaryScanCache(root.filePath(QStringLiteral("brak")))), 0);
        const QString elsewhere = root.filePath(QStringLiteral("dokumenty"));
        QVERIFY(QDir().mkpath(elsewhere));
        write(QDir(elsewhere).filePath(QStringLiteral("akt.pdf")));
        // Here the scan folder itself is the link, so following it would delete akt.pdf from a
        // folder that is no cache.
        QVERIFY(QFile::link(elsewhere, root.filePath(QStringLiteral("ocr_scans"))));
        QCOMPARE(awaitFuture(DataRetentionService::purgeTemporaryScanCache(root.filePath(QStringLiteral("ocr_scans")))), 0);
        QVERIFY(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("akt.pdf"))));
    }
};
SORVIA_TEST(DataRetentionTest)
#include "test_data_retention.moc"
