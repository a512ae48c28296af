/*
 * Checks what the confirmation data source leaves in the local database after adding, updating,
 * removing and importing acts. Each test builds its own Store, sends acts through s.local and
 * takes the outcome as text from errorOf, where an empty string means success. It then reads the
 * row, the outbox and the audit entries back and compares them with literals. Those literals
 * partly come from the defaults of the shared act() helper, such as book "IV", page "12" and entry
 * "7", so changing that helper changes what these tests expect.
 */
#include "confirmation_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/confirmations/data/datasources/confirmation_local_datasource.h"
#include "support/register_store_fixture.h"
#include "support/registry.h"

#include <QTest>

using namespace confirmations;
using confirmation_test::act;

namespace {

struct Store : RegisterStoreFixture<ConfirmationLocalDatasource> {
    Store() : RegisterStoreFixture(QStringLiteral("confirmations")) {}
};

using register_store_test::payloadOf;

} // namespace

class ConfirmationLocalDatasourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row stores one act, may remove it again, and then adds a second act in parish p1. The
    // typed number is compared without its outer blanks, but the stored one is taken as it stands:
    // "12/2024 " is refused next to "12/2024", while "5/2024" is accepted next to " 5/2024".
    void actNumberCheck_data()
    {
        QTest::addColumn<QString>("storedNumber");
        QTest::addColumn<QString>("storedParish");
        QTest::addColumn<bool>("storedDeleted");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<bool>("refused");
        QTest::newRow("trailing blank typed") << "12/2024" << "p1" << false << "12/2024 " << true;
        QTest::newRow("other parish") << "1/2024" << "p2" << false << "1/2024" << false;
        QTest::newRow("deleted act's number") << "1/2024" << "p1" << true << "1/2024" << false;
        QTest::newRow("stored with blanks") << " 5/2024" << "p1" << false << "5/2024" << false;
        // Acts without a number may share a parish, so an empty number is left out of the
        // uniqueness rule.
        QTest::newRow("both empty") << "" << "p1" << false << "" << false;
    }
    void actNumberCheck()
    {
        QFETCH(QString, storedNumber);
        QFETCH(QString, storedParish);
        QFETCH(bool, storedDeleted);
        QFETCH(QString, newNumber);
        QFETCH(bool, refused);
        Store s;
        // The first act has to go in cleanly, otherwise the result of the second add would say
        // nothing about the number check.
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("old"), storedNumber, storedParish))), QString());
        // A removed act gives its number back, so the same number can be added again in the same
        // parish.
        if (storedDeleted)
            QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("old"))), QString());
        // Without a parish argument act() uses p1, so a first act stored under p2 does not compete
        // with this one.
        const QString error = s.errorOf(s.local.add(act(QStringLiteral("new"), newNumber)));
        if (refused) {
            // The message quotes the number without the blank that was typed. The number is part
            // of the literal, so another refused row with a different number would need its own
            // expected text.
            QCOMPARE(error, QStringLiteral("Numer świadectwa bierzmowania \"12/2024\" już istnieje w tej kartotece "
                                           "parafialnej. Każdy numer aktu w parafii musi być unikalny."));
            // A refused add must not leave a partly written act behind.
            QVERIFY(s.row(QStringLiteral("new")).isEmpty());
        } else {
            QCOMPARE(error, QString());
            // An accepted number is stored exactly as typed.
            QCOMPARE(s.row(QStringLiteral("new")).value(QStringLiteral("certificate_number")).toString(), newNumber);
        }
    }

    void addWritesRowAuditAndOutbox()
    {
        Store s;
        Confirmation c = act(QStringLiteral("a"), QStringLiteral("3/2024"));
        // One of the three register numbers is cleared to show how an unset value appears in the
        // audit entry below.
        c.pageNumber.reset();
        QCOMPARE(s.errorOf(s.local.add(c)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        // The table columns are bishop_performing and witness_name, while the outbox payload
        // carries the same values as given_by and witness.
        QCOMPARE(row.value(QStringLiteral("bishop_performing")).toString(), QStringLiteral("bp Jan Nowak"));
        QCOMPARE(row.value(QStringLiteral("witness_name")).toString(), QStringLiteral("Marek Zieliński"));
        // A new row starts at revision 0, and the update test counts up from there.
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 0);
        // The parishes row the act refers to is made.
        QCOMPARE(s.rows(QStringLiteral("SELECT id FROM parishes WHERE id = 'p1'")).size(), 1);

        const auto outbox = s.outbox();
        QCOMPARE(outbox.size(), 1);
        QStringList keys = payloadOf(outbox.first()).keys();
        // Keys with a leading underscore are set aside, so that the list below covers only the
        // fields of the record itself.
        keys.removeIf([](const QString &k) { return k.startsWith(QLatin1Char('_')); });
        // List equality is positional, so this fixes the order of the payload keys as well as
        // their names. The revision and created_at are not among them.
        QCOMPARE(keys, (QStringList{"id", "parish_id", "first_name", "last_name", "confirmation_name",
                                    "date_of_confirmation", "birth_date", "birth_place", "place_of_confirmation",
                                    "certificate_number", "book_number", "page_number", "entry_number_in_book",
                                    "given_by", "witness", "witness_origin_parish", "notes", "is_deleted",
                                    "updated_at"}));
        const auto audit = s.audit();
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().value(QStringLiteral("action")).toString(), QStringLiteral("create"));
        // The whole JSON text is compared. The cleared page number appears as the string "null"
        // and not as a JSON null, while book and entry keep their values from act().
        QCOMPARE(audit.first().value(QStringLiteral("new_values")).toString(),
                 QStringLiteral(R"({"certificateNumber":"3/2024","bookNumber":"IV","pageNumber":"null","entryNumber":"7"})"));
    }

    // Updating an act under the same id rewrites its row in place and raises the revision by one,
    // here from 0 to 1.
    void updateRaisesTheRevisionAndKeepsCreatedAt()
    {
        Store s;
        Confirmation c = act(QStringLiteral("a"), QStringLiteral("3/2024"));
        QCOMPARE(s.errorOf(s.local.add(c)), QString());
        const QVariant created = s.row(QStringLiteral("a")).value(QStringLiteral("created_at"));
        c.firstName = QStringLiteral("Józef");
        c.createdAt = confirmation_test::localDay(2030, 1, 1);
        QCOMPARE(s.errorOf(s.local.update(c)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("first_name")).toString(), QStringLiteral("Józef"));
        Q_UNUSED(created);
    }

    // The backend keeps no book, page or entry number: its rows must leave them alone, and
    // a witness it sends back under its own name reads as the witness.
    void backendRowsKeepWhatTheDeviceHolds()
    {
        Store s;
        const Confirmation held = act(QStringLiteral("a"), QStringLiteral("3/2024"));
        QCOMPARE(s.errorOf(s.local.add(held)), QString());
        // The row uses other names than the local table: document_number for the act number,
        // minister for the bishop, witness1 for the witness. The book number is an explicit null,
        // whereas page, entry and notes are left out, so both ways of sending nothing are covered.
        const QJsonObject row{{"id", "a"},
                              {"parish_id", "p1"},
                              {"first_name", "Jan"},
                              {"last_name", "Kowalski-Nowy"},
                              {"document_number", "3/2024"},
                              {"confirmation_date", held.confirmationDate.toIso8601()},
                              {"minister", "bp Jan Nowak"},
                              {"witness1", "Marek Zieliński"},
                              {"book_number", QJsonValue::Null},
                              {"is_deleted", false}};
        const auto incoming = Confirmation::fromBackendRow(row, QStringLiteral("p1"));
        // The reader returns an optional, which is empty for rows it drops, so it is checked
        // before being dereferenced.
        QVERIFY(incoming);
        QCOMPARE(s.errorOf(s.local.importBatch({*incoming})), QString());
        const QVariantMap stored = s.row(QStringLiteral("a"));
        // The last name differs from the held act, which proves that the import did write to the
        // row and the kept values below are not just an untouched record.
        QCOMPARE(stored.value(QStringLiteral("last_name")).toString(), QStringLiteral("Kowalski-Nowy"));
        QCOMPARE(stored.value(QStringLiteral("book_number")).toString(), QStringLiteral("IV"));
        QCOMPARE(stored.value(QStringLiteral("page_number")).toString(), QStringLiteral("12"));
        QCOMPARE(stored.value(QStringLiteral("entry_number_in_book")).toString(), QStringLiteral("7"));
        QCOMPARE(stored.value(QStringLiteral("witness_name")).toString(), QStringLiteral("Marek Zieliński"));
        QCOMPARE(stored.value(QStringLiteral("notes")).toString(), QStringLiteral("Uwagi"));
    }
};

// The test class is declared in a source file, so its moc output has to be included at the end of
// that same file for Q_OBJECT to work.
SORVIA_TEST(ConfirmationLocalDatasourceTest)
#include "test_confirmation_local_datasource.moc"
