/*
 * Drives the whole journal page with its real providers on a real database file, through the
 * page's own accessors and a few key presses. The fixture hands its database to the provider
 * container, the page reads list and count through that container, and a test has to let both
 * settle before it looks at the texts. The tests cover paging, row texts, filters, the comparison
 * of old and new values, and the CSV export. The file dialog and the messages are checked through
 * shared facilities, so a test that swaps the dialog puts a neutral one back.
 */
#include "audit_db_fixture.h"
#include "base/platform/platform_facilities.h"
#include "kit/router/router_provider.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "features/audit_logs/presentation/dialogs/audit_diff_dialog.h"
#include "features/audit_logs/presentation/pages/audit_logs_page.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using audit::AuditDiffView;
using audit::AuditLogEntry;
using audit::AuditLogsPage;

namespace {

// Members are destroyed in reverse order, so the container goes before the database that its
// providers use. Keep the declarations in this order.
struct PageFixture {
    AuditDb db;
    ProviderContainer c;
    std::unique_ptr<AuditLogsPage> page;

    PageFixture()
    {
        // The deleter does nothing because the database belongs to the fixture; a normal
        // shared_ptr would delete it a second time.
        c.overrideWithValue(appDatabaseProvider, std::shared_ptr<db::AppDatabase>(db.database.get(), [](auto *) {}));
    }
    // The page goes first, while the providers it listens to still exist.
    ~PageFixture() { page.reset(); }
    // Adds n updates one second apart, so the highest number is the newest. The ids are padded to
    // three digits but the record ids are not, which the search test relies on.
    void entries(int n)
    {
        for (int i = 0; i < n; ++i)
            db.log(QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0')), "P", "baptisms", "update",
                   localAt(1, 8).addSecs(i), QStringLiteral("rec-%1").arg(i));
    }
    // Shows the page and returns once its first load is over, so callers can check texts at once.
    AuditLogsPage &open()
    {
        page = std::make_unique<AuditLogsPage>(c, routerProvider(c));
        page->resize(1200, 800);
        page->show();
        settle();
        return *page;
    }
    // Waits for list and count together, since they load separately and either can finish last. A
    // failed load also counts as settled. If the wait times out, QVERIFY leaves only this
    // function, and the calling test runs on with the failure recorded.
    void settle()
    {
        QVERIFY(QTest::qWaitFor([&] {
            return !audit::filteredAuditLogsProvider(c).isLoading() && !audit::auditLogsTotalCountProvider(c).isLoading();
        }));
        // Gives the page a turn of the event loop to take over what the providers have just
        // delivered.
        QCoreApplication::processEvents();
    }
};

// Fixes everything except the action and the two JSON texts, which are what the comparison view
// depends on.
AuditLogEntry entry(const QString &action, const std::optional<QString> &oldValues,
                    const std::optional<QString> &newValues)
{
    return AuditLogEntry::fromDb({.action = action, .affectedTable = "baptisms", .createdAt = db::DateTime(localAt(5, 9)),
                                  .id = "x", .newValues = newValues, .oldValues = oldValues, .userId = "u"});
}

} // namespace

class TestAuditLogsPage : public QObject {
    Q_OBJECT
private slots:
    void pagination_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("ranges");   // one per page visited
        QTest::addColumn<QList<bool>>("nextOn");  // "Następna strona" on each page
        // The range text names a full page of 50 even when fewer entries exist, so an empty
        // journal still reads "1 - 50" and the third page of 120 reads "101 - 150".
        QTest::newRow("none") << 0 << QStringList{"1 - 50"} << QList<bool>{false};
        // The edge case for the next button: 100 entries fill two pages exactly, and no empty
        // third page may be offered.
        QTest::newRow("exactly 100") << 100 << QStringList{"1 - 50", "51 - 100"} << QList<bool>{true, false};
        QTest::newRow("120") << 120 << QStringList{"1 - 50", "51 - 100", "101 - 150"} << QList<bool>{true, true, false};
    }
    void pagination()
    {
        QFETCH(int, entries);
        QFETCH(QStringList, ranges);
        QFETCH(QList<bool>, nextOn);
        PageFixture f;
        f.entries(entries);
        AuditLogsPage &page = f.open();
        QCOMPARE(page.countText(), QStringLiteral("Łącznie znaleziono: %1 zdarzeń").arg(entries));
        QCOMPARE(page.listState(), entries ? QStringLiteral("list") : QStringLiteral("empty"));
        for (int i = 0; i < ranges.size(); ++i) {
            QCOMPARE(page.rangeText(), QStringLiteral("Wyświetlanie wpisów ") + ranges.at(i));
            QCOMPARE(page.previousEnabled(), i > 0);
            QCOMPARE(page.nextEnabled(), nextOn.at(i));
            // Also called on the last page, where the button is off; the call must then leave the
            // page where it is.
            page.nextPage();
            f.settle();
        }
        // After the extra nextPage the third page is still shown, with 120 - 100 = 20 rows. Had
        // the offset moved on to 150, there would be none.
        if (entries == 120)
            QCOMPARE(page.model().rowCount(), 20);
    }

    void rowsShowBadgesAndShortIds()
    {
        PageFixture f;
        // Twelve characters are the longest record id shown whole. The next row has thirteen and
        // is cut to its first eight and three dots.
        f.db.log("a", "P", "baptisms", "rollback", localAt(3, 8), "123456789012");
        f.db.log("b", "P", "Families", "sync_insert", localAt(2, 8), "1234567890123", {}, {}, QStringLiteral("k@p.pl"));
        f.db.log("c", "P", "first_communions", "Duplicate", localAt(1, 8));
        AuditLogsPage &page = f.open();
        // The tester wants a non-const model, while the page hands out a const one. It checks the
        // model's consistency and reports a breach as a test failure.
        QAbstractItemModelTester tester(const_cast<audit::AuditLogTableModel *>(&page.model()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto text = [&](int row, int column) { return page.model().index(row, column).data().toString(); };
        using M = audit::AuditLogTableModel;
        // The badge has its own wording for a rollback; the entry's actionLabel gives a longer
        // text for the same word.
        QCOMPARE(text(0, M::ActionColumn), QStringLiteral("Cofnięto zmianę"));
        QCOMPARE(text(0, M::RecordColumn), QStringLiteral("123456789012"));
        // Without an e-mail the user id stands in the column; row 1 has an e-mail and shows that
        // instead.
        QCOMPARE(text(0, M::UserColumn), QStringLiteral("u1"));
        QCOMPARE(text(0, M::DateColumn), QStringLiteral("03.03.2024 08:00:00"));
        QCOMPARE(text(1, M::RecordColumn), QStringLiteral("12345678..."));
        QCOMPARE(text(1, M::UserColumn), QStringLiteral("k@p.pl"));
        QCOMPARE(text(1, M::TableColumn), QStringLiteral("Kartoteka Rodzin"));
        // Every action word in Polish.
        QCOMPARE(text(1, M::ActionColumn), QStringLiteral("Pobrano (Sync)"));
        QCOMPARE(text(2, M::ActionColumn), QStringLiteral("Pominięto duplikat (import)"));
        QCOMPARE(audit::AuditActionBadge::of("upsert").text, QStringLiteral("Zapisano"));
        QCOMPARE(text(2, M::RecordColumn), QStringLiteral("-"));
        QCOMPARE(audit::AuditActionBadge::of("DELETE").text, QStringLiteral("Usunięto"));
        // No history without a record id.
        auto buttons = [&](int row) {
            // The buttons are real widgets set on the details cell, so they are counted in the
            // index widget and not in the model.
            return page.table()->indexWidget(page.model().index(row, M::DetailsColumn))->findChildren<QToolButton *>().size();
        };
        QCOMPARE(buttons(0), 2);
        QCOMPARE(buttons(2), 1);
    }

    void filtersReturnToTheFirstPage()
    {
        PageFixture f;
        f.entries(60);
        AuditLogsPage &page = f.open();
        // The same filter state that the page uses, so the offset can be read and set from outside
        // the page.
        auto &filters = audit::auditLogFiltersProvider(f.c);
        page.nextPage();
        page.chooseTable("baptisms");
        QCOMPARE(filters.offset(), 0);
        QVERIFY(page.resetVisible());
        page.nextPage();
        f.settle();
        // With 60 entries, "rec-1" matches rec-1 and rec-10 to rec-19, which makes the 11 expected
        // below.
        page.searchField()->setText("rec-1");
        QTest::keyClick(page.searchField(), Qt::Key_Return);
        f.settle();
        QCOMPARE(filters.offset(), 0);
        QCOMPARE(page.countText(), QStringLiteral("Łącznie znaleziono: 11 zdarzeń"));
        // The field's clear keeps the page.
        filters.setOffset(50);
        page.clearSearch();
        f.settle();
        QCOMPARE(filters.offset(), 50);
        QCOMPARE(filters.searchQuery(), QString());
        filters.setDateRange(std::pair{QDate(2024, 3, 1), QDate(2024, 3, 2)});
        QCOMPARE(filters.offset(), 0);
        QCOMPARE(page.dateRangeButtonText(), QStringLiteral("01.03.24 - 02.03.24"));
        page.resetFilters();
        QCOMPARE(page.dateRangeButtonText(), QStringLiteral("Zakres dat"));
        QVERIFY(!page.resetVisible());
    }

    void diffRows()
    {
        const QString dash(QChar(0x2014));
        // A create has no old map, so each field counts as changed and shows a dash as its old
        // text. Known keys get a label, and true reads "Tak".
        const auto created = AuditDiffView::rows(entry("create", {}, R"({"baptismNumber":"1","isPaid":true})"));
        QCOMPARE(created.size(), 2);
        QVERIFY(created.at(0).changed && created.at(1).changed);
        QCOMPARE(created.at(0).label, QStringLiteral("Nr aktu chrztu"));
        QCOMPARE(created.at(0).oldText, dash);
        QCOMPARE(created.at(1).newText, QStringLiteral("Tak"));

        // Old keys come first in their own order, then the keys found only in the new map. 1 and
        // 1.0 are equal, a missing value equals null, and a list counts as changed even when both
        // sides hold [1].
        const auto updated = AuditDiffView::rows(
            entry("update", R"({"b":1,"same":"x","list":[1]})", R"({"same":"x","b":1.0,"list":[1],"added":null})"));
        QStringList keys;
        QList<bool> changed;
        for (const auto &r : updated) {
            keys << r.key;
            changed << r.changed;
        }
        QCOMPARE(keys, (QStringList{"b", "same", "list", "added"}));
        QCOMPARE(changed, (QList<bool>{false, false, true, false}));

        QCOMPARE(AuditDiffView::emptyText(entry("update", {}, {})),
                 QStringLiteral("Brak zarejestrowanych szczegółów wartości dla tego wpisu."));
        // "[1]" is no object and gives no rows, so the raw texts are shown instead, with "-" for
        // the missing one.
        QCOMPARE(AuditDiffView::emptyText(entry("update", "[1]", {})),
                 QStringLiteral("Stare wartości: [1]\n\nNowe wartości: -"));
    }

    void exportWritesTheFilteredJournal()
    {
        PageFixture f;
        // Picked for the quoting: a semicolon in the record id and double quotes in both JSON
        // texts.
        f.db.log("e1", "P", "baptisms", "update", localAt(5, 9, 30), "r;1", R"({"a":"x"})", R"({"a":"y"})");
        // A line break in a value, a user name that starts like a formula, and nulls for the
        // record id and old values.
        f.db.log("e2", "P", "funerals", "create", localAt(4, 8), {}, {}, "line\nbreak", {}, {}, "=cmd");
        AuditLogsPage &page = f.open();
        QTemporaryDir folder;
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        awaitFuture(page.exportToCsv());
        // The facilities are shared by the whole process, so the dialog is replaced right after
        // the export. The checks below can leave the function early and would skip a later reset.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        QVERIFY(dialog->lastSuggestedName().startsWith("dziennik_zdarzen_audit_log_"));
        QFile file(QDir(folder.path()).filePath(dialog->lastSuggestedName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file starts with a UTF-8 byte order mark. Fields holding a semicolon, quote or line
        // break are quoted, with inner quotes doubled; nulls are empty fields. An apostrophe
        // before "=cmd" makes a spreadsheet read it as text. Rows are joined by CRLF, with none
        // after the last.
        const QByteArray expected = QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("ID Zdarzenia;Data i Czas;Użytkownik;Akcja;Kartoteka / Zasób;ID Rekordu;"
                             "Stare Wartości (JSON);Nowe Wartości (JSON)\r\n"
                             "e1;05.03.2024 09:30:00;u1;Zmodyfikowano;Księga Chrztów;\"r;1\";\"{\"\"a\"\":\"\"x\"\"}\";"
                             "\"{\"\"a\"\":\"\"y\"\"}\"\r\n"
                             "e2;04.03.2024 08:00:00;'=cmd;Utworzono;Księga Zmarłych;;;\"line\nbreak\"")
                  .toUtf8();
        QCOMPARE(file.readAll(), expected);
        const auto &message = snackBarMessengerProvider(f.c).current();
        QVERIFY(message);
        QCOMPARE(message->kind, SnackBarMessenger::Kind::Success);
        QCOMPARE(message->text, QStringLiteral("Wyeksportowano dziennik zdarzeń: ") + dialog->lastSuggestedName());
    }

    void failingExportShowsARedBar()
    {
        PageFixture f;
        f.entries(1);
        AuditLogsPage &page = f.open();
        // A folder that cannot be created under /proc, so the write fails after a path has been
        // chosen.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(
            std::make_shared<StandInFileSaveDialog>(QStringLiteral("/proc/no-such-folder")));
        // The future finishes normally although the export failed: the error ends up in the
        // message bar and is not thrown.
        awaitFuture(page.exportToCsv());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        const auto &message = snackBarMessengerProvider(f.c).current();
        QVERIFY(message);
        QCOMPARE(message->kind, SnackBarMessenger::Kind::Failure);
        QVERIFY(message->text.startsWith(QStringLiteral("Nie udało się wyeksportować dziennika: ")));
    }

    void listErrorShowsItsText()
    {
        PageFixture f;
        AuditLogsPage &page = f.open();
        // Closed only after a first good load, so the refresh has to replace a working list with
        // the error.
        f.db.database->close().waitForFinished();
        page.refresh();
        f.settle();
        QCOMPARE(page.listState(), QStringLiteral("error"));
        QVERIFY(page.listErrorText().startsWith(QStringLiteral("Błąd ładowania dziennika: ")));
        // The count fails along with the list, and its text is blanked so that no old number stays
        // beside the error.
        QCOMPARE(page.countText(), QString());
        QVERIFY(!page.nextEnabled());
    }
};

SORVIA_TEST(TestAuditLogsPage)
#include "test_audit_logs_page.moc"
