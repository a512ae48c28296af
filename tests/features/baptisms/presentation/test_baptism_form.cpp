/*
 * Tests the baptism form, from the notifier that holds the act being edited to the dialog with its
 * fields, and the ways of filling it: typing, an imported act, dictation and a scan. A test
 * usually builds the fixture, opens a form on a new or stored act, sets fields by key and saves.
 * It then looks at the calls and records of the fake repository and at the error state for the
 * outcome. The dialog, the notifiers and the errors share one provider container, so overrides
 * must be in place before the form is opened.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/validated_fields.h"
#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/baptisms/presentation/widgets/validated_dropdown_field.h"
#include "features/baptisms/presentation/notifiers/baptism_form_notifier.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/dictation/data/dictation_parser_service.h"
#include "features/dictation/data/voice_dictation_native.h"
#include "features/dictation/scripted_speech_engine.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using baptisms::Baptism;

namespace {

::Priest priest(const QString &id, const QString &first, const QString &last, std::optional<QString> title, bool main)
{
    ::Priest p;
    // The parish id stays unset here; FormFixture fills it in before it stores the priest.
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.title = title;
    p.isMain = main;
    return p;
}

// A named parish with an address and its priests, the register in memory, and a form.
struct FormFixture : BaptismUiFixture {
    // Serves the priest list behind the form's officiant choice, and is filled by the constructor.
    std::shared_ptr<FakePriestRepository> priests = std::make_shared<FakePriestRepository>();
    // Owns the themed widget that shows the form, and so decides how long the form lives.
    std::unique_ptr<QWidget> holder;
    // Does not own the form. After holder.reset() it points at a destroyed form until open() or
    // the test sets it again.
    BaptismFormDialog *dialog = nullptr;

    // The pastor is second in the list, so a form that simply took the first priest would be
    // noticed.
    explicit FormFixture(QList<::Priest> list = {priest("p1", "Jan", "Kowal", "Ks.", false),
                                                 priest("p2", "Adam", "Nowak", "Ks. prob.", true)})
    {
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider,
                                                       std::make_shared<Shared<PriestRepository>>(priests));
        ParishConfiguration conf = configuration();
        conf.name = QStringLiteral("Parafia św. Anny");
        // The blanks around the street are deliberate: the parish text built from it must come out
        // trimmed.
        conf.addressStreet = QStringLiteral(" ul. Kościelna 1 ");
        conf.addressPostalCode = QStringLiteral("80-001");
        conf.addressCity = QStringLiteral("Gdańsk");
        setup().updateParishConfiguration(conf);
        // The base constructor has already selected "test_parish". Selecting the stored
        // configuration replaces it, so new acts are saved under configuration().id.
        currentParishProvider(c).selectParish(configuration());
        settle();
        for (::Priest &p : list) {
            p.parishId = configuration().id;
            priests->priests << p;
        }
        // The priests must be loaded before a form opens, as the form picks its default officiant
        // from them.
        awaitFuture(priestListNotifierProvider(c).fetchPriests(configuration().id));
    }
    BaptismFormDialog *open(const std::optional<Baptism> &act = std::nullopt)
    {
        // Without an act the form starts a new one; with an act it edits that one.
        dialog = new BaptismFormDialog(c, act);
        // The new form is built before reset() destroys the previous one, so for a moment two
        // forms use the same container. A test that wants the old one gone first resets the holder
        // itself.
        holder.reset(SetupFixture::themed(dialog, {700, 900}));
        settleEvents(5);
        return dialog;
    }
    BaptismFormNotifier &form() { return baptismFormNotifierProvider(c); }
    // An empty text means that the form has no form-level error; faults of single fields are not
    // reported here.
    QString generalError() { return formErrorProvider(c).state().generalError.value_or(QString()); }
    // Without a match this gives a default act, so a save that did not happen shows up in the
    // comparisons that follow.
    Baptism stored(const QString &number) const
    {
        for (const Baptism &b : repository->records)
            if (b.baptismNumber == number)
                return b;
        return {};
    }
    // Fills what a valid new act needs.
    void fillRequired(const QString &number = QStringLiteral("5/2024"))
    {
        // The baptism date, place, officiant, religions and parents' connection are left out
        // because a new form already has defaults for them.
        const QHash<QString, QString> values{{"baptismNumber", number},  {"baptizedFirstName", "Zofia"},
                                             {"baptizedLastName", "Mazur"}, {"birthCertificateNumber", "USC/1/2024"},
                                             {"fatherFirstName", "Piotr"}, {"fatherLastName", "Mazur"},
                                             {"fatherAddress", "ul. Długa 1"}, {"motherFirstName", "Anna"},
                                             {"motherLastName", "Mazur"},  {"motherAddress", "ul. Długa 1"},
                                             {"godfatherFirstName", "Marek"}, {"godfatherLastName", "Lis"},
                                             {"godfatherAddress", "Sopot"}, {"godmotherFirstName", "Ewa"},
                                             {"godmotherLastName", "Lis"}, {"godmotherAddress", "Gdynia"}};
        // A QHash has no fixed order, so the result must not depend on which field is filled
        // first.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            dialog->setText(it.key(), it.value());
    }
};

} // namespace

class BaptismFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the faulty field scrolled out of sight, a refused save brings it into view and
    // focuses it; a form-level refusal scrolls back to its box at the top.
    void aRefusedSaveIsInView()
    {
        FormFixture f;
        f.open();
        // hasFocus() is true only in the active window, so the focus check below needs the window
        // activated first.
        f.holder->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.holder.get()));
        f.fillRequired();
        // Leaves exactly one required field empty, so the refusal can be about nothing else.
        f.dialog->setText(QStringLiteral("godmotherLastName"), QString());
        auto *area = qobject_cast<QScrollArea *>(f.dialog->content());
        QVERIFY(area);
        QWidget *input = f.dialog->field(QStringLiteral("godmotherLastName"))->input();
        // Maps the widget into the viewport's coordinates and asks for its whole rectangle; a
        // widget cut off at the edge counts as not in view.
        auto inView = [&](QWidget *w) {
            const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            return area->viewport()->rect().contains(r);
        };
        // Proves that the field starts out of sight; otherwise the check after the save would hold
        // without any scrolling.
        area->verticalScrollBar()->setValue(0);
        QVERIFY(!inView(input));
        // Presses the real button instead of calling save(), so the path from the click is covered
        // too.
        f.dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        settleEvents();
        QVERIFY(inView(input));
        QVERIFY(input->hasFocus());
        QVERIFY(f.repository->calls.isEmpty());

        f.dialog->setText(QStringLiteral("godmotherLastName"), QStringLiteral("Lis"));
        // Both dates are valid on their own, but the baptism on 1 March comes a day before the
        // birth on 2 March. No single field is at fault, so the error belongs to the whole form.
        f.dialog->setText(QStringLiteral("birthDate"), QStringLiteral("02.03.2024"));
        f.dialog->setText(QStringLiteral("baptismDate"), QStringLiteral("01.03.2024"));
        // Scrolls to the far end, so that the error box at the top has to be brought back into
        // view.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        f.dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        settleEvents();
        QCOMPARE(f.generalError(), QStringLiteral("Data chrztu nie może być wcześniejsza niż data urodzenia dziecka."));
        QWidget *box = f.dialog->findChild<QWidget *>(QStringLiteral("formErrorBox"));
        QVERIFY(box && box->isVisible());
        QVERIFY(inView(box));
        QVERIFY(f.repository->calls.isEmpty());
    }

    void formStateSave()
    {
        FormFixture f;
        // Works on the notifier alone, without a dialog, so the state and the saving rules are
        // tested apart from the fields.
        BaptismFormNotifier &form = f.form();
        form.reset();
        QVERIFY(form.state().id.isEmpty());
        QCOMPARE(form.state().parishId, f.configuration().id);
        QCOMPARE(form.state().parentsConnection, ParentsConnectionType::catholicMarriage);
        form.updateBaptismNumber(QStringLiteral(" 12/2024"));
        // The save answers with an optional error message, so an empty result means success.
        QVERIFY(!awaitFuture(form.saveBaptism()));
        form.updateBaptismNumber(QStringLiteral("12/2024 "));
        // Numbers that differ only by blanks around them give the same id.
        const auto second = awaitFuture(form.saveBaptism());
        QVERIFY(f.repository->calls.first().startsWith(QStringLiteral("add ")));
        QCOMPARE(f.repository->records.first().id, baptisms::newBaptismId(f.configuration().id, QStringLiteral("12/2024")));
        QVERIFY(form.state().id.isEmpty()); // the state keeps no id
        // Equal entries mean the same id was derived twice, and that the second save was again an
        // add. The fake takes a repeated id without complaint, which lets both calls be seen.
        QCOMPARE(f.repository->calls.at(1), f.repository->calls.at(0));
        Q_UNUSED(second);

        // With an id the act is updated, whatever its number.
        BaptismFormNotifier::Deps deps;
        // Replaces the store with functions that just note which of the two was called; they keep
        // a reference to this list, so it must outlive the notifiers below.
        QStringList calls;
        deps.add = [&](const Baptism &) { calls << "add"; return async::ready(Result<Unit>(Unit{})); };
        deps.update = [&](const Baptism &b) { calls << "update " + b.id; return async::ready(Result<Unit>(Unit{})); };
        // With neither a current parish nor one from the setup, the save stops with the message
        // before it calls add or update.
        deps.currentParishId = [] { return std::optional<QString>(); };
        deps.setupParishId = [] { return std::optional<QString>(); };
        deps.newId = [](const QString &, const QString &) { return QStringLiteral("new"); };
        BaptismFormNotifier bare(deps);
        QCOMPARE(awaitFuture(bare.saveBaptism()), BaptismFormNotifier::missingParishMessage);
        QVERIFY(calls.isEmpty());
        // The current parish is still missing, so the parish of the setup is used as the fallback.
        deps.setupParishId = [] { return std::optional<QString>("setup-parish"); };
        BaptismFormNotifier withSetup(deps);
        QVERIFY(!awaitFuture(withSetup.saveBaptism()));
        QCOMPARE(calls, QStringList{"add"});
        // Takes a copy of the state, gives it an id and puts it back; the id alone turns the next
        // save from an add into an update.
        auto model = withSetup.state();
        model.id = QStringLiteral("x");
        withSetup.setState(model);
        QVERIFY(!awaitFuture(withSetup.saveBaptism()));
        QCOMPARE(calls.last(), QStringLiteral("update x"));
    }

    void personSetters()
    {
        FormFixture f;
        BaptismFormNotifier &form = f.form();
        // A member left out of the update keeps its stored value, so the second call changes the
        // address and leaves name and age alone.
        form.updateFather({.firstName = QStringLiteral("Jan"), .age = std::optional<int>(40)});
        form.updateFather({.address = QStringLiteral("ul. Nowa 2")});
        QCOMPARE(form.state().father.firstName, QStringLiteral("Jan"));
        QCOMPARE(form.state().father.age, 40);
        // An age that is given but empty clears the stored one, which is different from not giving
        // it.
        form.updateFather({.age = std::optional<int>()});
        QVERIFY(!form.state().father.age);
        QCOMPARE(form.state().father.address, QStringLiteral("ul. Nowa 2"));
        form.updatePriest(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Ks."));
        // The officiant is replaced as a whole: passing no title removes the old "Ks.".
        form.updatePriest(QStringLiteral("A"), QStringLiteral("B"), std::nullopt);
        QVERIFY(!form.state().priest.title);
    }

    void newActDefaults()
    {
        FormFixture f;
        auto *d = f.open();
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Dodaj Nowy Chrzest"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("Dodaj"));
        QCOMPARE(d->placeOption(), BaptismFormDialog::parishPlace);
        // Name, street, and postal code with city are joined by commas, with the street trimmed.
        const QString parish = QStringLiteral("Parafia św. Anny, ul. Kościelna 1, 80-001 Gdańsk");
        QCOMPARE(d->parishText(), parish);
        QCOMPARE(f.form().state().birthPlace, parish);
        // p2 is chosen for being the main priest, although p1 comes before it.
        QCOMPARE(d->selectedPriestId(), QStringLiteral("p2")); // the pastor
        QCOMPARE(d->priestCombo()->currentText(), QStringLiteral("Ks. prob. Adam Nowak (proboszcz)"));
        QCOMPARE(f.form().state().priest.lastName, QStringLiteral("Nowak"));
        for (const char *k : {"fatherReligion", "motherReligion", "godfatherReligion", "godmotherReligion"})
            QCOMPARE(d->text(QString::fromLatin1(k)), QStringLiteral("Rzymskokatolickie"));
        QCOMPARE(d->text("baptismDate"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(d->connectionField()->value(), ParentsConnectionType::catholicMarriage);
        QVERIFY(!d->noPriestsNote()->isVisible());
    }

    void noPriestsShowsOnlyInny()
    {
        // The empty list has to be typed out, since plain braces could be read as the fixture's
        // default argument or another constructor.
        FormFixture f(QList<::Priest>{});
        auto *d = f.open();
        QCOMPARE(d->priestCombo()->count(), 1);
        QCOMPARE(d->priestCombo()->itemText(0), QStringLiteral("Inny"));
        QVERIFY(d->noPriestsNote()->isVisible());
        QCOMPARE(d->noPriestsNote()->text(),
                 QStringLiteral("Brak kapłanów w parafii. Dodaj w Ustawieniach Parafii lub wybierz \"Inny\"."));
        // "Inny", the only entry shown, is chosen: its name field is there at once.
        QVERIFY(d->isOtherPriest());
        // isVisibleTo() asks whether the field is hidden within the form, whatever the state of
        // the window or the scroll position.
        QVERIFY(d->field("priestFullName")->isVisibleTo(d));
        // Choosing the entry that is already chosen must not hide the name field.
        d->choosePriest(BaptismFormDialog::otherPriest);
        QVERIFY(d->field("priestFullName")->isVisibleTo(d));
    }

    void matchPriest_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("match");
        // Names are compared without regard to case and outer blanks. The title matters just
        // between priests of the same name: "o." picks p3 with its "O.", while "bp" fits neither
        // and falls back to the first, p1.
        QTest::newRow("case and spaces") << " jan " << "KOWAL" << "" << "p1";
        QTest::newRow("same title wins") << "Jan" << "Kowal" << "o." << "p3";
        QTest::newRow("other title: the first") << "Jan" << "Kowal" << "bp" << "p1";
        // A first name alone is not enough for a match.
        QTest::newRow("no last name") << "Jan" << "" << "" << "";
        QTest::newRow("unknown") << "Jan" << "Nowy" << "" << "";
    }
    void matchPriest()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, title);
        QFETCH(QString, match);
        // Two priests with the same name and different titles, so that the title can decide.
        const QList<::Priest> list{priest("p1", "Jan", "Kowal", "Ks.", false), priest("p3", "Jan", "Kowal", "O.", false)};
        // An empty title column stands for an officiant without a title, which is passed as no
        // value.
        const auto found = BaptismFormDialog::matchPriest(list, first, last,
                                                          title.isEmpty() ? std::nullopt : std::optional<QString>(title));
        // An empty id in the match column means that no priest may be found.
        QCOMPARE(found ? found->id : QString(), match);
    }

    void existingActPlaceAndOfficiant()
    {
        FormFixture f;
        // The place differs from the parish text, so the form has to switch to the free place and
        // show the stored words.
        Baptism other = makeBaptism("b1", "1/2020", "Ola", "Lis", {2020, 1, 1}, QStringLiteral("Kraków, kościół Mariacki"));
        // Odd case and blanks in the stored names must still lead to p1 and not to "Inny".
        other.priest = {QStringLiteral("Ks."), QStringLiteral(" jan "), QStringLiteral("KOWAL")};
        auto *d = f.open(other);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Edytuj Chrzest"));
        QCOMPARE(d->placeOption(), BaptismFormDialog::otherPlace);
        QCOMPARE(d->text("birthPlace"), QStringLiteral("Kraków, kościół Mariacki"));
        QCOMPARE(d->selectedPriestId(), QStringLiteral("p1"));
        QVERIFY(!d->isOtherPriest());
        // Destroys the first form before the next one is opened; `d` must not be used until it is
        // assigned again.
        f.holder.reset();

        Baptism same = other;
        // The stored act has no mark for "our parish": a place equal to the parish text is what
        // selects that option.
        same.birthPlace = QStringLiteral("Parafia św. Anny, ul. Kościelna 1, 80-001 Gdańsk");
        // No priest of the parish has this name, so the form shows title, first name and last name
        // joined in the free field.
        same.priest = {QStringLiteral("Ks. dr"), QStringLiteral("Jan"), QStringLiteral("Maria Nowicki")};
        d = f.open(same);
        QCOMPARE(d->placeOption(), BaptismFormDialog::parishPlace);
        QVERIFY(d->isOtherPriest());
        QCOMPARE(d->text("priestFullName"), QStringLiteral("Ks. dr Jan Maria Nowicki"));
    }

    // Saving an act whose officiant is not a priest of the parish keeps the stored title and
    // names while the text is untouched; a changed text is split at blanks.
    void untouchedOfficiantKeepsTheStoredOne()
    {
        FormFixture f;
        Baptism act = makeBaptism("b1", "1/2020", "Ola", "Lis", {2020, 1, 1});
        act.priest = {QStringLiteral("Ks. dr"), QStringLiteral("Jan"), QStringLiteral("Maria Nowicki")};
        // The act must already be in the store, because the fake's update replaces by id and would
        // otherwise change nothing.
        f.repository->records = {act};
        auto *d = f.open(act);
        awaitFuture(d->save());
        QVERIFY2(f.generalError().isEmpty(), qPrintable(f.generalError()));
        QCOMPARE(f.repository->calls, QStringList{"update b1"});
        // Splitting the shown text "Ks. dr Jan Maria Nowicki" could not give these parts back:
        // "Ks." would become the first name and the title would be lost.
        QCOMPARE(f.repository->records.first().priest, act.priest);

        d = f.open(f.repository->records.first());
        d->setText(QStringLiteral("priestFullName"), QStringLiteral("Ks. Piotr Zając"));
        awaitFuture(d->save());
        // The first word becomes the first name and the rest the last name, so a typed "Ks." ends
        // up as a first name with no title.
        const baptisms::Priest expected{std::nullopt, QStringLiteral("Ks."), QStringLiteral("Piotr Zając")};
        QCOMPARE(f.repository->records.first().priest, expected);
    }

    void validationAndDateCheck()
    {
        FormFixture f;
        auto *d = f.open();
        // Saving the form as it opens must be refused, because its required fields are still
        // empty.
        awaitFuture(d->save());
        QVERIFY(f.repository->calls.isEmpty());
        f.fillRequired();
        d->setText(QStringLiteral("birthDate"), QStringLiteral("02.03.2024"));
        d->setText(QStringLiteral("baptismDate"), QStringLiteral("01.03.2024"));
        awaitFuture(d->save());
        QCOMPARE(f.generalError(), QStringLiteral("Data chrztu nie może być wcześniejsza niż data urodzenia dziecka."));
        QVERIFY(f.repository->calls.isEmpty());
        // Birth and baptism on the same day are allowed, so the date check refuses just an earlier
        // baptism. The next refusal comes from the missing description.
        d->setText(QStringLiteral("baptismDate"), QStringLiteral("02.03.2024"));
        d->chooseConnection(ParentsConnectionType::other);
        awaitFuture(d->save());
        QVERIFY(f.repository->calls.isEmpty()); // "Podaj opis dla pola Inne"
        d->chooseConnection(ParentsConnectionType::married);
        // Choosing another connection empties the description, so no leftover text goes into the
        // saved act.
        QCOMPARE(d->text("parentsConnectionOther"), QString());
        // An empty age is stored as no value and not as zero.
        d->setText(QStringLiteral("fatherAge"), QStringLiteral(""));
        awaitFuture(d->save());
        const Baptism saved = f.stored(QStringLiteral("5/2024"));
        QCOMPARE(saved.parentsConnection, ParentsConnectionType::married);
        QCOMPARE(saved.baptismDate.toQDateTime().date(), QDate(2024, 3, 2));
        QVERIFY(!saved.father.age);
        QCOMPARE(saved.parishId, f.configuration().id);
    }

    void duplicateNumberKeepsTheDialogOpen()
    {
        FormFixture f;
        UiKitWindow w;
        w.showEmpty();
        // Opens the form as a real modal dialog, so that the future can show whether it closed.
        auto closed = BaptismFormDialog::open(f.c, w.get(), std::nullopt);
        BaptismFormDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<BaptismFormDialog>()) != nullptr; }));
        // fillRequired() works through the fixture's pointer, which open() of the fixture did not
        // set this time.
        f.dialog = d;
        f.fillRequired();
        // The store's message must reach the user word for word, and the form must stay open with
        // what was typed.
        f.repository->refuseWrites = QStringLiteral("Numer aktu chrztu \"5/2024\" już istnieje w tej parafii.");
        awaitFuture(d->save());
        QCOMPARE(f.generalError(), *f.repository->refuseWrites);
        QVERIFY(!closed.isFinished());
        // With the refusal lifted, the same form saves without being filled again, closes and
        // answers true.
        f.repository->refuseWrites.reset();
        awaitFuture(d->save());
        QVERIFY(awaitFuture(closed));
    }

    // An act read from the import's columns alone (no addresses, no ages) is corrected and
    // saved as it stands; its empty fields show as missing. What the office types into one is
    // checked, and a new act still needs them.
    void importedActIsCorrectedAndSaved()
    {
        FormFixture f;
        // Takes the columns from the importer itself, so the header stays right when the required
        // columns change.
        QStringList header = baptisms::BaptismCsvDataSource::requiredColumns();
        QStringList cells;
        // Columns whose content is read in a special way get a fitting value; the others take any
        // plain word. No cell may hold a comma, because the cells are joined without quotes.
        for (const QString &column : header) {
            if (column == QLatin1String("Data Chrztu"))
                cells << QStringLiteral("2019-05-12");
            else if (column == QLatin1String("Typ Związku Rodziców"))
                cells << QStringLiteral("catholicMarriage");
            else if (column == QLatin1String("Numer Chrztu"))
                cells << QStringLiteral("14/2019");
            else if (column == QLatin1String("Numer Metryki Urodzenia"))
                cells << QStringLiteral("USC-1/2019");
            else
                cells << QStringLiteral("Kowalski");
        }
        const QList<Baptism> read = baptisms::BaptismCsvDataSource::parseCsvString(
            header.join(',') + QStringLiteral("\n") + cells.join(','), f.configuration().id);
        QCOMPARE(read.size(), 1);
        Baptism act = read.first();
        // Checks the starting point: if the import ever brought addresses, the rest of the test
        // would prove nothing.
        QVERIFY(act.father.address.isEmpty() && act.godfather.address.isEmpty() && act.godmother.address.isEmpty());
        f.repository->records = {act};

        auto *d = f.open(act);
        // The gaps of a stored act are shown as missing, yet they do not block the save below.
        for (const char *key : {"fatherAddress", "godfatherAddress", "godmotherAddress"})
            QVERIFY2(d->field(QString::fromLatin1(key))->isMissing(), key);
        d->setText(QStringLiteral("baptizedFirstName"), QStringLiteral("Zofia"));
        awaitFuture(d->save());
        QVERIFY2(f.generalError().isEmpty(), qPrintable(f.generalError()));
        QCOMPARE(f.repository->calls, QStringList{"update " + act.id});
        QCOMPARE(f.repository->records.first().baptizedFirstName, QStringLiteral("Zofia"));
        // The save leaves the gap empty and puts no substitute into the act.
        QCOMPARE(f.repository->records.first().father.address, QString());

        // Once the office writes an address it must be a real one.
        d = f.open(f.repository->records.first());
        // Two letters are refused as an address even though an empty one was accepted; the count
        // of calls stays at 1, from the first save.
        d->setText(QStringLiteral("godfatherAddress"), QStringLiteral("ab"));
        awaitFuture(d->save());
        QCOMPARE(f.repository->calls.size(), 1);
        QVERIFY(d->field(QStringLiteral("godfatherAddress"))->validate().has_value());
        d->setText(QStringLiteral("godfatherAddress"), QStringLiteral("ul. Morska 3, Sopot"));
        awaitFuture(d->save());
        QCOMPARE(f.repository->calls.size(), 2);
        QCOMPARE(f.repository->records.first().godfather.address, QStringLiteral("ul. Morska 3, Sopot"));

        // A new act: the addresses stay required.
        d = f.open();
        f.fillRequired(QStringLiteral("15/2019"));
        d->setText(QStringLiteral("godmotherAddress"), QString());
        // The missing mark belongs to acts that came in with gaps. In a new act the same empty
        // field is an ordinary fault that stops the save, so the count stays at 2.
        QVERIFY(!d->field(QStringLiteral("godmotherAddress"))->isMissing());
        awaitFuture(d->save());
        QCOMPARE(f.repository->calls.size(), 2);
    }

    // A text longer than the book's column is refused with its field's name; the limit itself
    // passes.
    void overlongTextIsRefused_data()
    {
        // The key names the field to overfill, the limit is the longest text that passes, and the
        // message must name the field as the user sees it.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        QTest::newRow("first name") << "baptizedFirstName" << 200 << "Imię Ochrzczonego może mieć najwyżej 200 znaków (wpisano 5004)";
        QTest::newRow("place") << "birthPlace" << 200 << "Miejsce chrztu może mieć najwyżej 200 znaków (wpisano 5004)";
        QTest::newRow("address") << "fatherAddress" << 300 << "Adres Ojca może mieć najwyżej 300 znaków (wpisano 5004)";
        QTest::newRow("act number") << "baptismNumber" << 50 << "Numer chrztu może mieć najwyżej 50 znaków (wpisano 5004)";
        QTest::newRow("entries") << "priestEntries" << 2000 << "Wpisy (Bierzmowanie, małżeństwa, święceń wyższych, profesje zakonne) może mieć najwyżej 2000 znaków (wpisano 5004)";
    }
    void overlongTextIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(int, limit);
        QFETCH(QString, message);
        FormFixture f;
        auto *d = f.open();
        f.fillRequired();
        // The place can be typed just with the other-place option, and it gets a valid text so
        // that in the remaining rows the length is the only fault.
        d->choosePlace(BaptismFormDialog::otherPlace);
        d->setText(QStringLiteral("birthPlace"), QStringLiteral("Gdańsk"));
        // The act number is filled with digits and the other fields with letters. The length of
        // 5004 is the number that the expected messages report.
        const QString pasted = key == QLatin1String("baptismNumber") ? QString(5004, u'7') : QString(5004, u'a');
        d->setText(key, pasted);
        awaitFuture(d->save());
        QVERIFY(f.repository->calls.isEmpty());
        QCOMPARE(d->field(key)->validate(), std::optional<QString>(message));
        // A text of exactly the limit passes, so the bound is inclusive: 200 letters are fine for
        // a first name.
        d->setText(key, key == QLatin1String("baptismNumber") ? QString(limit, u'7') : QString(limit, u'a'));
        QVERIFY(!d->field(key)->validate());
    }

    void sameAddressFollowsTheFather()
    {
        FormFixture f;
        auto *d = f.open();
        // The address is set before the option is switched on, so the mother's field has to take
        // over what is already there.
        d->setText(QStringLiteral("fatherAddress"), QStringLiteral("ul. A 1"));
        d->setSameAddress(true);
        QCOMPARE(d->text("motherAddress"), QStringLiteral("ul. A 1"));
        QVERIFY(!d->field("motherAddress")->isVisibleTo(d));
        auto *father = qobject_cast<QPlainTextEdit *>(d->field("fatherAddress")->input());
        QVERIFY(father);
        // Goes through the editor itself rather than the form's setText(), so the change arrives
        // the way typing does. The mother's address must follow in the field and in the form
        // state.
        father->setPlainText(QStringLiteral("ul. B 2")); // as typed
        QCOMPARE(d->text("motherAddress"), QStringLiteral("ul. B 2"));
        QCOMPARE(f.form().state().mother.address, QStringLiteral("ul. B 2"));
        d->setSameAddress(false);
        // Switching the option off empties the mother's address; the father's text is not left
        // behind.
        QCOMPARE(d->text("motherAddress"), QString());
        QVERIFY(d->field("motherAddress")->isVisibleTo(d));
    }

    void dictationFillsAndOneUndoRestores()
    {
        FormFixture f;
        auto *d = f.open();
        // Text that was there before the dictation must survive both the filling and the undo.
        d->setText(QStringLiteral("notes"), QStringLiteral("Stara uwaga"));
        const QString placeBefore = d->text("birthPlace");
        // Two keys lead to the act number. The first is empty and settles the matter, so "9/2024"
        // under the second is not used.
        const DictationFieldMap quick{{"baptism_number", ""},
                                      {"act_number", "9/2024"},
                                      {"first_name", "Zofia"},
                                      {"last_name", "Mazur"},
                                      {"father_first_name", "Piotr"},
                                      {"godfather_first_name", "Marek"},
                                      {"father_age", ""},
                                      {"place", "Sopot"},
                                      {"priest", "ks. Jan Nowy"},
                                      {"notes", "Nowa uwaga"}};
        d->applyDictatedFields(quick);
        QCOMPARE(d->text("baptismNumber"), QString()); // an empty first value fills nothing
        QCOMPARE(d->text("baptizedFirstName"), QStringLiteral("Zofia"));
        // The father had no dictated last name and takes the child's; the godfather, in the same
        // situation, stays without one.
        QCOMPARE(d->text("fatherLastName"), QStringLiteral("Mazur"));
        QCOMPARE(d->text("godfatherLastName"), QString());
        // The empty age fills nothing, but the field is still highlighted as one the dictation
        // touched.
        QVERIFY(d->isHighlighted("fatherAge"));
        QVERIFY(d->highlight("baptizedFirstName")->isHighlighted());
        // A dictated place that is not the parish switches the option by itself, and an unknown
        // officiant likewise switches to "Inny".
        QCOMPARE(d->placeOption(), BaptismFormDialog::otherPlace);
        QCOMPARE(d->text("birthPlace"), QStringLiteral("Sopot"));
        QVERIFY(d->isOtherPriest());
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga\nNowa uwaga"));
        // The refined answer of the same dictation.
        d->applyDictatedFields({{"first_name", "Zofia Maria"}, {"notes", "Druga"}});
        // Notes are added to on each pass, whereas the first name is replaced by the refined one.
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga\nNowa uwaga\nDruga"));

        // A single undo goes back to the form before the first pass, not just before the second.
        d->undoDictation();
        QCOMPARE(d->text("baptizedFirstName"), QString());
        QCOMPARE(d->text("fatherLastName"), QString());
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga"));
        QCOMPARE(d->text("birthPlace"), placeBefore);
        QCOMPARE(d->placeOption(), BaptismFormDialog::otherPlace); // the option stays where dictation put it
        QCOMPARE(d->selectedPriestId(), QStringLiteral("p2"));
        QVERIFY(!d->isOtherPriest());
        QVERIFY(!d->isHighlighted("baptizedFirstName"));
        QVERIFY(d->dictation().highlighted().isEmpty());
        // The undo must reach the form state as well as the visible fields, since the state is
        // what gets saved.
        QCOMPARE(f.form().state().baptizedFirstName, QString());
    }

    // Speech through the recogniser and the parser: the rules' fields at once, the model's
    // fields after them, and one undo brings the form back.
    void speechDictationEndToEnd()
    {
        // A local server plays the model, so the real request and the reading of its answer run
        // without the network.
        FakeHttpServer gemini;
        QVERIFY(gemini.listen());
        const QJsonObject answer{{"first_name", "Janina"}, {"notes", "Bliźnięta"}};
        // The model's answer is JSON carried as text inside the JSON of the reply, so it is
        // serialised twice.
        const QJsonObject part{{"text", QString::fromUtf8(QJsonDocument(answer).toJson())}};
        const QJsonObject candidate{{"content", QJsonObject{{"parts", QJsonArray{part}}}}};
        // The path contains the model's name and must agree with the geminiModel setting below, or
        // the request would not meet this answer.
        gemini.respond("POST", QStringLiteral("/v1beta/models/gemini-flash-latest:generateContent"), 200,
                       QJsonDocument(QJsonObject{{"candidates", QJsonArray{candidate}}}).toJson());
        // The scripted engine and the dictation share this clock, so speech moves on when the test
        // advances it and not with real time.
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        FormFixture f;
        f.c.overrideWithValue<DictationSpeechSource>(dictationSpeechSourceProvider,
                                                     std::make_shared<VoiceDictationNative>(engine, clock));
        DictationModelSettings settings;
        settings.geminiKey = QStringLiteral("test-key");
        settings.geminiModel = QStringLiteral("gemini-flash-latest");
        settings.geminiHost = gemini.baseUrl();
        // The settings are captured by value, so they must be complete before this line.
        f.c.overrideWithValue<DictationParser>(dictationParserProvider,
                                               std::make_shared<DictationParserService>([settings] { return settings; }));
        auto *d = f.open();
        d->setText(QStringLiteral("notes"), QStringLiteral("Stara uwaga"));
        InlineDictationButton *button = d->dictationButton();
        button->startButton()->click();
        clock->advance(0);
        QVERIFY(button->isListening());
        // Each partial result replaces the one before it: after 30 on the clock both have arrived,
        // and the transcript is the second text and not the two joined.
        engine->play({{10, SpeechEvent::Partial, QStringLiteral("yyy chrzest dziecka Jan Kowalski")},
                      {20, SpeechEvent::Partial, QStringLiteral("yyy chrzest dziecka Jan Kowalski urodzony w Gdańsku")}});
        clock->advance(30);
        QCOMPARE(button->transcript(), QStringLiteral("yyy chrzest dziecka Jan Kowalski urodzony w Gdańsku"));

        button->stopButton()->click();
        // Read straight after the click, before the event loop could deliver the server's answer,
        // so these values come from the local rules.
        QCOMPARE(d->text("baptizedFirstName"), QStringLiteral("Jan")); // the rules, before any answer
        QCOMPARE(d->text("baptizedLastName"), QStringLiteral("Kowalski"));
        // The model's "Janina" then replaces the "Jan" of the rules.
        QVERIFY(QTest::qWaitFor([&] { return d->text("baptizedFirstName") == QStringLiteral("Janina"); }, 30000));
        // The answer says nothing about the last name, so the one found by the rules stays.
        QCOMPARE(d->text("baptizedLastName"), QStringLiteral("Kowalski"));
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga\nBliźnięta"));
        // One request for the whole dictation; the partial results along the way send none.
        QCOMPARE(gemini.requests.size(), 1);

        // The undo button takes back the rules' fields and the model's fields together.
        button->undoButton()->click();
        QCOMPARE(d->text("baptizedFirstName"), QString());
        QCOMPARE(d->text("baptizedLastName"), QString());
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga"));
    }

    void screenshot()
    {
        // The variable names the folder for the picture; unset or empty, the test is skipped.
        const QString dir = qEnvironmentVariable("SORVIA_BAPTISM_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        FormFixture f;
        auto *d = f.open();
        f.fillRequired();
        // Dictated values bring the highlighting into the picture.
        d->applyDictatedFields({{"notes", "Chrzest w rycie nadzwyczajnym"}, {"godfather_age", "41"}});
        f.holder->resize(760, 1100);
        settleEvents(10);
        QTest::qWait(900);
        f.holder->grab().save(dir + "/baptism_form.png");
    }

    void scanFillsSixFieldsAtMost()
    {
        FormFixture f;
        auto *d = f.open();
        d->setText(QStringLiteral("fatherLastName"), QStringLiteral("Stare"));
        // One date is in ISO form and the other with dots, to show that a scan may bring either.
        // The return value counts the fields that were filled.
        ParishRecordDto dates;
        dates.dateOfBirth = QStringLiteral("2024-02-01");
        dates.dateOfSacrament = QStringLiteral("10.03.2024");
        QCOMPARE(d->fillFromScan(dates), 2);
        // The field keeps the text as the scan gave it, while the form state already holds the
        // parsed date.
        QCOMPARE(d->text("birthDate"), QStringLiteral("2024-02-01")); // shown as read
        QCOMPARE(f.form().state().birthDate->toQDateTime().date(), QDate(2024, 2, 1));
        QCOMPARE(f.form().state().baptismDate.toQDateTime().date(), QDate(2024, 3, 10));
        ParishRecordDto names;
        names.firstName = QStringLiteral("Zofia");
        names.actNumber = QStringLiteral("4/2024");
        names.fatherName = QStringLiteral("Piotr");
        // Godparents are read by the scan but not put into the form, so four values fill three
        // fields.
        names.godparentsOrWitnesses = {QStringLiteral("Marek Lis")};
        QCOMPARE(d->fillFromScan(names), 3);
        QCOMPARE(d->text("fatherFirstName"), QStringLiteral("Piotr"));
        // The scan's father name goes into the first name alone and leaves the last name typed
        // earlier.
        QCOMPARE(d->text("fatherLastName"), QStringLiteral("Stare"));
        QCOMPARE(d->text("godfatherFirstName"), QString());
        // Unlike dictation, a scan does not highlight what it fills.
        QVERIFY(!d->isHighlighted("baptizedFirstName"));
    }
};
// The .moc include below defines the meta-object of the test class and must come after the class.
SORVIA_TEST(BaptismFormTest)

#include "test_baptism_form.moc"
