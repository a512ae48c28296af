/*
 * Checks how CSV headers are matched to wanted columns, from the static first guess, through the
 * dialog that shows it, to the prompt and mapper that open that dialog. The first three tests call
 * the dialog's own methods directly. The last two go through a prompt whose call returns only once
 * the dialog is answered, so they arm a timer first and act on the dialog from its callback.
 * Required columns must be given a header before a confirm is accepted; optional ones may stay out
 * of the answer.
 */
#include "kit/widgets/csv_mapping_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// Each private slot is one test for QtTest. Since a class with Q_OBJECT is defined in a .cpp here,
// the .moc include at the end has to stay.
class CsvMappingDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyLetterCaseIsForgivenAtTheStart()
    {
        // Required columns come first, then optional ones, then the file's headers. "NAZWISKO "
        // keeps its trailing space on purpose: without it the header would match and the check
        // below would fail.
        const auto mapping = CsvMappingDialog::initialMapping({"Imię", "Nazwisko", "Data chrztu"}, {"Uwagi"},
                                                              {"imię", "NAZWISKO ", "data_chrztu", "UWAGI"});
        QCOMPARE(mapping.value("Imię"), QStringLiteral("imię"));
        QCOMPARE(mapping.value("Uwagi"), QStringLiteral("UWAGI"));
        QVERIFY(!mapping.contains("Nazwisko"));    // a space is not forgiven
        QVERIFY(!mapping.contains("Data chrztu")); // nor other wording
    }

    void aMissingRequiredColumnIsMarkedUntilChosen()
    {
        UiKitWindow w(1000, 800);
        // "Imię" finds its header by itself, while "nazwisko_ojca" only begins like "Nazwisko" and
        // must not be taken for it. That leaves one matched row and one missing row to compare.
        auto *dialog = w.show(new CsvMappingDialog({"Imię", "Nazwisko"}, {}, {"imię", "nazwisko_ojca", "x"}, w.get()));
        QVERIFY(!dialog->hasOptionalSection());
        // Index -1 means nothing is chosen yet, so the placeholder shows. It differs from item 0,
        // the entry for skipping the column, which is a choice the user makes.
        QCOMPARE(dialog->comboFor("Nazwisko")->currentIndex(), -1);
        QCOMPARE(dialog->comboFor("Nazwisko")->placeholderText(), QStringLiteral("Wybierz z pliku..."));
        QCOMPARE(dialog->comboFor("Nazwisko")->itemText(0), QStringLiteral("-- Pomiń / Brak --"));
        // An empty choice for a required column still counts as missing, so the confirm that
        // follows is refused and only this row is marked.
        dialog->choose("Nazwisko", QString());
        dialog->confirm();
        QVERIFY(dialog->showsErrors());
        QVERIFY(dialog->rowShowsError("Nazwisko"));
        QVERIFY(!dialog->rowShowsError("Imię"));
        // The same header may serve two columns; choosing removes the mark at once.
        dialog->choose("Nazwisko", "imię");
        // No second confirm is made here: the mark has to go as part of choosing. "imię" now
        // serves both columns and the form is still valid.
        QVERIFY(!dialog->rowShowsError("Nazwisko"));
        QVERIFY(dialog->isValid());
    }

    // A long list scrolls: the refused press brings the first missing field into sight.
    void aRefusedPressShowsTheMissingField()
    {
        UiKitWindow w(1000, 600);
        QStringList required;
        QStringList headers;
        for (int i = 1; i <= 24; ++i) {
            // "Pole 7" and "kolumna 7" share no wording, so the dialog guesses nothing and each
            // row has to be chosen by the test.
            required << QStringLiteral("Pole %1").arg(i);
            headers << QStringLiteral("kolumna %1").arg(i);
        }
        auto *dialog = w.show(new CsvMappingDialog(required, {}, headers, w.get()));
        // Stops at 23, leaving "Pole 24", the last row and so the one furthest down the list, as
        // the only missing column.
        for (int i = 1; i < 24; ++i)
            dialog->choose(required.at(i - 1), headers.at(i - 1));
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("csvMappingList"));
        QVERIFY(scroll);
        QComboBox *last = dialog->comboFor(QStringLiteral("Pole 24"));
        // Maps the combo into the viewport's coordinates and asks for its whole rectangle, so a
        // half-visible row does not count. It is evaluated anew on each call, which lets qWaitFor
        // poll it.
        const auto inSight = [&] {
            const QRect box(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
            return scroll->viewport()->rect().contains(box);
        };
        // Guards the test itself: if 24 rows fitted without scrolling, the later check would pass
        // without proving anything.
        QVERIFY(!inSight());
        dialog->confirm();
        QVERIFY(dialog->rowShowsError(QStringLiteral("Pole 24")));
        QVERIFY(QTest::qWaitFor(inSight, 2000));
        QCOMPARE(last->window()->focusWidget(), last);
    }

    void confirmAndCancelAnswerTheMapper()
    {
        UiKitWindow w(1000, 800);
        w.showEmpty();
        CsvMappingPromptImpl prompt(w.get());
        QVERIFY(prompt.isShown());
        // The user picks the missing column and confirms; the prompt waits for that.
        QTimer::singleShot(50, [&w] {
            auto *dialog = w.get()->findChild<CsvMappingDialog *>();
            QComboBox *combo = dialog->comboFor("Nazwisko");
            combo->setCurrentIndex(combo->findText("nazwisko_dziecka"));
            // Setting the index from code does not make QComboBox emit activated, which Qt keeps
            // for a user's choice, so the signal is emitted by hand to imitate one.
            Q_EMIT combo->activated(combo->currentIndex());
            QTest::mouseClick(dialog->findChild<QPushButton *>("csvMappingConfirm"), Qt::LeftButton);
        });
        const auto answer = prompt.askMapping({"Imię", "Nazwisko"}, {"Uwagi"}, {"IMIĘ", "nazwisko_dziecka"});
        QVERIFY(answer.has_value());
        QCOMPARE(answer->value("Imię"), QStringLiteral("IMIĘ"));
        QCOMPARE(answer->value("Nazwisko"), QStringLiteral("nazwisko_dziecka"));
        // An unmatched optional column has no key in the answer at all, rather than a key with an
        // empty value.
        QVERIFY(!answer->contains("Uwagi")); // neither matched nor touched

        QTimer::singleShot(50, [&w] {
            auto *dialog = w.get()->findChild<CsvMappingDialog *>();
            dialog->choose("Imię", "IMIĘ");
            QTest::mouseClick(dialog->findChild<QPushButton *>("csvMappingCancel"), Qt::LeftButton);
        });
        // The only column was already mapped when Cancel was pressed, so the empty result shows
        // that cancelling discards even a complete mapping.
        QVERIFY(!prompt.askMapping({"Imię"}, {}, {"IMIĘ"}).has_value());
    }

    void theMapperRebuildsTheFileWithTheAnswer()
    {
        UiKitWindow w(1000, 800);
        w.showEmpty();
        CsvMappingPromptImpl prompt(w.get());
        QTimer::singleShot(50, [&w] {
            auto *dialog = w.get()->findChild<CsvMappingDialog *>();
            for (const QString &column : {QStringLiteral("Imię"), QStringLiteral("Nazwisko")}) {
                // Only columns without a header are filled in. "kol_a" and "kol_b" resemble
                // neither name, so both are chosen here and the confirm is accepted.
                if (dialog->mapping().value(column).isEmpty())
                    dialog->choose(column, column == QStringLiteral("Imię") ? "kol_a" : "kol_b");
            }
            dialog->confirm();
        });
        const auto mapped = CsvDynamicMapper::mapIfNeeded(&prompt, "kol_a,kol_b\nJan,Kowalski\n", {"Imię", "Nazwisko"});
        // The result has two levels, and both must hold something before value() is read below.
        // QVERIFY leaves the test on failure, so the order of these checks matters.
        QVERIFY(mapped.has_value());
        QVERIFY(mapped->has_value());
        QVERIFY2(mapped->value().contains(QStringLiteral("Jan")), qPrintable(mapped->value()));
        // The rebuilt text opens with the wanted column name instead of "kol_a", while the data
        // row from the input is still in it.
        QVERIFY(mapped->value().startsWith(QStringLiteral("Imię")));
    }
};

SORVIA_TEST(CsvMappingDialogTest)
#include "test_csv_mapping_dialog.moc"
