/*
 * Follows a setting from files on disk to the value the program sees. Each row writes its files
 * into a fresh asset root, loads Environment from them and asks for one value. Loading picks a
 * single candidate file and does not merge them; accessors and resolve then add trimming,
 * unquoting and fallbacks. Environment is used through static functions, so what it loaded
 * outlives a row, and a row that depends on files has to load its own.
 */
#include "base/config/environment.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "support/temp_asset_root.h"

#include <QTest>

using Files = QMap<QString, QString>;
using OptionalText = std::optional<QString>;
// Lets an optional text be a column of test data; the alias keeps the template's brackets out of
// the macro.
Q_DECLARE_METATYPE(OptionalText)


class EnvironmentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempAssetRoot> m_assets;

    // "<folder>" puts an unreadable folder in a file's place.
    void loadFiles(const Files &files)
    {
        // The map is walked in key order, which is not the order of preference. That does no harm,
        // as every file is in place before the load.
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY(it.value() == QLatin1String("<folder>") ? m_assets->makeFolder(it.key())
                                                            : m_assets->write(it.key(), it.value()));
        Environment::load(EnvironmentLoad::withDiagnostics);
    }

private Q_SLOTS:
    // Qt Test runs init and cleanup around every data row, so no row sees the files of another.
    void init()
    {
        m_assets = std::make_unique<TempAssetRoot>();
        QVERIFY(m_assets->isValid());
    }
    void cleanup() { m_assets.reset(); }

    void choosesCandidate_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("expected");

        // The production file has a usable SUPABASE_URL and wins. EXTRA exists only in the losing
        // file and stays unset, which shows that files are not merged.
        const Files productionWins{{"assets/env_production", "SUPABASE_URL=http://prod\n"},
                                   {".env", "SUPABASE_URL=http://dev\nEXTRA=1\n"}};
        QTest::newRow("production wins") << productionWins << "SUPABASE_URL" << OptionalText("http://prod");
        QTest::newRow("losing keys hidden") << productionWins << "EXTRA" << OptionalText();

        // A URL of spaces does not qualify a file, so the next candidate supplies every key, FROM
        // included, although the first file has one too.
        const Files blankSkipped{{"assets/env_production", "SUPABASE_URL=   \nFROM=prod\n"},
                                 {"assets/.env", "SUPABASE_URL=http://assets\nFROM=assets\n"}};
        QTest::newRow("blank url skipped") << blankSkipped << "FROM" << OptionalText("assets");

        // No file here has a URL. The last one present is then used, so FROM is "dotenv" and not
        // "prod".
        const Files noneQualifies{{"assets/env_production", "FROM=prod\n"}, {".env.production", "FROM=p2\n"},
                                  {".env", "FROM=dotenv\n"}};
        QTest::newRow("none qualifies: last file") << noneQualifies << "FROM" << OptionalText("dotenv");

        // The parser leaves "" as two quote characters, which is not blank, so this file qualifies
        // although its URL is of no use.
        const Files quotedEmpty{{"assets/env_production", "SUPABASE_URL=\"\"\nFROM=prod\n"},
                                {".env", "SUPABASE_URL=http://dev\nFROM=dotenv\n"}};
        QTest::newRow("quoted empty url chosen") << quotedEmpty << "FROM" << OptionalText("prod");

        // A candidate that cannot be read is passed over, and the search goes on with the next
        // one.
        const Files unreadable{{"assets/env_production", "<folder>"},
                               {"assets/.env", "SUPABASE_URL=http://assets\n"}};
        QTest::newRow("unreadable skipped") << unreadable << "SUPABASE_URL" << OptionalText("http://assets");

        QTest::newRow("no files") << Files{} << "SUPABASE_URL" << OptionalText();
    }
    void choosesCandidate()
    {
        QFETCH(Files, files);
        QFETCH(QString, key);
        QFETCH(OptionalText, expected);
        loadFiles(files);
        QCOMPARE(Environment::fromDotEnv(key), expected);
    }

    void accessors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QString>("expected");

        // A key that is present but empty ends the search: neither the second source nor the
        // built-in key is used. The two rows below reach those by leaving the key out.
        QTest::newRow("gemini key set to nothing") << "GEMINI_API_KEY=\nSUPABASE_AI_KEY=other" << "geminiApiKey" << "";
        QTest::newRow("gemini key second source") << "SUPABASE_AI_KEY=other" << "geminiApiKey" << "other";
        QTest::newRow("gemini key default") << "" << "geminiApiKey" << "built-in-key";
        // Unlike the Gemini key above, a blank address counts as missing and gives way to the
        // default.
        QTest::newRow("app url spaces") << "APP_URL=    " << "appUrl" << "http://dash.local";
        // The quotes carry the spaces through parsing, so it is the accessor that has to trim
        // them.
        QTest::newRow("app url trimmed") << "APP_URL=\"  http://a  \"" << "appUrl" << "http://a";
        QTest::newRow("env name default") << "" << "envName" << "development";
        QTest::newRow("env name with export") << "export APP_ENV=production # live" << "envName" << "production";
        // The name decides and not the position in the file: the SENTRY_DSN line comes first and
        // still loses.
        QTest::newRow("glitchtip before sentry") << "SENTRY_DSN=s\nGLITCHTIP_DSN=g" << "sentryDsn" << "g";
        QTest::newRow("sentry dsn default") << "" << "sentryDsn" << "";
        QTest::newRow("gemini model default") << "" << "geminiModel" << "gemini-flash-latest";
        QTest::newRow("openrouter key second source") << "OCR_OPENROUTER_API_KEY=k" << "openRouterApiKey" << "k";
        QTest::newRow("openrouter model default") << "" << "openRouterModel"
                                                  << "nvidia/nemotron-3.5-lightning:free";
        QTest::newRow("gemini host default") << "GEMINI_HOST=  " << "geminiHost"
                                             << "https://generativelanguage.googleapis.com";
        QTest::newRow("openrouter host set") << "OPENROUTER_HOST= http://127.0.0.1:9 " << "openRouterHost"
                                             << "http://127.0.0.1:9";
        QTest::newRow("web address default") << "PRODUCT_WEB_ADDRESS=" << "productWebAddress" << "https://sorvia.pl";
        QTest::newRow("web address set") << "PRODUCT_WEB_ADDRESS= https://parafia.example " << "productWebAddress"
                                         << "https://parafia.example";
    }
    void accessors()
    {
        QFETCH(QString, file);
        QFETCH(QString, accessor);
        QFETCH(QString, expected);
        // Recognisable defaults, so a row can tell a fallback from a value that came out of the
        // file.
        BuiltInDefaults defaults;
        defaults.appUrl = "http://dash.local";
        defaults.geminiApiKey = "built-in-key";
        Environment::setBuiltInDefaults(defaults);
        loadFiles({{".env", file}});

        // Rows name their accessor as text, and this table turns the name into the function to
        // call.
        const QMap<QString, QString (*)()> accessors{
            {"envName", &Environment::envName},           {"appUrl", &Environment::appUrl},
            {"sentryDsn", &Environment::sentryDsn},       {"geminiApiKey", &Environment::geminiApiKey},
            {"geminiModel", &Environment::geminiModel},   {"openRouterApiKey", &Environment::openRouterApiKey},
            {"openRouterModel", &Environment::openRouterModel}, {"geminiHost", &Environment::geminiHost},
            {"openRouterHost", &Environment::openRouterHost}, {"productWebAddress", &Environment::productWebAddress}};
        // A misspelt name would give a null function pointer, and the call below would crash
        // instead of failing the row.
        QVERIFY(accessors.contains(accessor));
        QCOMPARE(accessors.value(accessor)(), expected);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<OptionalText>("expected");

        QTest::newRow("file value trimmed") << "SUPABASE_URL=  http://a  " << "" << OptionalText("http://a");
        // The two quote characters count as a value from the file, so the constant is not
        // consulted; cleaning then leaves nothing, and the result is unset.
        QTest::newRow("quoted empty is unset, constant ignored") << "SUPABASE_URL=\"\"" << "http://build"
                                                                 << OptionalText();
        // Quotes come off twice: the parser removes the single ones and cleaning removes the
        // double ones, leaving abc.
        QTest::newRow("nested quotes") << "SUPABASE_URL='\"abc\"'" << "" << OptionalText("abc");
        // Nothing after the equals sign counts as no value. The constant steps in and is cleaned
        // in the same way, losing its spaces and quotes.
        QTest::newRow("blank file value falls to constant") << "SUPABASE_URL=" << " 'http://build' "
                                                            << OptionalText("http://build");
        QTest::newRow("absent falls to constant") << "" << "http://build" << OptionalText("http://build");
        QTest::newRow("nothing anywhere") << "" << "" << OptionalText();
    }
    void resolve()
    {
        QFETCH(QString, file);
        QFETCH(QString, constant);
        QFETCH(OptionalText, expected);
        // The only file present, so it is chosen even when its URL is blank or missing.
        loadFiles({{"assets/.env", file}});
        const BuildConstants constants({{"SUPABASE_URL", constant}});
        QCOMPARE(Environment::resolve("SUPABASE_URL", constants), expected);
    }

    void cleanEnv_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("unset") << OptionalText() << OptionalText();
        // One character is both the first and the last, so comparing the two ends alone would take
        // it for a quoted pair.
        QTest::newRow("one quote unchanged") << OptionalText("\"") << OptionalText("\"");
        QTest::newRow("double quotes") << OptionalText(" \"abc\" ") << OptionalText("abc");
        QTest::newRow("single quotes") << OptionalText("'abc'") << OptionalText("abc");
        // Quotes come off only as a matching pair; these differ and stay.
        QTest::newRow("mixed quotes kept") << OptionalText("\"abc'") << OptionalText("\"abc'");
        // Nothing is left between the quotes, and nothing means unset, not an empty text.
        QTest::newRow("empty quotes") << OptionalText("''") << OptionalText();
        QTest::newRow("blank") << OptionalText("   ") << OptionalText();
    }
    void cleanEnv()
    {
        QFETCH(OptionalText, value);
        QFETCH(OptionalText, expected);
        QCOMPARE(Environment::cleanEnv(value), expected);
    }

    void logsNoValues()
    {
        // Has to exist before the load, whose messages it is there to collect.
        LogCapture log;
        // The folder makes the load meet an unreadable candidate as well as a good one, so both
        // cases are covered by the check.
        loadFiles({{"assets/env_production", "<folder>"},
                   {"assets/.env", "SUPABASE_URL=http://secret-host\nSUPABASE_ANON_KEY=secret-key\n"}});
        // Both keys were loaded, so the search below cannot pass merely because no value was ever
        // read.
        QCOMPARE(Environment::keyCount(), 2);
        const QString all = log.lines().join('\n');
        // Both values contain "secret" and neither key name does, so one search covers the two and
        // a logged key name would not fail it.
        QVERIFY(!all.contains("secret"));
    }
};
SORVIA_TEST(EnvironmentTest)
#include "test_environment.moc"
