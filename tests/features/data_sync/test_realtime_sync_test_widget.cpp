/*
 * Runs the realtime test panel and its event log against a fake backend. The panel checks the
 * connection first and enables its tests when that succeeds; its streams then report the tables'
 * rows as log entries, and a test button writes a row tagged with the panel's device. The log puts
 * the newest entry first, which is why the tests look for the latest message at index 0. The last
 * test uses the log's model alone, with a fixed clock.
 */
#include "fake_backend.h"
#include "features/data_sync/presentation/models/sync_events_model.h"
#include "features/data_sync/presentation/widgets/realtime_sync_test_widget.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Matches the whole visible text and gives null when no button has it, so a changed label makes
// the callers crash.
QPushButton *button(QWidget &w, const QString &text)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList messages(const SyncEventsModel &model)
{
    QStringList out;
    for (const auto &e : model.events())
        out << e.message;
    return out;
}

QString statusLabel(QWidget &w) { return w.findChild<QLabel *>("connectionStatus")->text(); }

} // namespace

class RealtimeSyncTestWidgetTest : public QObject, FakeBackendFixture {
    Q_OBJECT


private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void unreachableBackendLeavesTheTestsOff()
    {
        backend->handler = [](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"code", "XX000"}, {"message", "down"}});
        };
        RealtimeSyncTestWidget panel(*client);
        QTRY_COMPARE(panel.events()->rowCount(), 1);
        // Only the start is compared, as the rest depends on the error's own text.
        QVERIFY(messages(*panel.events())[0].startsWith("Błąd połączenia: "));
        QCOMPARE(statusLabel(panel), QString("BRAK POŁĄCZENIA"));
        QVERIFY(!button(panel, "Test Konfiguracji")->isEnabled());
        QVERIFY(!button(panel, "Test Dokumentów")->isEnabled());
        // Clearing stays available without a connection, unlike the two tests above.
        QVERIFY(button(panel, "Wyczyść")->isEnabled());
    }

    void configurationTestWritesTheTaggedRowAndHearsItBack()
    {
        // Reads are answered in the form the Accept header asks for: a single object for the
        // one-row request, a list for the others. Writes get an empty 204.
        backend->handler = [](const RecordedRequest &r) {
            if (r.method == "GET")
                return FakeResponse::json(200, r.header("Accept").contains("object")
                                                   ? QJsonValue(QJsonObject{{"id", "p1"}, {"name", "P"}})
                                                   : QJsonValue(QJsonArray{QJsonObject{{"id", "p1"}}}));
            return FakeResponse::empty(204);
        };
        RealtimeSyncTestWidget panel(*client);
        QTRY_VERIFY(panel.isConnected());
        QCOMPARE(statusLabel(panel), QString("POŁĄCZONO"));
        // Both streams' first deliveries are awaited before the click; one arriving later would
        // push the test's own messages away from the top of the log.
        QTRY_VERIFY(messages(*panel.events()).contains("Odebrano aktualizację konfiguracji"));
        QTRY_VERIFY(messages(*panel.events()).contains("Odebrano aktualizację modułów"));
        button(panel, "Test Konfiguracji")->click();
        QTRY_COMPARE(messages(*panel.events()).first(), QString("Wysłano aktualizację konfiguracji"));
        QCOMPARE(messages(*panel.events())[1], QString("Rozpoczynam test aktualizacji konfiguracji..."));
        // Taken as the latest request, which holds because the first reads are already done by
        // now.
        const RecordedRequest patch = backend->requests.last();
        QCOMPARE(patch.method, QByteArray("PATCH"));
        QCOMPARE(patch.query("id"), QString("eq.p1"));
        // The tag in the written row is what lets the panel's rows be found again at clean-up.
        QCOMPARE(patch.json().toObject()["test_device"].toString(), panel.deviceTag());
        QVERIFY(panel.deviceTag().startsWith("device_"));

        // The backend reports the change: the stream delivers the table's rows again.
        const QJsonObject data{{"schema", "public"}, {"table", "parish_configurations"}, {"type", "UPDATE"},
                               {"record", QJsonObject{{"id", "p1"}, {"test_device", panel.deviceTag()}}},
                               {"old_record", QJsonObject{{"id", "p1"}}}, {"columns", QJsonArray()}};
        // Counted before the event is sent, so that exactly one new entry can be proved.
        const int before = panel.events()->rowCount();
        backend->send("realtime:stream:parish_configurations:*", "postgres_changes",
                      QJsonObject{{"ids", QJsonArray()}, {"data", data}});
        QTRY_COMPARE(panel.events()->rowCount(), before + 1);
        const SyncEvent received = panel.events()->events().first();
        QCOMPARE(received.message, QString("Odebrano aktualizację konfiguracji"));
        // Still one row: the update replaced p1 in the rows held instead of adding a second one.
        QCOMPARE(received.data->toArray().size(), 1);

        // Row 0 is the entry just received, and it carries data to show.
        panel.showEventData(0);
        auto *dialog = panel.findChild<QDialog *>("eventDataDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Dane Zdarzenia"));
        // The data is shown as indented JSON: a list at the outside, then an object, then its
        // first key.
        QVERIFY(dialog->findChild<QPlainTextEdit *>()->toPlainText().startsWith("[\n  {\n    \""));
        dialog->close();
    }

    void cleanupResetsTaggedRowsAndTheLog()
    {
        backend->handler = [](const RecordedRequest &r) {
            return r.method == "GET" ? FakeResponse::json(200, QJsonArray()) : FakeResponse::empty(204);
        };
        RealtimeSyncTestWidget panel(*client);
        QTRY_VERIFY(panel.isConnected());
        // Forgets the requests of the connection check, so the list below starts with the
        // clean-up.
        backend->requests.clear();
        button(panel, "Wyczyść")->click();
        // The whole log is compared: the older entries have to be gone, with this one message
        // left.
        QTRY_COMPARE(messages(*panel.events()), QStringList{"Wyczyszczono dane testowe"});
        QStringList calls;
        // The streams' own reads (once their channels are joined) may come meanwhile: the
        // writes are what the clean-up sends.
        for (const auto &r : backend->requests)
            if (r.method != "GET")
                calls << QString::fromLatin1(r.method + ' ' + r.path) + ' ' + r.query("test_device");
        // The configuration row is kept and has its tag reset, whichever device set it, so it is
        // patched and not deleted. The deletions are limited to rows with this panel's own tag.
        QCOMPARE(calls, QStringList({"PATCH /rest/v1/parish_configurations not.is.null",
                                     "DELETE /rest/v1/module_settings eq." + panel.deviceTag(),
                                     "DELETE /rest/v1/document_settings eq." + panel.deviceTag()}));
    }

    void logKeepsFiftyNewestWithTheirAge()
    {
        SyncEventsModel model;
        // Watches the model through all the changes below and reports broken signals or row counts
        // as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime now = QDateTime::currentDateTime();
        // A fixed clock makes the ages exact, however long the test takes.
        model.setClock([now] { return now; });
        // One entry more than the log holds: "0" is dropped, leaving "50" at the top and "1" at
        // the bottom.
        for (int i = 0; i < 51; ++i)
            model.add(SyncEvent{now.addSecs(-30), QString::number(i), "test", "info", std::nullopt, "device_1"});
        QCOMPARE(model.rowCount(), 50);
        QCOMPARE(model.events().first().message, QString("50"));
        QCOMPARE(model.events().last().message, QString("1"));
        QCOMPARE(model.subtitle(model.events().first()), QString("30s temu • device_1"));
        // Ages are cut down to whole units: 90 seconds is 1m, and below, 90000 seconds is a little
        // over a day and gives 1d.
        QCOMPARE(model.subtitle(SyncEvent{now.addSecs(-90), {}, {}, {}, std::nullopt, "d"}), QString("1m temu • d"));
        QCOMPARE(SyncEventsModel::formatDuration(7200), QString("2h"));
        QCOMPARE(SyncEventsModel::formatDuration(90000), QString("1d"));
        // The entries so far were added with an empty optional, so there is no data to offer.
        QVERIFY(!model.data(model.index(0), SyncEventsModel::HasDataRole).toBool());
        model.add(SyncEvent{now, "z danymi", "sync", "info", QJsonValue(QJsonArray{1}), "d"});
        // The new entry has taken row 0. Its JSON is indented and has no line break at the end.
        QCOMPARE(model.data(model.index(0), SyncEventsModel::DataJsonRole).toString(), QString("[\n  1\n]"));
        // Clearing a filled model comes last, while the tester is still watching its signals.
        model.clear();
    }
};

SORVIA_TEST(RealtimeSyncTestWidgetTest)
#include "test_realtime_sync_test_widget.moc"
