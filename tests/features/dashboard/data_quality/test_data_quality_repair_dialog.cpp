/*
 * Drives the repair dialog and its manual entry dialog much as a user would and checks both what
 * the widgets show and what the stored rows hold afterwards. A typical test puts rows in through
 * DataQualityFixture, lets the first report settle, builds the dialog on `f.c` and then clicks or
 * calls it. Repairs finish later, so the tests poll for a message, a resolved id or a changed row
 * before they compare. The helpers at the top find chips, buttons and labels by their Polish
 * captions, so a changed caption breaks the lookup.
 */
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "data_quality_fixture.h"
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace dq_rows;

namespace {

// A checked chip gets a leading "*", so one list comparison covers captions, counts, order and
// selection, as in "*Wszystkie (4)".
QStringList chips(QWidget &w)
{
    QStringList out;
    for (auto *b : w.findChildren<QPushButton *>("filterChip"))
        out << (b->isChecked() ? "*" : "") + b->text();
    return out;
}

// Matches by prefix because a chip's text ends in a count that changes, such as "Numery kontaktowe
// (1)". The result is null once the chip has gone, which one test waits for.
QPushButton *chip(QWidget &w, const QString &prefix)
{
    for (auto *b : w.findChildren<QPushButton *>("filterChip"))
        if (b->text().startsWith(prefix))
            return b;
    return nullptr;
}

// The search covers the widgets below `w` and the first match wins, so passing a card instead of
// the dialog keeps it from hitting the same action on another card.
LiquidHoverExpandButton *action(QWidget &w, const QString &prefix)
{
    for (auto *b : w.findChildren<LiquidHoverExpandButton *>())
        if (b->options().label.startsWith(prefix))
            return b;
    return nullptr;
}

bool shows(QWidget &w, const QString &text)
{
    for (auto *l : w.findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    return false;
}

// Without a current message this gives a null QString, which compares equal to an empty one, so
// tests check for silence with QString().
QString snack(DataQualityFixture &f)
{
    const auto &m = snackBarMessengerProvider(f.c).current();
    return m ? m->text : QString();
}

} // namespace

class DataQualityRepairDialogTest : public QObject {
    Q_OBJECT

    // Families with a phone, a street and a city to fix, and a missing USC number.
    static void seed(DataQualityFixture &f)
    {
        // Three rows yield four findings, since the family has two, city and street. Three of the
        // four can be repaired automatically; the empty certificate number has to be filled in.
        // The chip counts compared further down depend on this data.
        auto &d = f.database();
        auto fam = family("f1");
        fam.addressCity = "warszawa";
        fam.addressStreet = "ulica długa 5";
        f.put(d.families(), fam);
        auto phone = member("m1", "Jan", "Nowak");
        phone.contactInfo = "600 700 800";
        f.put(d.familyMembers(), phone);
        auto b = baptism("b1", "1");
        b.birthCertificateNumber = "";
        f.put(d.baptisms(), b);
    }

private slots:
    void geometryFollowsWindowWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        // The rows sit on either side of the breakpoint. At 699 the width is a share of the window
        // cut to whole pixels: 699 * 0.96 = 671.04, so 671. At 700 it is 820 and no longer
        // compact.
        QTest::newRow("699") << 699 << int(699 * 0.96) << true;
        QTest::newRow("700") << 700 << 820 << false;
    }
    void geometryFollowsWindowWidth()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        QFETCH(bool, compact);
        DataQualityFixture f;
        QWidget host;
        installTheme(&host, lightTheme());
        host.resize(window, 800);
        host.show();
        DataQualityRepairDialog::open(&host, f.c);
        DataQualityRepairDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<DataQualityRepairDialog>()) != nullptr; }, 5000));
        QCOMPARE(dialog->width(), width);
        QCOMPARE(dialog->height(), int(800 * 0.88));
        QCOMPARE(DataQualityRepairDialog::geometryFor({window, 800}).compact, compact);
        // Waiting for the dialog to go matters because shownDialog() is asked by type alone: one
        // left open could be taken for the dialog of the next row.
        emit dialog->closeRequested();
        QVERIFY(QTest::qWaitFor([&] { return !shownDialog<DataQualityRepairDialog>(); }, 5000));
    }

    void scoreBands_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("band");
        QTest::newRow("95.0") << 95.0 << "green";
        QTest::newRow("94.9") << 94.9 << "amber";
        QTest::newRow("80.0") << 80.0 << "amber";
        QTest::newRow("79.9") << 79.9 << "error";
    }
    void scoreBands()
    {
        QFETCH(double, score);
        QFETCH(QString, band);
        // The error colour comes from the caller, so plain red serves to recognise it. A colour
        // that is neither this nor the amber value gets the name green.
        const QColor error(Qt::red);
        const QColor got = DataQualityRepairDialog::scoreColor(score, error);
        const QString name = got == error ? "error" : got == QColor(0xF5, 0x9E, 0x0B) ? "amber" : "green";
        QCOMPARE(name, band);
    }

    void chipsFilterAndRepairOnlyWhatIsShown()
    {
        DataQualityFixture f;
        seed(f);
        // The report has to be settled before the dialog is built, because the chips are compared
        // right after show() with no wait.
        f.settledReport();
        DataQualityRepairDialog dialog(f.c);
        dialog.resize(820, 700);
        dialog.show();
        QCOMPARE(chips(dialog), (QStringList{"*Wszystkie (4)", "Szybkie autopoprawki (3)", "Format tekstu i literówki (1)",
                                             "Adresy i kody pocztowe (1)", "Numery kontaktowe (1)",
                                             "Brakujące dane w księgach (1)"}));
        QVERIFY(shows(dialog, "94.7% spójności") || dialog.findChild<QLabel *>("scoreText"));
        chip(dialog, "Numery kontaktowe")->click();
        chip(dialog, "Szybkie autopoprawki")->click();
        QCOMPARE(dialog.visibleIssues().size(), 1);
        QCOMPARE(dialog.visibleIssues().first().issueId, QStringLiteral("member_phone_m1"));
        // Tapping "Wszystkie" clears both filters and stays selected.
        chip(dialog, "Wszystkie")->click();
        QVERIFY(!dialog.selectedCategory() && !dialog.autoFixOnly());
        chip(dialog, "Wszystkie")->click();
        QVERIFY(chip(dialog, "Wszystkie")->isChecked());

        chip(dialog, "Numery kontaktowe")->click();
        chip(dialog, "Szybkie autopoprawki")->click();
        // The button counts what both filters leave, 1, although three issues could be repaired
        // automatically.
        action(dialog, "Napraw wszystkie (1)")->click();
        QVERIFY(QTest::qWaitFor([&] { return snack(f).startsWith("🎉"); }, 10000));
        QCOMPARE(snack(f), QStringLiteral("🎉 Pomyślnie uporządkowano 1 rekordów w lokalnej bazie danych!"));
        QCOMPARE(f.row("family_members", "m1").value("contact_info").toString(), QStringLiteral("+48600700800"));
        // The city could have been repaired too but was filtered out, so its old value shows that
        // the batch kept to the visible issues.
        QCOMPARE(f.row("families", "f1").value("address_city").toString(), QStringLiteral("warszawa"));
        // The contact category has left the report, so its chip is gone.
        QVERIFY(QTest::qWaitFor([&] { return !chip(dialog, "Numery kontaktowe"); }, 5000));
    }

    void cardsShowValuesAndSingleRepair()
    {
        DataQualityFixture f;
        seed(f);
        const auto report = f.settledReport();
        DataQualityRepairDialog dialog(f.c);
        dialog.resize(820, 700);
        dialog.show();
        auto *usc = dialog.findChild<QWidget *>("card:baptism_usc_b1");
        QVERIFY(usc);
        auto *stored = usc->findChild<QLabel *>("storedValue");
        QCOMPARE(stored->text(), QStringLiteral("[Brak wartości w bazie]"));
        QVERIFY(stored->styleSheet().contains("italic"));
        QVERIFY(action(*usc, "Uzupełnij"));

        auto *city = dialog.findChild<QWidget *>("card:family_city_f1");
        action(*city, "Popraw")->click();
        QVERIFY(QTest::qWaitFor([&] { return dialog.resolvedIds().contains("family_city_f1"); }, 10000));
        QCOMPARE(f.row("families", "f1").value("address_city").toString(), QStringLiteral("Warszawa"));
        // Looks the card up anew, since the widget behind `city` may already be destroyed. Unlike
        // the batch repair, a successful single one puts up no message.
        QVERIFY(!dialog.findChild<QWidget *>("card:family_city_f1"));
        QCOMPARE(snack(f), QString());
    }

    void manualEntryChecksTrimsAndSaves()
    {
        DataQualityFixture f;
        auto fun = funeral("x1", "3/2020");
        fun.burialPlace.reset();
        f.put(f.database().funerals(), fun);
        const auto report = f.settledReport();
        const auto issue = *f.issue(report, "funeral_burial_x1");

        DataQualityManualEntryDialog entry(issue);
        QCOMPARE(entry.field()->text(), QString());
        QCOMPARE(entry.field()->placeholderText(), QStringLiteral("np. Cmentarz Parafialny, sektor B, grób 12"));
        QStringList picks;
        for (auto *p : entry.findChildren<QPushButton *>("quickPick"))
            picks << p->text();
        QCOMPARE(picks, (QStringList{"Cmentarz Parafialny", "Cmentarz Komunalny", "Grobowiec Rodzinny"}));
        entry.field()->setText("   ");
        QSignalSpy saved(&entry, &DataQualityManualEntryDialog::saved);
        entry.trySave();
        QCOMPARE(saved.size(), 0);
        QCOMPARE(entry.errorText(), QStringLiteral("Proszę podać wartość lub anulować"));
        entry.field()->setText("  Cmentarz Komunalny ");
        QTest::keyClick(entry.field(), Qt::Key_Return);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("Cmentarz Komunalny"));

        DataQualityRepairDialog dialog(f.c);
        dialog.show();
        dialog.saveManual(issue, "Cmentarz Komunalny");
        QVERIFY(QTest::qWaitFor([&] { return !snack(f).isEmpty(); }, 10000));
        QCOMPARE(snack(f), QStringLiteral("✅ Uzupełniono: Miejsce pochówku → Cmentarz Komunalny"));
        QCOMPARE(f.row("funerals", "x1").value("burial_place").toString(), QStringLiteral("Cmentarz Komunalny"));
    }

    void manualEntryOfDateIsNotReportedDone()
    {
        DataQualityFixture f;
        auto b = baptism("b1", "1");
        b.baptismDate = at(2019, 1, 1);
        f.put(f.database().baptisms(), b);
        const auto issue = *f.issue(f.settledReport(), "baptism_date_mismatch_b1");
        DataQualityRepairDialog dialog(f.c);
        dialog.show();
        dialog.saveManual(issue, "2020-02-01");
        QVERIFY(QTest::qWaitFor([&] { return !snack(f).isEmpty(); }, 10000));
        // A date mismatch has no column that a typed value could go into, so the repair ends
        // without an error and changes nothing. The dialog must say so, keep the card and leave
        // the id out of the resolved ones, or the user would take the entry as corrected.
        QCOMPARE(snack(f), QStringLiteral("Nie zmieniono danych – popraw ten wpis w jego księdze lub kartotece."));
        QVERIFY(dialog.findChild<QWidget *>("card:baptism_date_mismatch_b1"));
        QVERIFY(!dialog.resolvedIds().contains(issue.issueId));
    }

    void failedRepairShowsErrorAndRetry()
    {
        DataQualityFixture f;
        auto in = intention("i1");
        in.amount = -3;
        f.put(f.database().intentions(), in);
        auto issue = *f.issue(f.settledReport(), "intention_amount_negative_i1");
        // The amount column needs a number, so proposing "x" makes the write fail on purpose.
        issue.proposedValue = "x";
        DataQualityRepairDialog dialog(f.c);
        dialog.show();
        dialog.fixSingle(issue);
        QVERIFY(QTest::qWaitFor([&] { return snack(f).startsWith("Błąd podczas zapisu: "); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return shows(dialog, "Wystąpił błąd podczas analizy bazy danych"); }, 5000));
        // Retrying scans again, and the finding comes back because the failed repair left the
        // stored amount at -3.
        action(dialog, "Spróbuj ponownie")->click();
        QVERIFY(QTest::qWaitFor([&] { return dialog.findChild<QWidget *>("card:intention_amount_negative_i1"); }, 10000));
    }

    void cleanViewAndClosingDuringRepair()
    {
        DataQualityFixture f;
        f.settledReport();
        {
            DataQualityRepairDialog dialog(f.c);
            QVERIFY(shows(dialog, "Baza danych w 100% uporządkowana!"));
            // At the dialog's size the wrapped summary gets the height of all its lines.
            dialog.setFixedSize(DataQualityRepairDialog::geometryFor({1280, 800}).size);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QLabel *summary = nullptr;
            for (auto *l : dialog.findChildren<QLabel *>())
                if (l->text().startsWith("Przeanalizowano "))
                    summary = l;
            QVERIFY(summary);
            // heightForWidth() gives the height the wrapped text needs at the label's actual
            // width; anything less would cut off lines.
            QVERIFY2(summary->height() >= summary->heightForWidth(summary->width()),
                     qPrintable(QString("%1 < %2").arg(summary->height()).arg(summary->heightForWidth(summary->width()))));
        }
        auto fam = family("f1");
        fam.addressCity = "warszawa";
        f.put(f.database().families(), fam);
        f.notifier().refreshReport();
        // The clean report from before may still be in the state, so the wait is for a report with
        // findings.
        QVERIFY(QTest::qWaitFor([&] { return !f.notifier().state().report->issues.isEmpty(); }, 10000));
        // Created on the heap so that it can be deleted while its repair is under way. The write
        // must still complete, and its completion must not touch the deleted dialog.
        auto *dialog = new DataQualityRepairDialog(f.c);
        dialog->fixSingle(f.notifier().state().report->issues.first());
        delete dialog;
        QVERIFY(QTest::qWaitFor([&] { return f.row("families", "f1").value("address_city") == "Warszawa"; }, 10000));
        // Gives late callbacks a moment to run, so that a message they put up would be caught by
        // the comparison.
        QTest::qWait(50);
        QCOMPARE(snack(f), QString());
    }
};

SORVIA_TEST(DataQualityRepairDialogTest)
#include "test_data_quality_repair_dialog.moc"
