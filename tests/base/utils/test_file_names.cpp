#include "base/platform/platform_facilities.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/file_names.h"
#include "base/utils/file_save_dialog.h"
#include "base/utils/key_case.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FileNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slug transliterates and drops points") << "slug" << "  Parafia św. Anny " << "parafia_sw_anny";
        // Both blanks around the hyphen turn into underscores, and the run is not shortened, hence
        // "_-_".
        QTest::newRow("slug keeps _ and -") << "slug" << "Św. Jan_Chrzciciel - Kraków" << "sw_jan_chrzciciel_-_krakow";
        QTest::newRow("slug every polish letter") << "slug" << "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż" << "acelnoszz_acelnoszz";
        QTest::newRow("slug jadwiga") << "slug" << "Parafia pw. Świętej Jadwigi" << "parafia_pw_swietej_jadwigi";
        // Only Polish letters are transliterated. Other accented letters are removed, so é and ë
        // leave no e behind.
        QTest::newRow("slug drops other letters") << "slug" << "Café Noël" << "caf_nol";
        QTest::newRow("slug of blank") << "slug" << "   " << "";
        // Repeated points shrink to one, while a slash becomes an underscore.
        QTest::newRow("file name dots and slash") << "file" << "raport..2025/03" << "raport.2025_03";
        // The tab, the backslash and the DEL character are each replaced by one underscore.
        QTest::newRow("file name control and backslash") << "file" << "a\tb\\c\x7f" << "a_b_c_";
        // A slug of blanks may be empty, as above, but a file needs a name, so the fallback is
        // used here.
        QTest::newRow("file name blank") << "file" << "   " << "plik";
        QTest::newRow("camel") << "snake" << "parishId" << "parish_id";
        // Each capital after the first gets its own underscore, so an acronym is split into single
        // letters.
        QTest::newRow("camel acronym") << "snake" << "URLValue" << "u_r_l_value";
        QTest::newRow("camel empty") << "snake" << "" << "";
    }
    void names()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        if (kind == QLatin1String("slug"))
            QCOMPARE(safeSlug(input), expected);
        else if (kind == QLatin1String("file"))
            QCOMPARE(CrossPlatformFileSaver::sanitizeFileName(input), expected);
        else
            QCOMPARE(camelToSnake(input), expected);
    }

    void suggestedCsvName()
    {
        const QDateTime at(QDate(2025, 3, 1), QTime(14, 5));
        QCOMPARE(csvSuggestedName(QStringLiteral("eksport"), QStringLiteral("Parafia Anny"), at),
                 QStringLiteral("eksport_parafia_anny_20250301-1405.csv"));
        // Without a parish name the separator that belongs to it goes too, leaving no double
        // underscore.
        QCOMPARE(csvSuggestedName(QStringLiteral("eksport"), std::nullopt, at), QStringLiteral("eksport_20250301-1405.csv"));
    }

    void snakeCaseKeysKeepOrderAndSpecialKeys()
    {
        // "parishId" and "parish_id" end up as the same key, and both entries have to survive in
        // their places, which a map could not do. "ID" and "_op" pass through untouched instead of
        // being split or stripped.
        const OrderedEntries in{{"parishId", 1}, {"id", 2}, {"parish_id", 3}, {"ID", 4}, {"_op", 5}, {"isSynced", 6}};
        const OrderedEntries out = mapKeysToSnakeCase(in);
        QStringList keys;
        for (const auto &e : out)
            keys << e.first;
        QCOMPARE(keys, (QStringList{"parish_id", "id", "parish_id", "ID", "_op", "is_synced"}));
        QCOMPARE(out.back().second, QVariant(6));
    }
};
SORVIA_TEST(FileNamesTest)

class FileSaverTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::shared_ptr<StandInFileSaveDialog> dialog;
private Q_SLOTS:
    void init()
    {
        // A new dialog for each test keeps the last name and filters seen in one test out of the
        // next.
        dialog = std::make_shared<StandInFileSaveDialog>(dir.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
    }
    void cleanup() { PlatformFacilities::instance().clear(); }

    void csvGetsByteOrderMarkAndReplacesTheFile()
    {
        QFile old(dir.filePath(QStringLiteral("lista.csv")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is 38 bytes long and the new file 32 with its byte order mark, so a save
        // that failed to truncate would leave a visible tail.
        old.write("stara zawartość, dłuższa niż nowa");
        old.close();

        const auto path = CrossPlatformFileSaver::saveCsv(QStringLiteral("Imię;Nazwisko\r\nŁucja;Żak\r\n"),
                                                          QStringLiteral("lista.csv"));
        QVERIFY(path.has_value());
        // The result has two layers: the outer one tells success from failure, the inner one holds
        // the path if the user chose one.
        QCOMPARE(path->value(), dir.filePath(QStringLiteral("lista.csv")));
        QCOMPARE(dialog->lastFilters().size(), 1);
        QCOMPARE(dialog->lastFilters().first().label, QStringLiteral("CSV"));
        QCOMPARE(dialog->lastFilters().first().extensions, QStringList{"csv"});
        QFile f(path->value());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Imię;Nazwisko\r\nŁucja;Żak\r\n").toUtf8());
    }

    void bytesUseTheSanitisedNameAsFilterLabel()
    {
        const auto path = CrossPlatformFileSaver::saveBytes(QByteArray("PK\x03\x04", 4), QStringLiteral("kopia..zip"),
                                                            {QStringLiteral("zip")}, QStringLiteral("application/zip"));
        QVERIFY(path.has_value());
        QCOMPARE(dialog->lastSuggestedName(), QStringLiteral("kopia.zip"));
        QCOMPARE(dialog->lastFilters().first().label, QStringLiteral("kopia.zip"));
        QFile f(path->value());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Raw bytes get no byte order mark, unlike CSV text.
        QCOMPARE(f.readAll(), QByteArray("PK\x03\x04", 4));
    }

    void cancelAndWriteFailure()
    {
        // Built without a folder, the dialog acts as if the user cancelled. That is a success
        // without a path, not an error.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        const auto cancelled = CrossPlatformFileSaver::saveCsv(QStringLiteral("a"), QStringLiteral("x.csv"));
        QVERIFY(cancelled.has_value());
        QVERIFY(!cancelled->has_value());

        // The folder is never created, so the dialog returns a path but the write fails, which is
        // the case that has to give an error.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(
            std::make_shared<StandInFileSaveDialog>(dir.filePath(QStringLiteral("missing/folder"))));
        const auto failed = CrossPlatformFileSaver::saveCsv(QStringLiteral("a"), QStringLiteral("x.csv"));
        QVERIFY(!failed.has_value());
        QVERIFY(failed.error().message().startsWith(QStringLiteral("Nie udało się zapisać pliku")));
    }
};
SORVIA_TEST(FileSaverTest)
#include "test_file_names.moc"
