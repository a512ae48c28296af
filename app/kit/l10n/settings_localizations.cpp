/*
 * Holds the settings texts as three constant tables, one for each language, and picks the one that
 * suits a widget. A table is built when its function is first called and then lives until the
 * program ends, so every caller shares the same object by reference. Selection goes from the
 * widget to its language name, then through two exact comparisons, with English as the answer for
 * whatever is left. The tables hold finished texts without placeholders, so a message with a
 * number in it is put together by the caller from two pieces.
 */
#include "kit/l10n/settings_localizations.h"

#include "kit/l10n/app_localizations.h"

// Fills the struct by field name, so a text is tied to its field and not to a position. C++20
// still wants the names in the order in which the struct declares them, so a new field has to be
// placed at the same spot here as in the header. A field left out compiles and stays an empty
// string, which would show up only as a blank label. For that reason a new text belongs in all
// three tables in the same change.
const SettingsLocalizations &SettingsLocalizations::polish()
{
    // The static keeps the table alive after the function returns; a plain local would leave the
    // caller with a dangling reference. C++ runs this initialisation once, even when two threads
    // arrive together. QStringLiteral lays out the characters at compile time, so filling the
    // table copies no text to the heap. The source must be read as UTF-8, because the texts
    // contain Polish letters, the ⌘ sign and long dashes. The account subtitle writes "E‑mail"
    // with a non-breaking hyphen, so a search for the word with an ordinary hyphen does not find
    // it.
    static const SettingsLocalizations texts{
        .pageTitle = QStringLiteral("Ustawienia"),
        .close = QStringLiteral("Zamknij"),
        .shortcutsGroup = QStringLiteral("Skróty klawiszowe"),
        .paletteTitle = QStringLiteral("Otwórz Paletę Komend (⌘+K / Ctrl+K)"),
        .paletteSubtitle = QStringLiteral("Szybka wyszukiwarka akcji, formularzy i nawigacja klawiaturą."),
        .shortcutsListTitle = QStringLiteral("Pełna lista skrótów klawiszowych"),
        .shortcutsListSubtitle = QStringLiteral("Podgląd wydruków (Ctrl/⌘+P, S), formularze, nawigacja i OCR."),
        .printSheetTitle = QStringLiteral("Drukuj ściągawkę skrótów klawiszowych (PDF)"),
        .printSheetSubtitle = QStringLiteral("Wygeneruj dokument A4 ze skrótami klawiszowymi do powieszenia w kancelarii."),
        .parishGroup = QStringLiteral("Parafia"),
        .parishDataTitle = QStringLiteral("Dane parafii"),
        .parishDataSubtitle = QStringLiteral("Moduły, dane parafii i ustawienia dokumentów."),
        .clergyTitle = QStringLiteral("Duszpasterze"),
        .clergySubtitle = QStringLiteral("Lista księży i dane kontaktowe."),
        .massesTitle = QStringLiteral("Godziny i grafik Mszy"),
        .massesSubtitle = QStringLiteral("Konfiguracja stałego grafiku mszy świętych w parafii."),
        .documentsGroup = QStringLiteral("Dokumenty"),
        .logoTitle = QStringLiteral("Logo parafii"),
        .logoSubtitle = QStringLiteral("Logo wyświetlane na górze dokumentów."),
        .signatureTitle = QStringLiteral("Podpis cyfrowy"),
        .signatureSubtitle = QStringLiteral("Podpis używany w generowanych dokumentach."),
        .kiodoTitle = QStringLiteral("KIODO i prywatność"),
        .kiodoSubtitle = QStringLiteral("Administrator danych i standardy bezpieczeństwa."),
        .systemGroup = QStringLiteral("System"),
        .pushTitle = QStringLiteral("Powiadomienia push"),
        .pushSubtitle = QStringLiteral("Otrzymuj informacje o nowych ofiarach i intencjach."),
        .deliveryTitle = QStringLiteral("Powiadomienia"),
        .deliverySorviaCloud = QStringLiteral("Aktywna: Chmura Sorvia (Zalecane – wysyłka w tle bez konfiguracji)"),
        .deliverySorviaCloudNotConfigured =
            QStringLiteral("Chmura Sorvia: serwer mailingowy nie jest skonfigurowany – powiadomienia nie są wysyłane"),
        .deliveryDeviceNative = QStringLiteral("Aktywna: Aplikacje na urządzeniu (Program pocztowy / SMS / WhatsApp)"),
        .deliveryCustomServer = QStringLiteral("Aktywna: Własny serwer SMTP i bramka SMS API"),
        .backupsTitle = QStringLiteral("Kopie zapasowe"),
        .backupsSubtitle = QStringLiteral("Szybkie lokalne kopie bazy danych."),
        .digitizationTitle = QStringLiteral("Cyfryzacja ksiąg"),
        .digitizationSubtitle =
            QStringLiteral("Masowa cyfryzacja i automatyczne rozpoznawanie archiwaliów ze skanu lub zdjęcia."),
        .auditTitle = QStringLiteral("Dziennik zdarzeń"),
        .auditSubtitle = QStringLiteral("Historia operacji, edycji i usunięć, podgląd zmian oraz przywracanie wersji."),
        .cacheTitle = QStringLiteral("Pamięć podręczna"),
        .cacheSubtitle = QStringLiteral("Usuń tymczasowe pliki i skany robocze z dysku."),
        .accountTitle = QStringLiteral("Ustawienia konta"),
        .accountSubtitle = QStringLiteral("E‑mail, hasło i wylogowanie."),
        .securityTitle = QStringLiteral("Bezpieczeństwo i logowanie"),
        .securitySubtitle = QStringLiteral("Weryfikacja dwuetapowa (2FA), logowanie biometryczne i kontrola sesji."),
        .cacheClearedBefore = QStringLiteral("Wyczyszczono "),
        .cacheClearedAfter = QStringLiteral(" tymczasowych plików skanów."),
        .themeTitle = QStringLiteral("Motyw aplikacji"),
        .themeSystem = QStringLiteral("System"),
        .themeLight = QStringLiteral("Jasny"),
        .themeDark = QStringLiteral("Ciemny"),
        .languageTitle = QStringLiteral("Język aplikacji"),
        .languageSystem = QStringLiteral("System"),
        .shortcutsDialogTitle = QStringLiteral("Skróty Klawiszowe Sorvia"),
        .printCheatSheet = QStringLiteral("Drukuj ściągawkę (PDF)"),
        .kiodoDialogTitle = QStringLiteral("Informacje o Ochronie Danych (KIODO / RODO)"),
    };
    // The reference may be kept for as long as the program runs, but it stays Polish. Code that
    // holds on to it does not follow a later change of language and has to ask of() again.
    return texts;
}

// Besides serving English, this table is the fallback of of(), so a language without a table of
// its own ends up here. A text missing from this table would therefore be blank for those
// languages too. Some entries read the same as in Polish, for instance "System" as group title,
// theme choice and language choice, so a displayed text can't serve as a key that tells fields or
// languages apart.
const SettingsLocalizations &SettingsLocalizations::english()
{
    // The spaces at the inner ends of the two clean-up pieces are part of the message. With a
    // count of 12, "Cleared " + "12" + " temporary scan files." gives "Cleared 12 temporary scan
    // files."; trimming either piece would glue the number to a word. The same holds for the
    // Polish and Italian pairs, where the number also stands between the two parts.
    static const SettingsLocalizations texts{
        .pageTitle = QStringLiteral("Settings"),
        .close = QStringLiteral("Close"),
        .shortcutsGroup = QStringLiteral("Keyboard Shortcuts"),
        .paletteTitle = QStringLiteral("Open Command Palette (⌘+K / Ctrl+K)"),
        .paletteSubtitle = QStringLiteral("Quick action search, forms, and keyboard navigation."),
        .shortcutsListTitle = QStringLiteral("Full Keyboard Shortcuts List"),
        .shortcutsListSubtitle = QStringLiteral("Print preview (Ctrl/⌘+P, S), forms, navigation, and OCR."),
        .printSheetTitle = QStringLiteral("Print Keyboard Shortcuts Cheat Sheet (PDF)"),
        .printSheetSubtitle = QStringLiteral("Generate an A4 document with shortcuts to hang in the parish office."),
        .parishGroup = QStringLiteral("Parish"),
        .parishDataTitle = QStringLiteral("Parish Data"),
        .parishDataSubtitle = QStringLiteral("Modules, parish details, and document settings."),
        .clergyTitle = QStringLiteral("Clergy & Priests"),
        .clergySubtitle = QStringLiteral("List of priests and contact information."),
        .massesTitle = QStringLiteral("Mass Schedule & Hours"),
        .massesSubtitle = QStringLiteral("Configuration of regular Mass schedule in the parish."),
        .documentsGroup = QStringLiteral("Documents"),
        .logoTitle = QStringLiteral("Parish Logo"),
        .logoSubtitle = QStringLiteral("Logo displayed at the top of documents."),
        .signatureTitle = QStringLiteral("Digital Signature"),
        .signatureSubtitle = QStringLiteral("Signature used in generated documents."),
        .kiodoTitle = QStringLiteral("Data Protection & Privacy"),
        .kiodoSubtitle = QStringLiteral("Data administrator and security standards."),
        .systemGroup = QStringLiteral("System"),
        .pushTitle = QStringLiteral("Push Notifications"),
        .pushSubtitle = QStringLiteral("Receive updates on new offerings and intentions."),
        .deliveryTitle = QStringLiteral("Notifications"),
        .deliverySorviaCloud = QStringLiteral("Active: Sorvia Cloud (Recommended – background delivery without setup)"),
        .deliverySorviaCloudNotConfigured =
            QStringLiteral("Sorvia Cloud: the mailing server is not configured – notifications are not sent"),
        .deliveryDeviceNative = QStringLiteral("Active: Device Native Apps (Mail client / SMS / WhatsApp)"),
        .deliveryCustomServer = QStringLiteral("Active: Custom SMTP Server and SMS API Gateway"),
        .backupsTitle = QStringLiteral("Backups"),
        .backupsSubtitle = QStringLiteral("Fast local database backups."),
        .digitizationTitle = QStringLiteral("Book Digitization"),
        .digitizationSubtitle =
            QStringLiteral("Mass digitization and automatic recognition of archives from scans or photos."),
        .auditTitle = QStringLiteral("Audit Log"),
        .auditSubtitle = QStringLiteral("Operation history, edits, deletions, change preview, and version restore."),
        .cacheTitle = QStringLiteral("Cache Memory"),
        .cacheSubtitle = QStringLiteral("Delete temporary files and working scans from disk."),
        .accountTitle = QStringLiteral("Account Settings"),
        .accountSubtitle = QStringLiteral("Email, password, and sign out."),
        .securityTitle = QStringLiteral("Security & Login"),
        .securitySubtitle = QStringLiteral("Two-factor authentication (2FA), biometric login, and session control."),
        .cacheClearedBefore = QStringLiteral("Cleared "),
        .cacheClearedAfter = QStringLiteral(" temporary scan files."),
        .themeTitle = QStringLiteral("Application Theme"),
        .themeSystem = QStringLiteral("System"),
        .themeLight = QStringLiteral("Light"),
        .themeDark = QStringLiteral("Dark"),
        .languageTitle = QStringLiteral("Application Language"),
        .languageSystem = QStringLiteral("System"),
        .shortcutsDialogTitle = QStringLiteral("Sorvia Keyboard Shortcuts"),
        .printCheatSheet = QStringLiteral("Print cheat sheet (PDF)"),
        .kiodoDialogTitle = QStringLiteral("Data Protection Information (KIODO / GDPR)"),
    };
    // Constant on purpose of sharing: all callers see this one object, so a caller that needs a
    // changed text has to copy the string first. Such a copy is cheap, since QString shares its
    // characters until one side is modified.
    return texts;
}

// Sets the same fields as the other two tables, so switching to Italian leaves no label empty.
// Several texts are clearly longer than their English counterparts: "Full Keyboard Shortcuts List"
// becomes "Elenco completo delle scorciatoie", and the audit subtitle grows as well. A layout that
// is tried out in English alone can therefore still run short of room here.
const SettingsLocalizations &SettingsLocalizations::italian()
{
    // Built separately from the Polish and English tables, on the first request for Italian; a run
    // that never asks for it never fills it. Apostrophes as in "dell'applicazione" need no escape
    // inside a double-quoted literal. Where the literal stands on a line of its own, the break
    // lies outside the quotes and adds nothing to the text.
    static const SettingsLocalizations texts{
        .pageTitle = QStringLiteral("Impostazioni"),
        .close = QStringLiteral("Chiudi"),
        .shortcutsGroup = QStringLiteral("Scorciatoie da tastiera"),
        .paletteTitle = QStringLiteral("Apri Tavolozza Comandi (⌘+K / Ctrl+K)"),
        .paletteSubtitle = QStringLiteral("Ricerca rapida di azioni, moduli e navigazione da tastiera."),
        .shortcutsListTitle = QStringLiteral("Elenco completo delle scorciatoie"),
        .shortcutsListSubtitle = QStringLiteral("Anteprima di stampa (Ctrl/⌘+P, S), moduli, navigazione e OCR."),
        .printSheetTitle = QStringLiteral("Stampa foglio scorciatoie da tastiera (PDF)"),
        .printSheetSubtitle = QStringLiteral("Genera un documento A4 con le scorciatoie da appendere in ufficio."),
        .parishGroup = QStringLiteral("Parrocchia"),
        .parishDataTitle = QStringLiteral("Dati della parrocchia"),
        .parishDataSubtitle = QStringLiteral("Moduli, dettagli della parrocchia e impostazioni documenti."),
        .clergyTitle = QStringLiteral("Sacerdoti e clero"),
        .clergySubtitle = QStringLiteral("Elenco sacerdoti e informazioni di contatto."),
        .massesTitle = QStringLiteral("Orari e programma delle Messe"),
        .massesSubtitle = QStringLiteral("Configurazione dell'orario regolare delle Sante Messe."),
        .documentsGroup = QStringLiteral("Documenti"),
        .logoTitle = QStringLiteral("Logo parrocchiale"),
        .logoSubtitle = QStringLiteral("Logo visualizzato in alto sui documenti."),
        .signatureTitle = QStringLiteral("Firma digitale"),
        .signatureSubtitle = QStringLiteral("Firma utilizzata nei documenti generati."),
        .kiodoTitle = QStringLiteral("Protezione dati e privacy"),
        .kiodoSubtitle = QStringLiteral("Titolare del trattamento e standard di sicurezza."),
        .systemGroup = QStringLiteral("Sistema"),
        .pushTitle = QStringLiteral("Notifiche push"),
        .pushSubtitle = QStringLiteral("Ricevi informazioni su nuove offerte e intenzioni."),
        .deliveryTitle = QStringLiteral("Notifiche"),
        .deliverySorviaCloud =
            QStringLiteral("Attivo: Sorvia Cloud (Consigliato – invio in background senza configurazione)"),
        .deliverySorviaCloudNotConfigured =
            QStringLiteral("Sorvia Cloud: il server di posta non è configurato – le notifiche non vengono inviate"),
        .deliveryDeviceNative = QStringLiteral("Attivo: App native del dispositivo (Client email / SMS / WhatsApp)"),
        .deliveryCustomServer = QStringLiteral("Attivo: Server SMTP personalizzato e gateway SMS API"),
        .backupsTitle = QStringLiteral("Copie di backup"),
        .backupsSubtitle = QStringLiteral("Backup locali veloci del database."),
        .digitizationTitle = QStringLiteral("Digitalizzazione dei registri"),
        .digitizationSubtitle = QStringLiteral(
            "Digitalizzazione di massa e riconoscimento automatico degli archivi da scansioni o foto."),
        .auditTitle = QStringLiteral("Registro eventi"),
        .auditSubtitle = QStringLiteral(
            "Cronologia delle operazioni, modifiche, eliminazioni, anteprima modifiche e ripristino versioni."),
        .cacheTitle = QStringLiteral("Memoria cache"),
        .cacheSubtitle = QStringLiteral("Elimina file temporanei e scansioni di lavoro dal disco."),
        .accountTitle = QStringLiteral("Impostazioni account"),
        .accountSubtitle = QStringLiteral("Email, password e disconnessione."),
        .securityTitle = QStringLiteral("Sicurezza e accesso"),
        .securitySubtitle =
            QStringLiteral("Autenticazione a due fattori (2FA), accesso biometrico e controllo sessioni."),
        .cacheClearedBefore = QStringLiteral("Cancellati "),
        .cacheClearedAfter = QStringLiteral(" file di scansione temporanei."),
        .themeTitle = QStringLiteral("Tema dell'applicazione"),
        .themeSystem = QStringLiteral("Sistema"),
        .themeLight = QStringLiteral("Chiaro"),
        .themeDark = QStringLiteral("Scuro"),
        .languageTitle = QStringLiteral("Lingua dell'applicazione"),
        .languageSystem = QStringLiteral("Sistema"),
        .shortcutsDialogTitle = QStringLiteral("Scorciatoie da Tastiera Sorvia"),
        .printCheatSheet = QStringLiteral("Stampa promemoria (PDF)"),
        .kiodoDialogTitle = QStringLiteral("Informazioni sulla Protezione dei Dati (KIODO / GDPR)"),
    };
    // Returns the same address on each call, so fetching the table again costs no more than the
    // check that the static is already initialised. There is no need for callers to cache it.
    return texts;
}

// Takes the language from the widget handed in and not from a global setting, so the result
// depends on where that widget sits. The answer is a snapshot: nothing here notifies the caller
// when the language changes, so a page has to call again and set its labels anew. There is no
// failure result to check for, because each path returns a complete table.
const SettingsLocalizations &SettingsLocalizations::of(const QWidget *context)
{
    // Looked up once and kept, so both comparisons below judge the same value. They expect the
    // bare language code: "pl" matches, while a name with a region such as "pl_PL" would match
    // neither test and end in English.
    const QString code = l10n(context).localeName();
    // The comparison covers the whole string and respects case, so "PL" does not count as Polish.
    // QLatin1String lets it run against the plain literal without creating a temporary QString.
    if (code == QLatin1String("pl"))
        return polish();
    // The tests exclude each other, so their order has no effect on the result. A further language
    // needs its own test among them as well as a table; without the test its code would drop
    // through to English and the table would stay unreached.
    if (code == QLatin1String("it"))
        return italian();
    // Reached by "en" and equally by a code with no table, such as "de". English is thus not
    // tested for by name, which keeps the function total: it has a table to return for whatever
    // name comes in.
    return english();
}
