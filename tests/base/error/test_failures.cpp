/*
 * Pins how failure values compare, print and travel inside a Result, and that an exception keeps
 * its text. Kind and message together decide equality, while the printed form leaves the message
 * out.
 */
#include "base/error/exceptions.h"
#include "base/error/failures.h"
#include "support/registry.h"

#include <QSet>
#include <QTest>

class FailuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalityByKindAndMessage()
    {
        QCOMPARE(ServerFailure("x"), ServerFailure("x"));
        QVERIFY(ServerFailure("x") != CacheFailure("x"));
        QVERIFY(ServerFailure("x") != ServerFailure("y"));
        // Equal failures must also hash alike: the two server entries collapse into one, so three
        // values leave two elements.
        QSet<Failure> set{ServerFailure("x"), ServerFailure("x"), CacheFailure("x")};
        QCOMPARE(set.size(), 2);
    }
    void textFormIsTheKindAlone()
    {
        QCOMPARE(DatabaseFailure("disk full").toString(), QStringLiteral("DatabaseFailure"));
        QCOMPARE(ValidationFailure().toString(), QStringLiteral("ValidationFailure"));
    }
    void resultCarriesEitherSide()
    {
        Result<int> ok = 3;
        // The wrapped failure converts to the error side of a Result whose value type it does not
        // know.
        Result<int> bad = fail(LocalFailure("nope"));
        QVERIFY(ok.has_value());
        QCOMPARE(bad.error().message(), QStringLiteral("nope"));
        QVERIFY(NoParams{} == NoParams{});
    }
    void exceptionsKeepTheirMessage()
    {
        try {
            throw CacheException(QStringLiteral("Numer aktu już istnieje"));
        } catch (const SorviaException &e) {
            // Read through the base type, and the Polish letters must come back unchanged.
            QCOMPARE(e.message(), QStringLiteral("Numer aktu już istnieje"));
        }
    }
};
SORVIA_TEST(FailuresTest)
#include "test_failures.moc"
