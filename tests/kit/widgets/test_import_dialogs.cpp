/*
 * Checks the import dialogs one by one and then inside a complete import. The progress card
 * derives its texts from the processed and total counts, given to it directly or published through
 * ImportProgress. The error dialog is shown with a call that returns a future, finished once the
 * dialog closes, so tests keep that future and wait on it. The last test runs
 * UniversalImportHandler on a WidgetImportFlowHost whose hooks and callbacks are lambdas that
 * record what happens and answer with ready futures.
 */
#include "core/domain/import_stats.h"
#include "kit/feedback/toast_presenter.h"
#include "core/services/import_progress.h"
#include "kit/widgets/import_error_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/unified_import_dialog.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "base/config/test_mode.h"
#include "support/await_future.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class ImportDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progressTexts_data()
    {
        QTest::addColumn<int>("processed");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hint");
        // A total of 0 means the size is not known yet. The 40 processed records are then ignored
        // and no percentage is shown.
        QTest::newRow("reading, whatever was processed")
            << 40 << 0 << "..." << "Odczyt pliku..." << "document_scanner" << "Wczytywanie i analiza pliku..." << true;
        // 250 of 1000 is 0.25, drawn as 25%, and the count stands beside it.
        QTest::newRow("a quarter") << 250 << 1000 << "25%" << "250 / 1000 rek." << "cloud_upload"
                                   << "Trwa bezpieczne wprowadzanie i weryfikacja danych." << true;
        QTest::newRow("all done") << 1000 << 1000 << "100%" << "1000 / 1000 rek." << "check_circle_filled"
                                  << "Trwa finalizacja i synchronizacja..." << false;
        // 1200 of 1000 would be 120%. The percentage stops at 100%, while the right-hand text
        // keeps the real counts.
        QTest::newRow("more than the total is drawn as all") << 1200 << 1000 << "100%" << "1200 / 1000 rek."
                                                             << "check_circle_filled" << "Trwa finalizacja i synchronizacja..."
                                                             << false;
    }
    void progressTexts()
    {
        QFETCH(int, processed);
        QFETCH(int, total);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, icon);
        QFETCH(QString, status);
        QFETCH(bool, hint);
        UiKitWindow w(1000, 700);
        auto *card = w.show(new UnifiedImportDialog(QStringLiteral("chrztów")));
        card->setProgress(processed, total);
        QCOMPARE(card->title(), QStringLiteral("Importowanie chrztów"));
        QCOMPARE(card->leftText(), left);
        QCOMPARE(card->rightText(), right);
        QCOMPARE(card->iconName(), icon);
        QCOMPARE(card->statusText(), status);
        QCOMPARE(card->showsClosingHint(), hint);
        // The bar has no measurable end while the total is 0, so it has to run as an endless one.
        QCOMPARE(card->isIndeterminate(), total == 0);
        // Holds for the row above its total too, where the plain quotient would be 1.2.
        QVERIFY(card->barTarget() >= 0.0 && card->barTarget() <= 1.0);
    }

    void percentIsHeldWithinTheScale()
    {
        QCOMPARE(UnifiedImportDialog::percentText(-0.2), QStringLiteral("0%"));
        // 25.5 is rounded to 26, not cut to 25.
        QCOMPARE(UnifiedImportDialog::percentText(0.255), QStringLiteral("26%"));
        QCOMPARE(UnifiedImportDialog::percentText(1.7), QStringLiteral("100%"));
        // A total of 0 gives 0.0 instead of a division by zero.
        QCOMPARE(UnifiedImportDialog::fractionOf(5, 0), 0.0);
    }

    void theFlowsStatusReplacesTheDefaultLine()
    {
        UiKitWindow w(1000, 700);
        auto *card = w.show(new UnifiedImportDialog(QStringLiteral("rodzin")));
        ImportProgress progress;
        // The card has to follow the source before the publish below, whose effect is checked
        // immediately after.
        card->follow(&progress);
        // 500 of 500 puts the card in its finishing phase, which has a default line of its own;
        // the text sent along with the counts takes precedence.
        progress.publish({500, 500, QStringLiteral("Trwa synchronizacja chmurowa...")});
        QCOMPARE(card->phase(), UnifiedImportDialog::Phase::finishing);
        QCOMPARE(card->statusText(), QStringLiteral("Trwa synchronizacja chmurowa..."));
    }

    void errorDialogExplainsAndCopiesItsLog()
    {
        UiKitWindow w(1000, 800);
        w.showEmpty();
        int templates = 0;
        // The parts are a title, a message, the suggested steps and the raw detail. The title,
        // message and detail come back in the copied log below, while the steps appear in their
        // own box.
        UserFriendlyDatabaseError error{QStringLiteral("Duplikat numeru aktu"), QStringLiteral("Wpis o tym numerze już istnieje."),
                                        {QStringLiteral("Sprawdź numery aktów w pliku.")}, QStringLiteral("UNIQUE constraint failed")};
        // The lambda counts presses of the template button; the future tracks the closing of the
        // dialog. The two are independent, as the checks further down show.
        QFuture<void> closed = ImportErrorDialog::show(w.get(), QStringLiteral("chrztów"), error, [&] { ++templates; });
        UiKitWindow::settle();
        auto *dialog = w.get()->findChild<ImportErrorDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->suggestionsBox());
        // The box already exists but stays hidden until the details are switched on.
        QVERIFY(!dialog->detailsBox()->isVisible());
        QCOMPARE(dialog->toggleLabel()->text(), QStringLiteral("Pokaż szczegóły diagnostyczne dla wsparcia IT"));
        dialog->setShowDetails(true);
        QCOMPARE(dialog->toggleLabel()->text(), QStringLiteral("Ukryj szczegóły diagnostyczne"));
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        // The log also names the register that was being imported, taken from the label passed to
        // show(), and ends without a line break.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Sorvia Import Assistant Diagnostic Log\nKartoteka: chrztów\nBłąd: Duplikat numeru aktu\n"
                                "Komunikat: Wpis o tym numerze już istnieje.\nSzczegóły: UNIQUE constraint failed"));
        // The button's own caption confirms the copy.
        QCOMPARE(dialog->copyButton()->text(), QStringLiteral("Skopiowano"));
        // The template leaves the dialog open; a tap outside closes it.
        QTest::mouseClick(dialog->templateButton(), Qt::LeftButton);
        QCOMPARE(templates, 1);
        QVERIFY(!closed.isFinished());
        // The host covers the window, so a point three pixels from its corner falls on the
        // backdrop and not on the dialog.
        QTest::mouseClick(w.get()->findChild<ModalDialogHost *>(), Qt::LeftButton, {}, QPoint(3, 3));
        awaitFuture(closed);
    }

    void aRawErrorIsTranslatedFirstAndStepsAreOptional()
    {
        UiKitWindow w(1000, 800);
        w.showEmpty();
        // This overload takes plain error text instead of a prepared error, and no template
        // callback is given.
        QFuture<void> closed = ImportErrorDialog::show(w.get(), QStringLiteral("ofiar"), QStringLiteral("zupełnie nieznany kłopot"), {});
        UiKitWindow::settle();
        auto *dialog = w.get()->findChild<ImportErrorDialog *>();
        // Even text that nothing recognises is kept word for word in the log, so the cause is not
        // lost in translation.
        QVERIFY(dialog->diagnosticLog().contains(QStringLiteral("Szczegóły: zupełnie nieznany kłopot")));
        // The close button finishes the future just as the tap outside does in the test above.
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        awaitFuture(closed);

        // Built directly and without a parent, so the test has to delete it itself. An empty list
        // of steps leaves the box out altogether, and its accessor gives null.
        auto *bare = new ImportErrorDialog({QStringLiteral("T"), QStringLiteral("M"), {}, QStringLiteral("R")}, "x", {});
        QVERIFY(!bare->suggestionsBox());
        delete bare;
    }

    void anImportRunsThroughTheScreensDialogs()
    {
        // Declared first and so destroyed last, after the host, the container and the window.
        OutsideTestRunner normalRun;
        UiKitWindow w(1000, 800);
        w.showEmpty();
        ProviderContainer c;
        // Set before the host is built on this container, so that the import runs with test mode
        // off.
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(false));
        // Takes the place of the real toasts and keeps each call for the checks at the end.
        auto recorder = std::make_shared<RecordingToastPresenter>();
        c.overrideWithValue<ToastPresenter>(toastPresenterProvider, recorder);
        int syncs = 0;
        QStringList snapshots;
        // The hooks hold references to the locals above, which must outlive the host; their order
        // of declaration sees to that.
        WidgetImportFlowHost host(c, w.get(),
                                  {.activeParishId = [] { return std::optional<QString>("parafia-1"); },
                                   .takeSnapshot =
                                       [&](const QString &label) {
                                           snapshots << label;
                                           return QtFuture::makeReadyFuture();
                                       },
                                   .startSynchronizeAll = [&] { ++syncs; }});
        // Makes 600 zeros. Only their number matters, because toRecord passes each one through
        // unchanged.
        QList<int> items(600);
        bool sawProgress = false;
        ImportCallbacks<int, int, ImportStats> callbacks;
        callbacks.pickAndRead = [&] { return QtFuture::makeReadyFuture(items); };
        callbacks.toRecord = [](const int &item, const QString &) { return item; };
        callbacks.storeBatch = [&](const QList<int> &batch) {
            // The card is looked for while a batch is being stored, since it is gone when the
            // import ends. Joining with the earlier result keeps one sighting from being lost in a
            // later batch.
            auto *card = w.get()->findChild<UnifiedImportDialog *>();
            sawProgress = sawProgress || (card && card->isVisible());
            // Counts each record as new. The sum is the same however the items are split: batches
            // of 500 and 100 would also give 600.
            return QtFuture::makeReadyFuture(ImportStats{int(batch.size()), 0, 0});
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), callbacks));
        QVERIFY(sawProgress);
        // One snapshot and one synchronisation for the whole import, not one per batch.
        QCOMPARE(snapshots, QStringList{"pre_import"});
        QCOMPARE(syncs, 1);
        // The card may still be closing when the future finishes, so events run before its absence
        // is checked.
        UiKitWindow::settle();
        QVERIFY(!host.progressDialog());
        QCOMPARE(recorder->calls().size(), 1);
        QCOMPARE(recorder->calls().first().message,
                 QStringLiteral("Zaimportowano chrztów: nowe 600, zaktualizowane 0, błędy 0."));
    }
};

SORVIA_TEST(ImportDialogsTest)
#include "test_import_dialogs.moc"
