#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The localised texts of the user interface. One implementation per supported language,
// each a table of constant texts; they hold no state.
class AppLocalizations {
public:
    // One language's table. A text with placeholders keeps the parts around them.
    struct Texts {
        QString localeName;
        QString dashboard;
        QString settings;
        QString help;
        QString parishes;
        QString dioceses;
        QString finances;
        QString accountsManagement;
        QString administrationCategory;
        QString backups;
        QString add;
        QString logout;
        // databaseIssuesDetected: before and after the fixes, then connector and closing
        // around the manual count.
        QString issuesFixesBefore;
        QString issuesFixesAfter;
        QString issuesManualConnector;
        QString issuesManualClosing;
    };

    explicit AppLocalizations(Texts texts) : m_texts(std::move(texts)) {}

    const QString &localeName() const { return m_texts.localeName; }

    const QString &dashboard() const { return m_texts.dashboard; }
    const QString &settings() const { return m_texts.settings; }
    const QString &help() const { return m_texts.help; }
    const QString &parishes() const { return m_texts.parishes; }
    const QString &dioceses() const { return m_texts.dioceses; }
    const QString &finances() const { return m_texts.finances; }
    const QString &accountsManagement() const { return m_texts.accountsManagement; }
    const QString &administrationCategory() const { return m_texts.administrationCategory; }
    const QString &backups() const { return m_texts.backups; }
    const QString &add() const { return m_texts.add; }
    const QString &logout() const { return m_texts.logout; }
    // manual is a text holding a number; "0" ends the sentence after the fixes.
    QString databaseIssuesDetected(int fixes, const QString &manual) const;

    // The texts installed for that place of the screen, or none.
    static const AppLocalizations *of(const QWidget *context);
    // Installs the texts of a language for a widget and everything below it.
    static void install(QWidget *root, const QLocale &locale);

private:
    Texts m_texts;
};

class AppLocalizationsEn : public AppLocalizations {
public:
    AppLocalizationsEn();
};

class AppLocalizationsIt : public AppLocalizations {
public:
    AppLocalizationsIt();
};

class AppLocalizationsPl : public AppLocalizations {
public:
    AppLocalizationsPl();
};

// The implementation for a locale's language; only the language code counts. An unsupported
// language is a programming error: throws std::invalid_argument.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

// The one way a screen reads its texts: the installed ones, else the Polish ones.
const AppLocalizations &l10n(const QWidget *context);

// The language code of a locale ("pl" for pl_PL).
QString languageCodeOf(const QLocale &locale);

// Hands the root view the texts of a locale.
class AppLocalizationsDelegate {
public:
    // Supported languages, in order: the first is used when no wish is supported.
    static const QStringList &supportedLanguages();

    bool isSupported(const QLocale &locale) const;
    const AppLocalizations &load(const QLocale &locale) const { return lookupAppLocalizations(locale); }
    bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};

// The language whose texts a screen shows: the chosen locale when set, else the system's
// preferred languages in their order; the first supported one decides, else English.
QLocale resolveAppLocale(const std::optional<QLocale> &chosen,
                         const QStringList &systemLanguages = QLocale::system().uiLanguages());

// Makes Qt's own texts (file chooser, colour and print dialogs, standard buttons) speak the
// locale's language, from Qt's translation files; English needs none. Replaces the previous one.
void installQtTranslations(const QLocale &locale);
