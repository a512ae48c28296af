/*
 * Checks the dialog in which a user picks one record of a parish register. The first two tests
 * work without a window: they call the static filter and the row builders and compare plain
 * values. The later ones open the dialog in a test window, wait for its view to change while the
 * event loop runs, act on its widgets and then await the future that carries the choice. That
 * future yields the index of the chosen row in the unfiltered list, or an empty optional when the
 * dialog is closed. chooseRecord sits on top and turns the index back into the record itself.
 */
#include "kit/widgets/modal_dialog_host.h"
#include "features/printouts/presentation/dialogs/record_choosers.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/ui_kit_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QTest>
#include <QToolButton>

using namespace record_choosers;

namespace {

// One result that is a whole list (makeReadyFuture of a list gives a result per element).
template <typename T>
QFuture<QList<T>> readyList(const QList<T> &list)
{
    // The promise must be finished before it goes out of scope, because a QPromise destroyed while
    // unfinished cancels its future. The result itself outlives the promise, since the future
    // shares its state.
    QPromise<QList<T>> promise;
    promise.start();
    promise.addResult(list);
    promise.finish();
    return promise.future();
}

// Only the names and the act number vary; the date and the parents are fixed, so rows built here
// differ just where a filter test needs them to.
baptisms::Baptism baptism(const QString &first, const QString &last, const QString &number)
{
    baptisms::Baptism b;
    b.baptizedFirstName = first;
    b.baptizedLastName = last;
    b.baptismNumber = number;
    b.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(12, 0)));
    b.father.firstName = QStringLiteral("Piotr");
    b.mother.firstName = QStringLiteral("Anna");
    return b;
}

// In the register's order, which the chooser keeps.
QList<RecordChooserRow> register_()
{
    // The middle row has no act number, and Jan appears twice with different surnames. The
    // expected indexes in the tests (0, 1, 2) are positions in this list, so changing its order
    // changes them all.
    return {baptismRow(baptism("Łucja", "Kowalska", "10/2024")), baptismRow(baptism("Jan", "Kowalski", "")),
            baptismRow(baptism("Jan", "Nowak", "2/2024"))};
}

// Opens the chooser and hands back two things: the dialog as the return value and the future of
// the choice through `result`. The dialog is null when none appeared in ten seconds; qFail records
// the failure but does not leave the function.
RecordChooserDialog *shown(UiKitWindow &w, QFuture<QList<RecordChooserRow>> rows, QFuture<std::optional<int>> *result)
{
    *result = showRecordChooser(w.get(), baptismTexts(), rows);
    RecordChooserDialog *d = nullptr;
    // The wait keeps the event loop running, so a dialog that opens only after control returns
    // there can still appear. The assignment inside the condition leaves the found dialog in `d`.
    if (!QTest::qWaitFor([&] { return (d = shownDialog<RecordChooserDialog>()) != nullptr; }, 10000))
        QTest::qFail("the chooser did not open", __FILE__, __LINE__);
    return d;
}

} // namespace

class RecordChoosersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtersByTrimmedLowerCaseSubstrings_data()
    {
        // Each row gives a query and the indexes expected from the three sample records. An empty
        // index list means that nothing matches.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("empty") << "" << QList<int>{0, 1, 2};
        QTest::newRow("spaces only") << "   " << QList<int>{0, 1, 2};
        // The query is trimmed and put in small letters before matching: "  ŁUCJA " becomes
        // "łucja", which row 0 contains. Lowering has to work for Polish letters too, not just
        // ASCII.
        QTest::newRow("capitals with Ł") << "  ŁUCJA " << QList<int>{0};
        QTest::newRow("small letters") << "łucja" << QList<int>{0};
        QTest::newRow("no folding of diacritics") << "lucja" << QList<int>{};
        // The query is one substring and is not split into words. "jan kow" runs across the space
        // in "jan kowalski" and so finds row 1, but not "jan nowak"; the turned-round "kowalski
        // jan" below occurs in no row.
        QTest::newRow("first name and start of last") << "jan kow" << QList<int>{1};
        QTest::newRow("reverse order") << "kowalski jan" << QList<int>{};
        // Row 1 has no act number and drops out. The slash matters: the dates in the details also
        // hold 2024, but after a dot.
        QTest::newRow("act number") << "/2024" << QList<int>{0, 2};
        QTest::newRow("order kept") << "kowal" << QList<int>{0, 1};
    }
    void filtersByTrimmedLowerCaseSubstrings()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, rows);
        // The filter is static and returns indexes into the list it was given, not rows, so this
        // test needs no window.
        QCOMPARE(RecordChooserDialog::filter(register_(), query), rows);
    }

    void rowsOfTheFourRegisters()
    {
        // Title, act number and detail are separate fields. The detail joins its parts with a
        // bullet, and a part without a value may be dropped or replaced, as the confirmation and
        // funeral cases below show.
        const RecordChooserRow b = baptismRow(baptism("Jan", "Nowak", "2/2024"));
        QCOMPARE(b.title, QStringLiteral("Jan Nowak"));
        QCOMPARE(b.actNumber, QStringLiteral("2/2024"));
        QCOMPARE(b.detail, QStringLiteral("Data chrztu: 12.05.2024 • Rodzice: Piotr i Anna"));

        confirmations::Confirmation c;
        c.firstName = QStringLiteral("Ewa");
        c.lastName = QStringLiteral("Lis");
        c.certificateNumber = QStringLiteral("7/2025");
        c.confirmationDate = db::DateTime(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
        c.confirmationName = QStringLiteral("Faustyna");
        // The confirmation name goes into the title in brackets, which is also how a search can
        // reach it.
        RecordChooserRow r = confirmationRow(c);
        QCOMPARE(r.title, QStringLiteral("Ewa Lis (imię: Faustyna)"));
        QCOMPARE(r.detail, QStringLiteral("Data: 01.06.2025 • Parafia bierzmowania"));
        // Found by the confirmation name alone.
        QCOMPARE(RecordChooserDialog::filter({r}, QStringLiteral("fausty")), QList<int>{0});
        // Until now no bishop was set, and the detail ended with a fixed text about the parish.
        // Once one is named, "Szafarz: bp Adam" takes that place.
        c.bishopPerforming = QStringLiteral("bp Adam");
        QCOMPARE(confirmationRow(c).detail, QStringLiteral("Data: 01.06.2025 • Szafarz: bp Adam"));

        funerals::Funeral f;
        f.deceasedFirstName = QStringLiteral("Stefan");
        f.deceasedLastName = QStringLiteral("Wójcik");
        f.deathDate = db::DateTime(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
        f.funeralDate = db::DateTime(QDateTime(QDate(2025, 1, 5), QTime(11, 0)));
        f.burialPlace = QStringLiteral("Gdańsk");
        // No cemetery has been set yet, so the burial place fills the "Cmentarz" part.
        QCOMPARE(funeralRow(f).detail, QStringLiteral("Zgon: 02.01.2025 • Pogrzeb: 05.01.2025 • Cmentarz: Gdańsk"));
        // A cemetery named, though blank, hides the burial place.
        f.cemeteryName = QString();
        // Unset and set-but-blank are different states here. A blank name counts as set, so the
        // burial place is not used, and the whole "Cmentarz" part disappears instead of printing
        // empty.
        QCOMPARE(funeralRow(f).detail, QStringLiteral("Zgon: 02.01.2025 • Pogrzeb: 05.01.2025"));

        // Just the marriage part is filled, so the title has to come from the names kept in the
        // marriage itself.
        marriages::MarriageWithSpouses m;
        m.marriage.husbandFirstName = QStringLiteral("Adam");
        m.marriage.husbandLastName = QStringLiteral("Mazur");
        m.marriage.wifeFirstName = QStringLiteral("Ola");
        m.marriage.wifeLastName = QStringLiteral("Kruk");
        m.marriage.certificateNumber = QStringLiteral("3/2023");
        m.marriage.marriageDate = db::DateTime(QDateTime(QDate(2023, 9, 9), QTime(15, 0)));
        const RecordChooserRow mr = marriageRow(m);
        QCOMPARE(mr.title, QStringLiteral("Adam Mazur i Ola Kruk"));
        QCOMPARE(mr.detail, QStringLiteral("Data ślubu: 09.09.2023"));
        // Three ways to reach the same row: the husband's surname, the wife's full name from the
        // second half of the title, and the act number, which the title does not show.
        for (const QString q : {"mazur", "ola kruk", "3/2023"})
            QCOMPARE(RecordChooserDialog::filter({mr}, q), QList<int>{0});
    }

    void loadingErrorAndEmptyStates()
    {
        UiKitWindow w;
        w.showEmpty();
        QFuture<std::optional<int>> result;
        // The test keeps the promise open so that the loading view lasts until it is checked. A
        // future that was ready from the start could leave that view before the test looked.
        QPromise<QList<RecordChooserRow>> pending;
        pending.start();
        RecordChooserDialog *d = shown(w, pending.future(), &result);
        QVERIFY(d);
        QCOMPARE(d->view(), RecordChooserDialog::View::Loading);
        // An empty list is still a delivered result, so the view moves from Loading to Empty and
        // not to Error.
        pending.addResult(QList<RecordChooserRow>{});
        pending.finish();
        QVERIFY(QTest::qWaitFor([&] { return d->view() == RecordChooserDialog::View::Empty; }, 10000));
        QCOMPARE(d->messageTitle()->text(), QStringLiteral("Brak aktów chrztu w księdze"));
        QCOMPARE(d->messageHint()->text(), QStringLiteral("Wprowadź nowy akt chrztu w module Chrztów"));
        // Closing without a choice must complete the future with an empty optional. That differs
        // from 0, which would be the first row.
        d->closeButton()->click();
        QCOMPARE(awaitFuture(result), std::optional<int>());

        // The first chooser is closed and its result awaited before `d` and `result` are used
        // again for a second one, whose rows fail to load.
        d = shown(w, QtFuture::makeExceptionalFuture<QList<RecordChooserRow>>(std::make_exception_ptr(std::runtime_error("dysk niedostępny"))),
                  &result);
        QVERIFY(QTest::qWaitFor([&] { return d->view() == RecordChooserDialog::View::Error; }, 10000));
        // The message is a fixed prefix followed by the exception's own text.
        QCOMPARE(d->errorText()->text(), QStringLiteral("Błąd ładowania danych: dysk niedostępny"));
        // Typing must not replace the error with an empty or filtered list, because no rows were
        // loaded to search in.
        d->searchField()->setText(QStringLiteral("jan"));
        QCOMPARE(d->view(), RecordChooserDialog::View::Error);
        d->closeButton()->click();
        QCOMPARE(awaitFuture(result), std::optional<int>());
    }

    void searchingClearingAndChoosing()
    {
        UiKitWindow w;
        w.showEmpty();
        QFuture<std::optional<int>> result;
        RecordChooserDialog *d = shown(w, readyList(register_()), &result);
        QVERIFY(QTest::qWaitFor([&] { return d->view() == RecordChooserDialog::View::List; }, 10000));
        // Spaces trim to an empty query, so every row stays and no clear button is offered,
        // although the field does hold text.
        d->searchField()->setText(QStringLiteral("   "));
        QVERIFY(!d->clearButton()->isVisible());
        QCOMPARE(d->shownRows(), (QList<int>{0, 1, 2}));
        // A search without hits uses the same Empty view as an empty register but with other
        // words, so the title and the hint are checked as well as the view.
        d->searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(d->view(), RecordChooserDialog::View::Empty);
        QCOMPARE(d->messageTitle()->text(), QStringLiteral("Nie znaleziono pasujących aktów chrztu"));
        QCOMPARE(d->messageHint()->text(), QStringLiteral("Spróbuj zmienić zapytanie wyszukiwania"));
        QVERIFY(d->clearButton()->isVisible());
        // The button empties the field, and that alone has to bring the list back.
        d->clearButton()->click();
        QVERIFY(d->searchField()->text().isEmpty());
        QCOMPARE(d->view(), RecordChooserDialog::View::List);
        d->searchField()->setText(QStringLiteral("nowak"));
        // Filtering hides rows and does not remove them. Nowak stays item 2 of the widget while
        // being the only one visible, which is why item(2) is clicked below.
        QCOMPARE(d->shownRows(), QList<int>{2});
        QVERIFY(d->list()->isRowHidden(0));
        QListWidgetItem *nowak = d->list()->item(2);
        // A list widget takes mouse input through its viewport, and visualItemRect gives its
        // rectangle in viewport coordinates, so the click has to go there. The result must be 2,
        // the index in the full list, not 0, the place among the visible rows.
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, d->list()->visualItemRect(nowak).center());
        QCOMPARE(awaitFuture(result), std::optional<int>(2));
    }

    void theRecordTappedComesBack()
    {
        UiKitWindow w;
        w.showEmpty();
        const QList<baptisms::Baptism> records{baptism("Jan", "Nowak", "1"), baptism("Ewa", "Lis", "2")};
        // The records are passed as they are, together with the function that turns one into a
        // row. readyList matters here: the future has to hold one result that is the whole list.
        auto chosen = chooseRecord<baptisms::Baptism>(w.get(), baptismTexts(), readyList(records), &baptismRow);
        RecordChooserDialog *d = nullptr;
        // Waiting for the List view as well as for the dialog makes sure the rows are in before
        // one is chosen.
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<RecordChooserDialog>()) && d->view() == RecordChooserDialog::View::List; }, 10000));
        d->choose(1);
        // Index 1 must come back as the second record, Ewa Lis, and not as a number.
        QCOMPARE(awaitFuture(chosen)->baptizedLastName, QStringLiteral("Lis"));
    }
};

SORVIA_TEST(RecordChoosersTest)
#include "test_record_choosers.moc"
