/*
 * Runs the first communion dialog on screen through its own fields, switch and buttons, and checks
 * the future it was opened with: the entered data after generating, an empty optional after
 * cancelling or closing. Each of those tests fills a provider container first, opens the dialog in
 * a window, works the widgets and then awaits the future. The list of baptisms comes from an
 * overridden provider, so a test decides whether it is loading, loaded or failed. The date limits
 * are checked without a dialog, by calling its static picker functions with a fixed today.
 */
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/printouts/presentation/dialogs/first_communion_dialog.h"
#include "preview_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using first_communions::FirstCommunionData;

namespace {

// Noon leaves room for a time zone shift of less than twelve hours either way before 4 June 2017
// would turn into another date. An empty birthPlace stands for a baptism without a known place.
baptisms::Baptism baptism(const QString &first, const QString &last, const QString &birthPlace)
{
    baptisms::Baptism b;
    b.baptizedFirstName = first;
    b.baptizedLastName = last;
    b.birthPlace = birthPlace;
    b.baptismDate = db::DateTime(QDateTime(QDate(2017, 6, 4), QTime(12, 0)));
    return b;
}

void provideBaptisms(ProviderContainer &c, QFuture<QList<baptisms::Baptism>> future)
{
    // Copies of a QFuture share one state, so a promise the test finishes later also completes the
    // future stored here.
    c.overrideWithValue<QFuture<QList<baptisms::Baptism>>>(baptisms::allBaptismsProvider,
                                                           std::make_shared<QFuture<QList<baptisms::Baptism>>>(future));
}

// show() hands back only the future, so the dialog itself is looked up among the shown windows.
// The future goes out through result, and the dialog is the return value.
FirstCommunionDialog *open(ProviderContainer &c, QWidget *window, QFuture<std::optional<FirstCommunionData>> *result)
{
    *result = FirstCommunionDialog::show(c, window);
    FirstCommunionDialog *d = nullptr;
    // The condition also assigns d, so after a successful wait it points to the dialog found by
    // the last poll. On a timeout qFail records the failure but does not leave the calling test,
    // which then gets null.
    if (!QTest::qWaitFor([&] { return (d = shownDialog<FirstCommunionDialog>()) != nullptr; }, 10000))
        QTest::qFail("the dialog did not open", __FILE__, __LINE__);
    return d;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name.
class FirstCommunionDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsFromTheParishAndReturnsTrimmedData()
    {
        PreviewFixture f;
        f.window.showEmpty();
        QFuture<std::optional<FirstCommunionData>> result;
        FirstCommunionDialog *d = open(f.c, f.window.get(), &result);
        QVERIFY(d);
        QCOMPARE(d->parishField()->text(), QStringLiteral("Parafia św. Anny"));
        QCOMPARE(d->celebrantField()->text(), QStringLiteral("Proboszcz Parafii"));
        QCOMPARE(d->communionButton()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(d->baptismButton()->text(), QStringLiteral("Nie określono (kliknij, aby wybrać)"));
        // Without a baptism date there is nothing to clear, so the button stays hidden until
        // setBaptismDate() below.
        QVERIFY(!d->clearBaptismButton()->isVisible());

        d->nameField()->setText(QStringLiteral("  Zofia Lis  "));
        // Blanks replace the prefilled celebrant. The result must then hold no name at all,
        // neither the blanks nor the earlier default.
        d->celebrantField()->setText(QStringLiteral("   "));
        d->setCommunionDate(QDate(2026, 5, 10));
        d->setBaptismDate(QDate(2017, 6, 4));
        QVERIFY(d->clearBaptismButton()->isVisible());
        // Clearing brings back the "not set" label, and the date must also be missing from the
        // returned data.
        d->clearBaptismButton()->click();
        QCOMPARE(d->baptismButton()->text(), QStringLiteral("Nie określono (kliknij, aby wybrać)"));
        d->findChild<QPushButton *>(QStringLiteral("generateButton"))->click();
        const std::optional<FirstCommunionData> data = awaitFuture(result);
        QVERIFY(data);
        QCOMPARE(data->fullName, QStringLiteral("Zofia Lis"));
        QCOMPARE(data->parishName, QStringLiteral("Parafia św. Anny"));
        QCOMPARE(data->communionDate.toQDateTime().date(), QDate(2026, 5, 10));
        QVERIFY(!data->celebrantName);
        QVERIFY(!data->baptismParish);
        QVERIFY(!data->baptismDate);
    }

    void requiredFieldsKeepItOpen()
    {
        ProviderContainer c; // no parish: nothing filled in
        UiKitWindow w;
        w.showEmpty();
        QFuture<std::optional<FirstCommunionData>> result;
        FirstCommunionDialog *d = open(c, w.get(), &result);
        QVERIFY(d->parishField()->text().isEmpty());
        QVERIFY(d->celebrantField()->text().isEmpty());
        // A refused generate() returns false and leaves the future unfinished, so the user can
        // correct the fields and try again.
        QVERIFY(!d->generate());
        QCOMPARE(d->nameError()->text(), QStringLiteral("Wprowadź imię i nazwisko"));
        QCOMPARE(d->parishError()->text(), QStringLiteral("Wprowadź parafię"));
        QVERIFY(d->nameError()->isVisible() && d->parishError()->isVisible());
        d->nameField()->setText(QStringLiteral("Jan Nowak"));
        QVERIFY(!d->generate());
        // The second attempt checks the fields afresh: the name error goes away, while the parish,
        // still empty, keeps its own.
        QVERIFY(!d->nameError()->isVisible() && d->parishError()->isVisible());
        UiKitWindow::settle();
        QVERIFY(!result.isFinished());
        // The same dialog must still be the one on screen, not a second one opened in its place.
        QCOMPARE(shownDialog<FirstCommunionDialog>(), d);
        d->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        QCOMPARE(awaitFuture(result), std::optional<FirstCommunionData>());
    }

    void takesDataOverFromABaptism()
    {
        PreviewFixture f;
        f.window.showEmpty();
        // Left unfinished at first, so the test can see the chooser while it is loading and
        // deliver the list when it wants.
        QPromise<QList<baptisms::Baptism>> pending;
        pending.start();
        provideBaptisms(f.c, pending.future());
        QFuture<std::optional<FirstCommunionData>> result;
        FirstCommunionDialog *d = open(f.c, f.window.get(), &result);
        QVERIFY(!d->chooserArea()->isVisible());
        d->registerSwitch()->click();
        QVERIFY(d->chooserArea()->isVisible());
        QVERIFY(d->chooserLoading());
        pending.addResult(QList<baptisms::Baptism>{baptism("Jan", "Nowak", "Gdańsk"), baptism("Ewa", "Lis", "")});
        pending.finish();
        QVERIFY(QTest::qWaitFor([&] { return !d->chooserLoading(); }, 10000));
        QCOMPARE(d->baptismCombo()->count(), 2);
        QCOMPARE(d->baptismCombo()->itemText(0), QStringLiteral("Jan Nowak (04.06.2017)"));
        // A baptism without a place of birth takes the parish typed in at that moment.
        d->parishField()->setText(QStringLiteral("Parafia Najświętszej Marii Panny"));
        d->baptismCombo()->setCurrentIndex(1);
        // QComboBox emits activated only when the user picks an item, not on setCurrentIndex(), so
        // the test sends the signal itself.
        Q_EMIT d->baptismCombo()->activated(1);
        QCOMPARE(d->nameField()->text(), QStringLiteral("Ewa Lis"));
        QCOMPARE(d->placeField()->text(), QStringLiteral("Parafia Najświętszej Marii Panny"));
        QCOMPARE(d->baptismButton()->text(), QStringLiteral("04.06.2017"));
        // Off forgets the choice, not the copied values.
        d->registerSwitch()->click();
        QVERIFY(!d->chooserArea()->isVisible());
        QCOMPARE(d->baptismCombo()->currentIndex(), -1);
        // The switch is off by now, so name, place and date in the result can only come from the
        // fields filled earlier.
        QVERIFY(d->generate());
        const auto data = awaitFuture(result);
        QCOMPARE(data->fullName, QStringLiteral("Ewa Lis"));
        QCOMPARE(data->baptismParish, std::optional(QStringLiteral("Parafia Najświętszej Marii Panny")));
        QCOMPARE(data->baptismDate->toQDateTime().date(), QDate(2017, 6, 4));
        QCOMPARE(data->celebrantName, std::optional(QStringLiteral("Proboszcz Parafii")));
    }

    void aFailedListShowsItsError()
    {
        PreviewFixture f;
        f.window.showEmpty();
        // The future has already failed when the dialog opens. The text of the exception must not
        // reach the user: the label shows its own fixed message.
        provideBaptisms(f.c, QtFuture::makeExceptionalFuture<QList<baptisms::Baptism>>(
                                 std::make_exception_ptr(std::runtime_error("odczyt nieudany"))));
        QFuture<std::optional<FirstCommunionData>> result;
        FirstCommunionDialog *d = open(f.c, f.window.get(), &result);
        d->registerSwitch()->click();
        QVERIFY(QTest::qWaitFor([&] { return d->chooserError()->isVisible(); }, 10000));
        QCOMPARE(d->chooserError()->text(), QStringLiteral("Błąd ładowania chrztów"));
        // The close button in the corner ends the same way as cancelling, with an empty optional.
        d->findChild<QToolButton *>(QStringLiteral("firstCommunionClose"))->click();
        QCOMPARE(awaitFuture(result), std::optional<FirstCommunionData>());
    }

    void pickersStayInTheirRanges_data()
    {
        QTest::addColumn<QDate>("baptism"); // invalid: none
        QTest::addColumn<QDate>("communion");
        QTest::addColumn<QDate>("initial");
        const QDate none;
        // Nine years back from 10 May 2026 is May 2017, and the day becomes the first of the
        // month.
        QTest::newRow("default, nine years before") << none << QDate(2026, 5, 10) << QDate(2017, 5, 1);
        QTest::newRow("a set date") << QDate(2016, 3, 3) << QDate(2026, 5, 10) << QDate(2016, 3, 3);
        // 2040 less nine gives 2031, which is after today, so the picker starts at the last
        // allowed day, 19 December 2026.
        QTest::newRow("communion far ahead: today") << none << QDate(2040, 5, 10) << QDate(2026, 12, 19);
        // 1995 less nine gives 1986, before the first allowed day, so the picker starts at 1
        // January 1990.
        QTest::newRow("before the first date") << none << QDate(1995, 5, 10) << QDate(1990, 1, 1);
    }
    void pickersStayInTheirRanges()
    {
        QFETCH(QDate, baptism);
        QFETCH(QDate, communion);
        QFETCH(QDate, initial);
        const QDate today(2026, 12, 19);
        // The table marks a missing date with an invalid QDate, while the picker expects an empty
        // optional.
        const auto range = FirstCommunionDialog::baptismPicker(baptism.isValid() ? std::optional(baptism) : std::nullopt,
                                                                communion, today);
        QCOMPARE(range.initial, initial);
        QCOMPARE(range.first, QDate(1990, 1, 1));
        QCOMPARE(range.last, today);
        const auto communionRange = FirstCommunionDialog::communionPicker(communion);
        QCOMPARE(communionRange.first, QDate(2000, 1, 1));
        QCOMPARE(communionRange.last, QDate(2100, 1, 1));
        QCOMPARE(communionRange.initial, communion);
    }
};

SORVIA_TEST(FirstCommunionDialogTest)
#include "test_first_communion_dialog.moc"
