/*
 * Checks how the application picks its language, finds the texts for it and remembers the user's
 * choice. A chosen locale or the system's wishes are resolved to Polish, Italian or English, and
 * the resolved locale is used to look the texts up. Widgets get their texts through what is
 * installed on their window, with Polish when nothing is. The notifier keeps the choice as a
 * language code in a preferences store, and has to go on working when that store throws.
 */
#include "base/storage/preferences.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"
#include "support/registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using OptionalLocale = std::optional<QLocale>;
// Lets an optional locale be used as a test data column, where an empty one stands for no choice
// made.
Q_DECLARE_METATYPE(OptionalLocale)

namespace {
// A store whose every call fails.
class BrokenPreferences : public Preferences {
public:
    // Reading throws as well as writing, so the notifier meets the failure while looking for a
    // saved choice and not only when storing one.
    std::optional<QVariant> value(const QString &) const override { throw std::runtime_error("disk gone"); }
    void setValue(const QString &, const QVariant &) override { throw std::runtime_error("disk gone"); }
    void remove(const QString &) override { throw std::runtime_error("disk gone"); }
    QStringList keys() const override { throw std::runtime_error("disk gone"); }
};
} // namespace

class AppLocalizationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesLanguage_data()
    {
        QTest::addColumn<OptionalLocale>("chosen");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");

        QTest::newRow("polish system") << OptionalLocale() << QStringList{"pl-PL", "pl"} << "pl";
        // None of the system's languages is supported, so English is used.
        QTest::newRow("german system") << OptionalLocale() << QStringList{"de-DE"} << "en";
        // The wishes are tried in order: de-DE is skipped as unsupported, and it-IT wins because
        // it comes before pl-PL.
        QTest::newRow("first supported wish") << OptionalLocale() << QStringList{"de-DE", "it-IT", "pl-PL"} << "it";
        QTest::newRow("no wishes") << OptionalLocale() << QStringList{} << "en";
        QTest::newRow("chosen with country") << OptionalLocale(QLocale("pl_PL")) << QStringList{"it-IT"} << "pl";
        QTest::newRow("chosen wins") << OptionalLocale(QLocale("it")) << QStringList{"pl-PL"} << "it";
        // An unsupported choice does not fall through to the system's wishes: the result is
        // English although pl-PL is on the list.
        QTest::newRow("chosen unsupported") << OptionalLocale(QLocale("de")) << QStringList{"pl-PL"} << "en";
    }
    void resolvesLanguage()
    {
        QFETCH(OptionalLocale, chosen);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        const QLocale resolved = resolveAppLocale(chosen, system);
        QCOMPARE(languageCodeOf(resolved), expected);
        // The resolved locale must also be one that the lookup accepts, since the lookup throws
        // for any language without texts.
        QCOMPARE(lookupAppLocalizations(resolved).localeName(), expected);
    }

    void lookupByLanguageCode()
    {
        QCOMPARE(lookupAppLocalizations(QLocale("pl_PL")).dashboard(), QStringLiteral("Pulpit"));
        QCOMPARE(lookupAppLocalizations(QLocale("en_GB")).finances(), QStringLiteral("Finances & Offerings"));
        QCOMPARE(lookupAppLocalizations(QLocale("it")).accountsManagement(), QStringLiteral("Gestione account"));
        AppLocalizationsDelegate delegate;
        QVERIFY(delegate.isSupported(QLocale("it_CH")));
        QVERIFY(!delegate.isSupported(QLocale("de")));
        // If the lookup does not throw, QFAIL ends the test as failed; the exception is the
        // expected path. Just the start of its message is compared, so the rest may change.
        try {
            lookupAppLocalizations(QLocale("de_DE"));
            QFAIL("an unsupported locale must not load");
        } catch (const std::invalid_argument &e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                "AppLocalizations.delegate failed to load unsupported locale \"de_DE\""));
        }
    }

    void databaseIssuesDetected_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("expected");
        // With a manual count of "0" the sentence ends after the automatic fixes, while any other
        // count here adds a second clause. The manual count is passed as text, the automatic one
        // as the number 3.
        QTest::newRow("pl none manual")
            << "pl" << "0"
            << "Wykryto 3 automatycznych poprawek (standaryzacja miejscowości, nazwisk i kodów pocztowych).";
        QTest::newRow("pl manual") << "pl" << "2"
                                   << "Wykryto 3 automatycznych poprawek (standaryzacja miejscowości, nazwisk i kodów "
                                      "pocztowych) oraz 2 wpisów wymagających uzupełnienia.";
        QTest::newRow("it manual") << "it" << "2"
                                   << "Rilevate 3 correzioni automatiche (standardizzazione di luoghi, cognomi e "
                                      "codici postali) e 2 record che richiedono completamento.";
        QTest::newRow("en none manual")
            << "en" << "0" << "Found 3 automatic fixes (standardization of places, surnames, and postal codes).";
        QTest::newRow("en manual") << "en" << "12"
                                   << "Found 3 automatic fixes (standardization of places, surnames, and postal "
                                      "codes) and 12 records requiring manual completion.";
    }
    void databaseIssuesDetected()
    {
        QFETCH(QString, language);
        QFETCH(QString, manual);
        QFETCH(QString, expected);
        QCOMPARE(lookupAppLocalizations(QLocale(language)).databaseIssuesDetected(3, manual), expected);
    }

    void l10nFallsBackToPolish()
    {
        QWidget root;
        auto *child = new QLabel(&root);
        // Nothing is installed yet, so the plain lookup gives null, while l10n() falls back to
        // Polish, even for a null widget.
        QVERIFY(!AppLocalizations::of(child));
        QCOMPARE(l10n(child).logout(), QStringLiteral("Wyloguj"));
        QCOMPARE(l10n(nullptr).localeName(), QStringLiteral("pl"));

        // Installed on the parent only; the label finds it through its ancestors, so one call
        // serves every widget beneath the root.
        AppLocalizations::install(&root, QLocale("en_US"));
        QCOMPARE(l10n(child).logout(), QStringLiteral("Log out"));
    }

    void notifierKeepsTheChoice()
    {
        auto prefs = std::make_shared<InMemoryPreferences>();
        {
            // The block destroys this notifier before the next one is built over the same store,
            // so the restored choice can only have come from the preferences.
            LocaleNotifier notifier(prefs);
            QVERIFY(!notifier.state());
            QSignalSpy changed(&notifier, &LocaleNotifier::stateChanged);
            notifier.setLocale(QLocale("it_IT"));
            QCOMPARE(changed.count(), 1);
            // Only the language is kept: it_IT is stored as "it", and the country is lost after a
            // restart.
            QCOMPARE(prefs->getString("app_user_locale_code"), std::optional<QString>("it"));
        }
        {
            LocaleNotifier restored(prefs);
            QVERIFY(restored.state());
            QCOMPARE(languageCodeOf(*restored.state()), QStringLiteral("it"));
            restored.setLocale(std::nullopt);
            QVERIFY(!restored.state());
            // Clearing the choice removes the key altogether, so that the next start finds no
            // saved choice.
            QVERIFY(!prefs->contains("app_user_locale_code"));
        }
        prefs->setString("app_user_locale_code", "");
        QVERIFY(!LocaleNotifier(prefs).state());
    }

    void notifierIgnoresFailingStore()
    {
        LocaleNotifier notifier(std::make_shared<BrokenPreferences>());
        QVERIFY(!notifier.state());
        // The write fails, yet the call does not throw and the new locale still takes effect in
        // memory.
        notifier.setLocale(QLocale("en"));
        QVERIFY(notifier.state());
        QCOMPARE(languageCodeOf(*notifier.state()), QStringLiteral("en"));
    }

    void providerUsesMemoryStoreInTests()
    {
        ProviderContainer container;
        // The container has no overrides, so this uses the provider's own default setup, which
        // must start with no chosen locale.
        LocaleNotifier &notifier = localeNotifierProvider(container);
        QVERIFY(!notifier.state());
    }
};
SORVIA_TEST(AppLocalizationsTest)
#include "test_app_localizations.moc"
