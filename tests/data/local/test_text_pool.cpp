/*
 * Feeds texts with many repeats and near-repeats through a text pool, first directly and then
 * through a database read. The first test hands one pool the UTF-8 bytes of three differently
 * mixed columns and compares each result with its source. The second writes rows, selects them
 * back in insertion order, and compares both the values and the addresses of the character data to
 * see which texts share storage.
 */
#include "data/local/connection.h"
#include "data/local/tables/baptisms.h"
#include "data/local/text_pool.h"
#include "database_fixture.h"
#include "support/registry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace db;

class TextPoolTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns of few repeated values, of values that never repeat and of mixed ones, read in
    // one go: every text is the one written, whatever came before it in its column or another.
    void everyTextIsTheOneGiven()
    {
        // The last two differ from the first by a trailing space and by letter case, so a pool
        // that matched too loosely would return a neighbour's text.
        const QStringList few{QStringLiteral("Gdańsk"), QStringLiteral("Łódź"), QStringLiteral("Gdańsk "),
                              QStringLiteral("gdańsk")};
        // The fixed seed gives the same cells on each run, so a failing row can be reproduced.
        QRandomGenerator random(7);
        sql::TextPool pool;
        for (int row = 0; row < 5000; ++row) {
            QStringList cells{few.at(int(random.bounded(few.size()))), QStringLiteral("id-%1").arg(row),
                              random.bounded(3) == 0 ? QStringLiteral("r%1").arg(row) : few.at(row / 100 % few.size())};
            for (int column = 0; column < cells.size(); ++column) {
                // The length passed is in bytes, not characters: "Gdańsk" has 6 characters but 7
                // bytes in UTF-8.
                const QByteArray utf8 = cells.at(column).toUtf8();
                QCOMPARE(pool.text(column, utf8.constData(), int(utf8.size())), cells.at(column));
            }
        }
    }

    // A book's read through the connection: nulls, empty texts and texts come back as written,
    // and a text the rows repeat is held once.
    void aLongReadKeepsItsTextsAndSharesRepeats()
    {
        TestDatabase t;
        t->run([](Connection &c) {
            const Table<db::Baptism> table(nullptr, {});
            QList<db::Baptism> written;
            for (int i = 0; i < 300; ++i) {
                db::Baptism r;
                r.id = QStringLiteral("act-%1").arg(i);
                r.parishId = QStringLiteral("p1");
                r.baptismNumber = QStringLiteral("%1/2025").arg(i + 1);
                r.baptizedFirstName = i % 2 ? QStringLiteral("Jan") : QStringLiteral("Zofia");
                r.baptizedLastName = QStringLiteral("Nowak%1").arg(i % 7);
                r.birthPlace = i / 50 % 2 ? QStringLiteral("Łódź") : QStringLiteral("Gdańsk");
                // Rows cycle through three cases: 0 has no value, 1 holds an empty text, 2 holds
                // "Wiśniewska". An absent value and an empty one must stay distinct.
                r.motherMaidenName = i % 3 == 0 ? std::nullopt
                                                : std::optional<QString>(i % 3 == 1 ? QString() : QStringLiteral("Wiśniewska"));
                c.insert(table, r);
                written << r;
            }
            const QList<db::Baptism> read = c.select(table, {}, QStringLiteral("rowid"));
            QCOMPARE(read.size(), written.size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                QCOMPARE(read[i].id, written[i].id);
                QCOMPARE(read[i].baptismNumber, written[i].baptismNumber);
                QCOMPARE(read[i].baptizedFirstName, written[i].baptizedFirstName);
                QCOMPARE(read[i].baptizedLastName, written[i].baptizedLastName);
                QCOMPARE(read[i].birthPlace, written[i].birthPlace);
                QCOMPARE(read[i].motherMaidenName.has_value(), written[i].motherMaidenName.has_value());
                if (written[i].motherMaidenName)
                    QCOMPARE(*read[i].motherMaidenName, *written[i].motherMaidenName);
            }
            // Equal addresses mean shared storage. Rows 110 and 149 both give i / 50 = 2, hence
            // "Gdańsk"; rows 101 and 290 both leave 3 when divided by 7, hence "Nowak3".
            QCOMPARE(read[110].birthPlace.constData(), read[149].birthPlace.constData());
            QCOMPARE(read[101].baptizedLastName.constData(), read[290].baptizedLastName.constData());
            QCOMPARE(read[200].parishId.constData(), read[299].parishId.constData());
            QVERIFY(read[200].id.constData() != read[299].id.constData());
        });
    }
};

SORVIA_TEST(TextPoolTest)
#include "test_text_pool.moc"
