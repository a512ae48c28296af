/*
 * Exercises the member editor, the card history and the sacrament link dialog through their
 * widgets and static helpers. Cases that touch storage or providers build a FamiliesUiFixture,
 * seed its database and pass its c to the dialog. Role mapping and audit filtering are called
 * directly, fed from data tables. Card versions, audit entries and acts arrive after a dialog is
 * built, so these cases poll with qWaitFor before reading them, and a write is awaited before its
 * row is read back.
 */
#include "families_ui_fixture.h"
#include "features/families/presentation/widgets/family_card_history_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

using families::AuditAction;
using families::AuditEntityType;
using families::FamilyAuditLog;
using families::FamilyCardHistoryDialog;
using families::FamilyMember;
using families::FamilyMemberEditDialog;
using families::SacramentLinkDialog;
using LinkBook = families::sacrament_link::SacramentType;

// Lets AuditFilters travel through QVariant, which is how addColumn and QFETCH carry a row's
// values. The macro has to stand outside any namespace and ahead of the first use as a column.
Q_DECLARE_METATYPE(families::AuditFilters)

namespace {

// Day and time are read as local wall clock, the default of QDateTime, so QTime(0, 0) means local
// midnight and the day limits tested below fall on it.
db::DateTime at(const QDate &day, const QTime &time) { return db::DateTime(QDateTime(day, time)).toLocal(); }

// The defaults make a plain family update, so an entry that names another type or action is the
// one which stands out under the matching filter.
FamilyAuditLog entry(const QString &id, const db::DateTime &when, AuditEntityType type = AuditEntityType::family,
                     AuditAction action = AuditAction::update)
{
    FamilyAuditLog e;
    e.id = id;
    e.timestamp = when;
    e.entityType = type;
    e.action = action;
    return e;
}

// Keeps the order of the list, so a comparison checks the sequence as well as which entries
// passed.
QStringList ids(const QList<FamilyAuditLog> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.id;
    return out;
}

// An optional without a value and an empty list both give an empty result here. Wait for
// entries(type).has_value() first, or a list still loading looks like one with no acts.
QStringList titles(const SacramentLinkDialog &d, LinkBook type)
{
    QStringList out;
    for (const auto &e : d.entries(type).value_or(QList<families::SacramentEntry>{}))
        out << e.actLine;
    return out;
}

} // namespace

// Qt Test runs each private slot as a case and feeds it from the slot of the same name ending in
// _data, if there is one. The class has no members, so nothing carries over from one case to the
// next.
class TestFamilyDialogs : public QObject {
    Q_OBJECT
private slots:
    // ---- member dialog ----

    void memberDialogValidatesAndMapsGroups()
    {
        FamiliesUiFixture f;
        FamilyMember member = FamilyMember::initial("f1");
        member.firstName = QStringLiteral("Jan");
        member.lastName = QStringLiteral("Nowak");
        // Left empty so that choosing a role below has room to fill in its own label.
        member.function = QString();
        member.dateOfBirth = at(QDate(1980, 3, 1), QTime(0, 0));
        // No step below touches the spouse. The check at the end shows that submit carries such a
        // value over from the member it was given.
        member.spouseMemberId = QStringLiteral("m2");
        // Stays empty until submit accepts the form and runs the callback, which makes it the
        // proof that a refused submit hands nothing on.
        std::optional<FamilyMember> saved;
        FamilyMemberEditDialog dialog(f.c, "f1", member, [&](const FamilyMember &m) { saved = m; });

        // Three spaces count as a missing name: submit returns false, the callback does not run
        // and the error label appears.
        dialog.firstNameEdit()->setText(QStringLiteral("   "));
        QVERIFY(!dialog.submit());
        QVERIFY(!saved);
        // The dialog is never shown here, and isVisible() is false for a child of an unshown
        // window. isHidden() tells whether the label itself was hidden.
        QVERIFY(!dialog.firstNameError()->isHidden());
        QCOMPARE(dialog.firstNameError()->text(), QStringLiteral("Wymagane"));

        dialog.firstNameEdit()->setText(QStringLiteral(" Jan "));
        // A role writes its label into an empty function field, so child gives "Dziecko". Text
        // already there wins: "Syn" survives the later change to parent, though the group line
        // follows the new role.
        dialog.setRole(QStringLiteral("child"));
        QCOMPARE(dialog.functionEdit()->text(), QStringLiteral("Dziecko"));
        dialog.functionEdit()->setText(QStringLiteral("Syn"));
        dialog.setRole(QStringLiteral("parent"));
        QCOMPARE(dialog.functionEdit()->text(), QStringLiteral("Syn"));
        QCOMPARE(dialog.groupLine()->text(), QStringLiteral("Grupa: Rodzice"));
        dialog.functionEdit()->clear();
        dialog.setRole(QStringLiteral("grandparent"));
        // Emptied once more after the role was set, so the "Dziadek/Babcia" found in the saved
        // member has to come from submit, which falls back to the role's label.
        dialog.functionEdit()->clear();
        // A dismissed picker keeps the date; the clear mark removes it.
        dialog.birthTile()->applyPicked(std::nullopt);
        QCOMPARE(dialog.birthTile()->shownText(), QStringLiteral("01.03.1980"));
        dialog.birthTile()->clearButton()->click();
        QCOMPARE(dialog.birthTile()->shownText(), QStringLiteral("—"));
        dialog.deceasedSwitch()->setChecked(true);
        dialog.deathTile()->setDate(at(QDate(2020, 5, 5), QTime(0, 0)));
        // The death date is set while the switch is on, and then the switch goes off. Submit must
        // drop the date too, or a living member would be saved with a day of death.
        dialog.deceasedSwitch()->setChecked(false);
        QVERIFY(dialog.submit());
        QVERIFY(saved);
        QCOMPARE(saved->firstName, QStringLiteral("Jan"));
        QCOMPARE(saved->function, QStringLiteral("Dziadek/Babcia"));
        QCOMPARE(saved->memberRole, QStringLiteral("grandparent"));
        QVERIFY(!saved->dateOfBirth && !saved->isDeceased && !saved->dateOfDeath);
        // The place field was left empty, and that is saved as no value instead of as empty text.
        QVERIFY(!saved->placeOfBirth);
        QCOMPARE(saved->spouseMemberId, QStringLiteral("m2"));
        QVERIFY(!saved->isSynced);
    }

    // A role's own key maps to itself, Polish kinship words map to one of those keys, and "Ojciec"
    // shows that a capital letter does no harm. A word that fits no group gives "other", so the
    // caller gets a usable role even then.
    void dictatedRolesNameTheirGroup_data()
    {
        QTest::addColumn<QString>("dictated");
        QTest::addColumn<QString>("role");
        QTest::newRow("grandparent") << "grandparent" << "grandparent";
        QTest::newRow("dziadek") << "dziadek" << "grandparent";
        QTest::newRow("ojciec") << "Ojciec" << "parent";
        QTest::newRow("córka") << "córka" << "child";
        QTest::newRow("syn") << "syn" << "child";
        QTest::newRow("nothing known") << "sąsiad" << "other";
    }
    void dictatedRolesNameTheirGroup()
    {
        QFETCH(QString, dictated);
        QFETCH(QString, role);
        QCOMPARE(FamilyMemberEditDialog::roleFromDictated(dictated), role);
    }

    void dictationFillsTwiceAndUndoRestores()
    {
        FamiliesUiFixture f;
        FamilyMember member = FamilyMember::initial("f1");
        member.firstName = QStringLiteral("Jan");
        member.lastName = QStringLiteral("Nowak");
        member.function = QStringLiteral("Ojciec");
        member.memberRole = QStringLiteral("parent");
        FamilyMemberEditDialog dialog(f.c, "f1", member, [](const FamilyMember &) {});
        // The quick answer, then the refined one; the snapshot stays the first.
        dialog.applyDictatedFields({{"first_name", "Janusz"}, {"phone", "600"}, {"birth_date", "zły"}});
        // The empty last_name must not wipe "Nowak". The death date also turns the deceased switch
        // on, though no entry says so outright.
        dialog.applyDictatedFields({{"first_name", "Janusz"}, {"last_name", ""}, {"role", "córka"}, {"death_date", "03.02.2021"},
                                    {"birth_place", "Tarnów"}});
        QCOMPARE(dialog.firstNameEdit()->text(), QStringLiteral("Janusz"));
        QCOMPARE(dialog.lastNameEdit()->text(), QStringLiteral("Nowak"));
        QCOMPARE(dialog.contactEdit()->toPlainText(), QStringLiteral("600"));
        QCOMPARE(dialog.role(), QStringLiteral("child"));
        // The role moved to child, but the function keeps "Ojciec": as with setRole, a field that
        // holds text is not overwritten by the role's label.
        QCOMPARE(dialog.functionEdit()->text(), QStringLiteral("Ojciec"));
        QVERIFY(dialog.deceasedSwitch()->isChecked());
        QCOMPARE(dialog.deathTile()->shownText(), QStringLiteral("03.02.2021"));
        QVERIFY(dialog.isHighlighted("firstName") && dialog.isHighlighted("deathDate") && dialog.isHighlighted("role"));
        QVERIFY(!dialog.isHighlighted("lastName") && !dialog.isHighlighted("birthDate"));

        // One undo takes back both answers. The phone came with the first answer alone, so an
        // empty contact field shows that the state restored is the one before any dictation.
        dialog.undoDictation();
        QCOMPARE(dialog.firstNameEdit()->text(), QStringLiteral("Jan"));
        QCOMPARE(dialog.contactEdit()->toPlainText(), QString());
        QCOMPARE(dialog.placeOfBirthEdit()->text(), QString());
        QCOMPARE(dialog.role(), QStringLiteral("parent"));
        QVERIFY(!dialog.deceasedSwitch()->isChecked());
        QCOMPARE(dialog.deathTile()->shownText(), QStringLiteral("—"));
        QVERIFY(!dialog.isHighlighted("firstName") && !dialog.isHighlighted("deathDate"));
    }

    // ---- history dialog ----

    void historyFiltersKeepWhatPasses_data()
    {
        QTest::addColumn<families::AuditFilters>("filters");
        QTest::addColumn<QStringList>("expected");
        // The braces below fill the filter in the order from, to, entity type, action; nullopt
        // leaves that condition out.
        const QDate day(2024, 5, 15);
        QTest::newRow("none") << families::AuditFilters{} << QStringList{"midnight", "evening", "next", "member"};
        // The lower limit is midnight of the day and must be passed, not just met: 15 May 00:00
        // drops out while 23:50 of the same day stays.
        QTest::newRow("from excludes its own instant")
            << families::AuditFilters{day, std::nullopt, std::nullopt, std::nullopt} << QStringList{"evening", "next", "member"};
        // The upper limit reaches to the end of the chosen day: 15 May 23:50 passes, 16 May 00:00
        // does not.
        QTest::newRow("to includes the whole day")
            << families::AuditFilters{std::nullopt, day, std::nullopt, std::nullopt} << QStringList{"midnight", "evening", "member"};
        // With both limits on 15 May, "midnight" fails the lower one and "next" the upper one,
        // which leaves the two entries in between.
        QTest::newRow("one day") << families::AuditFilters{day, day, std::nullopt, std::nullopt} << QStringList{"evening", "member"};
        QTest::newRow("entity type")
            << families::AuditFilters{std::nullopt, std::nullopt, AuditEntityType::familyMember, std::nullopt} << QStringList{"member"};
        QTest::newRow("action") << families::AuditFilters{std::nullopt, std::nullopt, std::nullopt, AuditAction::delete_}
                                << QStringList{"next"};
    }
    void historyFiltersKeepWhatPasses()
    {
        QFETCH(families::AuditFilters, filters);
        QFETCH(QStringList, expected);
        const QDate day(2024, 5, 15);
        // "member" is from noon but stands last, after an entry of the next day. The expected
        // lists keep it there, so filtered must preserve the given order and not sort by time.
        const QList<FamilyAuditLog> entries{
            entry("midnight", at(day, QTime(0, 0))), entry("evening", at(day, QTime(23, 50))),
            entry("next", at(day.addDays(1), QTime(0, 0)), AuditEntityType::family, AuditAction::delete_),
            entry("member", at(day, QTime(12, 0)), AuditEntityType::familyMember)};
        QCOMPARE(ids(FamilyCardHistoryDialog::filtered(entries, filters)), expected);
    }

    void historyDialogShowsVersionsAndFilters()
    {
        FamiliesUiFixture f;
        f.addFamily("f1", "Nowakowie");
        // v2 has both the later year and the later timestamps, so it is the current version. v1
        // has NULL notes, and its card must therefore lack the notes label.
        f.exec("INSERT INTO family_card_versions (id, parish_id, family_id, year, notes, created_at, updated_at) VALUES "
               "('v1', 'test_parish', 'f1', 2023, NULL, 100, 100), ('v2', 'test_parish', 'f1', 2024, 'kolęda', 200, 200)");
        // Both people belong to v1, but p2 is marked deleted. The details opened below must count
        // 1, not 2.
        f.exec("INSERT INTO family_card_people (id, parish_id, version_id, first_name, last_name, date_of_birth, is_deleted, "
               "created_at, updated_at) VALUES ('p1', 'test_parish', 'v1', 'A', 'B', 0, 0, 0, 0), "
               "('p2', 'test_parish', 'v1', 'C', 'D', 0, 1, 0, 0)");
        FamilyCardHistoryDialog dialog(f.c, "f1");
        QVERIFY(QTest::qWaitFor([&] { return dialog.findChild<QWidget *>("currentVersionCard") != nullptr; }, 30000));
        // findChildren matches the whole object name, so the current card is not counted here: two
        // versions give one current card and one plain card.
        QCOMPARE(dialog.findChildren<QWidget *>("versionCard").size(), 1);
        QCOMPARE(dialog.findChild<QWidget *>("currentVersionCard")->findChild<QLabel *>("currentChip")->text(),
                 QStringLiteral("Aktualna"));
        QVERIFY(dialog.findChild<QWidget *>("currentVersionCard")->findChild<QLabel *>("versionNotes"));
        QVERIFY(!dialog.findChild<QWidget *>("versionCard")->findChild<QLabel *>("versionNotes"));

        // With just an id and a year set, the rows still include the pastoral visit, with a dash
        // as its value. A missing value there does not remove the row.
        db::FamilyCardVersion v1;
        v1.id = QStringLiteral("v1");
        v1.year = 2023;
        const auto rows = FamilyCardHistoryDialog::detailRows(v1, 1, 0);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (std::pair<QString, QString>{"Wizyta duszpasterska", "—"}));
        // Shown over a window, the details count the version's live people only.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(new QWidget));
        // show() gives no dialog back to this code, so the dialog has to be looked up among the
        // open windows once it has appeared.
        FamilyCardHistoryDialog::show(f.c, holder.get(), "f1");
        FamilyCardHistoryDialog *shown = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (shown = shownDialog<FamilyCardHistoryDialog>()) != nullptr; }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return shown->findChild<QToolButton *>("versionHistoryButton") != nullptr; }, 30000));
        // The cards run from newest to oldest, so the last button belongs to v1, as the year 2023
        // in the title confirms.
        shown->findChildren<QToolButton *>("versionHistoryButton").last()->click();
        AppDialog *details = nullptr;
        // Runs again on each poll until a visible host carries the details dialog. Hosts that are
        // closing are skipped, since they can stay among the top-level widgets for a while and
        // their content is on its way out.
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
                    if (host->content()->objectName() == QLatin1String("versionDetailsDialog"))
                        details = qobject_cast<AppDialog *>(host->content());
            return details != nullptr;
        }, 5000));
        QCOMPARE(details->titleLabel()->text(), QStringLiteral("Szczegóły wersji 2023"));
        QStringList texts;
        for (QLabel *label : details->findChildren<QLabel *>())
            texts << label->text();
        // The label that follows the caption in child order holds its value, hence at + 1. From
        // here to the end of the function this index hides the at() helper.
        const qsizetype at = texts.indexOf(QStringLiteral("<b>Liczba osób:</b>"));
        QVERIFY(at >= 0);
        QCOMPARE(texts.value(at + 1), QStringLiteral("1"));
        QVERIFY(!texts.contains(QStringLiteral("<b>Notatki:</b>")));
        details->closeDialog();
        shown->closeDialog();

        // No entries yet; a filter shows the clear button, and clearing hides it again.
        QVERIFY(QTest::qWaitFor([&] {
            // This goes back to the first dialog, the one that was never shown. Its second tab is
            // a stack whose current page tells the loading state, and the filter checks wait for
            // the empty page.
            auto *stack = qobject_cast<QStackedWidget *>(dialog.tabs()->widget(1));
            return stack && stack->currentWidget()->objectName() == QLatin1String("sourceEmpty");
        }, 5000));
        QVERIFY(dialog.clearButton()->isHidden());
        // Setting filters from code also moves the controls: the action box shows the chosen
        // action and the clear button appears.
        dialog.setFilters({std::nullopt, std::nullopt, std::nullopt, AuditAction::create});
        QVERIFY(!dialog.clearButton()->isHidden());
        QCOMPARE(dialog.actionBox()->currentText(), QStringLiteral("Utworzenie"));
        dialog.clearButton()->click();
        QVERIFY(dialog.clearButton()->isHidden());
        QCOMPARE(dialog.fromButton()->text(), QStringLiteral("▦ Data od"));
        // The button's text doubles as display of the limit. Without a date it reads "Data od"; 2
        // January 2024 turns it into "Od: 02.01.2024", with day and month padded to two digits.
        dialog.setFilters({QDate(2024, 1, 2), std::nullopt, std::nullopt, std::nullopt});
        QCOMPARE(dialog.fromButton()->text(), QStringLiteral("▦ Od: 02.01.2024"));
    }

    // ---- sacrament link dialog ----

    void linkDialogMatchesThePersonsActsOfTheParish()
    {
        FamiliesUiFixture f;
        auto baptism = [&](const QString &id, const QString &first, const QString &last, const QString &parish, int deleted) {
            f.insertRow("baptisms", {{"id", id}, {"parish_id", parish}, {"baptism_number", "B/" + id}, {"baptized_first_name", first},
                                     {"baptized_last_name", last}, {"baptism_date", 0}, {"is_deleted", deleted}});
        };
        // b1 is the full match. Each of the others misses in one respect: b2 in the letter case of
        // the first name, b3 in the parish, b4 by being deleted. So baptisms are matched with
        // exact case.
        baptism("b1", "Jan", "Nowak", "test_parish", 0);
        baptism("b2", "jan", "Nowak", "test_parish", 0);
        baptism("b3", "Jan", "Nowak", "other_parish", 0);
        baptism("b4", "Jan", "Nowak", "test_parish", 1);
        auto marriage = [&](const QString &id, const QString &hf, const QString &hl, const QString &wf, const QString &wl,
                            const QString &parish) {
            f.insertRow("marriages", {{"id", id}, {"parish_id", parish}, {"date_of_marriage", 0}, {"husband_first_name", hf},
                                      {"husband_last_name", hl}, {"wife_first_name", wf}, {"wife_last_name", wl},
                                      {"certificate_number", id}});
        };
        // Marriages are compared more loosely than baptisms: " JAN " with "nowak" still matches
        // Jan Nowak, because outer spaces and letter case are ignored.
        marriage("M1", " JAN ", "nowak", "Anna", "Kowalska", "test_parish");
        // In M2 and M3 both "Jan" and "Nowak" occur, but on different spouses. First and last name
        // have to match on the same person, or these acts would be listed too.
        marriage("M2", "Piotr", "Nowak", "jan", "Kowalska", "test_parish");
        marriage("M3", "Jan", "Kowalska", "Anna", "Nowak", "test_parish");
        marriage("M4", "Jan", "Nowak", "Ewa", "Lis", "other_parish");

        FamilyMember jan = FamilyMember::initial("f1");
        jan.firstName = QStringLiteral("Jan");
        jan.lastName = QStringLiteral("Nowak");
        // query works on a bare connection, so it runs inside database().run, which supplies one
        // and passes back what the lambda returns.
        const QStringList baptisms = f.database().run([&](db::Connection &c) {
            QStringList out;
            for (const auto &e : SacramentLinkDialog::query(c, LinkBook::baptism, "test_parish", jan))
                out << e.id;
            return out;
        });
        QCOMPARE(baptisms, QStringList{"b1"});
        const auto marriages = f.database().run([&](db::Connection &c) {
            return SacramentLinkDialog::query(c, LinkBook::marriage, "test_parish", jan);
        });
        QCOMPARE(marriages.size(), 1);
        QCOMPARE(marriages[0].actLine, QStringLiteral("Akt małżeństwa nr: M1"));
        // The text shows the names as stored, not as compared. The spaces of " JAN " stay and add
        // to the separators, which gives two spaces on either side.
        QCOMPARE(marriages[0].details.value(0), QStringLiteral("• Małżonkowie:  JAN  nowak & Anna Kowalska"));

        // The dialog opens on the tab asked for and lists what the queries found.
        SacramentLinkDialog dialog(f.c, LinkBook::funeral, jan);
        QCOMPARE(dialog.tabs()->currentIndex(), 3);
        QCOMPARE(dialog.tabs()->count(), 4);
        // Each book has its own result, and both are read below, so both must have arrived.
        QVERIFY(QTest::qWaitFor([&] { return dialog.entries(LinkBook::funeral).has_value()
                                             && dialog.entries(LinkBook::baptism).has_value(); }, 5000));
        QCOMPARE(titles(dialog, LinkBook::baptism), QStringList{"Akt chrztu nr: B/b1"});
        // No funeral act was found, and the title then depends on the member: Jan is not marked
        // deceased, so he is shown as living and the button offers to mark him.
        QCOMPARE(dialog.emptyTitle(LinkBook::funeral)->text(), QStringLiteral("Osoba żyjąca"));
        QVERIFY(dialog.deathButton()->text().endsWith(QStringLiteral("Oznacz jako zmarłą / podaj datę zgonu")));
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Sakramenty: Jan Nowak"));
    }

    void markingDeceasedStoresTheDate()
    {
        FamiliesUiFixture f;
        f.addFamily("f1", "Nowakowie");
        FamilyMember m = f.addMember("f1", "Jan", "Nowak", "Ojciec");
        {
            // A copy, changed in memory alone. m and its stored row stay alive for the second
            // dialog, which needs to start from an unmarked person.
            FamilyMember marked = m;
            marked.isDeceased = true;
            SacramentLinkDialog dialog(f.c, LinkBook::baptism, marked);
            QCOMPARE(dialog.tabs()->currentIndex(), 0);
            QCOMPARE(dialog.emptyTitle(LinkBook::funeral)->text(), QStringLiteral("Osoba oznaczona jako zmarła (brak wpisu w księdze)"));
            QCOMPARE(dialog.emptyMessage(LinkBook::funeral)->text(), QStringLiteral("Data zgonu w kartotece: —"));
            QVERIFY(dialog.deathButton()->text().endsWith(QStringLiteral("Zmień datę zgonu")));
        }
        SacramentLinkDialog dialog(f.c, LinkBook::funeral, m);
        // No date stands for a picker that was dismissed: nothing may be written, and the flag
        // read back is still 0.
        awaitFuture(dialog.markDeceased(std::nullopt));
        QCOMPARE(f.count("SELECT is_deceased FROM family_members WHERE id = ?", {m.id}), 0);
        awaitFuture(dialog.markDeceased(QDate(2021, 2, 3)));
        const auto row = f.rows("SELECT * FROM family_members WHERE id = ?", {m.id}).value(0);
        QCOMPARE(row.value("is_deceased").toInt(), 1);
        // The column holds seconds since the epoch. fromSecsSinceEpoch converts them to local
        // time, so the calendar day comes back as it was picked.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(row.value("date_of_death").toLongLong()).date(), QDate(2021, 2, 3));
        // A single outbox row for the member after both calls: the marking queues its change for
        // sync, and the call without a date adds none.
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox WHERE record_id = ?", {m.id}), 1);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it, at
// the end of the file.
SORVIA_TEST(TestFamilyDialogs)
#include "test_family_dialogs.moc"
