/*
 * Tests the filter, bulk edit and preview dialogs of the baptism register. The dialogs are opened
 * on a test window, awaited until shown, driven through their own buttons and fields, and their
 * result is read from the future that opening returned. The rules of the bulk edit and the texts
 * of the preview are also checked without a window, by calling static functions with acts from
 * makeBaptism. A change of wording in the dialogs therefore has to be made here as well.
 */
#include "kit/widgets/record_preview_modal.h"
#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/baptisms/presentation/widgets/baptism_bulk_edit_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_preview_dialog.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QLineEdit>
#include <QPushButton>

using baptisms::Baptism;
using Choices = RegisterBulkEditDialog::Choices;

// Lets the struct travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(Choices)

namespace {

// What the bulk edit hands over: the ticked texts and dates, and the append flag.
Choices ticked(const QHash<QString, QString> &texts, const QHash<QString, std::optional<QDate>> &dates = {},
               bool append = true)
{
    // A key that is present means a ticked field, even when its value is empty; a field left
    // unticked has no key at all. The tests below depend on that difference.
    Choices c;
    c.texts = texts;
    c.dates = dates;
    c.appendNotes = append;
    return c;
}

} // namespace

class BaptismDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterDialogOpensOnTheFilterInForce()
    {
        UiKitWindow w;
        w.showEmpty();
        RegisterFilterParams current;
        current.dateFrom = db::DateTime(QDate(2023, 2, 1).startOfDay());
        // Blanks alone, to show that the dialog neither trims the name nor turns it into "no
        // officiant".
        current.officiant = QStringLiteral("  ");
        auto result = RegisterFilterDialog::open(w.get(), current, QStringLiteral("Zakres dat chrztu:"));
        RegisterFilterDialog *d = nullptr;
        // The dialog appears through the event loop, some time after open() has returned, so it
        // has to be waited for before it is used.
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<RegisterFilterDialog>()) != nullptr; }));
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Filtruj wpisy"));
        QCOMPARE(d->fromButton()->text(), QStringLiteral("Od: 2023-02-01"));
        QCOMPARE(d->toButton()->text(), QStringLiteral("Data do"));
        QCOMPARE(d->officiantField()->text(), QStringLiteral("  "));
        d->apply();
        const auto chosen = awaitFuture(result);
        QVERIFY(chosen);
        QCOMPARE(chosen->officiant, QStringLiteral("  ")); // as typed, blanks too
        QCOMPARE(chosen->dateFrom, current.dateFrom);

        // An empty filter dialog gives the value that constrains nothing; "Wyczyść" the same.
        result = RegisterFilterDialog::open(w.get(), std::nullopt, QStringLiteral("Zakres dat chrztu:"));
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<RegisterFilterDialog>()) != nullptr; }));
        QCOMPARE(d->fromButton()->text(), QStringLiteral("Data od"));
        // Gives the clearing something to drop, otherwise the check below would pass on an
        // untouched field.
        d->officiantField()->setText(QStringLiteral("x"));
        d->clear();
        // Clearing answers with a filter that is present but empty, so the caller can tell it from
        // no answer.
        const auto cleared = awaitFuture(result);
        QVERIFY(cleared && cleared->isEmpty() && !cleared->officiant);
    }

    // Each row ticks one field and expects the others to stay as makeBaptism made them, with the
    // notes at "A".
    void bulkEdit_data()
    {
        QTest::addColumn<Choices>("choices");
        QTest::addColumn<QString>("notes");  // of a record with notes "A"
        QTest::addColumn<QString>("first");  // the officiant's first name
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("date");
        const QDate kept(2023, 5, 1);
        // Ticking the date without choosing one keeps the stored date.
        QTest::newRow("date ticked without a date") << ticked({}, {{"date", std::nullopt}}) << "A" << "Adam" << "Nowak"
                                                    << "Gdańsk" << kept;
        QTest::newRow("date chosen") << ticked({}, {{"date", QDate(2024, 1, 2)}}) << "A" << "Adam"
                                     << "Nowak" << "Gdańsk" << QDate(2024, 1, 2);
        // The typed name is trimmed and cut at the first blank: " X " gives first name "X" and an
        // empty last name, while "X Y Z" in the next row gives "X" and "Y Z".
        QTest::newRow("one-word priest") << ticked({{"priest", " X "}}) << "A" << "X" << "" << "Gdańsk" << kept;
        QTest::newRow("three-word priest") << ticked({{"priest", "X Y Z"}}) << "A" << "X" << "Y Z" << "Gdańsk" << kept;
        // Place and notes treat an empty text differently: an empty place overwrites the stored
        // one, but empty notes leave "A" in place, whether appending or replacing.
        QTest::newRow("empty place clears") << ticked({{"place", ""}}) << "A" << "Adam" << "Nowak" << "" << kept;
        // Appended notes go on a new line after the old ones.
        QTest::newRow("append") << ticked({{"notes", "B"}}) << "A\nB" << "Adam" << "Nowak" << "Gdańsk" << kept;
        QTest::newRow("append nothing") << ticked({{"notes", "  "}}) << "A" << "Adam" << "Nowak" << "Gdańsk" << kept;
        QTest::newRow("replace") << ticked({{"notes", "B"}}, {}, false) << "B" << "Adam" << "Nowak" << "Gdańsk"
                                 << kept;
        QTest::newRow("replace with nothing keeps")
            << ticked({{"notes", ""}}, {}, false) << "A" << "Adam" << "Nowak" << "Gdańsk" << kept;
    }
    void bulkEdit()
    {
        QFETCH(Choices, choices);
        QFETCH(QString, notes);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, place);
        QFETCH(QDate, date);
        Baptism b = makeBaptism("a", "1/2023", "Jan", "Kowalski", {2023, 5, 1});
        b.notes = QStringLiteral("A");
        // Starts as synced so that the check below proves the edit marks the act as changed.
        b.isSynced = true;
        // A second act without notes shows that appending puts no line break in front of the first
        // text.
        Baptism empty = b;
        empty.notes.reset();
        const auto out = BaptismBulkEditDialog::applied({b, empty}, choices);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].notes.value_or(QString()), notes);
        QCOMPARE(out[0].priest.firstName, first);
        QCOMPARE(out[0].priest.lastName, last);
        // The officiant's title survives even when the edit replaces both names.
        QCOMPARE(out[0].priest.title, b.priest.title);
        QCOMPARE(out[0].birthPlace, place);
        QCOMPARE(out[0].baptismDate.toQDateTime().date(), date);
        QVERIFY(!out[0].isSynced);
        // Rows that type no notes have nothing to expect of the second act, so they skip this
        // check.
        const QString typed = choices.texts.value(QStringLiteral("notes")).trimmed();
        if (!typed.isEmpty())
            QCOMPARE(out[1].notes.value_or(QString()), typed); // nothing stored: the text itself
    }

    void bulkEditDialogScreen()
    {
        UiKitWindow w;
        w.showEmpty();
        // The noun follows the count: "1 chrzest", but "4 chrztów".
        QCOMPARE(BaptismBulkEditDialog::summary(1), QStringLiteral("Zaznaczono: 1 chrzest. Zaznacz pola do aktualizacji."));
        QCOMPARE(BaptismBulkEditDialog::summary(4), QStringLiteral("Zaznaczono: 4 chrztów. Zaznacz pola do aktualizacji."));
        auto result = BaptismBulkEditDialog::open(w.get(), {makeBaptism("a", "1", "Jan", "K", {2023, 1, 1})});
        RegisterBulkEditDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<RegisterBulkEditDialog>()) != nullptr; }));
        QCOMPARE(d->applyButton()->text(), QStringLiteral("Zastosuj dla 1 wpisów"));
        // An input is locked until its field is ticked, and the append option shows just while the
        // notes are ticked.
        QVERIFY(!d->lineField(QStringLiteral("place"))->isEnabled());
        QVERIFY(!d->appendCheck()->isVisible());
        d->check(QStringLiteral("notes"))->setChecked(true);
        QVERIFY(d->appendCheck()->isVisible());
        d->check(QStringLiteral("notes"))->setChecked(false);
        // Setting the text from code works on a locked input too, so this proves that the tick
        // decides and not the text.
        d->lineField(QStringLiteral("priest"))->setText(QStringLiteral("typed but not ticked"));
        d->applyButton()->click();
        QVERIFY(!awaitFuture(result)); // nothing ticked: nothing returned
    }

    void previewTexts()
    {
        // An act with its optional parts missing or blank, so the preview has to fall back on its
        // substitutes.
        Baptism b = makeBaptism("a", "12/2023", "", "", {2023, 5, 1});
        b.father.age.reset();
        b.father.religion = QStringLiteral("Rzymskokatolicka");
        b.mother.maidenName = QStringLiteral("   ");
        b.parentsConnection = ParentsConnectionType::other;
        auto *card = BaptismPreviewDialog::build(b, [] {});
        // The holder must live as long as the card is used, since the card is reached through a
        // plain pointer.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(card));
        settleEvents();
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("Akt Chrztu"));
        QCOMPARE(card->subtitleLabel()->text(), QStringLiteral("Akt chrztu nr 12/2023 • Data: 01.05.2023"));
        QStringList badges;
        for (auto *pill : card->findChildren<RecordBadgePill *>())
            badges << pill->label();
        QCOMPARE(badges, (QStringList{"Akt nr: 12/2023", "Chrzest: 01.05.2023", "Lokalny"}));
        // findChildren follows the order of the children, so the first entry is the first field of
        // the card.
        QStringList shown;
        for (auto *f : card->findChildren<RecordPreviewField *>())
            shown << f->shown();
        QCOMPARE(shown.first(), QStringLiteral("—")); // "Imię i nazwisko" of an act without names
        QCOMPARE(BaptismPreviewDialog::connectionText(b), QStringLiteral("Inny rodzaj związku"));
        QCOMPARE(BaptismPreviewDialog::ageAndReligion(std::nullopt, QStringLiteral("Rzymskokatolicka")),
                 QStringLiteral("Rzymskokatolicka"));
        // Age and religion are joined by a comma when both exist; with one of them missing there
        // is no stray comma, and with neither the text is empty.
        QCOMPARE(BaptismPreviewDialog::ageAndReligion(30, QStringLiteral("Rzymskokatolicka")),
                 QStringLiteral("30 lat, Rzymskokatolicka"));
        QCOMPARE(BaptismPreviewDialog::ageAndReligion(std::nullopt, QString()), QString());
        // A maiden name of blanks counts as none, and " Lis " below is trimmed before it goes into
        // the brackets.
        QCOMPARE(BaptismPreviewDialog::motherName(b.mother), QStringLiteral("Anna"));
        b.mother.maidenName = QStringLiteral(" Lis ");
        QCOMPARE(BaptismPreviewDialog::motherName(b.mother), QStringLiteral("Anna (z d. Lis)"));
        QCOMPARE(BaptismPreviewDialog::officiant({std::nullopt, QStringLiteral("Jan"), QStringLiteral("Nowak")}),
                 QStringLiteral("Jan Nowak"));
        QCOMPARE(BaptismPreviewDialog::officiant({QStringLiteral("Ks."), QString(), QString()}), QStringLiteral("Ks."));
        // With a description the general wording for "other" gives way to the description itself.
        b.parentsConnectionOther = QStringLiteral("konkubinat");
        QCOMPARE(BaptismPreviewDialog::connectionText(b), QStringLiteral("Inny: konkubinat"));
    }

    void previewEditClosesThenRunsTheEdit()
    {
        UiKitWindow w;
        w.showEmpty();
        bool edited = false;
        auto closed = BaptismPreviewDialog::open(w.get(), makeBaptism("a", "1", "Jan", "K", {2023, 1, 1}),
                                                 [&] { edited = true; });
        RecordPreviewModal *card = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (card = shownDialog<RecordPreviewModal>()) != nullptr; }));
        QCOMPARE(card->editButton()->text(), QStringLiteral("Edytuj chrzest"));
        card->editButton()->click();
        // The flag is read after the dialog's future has finished, because the edit need not run
        // inside the click.
        awaitFuture(closed);
        QVERIFY(edited);
    }
};
// The class is declared in a .cpp file with Q_OBJECT, so the .moc include below has to stay for it
// to link.
SORVIA_TEST(BaptismDialogsTest)

#include "test_baptism_dialogs.moc"
