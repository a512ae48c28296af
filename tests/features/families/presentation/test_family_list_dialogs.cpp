/*
 * Checks the family edit dialog, the preview card and the bulk editor, from what is typed to what
 * is stored or shown. EditFixture adds a real window to the families fixture, because visibility
 * and toasts are read from a dialog on screen. Saves and member writes return futures, which are
 * awaited before the toast or the stored family is read. Address forms, member icons and bulk
 * rules are static functions that are called without a window.
 */
#include "kit/theme/icon_view.h"
#include "kit/widgets/record_preview_modal.h"
#include "kit/widgets/sorvia_toast.h"
#include "families_ui_fixture.h"
#include "features/families/data/repositories/family_repository_impl.h"
#include "features/families/presentation/widgets/family_bulk_edit_dialog.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/families/presentation/widgets/family_preview_dialog.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using families::Family;
using families::FamilyBulkEditDialog;
using families::FamilyEditDialog;
using families::FamilyMember;
using families::FamilyPreviewDialog;
using LinkBook = families::sacrament_link::SacramentType;

namespace {

// Refuses every member write, as a full or locked database would.
struct RefusingMembers : families::FamilyRepositoryImpl {
    using FamilyRepositoryImpl::FamilyRepositoryImpl;
    // Just the two member writes are replaced. Reads still go through FamilyRepositoryImpl, so the
    // dialog opens on real data. The refusal is a failed Result inside a finished future, not an
    // exception, and each method has its own text so that a toast can be traced to the write that
    // caused it.
    QFuture<Result<Unit>> addMember(const FamilyMember &, const std::optional<families::FamilyAuditNote> &) override
    {
        return QtFuture::makeReadyFuture(Result<Unit>(fail(DatabaseFailure(QStringLiteral("dysk pełny")))));
    }
    QFuture<Result<Unit>> deleteMember(const QString &, const std::optional<families::FamilyAuditNote> &) override
    {
        return QtFuture::makeReadyFuture(Result<Unit>(fail(DatabaseFailure(QStringLiteral("baza zablokowana")))));
    }
};

// With no toast on screen this gives an empty text, so a missing message shows up as a failed
// comparison and not as a null access.
QString toastOf(QWidget *context)
{
    SorviaToastBar *toast = SorviaToast::current(context);
    return toast ? toast->content().message : QString();
}

// The dialog in a window, for the fields it shows.
struct EditFixture : FamiliesUiFixture {
    // A member of the derived struct is destroyed before the base part, so the window goes first,
    // while the c that its dialogs were built with still exists.
    UiKitWindow window{1280, 900};
    // Queued work gets a chance to run before the caller looks at the fields. Whatever the dialog
    // should pick up at opening, such as the parish's city, must be in place before this call.
    FamilyEditDialog *open(const Family &family, bool isNew)
    {
        auto *dialog = window.show(new FamilyEditDialog(c, family, isNew));
        settleEvents(5);
        return dialog;
    }
    // Copies the selected parish and changes nothing but the city. A parish must already be
    // selected, since the state is dereferenced unchecked.
    void selectParishCity(const std::optional<QString> &city)
    {
        ParishConfiguration parish = *currentParishProvider(c).state();
        parish.addressCity = city;
        currentParishProvider(c).selectParish(parish);
        settle();
    }
};

// Labels come in child order, so the comparisons below fix the order of the badges as well as
// their texts.
QList<QString> badgesOf(RecordPreviewModal *card)
{
    QList<QString> out;
    for (auto *pill : card->findChildren<RecordBadgePill *>())
        out << pill->label();
    return out;
}

} // namespace

class TestFamilyListDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- edit dialog ----

    void cityOfTheParishForNewFamiliesOnly_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("shown");
        // The parish's city is a default for new families without one. An entered city wins, and
        // an existing family keeps its empty field; otherwise opening and saving it would quietly
        // give it an address.
        QTest::newRow("new without a city") << true << "" << "Tarnów";
        QTest::newRow("new with a city") << true << "Bochnia" << "Bochnia";
        QTest::newRow("existing without a city") << false << "" << "";
    }
    void cityOfTheParishForNewFamiliesOnly()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, city);
        QFETCH(QString, shown);
        EditFixture f;
        f.selectParishCity(QStringLiteral("Tarnów"));
        Family family = Family::initial(QStringLiteral("test_parish"));
        // An empty column means the city is not set at all, which is a different state from a city
        // holding empty text.
        if (!city.isEmpty())
            family.addressCity = city;
        // An existing family has to be in the repository before the dialog opens on it; a new one
        // must not be there yet.
        if (!isNew)
            awaitFuture(f.repository()->addFamily(family));
        FamilyEditDialog *dialog = f.open(family, isNew);
        QCOMPARE(dialog->field("city")->text(), shown);
        QCOMPARE(dialog->titleLabel()->text(), isNew ? QStringLiteral("Dodaj Rodzinę") : QStringLiteral("Edytuj Rodzinę"));
        QCOMPARE(dialog->saveButton()->text(), isNew ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz"));
        // A new family has no members section. isVisible() is usable here because open() put the
        // dialog in a shown window.
        QCOMPARE(dialog->membersSection()->isVisible(), !isNew);
    }

    void saveTrimsClearsAndRefusesABlankName()
    {
        EditFixture f;
        Family family = f.addFamily("f1", "Nowak");
        family.addressStreet = QStringLiteral("Lipowa");
        family.attentionNotes = QStringLiteral("opieka");
        // Stores the street and the attention notes first, so the save below has something to
        // clear and something to keep.
        awaitFuture(f.repository()->updateFamily(family));
        FamilyEditDialog *dialog = f.open(family, false);
        // A name of spaces is refused with a toast. isSaving() must be false afterwards, because
        // the same dialog is saved again below.
        dialog->field("familyName")->setText(QStringLiteral("   "));
        awaitFuture(dialog->save());
        QCOMPARE(toastOf(dialog), QStringLiteral("Nazwisko rodziny jest wymagane."));
        QVERIFY(!dialog->isSaving());

        dialog->field("familyName")->setText(QStringLiteral("  Nowakowie "));
        // A field of spaces is stored as no value, so this removes "Lipowa" instead of leaving an
        // empty street behind.
        dialog->field("street")->setText(QStringLiteral("  "));
        dialog->field("house")->setText(QStringLiteral(" 7 "));
        // The line break at the end goes too: outer whitespace of any kind is cut, and "po
        // kolędzie" is what gets stored.
        dialog->notesEdit()->setPlainText(QStringLiteral(" po kolędzie \n"));
        dialog->attentionSwitch()->setChecked(true);
        awaitFuture(dialog->save());
        settleEvents(5);
        // Read back through the repository, so the checks see what was written and not what the
        // dialog still holds.
        const Family stored = *awaitFuture(f.repository()->getFamily("f1"));
        QCOMPARE(stored.familyName, std::optional<QString>(QStringLiteral("Nowakowie")));
        QVERIFY(!stored.addressStreet.has_value());
        QCOMPARE(stored.addressHouseNumber, std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(stored.notes, std::optional<QString>(QStringLiteral("po kolędzie")));
        QVERIFY(stored.attentionRequired);
        QCOMPARE(stored.attentionNotes, std::optional<QString>(QStringLiteral("opieka")));
        QVERIFY(!stored.isSynced);
    }

    void membersWithTheirSacramentCounts()
    {
        EditFixture f;
        Family family = f.addFamily("f1", "Nowak");
        f.addMember("f1", "Jan", "Nowak", "Ojciec");
        f.insertRow("baptisms", {{"id", "b1"}, {"parish_id", "test_parish"}, {"baptism_number", "1"},
                                 {"baptized_first_name", "Jan"}, {"baptized_last_name", "Nowak"}, {"baptism_date", 0}});
        // "JAN" differs in letter case and is not counted, which leaves one baptism for Jan Nowak.
        f.insertRow("baptisms", {{"id", "b2"}, {"parish_id", "test_parish"}, {"baptism_number", "2"},
                                 {"baptized_first_name", "JAN"}, {"baptized_last_name", "Nowak"}, {"baptism_date", 0}});
        const auto marriage = [&](const char *id, const char *hf, const char *hl, const char *wf, const char *wl) {
            f.insertRow("marriages", {{"id", id}, {"parish_id", "test_parish"}, {"date_of_marriage", 0}, {"husband_first_name", hf},
                                      {"husband_last_name", hl}, {"wife_first_name", wf}, {"wife_last_name", wl},
                                      {"certificate_number", id}});
        };
        marriage("m1", "Jan", "Nowak", "Anna", "Lis");
        // Here Jan Nowak stands in the wife's columns. The count looks at both spouses, so m1 and
        // m2 make two marriages.
        marriage("m2", "Piotr", "Lis", "Jan", "Nowak");
        FamilyEditDialog *dialog = f.open(family, false);
        // The line holds name, function and four counts: 1 in the first place for baptisms, 2 in
        // the third for marriages. The counts come from queries that finish after opening, hence
        // the wait.
        QVERIFY(QTest::qWaitFor([&] { return dialog->memberLines() == QStringList{"Jan Nowak|Ojciec|1,0,2,0"}; }, 30000));
    }

    void failedMemberWritesAreToasted()
    {
        EditFixture f;
        Family family = f.addFamily("f1", "Nowak");
        // Added while the working repository is still in place; the refusing one would not have
        // let the member in.
        const FamilyMember jan = f.addMember("f1", "Jan", "Nowak", "Ojciec");
        // Sits on the same database, so the family and Jan can still be read through it.
        std::shared_ptr<families::FamilyRepository> refusing =
            std::make_shared<RefusingMembers>(std::make_shared<families::FamilyLocalDatasourceImpl>(f.database()));
        // The provider's value is itself a shared pointer, and the override takes a pointer to
        // that value, which explains the two layers.
        f.c.overrideWithValue(families::familyRepositoryProvider,
                              std::make_shared<std::shared_ptr<families::FamilyRepository>>(refusing));
        // The fixture may already have caused a repository to be built. Dropping it makes the next
        // read take the override, so this has to happen before the dialog opens.
        f.c.invalidate(families::familyRepositoryProvider);
        FamilyEditDialog *dialog = f.open(family, false);
        // The toast joins the dialog's own wording with the text of the failure, so the reason
        // given by the storage reaches the user.
        awaitFuture(dialog->addMember());
        QCOMPARE(toastOf(dialog), QStringLiteral("Błąd dodawania członka: dysk pełny"));
        awaitFuture(dialog->deleteMember(jan.id));
        QCOMPARE(toastOf(dialog), QStringLiteral("Błąd usuwania członka: baza zablokowana"));
    }

    void dictationAppendsNotesAndUndoes()
    {
        EditFixture f;
        Family family = Family::initial(QStringLiteral("test_parish"));
        // The space at the end matters: appending drops it, giving "stare\nnowe", while undo has
        // to bring back "stare " exactly.
        family.notes = QStringLiteral("stare ");
        family.addressStreet = QStringLiteral("Polna");
        FamilyEditDialog *dialog = f.open(family, true);
        // A dictation without fields changes nothing and must not mark anything as filled.
        dialog->applyDictatedFields({});
        QVERIFY(!dialog->isHighlighted("notes"));
        // Notes are added on a new line, while the family name is set outright. The empty street
        // is passed over: "Polna" stays, and the field gets no highlight.
        dialog->applyDictatedFields({{"family_name", "Kowalscy"}, {"notes", "nowe"}, {"phone", "600"}, {"street", ""}});
        QCOMPARE(dialog->notesEdit()->toPlainText(), QStringLiteral("stare\nnowe"));
        QCOMPARE(dialog->field("familyName")->text(), QStringLiteral("Kowalscy"));
        QCOMPARE(dialog->field("street")->text(), QStringLiteral("Polna"));
        QVERIFY(dialog->isHighlighted("familyName"));
        QVERIFY(!dialog->isHighlighted("street"));
        // A second dictation before the undo. A single undo reverts both, so the street returns to
        // "Polna" and not to a state between the two.
        dialog->applyDictatedFields({{"street", "Lipowa"}, {"house_number", "3"}});
        dialog->undoDictation();
        QCOMPARE(dialog->notesEdit()->toPlainText(), QStringLiteral("stare "));
        QCOMPARE(dialog->field("familyName")->text(), QString());
        QCOMPARE(dialog->field("street")->text(), QStringLiteral("Polna"));
        QCOMPARE(dialog->field("house")->text(), QString());
        for (const char *key : {"familyName", "street", "house", "notes"})
            QVERIFY(!dialog->isHighlighted(key));
    }

    // ---- preview ----

    void previewAddressForms_data()
    {
        QTest::addColumn<QStringList>("parts"); // street, house, apartment, postal code, city
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("place");
        // House and apartment are joined by a slash, postal code and city by a space, and the two
        // halves by a comma. The full form is thus the other two put together.
        QTest::newRow("all") << QStringList{"A", "12", "4", "80-100", "B"} << "ul. A 12/4, 80-100 B" << "ul. A 12/4" << "80-100 B";
        // A missing part takes its separator with it: no slash after 7, and no space ahead of
        // "Kraków".
        QTest::newRow("house only") << QStringList{"Lipowa", "7", "", "", "Kraków"} << "ul. Lipowa 7, Kraków" << "ul. Lipowa 7"
                                    << "Kraków";
        // The dash stands for an empty address in the full form alone; the two partial forms stay
        // empty, so a caller can tell that there is nothing to show.
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << "—" << "" << "";
    }
    void previewAddressForms()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, full);
        QFETCH(QString, street);
        QFETCH(QString, place);
        const Family f = familyAt(parts);
        QCOMPARE(FamilyPreviewDialog::fullAddress(f), full);
        QCOMPARE(FamilyPreviewDialog::streetAndNumber(f), street);
        QCOMPARE(FamilyPreviewDialog::place(f), place);
    }

    void previewBadgesMembersAndLinks()
    {
        FamiliesUiFixture f;
        Family family = Family::initial(QStringLiteral("test_parish"));
        // The worst case for a card: no family name, no members, and attention required with blank
        // notes. The name badge falls back to "Kartoteka", and the attention badge appears without
        // its text.
        family.attentionRequired = true;
        family.attentionNotes = QStringLiteral("  ");
        // The card is held by a unique_ptr, since no window takes it over here.
        std::unique_ptr<RecordPreviewModal> empty(FamilyPreviewDialog::build(f.c, family, {}, {}, {}));
        QCOMPARE(badgesOf(empty.get()),
                 (QList<QString>{"Rodzina: Kartoteka", "0 domowników", "Wymaga uwagi", "Lokalny"}));
        QVERIFY(empty->findChild<QLabel *>(QStringLiteral("noMembers")));
        QStringList notes;
        for (auto *n : empty->findChildren<RecordPreviewNotes *>())
            notes << n->shownText();
        QCOMPARE(notes.size(), 1); // the attention notes are blank: no block for them

        // Turns each state round: the name replaces the fallback, the attention badge goes, and
        // the sync badge changes from local to synchronised.
        family.familyName = QStringLiteral("Nowak");
        family.attentionRequired = false;
        family.isSynced = true;
        FamilyMember mother = FamilyMember::initial(family.id);
        mother.firstName = QStringLiteral("Anna");
        mother.function = QStringLiteral("Matka");
        std::unique_ptr<RecordPreviewModal> one(FamilyPreviewDialog::build(f.c, family, {mother}, {}, {}));
        QCOMPARE(badgesOf(one.get()), (QList<QString>{"Rodzina: Nowak", "1 domowników", "Zsynchronizowano"}));
        QVERIFY(!one->findChild<QLabel *>(QStringLiteral("noMembers")));
    }

    void memberIconsAndStartingTabs_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("kind");
        // The kind follows from the Polish word in the function field, with lower case accepted as
        // in "mąż". An empty function gets the neutral "person", so there is an icon for it too.
        QTest::newRow("father") << "Ojciec" << "man";
        QTest::newRow("husband") << "mąż" << "man";
        QTest::newRow("mother") << "Matka" << "woman";
        QTest::newRow("daughter") << "Córka" << "child";
        QTest::newRow("grandmother") << "Babcia" << "elder";
        QTest::newRow("empty") << "" << "person";
    }
    void memberIconsAndStartingTabs()
    {
        QFETCH(QString, function);
        QFETCH(QString, kind);
        QCOMPARE(FamilyPreviewDialog::memberIconKind(function), kind);

        // The avatar and the deceased mark are drawn from the shipped set, never an emoji glyph.
        FamiliesUiFixture f;
        FamilyMember shown = FamilyMember::initial("f");
        shown.function = function;
        // Without this the card would have no memberDeceased mark to look for.
        shown.isDeceased = true;
        std::unique_ptr<RecordPreviewModal> card(
            FamilyPreviewDialog::build(f.c, Family::initial(QStringLiteral("test_parish")), {shown}, {}, {}));
        for (const char *mark : {"memberAvatar", "memberDeceased"}) {
            auto *icon = card->findChild<IconView *>(QString::fromLatin1(mark));
            // Names the mark in the failure message, since the loop covers two. The check also has
            // to come before the icon is dereferenced.
            QVERIFY2(icon, mark);
            // A name missing from the icon set would give a null icon, so this catches a kind that
            // has no drawing behind it.
            QVERIFY2(!sorviaIcon(icon->iconName(), Qt::black, 24).isNull(), qPrintable(icon->iconName()));
        }

        FamilyMember m = FamilyMember::initial("f");
        QCOMPARE(FamilyPreviewDialog::startingTab(m), LinkBook::baptism);
        // The epoch itself, value 0, still counts as a wedding date: what matters is that a date
        // is present.
        m.weddingDate = db::DateTime::fromMSecs(0, true);
        QCOMPARE(FamilyPreviewDialog::startingTab(m), LinkBook::marriage);
        // The wedding date is still set, so this shows the precedence: deceased comes before
        // married, and baptism is what remains.
        m.isDeceased = true;
        QCOMPARE(FamilyPreviewDialog::startingTab(m), LinkBook::funeral);
    }

    // ---- bulk edit ----

    void bulkEditRules_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QStringList>("after"); // per family: the changed field, "<none>" when cleared
        QTest::newRow("attention off clears marks") << "attention" << "off" << true << QStringList{"false", "false"};
        // Both sides are trimmed before joining, so " stare" and " kolęda " become
        // "stare\nkolęda". The second family has no notes and gets "kolęda" with no line break
        // ahead of it.
        QTest::newRow("notes appended") << "notes" << " kolęda " << true << QStringList{"stare\nkolęda", "kolęda"};
        // With append off, an empty text clears the notes to no value in both families.
        QTest::newRow("notes replaced by nothing") << "notes" << "" << false << QStringList{"<none>", "<none>"};
        // Appending nothing keeps the notes, though they still come out trimmed, and does not give
        // the second family an empty text.
        QTest::newRow("nothing appended") << "notes" << "" << true << QStringList{"stare", "<none>"};
        // Unlike notes, a blank city is kept as empty text and not cleared to no value.
        QTest::newRow("empty city stored as text") << "city" << " " << true << QStringList{"", ""};
        // The number is not split off: "5/12" stays in the street, and the house number field is
        // left as it was.
        QTest::newRow("street takes the whole text") << "street" << " Kościelna 5/12 " << true
                                                     << QStringList{"Kościelna 5/12", "Kościelna 5/12"};
    }
    void bulkEditRules()
    {
        QFETCH(QString, row);
        QFETCH(QString, value);
        QFETCH(bool, append);
        QFETCH(QStringList, after);
        Family a = Family::initial("p");
        a.notes = QStringLiteral(" stare");
        a.attentionRequired = true;
        // Set so that the street row can show it is not touched: after "Kościelna 5/12" it must
        // still be "9".
        a.addressHouseNumber = QStringLiteral("9");
        a.isSynced = true;
        Family b = Family::initial("p");
        b.attentionRequired = true;
        // A choice left unset means the field is not changed, so each row fills exactly one
        // besides the append flag.
        FamilyBulkEditDialog::Choices c;
        c.appendNotes = append;
        if (row == "attention")
            c.attentionRequired = value == "on";
        else if (row == "notes")
            c.notes = value;
        else if (row == "city")
            c.city = value;
        else
            c.street = value;
        const QList<Family> edited = FamilyBulkEditDialog::apply({a, b}, c);
        QStringList got;
        for (const Family &f : edited) {
            // Every edited family must be marked unsynced, including the first, which started out
            // synced.
            QVERIFY(!f.isSynced);
            if (row == "attention")
                got << (f.attentionRequired ? "true" : "false");
            else {
                const auto &v = row == "notes" ? f.notes : row == "city" ? f.addressCity : f.addressStreet;
                got << v.value_or(QStringLiteral("<none>"));
            }
        }
        QCOMPARE(got, after);
        QCOMPARE(edited.first().addressHouseNumber, a.addressHouseNumber);
        // Fields outside the choice must come through untouched, so here even the space in "
        // stare" survives.
        if (row != "notes")
            QCOMPARE(edited.first().notes, a.notes);
    }

    void bulkDialogTicksDecide()
    {
        UiKitWindow window{1280, 900};
        Family a = Family::initial("p");
        a.addressCity = QStringLiteral("Kraków");
        auto *dialog = window.show(new FamilyBulkEditDialog({a}));
        QCOMPARE(dialog->subtitle(), QStringLiteral("Zaznaczono 1 rodzinę. Zaznacz pola, które chcesz zaktualizować."));
        QCOMPARE(dialog->applyButton()->text(), QStringLiteral("✓ Zastosuj (1)"));
        // Typed but unticked: nothing is chosen.
        dialog->text("city")->setText(QStringLiteral("Gdańsk"));
        QVERIFY(!dialog->choices().any());
        QVERIFY(!dialog->text("city")->isEnabled());
        dialog->tick("city")->setChecked(true);
        QVERIFY(dialog->text("city")->isEnabled());
        // Ticking picks up the text that was already in the field; it need not be entered again.
        QCOMPARE(dialog->choices().city, std::optional<QString>(QStringLiteral("Gdańsk")));
        // Appending makes sense for notes alone, so the box stays out of sight until notes are
        // ticked.
        QVERIFY(!dialog->appendBox()->isVisible());
        dialog->tick("notes")->setChecked(true);
        QVERIFY(dialog->appendBox()->isVisible());
        // Attention needs two controls: the tick says that it is to be changed, the switch says to
        // which value, and the switch's text follows its state.
        dialog->tick("attention")->setChecked(true);
        dialog->attentionSwitch()->setChecked(true);
        QCOMPARE(dialog->attentionSwitch()->text(), QStringLiteral("Tak (oznacz jako wymagające uwagi)"));
    }
};

SORVIA_TEST(TestFamilyListDialogs)
#include "test_family_list_dialogs.moc"
