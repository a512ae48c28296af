/*
 * Classifies an error by searching its lowercased text for known phrases and fills in a title,
 * message and suggestions in Polish. The exception and Failure overloads of parse only extract the
 * text and hand it to the QString overload, which holds the whole decision chain. The first
 * matching branch wins, so the order of the branches is part of the behaviour. The throwing
 * helpers run the same chain and pass on just the message. Nothing is stored between calls.
 */
#include "base/utils/database_error_handler.h"

#include "base/error/exceptions.h"
#include "base/utils/product_info.h"

#include <initializer_list>

namespace {
// Matches plain substrings, case-sensitively, so the needles must be written in lower case and the
// text lowered beforehand. They are read as UTF-8 because some hold Polish letters.
bool containsAny(const QString &lower, std::initializer_list<const char *> needles)
{
    for (const char *n : needles) {
        if (lower.contains(QString::fromUtf8(n)))
            return true;
    }
    return false;
}
} // namespace

QString DatabaseErrorHandler::errorText(const std::exception &error)
{
    // The application's own exceptions carry their message as a QString, which is taken as it is.
    // For other exceptions the bytes of what() are read as UTF-8.
    if (const auto *own = dynamic_cast<const SorviaException *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

// Picks the wording for a repeated number. A label given by the caller settles it at once; without
// one, the record type is guessed from table or column names inside the error text. For example, a
// lowered text with "baptisms.act_number" contains "baptism" and gets the baptism wording.
QString DatabaseErrorHandler::uniqueConstraintMessage(const QString &entityLabel, const QString &lower)
{
    if (!entityLabel.isEmpty()) {
        return QStringLiteral("Wpis w kartotece \"%1\" o tym samym numerze aktu już istnieje w bazie danych parafii. "
                              "Każdy numer musi być unikalny.")
            .arg(entityLabel);
    }
    // The tests run in sequence and the first hit returns, so a text naming both a baptism and a
    // marriage is explained as a baptism.
    if (containsAny(lower, {"baptism", "chrzt"}))
        return QStringLiteral("Numer aktu chrztu już istnieje w tej parafii. Każdy numer aktu w kartotece parafialnej "
                              "musi być unikalny.");
    if (containsAny(lower, {"marriage", "malzenstw", "slub"}))
        return QStringLiteral("Numer aktu małżeństwa już istnieje w tej parafii. Każdy numer aktu w kartotece "
                              "parafialnej musi być unikalny.");
    if (containsAny(lower, {"confirmation", "bierzmow"}))
        return QStringLiteral("Numer świadectwa bierzmowania już istnieje w tej parafii. Każdy numer aktu w kartotece "
                              "parafialnej musi być unikalny.");
    if (containsAny(lower, {"first_communion", "communion", "komuni"}))
        return QStringLiteral("Numer zaświadczenia / aktu I Komunii Świętej już istnieje w tej parafii. Każdy numer w "
                              "kartotece parafialnej musi być unikalny.");
    if (containsAny(lower, {"funeral", "pogrzeb", "zgon"}))
        return QStringLiteral("Numer aktu zgonu / pogrzebu już istnieje w tej parafii. Każdy numer aktu w kartotece "
                              "parafialnej musi być unikalny.");
    if (containsAny(lower, {"family", "rodzin"}))
        return QStringLiteral("Rodzina o tym identyfikatorze została już zarejestrowana w kartotece.");
    // Reached when the text names no known record type; the wording then covers both act numbers
    // and identifiers.
    return QStringLiteral("Wprowadzony numer aktu lub identyfikator już istnieje w bazie danych tej parafii. Każdy "
                          "numer musi być unikalny.");
}

// Builds the explanation from the text alone. A new branch must be placed with care: a phrase that
// also occurs in texts of an earlier branch will never reach a later one.
UserFriendlyDatabaseError DatabaseErrorHandler::parse(const QString &errorText, const QString &defaultMessage,
                                                      const QString &entityLabel)
{
    // The lowered copy serves matching only; technicalDetails keeps the text with its original
    // letter case.
    const QString lower = errorText.toLower();
    const QString web = productWebAddress();
    UserFriendlyDatabaseError e;
    e.technicalDetails = errorText;

    // The last condition accepts "unique" and "failed" standing apart, with other words between
    // them, which a single phrase could not match.
    if (containsAny(lower, {"unique constraint", "constraint failed", "duplicate key", "23505", "already exists"})
        || (lower.contains(QLatin1String("unique")) && lower.contains(QLatin1String("failed")))) {
        e.title = QStringLiteral("Wykryto powtórzony numer wpisu");
        // The only branch that uses entityLabel; the others give the same wording for every kind
        // of record.
        e.message = uniqueConstraintMessage(entityLabel, lower);
        e.suggestions = {QStringLiteral("Sprawdź, czy w pliku lub kartotece nie ma zdublowanego numeru aktu/metryki."),
                         QStringLiteral("Jeśli wpisujesz nowy akt, użyj innego numeru (np. kolejnego w danym roku)."),
                         QStringLiteral("Twoje dotychczasowe dane w parafii są w 100% nienaruszone i bezpieczne.")};
    } else if (containsAny(lower, {"not-null", "not null constraint", "23502", "null value in column"})) {
        // Matches, for instance, "null value in column "x" violates not-null constraint", where
        // either phrase would do.
        e.title = QStringLiteral("Brak wymaganych danych w rekordzie");
        e.message = QStringLiteral("Jeden z importowanych wpisów nie posiada wszystkich wymaganych informacji formalnych "
                                   "lub identyfikatora parafii.");
        e.suggestions = {
            QStringLiteral("Upewnij się, że w pliku CSV wypełniono wszystkie podstawowe kolumny (imiona, nazwiska, daty)."),
            QStringLiteral("Pobierz oficjalny wzorzec CSV systemu Sorvia (%1), aby upewnić się o zgodności kolumn.").arg(web),
            QStringLiteral("Twoja baza danych pozostaje stabilna i bezpieczna.")};
    } else if (containsAny(lower, {"foreign key constraint", "violates foreign key", "23503"})) {
        // A text such as "insert or update on table "x" violates foreign key constraint "y""
        // arrives here, because it contains none of the phrases tested above.
        e.title = QStringLiteral("Brak powiązania w kartotece");
        e.message = QStringLiteral("Importowany wpis odwołuje się do elementu (np. kategorii ofiary lub profilu "
                                   "kapłana), który nie istnieje w systemie.");
        e.suggestions = {QStringLiteral("Upewnij się, że odpowiednie kategorie lub profile zostały wcześniej "
                                        "skonfigurowane w systemie."),
                         QStringLiteral("Sprawdź zgodność nazw powiązanych obiektów w pliku źródłowym.")};
    } else if (containsAny(lower, {"brak wymaganej daty", "nieprawidłowy format daty",
                                   "formatexception: nieprawidłowy format daty"})
               || (lower.contains(QLatin1String("date")) && lower.contains(QLatin1String("format")))) {
        // The Polish phrases are listed in full because "daty" does not contain "date", so the
        // looser pair of English words would miss them. That pair needs both words: "format" alone
        // is not taken for a date problem.
        e.title = QStringLiteral("Niejednolity format daty w pliku");
        e.message = QStringLiteral("W jednym z wierszy data została zapisana w formacie, którego system nie mógł "
                                   "jednoznacznie zweryfikować.");
        e.suggestions = {
            QStringLiteral("Upewnij się, że daty są zapisane w formacie DD.MM.RRRR (np. 15.05.2023) lub RRRR-MM-DD."),
            QStringLiteral("Sprawdź, czy komórki w arkuszu Excel nie zawierają pustych spacji lub znaków specjalnych."),
            QStringLiteral("Możesz pobrać oficjalny szablon Sorvia ze wzorcowymi formatami pól.")};
    } else if (containsAny(lower, {"brakujące wymagane nagłówki", "nagłówki w pliku csv", "nie wybrano pliku",
                                   "plik csv jest pusty", "csvexception"})) {
        // An empty file or a missing choice of file lands here as well, and gets the same advice
        // to start from the template.
        e.title = QStringLiteral("Wymagane dopasowanie kolumn pliku");
        e.message = QStringLiteral("Układ kolumn w przesłanym pliku różni się od standardu wymaganego przez kartotekę "
                                   "kancelaryjną.");
        e.suggestions = {
            QStringLiteral("Pobierz gotowy szablon CSV przygotowany specjalnie dla tej kartoteki."),
            QStringLiteral("Wklej dane do pobranego szablonu z zachowaniem nazw kolumn w pierwszym wierszu."),
            QStringLiteral("Zapisz plik w formacie CSV (kodowanie UTF-8, rozdzielany przecinkami lub średnikami).")};
    } else if (containsAny(lower, {"permission denied", "42501", "row-level security", "not authorized"})) {
        // A bare error code in the text is enough, so a backend message with unfamiliar wording is
        // still recognised if it carries its code.
        e.title = QStringLiteral("Weryfikacja uprawnień kancelarii");
        e.message = QStringLiteral("Ta operacja wymaga zalogowania z uprawnieniami administratora parafii lub "
                                   "proboszcza.");
        e.suggestions = {QStringLiteral("Upewnij się, że jesteś zalogowany na właściwe konto parafialne w Sorvia."),
                         QStringLiteral("W razie potrzeby skontaktuj się ze wsparciem technicznym: %1.").arg(web)};
    } else if (lower.contains(QLatin1String("relation"))
               && (lower.contains(QLatin1String("does not exist")) || lower.contains(QLatin1String("42p01")))) {
        // The name of the table stands between the words, as in "relation "x" does not exist", so
        // they are tested separately. "relation" alone would be too broad. The code is compared as
        // "42p01" since the text has been lowered.
        e.title = QStringLiteral("Aktualizacja struktury danych");
        e.message = QStringLiteral("Struktura tabeli jest synchronizowana. Wszystkie dane lokalne na tym urządzeniu są "
                                   "w 100% bezpieczne.");
        e.suggestions = {QStringLiteral("Możesz bezpiecznie kontynuować pracę lokalną."),
                         QStringLiteral("Synchronizacja z chmurą nastąpi automatycznie.")};
    } else if (containsAny(lower,
                           {"socketexception", "connection refused", "timeout", "clientexception", "failed host lookup"})) {
        // Tested after the database and file branches, so a text that also matches one of those is
        // explained by that cause and not by the connection.
        e.title = QStringLiteral("Praca w trybie lokalnym (offline)");
        e.message = QStringLiteral("Brak aktywnego połączenia z serwerem synchronizacji Sorvia. Twoje dane zostały "
                                   "bezpiecznie zapisane na urządzeniu.");
        e.suggestions = {QStringLiteral("System automatycznie wyśle zmiany do chmury po przywróceniu połączenia "
                                        "internetowego."),
                         QStringLiteral("Wszystkie dotychczasowe wpisy w kancelarii są dostępne lokalnie.")};
    } else {
        // Only here does defaultMessage count, and it becomes the title, not the message. Texts
        // recognised by an earlier branch keep that branch's title.
        e.title = defaultMessage.isEmpty() ? QStringLiteral("Informacja o operacji") : defaultMessage;
        e.message = QStringLiteral("Operacja nie mogła zostać sfinalizowana w całości. Wszystkie dotychczasowe dane w "
                                   "systemie Sorvia pozostają bezpieczne.");
        e.suggestions = {QStringLiteral("Sprawdź poprawność wprowadzonych danych lub pliku źródłowego."),
                         QStringLiteral("W razie potrzeby pobierz oficjalny wzorzec CSV (%1).").arg(web),
                         QStringLiteral("W przypadku dalszych pytań, pomoc techniczna Sorvia służy wsparciem.")};
    }
    return e;
}

UserFriendlyDatabaseError DatabaseErrorHandler::parse(const std::exception &error, const QString &defaultMessage,
                                                      const QString &entityLabel)
{
    // The exception is reduced to its text first, so its type has no influence on which branch is
    // chosen.
    return parse(errorText(error), defaultMessage, entityLabel);
}

UserFriendlyDatabaseError DatabaseErrorHandler::parse(const Failure &failure, const QString &defaultMessage,
                                                      const QString &entityLabel)
{
    // The failure's message is both what gets classified and what ends up in technicalDetails.
    return parse(failure.message(), defaultMessage, entityLabel);
}

void DatabaseErrorHandler::throwFriendlyError(const QString &errorText, const QString &defaultMessage)
{
    // Title, suggestions and raw text do not travel with the exception. A caller that wants to
    // show them has to call parse itself.
    throw CacheException(parse(errorText, defaultMessage).message);
}

void DatabaseErrorHandler::throwFriendlyError(const std::exception &error, const QString &defaultMessage)
{
    // The QString argument selects the other overload, which does the throwing, so this does not
    // call itself.
    throwFriendlyError(errorText(error), defaultMessage);
}
