/*
 * Checks the path of the launch arguments: UTF-16 text is converted strictly to UTF-8, the program
 * path is dropped, and EngineProject holds the resulting list next to the module and asset paths
 * it derives from the data folder.
 */
#include "command_line_arguments.h"
#include "engine_project.h"
#include "support/registry.h"

#include <QTest>

using Utf8List = std::vector<std::string>;
// The data columns carry these types through Qt's meta type system, which addColumn and QFETCH
// rely on.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)

class CommandLineArgumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void convertsStrictUtf16_data()
    {
        QTest::addColumn<std::u16string>("wide");
        QTest::addColumn<std::string>("utf8");
        QTest::newRow("empty") << std::u16string() << std::string();
        QTest::newRow("ascii") << std::u16string(u"--verbose") << std::string("--verbose");
        QTest::newRow("polish") << std::u16string(u"Zażółć gęślą jaźń") << std::string("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84");
        QTest::newRow("three bytes") << std::u16string(u"\u20AC") << std::string("\xE2\x82\xAC");
        // U+1F64F is the pair D83D DE4F in UTF-16 and four bytes in UTF-8. The failing rows below
        // reuse the same two halves alone or swapped.
        QTest::newRow("surrogate pair") << std::u16string(u"\U0001F64F") << std::string("\xF0\x9F\x99\x8F");
        // One unpaired surrogate empties the whole result: the valid a and b around it are not
        // kept. An empty result therefore stands for both empty and malformed input.
        QTest::newRow("lone high surrogate") << std::u16string{u'a', char16_t(0xD83D), u'b'} << std::string();
        QTest::newRow("high surrogate at the end") << std::u16string{u'a', u'b', char16_t(0xD83D)} << std::string();
        QTest::newRow("lone low surrogate") << char16_t(0xDE4F) + std::u16string(u"ab") << std::string();
        QTest::newRow("pair in reverse") << std::u16string{char16_t(0xDE4F), char16_t(0xD83D)} << std::string();
    }
    void convertsStrictUtf16()
    {
        QFETCH(std::u16string, wide);
        QFETCH(std::string, utf8);
        QCOMPARE(wideToUtf8(wide), utf8);
    }

    void noTextGivesTheEmptyText() { QCOMPARE(wideToUtf8(static_cast<const char16_t *>(nullptr)), std::string()); }

    void dropsTheProgramPathAndKeepsOrder()
    {
        // A high surrogate with nothing after it makes the argument malformed. It still keeps its
        // place as an empty string, so later arguments do not shift: five go in, the first is
        // dropped, four come out.
        const QString invalid = QStringLiteral("x") + QChar(char16_t(0xD800));
        const Utf8List arguments = commandLineArguments(
            {QStringLiteral("C:/Program Files/Sorvia/sorvia_app.exe"), QStringLiteral("--parafia"),
             QStringLiteral("Łódź"), invalid, QString()});
        QCOMPARE(arguments, (Utf8List{"--parafia", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "", ""}));
        QVERIFY(commandLineArguments({QStringLiteral("sorvia_app")}).empty());
        // A list without even a program path must give an empty result as well, so the first entry
        // cannot be dropped unconditionally.
        QVERIFY(commandLineArguments({}).empty());
    }

    void projectPointsIntoTheDataFolder()
    {
        EngineProject project(QStringLiteral("data"));
        QCOMPARE(project.modulePath(), QStringLiteral("data/app.so"));
        QCOMPARE(project.assetsPath(), QStringLiteral("data/assets"));
        QVERIFY(project.entryPointName().empty());
        QVERIFY(project.entryPointArguments().empty());
        project.setEntryPointArguments({"a"});
        // A second call replaces the list and does not append to it, so "a" is gone.
        project.setEntryPointArguments({"b", "c"});
        QCOMPARE(project.entryPointArguments(), (Utf8List{"b", "c"}));
    }
};

SORVIA_TEST(CommandLineArgumentsTest)
#include "test_command_line_arguments.moc"
