/*
 * Tests how the total offering of a Mass series is found again from one of its stored rows. Rows
 * reach the database through GregorianSeriesScheduler or raw through written(), and offeringOf()
 * then asks seriesOfferingOf about a single row id. Two tests work on text alone: the series mark
 * inside a description, and the Polish plural after a number. A test that needs rows builds its
 * own IntentionDb, so no rows carry over between tests.
 */
#include "features/intentions/data/datasources/gregorian_series_scheduler.h"
#include "features/intentions/data/datasources/intention_series.h"
#include "intention_db_fixture.h"

#include "support/registry.h"

#include <QtTest>

using intentions::GregorianDayEntry;
using intentions::SeriesOffering;

namespace {

QList<GregorianDayEntry> thirtyDays(const QDate &first)
{
    // Day numbers start at 1 while the date offset starts at 0: for 1 June 2026 the entries run
    // from 1 on 1 June to 30 on 30 June.
    QList<GregorianDayEntry> days;
    for (int i = 0; i < 30; ++i)
        days << GregorianDayEntry{i + 1, QDateTime(first.addDays(i), QTime(0, 0)), QStringLiteral("18:00")};
    return days;
}

std::optional<SeriesOffering> offeringOf(IntentionDb &db, const QString &id)
{
    // An empty result means the row has no series offering; the tests expect it for a single
    // intention, a deleted row and an unknown id.
    return db.database->run([&](db::Connection &c) { return intentions::seriesOfferingOf(c, id); });
}

} // namespace

class TestIntentionSeries : public QObject {
    Q_OBJECT

    // Rows written in one moment, as a series is, with their descriptions and shares.
    static void written(IntentionDb &db, const QString &prefix, const QStringList &descriptions, const QList<double> &amounts,
                        const QDateTime &at)
    {
        // Ids are the prefix plus a number from 1, so "j3" is the third row, dated 3 June 2026. A
        // share missing from amounts becomes 0, since value() gives a default past the end.
        for (int i = 0; i < descriptions.size(); ++i)
            db.insert(QStringLiteral("intentions"),
                      {{"id", prefix + QString::number(i + 1)}, {"parish_id", "p1"}, {"intention_type_id", ""},
                       {"intention_date", QDateTime(QDate(2026, 6, 1).addDays(i), QTime(0, 0))}, {"time", "18:00"},
                       {"description", descriptions[i]}, {"ordered_by", "Ewa"}, {"amount", amounts.value(i)},
                       {"created_at", at}, {"updated_at", at}});
    }

private slots:
    void marksOfTheSeriesPaths_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("masses");
        QTest::addColumn<QString>("text");
        QTest::newRow("wizard") << "7/30 Msza gregoriańska za śp. Jan Kowal" << true << "gregoriańska" << 7 << 30 << "za śp. Jan Kowal";
        QTest::newRow("assistant, no text") << "1/30 Msza gregoriańska " << true << "gregoriańska" << 1 << 30 << "";
        // Here the mark stands in brackets at the end and is capitalised; the expected kind is
        // still lower case, as for the wizard's text.
        QTest::newRow("form, Gregorian") << "Za śp. Annę (30/30 Msza Gregoriańska)" << true << "gregoriańska" << 30 << 30
                                         << "Za śp. Annę";
        QTest::newRow("form, supplicatory") << "O zdrowie (3/7 Msza Suplikacyjna)" << true << "suplikacyjna" << 3 << 7
                                            << "O zdrowie";
        QTest::newRow("single") << "Za śp. Mariana Kowala" << false << "" << 0 << 0 << "";
        // 31/30 has the right shape, but its position lies beyond its own count.
        QTest::newRow("past the series") << "31/30 Msza gregoriańska za śp. X" << false << "" << 0 << 0 << "";
        QTest::newRow("one Mass is no series") << "1/1 Msza gregoriańska za śp. X" << false << "" << 0 << 0 << "";
        QTest::newRow("another kind") << "2/5 Msza dziękczynna" << false << "" << 0 << 0 << "";
    }
    void marksOfTheSeriesPaths()
    {
        QFETCH(QString, description);
        QFETCH(bool, marked);
        const auto mark = intentions::seriesMarkOf(description);
        QCOMPARE(mark.has_value(), marked);
        // An unmarked text has nothing more to compare, and reading through an empty mark would be
        // undefined.
        if (!mark)
            return;
        QTEST(mark->kind, "kind");
        QTEST(mark->position, "position");
        QTEST(mark->masses, "masses");
        QTEST(mark->text, "text");
    }

    void massesTexts()
    {
        QCOMPARE(intentions::forMassesText(30), QStringLiteral("za 30 Mszy"));
        QCOMPARE(intentions::forMassesText(7), QStringLiteral("za 7 Mszy"));
        QCOMPARE(intentions::forMassesText(22), QStringLiteral("za 22 Msze"));
        // 12 ends in 2 like 22, yet Polish numbers from 12 to 14 take the other plural.
        QCOMPARE(intentions::forMassesText(12), QStringLiteral("za 12 Mszy"));
        QCOMPARE(intentions::forMassesText(2), QStringLiteral("za 2 Msze"));
    }

    // The wizard's 30 rows give back the total taken, from any of its rows; a row deleted
    // leaves the rest.
    void aWizardSeriesGivesBackItsTotal_data()
    {
        QTest::addColumn<double>("total");
        QTest::newRow("3000 zł") << 3000.0;
        // 100 zł over 30 rows is 3.33 each with 10 grosze left: ten shares of 3.34 and twenty of
        // 3.33 make 33.40 + 66.60.
        QTest::newRow("100 zł, shares of 3,34 and 3,33") << 100.0;
        QTest::newRow("one grosz") << 0.01;
    }
    void aWizardSeriesGivesBackItsTotal()
    {
        QFETCH(double, total);
        IntentionDb db;
        intentions::GregorianSeriesScheduler s(*db.database);
        const QStringList ids = awaitFuture(s.saveGregorianSeries(QStringLiteral("Jan Kowal"), true, {}, QStringLiteral("Ewa"),
                                                                  QStringLiteral("p1"), total, thirtyDays(QDate(2026, 6, 1)),
                                                                  QStringLiteral("GREG-1")));
        QCOMPARE(ids.size(), 30);
        for (const QString &id : {ids.first(), ids[14], ids.last()}) {
            const auto offering = offeringOf(db, id);
            QVERIFY(offering);
            QCOMPARE(offering->masses, 30);
            // Rounding to whole grosze keeps the tiny error of adding up thirty doubles out of the
            // comparison.
            QCOMPARE(qRound64(offering->total * 100), qRound64(total * 100));
        }
        db.exec(QStringLiteral("UPDATE intentions SET is_deleted = 1 WHERE id = ?"), {ids.last()});
        const auto rest = offeringOf(db, ids.first());
        QVERIFY(rest);
        // The descriptions still say /30, so the count has to come from the rows that remain.
        QCOMPARE(rest->masses, 29);
        QVERIFY(!offeringOf(db, ids.last())); // a deleted row is no receipt's
    }

    void seriesAreToldApart()
    {
        IntentionDb db;
        const QDateTime at(QDate(2026, 5, 20), QTime(9, 15, 30, 250));
        // Two series written in one moment (an assistant's answer) for two deceased persons.
        QStringList jan, anna;
        for (int i = 1; i <= 7; ++i) {
            jan << QStringLiteral("Za śp. Jana (%1/7 Msza Suplikacyjna)").arg(i);
            anna << QStringLiteral("Za śp. Annę (%1/7 Msza Suplikacyjna)").arg(i);
        }
        const QList<double> hundred = intentions::splitSeriesOffering(100, 7);
        // Jan's and Anna's rows share moment, orderer, dates and kind of Mass, so the text left
        // beside the mark is what can tell the two series apart.
        written(db, QStringLiteral("j"), jan, hundred, at);
        written(db, QStringLiteral("a"), anna, intentions::splitSeriesOffering(70, 7), at);
        // Single intentions booked in the same moment, and a look-alike series written later.
        written(db, QStringLiteral("s"), {QStringLiteral("Za parafian"), QStringLiteral("O zdrowie")}, {50, 50}, at);
        // These repeat Jan's first two descriptions a minute later. They must form a series of
        // their own: 10 + 10 = 20 for "l1", with "j3" still at 100.
        written(db, QStringLiteral("l"), jan.mid(0, 2), {10, 10}, at.addSecs(60));

        const auto forJan = offeringOf(db, QStringLiteral("j3"));
        QVERIFY(forJan);
        QCOMPARE(forJan->masses, 7);
        QCOMPARE(forJan->total, 100.0);
        const auto forAnna = offeringOf(db, QStringLiteral("a7"));
        QVERIFY(forAnna);
        QCOMPARE(forAnna->total, 70.0);
        QCOMPARE(offeringOf(db, QStringLiteral("l1"))->total, 20.0);
        QVERIFY(!offeringOf(db, QStringLiteral("s1")));
        QVERIFY(!offeringOf(db, QStringLiteral("missing")));
    }
};

SORVIA_TEST(TestIntentionSeries)
#include "test_intention_series.moc"
