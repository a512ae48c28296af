/*
 * Drives a family card widget against a test database and checks both what it draws and what it
 * stores. A fixture writes family `f1`, shows the sheet, and collects the links it asks to open
 * and the messages it emits. The rows are drawn by `CardRowView`, so texts and buttons are read
 * from its placed pieces by name rather than from child labels. The save, delete and visit calls
 * return futures; the tests await these first, then compare the tables and the audit log, and poll
 * for the redrawn rows.
 */
#include "families_ui_fixture.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/families/presentation/widgets/family_card_sheet_view.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "support/registry.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using families::FamilyCardSheetView;
using families::FamilyMember;
using LinkBook = families::sacrament_link::SacramentType;

namespace {

// `holder` owns the widget returned by `themed()`, while `sheet` is a plain pointer that is null
// until `open()` has run. A test adds its members first, then calls `open()`, then waits for the
// rows it needs.
struct SheetFixture : FamiliesUiFixture {
    families::Family family;
    FamilyCardSheetView *sheet = nullptr;
    std::unique_ptr<QWidget> holder;
    QList<std::pair<QString, LinkBook>> links;
    QList<std::pair<SorviaToastType, QString>> messages;

    // `addFamily()` takes just an id and a name, so the address is set on the local copy and
    // written back with an awaited update. The database and `family` therefore agree before the
    // sheet is made from that copy.
    SheetFixture()
    {
        family = addFamily(QStringLiteral("f1"), QStringLiteral("Nowakowie"));
        family.addressStreet = QStringLiteral("Lipowa");
        family.addressHouseNumber = QStringLiteral("12");
        family.addressCity = QStringLiteral("Kraków");
        awaitFuture(repository()->updateFamily(family));
    }
    void open()
    {
        sheet = new FamilyCardSheetView(c, family, [] {});
        // Replaces the link dialog with a recorder: a badge press leaves a pair such as {"Anna",
        // marriage} in `links`, in the order of the presses.
        sheet->setLinkOpener([this](const FamilyMember &m, LinkBook t) { links.append({m.firstName, t}); });
        // The sheet is also the context object, so the connection ends together with it.
        QObject::connect(sheet, &FamilyCardSheetView::feedback, sheet,
                         [this](SorviaToastType type, const QString &message) { messages.append({type, message}); });
        holder.reset(themed(sheet, QSize(1200, 900)));
        // The `cardHeader` child marks the first build of the card. It says nothing about member
        // rows, which is why tests call `waitFor()` on a row name afterwards.
        QVERIFY(QTest::qWaitFor([&] { return sheet->findChild<QWidget *>(QStringLiteral("cardHeader")) != nullptr; }, 30000));
        settle();
    }
    template <typename W = QWidget>
    QList<W *> named(const QString &name)
    {
        QList<W *> out;
        for (W *w : sheet->findChildren<W *>(name))
            if (!w->parent() || !w->property("_gone").toBool())
                out << w;
        return out;
    }
    // Waits until the sheet shows `n` widgets of that name.
    bool waitFor(const QString &name, int n)
    {
        // The count must match exactly, so `n` = 0 waits for a row to disappear, as after a
        // delete. `findChildren()` still reports a widget that is due for deletion until it is
        // destroyed, hence polling instead of a single look.
        return QTest::qWaitFor([&] {
            settle();
            return sheet->findChildren<QWidget *>(name).size() == n;
        }, 5000);
    }
    int audits() { return count(QStringLiteral("SELECT count(*) FROM family_audit_logs WHERE family_id = 'f1'")); }
};

// The text a drawn row of the card (or the first row under `in` that has it) shows under that name.
QString textIn(QWidget *in, const QString &name)
{
    // `findChildren()` leaves out the object it is called on, so when `in` is itself a row it is
    // put at the front and searched first. `in` must not be null.
    QList<families::CardRowView *> rows = in->findChildren<families::CardRowView *>();
    if (auto *self = qobject_cast<families::CardRowView *>(in))
        rows.prepend(self);
    for (families::CardRowView *row : rows)
        if (const auto text = row->text(name))
            return *text;
    // A missing row and a missing name both give a null string, which fails a comparison with the
    // expected text instead of crashing.
    return {};
}

// Gives the first row of that name, or null when there is none; the tests dereference the result,
// so the row has to be on the card by then.
families::CardRowView *rowNamed(QWidget *sheet, const QString &name)
{
    return sheet->findChild<families::CardRowView *>(name);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for its
// namesake. Each test builds its own fixture, so no rows or messages carry over.
class TestFamilyCardSheet : public QObject {
    Q_OBJECT
private slots:
    void showsTheHouseholdLikeThePaperCard()
    {
        SheetFixture f;
        FamilyMember mother = f.addMember("f1", "Anna", "Nowak", "Matka");
        f.addMember("f1", "Piotr", "Nowak", "Syn");
        FamilyMember gran = FamilyMember::initial("f1");
        gran.firstName = QStringLiteral("Zofia");
        gran.lastName = QStringLiteral("Nowak");
        gran.function = QStringLiteral("Babcia");
        gran.isDeceased = true;
        // Born 80 years ago today at midnight: the birthday already counts, so the age is 80 on
        // whichever day the test runs.
        gran.dateOfBirth = db::DateTime(QDateTime(QDate::currentDate().addYears(-80), QTime(0, 0))).toLocal();
        awaitFuture(f.repository()->addMember(gran));
        f.open();
        QVERIFY(f.waitFor("childRow", 1));

        QCOMPARE(textIn(f.sheet, "familyNameLabel"), QStringLiteral("NOWAKOWIE"));
        QCOMPARE(textIn(f.sheet, "addressLabel"), QStringLiteral("ul. Lipowa 12, Kraków"));
        // Only the mother: her row is filled, the husband's offers its buttons.
        QCOMPARE(f.sheet->findChildren<QWidget *>("wifeRow").size(), 1);
        QCOMPARE(f.sheet->findChildren<QWidget *>("emptyHusbandRow").size(), 1);
        // The buttons follow from who is absent: with a mother present the heading offers to add a
        // husband but not a wife.
        QVERIFY(rowNamed(f.sheet, "parentsHead")->actionNames().contains("addHusbandButton"));
        QVERIFY(!rowNamed(f.sheet, "parentsHead")->actionNames().contains("addWifeButton"));
        QCOMPARE(textIn(rowNamed(f.sheet, "emptyHusbandRow"), "fillParentButton"), QStringLiteral("Uzupełnij (M.)"));
        // The grandmother is another resident, her age shown, her death marked by a funeral badge.
        families::CardRowView *other = rowNamed(f.sheet, "otherRow");
        QVERIFY(textIn(other, "birthLine").endsWith(QStringLiteral("(80 l.)")));
        QVERIFY(other->actionNames().contains("badge_Pogrzeby"));
        // Comparing the whole list fixes the order and also proves what is absent: the living son
        // gets neither a funeral badge nor a marriage one.
        QCOMPARE(rowNamed(f.sheet, "childRow")->actionNames(),
                 (QStringList{"badge_Chrzty", "badge_Bierzmowania", "editPersonButton", "deletePersonButton"}));

        // Badges open the link dialog on their book: by a click, and from the keyboard.
        families::CardRowView *wife = rowNamed(f.sheet, "wifeRow");
        // A badge is a drawn piece, not a widget, so its rectangle is looked up by name and the
        // click is sent to the row at that rectangle's centre.
        const auto marriages = std::find_if(wife->placed().cbegin(), wife->placed().cend(), [](const auto &p) {
            return p.piece->name == QStringLiteral("badge_Małżeństwa");
        });
        QVERIFY(marriages != wife->placed().cend());
        QTest::mouseClick(wife, Qt::LeftButton, {}, marriages->rect.center());
        // Keyboard focus needs an active window; without the wait, `hasFocus()` below could be
        // false although the row handles its keys correctly.
        other->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other->window()));
        other->setFocus(Qt::TabFocusReason);
        // Tab walks the row's badges and buttons: the funeral badge is the third of them.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(other, Qt::Key_Tab);
        // The row used both Tabs to move between its own pieces; had it passed one on, focus would
        // have left for another widget.
        QVERIFY(other->hasFocus());
        QTest::keyClick(other, Qt::Key_Space);
        QCOMPARE(f.links, (QList<std::pair<QString, LinkBook>>{{"Anna", LinkBook::marriage},
                                                                    {"Zofia", LinkBook::funeral}}));
        Q_UNUSED(mother);
        QCOMPARE(f.sheet->findChildren<QWidget *>("visitRow").size(), 0);
    }

    // The columns share a narrow row; a caption there still reads in at most two lines.
    void captionsTakeAtMostTwoLines_data()
    {
        QTest::addColumn<int>("width");
        for (int w : {800, 950, 1050, 1150, 1280})
            QTest::addRow("%d px", w) << w;
    }
    // The height of one line is measured rather than assumed, because it depends on the font. The
    // window is first made so narrow that captions do not wrap, and that height is the unit for
    // the tested width: a line of 16 px would allow captions up to 32 px.
    void captionsTakeAtMostTwoLines()
    {
        QFETCH(int, width);
        SheetFixture f;
        f.addMember("f1", "Anna", "Nowak", "Matka");
        f.open();
        QVERIFY(f.waitFor("wifeRow", 1));
        families::CardRowView *wife = rowNamed(f.sheet, "wifeRow");
        // Reads `placed()` anew at each call, since a resize lays the pieces out again and earlier
        // rectangles no longer apply.
        const auto captions = [wife] {
            QList<QRect> rects;
            for (const auto &p : wife->placed())
                if (p.piece->look == families::CardRowView::Look::caption)
                    rects << p.rect;
            return rects;
        };
        // So narrow that the columns go one under another: each caption stands on one line.
        wife->window()->resize(600, 900);
        QVERIFY(QTest::qWaitFor([&] { return wife->width() < 600; }));
        int line = 0;
        for (const QRect &r : captions())
            line = std::max(line, r.height());
        // A zero here would mean that no caption was found, leaving nothing to measure against.
        QVERIFY(line > 0);
        wife->window()->resize(width, 900);
        QVERIFY(QTest::qWaitFor([&] { return wife->width() < width; }));
        const QList<QRect> narrow = captions();
        // Without this check an empty list would skip the loop below and the test would pass
        // having compared nothing.
        QVERIFY(!narrow.isEmpty());
        for (const QRect &r : narrow)
            QVERIFY2(r.height() <= 2 * line, qPrintable(QStringLiteral("%1 px high, a line is %2").arg(r.height()).arg(line)));
    }

    // Follows one member through its life: preset values, the dialog titles, a save, a refused
    // second save, a declined delete and a confirmed one. The audit count moves from 1 to 2 over
    // these steps, so their order matters to the later checks.
    void aNewMemberIsPresetAndLogged()
    {
        SheetFixture f;
        f.open();
        const FamilyMember fresh = f.sheet->newMember(QStringLiteral("Dziecko"), QStringLiteral("child"));
        QCOMPARE(fresh.lastName, QStringLiteral("Nowakowie"));
        QCOMPARE(fresh.memberRole, QStringLiteral("child"));
        // Adding and editing a member each say which it is.
        for (const bool adding : {true, false}) {
            if (adding)
                f.sheet->addNewMember(QStringLiteral("Dziecko"), QStringLiteral("child"));
            else
                f.sheet->editMember(fresh);
            // The dialog of the open host (the previous one may still be on its way out).
            families::FamilyMemberEditDialog *dialog = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *host = qobject_cast<ModalDialogHost *>(top); host && host->isVisible() && !host->isClosing())
                        if (auto *d = host->findChild<families::FamilyMemberEditDialog *>())
                            dialog = d;
                return dialog != nullptr;
            }, 5000));
            QCOMPARE(dialog->titleLabel()->text(),
                     adding ? QStringLiteral("Dodaj członka rodziny") : QStringLiteral("Edytuj członka rodziny"));
            // Dismissing may destroy the host, and `QPointer` then turns null; the wait accepts
            // either a destroyed host or a hidden one. The loop goes on to the next dialog only
            // after that.
            const QPointer<ModalDialogHost> host(ModalDialogHost::of(dialog));
            host->dismiss();
            QVERIFY(QTest::qWaitFor([&] { return !host || !host->isVisible(); }, 5000));
            f.settle();
        }
        FamilyMember child = fresh;
        child.firstName = QStringLiteral("Ola");
        QVERIFY(awaitFuture(f.sheet->saveNewMember(child)));
        QVERIFY(f.waitFor("childRow", 1));
        const auto entry = f.rows("SELECT * FROM family_audit_logs WHERE family_id = 'f1'").value(0);
        QCOMPARE(entry.value("action").toString(), QStringLiteral("create"));
        // The text joins first name, last name and function. The last name was never typed: it is
        // the family name that `newMember()` filled in.
        QCOMPARE(entry.value("description").toString(), QStringLiteral("Dodano członka rodziny: Ola Nowakowie (Dziecko)"));
        QCOMPARE(entry.value("user_name").toString(), QStringLiteral("biuro@parafia.pl"));
        QCOMPARE(entry.value("user_id").toString(), QStringLiteral("u1"));

        // The same member once more: the write fails, its message is shown and nothing is logged.
        QVERIFY(!awaitFuture(f.sheet->saveNewMember(child)));
        QCOMPARE(f.audits(), 1);
        // One message in total also shows that the successful save before it emitted no feedback.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].first, SorviaToastType::error);
        QVERIFY(f.messages[0].second.startsWith(QStringLiteral("Błąd dodawania członka: ")));

        // Deleting asks first; a no changes nothing.
        f.sheet->setConfirm([](const QString &) { return QtFuture::makeReadyFuture(false); });
        awaitFuture(f.sheet->deleteMember(child));
        QCOMPARE(f.count("SELECT count(*) FROM family_members WHERE is_deleted = 1"), 0);
        QString asked;
        f.sheet->setConfirm([&asked](const QString &q) {
            asked = q;
            return QtFuture::makeReadyFuture(true);
        });
        awaitFuture(f.sheet->deleteMember(child));
        QCOMPARE(asked, QStringLiteral("Czy na pewno chcesz usunąć członka rodziny: Ola Nowakowie?"));
        QVERIFY(f.waitFor("childRow", 0));
        // The second entry belongs to the confirmed delete.
        QCOMPARE(f.audits(), 2);
    }

    // A name of blanks is refused before anything is written, so there is no audit entry. The
    // valid save then trims the name, turning " Kowalscy " into "Kowalscy".
    void headerSavesClearEmptiedFields()
    {
        SheetFixture f;
        f.open();
        families::FamilyHeaderValues values{QStringLiteral("   "), {}, {}, {}, {}, {}, false, {}};
        QVERIFY(!awaitFuture(f.sheet->saveHeader(values)));
        QCOMPARE(f.messages.value(0).second, QStringLiteral("Nazwisko rodziny jest wymagane."));
        QCOMPARE(f.audits(), 0);

        values = {QStringLiteral(" Kowalscy "), QString(), QStringLiteral("12"), {}, {}, QStringLiteral("Kraków"), true, {}};
        QVERIFY(awaitFuture(f.sheet->saveHeader(values)));
        const auto row = f.rows("SELECT * FROM families WHERE id = 'f1'").value(0);
        QCOMPARE(row.value("family_name").toString(), QStringLiteral("Kowalscy"));
        // The fixture had stored "Lipowa" here, so a null proves that an emptied field is cleared
        // and not left at its old value.
        QVERIFY(row.value("address_street").isNull());
        QCOMPARE(row.value("attention_required").toInt(), 1);
        QCOMPARE(f.rows("SELECT description FROM family_audit_logs").value(0).value("description").toString(),
                 QStringLiteral("Zaktualizowano dane nagłówka/adresu rodziny: Kowalscy"));
        QVERIFY(QTest::qWaitFor([&] { return textIn(f.sheet, "attentionTag") == QStringLiteral("⚠ Uwaga"); }, 30000));
    }

    void aRecordedVisitIsANewVersionAndAnEntry()
    {
        SheetFixture f;
        // With nobody signed in the entry is still written, but under the name "Kancelaria" and
        // with a null user id, unlike the "u1" of the signed-in case.
        sessionStateProvider(f.c).setAuth(AuthState::signedOut());
        f.open();
        const db::DateTime visit = db::DateTime(QDateTime(QDate(2025, 1, 7), QTime(12, 0))).toLocal();
        // "abc" is not a year, so the visit is filed under the current one. The expected year
        // comes from today's date, not from the date of the visit.
        QVERIFY(awaitFuture(f.sheet->recordVisit(QStringLiteral("abc"), visit, QStringLiteral("Przyjęto, kropidło"))));
        const int year = QDate::currentDate().year();
        QCOMPARE(f.count("SELECT count(*) FROM family_card_versions WHERE family_id = 'f1' AND year = ?", {year}), 1);
        const auto entry = f.rows("SELECT * FROM family_audit_logs").value(0);
        QCOMPARE(entry.value("description").toString(),
                 QStringLiteral("Odnotowano wizytę duszpasterską (kolędę) za rok ") + QString::number(year));
        QCOMPARE(entry.value("user_name").toString(), QStringLiteral("Kancelaria"));
        QVERIFY(entry.value("user_id").isNull());
        QVERIFY(f.waitFor("visitRow", 1));
        QCOMPARE(textIn(f.sheet, "visitDateLabel"), QStringLiteral("Data wizyty: 07.01.2025"));
        QCOMPARE(textIn(f.sheet, "visitNotesLabel"), QStringLiteral("Przyjęto, kropidło"));

        // A copy that fails leaves no entry.
        f.exec("CREATE TRIGGER refuse BEFORE INSERT ON family_card_versions BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY(!awaitFuture(f.sheet->recordVisit(QStringLiteral("2024"), std::nullopt, QString())));
        QCOMPARE(f.audits(), 1);
    }
};

// `Q_OBJECT` stands in a .cpp file, so the generated .moc has to be included at its end for the
// class to link.
SORVIA_TEST(TestFamilyCardSheet)
#include "test_family_card_sheet.moc"
