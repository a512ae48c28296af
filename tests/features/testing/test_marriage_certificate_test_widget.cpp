/*
 * Runs the marriage certificate test panel against a real local database and checks both what it
 * shows and what it stores. A fixture swaps in a fake clock and makes sure a parish is loaded
 * before the panel is built on the same container. A run saves a marriage, pauses on the clock,
 * then compares the saved number with the number field, so the tests can look at the panel before,
 * during and after that pause. The four cases cover a match, a duplicate number, a field edited
 * during the pause and a missing parish.
 */
#include "fake_diagnostics_clock.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/support/parish_container.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/testing/presentation/widgets/marriage_certificate_test_widget.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The panel over the register's real store in a fresh local database (test mode: nothing is
// sent), for the parish being set up; without a parish the setup state never loads.
struct PanelFixture : ParishContainer {
    FakeDiagnosticsClock fake;

    explicit PanelFixture(bool withParish = true)
    {
        c.overrideWithValue(diagnosticsClockProvider, std::make_shared<DiagnosticsClock>(fake.clock()));
        if (!withParish) {
            // This notifier never reaches the Data status, so the constructor returns here; going
            // on would use up the 30 second wait below and end in qFatal.
            c.overrideWithValue(parishSetupNotifierProvider, std::make_shared<ParishSetupNotifier>(c, false));
            return;
        }
        ParishSetupNotifier &setup = parishSetupNotifierProvider(c);
        // The wait keeps the event loop turning while the setup loads. QVERIFY would only leave
        // this constructor and let the test go on with a half-ready fixture, so a timeout stops
        // the whole process.
        if (!QTest::qWaitFor([&] { return setup.status() == ParishSetupNotifier::Status::Data; }, 30000))
            qFatal("the setup state did not load");
    }
    // Dereferences the loaded configuration, so call it only on a fixture built with a parish.
    QString parishId() { return parishSetupNotifierProvider(c).parishConfiguration()->id; }
    QList<QVariantMap> marriagesWith(const QString &number)
    {
        return rows(QStringLiteral("SELECT * FROM marriages WHERE certificate_number = ?"), {number});
    }
};

} // namespace

class MarriageCertificateTestWidgetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewNumberIsSavedAndVerified()
    {
        PanelFixture f;
        MarriageCertificateTestWidget panel(f.c);
        QCOMPARE(panel.numberField()->text(), QString("TEST-12345"));
        awaitFuture(panel.testMarriageSave());

        const QList<QVariantMap> saved = f.marriagesWith("TEST-12345");
        QCOMPARE(saved.size(), 1);
        const QString id = saved.first().value("id").toString();
        QCOMPARE(saved.first().value("parish_id").toString(), f.parishId());
        QCOMPARE(saved.first().value("husband_last_name").toString(), QString("Husband"));
        // Exactly one pause, of 2000, was asked of the clock: the gap between saving and
        // verifying.
        QCOMPARE(f.fake.waits(), QList<qint64>{2000});
        QVERIFY(!panel.errorText());
        // The ID in the expected text comes from the row read back from the database, so the
        // message has to name the record that was really stored.
        QCOMPARE(*panel.resultText(), QString("✅ Małżeństwo zapisane pomyślnie!\nID: %1\nNumer świadectwa: \"TEST-12345\"\n"
                                              "\n\n🔍 WERYFIKACJA ZAKOŃCZONA: ✅ WSZYSTKO SIĘ ZGADZA\n"
                                              "Numer świadectwa: ✅ \"TEST-12345\"")
                                          .arg(id));
        QVERIFY(!panel.isTesting());
    }

    void aNumberTakenAlreadyShowsTheSaveError()
    {
        PanelFixture f;
        MarriageCertificateTestWidget panel(f.c);
        awaitFuture(panel.testMarriageSave());
        // Drops the pause recorded by the first, successful run; otherwise the check for no pauses
        // at the end would see it.
        f.fake.state->waits.clear();
        awaitFuture(panel.testMarriageSave());

        QCOMPARE(f.marriagesWith("TEST-12345").size(), 1);
        QVERIFY(!panel.resultText());
        QVERIFY(panel.errorText());
        // The prefix "Błąd zapisu: " is 13 characters long, so a size above 13 means that a reason
        // follows it.
        QVERIFY2(panel.errorText()->startsWith("Błąd zapisu: ") && panel.errorText()->size() > 13,
                 qPrintable(*panel.errorText()));
        QCOMPARE(*panel.errorText(),
                 "Błąd zapisu: " + *marriages::marriageNotifierProvider(f.c).state().error);
        QVERIFY(f.fake.state->waits.isEmpty()); // no verification
        QVERIFY(!panel.isTesting());
    }

    void aFieldChangedDuringTheWaitIsAMismatch()
    {
        PanelFixture f;
        MarriageCertificateTestWidget panel(f.c);
        panel.numberField()->setText("A-7");
        // Must be set before the run starts, so that its pause stays pending until release() is
        // called.
        f.fake.state->hold = true;
        QFuture<void> run = panel.testMarriageSave();
        // One pending pause shows that the run has got as far as its verification. Only then is
        // the field edited.
        QTRY_COMPARE(f.fake.state->pending.size(), 1);
        QVERIFY(!panel.isTesting()); // the button is free while the verification waits
        panel.numberField()->setText("A-8");
        f.fake.release();
        awaitFuture(run);
        // The record was saved as A-7 while the field now reads A-8. The result marks the mismatch
        // and quotes the saved number.
        QVERIFY(panel.resultText()->endsWith("🔍 WERYFIKACJA ZAKOŃCZONA: ❌ NIEZGODNOŚCI\nNumer świadectwa: ❌ \"A-7\""));
    }

    void withoutAParishNothingIsSaved()
    {
        PanelFixture f(false);
        MarriageCertificateTestWidget panel(f.c);
        awaitFuture(panel.testMarriageSave());
        QVERIFY(panel.errorText());
        // A missing parish is reported under the prefix for unexpected errors, not under "Błąd
        // zapisu: ", which a rejected save gets.
        QCOMPARE(*panel.errorText(),
                 QString("Nieoczekiwany błąd: Exception: Brak ID parafii! Ukończ konfigurację parafii przed testem."));
        QVERIFY(!panel.resultText());
        QVERIFY(f.marriagesWith("TEST-12345").isEmpty());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// its meta-object code has to be compiled into this same unit.
SORVIA_TEST(MarriageCertificateTestWidgetTest)
#include "test_marriage_certificate_test_widget.moc"
