/*
 * Chooses the table of interface texts for a locale and ties it to a part of the widget tree.
 * Installing stores a language code as a property on a root widget; reading climbs from a widget
 * through its parents to the nearest such property and looks the table up again. Separate steps
 * pick the start language from the user's or system's wishes and load Qt's own translations.
 */
#include "kit/l10n/app_localizations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include <stdexcept>

namespace {
constexpr const char *installedProperty = "sorviaLocalizations";

// The language part of "pl-PL", "pl_PL" or "pl".
QString languagePart(const QString &name) { return name.section(u'-', 0, 0).section(u'_', 0, 0).toLower(); }
} // namespace

QString languageCodeOf(const QLocale &locale) { return languagePart(QLocale::languageToCode(locale.language())); }

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    // The tables are built on the first call and live until the program ends, so returned
    // references and pointers stay valid.
    static const AppLocalizationsEn en;
    static const AppLocalizationsIt it;
    static const AppLocalizationsPl pl;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("en"))
        return en;
    if (code == QLatin1String("it"))
        return it;
    if (code == QLatin1String("pl"))
        return pl;
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an issue "
                       "with the localizations setup.")
            .arg(locale.name())
            .toStdString());
}

QString AppLocalizations::databaseIssuesDetected(int fixes, const QString &manual) const
{
    // In English, 3 fixes and manual "2" give "Found 3 automatic fixes (...) and 2 records
    // requiring manual completion."
    const QString first = m_texts.issuesFixesBefore + QString::number(fixes) + m_texts.issuesFixesAfter;
    // This compares text, so only exactly "0" takes the short form. The full stop is added here
    // because it otherwise comes with the closing part.
    if (manual == QLatin1String("0"))
        return first + QStringLiteral(".");
    return first + m_texts.issuesManualConnector + manual + m_texts.issuesManualClosing;
}

const AppLocalizations *AppLocalizations::of(const QWidget *context)
{
    // The search starts at the widget itself, so the closest installation wins; a null context
    // skips the loop and yields null.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant code = w->property(installedProperty);
        if (code.isValid())
            return &lookupAppLocalizations(QLocale(code.toString()));
    }
    return nullptr;
}

void AppLocalizations::install(QWidget *root, const QLocale &locale)
{
    // The lookup runs first, so an unsupported locale throws before the property changes. For
    // pl_PL the stored value is "pl".
    root->setProperty(installedProperty, lookupAppLocalizations(locale).localeName());
}

const AppLocalizations &l10n(const QWidget *context)
{
    if (const AppLocalizations *installed = AppLocalizations::of(context))
        return *installed;
    return lookupAppLocalizations(QLocale(QLocale::Polish));
}

const QStringList &AppLocalizationsDelegate::supportedLanguages()
{
    // Each code listed here needs a branch in lookupAppLocalizations, or a supported locale would
    // throw there.
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("it"), QStringLiteral("pl")};
    return codes;
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    return supportedLanguages().contains(languageCodeOf(locale));
}

QLocale resolveAppLocale(const std::optional<QLocale> &chosen, const QStringList &systemLanguages)
{
    // A chosen locale replaces the system list entirely: de_DE leads to English even on a Polish
    // system. Without a choice, "de-DE", "pl-PL" gives Polish.
    const QStringList wishes = chosen ? QStringList{languageCodeOf(*chosen)} : systemLanguages;
    for (const QString &wish : wishes) {
        const QString code = languagePart(wish);
        if (AppLocalizationsDelegate::supportedLanguages().contains(code))
            return QLocale(code);
    }
    return QLocale(AppLocalizationsDelegate::supportedLanguages().first());
}

void installQtTranslations(const QLocale &locale)
{
    static QTranslator *installed = nullptr;
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    // The old translator goes before the English check, so switching to English also drops the
    // previous language's texts.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (languageCodeOf(locale) == QLatin1String("en"))
        return;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<lang>" gathers the Qt modules' catalogues (qtbase and the others).
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // Ownership passes to the static pointer only after a successful load; a failed load frees the
    // translator and leaves Qt's built-in texts.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
}
