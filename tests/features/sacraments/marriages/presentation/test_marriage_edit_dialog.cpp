/*
 * Drives the marriage edit dialog through its accessors and checks the texts shown, the acts
 * stored and the patches sent. DialogFixture loads two priests from a fake repository and keeps
 * one dialog open at a time on the shared provider container. A test opens a dialog, sets fields,
 * waits for the future of save() and then looks at the store, the form errors or the last message.
 * Dictated and scanned values end up in the same named fields as typed ones, so they are read back
 * the same way.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/validated_fields.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "data/local/database_fixture.h"
#include "marriage_ui_fixture.h"
#include "support/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>

using marriages::Marriage;

namespace {

::Priest priest(const QString &id, const QString &first, const QString &last, std::optional<QString> title, bool main)
{
    ::Priest p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.title = title;
    p.isMain = main;
    return p;
}

// The parish "test_parish" with an address and two priests, and one dialog at a time.
struct DialogFixture : MarriageUiFixture {
    // Shared with the provider, so priests added here are visible to the notifier that reads
    // through it.
    std::shared_ptr<FakePriestRepository> priests = std::make_shared<FakePriestRepository>();
    // Owns the window that shows the dialog. The plain pointer below refers to a widget that dies
    // with it, so it is valid only until the next open().
    std::unique_ptr<QWidget> holder;
    MarriageEditDialog *dialog = nullptr;

    DialogFixture()
    {
        // The override has to be in place before the priest list is first fetched, or the fetch
        // would go to another repository.
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider,
                                                       std::make_shared<Shared<PriestRepository>>(priests));
        // The main priest is added second on purpose: a dialog that simply took the first entry
        // would pick p1 and fail the defaults test.
        for (::Priest p : {priest("p1", "Jan", "Kowal", "Ks.", false), priest("p2", "Adam", "Nowak", "Ks. prob.", true)}) {
            p.parishId = QStringLiteral("test_parish");
            priests->priests << p;
        }
        // Waited for here because a new dialog picks its default priest from the loaded list.
        awaitFuture(priestListNotifierProvider(c).fetchPriests(QStringLiteral("test_parish")));
    }
    MarriageEditDialog *open(const std::optional<Marriage> &act = std::nullopt)
    {
        // The old dialog is destroyed before the new one is built, so two dialogs never work on
        // the container's form error state at once. Without an act the dialog starts a new one,
        // otherwise it edits the given act.
        holder.reset();
        dialog = new MarriageEditDialog(c, act);
        holder.reset(SetupFixture::themed(dialog, {700, 900}));
        settleEvents(5);
        return dialog;
    }
    // Sets only the required fields that a new dialog leaves empty; date, place and priest already
    // have defaults.
    void fillRequired(const QString &number = QStringLiteral("5/2024"))
    {
        dialog->setText("certificateNumber", number);
        dialog->setText("husbandName", "Jan Maria Kowalski");
        dialog->setText("wifeName", "Anna Nowak");
    }
    // Must match the name and address that MarriageUiFixture gives the parish.
    QString parish() const { return QStringLiteral("Parafia testowa, ul. Kościelna 1, 30-001 Kraków"); }
};

} // namespace

class MarriageEditDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newActDefaults()
    {
        DialogFixture f;
        f.open();
        QCOMPARE(f.dialog->text("date"), QDate::currentDate().toString("dd.MM.yyyy"));
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::parishPlace);
        QCOMPARE(f.dialog->text("place"), f.parish());
        // The main priest, written with its title.
        QCOMPARE(f.dialog->selectedPriestId(), std::optional<QString>(QStringLiteral("p2")));
        QCOMPARE(f.dialog->text("priest"), QStringLiteral("Ks. prob. Adam Nowak"));
        // The main priest heads the list although he was added second. With two priests the
        // entries are 0 and 1, which puts the free-text entry at index 2.
        QCOMPARE(f.dialog->priestCombo()->itemText(0), QStringLiteral("Ks. prob. Adam Nowak"));
        QCOMPARE(f.dialog->priestCombo()->itemText(2), QStringLiteral("Inny"));
    }

    void validationTexts()
    {
        DialogFixture f;
        f.open();
        // Each input breaks one rule: no date, one letter where two are needed, a digit in a name,
        // and 1001 characters where 1000 are allowed. The certificate number is simply left empty,
        // as a new dialog has it.
        f.dialog->setText("date", QString());
        f.dialog->setText("husbandName", "J");
        f.dialog->setText("wifeName", "Anna3");
        f.dialog->setText("notes", QString(1001, QLatin1Char('x')));
        awaitFuture(f.dialog->save());
        // Collects the messages from visible labels and from the form error state, so the check
        // does not depend on which of the two carries a given message.
        const QString shown = [&] {
            QStringList texts;
            for (QLabel *l : f.dialog->findChildren<QLabel *>())
                if (l->isVisibleTo(f.dialog))
                    texts << l->text();
            for (const QString &e : formErrorProvider(f.c).state().fieldErrors)
                texts << e;
            return texts.join('|');
        }();
        // The literals are UTF-8 bytes: they are converted for the search, while the raw pointer
        // serves as the failure text that QVERIFY2 expects.
        for (const char *message : {"Numer aktu jest wymagane", "Data ślubu jest wymagane",
                                    "Pan Młody (Imię i nazwisko) musi mieć co najmniej 2 znaki",
                                    "Panna Młoda (Imię i nazwisko) może zawierać tylko litery, spacje, myślniki i kropki",
                                    "Notatki nie mogą być dłuższe niż 1000 znaków"})
            QVERIFY2(shown.contains(QString::fromUtf8(message)), message);
        // A refused save must not leave a partly filled act behind.
        QVERIFY(awaitFuture(f.store().fetchAll("test_parish")).isEmpty());
    }

    void addSplitsNamesAndStoresARandomId()
    {
        DialogFixture f;
        f.open();
        f.fillRequired();
        f.dialog->setText("husbandWitness", "Piotr Lis");
        // Attached before save(), since a spy does not see signals emitted earlier.
        QSignalSpy saved(f.dialog, &MarriageEditDialog::saved);
        awaitFuture(f.dialog->save());
        QTRY_COMPARE(saved.count(), 1);
        const QList<Marriage> all = awaitFuture(f.store().fetchAll("test_parish"));
        QCOMPARE(all.size(), 1);
        const Marriage &m = all.first();
        QVERIFY(isUuidV4(m.id));
        QCOMPARE(m.husbandFirstName, QStringLiteral("Jan"));
        QCOMPARE(m.husbandLastName, QStringLiteral("Maria Kowalski"));
        QCOMPARE(m.wifeLastName, QStringLiteral("Nowak"));
        QCOMPARE(m.marriagePlace, std::optional<QString>(f.parish()));
        QCOMPARE(m.priestPerforming, std::optional<QString>(QStringLiteral("Ks. prob. Adam Nowak")));
        // An untouched witness may be stored as unset or as an empty text; the notes below must be
        // unset.
        QVERIFY(!m.wifeWitnessName || m.wifeWitnessName->isEmpty());
        QVERIFY(!m.notes);
        // The save is local, so the act counts as not synced until a sync has run.
        QVERIFY(!m.isSynced);
        // Reopened: the words joined again.
        f.open(m);
        QCOMPARE(f.dialog->text("husbandName"), QStringLiteral("Jan Maria Kowalski"));
    }

    void anUnreadableDateRefusesTheSave()
    {
        DialogFixture f;
        f.open();
        f.fillRequired();
        f.dialog->setText("date", "kiedyś");
        awaitFuture(f.dialog->save());
        // The text is not empty, so the message is the one for an invalid date, not the one for a
        // missing date. The error is filed under "marriageDate", although the dialog's field is
        // called "date".
        QCOMPARE(formErrorProvider(f.c).state().fieldErrors.value("marriageDate"), QStringLiteral("Nieprawidłowa data ślubu"));
        QVERIFY(awaitFuture(f.store().fetchAll("test_parish")).isEmpty());
    }

    void aDoublePressSavesOnce()
    {
        DialogFixture f;
        f.open();
        f.fillRequired();
        // The database is busy for a moment, so the first save is still under way.
        auto busy = f.store().database().submit([](db::Connection &) { QThread::msleep(300); });
        auto first = f.dialog->save();
        QVERIFY(f.dialog->isSaving());
        // The second call must also return a future that finishes, as it is awaited below, but it
        // may not start another write.
        auto second = f.dialog->save();
        awaitFuture(first);
        awaitFuture(second);
        QCOMPARE(awaitFuture(f.store().fetchAll("test_parish")).size(), 1);
        // A second write would have been refused for its number.
        QCOMPARE(f.dialog->lastMessage(), QString());
    }

    // Each row gives the stored officiant, the entry expected to be selected and the text expected
    // in the field. Matching ignores case and outer spaces and accepts the name in either order,
    // with or without the title. On a match the field shows the priest's full label, so "adam
    // nowak" becomes "Ks. prob. Adam Nowak"; otherwise the stored text is kept under the
    // "__other__" entry.
    void officiantMatching_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("label, any case") << "ks. JAN kowal" << "p1" << "Ks. Jan Kowal";
        QTest::newRow("first last") << "adam nowak" << "p2" << "Ks. prob. Adam Nowak";
        QTest::newRow("last first") << " Nowak Adam " << "p2" << "Ks. prob. Adam Nowak";
        QTest::newRow("no match keeps the text") << "o. Pio" << "__other__" << "o. Pio";
        QTest::newRow("none") << "" << "__other__" << "";
    }
    void officiantMatching()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(QString, text);
        DialogFixture f;
        Marriage m = makeMarriage("a", "1/2024", "Jan K", "Anna N", {2024, 5, 1});
        // A QString column cannot carry an unset value, so the empty row is turned into an act
        // without an officiant.
        m.priestPerforming = stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
        f.open(m);
        QCOMPARE(f.dialog->selectedPriestId(), std::optional<QString>(selected));
        QCOMPARE(f.dialog->text("priest"), text);
        // The free-text box is shown only for the "__other__" entry; for a known priest the list
        // itself says enough.
        QCOMPARE(f.dialog->priestBox()->isVisibleTo(f.dialog), selected == "__other__");
    }

    void placeChoice()
    {
        DialogFixture f;
        Marriage m = makeMarriage("a", "1/2024", "Jan K", "Anna N", {2024, 5, 1});
        // An act stores only the text of its place, so the dialog derives the choice on opening: a
        // text equal to the parish line selects the parish, any other text the free entry.
        m.marriagePlace = f.parish();
        f.open(m);
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::parishPlace);
        QVERIFY(!f.dialog->placeBox()->isVisibleTo(f.dialog));
        f.dialog->choosePlace(MarriageEditDialog::otherPlace);
        // Switching to the free entry empties the text, so the parish address is not taken for a
        // typed place. Switching back fills it in again.
        QCOMPARE(f.dialog->text("place"), QString());
        QVERIFY(f.dialog->placeBox()->isVisibleTo(f.dialog));
        f.dialog->choosePlace(MarriageEditDialog::parishPlace);
        QCOMPARE(f.dialog->text("place"), f.parish());
        m.marriagePlace = QStringLiteral("Kaplica szpitalna");
        f.open(m);
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::otherPlace);
        QCOMPARE(f.dialog->text("place"), QStringLiteral("Kaplica szpitalna"));
    }

    void editClearsAnOptionalFieldAndPatchesAfterTheSave()
    {
        DialogFixture f;
        Marriage m = makeMarriage("a", "1/2024", "Jan Kowalski", "Anna Nowak", {2024, 5, 1});
        m.notes = QStringLiteral("stare uwagi");
        // The test does not touch the banns dates in the dialog, so they show whether a save
        // carries over what was not edited.
        m.bannsPublishedDates = QList<db::DateTime>{db::DateTime(QDate(2024, 4, 21).startOfDay())};
        // Act b is for the second half, where it tries to take the number of act a.
        f.put({m, makeMarriage("b", "2/2024", "Piotr Lis", "Ewa Kot", {2024, 6, 1})});
        f.open(m);
        f.dialog->setText("notes", QString());
        f.dialog->setText("wifeWitness", QString());
        awaitFuture(f.dialog->save());
        // Polled because the patch goes out after the save and may not be recorded yet when the
        // save's future finishes.
        QTRY_COMPARE(f.patches(), 1);
        const Marriage back = *f.stored("a");
        QVERIFY(!back.notes);
        QCOMPARE(back.wifeWitnessName.value_or(QString()), QString());
        QCOMPARE(back.bannsPublishedDates, m.bannsPublishedDates);
        const QJsonObject patch = MarriageEditDialog::patchOf(back);
        QCOMPARE(patch.size(), 17);
        // A QJsonObject returns an undefined value for a missing key, and isNull() is false for
        // that. The check therefore proves that the cleared field is sent as an explicit null and
        // not left out.
        QVERIFY(patch.value("notes").isNull());
        // The date travels without a time, so a time zone cannot shift it to the neighbouring day.
        QCOMPARE(patch.value("marriageDate").toString(), QStringLiteral("2024-05-01"));

        // A refused duplicate: the dialog stays with its message, nothing is patched.
        f.open(*f.stored("b"));
        // This number already belongs to act a in the same parish.
        f.dialog->setText("certificateNumber", "1/2024");
        awaitFuture(f.dialog->save());
        QVERIFY(f.dialog->lastMessage().startsWith(QStringLiteral("Numer aktu małżeństwa \"1/2024\"")));
        // Gives a patch sent by mistake the chance to be recorded; the total must stay at 1, from
        // the first half.
        settleEvents(5);
        QCOMPARE(f.patches(), 1);
        QCOMPARE(f.stored("b")->certificateNumber, QStringLiteral("2/2024"));
    }

    void dictationFillsAndUndoRestores()
    {
        DialogFixture f;
        f.open();
        // Typed before the dictation to show that dictated notes are added below existing ones and
        // that undo brings back exactly this text.
        f.dialog->setText("notes", "Dyspensa");
        const QString before = f.dialog->text("priest");
        // The place phrase means the parish's own church and selects the parish entry. The
        // celebrant is given by surname only and is the priest who is not the default, so a match
        // is visible as a change from p2 to p1.
        f.dialog->applyDictatedFields({{"act_number", "9/2024"},
                                       {"wedding_date", "2024-06-01"},
                                       {"place", "w tutejszym kościele"},
                                       {"celebrant", "ksiądz Kowal"},
                                       {"groom_first_name", "Marek"},
                                       {"groom_last_name", "Lis"},
                                       {"bride_name", ""},
                                       {"bride_first_name", "Ola"},
                                       {"witnesses", "Jan Nowak oraz Ewa Kot"},
                                       {"notes", " zapowiedzi wygłoszono "}});
        QCOMPARE(f.dialog->text("certificateNumber"), QStringLiteral("9/2024"));
        QCOMPARE(f.dialog->text("date"), QStringLiteral("01.06.2024"));
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::parishPlace);
        QCOMPARE(f.dialog->selectedPriestId(), std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(f.dialog->text("husbandName"), QStringLiteral("Marek Lis"));
        // An empty whole name gives way to the first and last name.
        QCOMPARE(f.dialog->text("wifeName"), QStringLiteral("Ola"));
        // The combined text is split at "oraz": the first name goes to the husband's witness, the
        // second to the wife's.
        QCOMPARE(f.dialog->text("husbandWitness"), QStringLiteral("Jan Nowak"));
        QCOMPARE(f.dialog->text("wifeWitness"), QStringLiteral("Ewa Kot"));
        // The dictated text is trimmed and put on a new line after the typed one.
        QCOMPARE(f.dialog->text("notes"), QStringLiteral("Dyspensa\nzapowiedzi wygłoszono"));
        QVERIFY(f.dialog->isHighlighted("husbandWitness"));
        // A second (refined) delivery keeps the first snapshot; a single witness key wins.
        f.dialog->applyDictatedFields({{"witness_1", "Adam Mak"}, {"witnesses", "X i Y"}, {"place", "Kraków, Mariacki"}});
        QCOMPARE(f.dialog->text("husbandWitness"), QStringLiteral("Adam Mak"));
        // "X i Y" is ignored as a whole because a single witness key came with it. Only the first
        // witness was given that way, so the second keeps the value from the earlier delivery.
        QCOMPARE(f.dialog->text("wifeWitness"), QStringLiteral("Ewa Kot"));
        // A place that names another church moves the choice away from the parish.
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::otherPlace);
        // One undo goes back to the state before the first delivery, not to the one between the
        // two: the number is empty again and the notes are only "Dyspensa".
        f.dialog->undoDictation();
        QCOMPARE(f.dialog->text("certificateNumber"), QString());
        QCOMPARE(f.dialog->text("notes"), QStringLiteral("Dyspensa"));
        QCOMPARE(f.dialog->text("priest"), before);
        // The selection is checked apart from the text, since restoring only the text would leave
        // p1 selected behind the label of p2.
        QCOMPARE(f.dialog->selectedPriestId(), std::optional<QString>(QStringLiteral("p2")));
        QCOMPARE(f.dialog->placeOption(), MarriageEditDialog::parishPlace);
        QVERIFY(!f.dialog->isHighlighted("husbandWitness"));
    }

    void scanFillCount()
    {
        DialogFixture f;
        f.open();
        ParishRecordDto e;
        e.firstName = QStringLiteral("Jan Kowalski");
        e.motherName = QStringLiteral("Anna Nowak");
        e.actNumber = QStringLiteral("");
        // One name more than the dialog has witness fields; they are taken by position, so "B"
        // becomes the wife's witness.
        e.godparentsOrWitnesses = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        e.placeOrParish = QString();
        QCOMPARE(f.dialog->fillFromScan(e), 5);
        QCOMPARE(f.dialog->text("wifeWitness"), QStringLiteral("B"));
        // A new dialog starts with the parish line as its place, so an empty text here shows that
        // an empty scanned value overwrites the default instead of being skipped.
        QCOMPARE(f.dialog->text("place"), QString());
    }

    // With SORVIA_MARRIAGE_SCREENSHOTS set to a folder: a picture of the dialog for looking at.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("SORVIA_MARRIAGE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        DialogFixture f;
        f.open();
        // Larger than the 700 by 900 of open(), so more of the form fits into the picture.
        f.holder->resize(720, 1000);
        f.fillRequired();
        f.dialog->applyDictatedFields({{"witnesses", "Jan Nowak oraz Ewa Kot"}});
        settleEvents(10);
        // The pause lets the window finish laying out and painting before it is grabbed.
        QTest::qWait(300);
        f.holder->grab().save(dir + QStringLiteral("/marriage_dialog.png"));
    }

    // ISO dates, with or without a time, and slashed dates become dd.MM.yyyy. Slashes are read day
    // first: 01/06/2024 is 1 June, not 6 January. Text that is no date is only trimmed, so the
    // user still sees what was heard or read, and blanks alone give an empty text.
    void dateTexts_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("iso") << "2024-06-01" << "01.06.2024";
        QTest::newRow("iso time") << "2024-06-01T10:00:00" << "01.06.2024";
        QTest::newRow("slashes") << "01/06/2024" << "01.06.2024";
        QTest::newRow("other") << " pierwszego czerwca " << "pierwszego czerwca";
        QTest::newRow("empty") << "  " << "";
    }
    void dateTexts()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // Called on the class itself, so these rows need neither a dialog nor the fixture.
        QCOMPARE(MarriageEditDialog::formatDateValue(in), out);
    }
};

SORVIA_TEST(MarriageEditDialogTest)
#include "test_marriage_edit_dialog.moc"
