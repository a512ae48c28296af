/*
 * Drives the parish detail page against a fake backend and checks what an operator sees and which
 * requests go out. A test usually fills the fake's rows, backups, incidents or logs first, because
 * opening the page by route loads them, and then clicks buttons and compares labels, messages and
 * recorded call arguments. ConsoleFixture::settle() follows most clicks so that pending work
 * finishes before the checks. Dialogs are found as shown windows, through waitShown, rather than
 * through the page.
 */
#include "console_fixture.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_details_editor.h"
#include "features/superadmin/presentation/pages/superadmin_parish_detail_page.h"
#include "features/superadmin/presentation/widgets/console_parts.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The parish id inside is fixed to "p1"; which parish a snapshot belongs to in a test is decided
// by the key it is stored under in the fake's backups, as with "zz" below.
ParishBackupSnapshot snapshot(const QString &id, const QDateTime &date, const QString &by = "system_cron")
{
    ParishBackupSnapshot s;
    s.id = id;
    s.parishId = "p1";
    s.backupDate = date;
    s.createdAt = date;
    s.createdBy = by;
    // Two keys on purpose: "baptisms" has a line in the timeline, while "masses" has none, so its
    // 9 must not turn up in the counts label.
    s.recordCounts = {{"baptisms", 3}, {"masses", 9}};
    return s;
}

// The search is recursive and returns labels in child order, so checks that use first(), last() or
// mid() also pin down the order of the entries on the page.
QStringList textsOf(QWidget *root, const QString &objectName)
{
    QStringList out;
    for (auto *l : root->findChildren<QLabel *>(objectName))
        out << l->text();
    return out;
}

// Polls for up to 10 seconds while events keep running. On a timeout qFail records the failure but
// does not leave the caller, and the result is null, hence the QVERIFY on the pointer after each
// call.
template <typename W>
W *waitShown()
{
    W *w = nullptr;
    if (!QTest::qWaitFor([&] { return (w = shownDialog<W>()) != nullptr; }, 10000))
        QTest::qFail("the dialog did not open", __FILE__, __LINE__);
    return w;
}

} // namespace

// Qt Test runs each private slot as a separate test, and each builds its own ConsoleFixture, so no
// fake data or call log carries over. known() sits outside the slots section and is therefore not
// run as a test.
class ParishDetailPageTest : public QObject {
    Q_OBJECT
private:
    // The two counters belong to the overview row and are independent of the lists a test stores
    // in the fake, which lets a test tell which of the two a tab title was taken from.
    static SuperadminParishOverview known()
    {
        auto p = parish("p1", "Parafia św. Łukasza", "active", QStringLiteral("Diecezja Opolska"));
        p.parishCode = QStringLiteral("OP-01");
        p.userEmail = QStringLiteral("proboszcz@lukasz.pl");
        p.backupCount7d = 2;
        p.openIncidentsCount = 1;
        return p;
    }

private Q_SLOTS:
    void unknownIdShowsTheStandInRow()
    {
        ConsoleFixture f;
        // No row is stored for this id, so the page has to build its heading from the id alone and
        // show zero in the tab titles.
        auto *page = f.open<SuperadminParishDetailPage>("/admin/parish/zz9");
        QVERIFY(page);
        QVERIFY(hasText(page, "Parafia (zz9)"));
        QVERIFY(hasText(page, "Diecezja n/d • Administrator: " + noAccountEmail));
        QCOMPARE(page->tabs()->tabText(0), QString("Kopie 7D (0)"));
        QCOMPARE(page->tabs()->tabText(2), QString("Incydenty (0)"));
        // All three lists are asked for at once.
        QCOMPARE(f.fake->args["getParishBackups"], QVariantList{"zz9"});
        QCOMPARE(f.fake->args["getParishIncidents"], QVariantList{"zz9"});
        QCOMPARE(f.fake->args["getParishAuditLogs"], QVariantList{"zz9"});
    }

    void aNonOperatorIsTurnedAwayWithoutARequest()
    {
        // The false makes the user a non-operator. The empty call list below shows that access is
        // refused before anything is requested, not after the data has arrived.
        ConsoleFixture f(false);
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        QVERIFY(page);
        QVERIFY(hasText(page, "Dostęp zabroniony. Wymagane uprawnienia superusera."));
        QCOMPARE(f.fake->calls, QStringList());
    }

    void timelineAgesDatesAndSafetySnapshots()
    {
        ConsoleFixture f;
        f.fake->parishes = {known()};
        const QDateTime now = QDateTime::currentDateTime();
        // Age counts full 24-hour periods, not calendar days: 23 h gives 0 and "Dziś", 25 h gives
        // 1 and "Wczoraj", 72 h gives 3. The page reads the clock after now was taken, so the 72 h
        // entry cannot drop to 2.
        f.fake->backups["p1"] = {snapshot("a", now.addSecs(-23 * 3600)), snapshot("b", now.addSecs(-25 * 3600)),
                                 snapshot("c", now.addSecs(-72 * 3600), "admin_pre_restore_x"),
                                 snapshot("d", QDateTime(QDate(2024, 5, 6), QTime(8, 0)))};
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        // The fourth chip is left out because the age of a fixed 2024 date grows with the day the
        // test runs.
        QCOMPARE(textsOf(page, "ageChip").mid(0, 3), (QStringList{"Dziś", "Wczoraj", "3 dni temu"}));
        // Just one of the four snapshots gets this chip, the one whose createdBy starts with
        // "admin_pre_restore".
        QCOMPARE(textsOf(page, "safetyChip"), QStringList{"Kopia ratunkowa"});
        QCOMPARE(textsOf(page, "snapshotDate").last(), QString("poniedziałek, 06 maja 2024"));
        const QString counts = textsOf(page, "snapshotCounts").first();
        QVERIFY(counts.contains("Chrzty: <b>3</b>"));
        // A record type absent from the snapshot's counts is shown as 0 instead of being dropped.
        QVERIFY(counts.contains("Kapłani: <b>0</b>"));
        QVERIFY(!counts.contains("9"));
        // The 2 comes from the row's backupCount7d. Four snapshots are listed, three of them
        // younger than seven days, so counting the list would give another number.
        QCOMPARE(page->tabs()->tabText(0), QString("Kopie 7D (2)"));
        QVERIFY(hasText(page, "Diecezja Opolska • Administrator: proboszcz@lukasz.pl"));
    }

    void snapshotThenRestoreRereadsTheLists()
    {
        ConsoleFixture f;
        f.fake->parishes = {known()};
        f.fake->backups["p1"] = {snapshot("s1", QDateTime(QDate(2024, 5, 6), QTime(8, 0)))};
        // Keeps the reply pending until release(), otherwise the button's disabled state would be
        // over before it could be checked.
        f.fake->held << "createParishSnapshot";
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        auto *snap = buttonIn(page, "Kopia zapasowa");
        snap->click();
        ConsoleFixture::settle();
        QVERIFY(!snap->isEnabled());
        // Taken before the release, so the later checks measure added reads: one after the
        // snapshot and a second after the restore.
        const int reads = f.fake->count("getParishBackups");
        f.fake->release("createParishSnapshot");
        ConsoleFixture::settle();
        QVERIFY(snap->isEnabled());
        QCOMPARE(f.fake->count("getParishBackups"), reads + 1);
        QCOMPARE(f.message(), QString("Pomyślnie utworzono natychmiastowy snapshot dla: Parafia św. Łukasza."));

        buttonIn(page, "Przywróć")->click();
        ConsoleFixture::settle();
        auto *dialog = waitShown<ConfirmRestoreTenantDialog>();
        QVERIFY(dialog);
        // Padding and lower case, including ł for Ł, must still match the parish name, since the
        // restore below goes through with this text.
        dialog->confirmationField()->setText(" parafia św. łukasza ");
        // The restore adds a safety copy and an incident: the tabs count them without a forced refresh.
        auto after = known();
        after.backupCount7d = 3;
        after.openIncidentsCount = 2;
        // Swapped in before the click because the page reads the row again once the restore
        // succeeds; the new counters 3 and 2 can reach the tab titles only through that read.
        f.fake->parishes = {after};
        dialog->restoreButton()->click();
        ConsoleFixture::settle();
        QVERIFY(QTest::qWaitFor([&] { return !shownDialog<ConfirmRestoreTenantDialog>(); }, 10000));
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["restoreParishSnapshot"], (QVariantList{"p1", "s1"}));
        QCOMPARE(f.message(), QString("Baza parafii Parafia św. Łukasza została pomyślnie przywrócona ze snapshotu z dnia "
                                      "06.05.2024! Utworzono kopię ratunkową pre_restore."));
        QCOMPARE(f.fake->count("getParishBackups"), reads + 2);
        QVERIFY(f.fake->calls.contains("clearParishesCache"));
        // Polled, because the row with the new counter may arrive later than the lists.
        QVERIFY(QTest::qWaitFor([&] { return page->tabs()->tabText(0) == QString("Kopie 7D (3)"); }, 5000));
        QCOMPARE(page->tabs()->tabText(2), QString("Incydenty (2)"));
    }

    void cancelledRestoreChangesNothing()
    {
        ConsoleFixture f;
        f.fake->backups["zz"] = {snapshot("s1", QDateTime::currentDateTime())};
        auto *page = f.open<SuperadminParishDetailPage>("/admin/parish/zz");
        // Copied after the page has loaded, so any request made by opening or cancelling the
        // dialog would make the lists differ.
        const QStringList before = f.fake->calls;
        buttonIn(page, "Przywróć")->click();
        ConsoleFixture::settle();
        auto *dialog = waitShown<ConfirmRestoreTenantDialog>();
        QVERIFY(dialog);
        dialog->confirmationField()->setText("Parafia (zz)");
        // With the name accepted and the button enabled, it is the cancel alone that stops the
        // restore.
        QVERIFY(dialog->restoreButton()->isEnabled());
        dialog->cancelButton()->click();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->calls, before);
        QCOMPARE(f.message(), QString());
    }

    void ownershipTransferAndUnlock()
    {
        ConsoleFixture f;
        f.fake->parishes = {known()};
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        page->tabs()->setCurrentIndex(1);
        QVERIFY(hasText(page, "ID Parafii: p1 • Kod: OP-01"));
        // An address without "@" is refused before the confirmation question opens, so no transfer
        // can be requested from it.
        page->ownerEmailField()->setText("bez-malpy");
        buttonIn(page, "Przepisz konto")->click();
        ConsoleFixture::settle();
        QCOMPARE(f.message(), QString("Wprowadź poprawny adres e-mail nowego właściciela parafii."));
        QVERIFY(!shownDialog<ConfirmDialogCard>());

        page->ownerEmailField()->setText("  Nowy@Parafia.pl ");
        buttonIn(page, "Przepisz konto")->click();
        ConsoleFixture::settle();
        const QString question = answerShownQuestion(true);
        QVERIFY2(question.contains("Czy na pewno chcesz przenieść zarządzanie parafią \"Parafia św. Łukasza\" na adres "
                                   "Nowy@Parafia.pl?\n\nDotychczasowy zarządca (proboszcz@lukasz.pl) utraci bezpośredni "
                                   "dostęp administratora."),
                 qPrintable(question));
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["transferParishOwnership"], (QVariantList{"p1", "Nowy@Parafia.pl"}));
        QCOMPARE(page->ownerEmailField()->text(), QString());
        QCOMPARE(f.message(), QString("Pomyślnie przepisano własność parafii."));

        // Makes the request fail with this text, which the page appends to its own prefix. The
        // button has to be usable again afterwards so the operator can retry.
        f.fake->failures["unlockParishClaim"] = "brak uprawnień";
        buttonIn(page, "Odblokuj parafię")->click();
        ConsoleFixture::settle();
        QVERIFY(answerShownQuestion(true).contains("Czy chcesz zdjąć blokadę pojedynczej rejestracji dla parafii "
                                                   "\"Parafia św. Łukasza\" w ogólnopolskim katalogu?"));
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["unlockParishClaim"], QVariantList{"p1"});
        QCOMPARE(f.message(), QString("Błąd podczas odblokowywania: brak uprawnień"));
        QVERIFY(buttonIn(page, "Odblokuj parafię")->isEnabled());
    }

    void editorPrefillsAndSendsWhatChanged()
    {
        ConsoleFixture f;
        auto row = parish("p1", "Parafia (p1)", "active");
        row.userEmail = noAccountEmail;
        f.fake->parishes = {row};
        // The row holds only a name built from the id, so the real name expected in the editor
        // must come from this configuration.
        f.fake->configuration = QJsonObject{{"name", "Parafia św. Łukasza"}, {"deanery", "Opole"},
                                            {"address_city", "Opole"}, {"diocese", "Nieznana diecezja"}};
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        buttonIn(page, "Edytuj dane")->click();
        ConsoleFixture::settle();
        auto *editor = waitShown<ParishDetailsEditor>();
        QVERIFY(editor);
        QCOMPARE(editor->field("name")->text(), QString("Parafia św. Łukasza"));
        // The placeholder address of a parish without an account is not offered as its e-mail.
        QCOMPARE(editor->field("email")->text(), QString());
        QCOMPARE(editor->chosenDiocese(), std::optional<QString>("Nieznana diecezja"));

        // Spaces alone count as an empty name. The error is checked without settling because the
        // click handler sets it directly, before any request.
        editor->field("name")->setText("   ");
        editor->saveButton()->click();
        QCOMPARE(editor->errorBox()->property("errorText").toString(), QString("Nazwa parafii nie może być pusta."));
        QCOMPARE(f.fake->count("updateParishDetails"), 0);

        editor->field("name")->setText(" Parafia św. Łukasza Ewangelisty ");
        editor->field("deanery")->clear();            // held a value: cleared with ""
        editor->field("phone_number")->setText(" 77 1 ");
        // A refused save leaves the editor open with the text exactly as typed, spaces included;
        // trimming applies only to the values sent.
        f.fake->failures["updateParishDetails"] = "odmowa";
        editor->saveButton()->click();
        ConsoleFixture::settle();
        QCOMPARE(editor->errorBox()->property("errorText").toString(), QString("Błąd zapisu: odmowa"));
        QCOMPARE(editor->field("phone_number")->text(), QString(" 77 1 "));
        const ParishDetailsEdit sent = f.fake->lastEdit;
        QCOMPARE(f.fake->args["updateParishDetails"], (QVariantList{"p1", "Parafia św. Łukasza Ewangelisty"}));
        QCOMPARE(sent.deanery, std::optional<QString>(""));
        // Not edited, yet still sent: a field is left out only when it was empty before and is
        // empty now, as email and street are.
        QCOMPARE(sent.city, std::optional<QString>("Opole"));
        QCOMPARE(sent.phone, std::optional<QString>("77 1"));
        QCOMPARE(sent.email, std::nullopt);   // empty before and after: left out
        QCOMPARE(sent.street, std::nullopt);
        QCOMPARE(sent.diocese, std::optional<QString>("Nieznana diecezja"));

        // The same editor is saved again without retyping, and it closes only now that the request
        // succeeds.
        f.fake->failures.remove("updateParishDetails");
        editor->saveButton()->click();
        QVERIFY(QTest::qWaitFor([] { return !shownDialog<ParishDetailsEditor>(); }, 10000));
        ConsoleFixture::settle();
        QCOMPARE(f.message(), QString("Dane parafii zostały pomyślnie zaktualizowane."));
    }

    void incidentsAndAuditLog()
    {
        ConsoleFixture f;
        f.fake->parishes = {known()};
        SystemIncidentEntry info;
        info.id = "i1";
        info.parishId = QString("p1");
        info.severity = "info";
        // QJsonObject keeps its keys sorted, so the "a" line comes before the "b" line in the
        // details label.
        info.details = QJsonObject{{"a", 1}, {"b", "x"}};
        info.createdAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1));
        f.fake->incidents = {info};
        // The second entry has no created_at and its time shows as "-". Neither entry names who
        // acted, which the page words as "przez system".
        f.fake->auditLogs["p1"] = {QJsonObject{{"action", "bulk_delete"}, {"created_at", "2024-03-05T09:07:01"}},
                                   QJsonObject{{"action", "create"}, {"affected_table", "baptisms"}}};
        auto *page = f.open<SuperadminParishDetailPage>("/admin/core/parish/p1");
        auto *card = page->findChild<QWidget *>("incidentCard");
        QVERIFY(card);
        QCOMPARE(card->property("severityColour").value<QColor>(), console::accent(console::isDark(page)));
        QCOMPARE(page->findChild<QLabel *>("incidentDetails")->text(), QString("a: 1\nb: x"));
        QVERIFY(hasText(page, "05.03.2024 09:07:01"));
        const auto actions = page->findChildren<QLabel *>("auditAction");
        // QCOMPARE leaves the test on a mismatch, so the indexing below never runs past the end.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QString("BULK_DELETE"));
        // The colour follows the kind of action: bulk_delete is red, while create takes the accent
        // of the current light or dark theme.
        QCOMPARE(actions[0]->property("actionColour").value<QColor>(), console::red);
        QCOMPARE(actions[1]->property("actionColour").value<QColor>(), console::accent(console::isDark(page)));
        QCOMPARE(textsOf(page, "auditTime"), (QStringList{"05.03.2024 09:07:01", "-"}));
        QVERIFY(hasText(page, "przez system"));

        buttonIn(page, "Rozwiąż")->click();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["resolveIncident"], QVariantList{"i1"});
        QCOMPARE(f.message(), QString("Incydent został pomyślnie oznaczony jako rozwiązany."));
    }
};

SORVIA_TEST(ParishDetailPageTest)
#include "test_parish_detail_page.moc"
