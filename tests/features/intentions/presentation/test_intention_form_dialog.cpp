/*
 * Drives the intention form as a user would: opens it over a themed holder widget, fills its
 * fields, presses its buttons and then reads the stored rows back through the repository. The
 * dialog reports its end through a future, so a test awaits that future before it looks at the
 * database, and a form that must stay open is checked by the future being unfinished. The fixture,
 * form state and dialog share one provider container, `f.c`, which lets a test change or inspect
 * the state behind the widgets. Series dates are also checked on their own, without a window.
 */
#include "core/providers/last_saved_intention_id_provider.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/widgets/intention_collision_banner.h"
#include "features/intentions/presentation/widgets/intention_pickers.h"
#include "intention_parish.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/zone_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace intentions;

namespace {

// An opened form together with the widget it stands on. Declare it after the fixture, so that it
// is destroyed first, while the providers it uses still exist.
struct OpenForm {
    std::unique_ptr<QWidget> holder;
    QFuture<std::optional<bool>> result;
    // Not owned here; it stays null until the dialog is found on screen.
    IntentionFormDialog *dialog = nullptr;

    OpenForm(IntentionParish &f, const QDateTime &day, const QString &preset, const std::optional<Intention> &edited = {},
             QSize window = QSize(1000, 900))
        : holder(SetupFixture::themed(new QWidget, window))
    {
        result = showIntentionFormDialog(f.c, holder.get(), day, preset, edited);
        // The form finishes its setup after it is shown, so fields are touched only once
        // `isInitialised()` holds. The lambda also stores the pointer as it polls.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<IntentionFormDialog>()) && dialog->isInitialised(); }, 10000));
    }
};

// Reads the intentions from the first day's midnight to the last day's 23:59:59, so both end days
// count. A failed read looks like an empty list.
QList<Intention> stored(IntentionParish &f, const QDate &from, const QDate &to)
{
    auto r = awaitFuture(intentionRepositoryProvider(f.c)->getIntentionsInRange(QDateTime(from, QTime(0, 0)),
                                                                               QDateTime(to, QTime(23, 59, 59))));
    return r.value_or(QList<Intention>());
}

} // namespace

class TestIntentionFormDialog : public QObject {
    Q_OBJECT
private slots:
    void seriesDates_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QStringList>("expected"); // first days, "dd.MM"
        QTest::addColumn<QString>("last");
        const int supp = int(FormSeriesType::supplicatory), greg = int(FormSeriesType::gregorian);
        // "Weekdays" here leaves out Sunday only: from Saturday 4 May the series skips the 5th and
        // runs 6 to 11 May, seven days in all.
        QTest::newRow("weekdays from a Saturday")
            << QDateTime(QDate(2024, 5, 4), QTime(0, 0)) << supp << int(FormFrequency::weekdays)
            << QStringList{"04.05", "06.05", "07.05", "08.05", "09.05", "10.05", "11.05"} << "11.05.2024";
        // A Sunday start moves to Monday 6 May. The series then crosses Sunday the 12th, so its
        // seventh day is the 13th.
        QTest::newRow("weekdays from a Sunday starts on the Monday")
            << QDateTime(QDate(2024, 5, 5), QTime(0, 0)) << supp << int(FormFrequency::weekdays)
            << QStringList{"06.05", "07.05"} << "13.05.2024";
        // Thirty weekly dates have 29 gaps between them, and 29 × 7 = 203 days.
        QTest::newRow("weekly Gregorian spans 203 days")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << greg << int(FormFrequency::weekly)
            << QStringList{"01.01", "08.01"} << QDate(2024, 1, 1).addDays(203).toString("dd.MM.yyyy");
        // The night before 27 October 2024 has an extra hour in Warsaw. Steps of 24 hours would
        // turn 18:00 into 17:00, so the dates must advance by calendar day.
        QTest::newRow("daily over the October clock change keeps the hour")
            << QDateTime(QDate(2024, 10, 25), QTime(18, 0)) << supp << int(FormFrequency::daily)
            << QStringList{"25.10", "26.10", "27.10", "28.10"} << "31.10.2024";
        // 30 March 2025 has only 23 hours, so a 24-hour step from its midnight would land at 01:00
        // on the 31st.
        QTest::newRow("daily over the March clock change")
            << QDateTime(QDate(2025, 3, 29), QTime(0, 0)) << supp << int(FormFrequency::daily)
            << QStringList{"29.03", "30.03", "31.03"} << "04.04.2025";
    }
    void seriesDates()
    {
        ZoneGuard warsaw("Europe/Warsaw"); // the clock-change cases
        QFETCH(QDateTime, start);
        QFETCH(int, type);
        QFETCH(int, frequency);
        QFETCH(QStringList, expected);
        QFETCH(QString, last);
        // Built under the zone, so that the start is a Warsaw local time.
        const QDateTime local(start.date(), start.time());
        const QList<QDateTime> dates =
            IntentionFormDialog::calculateSeriesDates(local, FormSeriesType(type), FormFrequency(frequency));
        // The type alone fixes the length, 30 or 7; the frequency only spreads the days.
        QCOMPARE(dates.size(), FormSeriesType(type) == FormSeriesType::gregorian ? 30 : 7);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(dates[i].date().toString("dd.MM"), expected[i]);
        QCOMPARE(dates.last().date().toString("dd.MM.yyyy"), last);
        QSet<QDate> days;
        for (const QDateTime &d : dates) {
            QCOMPARE(d.time(), local.time());
            days.insert(d.date());
        }
        QCOMPARE(days.size(), dates.size()); // no day twice
    }

    void editModeHasNoQuickFillOrSeries()
    {
        IntentionParish f;
        Intention i = f.intention(QStringLiteral("e1"), QDate(2024, 5, 6), QStringLiteral("18:00"), QStringLiteral("Za Jana"));
        i.amount = 12.5;
        f.add(i);
        OpenForm form(f, i.intentionDate, QStringLiteral("18:00"), i);
        // A failed wait in `OpenForm` merely returns from its constructor, so the pointer is
        // checked before it is used.
        QVERIFY(form.dialog);
        QCOMPARE(form.dialog->titleLabel()->text(), QStringLiteral("Edytuj intencję"));
        // In edit mode the accessors for quick fill and the series section return null, so code
        // that uses them has to check first.
        QVERIFY(!form.dialog->quickFillButton());
        QVERIFY(!form.dialog->seriesSection());
        QCOMPARE(form.dialog->saveButton()->text(), QStringLiteral("Zapisz zmiany"));
        // A stored amount is shown with two decimals and a point: 12.5 becomes "12.50".
        QCOMPARE(form.dialog->amountField()->text(), QStringLiteral("12.50"));
        QCOMPARE(form.dialog->massInfoLine()->text(), QStringLiteral("poniedziałek, 6 maja 2024 r., godz. 18:00"));
        QVERIFY(form.dialog->saveButton()->isEnabled());
        // Spaces do not count as an orderer, so the button goes off at once, before any attempt to
        // save.
        form.dialog->orderedByField()->setText(QStringLiteral("   "));
        QVERIFY(!form.dialog->saveButton()->isEnabled());
        form.dialog->orderedByField()->setText(QStringLiteral("Anna"));
        form.dialog->saveButton()->click();
        QCOMPARE(awaitFuture(form.result), std::optional<bool>(true));
        QCOMPARE(stored(f, QDate(2024, 5, 6), QDate(2024, 5, 6)).value(0).orderedBy, QStringLiteral("Anna"));
    }

    // An edited intention is no collision with itself: it saves at its own hour and at another
    // free one; an hour another intention holds is refused, the reason brought into view under
    // the time (the window is small, the form scrolled to its buttons) and the time focused.
    void editing_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("saved");
        QTest::newRow("its own hour") << "18:00" << true;
        QTest::newRow("another free hour") << "07:00" << true;
        QTest::newRow("an hour another intention holds") << "09:00" << false;
    }
    void editing()
    {
        QFETCH(QString, time);
        QFETCH(bool, saved);
        IntentionParish f;
        // Three Masses on each day of the week, so the picker has one option for each hour the
        // cases use.
        for (const QString &t : {QStringLiteral("07:00"), QStringLiteral("09:00"), QStringLiteral("18:00")})
            f.schedule(QStringLiteral("s") + t, t, QStringLiteral("[0,1,2,3,4,5,6]"));
        const QDate day(2024, 5, 6);
        const Intention own = f.intention(QStringLiteral("own"), day, QStringLiteral("18:00"), QStringLiteral("Za śp. Jana"));
        f.add(own);
        f.add(f.intention(QStringLiteral("other"), day, QStringLiteral("09:00"), QStringLiteral("Za parafian")));
        OpenForm form(f, own.intentionDate, QStringLiteral("18:00"), own, QSize(720, 520));
        IntentionCollisionBanner *banner = form.dialog->massTimePicker()->banner();
        // The intention being edited already holds 18:00, yet the banner must call that hour free.
        // Waiting here also lets the first lookup end before the time changes.
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Free);

        // The time is set in the form state, not in the combo box, so the dialog has to follow its
        // provider.
        intentionFormStateNotifierProvider(f.c).updateMassTime(time);
        // Once moved, its own hour stays choosable; the hour another intention holds stays taken.
        auto &taken = occupiedMassTimesForDate(f.c, day, own.id);
        // The lookup leaves out the intention with `own.id`, so 09:00 is listed as taken and 18:00
        // is not. It loads in the background, hence the wait.
        QTRY_VERIFY(!taken.isLoading() && taken.value() && taken.value()->contains(QStringLiteral("09:00")));
        QVERIFY(!taken.value()->contains(QStringLiteral("18:00")));
        // An hour that is not offered gives a default option, whose label then fails the
        // comparison instead of reading past the list.
        auto option = [&](const QString &t) {
            for (const MassTimeDropdown::Option &o : form.dialog->massTimePicker()->options())
                if (o.time == t)
                    return o;
            return MassTimeDropdown::Option{};
        };
        QTRY_COMPARE(option(QStringLiteral("18:00")).label, QStringLiteral("18:00"));
        QVERIFY(option(QStringLiteral("18:00")).enabled);
        if (time != QLatin1String("09:00"))
            QCOMPARE(option(QStringLiteral("09:00")).label, QStringLiteral("09:00 (zajęta)"));
        form.dialog->orderedByField()->setText(QStringLiteral("Anna"));
        QScrollArea *area = nullptr;
        // Picks the scroll area that holds the error line, as the dialog may contain others, for
        // example inside a text field.
        for (QScrollArea *a : form.dialog->findChildren<QScrollArea *>())
            if (a->widget() && a->widget()->isAncestorOf(form.dialog->timeErrorLine()))
                area = a;
        QVERIFY(area);
        // The form must be taller than its viewport. Without a scroll range the later visibility
        // check would pass without any scrolling.
        QTRY_VERIFY2(area->verticalScrollBar()->maximum() > 0,
                     qPrintable(QStringLiteral("viewport %1, form %2").arg(area->viewport()->height()).arg(area->widget()->height())));
        // At the bottom the time section is out of the way, so a refused save has to scroll back
        // to show its reason.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        form.dialog->saveButton()->click();
        auto storedOwn = [&] {
            for (const Intention &i : stored(f, day, day))
                if (i.id == QLatin1String("own"))
                    return i;
            return Intention{};
        };
        if (saved) {
            QCOMPARE(awaitFuture(form.result), std::optional<bool>(true));
            QCOMPARE(storedOwn().time, std::optional<QString>(time));
            QCOMPARE(storedOwn().orderedBy, QStringLiteral("Anna"));
            // Still two rows: the edit replaced the intention and did not add a copy.
            QCOMPARE(stored(f, day, day).size(), 2);
            return;
        }
        QLabel *reason = form.dialog->timeErrorLine();
        QTRY_VERIFY2(reason->isVisibleTo(form.dialog),
                     qPrintable(QStringLiteral("%1 | %2 | %3 | %4")
                                    .arg(reason->text(), form.dialog->errorLine()->text())
                                    .arg(form.result.isFinished())
                                    .arg(storedOwn().time.value_or("-"))));
        QCOMPARE(reason->text(), QStringLiteral("Na wybraną godzinę istnieje już intencja."));
        QVERIFY(!form.result.isFinished());
        // The refusal comes before anything is written, so the row keeps its old hour, and the
        // future above is still open.
        QCOMPARE(storedOwn().time, std::optional<QString>(QStringLiteral("18:00")));
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Collision);
        QVERIFY(banner->text().contains(QStringLiteral("\"Za parafian\"")));
        // The label's rectangle is moved into viewport coordinates, and the whole of it must fit,
        // not just an edge.
        const QRect shown(reason->mapTo(area->viewport(), QPoint(0, 0)), reason->size());
        QVERIFY2(area->viewport()->rect().contains(shown), "the reason stands out of sight");
        // Asks the window for its focus widget, which is remembered even when the test window is
        // not the active one.
        QCOMPARE(form.dialog->window()->focusWidget(), form.dialog->massTimePicker()->comboBox());
    }

    void singleSaveClosesAndMarksTheIntention()
    {
        IntentionParish f;
        // The schedule holds Monday only, and 6 May 2024 is a Monday, so the preset hour has a
        // Mass.
        f.schedule(QStringLiteral("s"), QStringLiteral("18:00"), QStringLiteral("[0]"));
        OpenForm form(f, QDateTime(QDate(2024, 5, 6), QTime(0, 0)), QStringLiteral("18:00"));
        QVERIFY(form.dialog->quickFillButton());
        QCOMPARE(form.dialog->saveButton()->text(), QStringLiteral("Zapisz intencję"));
        QVERIFY(!form.dialog->saveButton()->isEnabled());
        form.dialog->descriptionField()->setPlainText(QStringLiteral("Za śp. Marię"));
        form.dialog->orderedByField()->setText(QStringLiteral("Córka"));
        form.dialog->amountField()->setText(QStringLiteral("50"));
        form.dialog->saveButton()->click();
        QCOMPARE(awaitFuture(form.result), std::optional<bool>(true));
        const QList<Intention> rows = stored(f, QDate(2024, 5, 6), QDate(2024, 5, 6));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].time, std::optional<QString>(QStringLiteral("18:00")));
        QCOMPARE(rows[0].amount, 50.0);
        // The saved row's id is published for the rest of the application, and it must match the
        // row in the database.
        QCOMPARE(lastSavedIntentionIdProvider(f.c).state(), std::optional<QString>(rows[0].id));
    }

    void series_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("firstDescription");
        // Days of the series without an 18:00 Mass (the parish has it Monday to Friday).
        QTest::addColumn<QString>("noMass");
        // The offering is split in whole grosze. 10000 over 7 is 1428 with 4 left over, so four
        // shares are 14.29 and three 14.28. Over 30 it is 333 with 10 left over: ten shares of
        // 3.34 and twenty of 3.33.
        QTest::addColumn<double>("firstShare");
        QTest::addColumn<double>("lastShare");
        // The question column holds two parts around a "|", the title and the message, which the
        // test looks for separately.
        QTest::newRow("supplicatory on weekdays")
            << int(FormSeriesType::supplicatory) << int(FormFrequency::weekdays)
            << "Utwórz cykl mszy: Suplikacyjnych (7)|Czy na pewno chcesz utworzyć cykl 7 intencji mszalnych w kalendarzu od "
               "04.05.2024 do 11.05.2024?"
            << QStringList{"2024-05-04", "2024-05-06", "2024-05-07", "2024-05-08", "2024-05-09", "2024-05-10", "2024-05-11"}
            << "Za Jana (1/7 Msza Suplikacyjna)" << "w 2 z 7 dni serii (04.05, 11.05)" << 14.29 << 14.28;
        // Thirty Saturdays from 4 May to 23 November. The parish has no Saturday Mass, so the
        // warning counts 30 of 30 days.
        QStringList weekly;
        for (int i = 0; i < 30; ++i)
            weekly << QDate(2024, 5, 4).addDays(7 * i).toString(Qt::ISODate);
        // The list of days without a Mass is cut after the third date, because the test only looks
        // for this piece within the longer message.
        QTest::newRow("Gregorian weekly")
            << int(FormSeriesType::gregorian) << int(FormFrequency::weekly)
            << "Utwórz cykl mszy: Gregoriańskich (30)|Czy na pewno chcesz utworzyć cykl 30 intencji mszalnych w kalendarzu od "
               "04.05.2024 do 23.11.2024?"
            << weekly << "Za Jana (1/30 Msza Gregoriańska)" << "w 30 z 30 dni serii (04.05, 11.05, 18.05" << 3.34 << 3.33;
    }
    void series()
    {
        QFETCH(int, type);
        QFETCH(int, frequency);
        QFETCH(QString, question);
        QFETCH(QStringList, days);
        QFETCH(QString, firstDescription);
        QFETCH(QString, noMass);
        QFETCH(double, firstShare);
        QFETCH(double, lastShare);
        IntentionParish f;
        f.schedule(QStringLiteral("week"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4]"));
        // A day already booked at the same time does not stop a series.
        f.add(f.intention(QStringLiteral("taken"), QDate(2024, 5, 6), QStringLiteral("18:00")));
        OpenForm form(f, QDateTime(QDate(2024, 5, 4), QTime(0, 0)), QStringLiteral("18:00"));
        form.dialog->descriptionField()->setPlainText(QStringLiteral("Za Jana"));
        form.dialog->orderedByField()->setText(QStringLiteral("Rodzina"));
        form.dialog->amountField()->setText(QStringLiteral("100"));
        form.dialog->setSeriesType(FormSeriesType(type));
        form.dialog->setFrequency(FormFrequency(frequency));
        // The wizard is offered for a Gregorian series only.
        QCOMPARE(form.dialog->wizardButton()->isVisibleTo(form.dialog), FormSeriesType(type) == FormSeriesType::gregorian);
        QVERIFY(form.dialog->seriesPreview()->text().startsWith(QStringLiteral("Harmonogram %1 Mszy: od 04.05.2024 do ").arg(days.size())));

        // Cancelled: nothing stored, the form stays.
        form.dialog->saveButton()->click();
        QVERIFY(answerShownQuestion(false).startsWith(question.section('|', 0, 0)));
        QVERIFY(!form.result.isFinished());
        // The one row is the intention booked beforehand.
        QCOMPARE(stored(f, QDate(2024, 5, 4), QDate(2024, 12, 31)).size(), 1);

        // The second press must ask again with the same values, which shows that declining did not
        // clear the form.
        form.dialog->saveButton()->click();
        const QString asked = answerShownQuestion(true);
        QVERIFY2(asked.contains(question.section('|', 0, 0)) && asked.contains(question.section('|', 1)), qPrintable(asked));
        // The days whose hour has no Mass are named before the series is made.
        QVERIFY2(asked.contains(QStringLiteral("Uwaga: o godz. 18:00 nie ma Mszy w porządku nabożeństw ") + noMass),
                 qPrintable(asked));
        QCOMPARE(awaitFuture(form.result), std::optional<bool>(true));
        QList<Intention> rows;
        // The booked intention shares 6 May and 18:00 with the series, so only its id tells it
        // apart.
        for (const Intention &i : stored(f, QDate(2024, 5, 4), QDate(2024, 12, 31)))
            if (i.id != QLatin1String("taken"))
                rows << i;
        // Sorted by day so that `first()` and `last()` mean the ends of the series, whatever order
        // the rows are read in.
        std::sort(rows.begin(), rows.end(), [](const Intention &a, const Intention &b) { return a.intentionDate < b.intentionDate; });
        // The 100 zł taken is the series' offering: shared out in grosze, adding up to 100 zł.
        QStringList got;
        qint64 grosze = 0;
        for (const Intention &i : rows) {
            got << i.intentionDate.date().toString(Qt::ISODate);
            // Each share is rounded to whole grosze before adding, since a double such as 14.29 is
            // not exact and the sum has to be 10000 to the grosz.
            grosze += std::llround(i.amount * 100);
            QCOMPARE(i.time, std::optional<QString>(QStringLiteral("18:00")));
        }
        QCOMPARE(got, days);
        QCOMPARE(grosze, 10000);
        QCOMPARE(rows.first().amount, firstShare);
        QCOMPARE(rows.last().amount, lastShare);
        QCOMPARE(rows.first().description, firstDescription);
    }

    void failingSeriesKeepsTheDialogOpen()
    {
        IntentionParish f;
        // The trigger makes the database itself refuse each new intention, so the error travels
        // the whole way from the insert to the dialog.
        f.database().run([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_series BEFORE INSERT ON intentions "
                                     "BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        });
        OpenForm form(f, QDateTime(QDate(2024, 5, 4), QTime(0, 0)), QStringLiteral("18:00"));
        form.dialog->descriptionField()->setPlainText(QStringLiteral("Za Jana"));
        form.dialog->orderedByField()->setText(QStringLiteral("Rodzina"));
        form.dialog->setSeriesType(FormSeriesType::supplicatory);
        form.dialog->saveButton()->click();
        answerShownQuestion(true);
        QTRY_VERIFY(form.dialog->errorLine()->isVisibleTo(form.dialog));
        QVERIFY2(form.dialog->errorLine()->text().contains(QStringLiteral("Błąd tworzenia serii intencji")),
                 qPrintable(form.dialog->errorLine()->text()));
        QVERIFY(!form.result.isFinished());
        // Saving is switched on again after the failure, so the user can retry without filling in
        // the form anew.
        QVERIFY(form.dialog->saveButton()->isEnabled());
        // No intention may be marked as saved when the series failed.
        QVERIFY(!lastSavedIntentionIdProvider(f.c).state());
    }

    void dictationTwiceThenUndo()
    {
        IntentionParish f;
        const QDateTime day(QDate(2024, 5, 6), QTime(0, 0));
        OpenForm form(f, day, QString());
        auto &state = intentionFormStateNotifierProvider(f.c);
        // Dictated values come under snake_case keys, and the date may be written as "10.05.2024"
        // or, as in the next call, in ISO form.
        form.dialog->applyDictatedFields({{"description", "Za śp. Jana"}, {"mass_date", "10.05.2024"}, {"is_paid", true}});
        // A second dictation adds to the first: the description and the paid mark stay, while the
        // date moves from 10 to 11 May.
        form.dialog->applyDictatedFields({{"ordered_by", "Anna"}, {"offering", 40}, {"mass_date", "2024-05-11T00:00:00"},
                                          {"time", "  "}});
        QCOMPARE(form.dialog->descriptionField()->toPlainText(), QStringLiteral("Za śp. Jana"));
        QCOMPARE(form.dialog->orderedByField()->text(), QStringLiteral("Anna"));
        QCOMPARE(form.dialog->amountField()->text(), QStringLiteral("40"));
        QCOMPARE(state.state().intentionDate.date(), QDate(2024, 5, 11));
        QVERIFY(state.state().isPaid);
        // Fields are recorded under the form's own names, so "mass_date" becomes "massDate" and
        // "offering" becomes "amount". They add up over both dictations.
        QCOMPARE(form.dialog->dictatedFields(),
                 (QSet<QString>{"description", "massDate", "isPaid", "orderedBy", "amount"})); // a blank time fills nothing
        // Undo goes back to the state before the first dictation, not between the two: the date
        // returns to 6 May, not to 10 May. The snapshot is therefore taken once and kept until it
        // is used.
        form.dialog->undoDictation();
        QCOMPARE(state.state().intentionDate, day);
        QVERIFY(!state.state().isPaid);
        QVERIFY(form.dialog->descriptionField()->toPlainText().isEmpty());
        QVERIFY(form.dialog->orderedByField()->text().isEmpty());
        QCOMPARE(state.state().amount, 0.0);
        QVERIFY(form.dialog->dictatedFields().isEmpty());
        // A later dictation takes a fresh snapshot.
        form.dialog->applyDictatedFields({{"description", "Za Piotra"}});
        form.dialog->undoDictation();
        QVERIFY(form.dialog->descriptionField()->toPlainText().isEmpty());
    }
};

// The moc include below must stay: both the class and its Q_OBJECT are in this source, and its
// slots are found through the generated code.
SORVIA_TEST(TestIntentionFormDialog)
#include "test_intention_form_dialog.moc"
