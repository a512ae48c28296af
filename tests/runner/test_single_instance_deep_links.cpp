/*
 * Checks how a link of the program's own scheme is picked out of the start arguments and how a
 * second start passes it to a program already listening under the same name. Both ends live in
 * this one process, and the test runs the event loop until the link arrives.
 */
#include "facilities/single_instance_deep_links.h"
#include "support/registry.h"

#include <QTest>
#include <QUuid>

class SingleInstanceDeepLinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startedWithALinkKeepsItForTheModule()
    {
        SingleInstanceDeepLinks links({"sorvia_app", "--verbose", "pl.sorvia://login-callback?code=abc"}, "unused");
        QCOMPARE(links.initialLink(), std::optional<QUrl>(QUrl("pl.sorvia://login-callback?code=abc")));
        // Reading the link takes it, so a second read finds none.
        QCOMPARE(links.initialLink(), std::nullopt);
        // Links of other schemes are passed over, even when they are valid URLs.
        QCOMPARE(SingleInstanceDeepLinks::linkIn({"sorvia_app", "https://example.org", "file:///etc/passwd"}), std::nullopt);
    }

    void aLaterStartHandsItsLinkToTheRunningProgram()
    {
        // A fresh name for each run keeps tests running side by side from reaching each other's
        // listener.
        const QString name = QStringLiteral("sorvia-test-") + QUuid::createUuid().toString(QUuid::Id128);
        SingleInstanceDeepLinks running({}, name);
        QList<QUrl> received;
        running.setLinkHandler([&received](const QUrl &url) { received << url; });
        QVERIFY(running.isListening());

        // Nothing to hand over without a link of the program.
        QVERIFY(!SingleInstanceDeepLinks::forwardToRunningInstance({"sorvia_app"}, name));
        QVERIFY(SingleInstanceDeepLinks::forwardToRunningInstance({"sorvia_app", "pl.sorvia://login-callback?code=x1"}, name));
        QVERIFY(QTest::qWaitFor([&] { return received.size() == 1; }));
        QCOMPARE(received.first(), QUrl("pl.sorvia://login-callback?code=x1"));
        // No program listening: this start goes on by itself.
        QVERIFY(!SingleInstanceDeepLinks::forwardToRunningInstance({"pl.sorvia://login-callback?code=x2"},
                                                                   name + QStringLiteral("-none")));
    }
};

SORVIA_TEST(SingleInstanceDeepLinksTest)
#include "test_single_instance_deep_links.moc"
