/*
 * Tests the Intention record and its ways in and out: copies, outbox payload, database companion,
 * backend JSON and CSV. record() supplies a small intention that a test alters and sends through
 * one of these. The export is checked against exact text, and the import is fed either that export
 * or short handwritten tables. Unreadable lines are expected in a CsvImportReport beside the lines
 * that were read, whereas a table without data throws. No test depends on another.
 */
#include "core/utils/csv_parser_utils.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "support/registry.h"

#include <QTest>

using intentions::Intention;
using intentions::IntentionCsv;

namespace {

// Type, priest, time and notes are left unset on purpose: the null, empty-text and round-trip
// checks rely on it. The dates are fixed so that expected output can be written out in full.
Intention record(const QString &id)
{
    Intention i;
    i.id = id;
    i.parishId = QStringLiteral("p1");
    i.intentionDate = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    i.description = QStringLiteral("Za śp. Jana");
    i.orderedBy = QStringLiteral("Rodzina");
    i.amount = 50;
    i.createdAt = QDateTime(QDate(2024, 4, 1), QTime(10, 0));
    i.updatedAt = i.createdAt;
    return i;
}

// The exact column names and order of the export. The bytes are UTF-8, so they have to be read
// with fromUtf8. The date is the fifth column, index 4 in toCsvRow().
const char *header = "ID,ID Parafii,ID Typu Intencji,ID Kapłana,Data Intencji,Godzina,Opis,Zamówiona Przez,Kwota,"
                     "Opłacona,Wpisana,Notatki,Zesynchronizowane";

} // namespace

class TestIntentionRecord : public QObject {
    Q_OBJECT
private slots:
    void copyWithKeepsNotesAndDeletedMark()
    {
        Intention a = record(QStringLiteral("a"));
        a.notes = QStringLiteral("n1");
        a.isDeleted = true;
        // Only the two named fields may change; notes and the deleted mark must come over from a.
        const Intention copy = a.copyWith({.description = QStringLiteral("inna"), .isSynced = true});
        QCOMPARE(copy.notes, a.notes);
        QVERIFY(copy.isDeleted);
        QCOMPARE(copy.description, QStringLiteral("inna"));
        QVERIFY(copy.isSynced);
        // b differs from a in notes alone, so both equality and hash must take notes into account.
        Intention b = a;
        b.notes = QStringLiteral("n2");
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }

    void outboxPayloadKeysAndNulls()
    {
        Intention i = record(QStringLiteral("a"));
        // Set to true so that the false expected in the payload cannot simply be the record's own
        // value.
        i.isSynced = true;
        const QJsonObject payload = i.toOutboxPayload().toQJsonObject();
        // The order of keys is checked on this text because QJsonObject sorts its keys and would
        // hide it.
        const QString text = QString::fromUtf8(db::JsonValue(i.toOutboxPayload()).toJson());
        // Starting at -1 lets the first key stand at any index. A missing key gives -1, which is
        // never greater than at, so absence fails the same check as wrong order.
        qsizetype at = -1;
        for (const char *key : {"id", "parish_id", "intention_type_id", "priest_id", "intention_date", "time", "description",
                                "ordered_by", "amount", "is_paid", "is_recorded", "notes", "is_deleted", "is_synced"}) {
            // The quotes and the colon belong to the search, so "id" is not found inside
            // "parish_id".
            const qsizetype next = text.indexOf(QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\":"));
            QVERIFY2(next > at, key);
            at = next;
        }
        // The loop proves these 14 keys are there; the count proves there are no others.
        QCOMPARE(payload.size(), 14);
        // An unset field is sent as an explicit null. A key left out would read as undefined, for
        // which isNull() is false.
        QVERIFY(payload.value("intention_type_id").isNull());
        QVERIFY(payload.value("time").isNull());
        QCOMPARE(payload.value("is_synced").toBool(), false);
        QCOMPARE(payload.value("amount").toDouble(), 50.0);
        QVERIFY(!payload.contains("created_at"));
        QVERIFY(!payload.contains("updated_by"));
    }

    void rowMappingWritesEmptyTextForAbsent()
    {
        const db::IntentionsCompanion c = record(QStringLiteral("a")).toCompanion();
        // Unlike in the payload, an unset type or time becomes empty text in the companion. The
        // three columns below are not written at all, which is different from writing them empty.
        QCOMPARE(c.intentionTypeId.value(), QString());
        QCOMPARE(c.time.value(), std::optional<QString>(QString()));
        QVERIFY(c.revision.isAbsent());
        QVERIFY(c.massId.isAbsent());
        QVERIFY(c.updatedBy.isAbsent());
    }

    void backendJsonRoundTripAndWrongKinds()
    {
        Intention i = record(QStringLiteral("a"));
        i.time = QStringLiteral("18:00");
        QJsonObject json = i.toBackendJson(QStringLiteral("dev"));
        QCOMPARE(json.value("updated_by").toString(), QStringLiteral("dev"));
        const auto back = Intention::fromBackendJson(json);
        QVERIFY(back);
        QCOMPARE(back->intentionDate, i.intentionDate);
        QCOMPARE(back->time, i.time);

        QJsonObject nulls = json;
        // Nulls take defaults instead of failing: empty text, 0, and for is_synced true, since the
        // row comes from the backend.
        nulls.insert("description", QJsonValue());
        nulls.insert("amount", QJsonValue());
        nulls.insert("is_synced", QJsonValue());
        const auto defaults = Intention::fromBackendJson(nulls);
        QCOMPARE(defaults->description, QString());
        QCOMPARE(defaults->amount, 0.0);
        QVERIFY(defaults->isSynced);

        json.insert("is_deleted", true);
        // A deleted row is no error: it gives an empty result, while a value of the wrong kind
        // throws.
        QVERIFY(!Intention::fromBackendJson(json));

        QJsonObject wrong = i.toBackendJson({});
        wrong.insert("parish_id", 5);
        // The good row comes first, so the throw also shows that one bad row fails the whole
        // batch.
        QJsonArray batch{i.toBackendJson({}), wrong};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Intention::fromBackendList(batch));
    }
};

class TestIntentionCsv : public QObject {
    Q_OBJECT
private slots:
    void exportBytes()
    {
        Intention a = record(QStringLiteral("a"));
        a.intentionTypeId = QStringLiteral("t1");
        a.time = QStringLiteral("18:00");
        a.amount = 12.5;
        a.isPaid = true;
        a.isSynced = true;
        Intention b = record(QStringLiteral("b"));
        // A text starting with = is exported with an apostrophe in front, so a spreadsheet does
        // not run it as a formula.
        b.description = QStringLiteral("=1+1");
        b.orderedBy = QStringLiteral("Kowalski, \"Jan\"");
        b.notes = QStringLiteral("linia\ndruga");
        const QString csv = IntentionCsv::buildCsvString({a, b});
        // Rows are parted by CRLF with none after the last, while the line break inside the notes
        // stays a bare LF in quotes. The synced column is written as 1 or 0, the paid and recorded
        // ones as true or false.
        const QString expected =
            QString::fromUtf8(header) + QStringLiteral("\r\n")
            + QStringLiteral("a,p1,t1,,2024-05-01T00:00:00.000,18:00,Za śp. Jana,Rodzina,12.5,true,false,,1\r\n")
            + QStringLiteral("b,p1,,,2024-05-01T00:00:00.000,,'=1+1,\"Kowalski, \"\"Jan\"\"\",50.0,false,false,"
                             "\"linia\ndruga\",0");
        QCOMPARE(csv, expected);
        QVERIFY(!csv.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(IntentionCsv::generateEmptyTemplate(), QString::fromUtf8(header));
    }

    void utcDateCarriesZone()
    {
        Intention a = record(QStringLiteral("a"));
        // A local date is exported without a zone, as in exportBytes(); a UTC one must end in Z to
        // be told apart.
        a.intentionDate = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(IntentionCsv::toCsvRow(a).at(4), QStringLiteral("2024-05-01T00:00:00.000Z"));
    }

    void amountText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 50.0 << "50.0";
        QTest::newRow("half") << 12.5 << "12.5";
        // Qt's default number format would turn this into 1.5e+06.
        QTest::newRow("large") << 1500000.0 << "1500000.0";
        QTest::newRow("cents") << 0.1 << "0.1";
    }
    void amountText()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(IntentionCsv::amountText(amount), text);
    }

    // Every amount reads as the office means it, or its line is refused with the reason: none
    // becomes 0, an exponent or the grosz next to it.
    void importAmounts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("refusal"); // a part of the reason; empty when read
        // Cells containing a comma are quoted, because the comma also separates the columns of
        // this table.
        QTest::newRow("blank thousands, comma, zł") << "\"1 500,00 zł\"" << 1500.0 << "";
        QTest::newRow("PLN") << "50 PLN" << 50.0 << "";
        // With both signs present the last one is the decimal mark: 1.234,50 is 1234.5, and in the
        // next row 12,345.67 is 12345.67.
        QTest::newRow("dot thousands") << "\"1.234,50\"" << 1234.5 << "";
        QTest::newRow("comma thousands") << "\"12,345.67\"" << 12345.67 << "";
        // An empty cell is read as 0 and not refused, unlike a text that is no amount.
        QTest::newRow("empty") << "" << 0.0 << "";
        // The bound itself is still accepted; one grosz more is refused below.
        QTest::newRow("the bound") << "\"70368744177664,00\"" << 70368744177664.0 << "";
        QTest::newRow("text") << "abc" << 0.0 << "nie jest kwotą";
        QTest::newRow("exponent") << "1e5" << 0.0 << "nie jest kwotą";
        QTest::newRow("infinity") << "inf" << 0.0 << "nie jest kwotą";
        QTest::newRow("a grosz above the bound") << "\"70368744177664,01\"" << 0.0 << "najwyżej";
        // Well formed but too large, so the reason must be the limit and not the format.
        QTest::newRow("20 digits and grosze") << "99999999999999999999.99" << 0.0 << "najwyżej";
    }
    void importAmounts()
    {
        QFETCH(QString, cell);
        QFETCH(double, amount);
        QFETCH(QString, refusal);
        CsvImportReport report;
        const auto list = IntentionCsv::importFromCsv(QStringLiteral("Opis,Kwota\nx,") + cell, &report);
        if (refusal.isEmpty()) {
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().amount, amount);
            QVERIFY(report.refused.isEmpty());
        } else {
            QVERIFY(list.isEmpty());
            QCOMPARE(report.refused.size(), 1);
            QCOMPARE(report.refused.first().line, 2);
            QVERIFY2(report.refused.first().text.contains(refusal), qPrintable(report.refused.first().text));
        }
    }

    // A line is refused with its reason, and the lines around it are read.
    void refusedLines_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("reason");
        // This has the form of a date but names no real day, which earns a different reason from
        // "jutro".
        QTest::newRow("a day that does not exist") << "31.02.2026,x,Anna" << "nie istnieje";
        QTest::newRow("no date at all") << "jutro,x,Anna" << "Nieprawidłowy format daty";
        QTest::newRow("5 000-character text") << "01.03.2026," + QString(5000, QLatin1Char('a')) + ",Anna"
                                              << "„Opis” może mieć najwyżej 1000 znaków";
        QTest::newRow("300-character orderer") << "01.03.2026,x," + QString(300, QLatin1Char('b'))
                                               << "„Zamówiona Przez” może mieć najwyżej 200 znaków";
    }
    void refusedLines()
    {
        QFETCH(QString, row);
        QFETCH(QString, reason);
        CsvImportReport report;
        // The tested row sits between two good ones, so the last of them shows that reading goes
        // on after a refusal.
        const auto list = IntentionCsv::importFromCsv(
            QStringLiteral("Data,Opis,Zamówiona Przez\n02.03.2026,przed,Jan\n") + row + QStringLiteral("\n03.03.2026,po,Ewa"), &report);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).description, QStringLiteral("przed"));
        QCOMPARE(list.at(1).description, QStringLiteral("po"));
        QCOMPARE(report.refused.size(), 1);
        QCOMPARE(report.refused.first().line, 3);
        QVERIFY2(report.refused.first().text.contains(reason), qPrintable(report.refused.first().text));
        // Refused rows count as data rows, the header does not: 2 read + 1 refused = 3.
        QCOMPARE(report.dataRows, 3);
    }

    void flagWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("value");
        // Case and surrounding blanks do not matter. Any other word listed below, even "x", means
        // false and does not refuse the line.
        for (const char *yes : {"true", "1", "TAK", " Prawda ", "t", "yes"})
            QTest::newRow(yes) << QString::fromUtf8(yes) << true;
        for (const char *no : {"nie", "false", "0", "x"})
            QTest::newRow(no) << QString::fromUtf8(no) << false;
    }
    void flagWords()
    {
        QFETCH(QString, word);
        QFETCH(bool, value);
        QCOMPARE(IntentionCsv::parseBool(word), value);
        // The quotes keep the blanks of " Prawda " inside the cell, so the import meets the same
        // word as parseBool().
        const auto list = IntentionCsv::importFromCsv(QStringLiteral("Opis,Opłacona\nx,\"") + word + QStringLiteral("\""));
        QCOMPARE(list.first().isPaid, value);
    }

    void roundTripLeavesAbsentFieldsAbsent()
    {
        Intention a = record(QStringLiteral("a"));
        a.isSynced = true;
        const auto back = IntentionCsv::importFromCsv(IntentionCsv::buildCsvString({a}));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].id, QStringLiteral("a"));
        // The export writes unset fields as empty cells; they must return as unset and not as
        // empty text.
        QVERIFY(!back[0].intentionTypeId && !back[0].priestId && !back[0].time && !back[0].notes);
        QVERIFY(back[0].isSynced);
        QCOMPARE(back[0].intentionDate, a.intentionDate);
        QCOMPARE(back[0].amount, 50.0);
    }

    // The export guards texts that a spreadsheet would take for formulas; the import takes
    // exactly that guard off again, and an apostrophe the office typed stays.
    void guardedTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("equals") << QStringLiteral("=SUMA(A1)");
        QTest::newRow("plus") << QStringLiteral("+48 600 100 200");
        QTest::newRow("minus") << QStringLiteral("-za zmarłych");
        QTest::newRow("at") << QStringLiteral("@rodzina");
        // This text already looks like a guarded one. Exported unchanged, it would lose its own
        // apostrophe on import and come back starting with =.
        QTest::newRow("typed apostrophe") << QStringLiteral("'=już z apostrofem");
        // No formula sign follows this apostrophe, so the import must not take it for a guard.
        QTest::newRow("plain apostrophe") << QStringLiteral("'Jan'");
    }
    void guardedTextsRoundTrip()
    {
        QFETCH(QString, text);
        Intention a = record(QStringLiteral("a"));
        a.description = text;
        a.orderedBy = text;
        a.notes = text;
        // Time goes through the same guard and comes back as any text: the import does not insist
        // on a clock time here.
        a.time = text;
        const QString csv = IntentionCsv::buildCsvString({a});
        const auto back = IntentionCsv::importFromCsv(csv);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].description, text);
        QCOMPARE(back[0].orderedBy, text);
        QCOMPARE(back[0].notes, std::optional<QString>(text));
        QCOMPARE(back[0].time, std::optional<QString>(text));
    }

    void aliasesAndPrecedence()
    {
        // Semicolons separate the columns here, so the unquoted comma in the last cell is plain
        // text. "Data" wins over "Data Intencji", "Opis" over "Treść intencji", and of the two
        // "Opis" columns the later one counts.
        const auto list = IntentionCsv::importFromCsv(QStringLiteral(
            "Data Intencji;Data;Treść intencji;Zamawiający;Ofiara (kwota);Wpisana do księgi;Opis;Opis\n"
            "2024-01-01;2024-02-03;treść;Anna;\"10,5\";tak;pierwszy;drugi, z przecinkiem\n"
            " ; ; ; \n"));
        // The row holding only blanks is skipped, not read as an empty intention.
        QCOMPARE(list.size(), 1);
        const Intention &i = list.first();
        QCOMPARE(i.intentionDate.date(), QDate(2024, 2, 3));
        QCOMPARE(i.description, QStringLiteral("drugi, z przecinkiem"));
        QCOMPARE(i.orderedBy, QStringLiteral("Anna"));
        QCOMPARE(i.amount, 10.5);
        QVERIFY(i.isRecorded);
        // The table has no ID column, so the import must supply an id itself.
        QVERIFY(!i.id.isEmpty());
        QVERIFY(!i.isDeleted);
    }

    void headerOnlyFails()
    {
        try {
            IntentionCsv::importFromCsv(QString::fromUtf8(header));
            // Reached only if nothing was thrown: a header without data must raise an error, not
            // give an empty list.
            QFAIL("expected an error");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
        }
    }
};

SORVIA_TEST(TestIntentionRecord)
SORVIA_TEST(TestIntentionCsv)
#include "test_intention_csv.moc"
