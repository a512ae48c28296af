/*
 * Pins down the .env dialect: parsesLines feeds text to DotEnv::parse and looks up one key per
 * row, while readsFiles covers what only a real file can show. A key may be absent, present with
 * an empty value or present with text, and the rows keep these three apart because callers can
 * treat them differently.
 */
#include "base/config/dot_env.h"
#include "support/registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class DotEnvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << "A=b" << "A" << true << "b";
        QTest::newRow("spaces around") << "  A =  b  " << "A" << true << "b";
        // The key asked for is on the last line, which ends in a bare carriage return that must
        // not stay in the value.
        QTest::newRow("carriage return") << "A=b\r\nC=d\r" << "C" << true << "d";
        QTest::newRow("export with comment") << "export APP_ENV=production # the live one" << "APP_ENV" << true
                                             << "production";
        QTest::newRow("export after spaces") << "   export  APP_ENV=x" << "APP_ENV" << true << "x";
        QTest::newRow("no equals sign") << "JUST_TEXT" << "JUST_TEXT" << false << "";
        QTest::newRow("empty key") << "=value" << "" << false << "";
        QTest::newRow("comment line") << "# A=b" << "A" << false << "";
        QTest::newRow("empty value") << "GEMINI_API_KEY=" << "GEMINI_API_KEY" << true << "";
        QTest::newRow("spaces only") << "APP_URL=    " << "APP_URL" << true << "";
        QTest::newRow("hash inside double quotes") << "A=\"b # c\"" << "A" << true << "b # c";
        QTest::newRow("comment after quotes") << "A=\"b\" # c" << "A" << true << "b";
        QTest::newRow("text after closing quote") << "A='b'xyz" << "A" << true << "b";
        // An empty pair of quotes is not unquoted: the value is the two quote characters, which
        // counts as text and not as blank.
        QTest::newRow("quoted empty stays two quotes") << "SUPABASE_URL=\"\"" << "SUPABASE_URL" << true << "\"\"";
        QTest::newRow("double quotes in single quotes") << "K='\"abc\"'" << "K" << true << "\"abc\"";
        // Without a closing quote the opening one is ordinary text, so the # still begins a
        // comment and "abc is left.
        QTest::newRow("unclosed quote") << "A=\"abc # c" << "A" << true << "\"abc";
        QTest::newRow("single quotes are literal") << "B=x\nA='$B \\n'" << "A" << true << "$B \\n";
        QTest::newRow("escaped single quote") << "A='it\\'s'" << "A" << true << "it's";
        QTest::newRow("double quote escapes") << "A=\"say \\\"hi\\\"\\nbye\"" << "A" << true << "say \"hi\"\nbye";
        // The quotes stand in the middle of an unquoted value, so they stay, and the unknown
        // variable between them becomes nothing.
        QTest::newRow("variables") << "B=x\nA=$B-${B}-\"$NOPE\"" << "A" << true << "x-x-\"\"";
        QTest::newRow("variable in double quotes") << "B=x\nA=\"a $B\"" << "A" << true << "a x";
        QTest::newRow("escaped dollar") << "B=x\nA=\\$B and \\$" << "A" << true << "$B and $";
        QTest::newRow("only earlier lines") << "A=$B\nB=x" << "A" << true << "";
        QTest::newRow("first value counts") << "A=1\nA=2" << "A" << true << "1";
        // Left in place, the mark would become part of the first key and A would not be found.
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "A=b" << "A" << true << "b";
    }
    void parsesLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QString, value);
        const auto values = DotEnv::parse(text);
        QCOMPARE(values.contains(key), present);
        // The value column means nothing for an absent key, so it is compared only for present
        // ones.
        if (present)
            QCOMPARE(values.value(key), value);
    }

    void readsFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Missing: no values, no failure.
        auto missing = DotEnv::readFile(dir.filePath("absent.env"));
        QVERIFY(missing.has_value());
        QVERIFY(missing->isEmpty());

        QFile file(dir.filePath("x.env"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NAME=Zażółć\n");
        file.close();
        auto read = DotEnv::readFile(file.fileName());
        QVERIFY(read.has_value());
        QCOMPARE(read->value("NAME"), QStringLiteral("Zażółć"));

        // A folder in the file's place cannot be read.
        QVERIFY(QDir(dir.path()).mkdir("folder.env"));
        // No result at all, unlike the empty set of values that a missing file gives, so a caller
        // can tell the two apart.
        QVERIFY(!DotEnv::readFile(dir.filePath("folder.env")).has_value());
    }
};
SORVIA_TEST(DotEnvTest)
#include "test_dot_env.moc"
