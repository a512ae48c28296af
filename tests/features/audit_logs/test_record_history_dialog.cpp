/*
 * Opens the history dialog of one record over a real window and walks through what it shows and
 * what a restore does. Journal rows are written first, then open shows the dialog and waits for
 * its content; a restore asks its question while its future is still running, so a test answers
 * first and awaits afterwards. A successful restore changes the record, adds a journal entry,
 * closes the dialog and has the open list read again. A refusal or an error leaves the dialog
 * open.
 */
#include "audit_db_fixture.h"
#include "kit/ui/snack_bar.h"
#include "features/audit_logs/presentation/dialogs/record_history_dialog.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using audit::RecordHistoryDialog;

namespace {

// The window is the dialog's parent and is declared last, so it is destroyed before the container
// and the database.
struct HistoryFixture {
    AuditDb db;
    ProviderContainer c;
    QWidget window;

    HistoryFixture()
    {
        // The fixture keeps ownership of the database, hence the empty deleter.
        c.overrideWithValue(appDatabaseProvider, std::shared_ptr<db::AppDatabase>(db.database.get(), [](auto *) {}));
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Runs the pending events while window, container and database are all still there, since the
    // members are destroyed only after this body.
    ~HistoryFixture() { settleEvents(5); }
    // Writes the live record that a restore would change. requiredValues fills the required
    // columns and the named ones are set over it. Columns use names like baptism_number, while the
    // journal's JSON uses baptismNumber.
    void baptism(const QString &number, int revision = 0)
    {
        QVariantMap row = requiredValues(db.database->baptisms());
        row.insert("id", "rec");
        row.insert("parish_id", "P");
        row.insert("baptism_number", number);
        row.insert("is_deleted", 0);
        row.insert("revision", revision);
        db.database->run([&](db::Connection &conn) { conn.insert(db.database->baptisms(), row); });
    }
    RecordHistoryDialog *open(const QString &table = QStringLiteral("baptisms"))
    {
        (void)RecordHistoryDialog::show(c, &window, "rec", "Księga Chrztów • rec", table);
        // QVERIFY contains a plain return and cannot be used in a function that returns a pointer,
        // so failures are reported with qFail. The else keeps the second wait from using a null
        // dialog; callers check the result for null themselves.
        RecordHistoryDialog *d = nullptr;
        if (!QTest::qWaitFor([&] { return (d = shownDialog<RecordHistoryDialog>()) != nullptr; }))
            QTest::qFail("the history dialog did not open", __FILE__, __LINE__);
        else if (!QTest::qWaitFor([&] { return d->bodyState() != QLatin1String("loading"); }))
            QTest::qFail("the history did not load", __FILE__, __LINE__);
        return d;
    }
};

} // namespace

class TestRecordHistoryDialog : public QObject {
    Q_OBJECT
private slots:
    void oneEntryIsTheCurrentVersion()
    {
        HistoryFixture f;
        f.db.log("a1", "P", "baptisms", "update", localAt(1, 8), "rec", R"({"baptismNumber":"1/2020"})",
                 R"({"baptismNumber":"2/2020"})");
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        QCOMPARE(d->tileTitles(), QStringList{"Wersja #1 Bieżąca"});
        // Nothing has been picked yet, so the newest entry counts as the selection.
        QCOMPARE(d->effectiveSelection()->id, QStringLiteral("a1"));
        // The current version is the record as it is now: the change's new values.
        QCOMPARE(d->detailRows(), (QList<std::pair<QString, QString>>{{"Nr aktu chrztu", "2/2020"}}));
    }

    // "warszawa" corrected to "Warszawa": the current version shows "Warszawa", the older one
    // what its restore writes, and the journal's dates read as dates.
    void theCurrentVersionShowsTheRecordAsItIs()
    {
        HistoryFixture f;
        // A time in milliseconds, as the journal's JSON stores it. The old map holds a value one
        // minute earlier, so showing the wrong map would give 14:04.
        const qint64 at = QDateTime(QDate(2027, 1, 1), QTime(14, 5)).toMSecsSinceEpoch();
        f.db.log("a1", "P", "baptisms", "create", localAt(1, 8), "rec", {}, R"({"birthPlace":"warszawa"})");
        f.db.log("a2", "P", "baptisms", "update", localAt(2, 8), "rec",
                 QStringLiteral(R"({"birthPlace":"warszawa","updated_at":%1})").arg(at - 60000),
                 QStringLiteral(R"({"birthPlace":"Warszawa","updated_at":%1})").arg(at));
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        QCOMPARE(d->tileTitles(), (QStringList{"Wersja #2 Bieżąca", "Wersja #1"}));
        QCOMPARE(d->detailRows(), (QList<std::pair<QString, QString>>{{"Miejsce urodzenia", "Warszawa"},
                                                                      {"Data modyfikacji", "01.01.2027 14:05"}}));
        // "a1" is a create without old values, so its own new values are shown. They hold no
        // updated_at, which is why the date row is gone.
        d->selectEntry("a1");
        QCOMPARE(d->detailRows(), (QList<std::pair<QString, QString>>{{"Miejsce urodzenia", "warszawa"}}));
    }

    void tenNewestNumberedDown()
    {
        HistoryFixture f;
        // Twelve entries, h00 to h11, of which the dialog takes the ten newest, h11 to h02.
        for (int i = 0; i < 12; ++i)
            f.db.log(QStringLiteral("h%1").arg(i, 2, 10, QLatin1Char('0')), "P", "baptisms", "update",
                     localAt(1, 8).addSecs(i), "rec", {}, R"({"baptismNumber":"x"})");
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        const QStringList titles = d->tileTitles();
        QCOMPARE(titles.size(), 10);
        // The numbers count the versions shown and not all that exist: the newest is #10, not #12.
        QCOMPARE(titles.first(), QStringLiteral("Wersja #10 Bieżąca"));
        QCOMPARE(titles.last(), QStringLiteral("Wersja #1"));
        // h02 is the oldest entry still listed, so it can be picked, while h00 and h01 are not in
        // the list.
        d->selectEntry("h02");
        QCOMPARE(d->effectiveSelection()->id, QStringLiteral("h02"));
    }

    void emptyHistory()
    {
        HistoryFixture f;
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        QCOMPARE(d->bodyText(), QStringLiteral("Brak zarejestrowanych wcześniejszych wersji dla tego rekordu."));
    }

    void restoreFailureKeepsTheDialog()
    {
        HistoryFixture f;
        // The entry does hold old values, so the restore can be started; it fails because this
        // table has no restore.
        f.db.log("a1", "P", "first_communions", "update", localAt(1, 8), "rec", R"({"firstName":"Ola"})");
        RecordHistoryDialog *d = f.open("first_communions");
        QVERIFY(d);
        // The future is not awaited yet: it cannot finish until the question has been answered.
        QFuture<void> done = d->confirmRollback();
        const QString question = answerShownQuestion(true);
        QVERIFY2(question.contains("Potwierdzenie przywrócenia wersji"), qPrintable(question));
        QVERIFY(question.contains("Czy na pewno chcesz przywrócić stan rekordu z dnia 01.03.2024 08:00:00?"));
        awaitFuture(done);
        const auto &message = snackBarMessengerProvider(f.c).current();
        QVERIFY(message);
        QCOMPARE(message->kind, SnackBarMessenger::Kind::Failure);
        QCOMPARE(message->text, QStringLiteral("Błąd cofania wersji: Przywracanie wersji dla tabeli \"first_communions\" "
                                               "nie jest wspierane."));
        QVERIFY(shownDialog<RecordHistoryDialog>());
        // The button must work again after the failure, so that another version can be tried.
        QVERIFY(d->restoreButton()->isEnabled());
    }

    void cancelChangesNothing()
    {
        HistoryFixture f;
        // The live record differs from the entry's old value, so a restore that ran despite the
        // refusal would show up in the final check.
        f.baptism("2/2020");
        f.db.log("a1", "P", "baptisms", "update", localAt(1, 8), "rec", R"({"baptismNumber":"1/2020"})");
        RecordHistoryDialog *d = f.open();
        QFuture<void> done = d->confirmRollback();
        answerShownQuestion(false);
        awaitFuture(done);
        QCOMPARE(f.db.value("SELECT baptism_number FROM baptisms").toString(), QStringLiteral("2/2020"));
        QVERIFY(shownDialog<RecordHistoryDialog>());
    }

    void restoreClosesAndRereadsTheList()
    {
        HistoryFixture f;
        f.baptism("2/2020");
        f.db.log("a1", "P", "baptisms", "update", localAt(1, 8), "rec", R"({"baptismNumber":"1/2020"})",
                 R"({"baptismNumber":"2/2020"})");
        auto &list = audit::filteredAuditLogsProvider(f.c);
        auto &count = audit::auditLogsTotalCountProvider(f.c);
        // List and count are loaded before the restore. Only then does the later step from 1 to 2
        // prove that both were read again and not just loaded for the first time.
        QVERIFY(QTest::qWaitFor([&] { return !list.isLoading() && !count.isLoading(); }));
        QCOMPARE(list.value()->size(), 1);
        RecordHistoryDialog *d = f.open();
        QFuture<void> done = d->confirmRollback();
        answerShownQuestion(true);
        awaitFuture(done);
        QCOMPARE(snackBarMessengerProvider(f.c).current()->text, QStringLiteral("Pomyślnie przywrócono wybraną wersję rekordu!"));
        QCOMPARE(f.db.value("SELECT baptism_number FROM baptisms").toString(), QStringLiteral("1/2020"));
        QVERIFY(QTest::qWaitFor([] { return shownDialog<RecordHistoryDialog>() == nullptr; }));
        // The reload runs on its own after the dialog has closed, so it needs a wait of its own.
        QVERIFY(QTest::qWaitFor([&] { return !list.isLoading() && !count.isLoading(); }));
        QCOMPARE(list.value()->size(), 2);
        // The restore writes its own journal entry, stamped later than the one from March 2024, so
        // it leads the list.
        QCOMPARE(list.value()->first().action, QStringLiteral("rollback"));
        QCOMPARE(*count.value(), 2); // the count under the list agrees with it
    }

    // Another computer's edit arrives after the history was shown: the restore writes nothing
    // and asks, naming the newer version; only a yes overwrites it.
    void restoreOverANewerRevisionAsksFirst()
    {
        HistoryFixture f;
        f.baptism("2/2020", 2);
        f.db.log("a1", "P", "baptisms", "update", localAt(1, 8), "rec", R"({"baptismNumber":"1/2020"})",
                 R"({"baptismNumber":"2/2020"})");
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        // The dialog must have noted revision 2 before the record is changed below; otherwise it
        // could read 7 and would see no conflict.
        QVERIFY(QTest::qWaitFor([&] { return d->shownRevision() == std::optional<qint64>(2); }));
        // Changes the record behind the dialog's back, with no journal entry, so the revision is
        // the only sign of the newer version.
        f.db.database->run([](db::Connection &c) {
            c.execute(QStringLiteral("UPDATE baptisms SET baptism_number = '9/2020', revision = 7 WHERE id = 'rec'"));
        });
        // The refusal comes first and must leave 9/2020 in place. The second round has to ask
        // again with the same two revisions, so refusing does not make the dialog adopt revision
        // 7.
        for (const bool overwrite : {false, true}) {
            // Two questions follow each other: the usual confirmation is accepted both times, and
            // only the answer to the second decides about overwriting.
            QFuture<void> done = d->confirmRollback();
            QVERIFY(answerShownQuestion(true).contains("Potwierdzenie przywrócenia wersji"));
            const QString newer = answerShownQuestion(overwrite);
            QVERIFY2(newer.contains(QStringLiteral("Rekord ma nowszą wersję")), qPrintable(newer));
            QVERIFY2(newer.contains(QStringLiteral("rewizja 7")), qPrintable(newer));
            QVERIFY2(newer.contains(QStringLiteral("wyświetlana była rewizja 2")), qPrintable(newer));
            awaitFuture(done);
            QCOMPARE(f.db.value("SELECT baptism_number FROM baptisms").toString(),
                     overwrite ? QStringLiteral("1/2020") : QStringLiteral("9/2020"));
        }
        // The overwrite counts on from the newer version, 7 + 1 = 8, and not from the revision
        // that was shown.
        QCOMPARE(f.db.value("SELECT revision FROM baptisms").toInt(), 8);
        QVERIFY(QTest::qWaitFor([] { return shownDialog<RecordHistoryDialog>() == nullptr; }));
    }

    // A version that holds no values says so on its tile, before it is picked, and offers no
    // restore.
    void versionWithoutValuesSaysSo()
    {
        HistoryFixture f;
        f.baptism("2/2020");
        // The only one of the three with old values, which are what a restore writes back.
        f.db.log("a1", "P", "baptisms", "update", localAt(1, 8), "rec", R"({"baptismNumber":"1/2020"})");
        f.db.log("a2", "P", "baptisms", "delete", localAt(2, 8), "rec");
        // It has new values to show, but its old map is empty, so there is nothing to restore.
        f.db.log("a3", "P", "baptisms", "sync_update", localAt(3, 8), "rec", "{}", R"({"baptismNumber":"3/2020"})");
        RecordHistoryDialog *d = f.open();
        QVERIFY(d);
        QStringList notes;
        for (QLabel *l : d->findChildren<QLabel *>(QStringLiteral("noValuesNote")))
            notes << l->text();
        // Two notes for three versions: "a2" has no old values at all and "a3" has an empty map,
        // and both count as holding none.
        QCOMPARE(notes, (QStringList{RecordHistoryDialog::noValuesText(), RecordHistoryDialog::noValuesText()}));
        QVERIFY(!d->restoreButton()->isEnabled()); // the newest, "a3": an empty old map
        // The button follows the selection: on for "a1", off again for "a2".
        d->selectEntry("a1");
        QVERIFY(d->restoreButton()->isEnabled());
        d->selectEntry("a2");
        QVERIFY(!d->restoreButton()->isEnabled());
    }
};

SORVIA_TEST(TestRecordHistoryDialog)
#include "test_record_history_dialog.moc"
