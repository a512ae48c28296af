/*
 * Tests the directory of Polish parishes: text folding, search and its scores, city guesses from
 * postal codes, JSON reading and loading from an asset. The directory keeps its entries in static
 * state that searches read and load10kDatabase may replace, so it is reset around each test. Tests
 * that need other content point the asset store at a temporary folder. Where the asset can't be
 * used, the built-in list takes its place.
 */
#include "base/config/asset_store.h"
#include "core/data/parish_polish_directory_data.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList idsOf(const QList<PolishParishDirectoryEntry> &entries)
{
    QStringList ids;
    for (const auto &e : entries)
        ids << e.id;
    return ids;
}

// Taken from the built-in list in its own order, which is what a query without usable words
// returns.
QStringList firstIds(int n) { return idsOf(ParishPolishDirectory::builtInEntries().mid(0, n)); }

// An asset folder of the test's own.
struct AssetFolder {
    AssetFolder() { AssetStore::setRoot(dir.path()); }
    // This body runs before dir is destroyed, so the store lets go of the path before the folder
    // is deleted.
    ~AssetFolder() { AssetStore::setRoot({}); }
    // Replaces earlier content, so a test can change the asset between two loads. A failed QVERIFY
    // in here returns from write alone, not from the calling test.
    void write(const QByteArray &content)
    {
        QDir(dir.path()).mkpath(QStringLiteral("assets/data"));
        QFile f(AssetStore::path(ParishPolishDirectory::assetName));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QTemporaryDir dir;
};

// These ids don't occur in the built-in list, so a result of a and b proves that the asset was
// read.
const QByteArray twoParishes = R"([{"id":"a","name":"Parafia Świętej Trójcy","city":"Bydgoszcz","is_sorvia_active":true},
                                   {"id":"b","name":"Parafia Ducha Świętego","city":"Olsztyn"}])";

// result() blocks until the load has finished, so callers get the final entries.
QList<PolishParishDirectoryEntry> load() { return ParishPolishDirectory::load10kDatabase().result(); }

} // namespace

class ParishPolishDirectoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resetting before the test as well as after it makes each data row start with nothing loaded.
    void init() { ParishPolishDirectory::resetForTesting(); }
    void cleanup() { ParishPolishDirectory::resetForTesting(); }

    void normalizationFoldsPolishForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        // Letters lose their Polish marks, Świętej shrinks to sw, and the comma with its blank
        // becomes a single space.
        QTest::newRow("example") << "Kościół Świętej Rodziny, Łódź" << "kosciol sw rodziny lodz";
        QTest::newRow("capital letters") << "  ŻÓŁW  ĄĘ " << "zolw ae";
        QTest::newRow("Mary") << "Najświętszej Maryi Panny" << "nmp maryi panny";
        // The short form is also put in inside a word, not just for whole words.
        QTest::newRow("inside words") << "Wszystkichświętych" << "wszystkichsw";
        QTest::newRow("punctuation") << "--" << "";
        // The hyphen turns into a space, so a postal code becomes two tokens; the underscore
        // counts as a word character and stays.
        QTest::newRow("digits and underscore") << "00-950 a_b" << "00 950 a_b";
    }
    void normalizationFoldsPolishForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(ParishPolishDirectory::normalize(text), normalized);
    }

    // Over the built-in list: which entries a query finds, best first.
    void searchFindsTheBestEntries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("name word") << "Testowa" << false << QStringList{"pl-test-01"};
        QTest::newRow("city") << "test" << false << QStringList{"pl-test-01"};
        QTest::newRow("word ending") << "Testowej" << false << QStringList{"pl-test-01"};
        // The query folds to nothing. Instead of no results this gives the head of the list, 8
        // entries or 5 in the advanced search.
        QTest::newRow("only punctuation") << "--" << false << firstIds(8);
        QTest::newRow("only punctuation, advanced") << "--" << true << firstIds(5);
        // Both words are dropped as too common, so the query counts as empty.
        QTest::newRow("fixed words and stop word") << "parafia w" << false << firstIds(8);
        QTest::newRow("folded city") << "LODZ" << false << QStringList{"pl-lodz-01"};
        // The city's parishes first, then the streets named after it.
        QTest::newRow("city with letters") << "Kraków" << false
                                           << QStringList{"pl-krk-01", "pl-krk-02", "pl-krk-03", "pl-waw-03", "pl-czest-01"};
        // A parish that matches just one of the two words is left out, which leaves a single
        // entry.
        QTest::newRow("both tokens must match") << "mariacka gdańsk" << false << QStringList{"pl-gda-02"};
        QTest::newRow("ranked by score") << "świętego krzyża" << false << QStringList{"pl-waw-03", "pl-waw-02"};
        QTest::newRow("short token exact") << "tor" << false << QStringList{"pl-tor-01"};
        QTest::newRow("short token not shortened") << "tors" << false << QStringList{"pl-tor-01"};
        QTest::newRow("postal code without hyphen") << "31042" << false << QStringList{"pl-krk-01"};
        // Phone numbers and e-mail addresses are searched in the advanced mode; the next row shows
        // that the plain search finds nothing for the same digits.
        QTest::newRow("phone digits") << "000 00 02" << true << QStringList{"pl-waw-01"};
        QTest::newRow("phone digits, plain") << "000 00 02" << false << QStringList{};
        QTest::newRow("e-mail") << "sw.elzbieta" << true << QStringList{"pl-wro-02"};
    }
    void searchFindsTheBestEntries()
    {
        QFETCH(QString, query);
        QFETCH(bool, advanced);
        QFETCH(QStringList, ids);
        const auto found = advanced ? ParishPolishDirectory::searchAdvanced(query) : ParishPolishDirectory::search(query);
        QCOMPARE(idsOf(found), ids);
    }

    void resultsAreCut()
    {
        // "archidiecezja" is in nineteen entries' texts.
        QCOMPARE(ParishPolishDirectory::search(QStringLiteral("archidiecezja")).size(), 8);
        // Nineteen candidates exceed both limits, so the sizes show the cut itself: 8 for the
        // plain search, 5 for the advanced one.
        QCOMPARE(ParishPolishDirectory::searchAdvanced(QStringLiteral("archidiecezja")).size(), 5);
    }

    // The scores are exact sums for the first built-in entry. Changing a weight, or that entry's
    // texts, can shift them and with them the order of search results.
    void scoresAddUp_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("score");
        QTest::newRow("name, street, diocese, active") << "Testowa" << 110;
        QTest::newRow("city too") << "test" << 250;
        QTest::newRow("found only shortened") << "Testowej" << 5;
    }
    void scoresAddUp()
    {
        QFETCH(QString, query);
        QFETCH(int, score);
        // calculateScore takes tokens that are already folded, so the test prepares them itself:
        // "Testowa" becomes the one token testowa.
        const QStringList tokens = ParishPolishDirectory::normalize(query).split(QLatin1Char(' '));
        QCOMPARE(ParishPolishDirectory::calculateScore(ParishPolishDirectory::builtInEntries().first(), tokens), score);
    }

    void postalCodeGuesses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("city");
        QTest::newRow("Warszawa") << "00-950" << "Warszawa";
        // Blanks are removed inside the code too, which turns this into 31-042.
        QTest::newRow("blanks inside") << " 31 - 042 " << "Kraków";
        QTest::newRow("whole code") << "87-100" << "Toruń";
        // For Toruń the whole code has to match: 87-100 gives the city, its neighbour 87-105 gives
        // no guess.
        QTest::newRow("other code of the area") << "87-105" << "";
        // The hyphen is required here, although the search finds 31042 without one.
        QTest::newRow("without hyphen") << "00950" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("Radom") << "26-600" << "Radom";
        QTest::newRow("Wrocław") << "54-123" << "Wrocław";
        QTest::newRow("Łódź") << "93-101" << "Łódź";
        QTest::newRow("Opole") << "45-001" << "Opole";
    }
    void postalCodeGuesses()
    {
        QFETCH(QString, code);
        QFETCH(QString, city);
        QCOMPARE(ParishPolishDirectory::guessCityByPostalCode(code).value_or(QString()), city);
    }

    void entriesReadTheirKeys()
    {
        const auto read = [](const char *json) {
            return PolishParishDirectoryEntry::fromJson(QJsonDocument::fromJson(json).object());
        };
        // Keys in camel case are accepted, and a numeric id is read as text, so 12 becomes "12".
        const auto camel = read(R"({"id":12,"name":"Pełna","shortName":"Krótka","postalCode":"00-001","address":"ul. A 1",
                                    "isSorviaActive":true,"phone":null})");
        QCOMPARE(camel.id, QStringLiteral("12"));
        QCOMPARE(camel.shortName, QStringLiteral("Krótka"));
        QCOMPARE(camel.postalCode, QStringLiteral("00-001"));
        QCOMPARE(camel.address, QStringLiteral("ul. A 1"));
        QVERIFY(camel.isSorviaActive);
        QVERIFY(!camel.phone);
        // Covers the choices between keys: a null short_name falls back to the name, street wins
        // over address, and the text "true" is not the boolean true.
        const auto plain = read(R"({"name":"Pełna","short_name":null,"street":"ul. B 2","address":"ul. C","is_sorvia_active":"true"})");
        QCOMPARE(plain.shortName, QStringLiteral("Pełna"));
        QCOMPARE(plain.address, QStringLiteral("ul. B 2"));
        QVERIFY(!plain.isSorviaActive);
        QCOMPARE(plain.city, QString());

        const db::JsonObject json = camel.toJson();
        // Writing uses one spelling, snake case, and puts the address under street. The comparison
        // fixes the order of the keys as well.
        QCOMPARE(json.keys(), (QStringList{"id", "name", "short_name", "diocese", "deanery", "city", "postal_code", "street",
                                           "phone", "email", "website", "is_sorvia_active", "registered_parish_id",
                                           "registered_user_email"}));
        // A missing phone is written as an explicit null, so the key is still there.
        QVERIFY(json.value("phone").isNull());
        // The round trip goes through text, so it covers both the writer and the reader.
        QCOMPARE(PolishParishDirectoryEntry::fromJson(QJsonDocument::fromJson(json.toJson()).object()), camel);
    }

    void builtInListIsAsDescribed()
    {
        const auto &all = ParishPolishDirectory::builtInEntries();
        QCOMPARE(all.size(), 20);
        QCOMPARE(all.first().id, QStringLiteral("pl-test-01"));
        QCOMPARE(all.last().id, QStringLiteral("pl-lodz-01"));
        for (int i = 0; i < all.size(); ++i) {
            // Only the first entry is active, registered and has a website. The others must not
            // look registered.
            const bool test = i == 0;
            QCOMPARE(all[i].isSorviaActive, test);
            QCOMPARE(all[i].registeredParishId.has_value(), test);
            QCOMPARE(all[i].website.has_value(), test);
            QVERIFY(all[i].phone && all[i].email && !all[i].address.isEmpty() && !all[i].shortName.isEmpty());
        }
        // A version 5 UUID is computed from a name with SHA-1 and is not random.
        QCOMPARE(QUuid::fromString(*all.first().registeredParishId).version(), QUuid::Sha1);
    }

    // The asset and the built-in list hold the same data twice, so an edit to one needs the same
    // edit in the other.
    void shippedAssetHoldsTheBuiltInEntries()
    {
        QCOMPARE(load(), ParishPolishDirectory::builtInEntries());
    }

    void loadFallsBackToTheBuiltInList_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("logged");
        QTest::newRow("missing") << QByteArray() << false << true;
        QTest::newRow("not JSON") << QByteArray("[{") << true << true;
        QTest::newRow("element not an object") << QByteArray("[1]") << true << true;
        // This text is valid JSON of the wrong shape: it falls back like the others but logs
        // nothing.
        QTest::newRow("not an array") << QByteArray("{\"id\":\"a\"}") << true << false;
    }
    void loadFallsBackToTheBuiltInList()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(bool, logged);
        LogCapture log;
        AssetFolder assets;
        if (present)
            assets.write(content);
        QCOMPARE(load(), ParishPolishDirectory::builtInEntries());
        QCOMPARE(log.lines().filter(QStringLiteral("[ParishPolishDirectory] Fallback do pamięci podręcznej: ")).size(),
                 logged ? 1 : 0);
        // Final: a later load does not read the asset again.
        assets.write(twoParishes);
        QCOMPARE(load(), ParishPolishDirectory::builtInEntries());
    }

    void loadReadsTheAssetOnce()
    {
        AssetFolder assets;
        assets.write(twoParishes);
        auto first = ParishPolishDirectory::load10kDatabase();
        auto second = ParishPolishDirectory::load10kDatabase();
        // The second call must not wait for the first: its future is finished at once, whichever
        // list it holds.
        QVERIFY(second.isFinished());
        // While the first load runs the built-in list answers; a worker may already be done.
        const auto early = second.result();
        QVERIFY(early == ParishPolishDirectory::builtInEntries() || idsOf(early) == (QStringList{"a", "b"}));
        // Waits for the worker, so the asset's entries are in place for the search that follows.
        QCOMPARE(idsOf(first.result()), (QStringList{"a", "b"}));
        // The query without Polish letters folds to the same words as the name in the asset. The
        // other parish shares sw but lacks trojcy.
        QCOMPARE(idsOf(ParishPolishDirectory::search(QStringLiteral("swietej trojcy"))), QStringList{"a"});
        // The asset is now empty, yet the loaded entries remain, which shows that it isn't read
        // again.
        assets.write("[]");
        QCOMPARE(idsOf(load()), (QStringList{"a", "b"}));
    }

    // An empty array is a valid result, not a failure, so the built-in list doesn't step in. It
    // doesn't count as loaded either, and the next load reads the asset again.
    void emptyAssetFindsNothingAndIsReadAgain()
    {
        AssetFolder assets;
        assets.write("[]");
        QVERIFY(load().isEmpty());
        // Even the empty query, which otherwise lists the first entries, has nothing to return.
        QVERIFY(ParishPolishDirectory::search(QString()).isEmpty());
        QVERIFY(ParishPolishDirectory::search(QStringLiteral("parafia")).isEmpty());
        assets.write(twoParishes);
        QCOMPARE(idsOf(load()), (QStringList{"a", "b"}));
    }
};

SORVIA_TEST(ParishPolishDirectoryTest)
#include "test_parish_polish_directory.moc"
