#include "core/services/serial_load.h"
#include "support/registry.h"

#include <QPromise>
#include <QTest>

#include <memory>
#include <vector>

class SerialLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aBurstDuringALoadIsOneMoreLoad_data()
    {
        QTest::addColumn<int>("restMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after a rest") << 20;
    }
    void aBurstDuringALoadIsOneMoreLoad()
    {
        QFETCH(int, restMs);
        std::vector<std::shared_ptr<QPromise<void>>> loads;
        SerialLoad serial(
            [&loads] {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                loads.push_back(promise);
                return promise->future();
            },
            [restMs](qint64) { return restMs; });

        serial.ask();
        QCOMPARE(loads.size(), size_t(1));
        for (int i = 0; i < 10; ++i)
            serial.ask();
        QCOMPARE(loads.size(), size_t(1));
        QVERIFY(serial.isRunning());

        serial.join(); // a load is under way already
        loads[0]->finish();
        QTRY_COMPARE(loads.size(), size_t(2));
        serial.ask(); // during the one more load: one more after it again
        loads[1]->finish();
        QTRY_COMPARE(loads.size(), size_t(3));
        loads[2]->finish();
        QTRY_VERIFY(!serial.isRunning());
        QTest::qWait(restMs + 20);
        QCOMPARE(loads.size(), size_t(3));
        serial.join(); // none is: one starts
        QCOMPARE(loads.size(), size_t(4));
        loads[3]->finish();
        QTRY_VERIFY(!serial.isRunning());

        // A load that has finished at once leaves the helper free, and so does one that throws.
        int ready = 0;
        serial.setLoad([&ready] {
            if (++ready == 2)
                throw std::runtime_error("broken");
            return QtFuture::makeReadyFuture();
        });
        serial.ask();
        serial.ask();
        serial.ask();
        QCOMPARE(ready, 3);
        QVERIFY(!serial.isRunning());
    }

    // Held, asks make no load until the release, which makes one; a load under way ends as it
    // would, and what was asked during it waits for the release too.
    void aHoldDefersEveryAskToOneLoadAtItsRelease_data()
    {
        QTest::addColumn<int>("restMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after a rest") << 20;
    }
    void aHoldDefersEveryAskToOneLoadAtItsRelease()
    {
        QFETCH(int, restMs);
        std::vector<std::shared_ptr<QPromise<void>>> loads;
        SerialLoad serial(
            [&loads] {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                loads.push_back(promise);
                return promise->future();
            },
            [restMs](qint64) { return restMs; });

        serial.release(); // nothing held: nothing happens
        QCOMPARE(loads.size(), size_t(0));
        serial.hold();
        serial.release(); // nothing asked meanwhile: no load
        QCOMPARE(loads.size(), size_t(0));

        serial.ask();
        QCOMPARE(loads.size(), size_t(1));
        serial.hold();
        serial.ask();
        serial.join();
        loads[0]->finish();
        QTRY_VERIFY(!serial.isRunning());
        QTest::qWait(restMs + 20);
        QCOMPARE(loads.size(), size_t(1));
        for (int i = 0; i < 5; ++i)
            serial.ask();
        QCOMPARE(loads.size(), size_t(1));

        serial.release();
        QCOMPARE(loads.size(), size_t(2));
        serial.hold();
        serial.release(); // the load of the first release still runs: nothing more
        loads[1]->finish();
        QTRY_VERIFY(!serial.isRunning());
        QTest::qWait(restMs + 20);
        QCOMPARE(loads.size(), size_t(2));
    }
};
SORVIA_TEST(SerialLoadTest)
#include "test_serial_load.moc"
