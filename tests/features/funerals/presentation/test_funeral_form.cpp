/*
 * Drives the funeral act form and the bulk edit dialog through their public controls and checks
 * what ends up stored, shown or sent. A fixture prepares a parish with two priests and opens the
 * form inside a themed holder. A test then sets texts by field key, waits for save() and reads the
 * register back from the database rather than from the form. Errors are read from two places: the
 * shared form error provider for the whole form, and the visible labels for a single field. The
 * bulk edit cases need no fixture, because they work on plain values and on a dialog built on its
 * own.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/funerals/data/datasources/funeral_local_datasource.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/funerals/presentation/widgets/funeral_bulk_edit_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using funerals::Funeral;

namespace {

::Priest priest(const QString &id, const QString &first, const QString &last, std::optional<QString> title, bool main)
{
    ::Priest p;
    // The parish id is not set here; FormFixture stamps it on each priest once the configuration
    // is known.
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.title = title;
    p.isMain = main;
    return p;
}

// A named parish of a diocese with its priests, the register on a database of its own, and a form.
struct FormFixture : SetupFixture {
    // Kept as a member because the constructor hands the same object to the provider and adds the
    // priests afterwards; both sides must see one repository.
    std::shared_ptr<FakePriestRepository> priests = std::make_shared<FakePriestRepository>();
    // Declared in the derived struct, so it is destroyed before the members of SetupFixture that
    // the form was built on.
    std::unique_ptr<QWidget> holder;
    // A plain pointer that fieldError() and fillRequired() read. It is null until open() runs or a
    // test assigns it, so neither helper may be called earlier.
    FuneralFormDialog *dialog = nullptr;

    // The main priest is deliberately second in the default list: a form that merely took the
    // first entry would preselect p1 and fail the defaults test.
    explicit FormFixture(QList<::Priest> list = {priest("p1", "Jan", "Kowal", "ks.", false),
                                                 priest("p2", "Adam", "Nowak", "ks. prob.", true)})
    {
        // The override has to stand before the priest list is fetched below, otherwise the fetch
        // would not be answered by the fake repository.
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider,
                                                       std::make_shared<Shared<PriestRepository>>(priests));
        ParishConfiguration conf = configuration();
        conf.name = QStringLiteral("Parafia św. Anny");
        conf.diocese = QStringLiteral("Gdańska");
        setup().updateParishConfiguration(conf);
        // The configuration is read again after the update instead of passing conf, so the
        // selected parish is what the setup now holds.
        currentParishProvider(c).selectParish(configuration());
        settle();
        for (::Priest &p : list) {
            // The list is fetched by parish id, so each priest gets the id of the configured
            // parish before it enters the repository.
            p.parishId = configuration().id;
            priests->priests << p;
        }
        // Waited for, so that a form opened by a test already finds the priests and can preselect
        // one.
        awaitFuture(priestListNotifierProvider(c).fetchPriests(configuration().id));
    }
    // Without an argument the form starts a new act; with one it edits that act.
    FuneralFormDialog *open(const std::optional<Funeral> &act = std::nullopt)
    {
        dialog = new FuneralFormDialog(c, act);
        // reset() deletes the previous holder only after the new one is built. A test that wants
        // the old form gone before the next one opens must clear the holder itself.
        holder.reset(SetupFixture::themed(dialog, {760, 1000}));
        settleEvents(5);
        return dialog;
    }
    // Turns an absent error into an empty string, so a test can compare with QString() to say that
    // the save raised no general error.
    QString generalError() { return formErrorProvider(c).state().generalError.value_or(QString()); }
    // The argument is the beginning of a message, not a field key. fieldRules() passes the whole
    // expected message and then compares for equality, so a label with extra text after it still
    // fails. An empty result means that no visible label matched, for which the form has to be on
    // screen.
    QString fieldError(const QString &key)
    {
        // A field's own message is the label under its input.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (l->isVisible() && l->text().startsWith(key))
                return l->text();
        return {};
    }
    // Reads by id, whatever the parish, which is how the edit test finds an act of "other-parish".
    // The result is empty for an unknown id, so a caller that dereferences it must know the act
    // exists.
    std::optional<Funeral> stored(const QString &id)
    {
        return awaitFuture(funerals::FuneralLocalDatasource(database()).getById(id));
    }
    // Asks for the acts of the configured parish only; use stored() for an act that belongs
    // elsewhere.
    QList<Funeral> all() { return awaitFuture(funerals::FuneralLocalDatasource(database()).fetchAll(configuration().id)); }
    // Three texts are enough to save a new act, because the dates and the priest are already
    // filled by the form's defaults. It overwrites the number and both names, so call it before
    // setting a value under test in one of those fields.
    void fillRequired(const QString &number = QStringLiteral("5/2024"))
    {
        dialog->setText(QStringLiteral("funeralActNumber"), number);
        dialog->setText(QStringLiteral("deceasedFirstName"), QStringLiteral("Józef"));
        dialog->setText(QStringLiteral("deceasedLastName"), QStringLiteral("Wiśniewski"));
    }
    // Each act made here has the number 3/2024, so two of them in one parish collide unless the
    // caller changes one. The diocese differs from the configured one, which lets a test tell a
    // stored value from a default. The burial place is left unset.
    Funeral act(const QString &id, const QString &parish) const
    {
        Funeral f;
        f.id = id;
        f.parishId = parish;
        f.funeralActNumber = QStringLiteral("3/2024");
        f.deceasedFirstName = QStringLiteral("Anna");
        f.deceasedLastName = QStringLiteral("Lis");
        f.priestTitle = QStringLiteral("ks.");
        f.priestPerforming = QStringLiteral("ks. Jan Kowal");
        f.diocese = QStringLiteral("Pelplińska");
        f.birthDate = db::DateTime(QDateTime(QDate(1940, 3, 15), QTime(0, 0)));
        f.deathDate = db::DateTime(QDateTime(QDate(2024, 5, 14), QTime(0, 0)));
        f.funeralDate = db::DateTime(QDateTime(QDate(2024, 5, 18), QTime(10, 30)));
        f.createdAt = f.updatedAt = db::DateTime(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
        return f;
    }
};

} // namespace

// Qt Test runs each private slot as a test case and takes the rows for fieldRules() from
// fieldRules_data(). Every case that runs builds its own FormFixture, so no act, error or override
// carries over to the next.
class FuneralFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewActOpensWithTheParishDefaults()
    {
        FormFixture f;
        FuneralFormDialog *d = f.open();
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(d->text(QStringLiteral("deathDate")), today);
        QCOMPARE(d->text(QStringLiteral("funeralDate")), today + QStringLiteral(" 12:00"));
        QCOMPARE(d->funeralTime()->time(), QTime(12, 0));
        // The text joins title, first name and last name of the priest marked as main.
        QCOMPARE(d->text(QStringLiteral("priestPerforming")), QStringLiteral("ks. prob. Adam Nowak"));
        QCOMPARE(d->text(QStringLiteral("burialPlace")), QStringLiteral("Parafia św. Anny"));
        QCOMPARE(d->text(QStringLiteral("diocese")), QStringLiteral("Gdańska"));
        QVERIFY(d->publishedSwitch()->isChecked() && d->onlineSwitch()->isChecked());
    }

    void aNewActIsStoredWithTheFormsValues()
    {
        FormFixture f;
        FuneralFormDialog *d = f.open();
        f.fillRequired();
        d->setText(QStringLiteral("rosaryDateTime"), QStringLiteral("18.05.2024 17:30"));
        // An optional time that cannot be read does not block the save: it is stored as no value,
        // as checked below. The required dates behave differently, see fieldRules_data().
        d->setText(QStringLiteral("churchCeremonyDateTime"), QStringLiteral("słowo"));
        d->setText(QStringLiteral("birthDate"), QString());
        // The time has its own editor beside the date text. The default is 12:00, so finding 10:15
        // in the stored act proves that a change in the editor reaches the saved value.
        d->funeralTime()->setTime(QTime(10, 15));
        awaitFuture(d->save());
        QCOMPARE(f.generalError(), QString());
        const QList<Funeral> all = f.all();
        QCOMPARE(all.size(), 1);
        const Funeral &saved = all.first();
        QCOMPARE(saved.parishId, f.configuration().id);
        QCOMPARE(saved.rosaryDateTime, db::DateTime(QDateTime(QDate(2024, 5, 18), QTime(17, 30))));
        QCOMPARE(saved.churchCeremonyDateTime, std::nullopt);
        QCOMPARE(saved.funeralDate.toQDateTime().time(), QTime(10, 15));
        // An empty birth date is kept unknown (as an import's empty cell), not the day of saving,
        // and opens empty again.
        QCOMPARE(saved.birthDate, funerals::unknownBirthDate());
        // The title stays empty on a new act even though the preselected priest's text begins with
        // one; only an edited act carries a title over.
        QCOMPARE(saved.priestTitle, QString());
        QCOMPARE(saved.diocese, QStringLiteral("Gdańska"));
        // A new act gets its id from the form, as a random (version 4) UUID.
        QVERIFY(QUuid(saved.id).version() == QUuid::Random);
        // The first form is closed before the saved act is opened in a second one.
        f.holder.reset();
        QCOMPARE(f.open(saved)->text(QStringLiteral("birthDate")), QString());
    }

    // Each row changes one field of an otherwise valid form. Blanks count as nothing for the
    // required check, so " " is refused as a lacking number, while " 12/2024 " passes with its
    // outer blanks. An empty death date is accepted, but an unreadable one is refused.
    void fieldRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // "": saved
        QTest::newRow("inner blank in the number") << "funeralActNumber" << "12 /2024"
                                                   << "Numer aktu zgonu może zawierać tylko cyfry, litery, myślniki i ukośniki";
        QTest::newRow("number with a letter") << "funeralActNumber" << "12-A/2024" << "";
        QTest::newRow("blanks around the number") << "funeralActNumber" << " 12/2024 " << "";
        QTest::newRow("no number") << "funeralActNumber" << " " << "Numer aktu zgonu jest wymagany";
        QTest::newRow("short name") << "deceasedFirstName" << "J" << "Imię zmarłego musi mieć co najmniej 2 znaki";
        QTest::newRow("no priest") << "priestPerforming" << "  " << "Kapłan jest wymagane";
        QTest::newRow("unreadable birth") << "birthDate" << "wczoraj" << "Nieprawidłowa data urodzenia";
        // Well formed but not a real day: February has no 31st, so the check has to go through the
        // calendar and not just the pattern.
        QTest::newRow("unreadable death") << "deathDate" << "31.02.2024" << "Nieprawidłowa data zgonu";
        QTest::newRow("unreadable funeral") << "funeralDate" << "jutro" << "Nieprawidłowa data pogrzebu";
        QTest::newRow("iso funeral") << "funeralDate" << "2024-05-18 10:00" << "";
        QTest::newRow("empty death") << "deathDate" << "" << "";
    }
    void fieldRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        FormFixture f;
        FuneralFormDialog *d = f.open();
        f.fillRequired();
        // Must follow fillRequired(), which would otherwise overwrite the row's number or first
        // name with a valid one.
        d->setText(key, value);
        awaitFuture(d->save());
        if (message.isEmpty()) {
            QCOMPARE(f.all().size(), 1);
            // The number is stored exactly as typed: the row " 12/2024 " expects its outer blanks
            // back, so trimming serves the checks and not the stored text.
            if (key == QLatin1String("funeralActNumber"))
                QCOMPARE(f.all().first().funeralActNumber, value);
        } else {
            // A refused save must do both: leave the register empty and show the message at the
            // field.
            QVERIFY(f.all().isEmpty());
            QCOMPARE(f.fieldError(message), message);
        }
    }

    void aDuplicateNumberKeepsTheDialogOpen()
    {
        FormFixture f;
        // Takes the number 3/2024 in the parish the form will save to; the clash below depends on
        // both being the same.
        awaitFuture(funerals::funeralNotifierProvider(f.c).addFuneral(f.act(QStringLiteral("x"), f.configuration().id)));
        UiKitWindow w;
        w.showEmpty();
        // This is the static open(), which shows the form in a modal host and returns a future
        // that finishes when the dialog closes. The form itself is not returned, so it is looked
        // up among the top-level widgets.
        auto closed = FuneralFormDialog::open(f.c, w.get(), std::nullopt);
        FuneralFormDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<ModalDialogHost *>(top); host && host->isVisible())
                    if ((d = qobject_cast<FuneralFormDialog *>(host->content())))
                        return true;
            return false;
        }));
        // Lets the fixture's helpers work on this form. The holder stays empty, so the fixture
        // does not own it.
        f.dialog = d;
        // The leading blank is intended: " 3/2024" must still clash with the stored 3/2024, and
        // the message quotes the number without the blank.
        f.fillRequired(QStringLiteral(" 3/2024"));
        awaitFuture(d->save());
        QVERIFY(f.generalError().startsWith(QStringLiteral("Numer aktu zgonu / pogrzebu \"3/2024\" już istnieje")));
        QVERIFY(!closed.isFinished());
        f.fillRequired(QStringLiteral("4/2024"));
        awaitFuture(d->save());
        // With a free number the same dialog saves, closes and yields true, which shows that the
        // earlier refusal left it usable.
        QVERIFY(awaitFuture(closed));
    }

    void anEditKeepsItsParishTitleAndStoredTime()
    {
        FormFixture f;
        // The act belongs to a parish other than the selected one, so a save that filled in the
        // current parish would change parishId and be caught.
        const Funeral stored = f.act(QStringLiteral("e1"), QStringLiteral("other-parish"));
        awaitFuture(funerals::funeralNotifierProvider(f.c).addFuneral(stored));
        FuneralFormDialog *d = f.open(stored);
        QCOMPARE(d->text(QStringLiteral("priestPerforming")), QStringLiteral("ks. Jan Kowal"));
        QCOMPARE(d->text(QStringLiteral("funeralDate")), QStringLiteral("18.05.2024 10:30"));
        // The stored act has no burial place, so the form offers the parish name here, whereas the
        // stored diocese wins over the configured one.
        QCOMPARE(d->text(QStringLiteral("burialPlace")), QStringLiteral("Parafia św. Anny"));
        QCOMPARE(d->text(QStringLiteral("diocese")), QStringLiteral("Pelplińska"));
        d->setText(QStringLiteral("priestPerforming"), QStringLiteral("ks. Adam Nowak"));
        awaitFuture(d->save());
        QCOMPARE(f.generalError(), QString());
        const Funeral saved = *f.stored(QStringLiteral("e1"));
        QCOMPARE(saved.parishId, QStringLiteral("other-parish"));
        // Only the performing priest's text was edited; the separate title keeps its stored value.
        QCOMPARE(saved.priestTitle, QStringLiteral("ks."));
        QCOMPARE(saved.priestPerforming, QStringLiteral("ks. Adam Nowak"));
        // Guards the round trip through text and time editor: 10:30 must come back as 10:30 and
        // not as the 12:00 default.
        QCOMPARE(saved.funeralDate, stored.funeralDate);
        QCOMPARE(saved.createdAt, stored.createdAt);
    }

    void anEditPatchesTheServerOnlyAfterItsLocalSave()
    {
        FormFixture f;
        auto &list = funerals::funeralNotifierProvider(f.c);
        awaitFuture(list.addFuneral(f.act(QStringLiteral("e1"), f.configuration().id)));
        Funeral second = f.act(QStringLiteral("e2"), f.configuration().id);
        // Without its own number the second act would clash with e1 while being added.
        second.funeralActNumber = QStringLiteral("4/2024");
        second.notes = QStringLiteral("stare");
        awaitFuture(list.addFuneral(second));
        // Filters the recorded requests anew on each call, so it can be asked before and after a
        // save.
        auto patches = [&] {
            QList<QJsonObject> sent;
            for (const RecordedRequest &r : f.backend.requests)
                if (r.path.endsWith("/applyPatch"))
                    sent << r.json().toObject();
            return sent;
        };
        FuneralFormDialog *d = f.open(second);
        // Refused here (the number is taken): the server's copy is left alone.
        d->setText(QStringLiteral("funeralActNumber"), QStringLiteral("3/2024"));
        awaitFuture(d->save());
        QVERIFY(f.generalError().startsWith(QStringLiteral("Numer aktu zgonu / pogrzebu \"3/2024\" już istnieje")));
        // Gives a wrongly sent request time to show up; checking at once would prove little.
        settleEvents(10);
        QVERIFY(patches().isEmpty());
        // Stored: one patch of the act, a cleared field sent as null.
        d->setText(QStringLiteral("funeralActNumber"), QStringLiteral("4/2024"));
        d->setText(QStringLiteral("notes"), QString());
        awaitFuture(d->save());
        // Polled, since the request may be recorded only after save() has finished.
        QTRY_COMPARE(patches().size(), 1);
        const QJsonObject sent = patches().first();
        QCOMPARE(sent.value("table").toString(), QStringLiteral("funerals"));
        QCOMPARE(sent.value("recordId").toString(), QStringLiteral("e2"));
        // A key that is absent reads as undefined in QJsonObject, for which isNull() is false. The
        // check therefore passes only if notes was sent explicitly as null.
        QVERIFY(sent.value("patch").toObject().value("notes").isNull());
        QVERIFY(!f.stored(QStringLiteral("e2"))->notes);
    }

    void presenceAndLockOnlyWhileAnEditedActIsOpen()
    {
        FormFixture f;
        QStringList calls;
        QJsonObject presence;
        // Each port notes its name in calls, so the tests below compare order as well as content.
        // The lambdas capture the locals by reference, so a form using them must not outlive this
        // function.
        RecordEditSession::Ports ports;
        ports.subscribe = [&] { calls << "subscribe"; return QtFuture::makeReadyFuture(); };
        ports.track = [&](const QJsonObject &state) { calls << "track"; presence = state; return QtFuture::makeReadyFuture(); };
        ports.untrack = [&] { calls << "untrack"; };
        ports.leave = [&] { calls << "leave"; };
        // Answers that the lock was not obtained, the case in which the form must still let the
        // user save.
        ports.acquireLock = [&] { calls << "lock"; return QtFuture::makeReadyFuture(false); };
        ports.refreshLock = [&] { calls << "refresh"; };
        ports.releaseLock = [&] { calls << "release"; };

        // A new act joins nothing and gives nothing back.
        delete new FuneralFormDialog(f.c, std::nullopt, nullptr, ports);
        settleEvents(5);
        QVERIFY(calls.isEmpty());

        // An edited act: channel, presence, lock (stays editable even though refused), refresh.
        auto *d = new FuneralFormDialog(f.c, f.act(QStringLiteral("e1"), f.configuration().id), nullptr, ports);
        QTRY_COMPARE(calls, (QStringList{"subscribe", "track", "lock"}));
        QCOMPARE(presence.value("record_id").toString(), QStringLiteral("e1"));
        QVERIFY(presence.value("editing").toBool());
        // The refresh runs although the lock was refused.
        QTRY_VERIFY(d->editSession()->isRefreshing());
        QCOMPARE(d->editSession()->refreshInterval(), 30000);
        QVERIFY(d->saveButton()->isEnabled());
        // Cleared so that the final comparison covers just the calls made while the form is
        // destroyed: presence is withdrawn, then the channel left, then the lock released.
        calls.clear();
        delete d;
        settleEvents(5);
        QCOMPARE(calls, (QStringList{"untrack", "leave", "release"}));
    }

    void dictationFillsAppendsAndOneUndoRestores()
    {
        FormFixture f;
        FuneralFormDialog *d = f.open();
        d->setText(QStringLiteral("notes"), QStringLiteral("Rodzina: syn"));
        d->setText(QStringLiteral("funeralActNumber"), QStringLiteral("1/2024"));
        // Incoming keys are mapped to form fields: "parish" lands in the diocese and replaces the
        // default, while notes are appended on a new line. The typed number 1/2024 survives both
        // number keys, the empty one and 9/2024, and is not highlighted.
        d->applyDictatedFields({{"funeral_act_number", ""}, {"act_number", "9/2024"}, {"first_name", "Jan"},
                                {"parish", "Pelplińska"}, {"notes", "zaopatrzony"}});
        QCOMPARE(d->text(QStringLiteral("funeralActNumber")), QStringLiteral("1/2024"));
        QCOMPARE(d->text(QStringLiteral("deceasedFirstName")), QStringLiteral("Jan"));
        QCOMPARE(d->text(QStringLiteral("diocese")), QStringLiteral("Pelplińska"));
        QCOMPARE(d->text(QStringLiteral("notes")), QStringLiteral("Rodzina: syn\nzaopatrzony"));
        QVERIFY(d->isHighlighted(QStringLiteral("deceasedFirstName")) && !d->isHighlighted(QStringLiteral("funeralActNumber")));
        d->applyDictatedFields({{"last_name", "Lis"}, {"cemetery", "Komunalny"}});
        QCOMPARE(d->text(QStringLiteral("cemeteryName")), QStringLiteral("Komunalny"));
        // One undo covers both dictations. It returns to the state before the first: names empty,
        // the typed note alone and the default diocese back.
        d->undoDictation();
        QCOMPARE(d->text(QStringLiteral("deceasedFirstName")), QString());
        QCOMPARE(d->text(QStringLiteral("deceasedLastName")), QString());
        QCOMPARE(d->text(QStringLiteral("notes")), QStringLiteral("Rodzina: syn"));
        QCOMPARE(d->text(QStringLiteral("diocese")), QStringLiteral("Gdańska"));
        QVERIFY(!d->isHighlighted(QStringLiteral("deceasedFirstName")));
    }

    void aScanFillsWhatItRecognised()
    {
        FormFixture f;
        FuneralFormDialog *d = f.open();
        ParishRecordDto entry;
        entry.firstName = QStringLiteral("Jan");
        entry.lastName = QStringLiteral("Lis");
        entry.dateOfSacrament = QStringLiteral("14.05.2024");
        entry.actNumber = QString();
        // The count is of fields filled: two names and the date. The empty act number adds
        // nothing. The date goes into the death date, and unlike dictation a scan leaves no
        // highlight.
        QCOMPARE(d->fillFromScan(entry), 3);
        QCOMPARE(d->text(QStringLiteral("deathDate")), QStringLiteral("14.05.2024"));
        QVERIFY(!d->isHighlighted(QStringLiteral("deceasedFirstName")));
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("SORVIA_FUNERAL_SCREENSHOTS");
        // Runs only when the variable names a directory, which has to exist, since saving a pixmap
        // does not create one.
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        FormFixture f;
        auto *d = f.open();
        f.fillRequired();
        d->applyDictatedFields({{"notes", "Zaopatrzony sakramentami"}, {"cemetery", "Cmentarz Komunalny"}});
        f.holder->resize(760, 1200);
        settleEvents(10);
        QTest::qWait(900);
        f.holder->grab().save(dir + "/funeral_form.png");
    }
};

// applied() takes the acts, the choices and the time and returns changed copies, so its results
// can be compared whole without a database.
class FuneralBulkEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applyingTheTickedFields()
    {
        Funeral a;
        a.id = QStringLiteral("a");
        a.notes = QStringLiteral("A");
        a.priestPerforming = QStringLiteral("ks. X");
        a.funeralDate = db::DateTime(QDateTime(QDate(2024, 5, 18), QTime(10, 30)));
        // Starts as synced so that the reset of the flag by an edit is visible.
        a.isSynced = true;
        Funeral b = a;
        b.id = QStringLiteral("b");
        b.notes.reset();
        const db::DateTime now = db::DateTime::nowLocal();

        RegisterBulkEditDialog::Choices emptyPriest;
        // A blank priest keeps the old one, "ks. X", yet the act still counts as edited: it
        // becomes unsynced and gets the new time.
        emptyPriest.texts.insert(QStringLiteral("priest"), QStringLiteral("  "));
        const QList<Funeral> same = FuneralBulkEditDialog::applied({a}, emptyPriest, now);
        Funeral expected = a;
        expected.isSynced = false;
        expected.updatedAt = now;
        QCOMPARE(same, QList<Funeral>{expected});

        RegisterBulkEditDialog::Choices append;
        append.texts.insert(QStringLiteral("notes"), QStringLiteral("B"));
        append.dates.insert(QStringLiteral("date"), QDate(2024, 6, 1));
        // Appending depends on what is there: "A" plus "B" gives "A\nB", while the act without
        // notes gets plain "B" with no leading line break. The chosen date replaces date and time
        // together, so 10:30 becomes 00:00.
        const QList<Funeral> appended = FuneralBulkEditDialog::applied({a, b}, append, now);
        QCOMPARE(appended.at(0).notes, QStringLiteral("A\nB"));
        QCOMPARE(appended.at(1).notes, QStringLiteral("B"));
        QCOMPARE(appended.at(0).funeralDate, db::DateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0))));

        // Turning append off replaces the notes: "A" becomes "B".
        append.appendNotes = false;
        QCOMPARE(FuneralBulkEditDialog::applied({a}, append, now).first().notes, QStringLiteral("B"));
    }

    void theButtonFollowsTheTicks()
    {
        std::unique_ptr<RegisterBulkEditDialog> one(FuneralBulkEditDialog::build(1));
        QCOMPARE(one->summaryLabel()->text(), QStringLiteral("Zaznaczono 1 rekord. Wybierz pola do zmiany."));
        QCOMPARE(one->applyButton()->text(), QStringLiteral("Zastosuj (1)"));
        std::unique_ptr<RegisterBulkEditDialog> three(FuneralBulkEditDialog::build(3));
        QCOMPARE(three->summaryLabel()->text(), QStringLiteral("Zaznaczono 3 rekordów. Wybierz pola do zmiany."));
        // The button needs at least one ticked field, however many acts were selected.
        QVERIFY(!three->applyButton()->isEnabled());
        three->check(QStringLiteral("notes"))->setChecked(true);
        QVERIFY(three->applyButton()->isEnabled());
        three->check(QStringLiteral("notes"))->setChecked(false);
        QVERIFY(!three->applyButton()->isEnabled());
        // Values typed in a section then unticked are not applied.
        three->lineField(QStringLiteral("burial"))->setText(QStringLiteral("Puck"));
        // Another section is ticked, so the choices are not empty merely because nothing was
        // chosen.
        three->check(QStringLiteral("priest"))->setChecked(true);
        QVERIFY(!three->choices().texts.contains(QStringLiteral("burial")));
    }
};

SORVIA_TEST(FuneralFormTest)
SORVIA_TEST(FuneralBulkEditTest)

#include "test_funeral_form.moc"
