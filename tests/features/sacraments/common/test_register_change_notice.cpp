#include "fake_backend.h"
#include "features/sacraments/common/register_remote_source.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject change(const QString &updatedBy)
{
    QJsonObject row{{"id", "b-1"}, {"parish_id", "p-1"}};
    if (!updatedBy.isEmpty())
        row.insert("updated_by", updatedBy);
    const QJsonObject data{{"schema", "public"}, {"table", "baptisms"}, {"type", "UPDATE"},
                           {"record", row}, {"old_record", row}, {"columns", QJsonArray()}};
    return QJsonObject{{"ids", QJsonArray()}, {"data", data}};
}

} // namespace

class RegisterChangeNoticeTest : public QObject, FakeBackendFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    // This computer's own writes coming back make no notice (a pushed book is not read back while
    // it goes up); another computer's, or a row that names no computer, do.
    void ownWritesComingBackMakeNoNotice_data()
    {
        QTest::addColumn<QString>("ownDevice");
        QTest::addColumn<QString>("updatedBy");
        QTest::addColumn<bool>("notice");
        QTest::newRow("own write") << "dev-1" << "dev-1" << false;
        QTest::newRow("another computer") << "dev-1" << "dev-2" << true;
        QTest::newRow("no computer named") << "dev-1" << "" << true;
        QTest::newRow("own name unknown") << "" << "dev-1" << true;
    }
    void ownWritesComingBackMakeNoNotice()
    {
        QFETCH(QString, ownDevice);
        QFETCH(QString, updatedBy);
        QFETCH(bool, notice);
        int notices = 0;
        QStringList failures;
        RegisterSubscriptionPtr watch = register_remote::watchChanges(
            *client, "baptisms", "p-1", ownDevice, [&] { ++notices; },
            [&](const QString &error) { failures << error; });
        // The join itself is one notice: what changed while away is read again.
        QTRY_COMPARE(notices, 1);
        const QList<QJsonObject> joins = backend->framesWithEvent("phx_join");
        QCOMPARE(joins.size(), 1);

        backend->send(joins.first()["topic"].toString(), "postgres_changes", change(updatedBy));
        if (notice) {
            QTRY_COMPARE(notices, 2);
        } else {
            QTest::qWait(4 * register_remote::eventGatheringMs + 100);
            QCOMPARE(notices, 1);
            // The channel still carries what others write.
            backend->send(joins.first()["topic"].toString(), "postgres_changes", change("dev-2"));
            QTRY_COMPARE(notices, 2);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
    }
};

SORVIA_TEST(RegisterChangeNoticeTest)
#include "test_register_change_notice.moc"
