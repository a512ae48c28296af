/*
 * Checks how declined or lower-case Polish names are brought to the form a record shows. One table
 * drives four functions: the operation word of a row chooses which of them names() calls, and the
 * result must equal the expected text exactly, spaces and capitals included. Two further tests
 * look at words that may not serve as a name and at ordinary names that resemble saints. The
 * functions are called without any shared state, so rows can be added or moved freely.
 */
#include "features/dictation/domain/polish_names.h"
#include "support/registry.h"

#include <QTest>

using namespace PolishNames;

class PolishNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Tables compare in lower case; endings are compared as written.
        QTest::newRow("city trimmed") << "nom" << "  Gdańsku " << "Gdańsk";
        QTest::newRow("city capitals") << "nom" << "GDAŃSKU" << "Gdańsk";
        QTest::newRow("city of two words") << "nom" << "zielonej górze" << "Zielona Góra";
        QTest::newRow("first name genitive") << "nom" << "Grzegorza" << "Grzegorz";
        QTest::newRow("first name dative") << "nom" << "grzegorzowi" << "Grzegorz";
        QTest::newRow("female dative") << "nom" << "Jadwidze" << "Jadwiga";
        QTest::newRow("female accusative") << "nom" << "jadwigę" << "Jadwiga";
        QTest::newRow("short male row") << "nom" << "kamilem" << "Kamil";
        // "Kamila" is both the genitive of Kamil and a woman's name in the nominative. The male
        // reading wins.
        QTest::newRow("shared form gives the male name") << "nom" << "Kamila" << "Kamil";
        QTest::newRow("no diacritic variant") << "nom" << "lukasz" << "Łukasz";
        QTest::newRow("skiego") << "nom" << "Polskiego" << "Polski";
        // The capitals of "GDAŃSKU" do no harm because that word is found in a table, but
        // "POLSKIEGO" relies on its ending and so comes back unchanged.
        QTest::newRow("capitals fit no ending") << "nom" << "POLSKIEGO" << "POLSKIEGO";
        QTest::newRow("ską before ą") << "nom" << "Polską" << "Polska";
        QTest::newRow("nej") << "nom" << "Leśnej" << "Leśna";
        QTest::newRow("nym") << "nom" << "Zielonym" << "Zielony";
        QTest::newRow("wie") << "nom" << "Mławie" << "Mława";
        QTest::newRow("no rule") << "nom" << "Gnieźnie" << "Gnieźnie";
        // A matching last letter is not enough: a word this short keeps its ą.
        QTest::newRow("two letters ą") << "nom" << "bą" << "bą";
        QTest::newRow("owa kept") << "nom" << "Nowakowa" << "Nowakowa";
        QTest::newRow("aka") << "nom" << "Nowaka" << "Nowak";
        // "Monika" and "Kubika" share the ending -ika, yet only the second loses its a. An ending
        // rule alone cannot tell them apart.
        QTest::newRow("Monika kept") << "nom" << "Monika" << "Monika";
        QTest::newRow("ika") << "nom" << "Kubika" << "Kubik";
        // Cutting off -owi would leave "Gąsiork"; the ending -kowi has to turn into -ek.
        QTest::newRow("kowi") << "nom" << "Gąsiorkowi" << "Gąsiorek";
        QTest::newRow("skim") << "nom" << "Wiśniewskim" << "Wiśniewski";
        QTest::newRow("blank") << "nom" << "   " << "";
        QTest::newRow("title particles") << "title" << "ul. leśna" << "ul. Leśna";
        QTest::newRow("title pw") << "title" << "kościół pw. krzyża" << "Kościół pw. Krzyża";
        QTest::newRow("title capitals stay") << "title" << "JAN kowalski" << "JAN Kowalski";
        QTest::newRow("title double space") << "title" << "jan  nowak" << "Jan  Nowak";
        QTest::newRow("full name declined") << "full" << "Jana Kowalskiego" << "Jan Kowalski";
        QTest::newRow("full saint title removed") << "full" << "św. krzyża" << "Krzyża";
        // The result is the stored name of the saint, so it can hold a word the input lacks, here
        // "Maria".
        QTest::newRow("full saint canonical") << "full" << "świętego Maksymiliana Kolbego"
                                              << "Maksymilian Maria Kolbe";
        // A saint found inside a phrase replaces the whole phrase: "patron" and "papież" are
        // dropped.
        QTest::newRow("full saint among words") << "full" << "patron Jan Paweł II papież" << "Jan Paweł II";
        QTest::newRow("full padre pio") << "full" << "ojca Pio" << "Pio z Pietrelciny";
        QTest::newRow("full saint from") << "full" << "Antoniego z Padwy" << "Antoni z Padwy";
        // Removing the title would leave nothing, so the input is kept.
        QTest::newRow("full only title") << "full" << "św." << "św.";
        QTest::newRow("priest") << "priest" << "ks. Jana Kowalskiego" << "ks. Jan Kowalski";
        QTest::newRow("priest ksiądz") << "priest" << "ksiądz Piotr Nowak" << "ks. Piotr Nowak";
        // Bishops get the full word "Biskup", while the other clergy titles in these rows end up
        // as "ks.".
        QTest::newRow("bishop bp") << "priest" << "bp Adam Nowak" << "Biskup Adam Nowak";
        QTest::newRow("bishop genitive") << "priest" << "biskupa Adama" << "Biskup Adam";
        QTest::newRow("proboszcz") << "priest" << "proboszcz Marek" << "ks. Marek";
        QTest::newRow("priest empty") << "priest" << "ks." << "ks.";
    }
    void names()
    {
        QFETCH(QString, operation);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // An operation word that matches none of the three tests falls through to cleanPriestName,
        // so a misspelt one is not reported as such.
        if (operation == QStringLiteral("nom"))
            QCOMPARE(toNominative(input), expected);
        else if (operation == QStringLiteral("title"))
            QCOMPARE(toTitleCase(input), expected);
        else if (operation == QStringLiteral("full"))
            QCOMPARE(toNominativeFullName(input), expected);
        else
            QCOMPARE(cleanPriestName(input), expected);
    }

    void reservedWords()
    {
        QVERIFY(isReservedName(QStringLiteral("Ks.")));
        QVERIFY(isReservedName(QStringLiteral("ŚWIADEK")));
        QVERIFY(isReservedName(QStringLiteral("Urodzona")));
        QVERIFY(!isReservedName(QString()));
        QVERIFY(!isReservedName(QStringLiteral("Jan")));
    }

    // Ordinary names pass through the saint table untouched.
    void ordinaryNamesAreNoSaints()
    {
        // Several names share a part with a saint, such as "Maksymilian Nowak" with Maksymilian
        // Kolbe, so one matching word must not trigger a replacement.
        const QStringList names{"Jan Kowalski",   "Janina Nowak",      "Stanisław Pawlak", "Antoni Padewski",
                                "Teresa Wójcik",  "Franciszek Kowal",  "Jan Pawlak",       "Maksymilian Nowak",
                                "Jan Chrzanowski", "Anna Piotrowska"};
        for (const QString &name : names)
            QCOMPARE(toNominativeFullName(name), name);
    }
};
SORVIA_TEST(PolishNamesTest)
#include "test_polish_names.moc"
