/*
 * Feeds raw database, parser and network error texts to the handler and checks the Polish title,
 * message and suggestions the user would see. The table rows pin which words select a rule and
 * which rule wins when several could apply. The remaining tests cover default arguments, a real
 * exception from the CSV parser, and the path that throws the friendly message instead of
 * returning it.
 */
#include "base/error/exceptions.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/database_error_handler.h"
#include "support/registry.h"

#include <QTest>

class DatabaseErrorHandlerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("entityLabel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("messageStart");

        const QString dup = "Wykryto powtórzony numer wpisu";
        // The table name inside the error picks the record type: "baptisms" leads to the baptism
        // number message although no entity label is given.
        QTest::newRow("sqlite unique index on baptisms")
            << "SqliteException(2067): UNIQUE constraint failed: baptisms.parish_id, baptisms.baptism_number" << ""
            << dup << "Numer aktu chrztu już istnieje";
        // A failed CHECK is no duplicate, yet the words "constraint failed" are enough to land in
        // the duplicate rule. The row fixes that behaviour, with "funerals" choosing the wording.
        QTest::newRow("any constraint failed is rule 1")
            << "CHECK constraint failed: funerals_date" << "" << dup << "Numer aktu zgonu / pogrzebu";
        // The text names marriages_pkey, but a label that is not empty replaces the wording
        // derived from the table.
        QTest::newRow("entity label wins")
            << "duplicate key value violates unique constraint \"marriages_pkey\"" << "małżeństw" << dup
            << "Wpis w kartotece \"małżeństw\" o tym samym numerze";
        // "unique" and "failed" need not stand side by side. No known table is named, so the
        // general wording about a record number is used.
        QTest::newRow("unique and failed apart") << "unique check failed" << "" << dup << "Wprowadzony numer aktu";
        QTest::newRow("postgres 23505 family") << "23505 on family_members" << "" << dup << "Rodzina o tym identyfikatorze";
        QTest::newRow("not null") << "null value in column \"parish_id\"" << "" << "Brak wymaganych danych w rekordzie"
                                  << "Jeden z importowanych wpisów";
        QTest::newRow("foreign key") << "violates foreign key constraint" << "" << "Brak powiązania w kartotece"
                                     << "Importowany wpis odwołuje się";
        QTest::newRow("date format") << "Invalid date format" << "" << "Niejednolity format daty w pliku" << "W jednym z wierszy";
        QTest::newRow("mapper empty file") << "Plik CSV jest pusty lub nie zawiera wierszy z danymi" << ""
                                           << "Wymagane dopasowanie kolumn pliku" << "Układ kolumn";
        // Unlike the empty file row above, this parser message matches no rule, so the title is
        // the default one that rules() passes in.
        QTest::newRow("mapper missing columns falls to the default")
            << "Brakujące wymagane kolumny w pliku CSV: Numer Chrztu" << "chrztów" << "Asystent importu: chrztów"
            << "Operacja nie mogła zostać sfinalizowana";
        QTest::newRow("permission") << "new row violates row-level security policy" << ""
                                    << "Weryfikacja uprawnień kancelarii" << "Ta operacja wymaga";
        QTest::newRow("missing table") << "relation \"public.x\" does not exist" << "" << "Aktualizacja struktury danych"
                                       << "Struktura tabeli";
        // The code alone does not select the missing table rule. The row above reaches it with
        // "relation" and "does not exist", while this one falls to the default title.
        QTest::newRow("42P01 without relation is not rule 7") << "error 42P01" << "" << "Asystent importu: chrztów"
                                                              << "Operacja nie mogła";
        QTest::newRow("offline") << "Connection refused" << "" << "Praca w trybie lokalnym (offline)"
                                 << "Brak aktywnego połączenia z serwerem synchronizacji Sorvia.";
    }
    void rules()
    {
        QFETCH(QString, error);
        QFETCH(QString, entityLabel);
        QFETCH(QString, title);
        QFETCH(QString, messageStart);
        const auto e = DatabaseErrorHandler::parse(error, QStringLiteral("Asystent importu: chrztów"), entityLabel);
        QCOMPARE(e.title, title);
        // Only the start of the message is compared, so its ending may change freely, while the
        // title has to match in full.
        QVERIFY2(e.message.startsWith(messageStart), qPrintable(e.message));
        // The original error must come through unchanged, whichever rule was chosen.
        QCOMPARE(e.technicalDetails, error);
        QVERIFY(!e.suggestions.isEmpty());
    }

    void uniqueFirstSuggestionAndDefaultTitle()
    {
        // Neither call passes a title or label. A matching rule still gives its own suggestions,
        // and text that matches nothing gets the built-in default title.
        QCOMPARE(DatabaseErrorHandler::parse(QStringLiteral("unique constraint")).suggestions.first(),
                 QStringLiteral("Sprawdź, czy w pliku lub kartotece nie ma zdublowanego numeru aktu/metryki."));
        QCOMPARE(DatabaseErrorHandler::parse(QStringLiteral("coś innego")).title, QStringLiteral("Informacja o operacji"));
    }

    void requireDateFailureTakesTheDateRule()
    {
        try {
            // The error comes from the parser itself, not from a copied string, so rewording
            // requireDate's message so that it misses the date rule fails here.
            CsvParserUtils::requireDate({{"Data", "zła"}}, QStringLiteral("Data"));
            QFAIL("no failure");
        } catch (const std::exception &e) {
            QCOMPARE(DatabaseErrorHandler::parse(e).title, QStringLiteral("Niejednolity format daty w pliku"));
        }
    }

    void throwFriendlyErrorCarriesTheMessage()
    {
        try {
            // A failed host lookup has to give the same offline message as "Connection refused" in
            // the table.
            DatabaseErrorHandler::throwFriendlyError(QStringLiteral("SocketException: Failed host lookup"),
                                                     QStringLiteral("Błąd dodawania chrztu"));
        } catch (const CacheException &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Brak aktywnego połączenia z serwerem synchronizacji Sorvia.")));
            // Returning from the handler is the only way past the QFAIL below, which is reached
            // when nothing is thrown. An exception of another type would escape the test.
            return;
        }
        QFAIL("nothing thrown");
    }
};
SORVIA_TEST(DatabaseErrorHandlerTest)
#include "test_database_error_handler.moc"
