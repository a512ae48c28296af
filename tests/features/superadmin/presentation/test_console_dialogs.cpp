/*
 * Tests the console's dialogs for account creation, data transfer, diocese assignment and restore
 * against the scripted service. Some tests construct a dialog directly and call its methods, which
 * is enough for field states and error texts; others open it through its static show() and wait
 * for the returned future, which also covers closing and the result. Calls that reach the service
 * are checked through the fake's counts and recorded arguments. After an asynchronous step the
 * tests settle events before reading the dialog, because the outcome arrives through the event
 * loop.
 */
#include "console_fixture.h"
#include "support/registry.h"
#include "features/superadmin/presentation/dialogs/assign_parishes_dialog.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/dialogs/manual_account_creation_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_data_transfer_dialog.h"
#include "features/superadmin/presentation/widgets/console_parts.h"
#include "support/shown_dialog.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A dialog opened over a window of its own, with the shell's container behind it.
struct DialogFixture : ConsoleFixture {
    // Serves as the parent for dialogs opened with show(); the shell's own window isn't opened in
    // these tests.
    QWidget host;
    DialogFixture()
    {
        host.resize(1280, 720);
        host.show();
        // One parish with a diocese and one without, so both sides of the prefill and preselection
        // rules can be tested.
        fake->parishes = {parish("p1", "Parafia św. Anny", "active", QStringLiteral("Diecezja Opolska")),
                          parish("p2", "Parafia NMP", "active")};
        superadminParishesOverviewProvider(c()); // loaded before the dialogs open
        settle();
    }
    // Waits up to ten seconds for a dialog of type W. On a timeout it records a failure and
    // returns null, but the calling test keeps running, so the caller has to check the pointer
    // before using it.
    template <typename W>
    W *shown()
    {
        W *w = nullptr;
        // The predicate also stores the pointer, so the widget that ended the wait is the one
        // returned.
        if (!QTest::qWaitFor([&] { return (w = shownDialog<W>()) != nullptr; }, 10000))
            QTest::qFail("the dialog did not open", __FILE__, __LINE__);
        return w;
    }
};

template <typename T>
std::optional<T> resultOf(QFuture<T> f)
{
    // qWaitFor() keeps events running, which the dialog needs in order to close; blocking on the
    // future would stall it.
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 10000))
        QTest::qFail("the dialog did not close", __FILE__, __LINE__);
    // result() blocks on an unfinished future, and a finished one may hold no result, so both are
    // checked first and either case gives nullopt.
    return f.isFinished() && f.resultCount() ? std::optional<T>(f.result()) : std::nullopt;
}

} // namespace

// Each test builds its own fixture, so no calls, answers or messages carry over from one to the
// next.
class ConsoleDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a role and what the form should show for it: the parish list, the institution
    // section, the label of the name field and whether a diocese is compulsory.
    void accountTypesShowTheirFields_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("parishList");
        QTest::addColumn<bool>("institution");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<bool>("dioceseRequired");
        QTest::newRow("pastor") << "pastor" << true << true << "Imię i nazwisko proboszcza" << true;
        QTest::newRow("priest") << "priest" << true << false << "Imię i nazwisko" << false;
        QTest::newRow("editor") << "editor" << true << false << "Imię i nazwisko" << false;
        // The only role here that hides the parish list yet shows the institution section.
        QTest::newRow("curia") << "curia" << false << true << "Imię i nazwisko biskupa / kanclerza" << true;
        QTest::newRow("parishioner") << "parishioner" << true << false << "Imię i nazwisko" << false;
        QTest::newRow("tech admin") << "tech_admin" << false << false << "Imię i nazwisko" << false;
    }
    void accountTypesShowTheirFields()
    {
        QFETCH(QString, role);
        QFETCH(bool, parishList);
        QFETCH(bool, institution);
        QFETCH(QString, nameLabel);
        QFETCH(bool, dioceseRequired);
        DialogFixture f;
        // The dialog is never shown. isHidden() still works, because it reports explicit hiding
        // rather than actual visibility.
        ManualAccountCreationDialog d(f.c(), std::nullopt, std::nullopt);
        QCOMPARE(d.selectedRole(), QString("pastor"));
        // Choosing the role has to come before submit(), because the diocese rule depends on it.
        d.chooseRole(role);
        QCOMPARE(d.parishSection()->isHidden(), !parishList);
        QCOMPARE(d.institutionSection()->isHidden(), !institution);
        QCOMPARE(d.nameLabel()->text(), nameLabel);
        // Submitting the empty form reports the errors of all fields together instead of stopping
        // at the first.
        d.submit();
        // A field without an error gives an empty string, so the optional case is compared with
        // QString().
        QCOMPARE(d.fieldError("diocese"), dioceseRequired ? QString("Wybierz diecezję") : QString());
        // This message stays the same for each role, although the label above the field changes.
        QCOMPARE(d.fieldError("name"), QString("Pole Imię i nazwisko jest wymagane"));
        QCOMPARE(d.fieldError("email"), QString("Podaj poprawny email"));
        QCOMPARE(d.fieldError("password"), QString("Hasło musi mieć co najmniej 8 znaków"));
        // Validation has to stop the form before the service: the fake records even calls it
        // refuses, so a count of 0 means none was made.
        QCOMPARE(f.fake->count("createManualAccount"), 0);
    }

    // Covers the presets given to the constructor, then how choosing a parish fills the
    // institution and diocese. Filling goes one way: a value missing from the parish, or clearing
    // the choice, doesn't erase what is there.
    void curiaPresetAndParishChoice()
    {
        DialogFixture f;
        ManualAccountCreationDialog curia(f.c(), QString("Nieprzypisana"), QString("curia"));
        QCOMPARE(curia.institutionLabel()->text(), QString("Nazwa kurii (np. Kuria Metropolitalna)"));
        QCOMPARE(curia.selectedDiocese(), std::optional<QString>("Nieprzypisana"));

        ManualAccountCreationDialog d(f.c(), std::nullopt, std::nullopt);
        // The two parishes of the fixture and the entry for no assignment.
        QCOMPARE(d.parishBox()->count(), 3);
        d.chooseParish("p2"); // no diocese: the choice stays as it was
        QCOMPARE(d.institutionField()->text(), QString("Parafia NMP"));
        QCOMPARE(d.selectedDiocese(), std::nullopt);
        d.chooseParish("p1");
        QCOMPARE(d.selectedDiocese(), std::optional<QString>("Diecezja Opolska"));
        d.chooseParish(QString()); // "Brak przypisania": the filled values stay
        QCOMPARE(d.selectedParishId(), std::nullopt);
        QCOMPARE(d.institutionField()->text(), QString("Parafia św. Anny"));
        QCOMPARE(d.selectedDiocese(), std::optional<QString>("Diecezja Opolska"));
    }

    void submitSendsTheFormAsTyped()
    {
        DialogFixture f;
        // show() returns its future straight away, while the dialog is still open. The test fills
        // in the form between this line and resultOf().
        auto result = ManualAccountCreationDialog::show(&f.host, f.c());
        auto *d = f.shown<ManualAccountCreationDialog>();
        QVERIFY(d);
        d->chooseParish("p1");
        d->chooseRole("parishioner"); // the institution field hides, its text still goes
        // Blanks around the name, e-mail and phone are removed and the e-mail keeps its capitals.
        // The password is sent untouched, since blanks in it can be part of it.
        d->nameField()->setText("  Jan Kowalski ");
        d->emailField()->setText("  Jan@Parafia.PL ");
        d->passwordField()->setText(" tajne hasło ");
        d->phoneField()->setText(" 600 100 200 ");
        d->submitButton()->click();
        // Two layers of optional: the outer one from resultOf() says whether a result came, the
        // inner one is the dialog's own answer.
        QCOMPARE(resultOf(result), std::optional<std::optional<bool>>(true));
        // In the order e-mail, password, role, name; the metadata is checked separately through
        // lastMetadata.
        QCOMPARE(f.fake->args["createManualAccount"],
                 (QVariantList{"Jan@Parafia.PL", " tajne hasło ", "parishioner", "Jan Kowalski"}));
        const db::JsonObject m = f.fake->lastMetadata;
        // In the order the form gives them, not sorted.
        QCOMPARE(m.keys(), (QStringList{"institution_name", "diocese", "phone", "created_by", "created_at", "parish_id"}));
        QCOMPARE(m.value("institution_name").toString(), QString("Parafia św. Anny"));
        QCOMPARE(m.value("diocese").toString(), QString("Diecezja Opolska"));
        QCOMPARE(m.value("phone").toString(), QString("600 100 200"));
        QCOMPARE(m.value("created_by").toString(), QString("superadmin"));
        QCOMPARE(m.value("parish_id").toString(), QString("p1"));
        // Only the ISO form is checked, not the moment itself.
        QVERIFY(QDateTime::fromString(m.value("created_at").toString(), Qt::ISODateWithMs).isValid());
    }

    void passwordOfBlanksIsRefusedAndFailuresStayInside()
    {
        DialogFixture f;
        ManualAccountCreationDialog d(f.c(), std::nullopt, QString("priest"));
        d.nameField()->setText("Jan");
        d.emailField()->setText("a@b.pl");
        // Eight blanks meet the length limit but are refused all the same, so length alone isn't
        // the rule.
        d.passwordField()->setText("        ");
        d.submit();
        QCOMPARE(d.fieldError("password"), QString("Hasło musi mieć co najmniej 8 znaków"));
        QCOMPARE(f.fake->count("createManualAccount"), 0);

        f.fake->operatorSignedIn = false; // the guard refuses
        // Seven digits and a blank make eight characters and pass. Measured after trimming the
        // password would be one short, so the blank counts.
        d.passwordField()->setText("1234567 ");
        d.submit();
        ConsoleFixture::settle();
        // The form was valid and reached the service: the fake records the call first and refuses
        // it afterwards.
        QCOMPARE(f.fake->count("createManualAccount"), 1);
        // This dialog puts "Exception: " before the message, unlike the restore dialog tested
        // further down.
        QCOMPARE(d.errorBox()->property("errorText").toString(), "Exception: " + SuperadminService::guardMessage);
        QVERIFY(!d.errorBox()->isHidden());
        // After a failure the typed values stay and the button works again, so the operator can
        // retry without filling in the form anew.
        QCOMPARE(d.nameField()->text(), QString("Jan"));
        QVERIFY(d.submitButton()->isEnabled());
    }

    void exportShowsTheSummaryAndTheDump()
    {
        DialogFixture f;
        // The same object is compared with the parsed dump below, so the dialog may lay out the
        // text but not change its content.
        f.fake->answers["exportParishData"] =
            QJsonObject{{"record_counts", QJsonObject{{"baptisms", 3}, {"families", 2}}}, {"exported_at", "2024-05-06"}};
        auto result = ParishDataTransferDialog::show(&f.host, f.c(), f.fake->parishes.first());
        auto *d = f.shown<ParishDataTransferDialog>();
        QVERIFY(d);
        d->runButton()->click();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["exportParishData"], QVariantList{"p1"});
        // The answer has counts for two kinds of record while the status says 9 tables, so that
        // figure isn't taken from record_counts.
        QCOMPARE(d->status(), QString("Pomyślnie wygenerowano pakiet danych!\nTabel: 9, Data: 2024-05-06"));
        // QJsonObject keeps its keys sorted, which fixes the order of the chips.
        QCOMPARE(d->countChips(), (QStringList{"baptisms: 3", "families: 2"}));
        // Parsed before comparing, so this line tests the content; the indentation is tested by
        // the two lines after it.
        QCOMPARE(QJsonDocument::fromJson(d->dumpText().toUtf8()).object(), f.fake->answers["exportParishData"]);
        QVERIFY(d->dumpText().contains("\n  \"exported_at\""));   // two spaces, not Qt's four
        QVERIFY(d->dumpText().contains("\n    \"baptisms\": 3"));
        // Changing the mode after an export hides the run button but leaves the dump available for
        // copying.
        d->setMode(ParishDataTransferDialog::TransferMode::importData);
        QVERIFY(d->runButton()->isHidden());
        QVERIFY(!d->copyButton()->isHidden());
        d->copyButton()->click();
        QCOMPARE(f.clipboard->text, d->dumpText());
        QCOMPARE(d->closeButton()->text(), QString("Zamknij"));
        d->closeButton()->click();
        // Closing after a successful export still answers true, although it was the close button
        // that ended the dialog.
        QCOMPARE(resultOf(result), std::optional<std::optional<bool>>(true));
    }

    void importRefusesWhatIsNoDump_data()
    {
        // Two groups of bad input: text with nothing in it, and valid JSON whose top level isn't
        // an object. Each group has its own message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << "" << "Wklej lub załaduj zrzut JSON danych parafii.";
        QTest::newRow("blank") << "   \n " << "Wklej lub załaduj zrzut JSON danych parafii.";
        QTest::newRow("array") << "[1, 2]" << "Niepoprawny format JSON: Zrzut danych musi być obiektem JSON (Map).";
        QTest::newRow("number") << "42" << "Niepoprawny format JSON: Zrzut danych musi być obiektem JSON (Map).";
    }
    void importRefusesWhatIsNoDump()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        DialogFixture f;
        ParishDataTransferDialog d(f.c(), f.fake->parishes.first());
        d.setMode(ParishDataTransferDialog::TransferMode::importData);
        d.dumpField()->setPlainText(text);
        // Called directly and checked without settling events: the refusal happens before anything
        // asynchronous starts.
        d.executeImport();
        QCOMPARE(d.status(), status);
        // A refused import must not leave the dialog busy, or the operator couldn't correct the
        // text and try again.
        QVERIFY(!d.isBusy());
        QCOMPARE(f.fake->count("importParishData"), 0);
    }

    void importSendsTheDumpForTheDialogsParish()
    {
        DialogFixture f;
        f.fake->answers["importParishData"] = QJsonObject{{"message", "Gotowe."}, {"records_imported", 12}};
        ParishDataTransferDialog d(f.c(), f.fake->parishes.first());
        d.setMode(ParishDataTransferDialog::TransferMode::importData);
        // The dump names another parish. The import still goes to the dialog's parish, p1, and the
        // dump is passed on with its own id unchanged.
        d.dumpField()->setPlainText(R"({"parish_id": "other", "tables": []})");
        d.executeImport();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["importParishData"], QVariantList{"p1"});
        QCOMPARE(f.fake->lastDump["parish_id"].toString(), QString("other"));
        // Built from both parts of the answer: its message and the number of imported records.
        QCOMPARE(d.status(), QString("Import zakończony sukcesem! Gotowe. (zaimportowano rekordów: 12)"));
        QVERIFY(d.succeeded());
    }

    void assignmentPreselectsCountsAndKeepsOrder()
    {
        DialogFixture f;
        // Two near matches for the target: one with trailing blanks, one in lower case. The first
        // counts as the same diocese and is preselected, the second doesn't, so the comparison
        // trims but respects case.
        auto a = parish("a", "Parafia A", "active", QStringLiteral("Diecezja Opolska  "));
        auto b = parish("b", "Parafia B", "active", QStringLiteral("diecezja opolska"));
        auto c = parish("c", "Parafia C", "active");
        c.deanery = QStringLiteral("Nysa");
        auto d = parish("d", "Parafia D", "active", QStringLiteral("Diecezja Gliwicka"));
        AssignParishesToDioceseDialog dialog(f.c(), {a, b, c, d}, "Diecezja Opolska");
        QCOMPARE(dialog.selectedIds(), QStringList{"a"});
        QCOMPARE(dialog.badgeOf("a"), QString("Aktualna diecezja"));
        // A parish that belongs elsewhere shows its stored diocese text as the badge.
        QCOMPARE(dialog.badgeOf("b"), QString("diecezja opolska"));
        // Only the deanery of the third parish contains this word, so the search covers deaneries
        // and ignores case.
        dialog.setSearch("nysa");
        QCOMPARE(dialog.filteredParishes().size(), 1);
        // Adds the visible parish to the selection without dropping the preselected one that the
        // search hides: a and c make two of four.
        dialog.selectVisible();
        QCOMPARE(dialog.counter()->text(), QString("Przypisano: 2 z 4")); // the hidden one counts
        dialog.setSearch("");
        // The selection keeps the order of choosing: a, c becomes a, c, d, then c, d once a is
        // removed, then c, d, a when it is chosen again.
        dialog.toggle("d", true);
        dialog.toggle("a", false);
        dialog.toggle("a", true);
        QCOMPARE(dialog.selectedIds(), (QStringList{"c", "d", "a"}));
        f.fake->failures["assignParishesToDiocese"] = "timeout";
        dialog.save();
        ConsoleFixture::settle();
        // The ids are sent in that same order, not in the order of the list.
        QCOMPARE(f.fake->args["assignParishesToDiocese"], (QVariantList{"Diecezja Opolska", QStringList{"c", "d", "a"}}));
        QCOMPARE(dialog.errorBox()->property("errorText").toString(), QString("Błąd zapisu przyporządkowania: timeout"));
        // A failed save leaves the selection alone and the button enabled, so saving can be
        // repeated as it stands.
        QCOMPARE(dialog.selectedIds(), (QStringList{"c", "d", "a"}));
        QVERIFY(dialog.saveButton()->isEnabled());
    }

    void assignmentSuccessClosesWithTheSentence()
    {
        DialogFixture f;
        auto result = AssignParishesToDioceseDialog::show(&f.host, f.c(), f.fake->parishes, "Diecezja Opolska");
        auto *d = f.shown<AssignParishesToDioceseDialog>();
        QVERIFY(d);
        // Saved without touching the list: p1 already belongs to this diocese and is preselected,
        // which gives the 1 in the message.
        d->saveButton()->click();
        QCOMPARE(resultOf(result), std::optional<std::optional<bool>>(true));
        QCOMPARE(f.message(), QString("Pomyślnie przyporządkowano 1 parafii do Diecezja Opolska."));
    }

    void restoreNeedsTheFullName_data()
    {
        // Blanks around the name and differences in case are forgiven. Diacritics, inner spacing
        // and the full length are not.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exact") << "Parafia św. Łukasza" << true;
        QTest::newRow("other case and blanks") << "  PARAFIA ŚW. ŁUKASZA \t" << true;
        QTest::newRow("without diacritics") << "Parafia sw. Lukasza" << false;
        QTest::newRow("two spaces") << "Parafia  św. Łukasza" << false;
        QTest::newRow("one letter less") << "Parafia św. Łukasz" << false;
        QTest::newRow("empty") << "" << false;
    }
    void restoreNeedsTheFullName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        // This test never starts the restore, so an empty snapshot and a callback that is already
        // complete are enough.
        ConfirmRestoreTenantDialog d("Parafia św. Łukasza", ParishBackupSnapshot{}, [] { return QtFuture::makeReadyFuture(); });
        d.confirmationField()->setText(typed);
        QCOMPARE(d.restoreButton()->isEnabled(), enabled);
    }

    void failedRestoreStaysOpenWithoutThePrefix()
    {
        ParishBackupSnapshot s;
        s.createdAt = QDateTime(QDate(2024, 5, 6), QTime(22, 15));
        s.recordCounts = {{"baptisms", 3}, {"masses", 4}};
        s.sizeBytes = 2048;
        int runs = 0;
        // Counts its runs and always fails, so the test can tell a restore that wasn't started
        // from one that failed.
        ConfirmRestoreTenantDialog d("Parafia", s, [&runs] {
            ++runs;
            return QtFuture::makeExceptionalFuture(
                std::make_exception_ptr(SuperadminException("Błąd podczas procedury przywracania danych parafii")));
        });
        QCOMPARE(d.pointText(), QString("06.05.2024 22:15"));
        // The total adds up the record counts, 3 + 4 = 7. What follows in the brackets isn't
        // checked.
        QVERIFY(d.countText().startsWith("7 rekordów ("));
        // Calls the handler directly, past the disabled button: the handler has to check the
        // confirmation itself.
        d.handleRestore(); // not confirmed yet
        QCOMPARE(runs, 0);
        d.confirmationField()->setText("parafia");
        d.handleRestore();
        ConsoleFixture::settle();
        QCOMPARE(runs, 1);
        // The service's message appears as it is, without the "Exception: " prefix.
        QCOMPARE(d.errorBox()->property("errorText").toString(), QString("Błąd podczas procedury przywracania danych parafii"));
        // The confirmation stays typed and the button enabled, so a failed restore can be started
        // again at once.
        QCOMPARE(d.confirmationField()->text(), QString("parafia"));
        QVERIFY(d.restoreButton()->isEnabled());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// below or the build fails at linking.
SORVIA_TEST(ConsoleDialogsTest)
#include "test_console_dialogs.moc"
