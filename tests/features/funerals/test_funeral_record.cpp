/*
 * Checks how a Funeral is compared, copied, written to JSON, read from loose server rows and
 * mapped to database rows. Most reading tests are table-driven: a _data method lists JSON texts
 * with the expected result, and the method of the same name parses each one with
 * Funeral::fromJson. Wrong kinds in text keys throw, while missing dates and flags fall back to
 * defaults. The fetch test puts this together by running the remote datasource over a fake backend
 * and checking its result and log lines.
 */
#include "funeral_fixtures.h"
#include "features/funerals/data/datasources/funeral_remote_datasource.h"
#include "features/funerals/data/models/funeral_mapper.h"
#include "features/funerals/domain/entities/funeral_state.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QTest>

using namespace funerals;
using funeral_test::act;
using funeral_test::localDay;

namespace {

// Text that does not parse gives an empty object, not an error, so a typo in a literal would
// quietly test an empty row.
QJsonObject object(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Within a minute of now (the reader's fallback for missing and unreadable dates).
bool isNow(const db::DateTime &dt)
{
    // The UTC flag is checked too, because an instant close to now but marked as UTC is not what
    // the fallback gives.
    return !dt.isUtc() && qAbs(dt.msecsSinceEpoch() - db::DateTime::nowLocal().msecsSinceEpoch()) < 60000;
}

// A backend whose select answers with the rows given, or fails with `error`.
class RowsBackend : public PostgrestApi {
public:
    QList<QJsonObject> rows;
    QString error;
    // The error is tested before the rows, so a test can switch to failure by setting it and leave
    // the rows in place. Both futures are finished on return, and the page sink is never called.
    QFuture<QList<QJsonObject>> select(QString, PostgrestSelectOptions, PageSink) override
    {
        if (!error.isEmpty())
            return QtFuture::makeExceptionalFuture<QList<QJsonObject>>(std::make_exception_ptr(std::runtime_error(error.toStdString())));
        return QtFuture::makeReadyFuture(rows);
    }
    QFuture<PostgrestUpsertOutcome> upsert(QString, QList<db::JsonObject>, QString) override
    {
        return QtFuture::makeReadyFuture(PostgrestUpsertOutcome{});
    }
    QFuture<void> deleteByIds(QString, QStringList) override { return QtFuture::makeReadyFuture(); }
};

// Keeps the summary lines of the parish fetch in their order and drops the message about each
// skipped row, leaving the counts to be compared.
QStringList fetchLines(const LogCapture &log)
{
    QStringList out;
    // Running times differ from run to run, so "in 12ms" becomes "in Nms". The pattern is tied to
    // the end of the line and leaves other digits alone.
    static const QRegularExpression elapsed(QStringLiteral("\\d+ms$"));
    // Each line is taken by value because replace() changes the string in place.
    for (QString line : log.lines())
        if (line.startsWith(QStringLiteral("[Funerals][fetch] ")) && !line.contains(QStringLiteral("skipped invalid row")))
            out << line.replace(elapsed, QStringLiteral("Nms"));
    return out;
}

} // namespace

class FuneralRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalityAndHashCoverEveryField()
    {
        const Funeral f = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // Equal acts must hash alike, or a copy would not be found in a QSet or as a QHash key.
        QCOMPARE(qHash(f), qHash(Funeral(f)));
        Funeral synced = f;
        synced.isSynced = true;
        QVERIFY(f != synced);
        Funeral utc = f;
        utc.funeralDate = f.funeralDate.toUtc();
        QVERIFY(f != utc); // same instant, other UTC flag
        Funeral noPlot = f;
        noPlot.cemeteryPlot.reset();
        QVERIFY(f != noPlot);
        // Different values may share a hash in general; asking for different ones here shows that
        // the plot takes part in it.
        QVERIFY(qHash(f) != qHash(noPlot));
    }

    void copyWithChangesOnlyWhatItIsGiven()
    {
        const Funeral f = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // An empty patch has no field set, so the copy equals the original.
        QCOMPARE(f.copyWith({}), f);
        FuneralPatch synced;
        synced.isSynced = true;
        Funeral expected = f;
        expected.isSynced = true;
        QCOMPARE(f.copyWith(synced), expected);
        // To copyWith, a field set to nullopt looks the same as one never set. A patch can
        // therefore replace notes but not remove them.
        FuneralPatch noNotes;
        noNotes.notes = std::nullopt; // cannot clear
        QCOMPARE(f.copyWith(noNotes).notes, f.notes);
    }

    void jsonKeepsTheTableOrderAndNulls()
    {
        Funeral f = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        const db::JsonObject json = f.toJson();
        // The list is compared as a sequence, so moving a column in toJson() fails here even when
        // every value is right.
        QCOMPARE(json.keys(),
                 (QStringList{"id", "parish_id", "funeral_act_number", "deceased_first_name", "deceased_last_name",
                              "birth_date", "birth_place", "death_place", "cause_of_death", "priest_title", "diocese",
                              "death_date", "funeral_date", "burial_place", "priest_performing", "notes",
                              "rosary_date_time", "church_ceremony_date_time", "cemetery_name", "cemetery_plot",
                              "allow_online_intentions", "is_published_on_web", "created_at", "updated_at",
                              "is_synced", "is_deleted"}));
        // An absent optional keeps its key and is written as null; leaving the key out would break
        // the fixed column list above.
        QVERIFY(json.value(QStringLiteral("church_ceremony_date_time")).isNull());
        // Local times are written with milliseconds and without a zone suffix, which lets the
        // reader take them as local again.
        QCOMPARE(json.value(QStringLiteral("rosary_date_time")).toString(), QStringLiteral("2024-05-17T17:30:00.000"));
        QCOMPARE(json.value(QStringLiteral("funeral_date")).toString(), QStringLiteral("2024-05-18T11:00:00.000"));
    }

    void roundTripThroughTheServerForm()
    {
        Funeral f = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // QJsonObject sorts its keys by name, so the table order is lost on the way. The reader
        // looks keys up by name and does not depend on it.
        QCOMPARE(Funeral::fromJson(f.toJson().toQJsonObject()), f);
        // A performing text without the title gains it; an empty one becomes absent.
        f.priestPerforming = QStringLiteral("Piotr Nowak");
        QCOMPARE(Funeral::fromJson(f.toJson().toQJsonObject()).priestPerforming, QStringLiteral("ks. Piotr Nowak"));
        // The title has to go as well, because a title with no performing text is read as the
        // performing text itself.
        f.priestTitle.clear();
        f.priestPerforming = QString();
        QCOMPARE(Funeral::fromJson(f.toJson().toQJsonObject()).priestPerforming, std::nullopt);
    }

    void sparseRowsTakeTheFallbackDates()
    {
        // With only the funeral date given, the other four dates take its value. The row has no
        // flags either, so the two publication flags come out true and the sync and delete flags
        // false.
        const Funeral only = Funeral::fromJson(object(R"({"id":"a","parish_id":"p","funeral_date":"2024-05-18T11:00:00.000"})"));
        const db::DateTime funeral = localDay(2024, 5, 18, 11);
        QCOMPARE(only.funeralDate, funeral);
        QCOMPARE(only.birthDate, funeral);
        QCOMPARE(only.deathDate, funeral);
        QCOMPARE(only.createdAt, funeral);
        QCOMPARE(only.updatedAt, funeral);
        QVERIFY(only.deceasedFirstName.isEmpty() && only.burialPlace == std::nullopt);
        QVERIFY(only.allowOnlineIntentions && only.isPublishedOnWeb);
        QVERIFY(!only.isSynced && !only.isDeleted);

        // Without a funeral date there is nothing left to fall back on, and all five dates become
        // the current local time.
        const Funeral none = Funeral::fromJson(object(R"({"id":"a"})"));
        for (const db::DateTime &dt : {none.birthDate, none.deathDate, none.funeralDate, none.createdAt, none.updatedAt})
            QVERIFY(isNow(dt));
        QVERIFY(none.parishId.isEmpty());
    }

    void readingDates_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expectedBirth"); // "now": the fallback of an unreadable text
        // An empty text counts as missing, so the search goes on to the date of death.
        QTest::newRow("empty birth falls back to death")
            << R"({"birth_date":"","death_date":"2024-05-14"})" << "2024-05-14T00:00:00.000";
        // A text that is present but unreadable ends the search: the result is now, even though a
        // good date of death is at hand.
        QTest::newRow("unreadable birth does not fall through")
            << R"({"birth_date":"wczoraj","death_date":"2024-05-14"})" << "now";
        // A zone in the text turns the value into UTC: 08:00 at +02:00 becomes 06:00Z. The space
        // between date and time is accepted in place of the T.
        QTest::newRow("blank separator and zone give UTC")
            << R"({"birth_date":"1940-03-15 08:00:00+02:00"})" << "1940-03-15T06:00:00.000Z";
        // A number is treated like a missing value, not like unreadable text, so the date of death
        // is used and not the current time.
        QTest::newRow("a number is no date text") << R"({"birth_date":5,"death_date":"2024-05-14"})"
                                                   << "2024-05-14T00:00:00.000";
    }
    void readingDates()
    {
        QFETCH(QString, row);
        QFETCH(QString, expectedBirth);
        const Funeral f = Funeral::fromJson(QJsonDocument::fromJson(row.toUtf8()).object());
        // The clock moves on between parsing and checking, so these rows need a tolerance where
        // the others compare exact text.
        if (expectedBirth == QLatin1String("now"))
            QVERIFY(isNow(f.birthDate));
        else
            QCOMPARE(isoText(f.birthDate), expectedBirth);
    }

    void readingThePriest_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("title");
        // The marker keeps an absent value apart from an empty one, which a plain QString column
        // could not show.
        QTest::addColumn<QString>("performing"); // "<none>": absent
        QTest::newRow("title joined") << R"({"priest_title":"ks.","priest_performing":"Jan Nowak"})" << "ks."
                                      << "ks. Jan Nowak";
        // The title is not put in front twice, so a row that was read, stored and read again keeps
        // the same text.
        QTest::newRow("already titled") << R"({"priest_title":"ks.","priest_performing":"ks. Jan Nowak"})" << "ks."
                                        << "ks. Jan Nowak";
        // The title is trimmed first, and with no name to join it becomes the performing text on
        // its own.
        QTest::newRow("title alone") << R"({"priest_title":" ks. "})" << "ks." << "ks.";
        QTest::newRow("neither") << R"({})" << "" << "<none>";
        // The backend's key is used when priest_performing is missing. A null title reads as
        // empty, so nothing is put in front.
        QTest::newRow("backend name") << R"({"minister":"ks. Jan Nowak","priest_title":null})" << ""
                                      << "ks. Jan Nowak";
        QTest::newRow("own name wins") << R"({"priest_performing":"Jan","minister":"Adam"})" << "" << "Jan";
    }
    void readingThePriest()
    {
        QFETCH(QString, row);
        QFETCH(QString, title);
        QFETCH(QString, performing);
        const Funeral f = Funeral::fromJson(QJsonDocument::fromJson(row.toUtf8()).object());
        QCOMPARE(f.priestTitle, title);
        QCOMPARE(f.priestPerforming.value_or(QStringLiteral("<none>")), performing);
    }

    void backendNamesAreFallbacks()
    {
        // Null in one key and an empty text in the other both count as missing, and each lets the
        // backend's key supply the value.
        const Funeral f = Funeral::fromJson(object(
            R"({"id":"a","document_number":"7/2024","funeral_act_number":null,"place_of_burial":"Puck","burial_place":""})"));
        QCOMPARE(f.funeralActNumber, QStringLiteral("7/2024"));
        QCOMPARE(f.burialPlace, QStringLiteral("Puck"));
        // With both keys filled the own name wins, so the backend's number cannot replace it.
        const Funeral own = Funeral::fromJson(object(R"({"funeral_act_number":"8/2024","document_number":"7/2024"})"));
        QCOMPARE(own.funeralActNumber, QStringLiteral("8/2024"));
    }

    void readingFlags_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("online");
        // Flags default to false for synced and deleted and to true for online. A word that is not
        // recognised gives the default instead of an error.
        QTest::newRow("unknown word is the default") << R"({"is_synced":"YES"})" << false << false << true;
        QTest::newRow("integer one") << R"({"is_deleted":1})" << false << true << true;
        // This flag defaults to true, so false can only come from reading the text "0".
        QTest::newRow("text zero") << R"({"allow_online_intentions":"0"})" << false << false << false;
        // Letter case is ignored, since the default for this flag would have been false.
        QTest::newRow("upper-case TRUE") << R"({"is_synced":"TRUE","is_deleted":0})" << true << false << true;
        QTest::newRow("null is the default") << R"({"allow_online_intentions":null})" << false << false << true;
    }
    void readingFlags()
    {
        QFETCH(QString, row);
        QFETCH(bool, synced);
        QFETCH(bool, deleted);
        QFETCH(bool, online);
        const Funeral f = Funeral::fromJson(QJsonDocument::fromJson(row.toUtf8()).object());
        QCOMPARE(f.isSynced, synced);
        QCOMPARE(f.isDeleted, deleted);
        QCOMPARE(f.allowOnlineIntentions, online);
    }

    void optionalDateTimes()
    {
        // An empty text leaves the rosary time absent: optional times do not borrow from other
        // dates as the required ones do. The ceremony time has no zone and is read as local.
        const Funeral f = Funeral::fromJson(object(R"({"rosary_date_time":"","church_ceremony_date_time":"2024-05-18T10:00:00"})"));
        QCOMPARE(f.rosaryDateTime, std::nullopt);
        QCOMPARE(f.churchCeremonyDateTime, localDay(2024, 5, 18, 10));
        QVERIFY(!f.churchCeremonyDateTime->isUtc());
        QCOMPARE(Funeral::fromJson(object(R"({"rosary_date_time":12})")).rosaryDateTime, std::nullopt);
    }

    // Text keys are stricter than dates and flags: a value of another JSON kind is neither
    // converted nor replaced by a default. The backend's own key names follow the same rule.
    void textKeysHoldingOtherKindsCannotBeRead_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("number surname") << R"({"deceased_last_name":5})";
        QTest::newRow("boolean id") << R"({"id":true})";
        QTest::newRow("list notes") << R"({"notes":[]})";
        QTest::newRow("object title") << R"({"priest_title":{}})";
        QTest::newRow("number backend number") << R"({"document_number":7})";
    }
    void textKeysHoldingOtherKindsCannotBeRead()
    {
        QFETCH(QString, row);
        // The exception refuses the whole row, not just the field. The parish fetch turns such a
        // row into a skipped one.
        QVERIFY_THROWS_EXCEPTION(FuneralFormatError, Funeral::fromJson(QJsonDocument::fromJson(row.toUtf8()).object()));
    }

    // The parish fetch says what it read, what it skipped and how long it took; a failed one
    // says why and after how long.
    void fetchWritesItsSummary()
    {
        RowsBackend backend;
        Funeral deleted = act(QStringLiteral("b"), QStringLiteral("2/2024"));
        deleted.isDeleted = true;
        // One good act, one deleted and one whose surname is a number: three raw rows give one
        // result, one skippedDeleted and one skippedInvalid.
        backend.rows = {act(QStringLiteral("a"), QStringLiteral("1/2024")).toJson().toQJsonObject(),
                        deleted.toJson().toQJsonObject(), object(R"({"id":"c","deceased_last_name":5})")};
        FuneralRemoteDatasource remote(backend, nullptr);
        {
            // The inner block ends this capture before the second one starts, so the lines of the
            // failed fetch are compared on their own.
            LogCapture log;
            const QList<Funeral> got = awaitFuture(remote.fetchAll(QStringLiteral("p1")));
            QCOMPARE(got.size(), 1);
            QCOMPARE(fetchLines(log), (QStringList{"[Funerals][fetch] parishId=p1 START",
                                                   "[Funerals][fetch] fetched=3 raw rows",
                                                   "[Funerals][fetch] result=1 skippedDeleted=1 skippedInvalid=1 in Nms"}));
        }
        // The datasource built above asks this same backend, so the next fetch fails without a new
        // one being made.
        backend.error = QStringLiteral("brak sieci");
        LogCapture log;
        // The backend's runtime_error reaches the caller as a ServerException, and its text
        // appears in the log as the reason.
        QVERIFY_THROWS_EXCEPTION(ServerException, awaitFuture(remote.fetchAll(QStringLiteral("p1"))));
        QCOMPARE(fetchLines(log), (QStringList{"[Funerals][fetch] parishId=p1 START",
                                               "[Funerals][fetch] ERROR: brak sieci after Nms"}));
    }

    void mapperCarriesEveryColumn()
    {
        Funeral f = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        f.isSynced = true;
        QCOMPARE(FuneralMapper::toDomain(FuneralMapper::toRow(f)), f);
        const db::FuneralsCompanion c = FuneralMapper::toCompanion(f);
        // These columns have no place in a Funeral, so the companion leaves them absent and does
        // not make up values for them.
        QVERIFY(c.revision.isAbsent() && c.deletedAt.isAbsent() && c.updatedBy.isAbsent());
        // Present but empty is different from absent: the companion carries an explicit null for a
        // ceremony time the act does not have.
        QVERIFY(c.churchCeremonyDateTime.isPresent() && !c.churchCeremonyDateTime.value());
        QCOMPARE(c.funeralActNumber.value(), QStringLiteral("1/2024"));
        db::FuneralRow row = FuneralMapper::toRow(f);
        // Revision and updatedBy exist only in the row. Changing them must not alter the act that
        // is read back, or equality would depend on bookkeeping.
        row.revision = 4;
        row.updatedBy = QStringLiteral("device");
        QCOMPARE(FuneralMapper::toDomain(row), f);
        // Dates come back as local times whatever the row holds.
        row.funeralDate = f.funeralDate.toUtc();
        QCOMPARE(FuneralMapper::toDomain(row).funeralDate, f.funeralDate);
    }

    void statusText()
    {
        QCOMPARE(funeralStatusText(FuneralStatus::loaded), QStringLiteral("FuneralStatus.loaded"));
        // A default-built state already is the initial one, and hasMore is false, so it promises
        // no further page before anything was loaded.
        const FuneralState initial;
        QCOMPARE(initial.status, FuneralStatus::initial);
        QVERIFY(initial.items.isEmpty() && !initial.hasMore && !initial.isRefreshing && !initial.dataHash);
    }
};

SORVIA_TEST(FuneralRecordTest)
#include "test_funeral_record.moc"
